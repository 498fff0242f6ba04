// The instrument groups' bar lines, brackets and the joining line of a system,
// as the application state draws them in the scroll view and on page systems,
// recorded by the drawing context.

#include "layout/MonoRow.h"
#include "model/SongBuilder.h"
#include "layout/MultiRow.h"
#include "layout/PagesManager.h"
#include "model/InstrumentGroups.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongOptions.h"
#include "tests/render/PainterFixture.h"
#include "tests/support/RowHost.h"
#include "tests/support/SystemHost.h"
#include "tests/support/TestScene.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <vector>

namespace {

using gdi::DrawCommand;

// The bars drawn, numbered 0 to 7. The grid is made two bars longer, so the drawing range and not
// the end of the grid decides where the lines stop.
constexpr int kMeasures = 8;
// The staff middle lines of tracks 1 to 3 in the scroll view.
constexpr std::array<int, 3> kStaffY{200, 300, 400};

// A song of the tempo track and three staff tracks in 4/4, its grid two bars
// longer than the eight bars drawn (as the program's grid runs past the song),
// each staff laid out in the scroll view.
class GroupBarLines : public nvtest::PainterFixture {
protected:
    // Track 0 is the tempo track and is left out of the visible set, so the visible rows 0 to 2
    // are tracks 1 to 3. Group rows below are counted in visible rows, not in track numbers.
    void SetUp() override {
        PainterFixture::SetUp();
        for (int track = 0; track < 4; ++track)
            nvtest::AddTrack(Song());
        CSongBuilder(Song()).SetVisibleTracks({1, 2, 3});
        SongOptions options = Song().GetOptions();
        options.scoreType = 1;
        Song().SetOptions(options);
        CMeasureInfo& grid = CSongBuilder(Song()).MeasureInfo();
        // Meter, measure count and step widths are settled first, and the positions are computed
        // from them last. An x read before that step would belong to the old grid.
        grid.ResetMeterKey(0, 4, 4);
        grid.UpdateMeasureCount(1, kMeasures + 2);
        grid.ResetStepWidths(0);
        grid.UpdatePositions();
        for (int track = 1; track <= 3; ++track) {
            midi::ScrollRowMetrics rows;
            // Tracks start at 1 and the array at 0, so track 1 takes its middle line at 200 and
            // track 3 at 400.
            rows.staffY = kStaffY[static_cast<std::size_t>(track - 1)];
            CSongBuilder(Song()).Track(track)->Settings().PlaceScrollRows(rows);
        }
    }

    CMusicScore& Song() { return document.Song(); }

    // Tracks 1 to 3 in one group of the bar-line kind.
    void GroupAllTracks(int barLineMode) {
        // Rows 0 to 2 are the visible rows of tracks 1 to 3. The kind decides whether the group
        // gets one joined line or one line per track.
        InstrumentGroup group;
        group.topRow = 0;
        group.bottomRow = 2;
        group.barLineMode = barLineMode;
        document.Groups().AddGroup(group);
    }

