#include "render/MusicFonts.h"

#include "render/GlyphTable.h"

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

std::optional<platform::MessageBoxRequest> AddBuiltInMusicFonts() {
    static const std::optional<platform::MessageBoxRequest> box =
        FontLoadFailureBox(AddFontFiles(BuiltInMusicFontFiles()));
    return box;
}

std::optional<platform::MessageBoxRequest> FontLoadFailureBox(const QStringList& failedFiles) {
    if (failedFiles.isEmpty())
        return std::nullopt;
    return platform::MessageBoxRequest{
        QStringLiteral("音乐字体文件无法加载,乐谱符号将显示为方框:\n") + failedFiles.join(QLatin1Char('\n')),
        QStringLiteral("错误"), platform::MsgButtons::Ok, platform::MsgIcon::Error};
}

} // namespace render
