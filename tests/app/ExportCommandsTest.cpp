// The export commands of the File menu on a generated song. Pictures: numbered
// files of every page drawn as printed, bitmaps by the name's extension,
// metafiles our reader reads back, and the refusals and failures the user is
// told of. Note text: the checked track's codes in a ".txt" file.
#include "app/MainFrame.h"
#include "app/toolwindows/ToolWindow.h"
#include "app/toolwindows/ToolWindows.h"
#include "commands/CommandIds.h"
#include "dialogs/OutputPictureDlg.h"
#include "dialogs/SelTracksDlg.h"
#include "layout/PagesManager.h"
#include "model/SongBuilder.h"
#include "platform/emf/EmfFormat.h"
#include "platform/emf/EmfReader.h"
#include "platform/gdi/DcState.h"
#include "shell/Global.h"
#include "shell/NoteText.h"
#include "texts/LangTexts.h"
#include "views/PageViewCtrl.h"

#include "tests/app/FrameTestBench.h"
#include "tests/support/GeneratedSong.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestFiles.h"

#include <QAbstractButton>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Whether any pixel has a colour: selection marks and the cursor are coloured,
// the printed notation black on white.
bool HasColour(const QImage& image) {
    // Stops at the first pixel whose red, green and blue differ. Grey of any shade passes, so
    // smoothed edges of black notation don't count: (128,128,128) is no colour, (128,128,129) is
    // one. A null image has no rows and gives false, so callers check that a picture loaded first.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel))
                return true;
        }
    }
    return false;
}

// Each test starts from a freshly opened generated song and a folder for its output. The pages are
// not laid out yet: tests that export pictures call ShowPageView() first and then Export(), while
// the note text tests need neither.
class ExportCommands : public nvtest::CFrameTest {
protected:
    void SetUp() override {
        const std::filesystem::path path = nvtest::TestFilePath(".mid");
        // The last test counts on the eight measures given here, and the picture tests on the song
        // filling more than one page.
        ASSERT_TRUE(nvtest::WriteGeneratedMidiFile(path, 6, 8, nvtest::Density::kTypical));
        ASSERT_EQ(Frame().Files().OpenFile(QString::fromStdString(path.string())), 1);
        m_folder = QString::fromStdString(nvtest::CScratchFolder::ForRunningTest("", "").string());
        // The folder has to exist even when a test writes nothing, because the cancel tests call
        // is_empty() on it, which throws for a missing path.
        std::filesystem::create_directories(m_folder.toStdString());
    }

    void ShowPageView() {
        Frame().show();
        Frame().OnCommand(commands::kWindowPageView);
        auto* view = nvtest::FindView<CPageViewCtrl>(Frame());
        ASSERT_NE(view, nullptr);
        // Picture export is refused until the page view has painted, so the helper waits for the
        // surface instead of going on right after the command.
        ASSERT_TRUE(nvtest::WaitFor([view] { return view->HasSurface(); }));
    }

    // Runs the command with the output dialog answered by the buttons and OK.
    void Export(const QString& name, std::initializer_list<int> buttons) {
        // The answer has to be queued before the command runs, as the file dialog is asked for
        // inside it. An empty name queues a null string, which stands for the user cancelling.
        m_files.Queue(name.isEmpty() ? QString() : m_folder + QLatin1Char('/') + name);
        bool answered = false;
        // The output dialog is modal and holds up OnCommand() until it closes, so the answer is
        // scheduled beforehand and runs from the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<COutputPictureDlg*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            // The dialog's buttons carry their decimal id as object name. An empty list accepts
            // the dialog as it opens, which the tests rely on for all pages as bitmaps.
            for (int id : buttons)
                dialog->findChild<QAbstractButton*>(QString::number(id))->click();
            dialog->accept();
            answered = true;
        });
        Frame().OnCommand(commands::kFileExportPictures);
        // Fails if no output dialog came up, since the timer then returned without accepting
        // anything.
        EXPECT_TRUE(answered);
    }

    QString File(const QString& name) const { return m_folder + QLatin1Char('/') + name; }
    static int LaidOutPages() { return Global::Instance().Pages().GetPagesManager().GetPageCount(); }

    // The page as the page view draws it, with its marks.
    QImage PageAsViewed() const {
        const platform::Rect page = Global::Instance().Pages().PageRect();
        QImage image(page.right - page.left, page.bottom - page.top, QImage::Format_RGB32);
        QPainter painter(&image);
        // Drawing is in page coordinates: with the page's left edge at 10, the shift by -10 puts
        // it in image column 0.
        painter.translate(-page.left, -page.top);
        // A QImage made from a size holds undefined pixels, so without the white fill a colour
        // search on it would mean nothing.
        painter.fillRect(page.left, page.top, image.width(), image.height(), Qt::white);
        gdi::CDcState dc(&painter);
        Global::Instance().Pages().GetPagesManager().DrawPage(
            Global::Instance().Pages().GetPagesManager().GetCurrentPage(), dc);
        return image;
    }

    QString m_folder;
};

TEST_F(ExportCommands, IsRefusedBeforeThePageViewHasPainted) {
    // The notice in simplified Chinese, whatever the desktop's language.
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    // Sent directly and not through Export(), which expects the output dialog to appear.
    Frame().OnCommand(commands::kFileExportPictures);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown().front().text, QStringLiteral("请先进入页面窗口,进行乐谱排版后,再输出图片!"));
    EXPECT_EQ(m_boxes.Shown().front().caption, QStringLiteral("注意!"));
    EXPECT_EQ(m_files.Asked(), 0);
}

