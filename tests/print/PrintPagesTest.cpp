// Printing a generated three-track song: to a PDF file rendered back to pictures
// (by pdftoppm, else Ghostscript; skipped without either), page by page into
// images at the zoom of the page view, the print preview's commands through the
// main frame, and the page set-up command.
#include "app/MainFrame.h"
#include "model/SongBuilder.h"
#include "app/toolwindows/ToolWindows.h"
#include "commands/CommandIds.h"
#include "commands/FrameCommands.h"
#include "dialogs/PageSetupDlg.h"
#include "fileio/MidiFileWriter.h"
#include "layout/PagesManager.h"
#include "layout/SongPages.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "print/PrintCtrl.h"
#include "print/PrintPreviewEx.h"
#include "shell/Global.h"
#include "symbols/ArcNCtrl.h"
#include "symbols/BarLineCtrls.h"
#include "symbols/GraphCtrls.h"
#include "symbols/LabelCtrl.h"
#include "symbols/LineCtrl.h"
#include "views/PageViewCtrl.h"

#include "tests/app/ScrollRowsFixture.h"
#include "tests/print/PrintUnits.h"
#include "tests/support/GeneratedSong.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SystemRows.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QMdiArea>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QTransform>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <vector>

namespace {

constexpr int kTracks = 3;
constexpr int kBars = 48;
constexpr int kRenderDpi = 75;
using nvtest::kMetresPerInch;

// What the state of the application holds of the page geometry.
struct PageState {
    std::int32_t previewMode;
    float zoom;
    float viewZoom;
    platform::Rect pageRect;
    platform::Rect pageMargins;

    // The values fill the fields by position, so a field added or moved above must be added or
    // moved here too.
    static PageState Now() {
        const Global& global = Global::Instance();
        return {global.Work().PreviewMode(), global.Pages().PageZoom(), global.Pages().ViewZoom(),
                global.Pages().PageRect(), global.Pages().PageMargins()};
    }
    // The zooms are compared exactly, so code that puts the page state back has to restore the
    // saved value, not one that is merely close to it.
    friend bool operator==(const PageState&, const PageState&) = default;
};

// The pages of a PDF file as pictures at the resolution, in page order; empty
// (with the reason) when no renderer is installed or it failed.
std::vector<QImage> RenderPdf(const QString& pdf, int dpi, QString& reason) {
    const QString folder = pdf + QStringLiteral(".pages");
    QDir().mkpath(folder);
    QProcess process;
    if (const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm")); !pdftoppm.isEmpty()) {
        process.start(pdftoppm, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), pdf,
                                 folder + QStringLiteral("/page")});
    } else if (const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs")); !gs.isEmpty()) {
        // arg fills in %1 only; the %03d passes through untouched, and Ghostscript puts the page
        // number there.
        process.start(gs, {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                           QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=png16m"),
                           QStringLiteral("-r%1").arg(dpi),
                           QStringLiteral("-sOutputFile=%1/page-%03d.png").arg(folder), pdf});
    } else {
        reason = QStringLiteral("neither pdftoppm nor gs is installed");
        return {};
    }
    // waitForFinished is also false when the program could not be started, so that case, a run of
    // over two minutes and a non-zero exit code all end here.
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        reason = QStringLiteral("the renderer failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return {};
    }
    std::vector<QImage> pages;
    // Both renderers number the pages with leading zeros of one width, so the
    // names sort in page order.
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name))
        pages.emplace_back(folder + QLatin1Char('/') + name);
    return pages;
}

// Counts pixels with a grey value under 128. The area is clipped to the image first, so a band
// reaching past an edge counts what lies inside, and one wholly outside counts 0. Pure red has a
// grey value of 87 and counts as dark.
int DarkPixels(const QImage& image, const QRect& area) {
    int dark = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    }
    return dark;
}

// Rows dark across more than half the image's width: staff lines.
int StaffLineRows(const QImage& image) {
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        rows += DarkPixels(image, QRect(0, y, image.width(), 1)) > image.width() / 2 ? 1 : 0;
    return rows;
}

// Unless a derived fixture replaces SetUp, each test starts with the generated song open in the
// page view. Drawing and printing go through the frame's own print controller, so they share the
// page state of the view, and several tests check that this state comes back unchanged.
class PrintPages : public nvtest::CScrollRowsTest {
protected:
    void SetUp() override {
        OpenGeneratedSong(kTracks, kBars);
        // Tests below draw the second page and step between pages, so a song that fits on one page
        // would be of no use to them.
        ASSERT_GT(Pages(), 1);
    }

    // Opens a generated song of the tracks and bars and shows it in the page view.
    void OpenGeneratedSong(int tracks, int bars) {
        // The song goes through a real MIDI file and the frame's own open path. The score type 2
        // used here is the one that a table further down calls "numbered over staff". The page
        // view comes last, so that the pages are laid out and placed for it when the test begins.
        const std::filesystem::path path = nvtest::TestFilePath(".mid");
        ASSERT_TRUE(nvtest::WriteGeneratedMidiFile(path, tracks, bars, nvtest::Density::kTypical));
        ASSERT_EQ(Frame().Files().OpenFile(QString::fromStdString(path.string())), 1);
        ShowOpenedSong(2);
        Frame().OnCommand(commands::kWindowPageView);
    }

    // Looks through the children at every depth and tests the real class of each, so a preview
    // that is hidden but still owned by the frame is counted too.
    int Previews() {
        int count = 0;
        for (QWidget* child : Frame().findChildren<QWidget*>())
            count += dynamic_cast<CPrintPreviewEx*>(child) != nullptr ? 1 : 0;
        return count;
    }
    // The first system of the first page, where the page view placed it.
    static platform::Rect FirstSystem() {
        return Global::Instance().Pages().GetPagesManager().GetPages().front().GetSystems().front().GetPageRect();
    }
    // Reads the current layout on each call. After a change of paper or of the measure limit it
    // gives the new count, so a value kept from before must not be used in its place.
    static int Pages() { return Global::Instance().Pages().GetPagesManager().GetPageCount(); }
    print::CPrintCtrl& Printing() { return Frame().Printing().PrintCtrl(); }

    // The page view zoomed to 2 (from 1: 1.25, 1.5, 2).
    void ZoomPageViewToTwo() {
        CPageViewCtrl* view = nullptr;
        for (QWidget* child : Frame().findChildren<QWidget*>()) {
            if (auto* page = dynamic_cast<CPageViewCtrl*>(child))
                view = page;
        }
        ASSERT_NE(view, nullptr);
        for (int step = 0; step < 3; ++step)
            view->ZoomIn();
        ASSERT_FLOAT_EQ(Global::Instance().Pages().ViewZoom(), 2.0f);
    }

