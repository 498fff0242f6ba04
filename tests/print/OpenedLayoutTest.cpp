// The page layout right after a MIDI file is opened through the main frame:
// complete, as a refresh leaves it, and ending with the final bar line that
// printing draws; and the same pages, drawn alike, when the file is printed
// without the frame.
#include "app/MainFrame.h"
#include "app/WindowlessPrint.h"
#include "commands/CommandIds.h"
#include "layout/MultiRow.h"
#include "layout/PagesManager.h"
#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "platform/gdi/DcState.h"
#include "print/PrintCtrl.h"
#include "shell/MidiSongOpen.h"
#include "shell/Global.h"
#include "tests/app/ScrollRowsFixture.h"
#include "tests/support/GeneratedSong.h"
#include "tests/support/TestFiles.h"
#include "tests/support/SharedPainter.h"

#include <QPrinter>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// The bars of every system, page by page.
using PagesShape = std::vector<std::vector<std::pair<int, int>>>;

PagesShape ShapeOf(CPagesManager& pages) {
    PagesShape shape;
    for (CSinglePage& page : pages.GetPages()) {
        std::vector<std::pair<int, int>>& systems = shape.emplace_back();
        for (const CMultiRow& system : page.GetSystems())
            systems.emplace_back(system.CRgnSelCtrl::GetFirstBar(), system.GetEndBar());
    }
    return shape;
}

// The x of every final bar line (two vertical lines four pixels apart over the
// same height, thin then thick), one a row.
std::vector<int> FinalBarLines(const std::vector<gdi::DrawCommand>& commands) {
    std::vector<const gdi::DrawCommand*> vertical;
    for (const gdi::DrawCommand& c : commands) {
        if (c.kind == gdi::DrawCommand::Kind::Line && c.pos.x() == c.end.x() && c.pos.y() != c.end.y())
            vertical.push_back(&c);
    }
    std::vector<int> found;
    for (std::size_t i = 0; i + 1 < vertical.size(); ++i) {
        const gdi::DrawCommand& thin = *vertical[i];
        const gdi::DrawCommand& thick = *vertical[i + 1];
        if (thick.pos.x() - thin.pos.x() == 4 && thick.pos.y() == thin.pos.y() && thick.end.y() == thin.end.y())
            found.push_back(thick.pos.x());
    }
    return found;
}

// Expects the page to end with the final bar line: drawn on every row at one
// place, with no note, stem or bar line right of it.
void ExpectEndsWithTheFinalBarLine(const std::vector<gdi::DrawCommand>& page) {
    const std::vector<int> finals = FinalBarLines(page);
    ASSERT_FALSE(finals.empty()) << "a final bar line";
    for (const int x : finals)
        EXPECT_EQ(x, finals.front()) << "one place on every row";
    for (const gdi::DrawCommand& c : page) {
        if (c.kind == gdi::DrawCommand::Kind::Line && c.pos.x() == c.end.x()) {
            EXPECT_LE(c.pos.x(), finals.front()) << "a vertical line after the final bar line";
        }
    }
}

// Every page as the print controller draws it for its PDF printer on the
// song's paper, recorded.
std::vector<std::vector<gdi::DrawCommand>> PrintedPages(print::CPrintCtrl& print, int pageCount) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    print.MatchPdfPaper(printer);
    const print::DeviceMetrics device = print::DeviceMetrics::Of(printer);
    std::vector<std::vector<gdi::DrawCommand>> pages;
    for (int page = 0; page < pageCount; ++page) {
        gdi::CDcState dc;
        print.DrawPage(page, dc, device);
        pages.push_back(dc.Commands());
    }
    return pages;
}

class OpenedLayout : public nvtest::CScrollRowsTest {
protected:
    void Open(int tracks, int bars) {
        const std::filesystem::path path = nvtest::TestFilePath(".mid");
        ASSERT_TRUE(nvtest::WriteGeneratedMidiFile(path, tracks, bars, nvtest::Density::kTypical));
        ASSERT_EQ(Frame().Files().OpenFile(QString::fromStdString(path.string())), 1);
    }

    static CPagesManager& Pages() { return Global::Instance().Pages().GetPagesManager(); }

    // The last page as printing draws it (previewed for print).
    std::vector<gdi::DrawCommand> LastPagePrinted() {
        CWorkState& work = Global::Instance().Work();
        const std::int32_t preview = work.PreviewMode();
        work.SetPreviewMode(1);
        gdi::CDcState dc;
        Pages().DrawPage(Pages().GetPageCount() - 1, dc);
        work.SetPreviewMode(preview);
        return dc.Commands();
    }
};

TEST_F(OpenedLayout, RightAfterOpenThePagesAreThoseARefreshLeavesWithTheFinalBarLineLast) {
    struct Case {
        int tracks;
        int bars;
    };
    for (const Case c : {Case{1, 40}, Case{2, 64}}) {
        SCOPED_TRACE(c.tracks);
        Open(c.tracks, c.bars);
        const PagesShape opened = ShapeOf(Pages());
        const int songBars = Song().GetMeasureInfo().GetSongMeasureCount();
        ASSERT_EQ(songBars, c.bars);
        ASSERT_FALSE(opened.empty());
        EXPECT_GT(opened.front().size(), 1u) << "the first page holds more than one system";
        ASSERT_FALSE(opened.back().empty());
        EXPECT_GE(opened.back().back().second, songBars) << "the last system reaches the song's end";
        ExpectEndsWithTheFinalBarLine(LastPagePrinted());

        Frame().OnCommand(commands::kWindowRefresh);
        EXPECT_EQ(ShapeOf(Pages()), opened) << "a refresh changes nothing";
        ExpectEndsWithTheFinalBarLine(LastPagePrinted());
    }
}

TEST_F(OpenedLayout, AFilePrintedWithoutTheFrameHasTheFramesPagesDrawnAlike) {
    const std::filesystem::path path = nvtest::TestFilePath(".mid");
    ASSERT_TRUE(nvtest::WriteGeneratedMidiFile(path, 3, 48, nvtest::Density::kTypical));
    ASSERT_EQ(Frame().Files().OpenFile(QString::fromStdString(path.string())), 1);
    Frame().OnCommand(commands::kWindowPageView);
    const PagesShape framed = ShapeOf(Pages());
    ASSERT_GT(framed.size(), 1u);
    const auto framePages = PrintedPages(Frame().Printing().PrintCtrl(), Pages().GetPageCount());

    CShellServices services;
    CWindowlessPrint windowless(services, nvtest::SharedPainter());
    const std::unique_ptr<MidiFileRead> read = CWindowlessPrint::ReadMidiFile(path);
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(windowless.OpenRead(*read));
    EXPECT_EQ(ShapeOf(windowless.Pages()), framed);
    const auto windowlessPages = PrintedPages(windowless.Print(), windowless.Pages().GetPageCount());
    ASSERT_EQ(windowlessPages.size(), framePages.size());
    for (std::size_t page = 0; page < framePages.size(); ++page)
        EXPECT_TRUE(windowlessPages[page] == framePages[page]) << "page " << page << " drawn otherwise";
}

} // namespace