    // Keeps the order in which the lines were drawn and leaves out other commands, such as filled
    // paths.
    static std::vector<DrawCommand> Lines(const gdi::CDcState& dc) {
        std::vector<DrawCommand> lines;
        std::copy_if(dc.Commands().begin(), dc.Commands().end(), std::back_inserter(lines),
                     [](const DrawCommand& command) { return command.kind == DrawCommand::Kind::Line; });
        return lines;
    }
    // The upright lines by their x: each one's top and bottom.
    static std::map<int, std::vector<std::pair<int, int>>> UprightLinesByX(const gdi::CDcState& dc) {
        // The map is ordered by x, so walking through it visits the bars from left to right, and
        // tests rely on this to find a bar by its place. Top and bottom are sorted, so a line
        // drawn upwards counts the same as one drawn downwards. Sloping and level lines are
        // skipped.
        std::map<int, std::vector<std::pair<int, int>>> byX;
        for (const DrawCommand& line : Lines(dc)) {
            if (line.pos.x() == line.end.x())
                byX[line.pos.x()].emplace_back(std::min(line.pos.y(), line.end.y()),
                                               std::max(line.pos.y(), line.end.y()));
        }
        return byX;
    }
};

// A staff's bar line reaches 16 pixels above and below its middle line. Joined, the line runs from
// 200 - 16 = 184 to 400 + 16 = 416 and also crosses the space between the staves.
TEST_F(GroupBarLines, InTheScrollViewAJoinedGroupDrawsOneLinePerMeasureElseOnePerTrack) {
    struct KindCase {
        const char* what;
        int groups; // -1 none, else the group's bar-line kind
        std::vector<std::pair<int, int>> linesPerMeasure;
    };
    const std::vector<std::pair<int, int>> perTrack{{200 - 16, 200 + 16}, {300 - 16, 300 + 16}, {400 - 16, 400 + 16}};
    // A group that is not joined gives the same lines as no group at all.
    for (const KindCase& c : {KindCase{"joined", 1, {{200 - 16, 400 + 16}}}, KindCase{"per track", 0, perTrack},
                              KindCase{"no groups", -1, perTrack}}) {
        // The group of the previous case has to go first, or the groups would pile up and the case
        // without groups would still have one.
        document.Groups().Clear();
        if (c.groups >= 0)
            GroupAllTracks(c.groups);
        gdi::CDcState dc;
        global.Drawing().DrawScrollGroupBarLines(Context(), dc, 0, kMeasures);
        const auto byX = UprightLinesByX(dc);
        EXPECT_EQ(byX.size(), static_cast<std::size_t>(kMeasures)) << c.what;
        for (const auto& [x, lines] : byX) {
            // Sorted copies are compared, so the order in which the tracks are drawn is left open.
            std::vector<std::pair<int, int>> sorted = lines;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted, c.linesPerMeasure) << c.what << " at x " << x;
        }
    }
}

TEST_F(GroupBarLines, TheScrollViewDrawsOnlyTheVisibleBarsAndShownTracks) {
    gdi::CDcState all;
    global.Drawing().DrawScrollGroupBarLines(Context(), all, 0, kMeasures);
    const auto allByX = UprightLinesByX(all);
    // Hidden only after the full drawing was recorded, which therefore still serves as the
    // reference for the x positions.
    CSongBuilder(Song()).Track(2)->Settings().SetVisible(0);
    gdi::CDcState some;
    // The end of the range is not included: 2 to 5 draws bars 2, 3 and 4, hence three positions.
    global.Drawing().DrawScrollGroupBarLines(Context(), some, 2, 5);
    const auto someByX = UprightLinesByX(some);
    ASSERT_EQ(someByX.size(), 3u);
    // Skips bars 0 and 1 of the full drawing. Drawing a part of the score must put each line at
    // the same x as drawing the whole.
    auto expectedX = std::next(allByX.begin(), 2);
    for (const auto& [x, lines] : someByX) {
        EXPECT_EQ(x, (expectedX++)->first);
        EXPECT_EQ(lines.size(), 2u) << "track 2 is not shown";
    }
}

// One system of bars 3 to 7 over the three tracks, placed on a page.
class SystemGroupBarLines : public GroupBarLines {
protected:
    // Builds the system from the inside out: hosts first, then the rows with their track and line,
    // then the system's own line and rectangle. The layout comes last because it needs them in
    // place, and the staff positions are read only after it.
    void SetUp() override {
        GroupBarLines::SetUp();
        m_lines.SetHost(&m_systemHost);
        m_system.Attach(m_systemHost);
        m_lines.SetLines({{0, 3, 0}, {3, 5, 0}});
        for (std::size_t i = 0; i < m_trackRows.size(); ++i) {
            CMonoRow& row = m_trackRows[i];
            row.Attach(m_rowHost);
            row.SetVisibleIndex(static_cast<int>(i));
            // The casts give both parts the same pointer type, which the braced list needs. Both
            // parts must get the same track and line, or the row would mix two tracks or two
            // systems.
            for (CRgnSelCtrl* part : {static_cast<CRgnSelCtrl*>(&row.GetNumberedRow()),
                                      static_cast<CRgnSelCtrl*>(&row.GetStaffRow())}) {
                part->SetTrackIndex(static_cast<int>(i) + 1);
                part->SetLine(&m_lines, 1);
            }
            // The system is given a pointer to the row, so the row has to stay in place as long as
            // the system uses it.
            m_system.AddTrackRow(&row);
        }
        m_system.SetLine(&m_lines, 1);
        m_system.SetPageRect({60, 100, 700, 100});
        m_system.LayoutRows(false);
        // This is global state, and preview can suppress a system completely, so it is switched
        // off before each test.
        global.Work().SetPreviewMode(0);
    }