    // A white A4 sheet at the resolution.
    static QImage Paper(int dpi) {
        const double dotsPerMetre = dpi / kMetresPerInch;
        QImage image(static_cast<int>(210 / 25.4 * dpi), static_cast<int>(297 / 25.4 * dpi), QImage::Format_RGB32);
        image.setDotsPerMeterX(static_cast<int>(dotsPerMetre + 0.5));
        image.setDotsPerMeterY(static_cast<int>(dotsPerMetre + 0.5));
        // A new QImage holds undefined pixels; without the fill, counting dark pixels or comparing
        // two pages would mean nothing.
        image.fill(Qt::white);
        return image;
    }

    // Page `page` drawn for a device of the paper's size at the resolution.
    QImage DrawPage(int page, int dpi) {
        QImage image = Paper(dpi);
        QPainter painter(&image);
        Printing().PrintPage(page, painter, print::DeviceMetrics::Of(image));
        return image;
    }

    // Prints with a printer of its own and leaves the frame's printer alone. The paper is matched
    // before the job starts, since the pages are to come out on the song's paper. The callback
    // gets the index of each page and may be empty. A second call with the same name in one test
    // would write over the first file.
    QString PrintToPdf(const char* name, const std::function<void(int)>& printed = {}) {
        const QString pdf = QString::fromStdString((m_folder.Path() / name).string());
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        Printing().MatchPdfPaper(printer);
        // Not an ASSERT, because those can only be used in functions that return nothing.
        EXPECT_TRUE(Printing().PrintAllPages(printer, printed));
        return pdf;
    }

    // The flag is set on the paper directly and not through a command, so the state of the
    // commands is brought up to date by hand afterwards.
    void UsePrinterPage() {
        Frame().Document().Paper().SetUsePrinterPage(1);
        Frame().UpdateCommandUI();
    }

    // Holds the PDFs and the pictures rendered from them. GoogleTest builds a new fixture object
    // for each test, so the folder object lasts exactly as long as the test that uses it.
    nvtest::CScratchFolder m_folder;
};

TEST_F(PrintPages, APdfHoldsEveryLaidOutPageWithTheTitleAndStaffLinesOnTheFirst) {
    const QString pdf = PrintToPdf("song.pdf");
    QString reason;
    const std::vector<QImage> pages = RenderPdf(pdf, kRenderDpi, reason);
    if (pages.empty())
        GTEST_SKIP() << reason.toStdString();
    ASSERT_EQ(static_cast<int>(pages.size()), Pages());
    const QImage& first = pages.front();
    // The title band: from the top margin (15 mm) down the layout's title height.
    const double pixelsPerUnit = kRenderDpi / 96.0;
    // 15 mm at 75 dpi is 44.3 pixels, cut to 44.
    const int top = static_cast<int>(15 / 25.4 * kRenderDpi);
    // The title height is in page units and is scaled by 75 / 96, so a height of 128 units would
    // make a band of 100 pixels.
    const int titleHeight = SongPages(Frame().Document().Song()).GetPagesUndo().GetParams().nTitleHeight;
    EXPECT_GT(DarkPixels(first, QRect(0, top, first.width(), static_cast<int>(titleHeight * pixelsPerUnit))), 50)
        << "ink in the title band";
    EXPECT_GE(StaffLineRows(first), 5) << "staff lines across the page";
    // The last page is checked as well, so pages that are present but blank at the end do not
    // pass.
    EXPECT_GE(StaffLineRows(pages.back()), 5);
}

TEST_F(PrintPages, EveryPageIsReportedOnceInOrderAsThePrinterTakesIt) {
    std::vector<int> reported;
    const QString pdf = PrintToPdf("reported.pdf", [&](int page) { reported.push_back(page); });
    ASSERT_GT(Pages(), 1);
    std::vector<int> expected(static_cast<std::size_t>(Pages()));
    // The expected list is 0, 1, 2 and so on up to the last page. Comparing whole lists catches a
    // missing page, a repeated one and a wrong order at once, and needs no renderer.
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(reported, expected);
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
}

// The compression levels zlib wrote into the headers of a PDF's deflated
// streams (0 fastest … 3 best), one for each stream.
std::vector<int> DeflateLevels(const QString& pdf) {
    QFile file(pdf);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    std::vector<int> levels;
    // The next search starts one byte further on; from the same place it would find the same match
    // for ever.
    for (qsizetype at = bytes.indexOf("/FlateDecode"); at >= 0; at = bytes.indexOf("/FlateDecode", at + 1)) {
        // "endstream" contains the same word, but the search starts inside the stream's own
        // dictionary, so the first hit is where its data begins.
        const qsizetype stream = bytes.indexOf("stream\n", at);
        // Both header bytes, 7 and 8 past the keyword, must lie inside the file before they are
        // read.
        if (stream < 0 || stream + 8 >= bytes.size())
            break;
        const auto method = static_cast<unsigned char>(bytes[stream + 7]);
        const auto flags = static_cast<unsigned char>(bytes[stream + 8]);
        EXPECT_EQ(method, 0x78) << "a zlib stream at " << stream;
        levels.push_back(flags >> 6);
    }
    return levels;
}

TEST_F(PrintPages, PageStreamsAreDeflatedAtTheFastestLevel) {
    const std::vector<int> levels = DeflateLevels(PrintToPdf("deflated.pdf"));
    // There must be at least one stream a page. Without this check an empty list would pass the
    // next one, as 0 of 0.
    ASSERT_GE(levels.size(), static_cast<std::size_t>(Pages()));
    EXPECT_EQ(std::count(levels.begin(), levels.end(), 0), static_cast<std::ptrdiff_t>(levels.size()));
}

// Red pixels of a page picture.
int RedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Pure red passes, while white fails on green and black on red. An edge pixel blended
            // half with white, about (255, 128, 128), is not counted either, so the count stays
            // below the full inked area.
            count += pixel.red() > 180 && pixel.green() < 100 && pixel.blue() < 100 ? 1 : 0;
        }
    return count;
}