TEST_F(ExportCommands, AllPagesGoToNumberedBitmapsWithoutMarksOrCursor) {
    ShowPageView();
    const int pages = LaidOutPages();
    ASSERT_GT(pages, 1) << "a song of several pages";
    Global::Instance().Pages().GetPagesManager().SelectCurrentRow();
    // A known starting value for the check at the end that the export restores the mode.
    Global::Instance().Work().SetPreviewMode(0);
    // Proves that there are marks to leave out; otherwise colourless files would pass without
    // showing anything.
    ASSERT_TRUE(HasColour(PageAsViewed())) << "the view shows the current row's mark";

    Export(QStringLiteral("a.bmp"), {});
    EXPECT_TRUE(m_boxes.Shown().empty());
    // File numbers start at 1 and go before the extension: "a.bmp" becomes "a_1.bmp", "a_2.bmp"
    // and so on.
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        const QString name = File(QStringLiteral("a_%1.bmp").arg(page));
        EXPECT_EQ(QImageReader(name).format(), "bmp");
        const QImage image(name);
        ASSERT_FALSE(image.isNull());
        EXPECT_FALSE(HasColour(image));
        // Samples the middle of the second row from the bottom.
        EXPECT_TRUE(image.pixel(image.width() / 2, image.height() - 2) == qRgb(255, 255, 255)) << "white paper";
    }
    EXPECT_FALSE(QFile::exists(File(QStringLiteral("a_%1.bmp").arg(pages + 1)))) << "no picture past the last page";
    EXPECT_FALSE(QFile::exists(File(QStringLiteral("a.bmp"))));
    EXPECT_EQ(Global::Instance().Work().PreviewMode(), 0) << "the view's mode comes back";
}

TEST_F(ExportCommands, AJpgNameGivesJpegFiles) {
    ShowPageView();
    const int pages = LaidOutPages();
    ASSERT_GT(pages, 1);
    Export(QStringLiteral("a.jpg"), {});
    for (int page = 1; page <= pages; ++page)
        EXPECT_EQ(QImageReader(File(QStringLiteral("a_%1.jpg").arg(page))).format(), "jpeg") << page;
}

TEST_F(ExportCommands, TheCurrentPageAsAMetafileReadsBack) {
    ShowPageView();
    // A single page keeps the chosen name as it is, without a number.
    Export(QStringLiteral("page.emf"), {COutputPictureDlg::kEmfId, COutputPictureDlg::kCurrentPageId});
    EXPECT_FALSE(QFile::exists(File(QStringLiteral("page_1.emf"))));
    QFile file(File(QStringLiteral("page.emf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const emf::EmfReadResult read = emf::ReadEmf(file.readAll());
    ASSERT_TRUE(read.picture.has_value()) << read.error.toStdString();
    EXPECT_EQ(read.picture->mapMode, emf::kMapModeIsotropic);
    // Texts come as the outlines of their glyphs, those in one colour and font
    // filled together: at least twenty glyphs of eight points or more.
    std::size_t outlinePoints = 0;
    // One record can hold many glyphs, so points are added up instead of records: two fills of 90
    // points give 180 and pass the limit of 160.
    for (const emf::EmfDrawing& drawing : read.picture->drawings)
        outlinePoints += drawing.type == emf::kFillPath ? drawing.points.size() : 0;
    EXPECT_GT(read.picture->Count(emf::kFillPath), 0);
    EXPECT_GT(outlinePoints, 20u * 8u) << "the page's glyphs";
    EXPECT_TRUE(read.picture->objectFaults.empty());
}

TEST_F(ExportCommands, AFileThatCannotBeWrittenIsReportedByName) {
    ShowPageView();
    // SetUp() doesn't create the subfolder "missing", so the first page can't be written. Although
    // the song has several pages, just one message is expected.
    Export(QStringLiteral("missing/a.bmp"), {});
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_TRUE(m_boxes.Shown().front().text.contains(File(QStringLiteral("missing/a_1.bmp"))));
}

TEST_F(ExportCommands, CancellingTheFileDialogWritesNothing) {
    ShowPageView();
    // The output dialog is still accepted here; it is the file name that is refused.
    Export(QString(), {});
    EXPECT_EQ(m_files.Asked(), 1);
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.toStdString()));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(ExportCommands, NoteTextOfTheCheckedTrackGoesToATextFile) {
    Global& global = Global::Instance();
    // The track selection dialog checks the song's one shown track.
    CSongBuilder(global.Song().GetMusicScore()).SetVisibleTracks({2});
    auto* selection = Frame().ToolWindows().Get(ToolWindowId::kSelTracks)->findChild<CSelTracksDlg*>();
    ASSERT_NE(selection, nullptr);
    // The visible track was changed behind the dialog, so it has to reload to check track 2, the
    // one the reference below is written from.
    selection->Reload();
    // Given without an extension: the command adds ".txt".
    m_files.Queue(File(QStringLiteral("notes")));
    Frame().OnCommand(commands::kFileExportNoteText);
    EXPECT_TRUE(m_boxes.Shown().empty());
    QFile file(File(QStringLiteral("notes.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();

    const QString reference = File(QStringLiteral("reference.txt"));
    ASSERT_EQ(ExportNoteText(global.Song().GetMusicScore(), reference, {2}, 1.0f).value, 1);
    QFile expected(reference);
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    EXPECT_EQ(written, expected.readAll());
    EXPECT_FALSE(written.contains("TRK")) << "one track: no header";
    EXPECT_EQ(written.count('|'), 8) << "a separator a measure";
}

TEST_F(ExportCommands, CancellingTheNoteTextFileWritesNothing) {
    Frame().OnCommand(commands::kFileExportNoteText);
    // No name was queued, so the one request for a file counts as cancelled.
    EXPECT_EQ(m_files.Asked(), 1);
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.toStdString()));
}

} // namespace