    // Reads the middles from the finished layout, top row first. The page layout decides these
    // values, so tests use them instead of fixed numbers.
    std::vector<int> StaffMiddles() {
        std::vector<int> middles;
        for (CMonoRow& row : m_trackRows) {
            TrackRowSpan span;
            row.GetLayoutInfo(span);
            middles.push_back(span.staff.middle);
        }
        return middles;
    }

    // The order of these members matters. The scene is built on the song and each host on the
    // member before it, so they must be constructed in this order. Destruction runs backwards, so
    // the system goes before the rows it points to.
    nvtest::CTestScene m_scene{&document.Song()};
    nvtest::CTestRowHost m_rowHost{m_scene};
    nvtest::CTestSystemHost m_systemHost{m_rowHost};
    CPagesManager m_lines;
    std::array<CMonoRow, 3> m_trackRows;
    CMultiRow m_system;
};

TEST_F(SystemGroupBarLines, AJoinedGroupDrawsOneLinePerBarFromItsFirstTrackToItsLast) {
    GroupAllTracks(1);
    gdi::CDcState dc;
    global.Drawing().DrawSystemGroupBarLines(Context(), dc, m_system);
    const std::vector<int> middles = StaffMiddles();
    const auto byX = UprightLinesByX(dc);
    int barLines = 0;
    for (const auto& [x, lines] : byX) {
        // The lines at the system's left edge are not bar lines, and counting them would give six
        // positions instead of five.
        if (x == m_system.GetLeft())
            continue; // the joining line and the bracket
        ++barLines;
        ASSERT_EQ(lines.size(), 1u) << x;
        EXPECT_EQ(lines[0], std::make_pair(middles.front() - 16, middles.back() + 16)) << x;
    }
    EXPECT_EQ(barLines, 5) << "bars 3 to 7";
}

// No group is set, so each track draws its own bar lines and a setting of track 2 can affect that
// track alone. Hiding the bar and hiding only its bar line must have the same effect on the lines.
TEST_F(SystemGroupBarLines, AHiddenBarOrHiddenBarLineGetsNoLineInItsTrackAndItsNeighboursKeepTheirs) {
    gdi::CDcState shown;
    global.Drawing().DrawSystemGroupBarLines(Context(), shown, m_system);
    const auto before = UprightLinesByX(shown);
    const int middle = StaffMiddles()[1];
    for (const std::size_t word : {midi::TrackBarRecord::kHiddenWord, midi::TrackBarRecord::kBarLineHiddenWord}) {
        SCOPED_TRACE(word);
        midi::CTrackScoreSettings& records = CSongBuilder(Song()).Track(2)->Settings();
        records.SetBarWord(4, word, 1);
        gdi::CDcState hidden;
        global.Drawing().DrawSystemGroupBarLines(Context(), hidden, m_system);
        // Set back before anything is checked, so the second setting is tried on its own and not
        // on top of the first.
        records.SetBarWord(4, word, 0);
        const auto after = UprightLinesByX(hidden);
        // The other two tracks still draw at bar 4, so no x disappears. That is what allows the
        // two maps to be walked side by side.
        ASSERT_EQ(before.size(), after.size());
        int changed = 0;
        for (auto b = before.begin(), a = after.begin(); b != before.end(); ++b, ++a) {
            if (b->second == a->second)
                continue;
            ++changed;
            ASSERT_EQ(b->second.size(), a->second.size() + 1);
            // Exactly one line is gone, and this makes sure it is the one of track 2 and not a
            // neighbour's.
            EXPECT_EQ(std::count(a->second.begin(), a->second.end(), std::make_pair(middle - 16, middle + 16)), 0);
        }
        EXPECT_EQ(changed, 1) << "only bar 4";
    }
}