TEST_F(PrintPages, LinesAndShapesOfEveryKindPrintInTheirColour) {
    // Counted before the shapes are added, so red already on the page is not taken for theirs.
    const int before = RedPixels(DrawPage(0, kRenderDpi));
    // Red sits in the lowest byte here, unlike in Qt's own colour values, where the lowest byte is
    // blue.
    constexpr std::uint32_t kRed = 0x000000FF;
    std::vector<std::unique_ptr<CSymbolBase>> symbols;
    // The codes are split by the class that draws them: 8 for CLineCtrl and 12 for CGraphCtrls, 20
    // symbols in all. The lines get their width in the style, the shapes through SetLineWidth
    // further down.
    for (const int code : {57, 114, 115, 116, 117, 118, 119, 120})
        symbols.push_back(std::make_unique<CLineCtrl>(kOnTick, kNumberedRows, NewSymbolStyle{code, kRed, 2.0f}));
    for (const int code : {53, 54, 55, 58, 59, 86, 87, 88, 89, 100, 121, 122})
        symbols.push_back(std::make_unique<CGraphCtrls>(kOnTick, kNumberedRows, NewSymbolStyle{code, kRed}));
    CSongEdit edit = Frame().Document().Edit();
    int x = 140;
    for (std::unique_ptr<CSymbolBase>& symbol : symbols) {
        symbol->SetTrackIndex(1);
        // The base is asked for after the track has been set, because the symbol is placed
        // relative to a row of that track. Its box is 60 wide and 30 high and ends 40 above the
        // base.
        const int base = symbol->GetRowBaseY(Context().Scene(), nullptr);
        symbol->SetBounds(Context().Scene(), x, base - 70, x + 60, base - 40, nullptr);
        if (auto* shape = dynamic_cast<CGraphCtrls*>(symbol.get()))
            shape->SetLineWidth(2.0f);
        // The song takes ownership here and the local pointer is left null, so everything that
        // sets the symbol up has to come before this line.
        edit.Track(1, false)->InsertSymbol(std::move(symbol));
        // Boxes start 30 apart and are 60 wide, so neighbours overlap by half. The twentieth
        // starts at 140 + 19 * 30 = 710 and ends at 770.
        x += 30;
    }
    // The edit is committed before the page is drawn again, so that the drawing below includes the
    // new symbols.
    edit.Commit();
    EXPECT_GT(RedPixels(DrawPage(0, kRenderDpi)), before + 200) << "the shapes are on the first page";
    PrintToPdf("shapes.pdf");
}

TEST_F(PrintPages, TupletAndEndingMarksAcrossALineBreakShowOnThePrintedPage) {
    const QImage before = DrawPage(0, kRenderDpi);
    CMusicScore& song = Frame().Document().Song();
    // The tick where every mark ends, several bars on from where they start, so that they run over
    // the end of a line.
    const int end = MeasureBeatStepToTick(song.GetMeasureInfo(), 7, 0, 0);
    CSongEdit edit = Frame().Document().Edit();
    // Marks of both row kinds, so that the rows the score type shows draw some.
    for (const std::int32_t rows : {kNumberedRows, kStaffRows}) {
        std::vector<std::unique_ptr<CSymbolBase>> marks;
        marks.push_back(std::make_unique<CArcNCtrl>(kOnTick, rows));
        marks.push_back(std::make_unique<CBarLineCtrls>(kOnTick, rows, NewSymbolStyle{CBarLineCtrls::kEndingCode, 0}));
        // The bracket is built apart from the other two because it needs a start tick of its own,
        // in a later bar, before it is moved into the list.
        auto bracket = std::make_unique<CArcNCtrl>(kOnTick, rows, CArcNCtrl::kBracket);
        bracket->SetTick(MeasureBeatStepToTick(song.GetMeasureInfo(), 1, 0, 0));
        marks.push_back(std::move(bracket));
        for (auto& mark : marks) {
            mark->SetTrackIndex(1);
            // A start tick below 0 is raised to 0, while the bracket keeps the one it was given
            // above.
            mark->SetTick(std::max(mark->GetTick(), 0));
            mark->SetEndTick(end);
            mark->SetYOffset(-50);
            mark->SetExtent(60, 20);
            edit.Track(1, false)->InsertSymbol(std::move(mark));
        }
    }
    edit.Commit();
    // Whole pictures are compared, so this shows that something was added but not which of the six
    // marks drew it.
    EXPECT_NE(DrawPage(0, kRenderDpi), before) << "the marks add to the first page";

    const QString pdf = PrintToPdf("marks.pdf");
    EXPECT_GT(QFileInfo(pdf).size(), 0);
}

TEST_F(PrintPages, ThePrintCommandPrintsEveryPageThroughThePrintDialogAndCancelPrintsNothing) {
    const QString pdf = QString::fromStdString((m_folder.Path() / "command.pdf").string());
    // The command prints through the frame's own printer, so that one is set up here; the separate
    // printer of PrintToPdf would have no effect.
    Printing().Printer().setOutputFormat(QPrinter::PdfFormat);
    Printing().Printer().setOutputFileName(pdf);
    // Called before the command, which blocks in the dialog; the timer then fires in the dialog's
    // event loop. A missing dialog fails the test at this point.
    const auto answer = [](bool print) {
        QTimer::singleShot(0, [print] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            print ? dialog->accept() : dialog->reject();
        });
    };
    // Cancel has to be tried first: once a job has written the file, its absence could no longer
    // be checked.
    answer(false);
    Frame().OnCommand(commands::kFilePrint);
    EXPECT_FALSE(QFileInfo::exists(pdf)) << "cancelled";

    const PageState before = PageState::Now();
    answer(true);
    Frame().OnCommand(commands::kFilePrint);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    // The whole route through the command and the dialog must put the page state back, not just
    // the drawing of the pages.
    EXPECT_EQ(PageState::Now(), before);
    QString reason;
    const std::vector<QImage> pages = RenderPdf(pdf, kRenderDpi, reason);
    if (pages.empty())
        GTEST_SKIP() << reason.toStdString();
    EXPECT_EQ(static_cast<int>(pages.size()), Pages());
}

// A song longer than the measure limit asks before it prints: No prints
// nothing, Yes prints every page, which hold the bars to the limit.
TEST_F(PrintPages, ASongPastTheMeasureLimitAsksBeforeItPrints) {
    constexpr int kLimit = kBars / 2;
    Global::Instance().Settings().SetMeasureLimit(kLimit);
    Frame().ApplySongOptions();
    // The limit passes from the settings into the song and the score is then refreshed. The next
    // line makes sure that the song really counts 24 of its 48 bars before anything is printed.
    ASSERT_TRUE(CScoreRefresh(Context()).RefreshScore(0, 1));
    ASSERT_EQ(Song().GetMeasureInfo().GetSongMeasureCount(), kLimit);
    const QString pdf = QString::fromStdString((m_folder.Path() / "limited.pdf").string());
    Printing().Printer().setOutputFormat(QPrinter::PdfFormat);
    Printing().Printer().setOutputFileName(pdf);
    // The print dialog, should it come, is answered.
    const auto answerDialog = [](bool print) {
        QTimer::singleShot(0, [print] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                print ? dialog->accept() : dialog->reject();
        });
    };
    // Counts the yes-or-no boxes shown so far whose text names the limit, 24. The count runs on
    // through the test, so it is 1 after the first command and 2 after the second.
    const auto questions = [this] {
        int count = 0;
        for (const platform::MessageBoxRequest& box : m_boxes.Shown())
            count += box.buttons == platform::MsgButtons::YesNo && box.text.contains(QString::number(kLimit)) ? 1 : 0;
        return count;
    };

    // The answer to the question has to be waiting before the command runs, since the box is
    // answered while the command is at work.
    m_boxes.QueueAnswer(platform::MsgResult::No);
    answerDialog(true);
    Frame().OnCommand(commands::kFilePrint);
    // Lets the timer run if no dialog came to use it up. Left pending, it would go off during the
    // second command.
    QApplication::processEvents();
    EXPECT_EQ(questions(), 1);
    EXPECT_FALSE(QFileInfo::exists(pdf)) << "the user stopped";

    m_boxes.QueueAnswer(platform::MsgResult::Yes);
    answerDialog(true);
    Frame().OnCommand(commands::kFilePrint);
    EXPECT_EQ(questions(), 2);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    QString reason;
    const std::vector<QImage> pages = RenderPdf(pdf, kRenderDpi, reason);
    if (pages.empty())
        GTEST_SKIP() << reason.toStdString();
    // The page count is that of the shortened song, because the refresh laid the pages out again
    // under the limit.
    EXPECT_EQ(static_cast<int>(pages.size()), Pages());
}

