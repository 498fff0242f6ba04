// Undo through the main frame takes an edit back whole and leaves the views be:
// the page layout of a song of several pages is what it was before the edit,
// and the scroll view stays where the user left it unless the change it takes
// back lies outside.
#include "app/MainFrame.h"
#include "commands/CommandIds.h"
#include "dialogs/InsertDurDlg.h"
#include "dialogs/LayoutStep.h"
#include "layout/MultiRow.h"
#include "layout/PagesManager.h"
#include "layout/SinglePage.h"
#include "shell/Global.h"
#include "views/ScrollViewCtrl.h"

#include "tests/app/ScrollRowsFixture.h"
#include "tests/support/SongTicks.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <vector>

namespace {

using nvtest::kBar;

// The systems of every page by their first bars, page by page.
using PageLayout = std::vector<std::vector<int>>;

class UndoRoundTrip : public nvtest::CScrollRowsTest {
protected:
    CPagesManager& Pages() { return Global::Instance().Pages().GetPagesManager(); }
    PageLayout Layout() {
        PageLayout layout;
        for (const CSinglePage& page : Pages().GetPages()) {
            std::vector<int> systems;
            for (const CMultiRow& system : page.GetSystems())
                systems.push_back(system.GetFirstBar());
            layout.push_back(systems);
        }
        return layout;
    }
    // Edit > Insert Measure at the bar, into the current track, as many beats
    // as given.
    void InsertMeasure(int bar, int beats, bool allTracks = false) {
        Global::Instance().Work().SetCursorTick(bar * kBar);
        ASSERT_TRUE(RunDialog<CInsertDurDlg>(commands::kEditInsertDurations, [beats, allTracks](CInsertDurDlg& dialog) {
            Control<QLineEdit>(dialog, CInsertDurDlg::kLengthBeatsEdit).setText(QString::number(beats));
            if (allTracks)
                Control<QAbstractButton>(dialog, CInsertDurDlg::kAllTracks).click();
            Control<QAbstractButton>(dialog, 1).click();
        }));
    }
    void Undo() { Frame().OnCommand(commands::kEditUndo); }
    CScrollViewCtrl& ScrollView() { return *nvtest::FindScrollView(Frame()); }
};

// Bars of one quarter note, and every third of sixteen sixteenths, whose
// lines hold fewer bars; the melody track ends halfway where asked.
std::vector<std::vector<nvtest::PlacedNote>> SongOfPages(bool shortMelody) {
    std::vector<nvtest::PlacedNote> notes;
    for (int bar = 0; bar < 80; ++bar) {
        const int count = bar % 3 == 0 ? 16 : 1;
        for (int n = 0; n < count; ++n)
            notes.push_back({bar * kBar + n * kBar / count, kBar / count, 60 + (bar + n) % 12});
    }
    std::vector<nvtest::PlacedNote> melody = notes;
    if (shortMelody)
        melody.resize(notes.size() / 2);
    return {melody, notes, notes};
}

TEST_F(UndoRoundTrip, UndoOfInsertedMeasuresGivesBackThePages) {
    struct Case {
        const char* name;
        bool shortMelody;
        // Saved as a score file and opened again, with its stored layout.
        bool reopened;
        int bar;
        int beats;
        bool allTracks;
        // A line whose bars the user fixed first: its index, -1 for none.
        int fixedLine = -1;
    };
    const Case cases[] = {{"one bar early on", false, false, 2, 4, false},
                          {"one bar into a melody shorter than the song", true, false, 2, 4, false},
                          {"ten bars near the end", false, false, 70, 40, false},
                          {"one bar into a song opened from its score file", true, true, 2, 4, false},
                          {"one bar into every track", false, false, 2, 4, true},
                          {"two beats into every track of a song opened from its file", true, true, 5, 2, true},
                          {"one bar after a line the user fixed", false, false, 9, 4, false, 3}};
    for (const Case& c : cases) {
        OpenMidiFile(SongOfPages(c.shortMelody));
        if (c.reopened) {
            const QString score = QString::fromStdString((m_home.Folder() / "pages.jp").string());
            m_files.Queue(score);
            Frame().OnCommand(commands::kFileSaveAs);
            ASSERT_EQ(Frame().Files().OpenFile(score), 1) << c.name;
        }
        Song().SetCurrentTrack(1);
        Frame().OnCommand(commands::kWindowPageView);
        ASSERT_GT(Pages().GetPageCount(), 1) << c.name << ": a song of several pages";
        if (c.fixedLine >= 0)
            ASSERT_TRUE(ChangeLayoutRecord(Frame().Document(), Pages(), [&](CPagesUndo&) {
                return Pages().SetLineBarCount(c.fixedLine, 1);
            })) << c.name;
        const PageLayout before = Layout();
        InsertMeasure(c.bar, c.beats, c.allTracks);
        ASSERT_NE(Layout(), before) << c.name;
        Undo();
        EXPECT_EQ(Layout(), before) << c.name;
        Frame().OnCommand(commands::kWindowScrollView);
    }
}

TEST_F(UndoRoundTrip, UndoKeepsTheScrollViewUnlessTheChangeLiesOutside) {
    // The view's first bar when Undo is chosen, and the one it shows after.
    const struct Case {
        const char* name;
        int firstBarAtUndo;
        int expected;
    } cases[] = {{"the change in view", 5, 5}, {"the change scrolled out of view", 24, 7}};
    for (const Case& c : cases) {
        std::vector<nvtest::PlacedNote> melody;
        for (int bar = 0; bar < 40; ++bar)
            melody.push_back({bar * kBar, kBar, 60 + bar % 7});
        OpenMidiFile({melody});
        Song().SetCurrentTrack(1);
        ScrollView().ScrollToBar(5);
        InsertMeasure(7, 4);
        ScrollView().ScrollToBar(c.firstBarAtUndo);
        ASSERT_EQ(ScrollView().GetFirstVisibleBar(), c.firstBarAtUndo) << c.name;
        Undo();
        EXPECT_EQ(ScrollView().GetFirstVisibleBar(), c.expected) << c.name;
        EXPECT_EQ(Song().GetMeasureInfo().GetOriginMeasure(), c.expected) << c.name;
    }
}

} // namespace