// In a joined group the first track decides for the whole line. Once track 1 hides the line of bar
// 5, nothing is drawn there, and tracks 2 and 3 do not step in with lines of their own.
TEST_F(SystemGroupBarLines, AJoinedGroupLeavesOutTheBarLinesItsFirstTrackHides) {
    GroupAllTracks(1);
    gdi::CDcState shown;
    global.Drawing().DrawSystemGroupBarLines(Context(), shown, m_system);
    CSongBuilder(Song()).Track(1)->Settings().SetBarWord(5, midi::TrackBarRecord::kBarLineHiddenWord, 1);
    gdi::CDcState hidden;
    global.Drawing().DrawSystemGroupBarLines(Context(), hidden, m_system);
    const auto before = UprightLinesByX(shown);
    const auto after = UprightLinesByX(hidden);
    std::vector<int> barXs; // bars 3 to 7, the system's left edge left out
    for (const auto& [x, lines] : before) {
        if (x != m_system.GetLeft())
            barXs.push_back(x);
    }
    ASSERT_EQ(barXs.size(), 5u);
    for (const auto& [x, lines] : before) {
        // The positions are in order from bar 3 on, so index 2 is bar 3 + 2 = 5.
        if (x == barXs[2])
            EXPECT_EQ(after.count(x), 0u) << "bar 5's line is left out";
        else
            EXPECT_EQ(after.at(x), lines) << x;
    }
}

// The system starts at bar 3. In preview a last measure of 3 or 2 means it starts at or after the
// end, and it is left out. With 5 it is drawn, although it runs on to bar 7. Outside preview the
// last measure has no influence.
TEST_F(SystemGroupBarLines, WhilePreviewingASystemPastTheSongsEndDrawsNothing) {
    struct EndCase {
        int preview;
        int lastMeasure;
        bool drawn;
    };
    for (const EndCase c : {EndCase{1, 3, false}, EndCase{1, 2, false}, EndCase{1, 5, true}, EndCase{0, 3, true}}) {
        global.Work().SetPreviewMode(c.preview);
        global.Drawing().SetLastMeasureToDraw(c.lastMeasure);
        gdi::CDcState dc;
        global.Drawing().DrawSystemGroupBarLines(Context(), dc, m_system);
        // The whole command list is looked at, so the joining line and the bracket must be missing
        // too, not just the bar lines.
        EXPECT_EQ(!dc.Commands().empty(), c.drawn) << c.preview << " " << c.lastMeasure;
    }
}

// Without groups, the option to bracket all tracks brackets the system; the
// rows are joined by the line at its left edge unless the system hides it.
TEST_F(SystemGroupBarLines, TheJoiningLineAndTheAllTracksBracketFollowTheirOptions) {
    struct OptionCase {
        int oneGroup;
        int hideJoin;
        bool joined;
        bool bracketed;
    };
    // The last case shows which option is stronger: hiding the join also removes the bracket, even
    // with the bracket option on.
    for (const OptionCase c : {OptionCase{1, 0, true, true}, OptionCase{0, 0, true, false},
                               OptionCase{1, 1, false, false}}) {
        document.Groups().SetOneGroupFlag(c.oneGroup);
        m_system.SetHideStaffSymbols(c.hideJoin);
        gdi::CDcState dc;
        global.Drawing().DrawSystemGroupBarLines(Context(), dc, m_system);
        const auto byX = UprightLinesByX(dc);
        const auto left = byX.find(m_system.GetLeft());
        EXPECT_EQ(left != byX.end(), c.joined) << c.oneGroup << c.hideJoin;
        // The bracket is recognised by its filled path. The joining line is an ordinary line, so
        // the two can be checked separately.
        const bool filled = std::any_of(dc.Commands().begin(), dc.Commands().end(), [](const DrawCommand& command) {
            return command.kind == DrawCommand::Kind::FillPath;
        });
        EXPECT_EQ(filled, c.bracketed) << c.oneGroup << c.hideJoin;
    }
}

TEST(GroupListDefaults, TheStartUpDefaultsBracketAllTracksAndClearingTheSongKeepsIt) {
    // Declared before the document, so it is destroyed after it.
    nvtest::CGlobalStateGuard guard;
    CSongDocument document;
    // The document is connected before the defaults are set, because the flag to be checked is
    // stored in the document's groups.
    Global::Instance().Song().SetDocument(&document);
    Global::Instance().InitDefaults();
    EXPECT_EQ(document.Groups().GetOneGroupFlag(), 1);
    document.Clear();
    EXPECT_EQ(document.Groups().GetOneGroupFlag(), 1);
    // The document is a local object. The global state must let go of it here, or it would keep a
    // pointer to a destroyed document once the test returns.
    Global::Instance().Song().SetDocument(nullptr);
}

} // namespace