TEST_F(PrintPages, ThePageViewsZoomDoesNotScaleWhatIsPrinted) {
    const QImage atOne = DrawPage(0, 150);
    // Makes sure the page has music on it; two blank sheets would be equal at any zoom.
    EXPECT_GE(StaffLineRows(atOne), 5);
    const QString pdfAtOne = PrintToPdf("zoom1.pdf");
    ZoomPageViewToTwo();
    const QImage atTwo = DrawPage(0, 150);
    // Exact equality, pixel for pixel: a zoom that leaked into the printer's scale even slightly
    // would show.
    EXPECT_TRUE(atOne == atTwo) << "page 1 drawn for the printer at page-view zoom 1 and 2";

    const QString pdfAtTwo = PrintToPdf("zoom2.pdf");
    QString reason;
    // The comparison is between rendered pictures and not between the files, whose bytes may
    // differ in data that is not drawn, such as the creation time.
    const std::vector<QImage> one = RenderPdf(pdfAtOne, kRenderDpi, reason);
    const std::vector<QImage> two = RenderPdf(pdfAtTwo, kRenderDpi, reason);
    if (one.empty() || two.empty())
        GTEST_SKIP() << reason.toStdString();
    ASSERT_EQ(one.size(), two.size());
    for (std::size_t page = 0; page < one.size(); ++page)
        EXPECT_TRUE(one[page] == two[page]) << "page " << page + 1;
}

TEST_F(PrintPages, PrintingAndThePreviewGiveBackThePageStateOfTheView) {
    // At zoom 1, code that merely reset the state to its defaults could pass; at 2 the view's own
    // values have to come back.
    ZoomPageViewToTwo();
    const PageState before = PageState::Now();
    // PageState says nothing about where the rows stand. The view and printing place the same page
    // objects, so the system's rectangle is kept and compared separately.
    const platform::Rect viewSystem = FirstSystem();

    DrawPage(1, 300);
    EXPECT_EQ(PageState::Now(), before) << "after one page";
    PrintToPdf("state.pdf");
    EXPECT_EQ(PageState::Now(), before) << "after a print job";
    EXPECT_EQ(FirstSystem(), viewSystem)
        << "the view's page is placed for the view again";

    UsePrinterPage();
    Frame().OnCommand(commands::kFilePrintPreview);
    ASSERT_TRUE(Frame().Printing().IsPreviewing());
    // The preview mode is on only while the preview shows. It is part of PageState, so the last
    // comparison also proves that closing turns it off.
    EXPECT_EQ(Global::Instance().Work().PreviewMode(), 1);
    Frame().OnCommand(commands::kPreviewClose);
    EXPECT_FALSE(Frame().Printing().IsPreviewing());
    EXPECT_EQ(PageState::Now(), before) << "after the preview";
}

TEST_F(PrintPages, ThePreviewFillsTheFrameWithItsBarAndClosingGivesBackViewsAndBars) {
    UsePrinterPage();
    // One bar is hidden beforehand, so that closing can be seen to restore the earlier state and
    // not simply to show every bar.
    Frame().Commands().ToolBar(commands::kWindowToolBar)->hide();
    Frame().OnCommand(commands::kFilePrintPreview);
    ASSERT_TRUE(Frame().Printing().IsPreviewing());
    EXPECT_EQ(Printing().Preview()->geometry(), Frame().MdiArea()->rect()) << "the preview fills the client";
    EXPECT_FALSE(Printing().Preview()->isHidden());
    Frame().resize(Frame().width() + 40, Frame().height() + 30);
    // The resize takes effect through events, which must be handled before the preview can have
    // its new size.
    QApplication::processEvents();
    EXPECT_EQ(Printing().Preview()->geometry(), Frame().MdiArea()->rect()) << "and follows its size";
    // isHidden tells whether this window itself was hidden; isVisible would also be false if only
    // a parent were not showing.
    EXPECT_TRUE(Frame().Windows().ChildFrame(CChildFrame::kPage)->isHidden());
    EXPECT_TRUE(Frame().Windows().ChildFrame(CChildFrame::kScroll)->isHidden());
    EXPECT_EQ(Global::Instance().Work().GetEditingView(), Global::kPageView) << "hidden, not changed";
    for (const int bar : commands::kFrameToolBars)
        EXPECT_TRUE(Frame().Commands().ToolBar(bar)->isHidden()) << bar;
    // Hidden bars are still children of the frame and are counted, so the one extra is the
    // preview's own bar.
    EXPECT_EQ(Frame().findChildren<QToolBar*>().size(), std::size(commands::kFrameToolBars) + 1);
    Frame().OnCommand(commands::kFilePrintPreview);
    EXPECT_EQ(Previews(), 1) << "a second preview command changes nothing";

    Frame().OnCommand(commands::kPreviewClose);
    // Checked without handling events in between, so the preview must already be gone from the
    // frame when the close command returns. One merely waiting to be deleted would still be found.
    EXPECT_EQ(Previews(), 0);
    EXPECT_FALSE(Frame().Windows().ChildFrame(CChildFrame::kPage)->isHidden());
    EXPECT_EQ(Frame().findChildren<QToolBar*>().size(), std::size(commands::kFrameToolBars));
    EXPECT_FALSE(Frame().Commands().ToolBar(commands::kMainToolBar)->isHidden());
    EXPECT_TRUE(Frame().Commands().ToolBar(commands::kWindowToolBar)->isHidden()) << "hidden before, hidden after";
    EXPECT_FALSE(Frame().Commands().ToolBar(commands::kTransportToolBar)->isHidden());
}

