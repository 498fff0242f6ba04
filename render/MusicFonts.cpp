#include "render/MusicFonts.h"

#include "render/GlyphTable.h"
#include "texts/LangTexts.h"

#include <QFontDatabase>

// The resource of the built font files is linked into a static library, so it
// is registered by hand.
static void InitFontResource() { Q_INIT_RESOURCE(notavera_fonts); }

namespace render {

QStringList BuiltInMusicFontFiles() {
    InitFontResource();
    QStringList paths;
    for (const char* file : MusicFontFiles())
        paths.push_back(QStringLiteral(":/notavera/fonts/") + QString::fromLatin1(file));
    return paths;
}

QStringList AddFontFiles(const QStringList& paths) {
    QStringList failed;
    for (const QString& path : paths) {
        if (QFontDatabase::addApplicationFont(path) < 0)
            failed.push_back(path);
    }
    return failed;
}

const QStringList& AddBuiltInMusicFonts() {
    static const QStringList failed = AddFontFiles(BuiltInMusicFontFiles());
    return failed;
}

void ReadyFontDatabase() {
    AddBuiltInMusicFonts();
    // The first question about a family lists every face the system has.
    static_cast<void>(QFontDatabase::hasFamily(QStringLiteral("Notavera Staff")));
}

std::optional<platform::MessageBoxRequest> FontLoadFailureBox(const QStringList& failedFiles) {
    if (failedFiles.isEmpty())
        return std::nullopt;
    // "音乐字体文件无法加载,乐谱符号将显示为方框:".
    constexpr int kFontsMissingRow = 1424;
    const CLangTexts& texts = g_LangTexts();
    return platform::MessageBoxRequest{texts.Row(kFontsMissingRow) + QLatin1Char('\n') + failedFiles.join(QLatin1Char('\n')),
                                       texts.Row(CLangTexts::kErrorCaptionRow), platform::MsgButtons::Ok,
                                       platform::MsgIcon::Error};
}

} // namespace render
