// The glyph-sheet window: every code of every music face on its first page,
// engraved elements on its second.
//   nv_glyph_sheet                        shows the window
//   nv_glyph_sheet --png FILE [--page 2]  saves a page
//   nv_glyph_sheet --sections DIR         saves each band of the second page
//                                         as DIR/engraving-NAME.png
#include "tests/render/GlyphSheetPages.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>

#include <cstdio>

namespace {

QScrollArea* PageView(const QImage& page) {
    auto* view = new QScrollArea;
    auto* picture = new QLabel;
    picture->setPixmap(QPixmap::fromImage(page));
    view->setWidget(picture);
    return view;
}

// The value after an option, when the option is there.
QString OptionValue(const QStringList& arguments, const QString& option) {
    const qsizetype at = arguments.indexOf(option);
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : QString();
}

int Usage() {
    std::fprintf(stderr, "usage: nv_glyph_sheet [--png FILE [--page 2] | --sections DIR]\n");
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.contains(QStringLiteral("--sections"))) {
        const QString folder = OptionValue(arguments, QStringLiteral("--sections"));
        if (folder.isEmpty() || !QDir().mkpath(folder))
            return Usage();
        const QImage page = nvtest::DrawEngravingPage();
        for (const nvtest::SheetSection& section : nvtest::EngravingSections()) {
            if (!page.copy(section.area).save(QDir(folder).filePath(QStringLiteral("engraving-%1.png").arg(section.name))))
                return Usage();
        }
        return 0;
    }
    if (arguments.contains(QStringLiteral("--png"))) {
        const QString file = OptionValue(arguments, QStringLiteral("--png"));
        const bool second = OptionValue(arguments, QStringLiteral("--page")) == QStringLiteral("2");
        const QImage page = second ? nvtest::DrawEngravingPage() : nvtest::DrawGlyphCodesPage();
        return !file.isEmpty() && page.save(file, "PNG") ? 0 : Usage();
    }
    QTabWidget window;
    window.setWindowTitle(QStringLiteral("Glyph sheet"));
    window.addTab(PageView(nvtest::DrawGlyphCodesPage()), QStringLiteral("Glyph codes"));
    window.addTab(PageView(nvtest::DrawEngravingPage()), QStringLiteral("Engraving"));
    window.resize(1200, 800);
    window.show();
    return QApplication::exec();
}