// The windows that float over the frame would cover the preview: it hides
// them while it shows, and closing it brings back, where they were, those that
// showed before.
TEST_F(PrintPages, ThePreviewSetsTheFloatingWindowsAsideWhileItShows) {
    UsePrinterPage();
    Frame().Services().Settings().User().noteInputMode = 0;
    // Entering note input brings up the palette, which is the visible window of the test; the
    // transport panel is the hidden one.
    Global::Instance().Work().SetWorkMode(Global::kWorkNoteInput);
    const CToolWindow* palette = Frame().ToolWindows().Get(ToolWindowId::kInputTool);
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(palette->isVisible());
    const CToolWindow* panel = Frame().ToolWindows().Get(ToolWindowId::kTransportPanel);
    ASSERT_FALSE(panel->isVisible());
    // Both windows are looked at again through the same pointers after the preview, so they must
    // be hidden and shown again, not destroyed and rebuilt.
    const QPoint place = palette->pos();

    Frame().OnCommand(commands::kFilePrintPreview);
    ASSERT_TRUE(Frame().Printing().IsPreviewing());
    EXPECT_FALSE(palette->isVisible()) << "the note palette does not cover the preview";
    Frame().OnCommand(commands::kPreviewClose);
    EXPECT_TRUE(palette->isVisible());
    EXPECT_EQ(palette->pos(), place);
    EXPECT_FALSE(panel->isVisible()) << "hidden before, hidden after";
    // The work mode belongs to the global state and not to the fixture, so it is put back by hand.
    Global::Instance().Work().SetWorkMode(Global::kWorkNormal);
}

TEST_F(PrintPages, PreviewZoomStepsByATenthWithinOneAndTwoPointFour) {
    UsePrinterPage();
    Frame().OnCommand(commands::kFilePrintPreview);
    ASSERT_TRUE(Frame().Printing().IsPreviewing());
    // Each step multiplies by 1.1. After nine steps the zoom is 2.358; a tenth would give 2.594
    // and is held at 2.4, where an eleventh leaves it.
    const float zoomingIn[] = {1.1f, 1.21f, 1.331f, 1.4641f, 1.61051f, 1.771561f, 1.9487171f, 2.1435888f, 2.3579477f,
                               2.4f, 2.4f};
    for (const float expected : zoomingIn) {
        Frame().OnCommand(commands::kPreviewZoomIn);
        EXPECT_NEAR(Printing().PreviewZoom(), expected, 1e-4);
        // The controller keeps the zoom and the preview widget shows it, so both are checked after
        // every step, within a small tolerance for repeated float multiplication.
        EXPECT_NEAR(Printing().Preview()->zoomFactor(), expected, 1e-4);
    }
    float last = Printing().PreviewZoom();
    // The size of a step down is not fixed here: the zoom may not rise or fall below 1, and twelve
    // steps must bring it from 2.4 to exactly 1.
    for (int step = 0; step < 12; ++step) {
        Frame().OnCommand(commands::kPreviewZoomOut);
        EXPECT_LE(Printing().PreviewZoom(), last);
        EXPECT_GE(Printing().PreviewZoom(), 1.0f);
        last = Printing().PreviewZoom();
    }
    EXPECT_FLOAT_EQ(Printing().PreviewZoom(), 1.0f);
    // One step up from 1 gives a value that a newly opened preview would not have by default, so
    // the next check shows that the zoom outlives the closed preview.
    Frame().OnCommand(commands::kPreviewZoomIn);
    Frame().OnCommand(commands::kPreviewClose);
    Frame().OnCommand(commands::kFilePrintPreview);
    EXPECT_NEAR(Printing().Preview()->zoomFactor(), 1.1, 1e-4) << "the zoom stays for the next preview";
    Frame().OnCommand(commands::kPreviewClose);
}

TEST_F(PrintPages, PreviewPagesStopAtTheFirstAndTheLast) {
    UsePrinterPage();
    Frame().OnCommand(commands::kFilePrintPreview);
    ASSERT_TRUE(Frame().Printing().IsPreviewing());
    // The reference is good only while the preview is open, so nothing may use it after the close
    // command at the end.
    CPrintPreviewEx& preview = *Printing().Preview();
    ASSERT_EQ(preview.PageCount(), Pages());
    EXPECT_EQ(preview.CurrentPage(), 0);
    Frame().OnCommand(commands::kPreviewPrevPage);
    EXPECT_EQ(preview.CurrentPage(), 0);
    for (int page = 1; page < Pages(); ++page) {
        Frame().OnCommand(commands::kPreviewNextPage);
        EXPECT_EQ(preview.CurrentPage(), page);
    }
    // One step past the last page leaves the page as it is, neither wrapping round nor running out
    // of range.
    Frame().OnCommand(commands::kPreviewNextPage);
    EXPECT_EQ(preview.CurrentPage(), Pages() - 1);
    Frame().OnCommand(commands::kPreviewPrevPage);
    // Stepping back after the extra step shows that it was not stored up. This needs at least two
    // pages, which SetUp makes sure of.
    EXPECT_EQ(preview.CurrentPage(), Pages() - 2);
    Frame().OnCommand(commands::kPreviewClose);
}

TEST_F(PrintPages, PageSetupOkLaysThePagesOutOnTheNewPaper) {
    constexpr int a5 = 5;
    // Taken before the command, which lays the pages out anew.
    const int rightBefore = FirstSystem().right;
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<CPageSetupDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The controls are found by object names that are their numbers written as text. The list
        // row chosen here is the same number that the paper reports as its index afterwards.
        dialog->findChild<QComboBox*>(QString::number(CPageSetupDlg::kPaperListId))->setCurrentIndex(a5);
        dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    Frame().OnCommand(commands::kFilePageSetup);
    EXPECT_EQ(Frame().Document().Paper().GetPaperIndex(), a5);
    // Worked out from the paper as the dialog left it, at the zoom now in use, so the global page
    // rectangle and margins are held against the paper's own result and not against fixed numbers.
    const PageGeometry expected = Frame().Document().Paper().ApplyToPage(Global::Instance().Pages().PageZoom());
    EXPECT_EQ(Global::Instance().Pages().PageRect(), expected.page);
    EXPECT_EQ(Global::Instance().Pages().PageMargins(), expected.margins);
    EXPECT_GT(Pages(), 1);
    const int rightAfter = FirstSystem().right;
    // A5 is 148 mm wide against 210 for A4, so the right edge has to move left; the next check
    // also keeps it within the new right margin.
    EXPECT_LT(rightAfter, rightBefore) << "the systems end on the narrower page";
    EXPECT_LE(rightAfter, expected.page.right - expected.margins.right);
}

// The drawing of one page as recorded, with the bottom of its music area and
// the text of its page number; all in the drawing's units.
struct RecordedPage {
    std::vector<gdi::DrawCommand> commands;
    int musicBottom = 0;
    QString number;

    // The lowest y a command reaches: a text by the top of its cell (its
    // height is not recorded), a shape by its bounds.
    static int Lowest(const gdi::DrawCommand& command) {
        using Kind = gdi::DrawCommand::Kind;
        switch (command.kind) {
        case Kind::FillPath:
        case Kind::StrokePath:
            // The fraction is dropped, so a path that ends at 700.9 counts as 700 and one less
            // than a unit over the limit can pass.
            return static_cast<int>(command.path.boundingRect().bottom());
        case Kind::Text:
        case Kind::Placeholder:
            return command.pos.y();
        default:
            // A line may be recorded from bottom to top, so the greater of its two ends is taken.
            return std::max(command.pos.y(), command.end.y());
        }
    }

    // Nothing but the page number is drawn under the music area, and the
    // number stands under everything else.
    void ExpectNothingUnderTheMusic() const {
        int lowestMusic = 0;
        // If the number is never drawn this stays at -1 and the last check fails, because
        // lowestMusic is at least 0.
        int numberTop = -1;
        int under = 0;
        for (const gdi::DrawCommand& command : commands) {
            // The number is known by its text alone, so any text that reads the same is left out
            // of the limits too.
            if (command.kind == gdi::DrawCommand::Kind::Text && command.text == number) {
                numberTop = command.pos.y();
                continue;
            }
            lowestMusic = std::max(lowestMusic, Lowest(command));
            // Ink that ends exactly on the bottom margin is allowed; only what goes beyond it
            // counts.
            under += Lowest(command) > musicBottom ? 1 : 0;
        }
        EXPECT_EQ(under, 0) << "commands under the bottom margin at " << musicBottom << ", down to " << lowestMusic;
        EXPECT_GE(numberTop, lowestMusic) << "the page number is drawn, under the music";
    }
};

// The outline of a recorded text: its font's glyphs at a large size scaled to
// the recorded cell, placed by the top of the cell.
QPainterPath TextOutline(const gdi::DrawCommand& command) {
    QFont font(command.face);
    font.setPixelSize(200);
    font.setBold(command.bold);
    font.setItalic(command.italic);
    const QFontMetricsF metrics(font);
    QPainterPath glyphs;
    // addText places text by its baseline; starting at the ascent puts the top of the cell at y 0,
    // which is what the recorded position refers to.
    glyphs.addText(0.0, metrics.ascent(), font, command.text);
    const double scale = command.cellHeight / metrics.height();
    // Points are scaled first and then moved, so the position itself is not scaled. With a cell 20
    // high and font metrics of 240, the glyphs shrink to a twelfth.
    return QTransform::fromTranslate(command.pos.x(), command.pos.y()).scale(scale, scale).map(glyphs);
}

// The outline of what a command draws.
QPainterPath OutlineOf(const gdi::DrawCommand& command) {
    using Kind = gdi::DrawCommand::Kind;
    switch (command.kind) {
    case Kind::Text:
        return TextOutline(command);
    case Kind::FillPath:
    case Kind::StrokePath:
        return command.path;
    default: {
        QPainterPath box;
        // The two corners may come in either order, so the box is normalized. A horizontal or
        // vertical line gives a box without area, which the caller below then leaves out as empty.
        box.addRect(QRectF(QPointF(command.pos), QPointF(command.end)).normalized());
        return box;
    }
    }
}

// The least room between a track name, the bracket and the first marks of a
// system, in page-view pixels at zoom 1.
constexpr double kLeastGap = 3.0;

// Songs shown with their track names, one score type after another.
class TrackNamesBesideSystems : public PrintPages {
protected:
    // Opens nothing, because each test here needs a song with names and a score type of its own.
    void SetUp() override {}

    // Opens a short song whose tracks carry the names, shown in the score type.
    void OpenNamedSong(const std::vector<QString>& names, int scoreType) {
        CMusicScore song;
        nvtest::BuildGeneratedSong(song, static_cast<int>(names.size()), 4, nvtest::Density::kTypical);
        // Names go to the tracks from 1 on; track 0 gets none.
        for (std::size_t t = 0; t < names.size(); ++t)
            CSongBuilder(song).Track(static_cast<int>(t) + 1)->Properties().SetName(names[t]);
        const std::filesystem::path path = nvtest::TestFilePath(".mid");
        // The names are written to a file and read back by the frame, so the test sees them as an
        // opened song would bring them.
        ASSERT_TRUE(midi::CMidiFileWriter(song).WriteSong(path, "names").value);
        ASSERT_EQ(Frame().Files().OpenFile(QString::fromStdString(path.string())), 1);
        ShowOpenedSong(scoreType);
        Frame().OnCommand(commands::kWindowPageView);
        Frame().OnCommand(commands::kWindowRefresh);
    }

    // Hides the base fixture's function of the same name and returns the system itself, not its
    // rectangle. The reference does not survive a new layout, so it is fetched again at each use.
    static CMultiRow& FirstSystem() {
        return Global::Instance().Pages().GetPagesManager().GetPages().front().GetSystems().front();
    }
    // The texts of the first system's shown track-name labels.
    static std::vector<QString> ShownNames() {
        std::vector<QString> names;
        CMultiRow& system = FirstSystem();
        for (int r = 0; r < system.GetTrackRowCount(); ++r) {
            // A row that shows no label gives a null pointer, which the cast passes on, so the
            // list is shorter than the number of rows and the comparison with the expected names
            // fails.
            if (auto* label = dynamic_cast<CLabelCtrl*>(system.GetTrackRow(r).ShownNameLabel()))
                names.push_back(label->GetLabelText());
        }
        return names;
    }
};

TEST_F(TrackNamesBesideSystems, NamesStandLeftOfTheBracketAndTheFirstMarksRightOfIt) {
    // A short name, and one longer than the margin and the usual indent hold.
    const std::vector<QString> trackNames{QStringLiteral("Flute"),
                                          QStringLiteral("Acoustic Grand Piano, left hand, muted")};
    static constexpr struct {
        int scoreType;
        const char* what;
    } kCases[] = {{0, "numbered"}, {1, "staff"}, {2, "numbered over staff"}, {3, "staff over numbered"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        OpenNamedSong(trackNames, c.scoreType);
        const std::vector<QString> names = ShownNames();
        ASSERT_EQ(names, trackNames) << "a song of several tracks shows their names";
        const platform::Rect system = FirstSystem().GetPageRect();
        int top = 0;
        int bottom = 0;
        FirstSystem().GetRowsSpan(top, bottom);
        gdi::CDcState dc;
        Global::Instance().Pages().GetPagesManager().DrawPage(0, dc);

        std::vector<QRectF> nameInks;
        std::vector<QPainterPath> bracket;
        std::vector<QRectF> marks;
        for (const gdi::DrawCommand& command : dc.Commands()) {
            const QPainterPath outline = OutlineOf(command);
            const QRectF ink = outline.boundingRect();
            // Keeps only ink whose middle lies between the top and bottom of the system's rows.
            // Straight horizontal and vertical lines, such as staff lines, have empty bounds and
            // drop out here.
            if (ink.center().y() < top || ink.center().y() > bottom || ink.isEmpty())
                continue;
            const bool text = command.kind == gdi::DrawCommand::Kind::Text;
            // Names must be sorted out first: they also stand left of the system and would
            // otherwise be taken for parts of the bracket. What starts more than a pixel left of
            // the system is bracket, the other texts are marks, and any other shape is ignored.
            if (text && std::find(names.begin(), names.end(), command.text) != names.end())
                nameInks.push_back(ink);
            else if (ink.left() < system.left - 1)
                bracket.push_back(outline);
            else if (text)
                marks.push_back(ink);
        }
        ASSERT_EQ(nameInks.size(), names.size()) << "each name is drawn once";
        ASSERT_FALSE(bracket.empty()) << "the system's bracket";
        // The search starts from the system's left edge, so the result is the leftmost point of
        // all pieces and never lies right of the system.
        const double bracketLeft = std::accumulate(
            bracket.begin(), bracket.end(), static_cast<double>(system.left),
            [](double left, const QPainterPath& piece) { return std::min(left, piece.boundingRect().left()); });
        const platform::Rect page = Global::Instance().Pages().PageRect();
        for (const QRectF& name : nameInks) {
            // With the bracket starting at x 80, a name may end at 77 at the latest.
            EXPECT_LE(name.right() + kLeastGap, bracketLeft) << "a name ends clear of the bracket";
            EXPECT_GE(name.left(), page.left) << "a name stays on the paper";
        }
        ASSERT_FALSE(marks.empty());
        // The mark is grown by the gap on all four sides and tested against the bracket's real
        // outline. Its bounding box would be too strict, since a curved piece leaves room beside
        // it.
        for (const QRectF& mark : marks) {
            for (const QPainterPath& piece : bracket)
                EXPECT_FALSE(piece.intersects(mark.adjusted(-kLeastGap, -kLeastGap, kLeastGap, kLeastGap)))
                    << "a note or mark at x " << mark.left() << " keeps clear of the bracket";
        }
    }
}

// The staves of a recorded page, top to bottom: the span of each run of five
// long horizontal lines and where the lines begin.
std::vector<QRectF> RecordedStaves(const std::vector<gdi::DrawCommand>& commands) {
    std::vector<QLineF> lines;
    for (const gdi::DrawCommand& command : commands) {
        // Only level lines longer than 200 units are taken, so short ones such as ledger lines do
        // not upset the grouping by five.
        if (command.kind == gdi::DrawCommand::Kind::Line && command.pos.y() == command.end.y() &&
            std::abs(command.end.x() - command.pos.x()) > 200)
            lines.emplace_back(command.pos, command.end);
    }
    std::sort(lines.begin(), lines.end(), [](const QLineF& a, const QLineF& b) { return a.y1() < b.y1(); });
    std::vector<QRectF> staves;
    // Relies on the sorted list holding nothing but staff lines. A remainder of fewer than five is
    // dropped.
    for (std::size_t first = 0; first + 5 <= lines.size(); first += 5) {
        QRectF staff;
        // Each line becomes a strip one unit high and the strips are united; the first union with
        // the null rectangle gives the strip itself. Lines at 100, 110, 120, 130 and 140 make a
        // staff from 100 to 141.
        for (std::size_t i = first; i < first + 5; ++i)
            staff |= QRectF(QPointF(std::min(lines[i].x1(), lines[i].x2()), lines[i].y1()),
                            QPointF(std::max(lines[i].x1(), lines[i].x2()), lines[i].y1() + 1));
        staves.push_back(staff);
    }
    return staves;
}

// The print preview opens on the song's own paper, and shows each track name
// beside its own staff as the printer gets the page, wherever the page view,
// zoomed, shows them.
TEST_F(TrackNamesBesideSystems, ThePreviewOpensOnTheSongsPaperWithEachNameBesideItsStaff) {
    const std::vector<QString> trackNames{QStringLiteral("Flute"), QStringLiteral("Oboe")};
    // Score type 1 shows staves only, so the long level lines on the page come in fives, as the
    // grouping above needs.
    OpenNamedSong(trackNames, 1);
    ASSERT_EQ(ShownNames(), trackNames);
    ASSERT_EQ(Frame().Document().Paper().GetUsePrinterPage(), 0) << "the song's own paper";
    ZoomPageViewToTwo();
    gdi::CDcState viewed;
    // Drawn for its effect on the layout: the rows now stand where the page view shows them at
    // zoom 2, and printing has to place them afresh.
    Global::Instance().Pages().GetPagesManager().DrawPage(0, viewed);

    Frame().UpdateCommandUI();
    EXPECT_TRUE(Frame().Commands().Table().IsEnabled(commands::kFilePrintPreview));
    Frame().OnCommand(commands::kFilePrintPreview);
    ASSERT_TRUE(Frame().Printing().IsPreviewing());
    EXPECT_GE(Printing().Preview()->PageCount(), 1);
    QImage image = Paper(kRenderDpi);
    QPainter painter(&image);
    // Given a painter, the state draws to the image; recording is switched on as well so that the
    // commands can be read afterwards.
    gdi::CDcState printed(&painter, gdi::CDcState::Recording::On);
    // Printed while the preview is still open, so the names are checked in the state in which the
    // preview shows them.
    ASSERT_TRUE(Printing().PrintPage(0, printed, print::DeviceMetrics::Of(image)));
    painter.end();
    Frame().OnCommand(commands::kPreviewClose);

    const std::vector<QRectF> staves = RecordedStaves(printed.Commands());
    ASSERT_GE(staves.size(), trackNames.size());
    std::vector<QRectF> names;
    for (const gdi::DrawCommand& command : printed.Commands()) {
        if (command.kind == gdi::DrawCommand::Kind::Text &&
            std::find(trackNames.begin(), trackNames.end(), command.text) != trackNames.end())
            names.push_back(OutlineOf(command).boundingRect());
    }
    ASSERT_GE(names.size(), trackNames.size());
    // Sorted by height, as the staves are, so that the first name is held against the first staff
    // and the second against the second. Any further systems on the page follow after these.
    std::sort(names.begin(), names.end(), [](const QRectF& a, const QRectF& b) { return a.top() < b.top(); });
    for (std::size_t i = 0; i < trackNames.size(); ++i) {
        SCOPED_TRACE(i);
        const QRectF& staff = staves[i];
        // A name's middle may lie up to one staff height above or below its staff: for a staff
        // from 100 to 141 that is between 59 and 182.
        EXPECT_GE(names[i].center().y(), staff.top() - staff.height()) << "level with its staff";
        EXPECT_LE(names[i].center().y(), staff.bottom() + staff.height());
        EXPECT_LT(names[i].right(), staff.left()) << "left of it";
        EXPECT_GT(names[i].right(), staff.left() - 60) << "close to it";
    }
}

constexpr int kManyTracks = 15;
constexpr int kFewBars = 6;

// A song of more tracks than an A4 page holds rows.
class TallSystemPrint : public PrintPages {
protected:
    void SetUp() override { OpenGeneratedSong(kManyTracks, kFewBars); }

    static CPagesManager& Layout() { return Global::Instance().Pages().GetPagesManager(); }
    QString PageNumberText(int page) { return SongPages(Frame().Document().Song()).GetPageNumber().GetPageText(page); }

    // Page `page` as the printer gets it.
    RecordedPage PrintedPage(int page) {
        QImage image = Paper(kRenderDpi);
        QPainter painter(&image);
        gdi::CDcState dc(&painter, gdi::CDcState::Recording::On);
        const print::DeviceMetrics device = print::DeviceMetrics::Of(image);
        EXPECT_TRUE(Printing().PrintPage(page, dc, device));
        const print::PageMapping mapping = print::SetupPageMapping(device, Frame().Document().Paper().GetMargins());
        return {dc.Commands(), mapping.pageRect.bottom - mapping.pageMargins.bottom, PageNumberText(page)};
    }

    // Page `page` as the page view draws it, its rows placed where it shows them.
    RecordedPage ViewedPage(int page) {
        gdi::CDcState dc;
        Layout().DrawPage(page, dc);
        const CPageLayout& pages = Global::Instance().Pages();
        return {dc.Commands(), pages.PageRect().bottom - pages.PageMargins().bottom, PageNumberText(page)};
    }
};

TEST_F(TallSystemPrint, EveryTrackOfEveryLineReachesAPageAboveTheBottomMargin) {
    const CMusicScore& song = Frame().Document().Song();
    const std::vector<int>& visible = song.GetVisibleTracks();
    ASSERT_EQ(static_cast<int>(visible.size()), kManyTracks);
    const int pages = Pages();
    // If every line fitted on one page, no system would be divided and the checks below would
    // prove nothing.
    EXPECT_GT(pages, Layout().GetLineCount()) << "each line of 15 tracks takes more than a page";

    // One list for each line of music, filled across the pages. A line that is divided over two
    // pages adds to the same list from both.
    std::vector<std::vector<int>> rowsOfLine(static_cast<std::size_t>(Layout().GetLineCount()));
    for (int page = 0; page < pages; ++page) {
        SCOPED_TRACE(page);
        const RecordedPage viewed = ViewedPage(page);
        viewed.ExpectNothingUnderTheMusic();
        for (CMultiRow& system : Layout().GetPages()[static_cast<std::size_t>(page)].GetSystems()) {
            EXPECT_EQ(system.CRgnSelCtrl::GetBarCount(), Layout().GetLineBarCount(system.GetLineIndex()))
                << "a part of a line holds the line's bars";
            for (int r = 0; r < system.GetTrackRowCount(); ++r) {
                CMonoRow& row = system.GetTrackRow(r);
                rowsOfLine.at(static_cast<std::size_t>(system.GetLineIndex())).push_back(row.GetVisibleIndex());
                // Whether a row is shown can depend on its having blank bars, so the answer is
                // passed on; only rows that are shown are held to the margin.
                const bool blank = row.HasBlankBars() != 0;
                if (row.GetNumberedRow().IsShown(blank)) {
                    EXPECT_LE(row.GetNumberedRow().GetPageRect().bottom, viewed.musicBottom);
                }
                if (row.GetStaffRow().IsShown(blank)) {
                    EXPECT_LE(row.GetStaffRow().GetPageRect().bottom, viewed.musicBottom);
                }
            }
        }
        // Printing comes after the row rectangles have been read, because it places the same rows
        // for another device.
        PrintedPage(page).ExpectNothingUnderTheMusic();
    }
    std::vector<int> everyTrack(visible.size());
    std::iota(everyTrack.begin(), everyTrack.end(), 0);
    // Each line must hold exactly 0 to 14 in this order, so a track that is lost, repeated at a
    // page break or out of place fails.
    for (const std::vector<int>& rows : rowsOfLine)
        EXPECT_EQ(rows, everyTrack) << "every track once a line, in track order";
}

// Every part of a line too tall for a page has its rows spaced alike where the
// page view shows them, at most the row spacing apart, the last part of a
// line too: no page is stretched to fill.
TEST_F(TallSystemPrint, EveryPartOfALineHasItsRowsSpacedAlike) {
    // The spacing is a layout value at zoom 1 and is scaled to the zoom at which the page view
    // places the rows.
    const float spacing = static_cast<float>(SongPages(Frame().Document().Song()).GetPagesUndo().GetParams().nRowSpacing) *
                          Global::Instance().Pages().PageZoom();
    ASSERT_GT(Pages(), Layout().GetLineCount());
    std::vector<std::vector<int>> gapsOfLine(static_cast<std::size_t>(Layout().GetLineCount()));
    for (int page = 0; page < Pages(); ++page) {
        ViewedPage(page);
        for (CMultiRow& system : Layout().GetPages()[static_cast<std::size_t>(page)].GetSystems()) {
            // Gaps are taken within each part only, so the jump from one page to the next is not
            // among them.
            const std::vector<int> gaps = nvtest::RowGaps(system);
            std::vector<int>& line = gapsOfLine.at(static_cast<std::size_t>(system.GetLineIndex()));
            line.insert(line.end(), gaps.begin(), gaps.end());
        }
    }
    for (const std::vector<int>& gaps : gapsOfLine) {
        // On an empty list there would be no least or greatest gap to read.
        ASSERT_FALSE(gaps.empty());
        const auto [least, most] = std::minmax_element(gaps.begin(), gaps.end());
        // One pixel is allowed for rounding: gaps of 84 and 85 pass, 84 and 86 do not. The limit
        // below has the same allowance.
        EXPECT_LE(*most - *least, 1) << "spaced alike on every page";
        EXPECT_LE(*most, spacing + 1.0f) << "never stretched";
    }
}

TEST_F(TallSystemPrint, ThePageViewAndPrintingCountTheSamePages) {
    UsePrinterPage();
    const int pages = Pages();
    // The text of the page view ends with a slash and the total, which must agree with both the
    // layout and the preview.
    EXPECT_TRUE(Layout().GetPageText().endsWith(QStringLiteral("/%1").arg(pages))) << "the page view's count";
    Frame().OnCommand(commands::kFilePrintPreview);
    ASSERT_TRUE(Frame().Printing().IsPreviewing());
    EXPECT_EQ(Printing().Preview()->PageCount(), pages);
    Frame().OnCommand(commands::kPreviewClose);
}

} // namespace
