// The style maker driven through the main frame on songs made here: its
// section table (kinds, their bars and types, insertion, deletion, the compact
// layout, the names in both marker languages, the preset layout), the markers
// written into the song as one undo step and read back from it, the template
// files, the part tracks it makes and recognises, the description read back
// on every close, and a style made from a song, exported, offered by the
// configuration window, generated with and opened again as a song.
#include "app/patterns/StyleFromMidiDlg.h"

#include "accomp/StyleSections.h"
#include "dialogs/MeterKeyDlg.h"
#include "fileio/XmlDataFile.h"
#include "model/MarkerList.h"
#include "model/MeasureInfo.h"
#include "model/TimeGrid.h"
#include "platform/PathUtils.h"
#include "shell/ShellServices.h"
#include "ui/ListCtrlEx.h"
#include "views/ChordLane.h"
#include "views/ScrollViewCtrl.h"

#include "tests/app/StyleSettingFixture.h"
#include "tests/support/SongMarkers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <fstream>
#include <tuple>

namespace {

using Maker = CStyleFromMidiDlg;
using midi::FuncMouldInfo;

using Marker = nvtest::SongMarker;

// A row as the user types it: the kind and type by their places in the cells'
// lists, the start bar counted from 1 (0 leaves the cell empty), the bars.
struct TypedRow {
    // Index into the kind cell's list, equal to the midi::kSection... value the row stores as
    // funcindex: 0 is main A, 1 a fill, 2 main B, 3 an intro, 4 an ending.
    int kind;
    // Index into a list that depends on the kind. Intros and endings offer two keys, so 1 is minor
    // there. The other kinds offer seven chord types, where 3 is the minor triad and 1 is still a
    // major form.
    int type;
    // One more than the mstart it becomes: a typed 3 is stored as 2. An empty cell is stored as
    // -1.
    int startBar;
    int bars;
};

// Common ground for the style maker tests. Rows are typed through the list's own cells rather than
// put into the state, so the path from cell to FuncMouldInfo is tested along with the buttons.
class StyleFromMidi : public StyleSetting {
protected:
    // The style being made is kept in the application state, which outlives
    // each test's frame: every test starts from the state's defaults.
    void SetUp() override {
        // The reset comes before the base set-up here and after the base tear-down below. Hiding
        // the window writes its table into this state, so a reset made while the frame still lived
        // could be overwritten.
        Global::Instance().StyleMaking() = {};
        StyleSetting::SetUp();
    }
    void TearDown() override {
        StyleSetting::TearDown();
        Global::Instance().StyleMaking() = {};
    }
    // Uses the menu command rather than a constructor, so the frame's own wiring is covered. The
    // frame keeps the window object after it is closed: a second call shows the same one, and a
    // Maker reference held from before can still be used. EXPECT is needed because ASSERT cannot
    // return from a function with a result.
    Maker& OpenMaker() {
        Frame().OnCommand(commands::kAccompStyleFromMidi);
        auto* maker = dynamic_cast<Maker*>(Frame().ToolWindows().Get(ToolWindowId::kStyleFromMidi));
        EXPECT_NE(maker, nullptr);
        EXPECT_TRUE(maker->isVisible());
        return *maker;
    }
    // A song of the bars in 4/4 with the style maker shown.
    Maker& OpenSong(int bars) {
        // One inner list per bar, four keys in each, which makes four quarter notes. The melody
        // matters little to most tests. The number of bars does, because it decides which start
        // bars lie inside the song.
        Open(std::vector<std::vector<int>>(static_cast<std::size_t>(bars), {kC, kE, kG, kC + 12}));
        return OpenMaker();
    }
    midi::StyleMakingState& State() { return Frame().Services().StyleMaking(); }
    CMusicScore& Song() { return Frame().Document().Song(); }
    // Takes a bar counted from 0, unlike the start cells: bar 3 in the table is BarTick(2). The
    // tick is worked out from the song's present measures, so it must be asked for again after a
    // change of meter.
    int BarTick(int bar) { return MeasureBeatStepToTick(Song().GetMeasureInfo(), bar, 0, 0); }

    // Rows typed into an empty table through the list's cells.
    static void TypeRows(Maker& maker, const std::vector<TypedRow>& rows) {
        // Starting from an empty table fixes the order of the rows. An insertion goes below the
        // selection and selects the new row, so successive insertions append.
        maker.DeleteAllSectionRows();
        CListCtrlEx& list = maker.SectionList();
        for (const TypedRow& row : rows) {
            maker.InsertSectionRow();
            const int at = list.SelectedItem();
            // The kind must be set first. Changing it puts the type back to 0 and the bars to the
            // kind's own number, which would wipe out a type or bar count typed earlier.
            list.SetChoice(at, Maker::kKindColumn, row.kind);
            list.SetChoice(at, Maker::kTypeColumn, row.type);
            // The empty text is written on purpose, so that a start bar of 0 gives an unset start
            // and not the number 0.
            list.SetCellText(at, Maker::kStartColumn, row.startBar > 0 ? QString::number(row.startBar) : QString());
            list.SetCellText(at, Maker::kBarsColumn, QString::number(row.bars));
        }
    }
    // Reads the text the cell shows, not the stored row, so a test can tell a change in the list
    // from a change in the state.
    static QString Cell(Maker& maker, int row, int column) { return maker.SectionList().CellText(row, column); }
    static QStringList Column(Maker& maker, int column) {
        QStringList cells;
        for (int row = 0; row < maker.SectionList().ItemCount(); ++row)
            cells << Cell(maker, row, column);
        return cells;
    }
    // Every marker of the song, in track and event order.
    std::vector<Marker> Markers() { return nvtest::SongMarkers(Song()); }
    // Markers put into the song as one edit, as the marker dialog puts them.
    void AddMarkers(const std::vector<Marker>& markers) {
        // The markers share one edit and so make one undo step. Tests that count steps take their
        // starting count after this call.
        CSongEdit edit = Frame().Document().Edit();
        for (const auto& [track, tick, text] : markers)
            InsertMarkerEvent(*edit.Track(track), tick, text);
        edit.Commit();
    }
};

TEST_F(StyleFromMidi, ARowsKindSetsItsBarsAndMajorFormAndTheTypesItOffers) {
    Maker& maker = OpenSong(4);
    // The row begins as a main A with a type and a bar count that are not the defaults, so the
    // first change of kind already has something to reset.
    TypeRows(maker, {{0, 4, 3, 7}});
    const QStringList chordTypes = {U("大三和弦"), U("大七和弦"), U("大九和弦"), U("小三和弦"),
                                    U("小七和弦"), U("小九和弦"), U("其他")};
    const QStringList keys = {U("大调"), U("小调")};
    // The order matters: no kind follows itself, counting the main A the row starts with, so every
    // pass is a real change. Going from ending to fill also swaps the two keys for the seven chord
    // types, and the last pass returns to main A.
    const struct {
        int kind;
        int bars;
        const QStringList& types;
    } cases[] = {{midi::kSectionIntro, 4, keys},         {midi::kSectionEnding, 2, keys},
                 {midi::kSectionFill, 1, chordTypes},    {midi::kSectionMainB, 1, chordTypes},
                 {midi::kSectionMainA, 1, chordTypes}};
    CListCtrlEx& list = maker.SectionList();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // A minor form and a bar count of the user's before the kind changes.
        list.SetChoice(0, Maker::kTypeColumn, 1);
        list.SetCellText(0, Maker::kBarsColumn, QStringLiteral("7"));
        list.SetCellText(0, Maker::kRemarkColumn, QStringLiteral("mine"));
        // The change under test. It must reset type and bars while leaving the start bar and the
        // remark alone.
        list.SetChoice(0, Maker::kKindColumn, c.kind);
        EXPECT_EQ(Cell(maker, 0, Maker::kBarsColumn), QString::number(c.bars));
        EXPECT_EQ(list.ChoiceIndex(0, Maker::kTypeColumn), 0);
        EXPECT_EQ(list.Choices(0, Maker::kTypeColumn), c.types);
        EXPECT_EQ(Cell(maker, 0, Maker::kStartColumn), QStringLiteral("3")) << "the start bar stays";
        EXPECT_EQ(Cell(maker, 0, Maker::kRemarkColumn), QStringLiteral("mine")) << "the remark stays";
        // Neither a refresh nor a close comes between, so this shows that choosing a kind updates
        // the stored row at once. The type is back at 0 although 1 was chosen just before.
        ASSERT_EQ(State().rows.size(), 1u);
        EXPECT_EQ(State().rows[0].funcindex, c.kind);
        EXPECT_EQ(State().rows[0].mcount, c.bars);
        EXPECT_EQ(State().rows[0].majtype, 0);
    }
}

TEST_F(StyleFromMidi, TheTableReadsBackIntoNamedRowsInBothMarkerLanguages) {
    Maker& maker = OpenSong(8);
    // Chosen for the numbering: a major main A and its minor, a fill between them and the next
    // major main A, an intro of four bars, and a minor ending that has no major before it and no
    // start bar.
    TypeRows(maker, {{0, 0, 1, 1}, {0, 3, 2, 1}, {1, 0, 3, 1}, {0, 0, 4, 1}, {3, 0, 5, 4}, {4, 1, 0, 2}});
    Click(maker, Maker::kRefresh);
    const std::vector<FuncMouldInfo>& rows = State().rows;
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[5].mstart, -1) << "an empty start cell";
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].beat, 4);
    // The number counts major rows per kind, so the fill does not disturb the main A count: Main1,
    // its minor Main1, Fill1, then Main2. A length is added only for more than one bar, hence _4
    // on the intro and _2 on the ending. The ending is numbered 0 because no major ending came
    // first.
    const QStringList english = Column(maker, Maker::kMarkColumn);
    EXPECT_EQ(english, (QStringList{U("A_Main1_Maj3"), U("A_Main1_min3"), U("Fill1_Maj3"), U("A_Main2_Maj3"),
                                    U("PreInt1_Maj3_4"), U("End0_min3_2")}))
        << "a minor row shares the number of the major row before it, 0 without one";
    // The box changes the language flag in the state, and the refresh after it rebuilds the names.
    // The Chinese intro and ending names drop the 3 after the chord form and spell out the bars.
    Control<QCheckBox>(maker, Maker::kChineseMarkers).click();
    EXPECT_TRUE(State().chineseMarkers);
    Click(maker, Maker::kRefresh);
    EXPECT_EQ(Column(maker, Maker::kMarkColumn),
              (QStringList{U("A段1_Maj3"), U("A段1_min3"), U("加花1_Maj3"), U("A段2_Maj3"), U("前间奏1_Maj_4小节"),
                           U("尾奏0_min_2小节")}));
    // The last row was typed without a start, yet shows 0 after a refresh: the cell is filled with
    // mstart + 1, and an unset start is -1. The other starts return to the numbers typed.
    EXPECT_EQ(Column(maker, Maker::kStartColumn),
              (QStringList{U("1"), U("2"), U("3"), U("4"), U("5"), U("0")}))
        << "what was typed stays through the refresh";
    EXPECT_EQ(Column(maker, Maker::kNumberColumn), (QStringList{U("1"), U("2"), U("3"), U("4"), U("5"), U("6")}));
}

TEST_F(StyleFromMidi, TheTableHasItsColumnsWidthsAndColours) {
    Maker& maker = OpenSong(2);
    TypeRows(maker, {{0, 0, 1, 1}});
    CListCtrlEx& list = maker.SectionList();
    // The number and the marker name are worked out by the window, so those two columns are not
    // editable. The remaining five hold what the user enters.
    const struct {
        const char* title;
        int width;
        bool editable;
    } columns[] = {{"序号", 50, false},     {"风格含义[推荐小节数]", 139, true}, {"标记", 100, false},
                   {"大小和弦[调]", 90, true}, {"起始小节", 60, true},            {"小节数", 60, true},
                   {"备注", 90, true}};
    ASSERT_EQ(list.columnCount(), Maker::kColumnCount);
    for (int c = 0; c < Maker::kColumnCount; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(list.horizontalHeaderItem(c)->text(), U(columns[c].title));
        EXPECT_EQ(list.columnWidth(c), columns[c].width);
        const QTableWidgetItem* cell = list.item(0, c);
        EXPECT_EQ(cell->flags().testFlag(Qt::ItemIsEditable), columns[c].editable);
        // The number column alone has its own background. The text colour is fixed too, so black
        // on white does not depend on a system theme.
        EXPECT_EQ(cell->background().color(), c == 0 ? Maker::kNumberColour : QColor(Qt::white));
        EXPECT_EQ(cell->foreground().color(), QColor(Qt::black));
    }
}

TEST_F(StyleFromMidi, InsertingGoesBelowTheSelectionAndDeletingSelectsTheNextRow) {
    Maker& maker = OpenSong(2);
    // The three start bars serve as names for the rows in the checks below, since a row's number
    // changes as others are inserted and deleted.
    TypeRows(maker, {{0, 0, 1, 1}, {1, 0, 2, 1}, {2, 0, 3, 1}});
    CListCtrlEx& list = maker.SectionList();
    list.SelectItem(0);
    // The starts now read 1, empty, 2, 3. The new row takes the default kind, main A, and the
    // numbers are counted afresh from the top.
    maker.InsertSectionRow();
    EXPECT_EQ(list.SelectedItem(), 1);
    EXPECT_EQ(Cell(maker, 1, Maker::kStartColumn), QString()) << "the new row's start is the user's to type";
    EXPECT_EQ(list.ChoiceIndex(1, Maker::kKindColumn), midi::kSectionMainA);
    EXPECT_EQ(Column(maker, Maker::kNumberColumn), (QStringList{U("1"), U("2"), U("3"), U("4")}));
    EXPECT_EQ(State().rows.size(), 4u);

    // Deleting index 2 removes the row starting at 2 and leaves 1, empty, 3. The selection stays
    // at index 2, which now holds the row starting at 3.
    list.SelectItem(2);
    maker.DeleteSectionRow();
    EXPECT_EQ(list.ItemCount(), 3);
    EXPECT_EQ(list.SelectedItem(), 2);
    EXPECT_EQ(Cell(maker, 2, Maker::kStartColumn), QStringLiteral("3"));
    list.SelectItem(2);
    maker.DeleteSectionRow();
    EXPECT_EQ(list.SelectedItem(), 1) << "the last row gone, the one before it";
    // Hiding the window is what reads the table back. The remaining rows are the first one and the
    // inserted one, whose empty start arrives as -1.
    maker.Show(0);
    ASSERT_EQ(State().rows.size(), 2u) << "the rows follow the list when it closes";
    EXPECT_EQ(State().rows[1].mstart, -1);

    maker.Show(1);
    // Clearing the table empties the stored rows at once, without waiting for the window to close.
    maker.DeleteAllSectionRows();
    EXPECT_EQ(list.ItemCount(), 0);
    EXPECT_TRUE(State().rows.empty());
    // With nothing selected there is no row to go below, so the new row becomes index 0 and is
    // selected.
    maker.InsertSectionRow();
    EXPECT_EQ(list.SelectedItem(), 0) << "the first row of an empty table";
}

TEST_F(StyleFromMidi, WritingMarkersReplacesEveryTracksMarkersInOneStepThatUndoTakesBack) {
    Maker& maker = OpenSong(12);
    // Markers on two tracks, one of them with a text that names no section, show that the write
    // removes markers whatever their track or wording.
    AddMarkers({{0, 0, U("Intro A")}, {1, BarTick(2), U("verse")}, {0, BarTick(5), U("Main B")}});
    const std::vector<Marker> before = Markers();
    ASSERT_EQ(before.size(), 3u);
    // The ending has no start bar. Its marker is still written, at tick 0, the same place as the
    // intro's.
    TypeRows(maker, {{3, 0, 1, 4}, {0, 0, 5, 1}, {0, 3, 6, 1}, {4, 0, 0, 2}});
    // Taken after the markers and rows are in place, so the difference below counts the button's
    // own edit.
    const int steps = Steps();
    Click(maker, Maker::kWriteMarkers);
    EXPECT_EQ(Steps(), steps + 1);
    std::vector<Marker> expected;
    for (std::size_t i = 0; i < State().rows.size(); ++i) {
        const FuncMouldInfo& row = State().rows[i];
        // The expected text is the stored strmark, which the click has just renewed. A row without
        // a start is expected at tick 0, because BarTick must not be given the -1.
        expected.emplace_back(0, row.mstart < 0 ? 0 : BarTick(row.mstart), row.strmark);
        EXPECT_EQ(Cell(maker, static_cast<int>(i), Maker::kMarkColumn), row.strmark) << i;
    }
    std::vector<Marker> written = Markers();
    // Two markers share tick 0, and their order among the events is not part of what is tested.
    // Sorting both lists compares them as sets that still count duplicates.
    std::sort(expected.begin(), expected.end());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, expected) << "the rows' markers on track 0 and no other";
    // This list is derived from the track events, so it has to be rebuilt after the write. An
    // equal count shows that no old entries remain in it.
    EXPECT_EQ(Song().GetMarkers().GetMarkers().size(), written.size()) << "the song's marker list follows";

    // Undo must bring back the marker on track 1 as well as those on track 0, in their original
    // order. The comparison is therefore made without sorting.
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_EQ(Markers(), before);
    EXPECT_EQ(Steps(), steps);
}

TEST_F(StyleFromMidi, WritingMarkersWithoutRowsLeavesTheSong) {
    Maker& maker = OpenSong(4);
    AddMarkers({{0, BarTick(1), U("Main A")}});
    const std::vector<Marker> before = Markers();
    // An empty table must not be taken as a request to clear the song. The click makes no edit, so
    // the old marker stays and the undo count does not move.
    maker.DeleteAllSectionRows();
    const int steps = Steps();
    Click(maker, Maker::kWriteMarkers);
    EXPECT_EQ(Markers(), before);
    EXPECT_EQ(Steps(), steps);
}

TEST_F(StyleFromMidi, LoadingFromMarkersGivesAMajorAndAMinorRowPerSection) {
    Maker& maker = OpenSong(12);
    // Listed in the order the rows are expected, which is by track and then by bar. The fill at
    // bar 6 comes after the ending at bar 7 because it lies on track 1.
    const struct {
        int track;
        int bar;
        const char* text;
        int kind;
    } marks[] = {{0, 0, "Intro A", midi::kSectionIntro},
                 {0, 4, "Main A", midi::kSectionMainA},
                 {0, 7, "Ending A", midi::kSectionEnding},
                 {1, 6, "Fill1", midi::kSectionFill}};
    std::vector<Marker> markers;
    for (const auto& mark : marks)
        markers.emplace_back(mark.track, BarTick(mark.bar), U(mark.text));
    AddMarkers(markers);
    // A row that matches none of the markers. The final count of eight shows that loading replaces
    // the table rather than adding to it.
    TypeRows(maker, {{0, 0, 1, 1}});
    Click(maker, Maker::kLoadFromMarkers);

    // The expected bar counts come from the same section builder the song uses, run separately on
    // this song. The test then checks how sections become rows, not the rules for finding a
    // section's end.
    CMarkerList sections;
    sections.Collect(Song());
    ASSERT_EQ(sections.BuildSections(Song()), 4);
    const std::vector<FuncMouldInfo>& rows = State().rows;
    ASSERT_EQ(rows.size(), 8u);
    ASSERT_EQ(maker.SectionList().ItemCount(), 8);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(marks[i].text);
        const MarkerSection& section = sections.GetSections()[i];
        for (const int form : {0, 1}) {
            // Section i fills rows 2i and 2i + 1, major first. Section 1, Main A, is in rows 2 and
            // 3.
            const FuncMouldInfo& row = rows[2 * i + static_cast<std::size_t>(form)];
            EXPECT_EQ(row.funcindex, marks[i].kind);
            EXPECT_EQ(row.mstart, marks[i].bar);
            EXPECT_EQ(row.mcount, section.barCount);
            // The minor row carries the minor triad for intros and endings too, not the index 1
            // that their key list uses when a row is typed.
            EXPECT_EQ(row.majtype, form == 0 ? 0 : Maker::kMinorTriad);
            EXPECT_EQ(row.beat, 4);
            EXPECT_EQ(row.strinfo, QString());
            EXPECT_EQ(Cell(maker, static_cast<int>(2 * i) + form, Maker::kStartColumn),
                      QString::number(marks[i].bar + 1));
        }
    }
    // Main A reaches the ending: three bars.
    EXPECT_EQ(rows[2].strmark, U("A_Main1_Maj3_3"));
    // Main A starts at bar 4 and the ending at bar 7, so 7 - 4 = 3. The fill at bar 6 does not
    // shorten it, being on another track. The minor row shares the number and length of its major
    // row.
    EXPECT_EQ(rows[3].strmark, U("A_Main1_min3_3"));
}

TEST_F(StyleFromMidi, LoadingFromASongWithoutSectionMarkersKeepsTheListsRows) {
    Maker& maker = OpenSong(4);
    // A text that names no section, so the song has a marker but nothing to load.
    AddMarkers({{0, BarTick(1), U("chorus")}});
    TypeRows(maker, {{0, 0, 1, 1}, {1, 0, 2, 1}});
    const QStringList starts = Column(maker, Maker::kStartColumn);
    Click(maker, Maker::kLoadFromMarkers);
    EXPECT_EQ(maker.SectionList().ItemCount(), 2);
    EXPECT_EQ(Column(maker, Maker::kStartColumn), starts);
    // Closing reads the list into the stored rows, so this also shows that the kept rows are
    // complete and not just text left on screen.
    Click(maker, Maker::kOk);
    ASSERT_EQ(State().rows.size(), 2u) << "they come back to the rows when the window closes";
    EXPECT_EQ(State().rows[1].funcindex, midi::kSectionFill);
}

TEST_F(StyleFromMidi, TheCompactLayoutPutsTheRowsEndToEndOnlyWhenTheUserAgrees) {
    Maker& maker = OpenSong(4);
    // The typed starts are out of order and one is empty. The layout must follow the order of the
    // rows and their lengths and take no notice of these starts.
    const std::vector<TypedRow> typed = {{3, 0, 9, 4}, {0, 0, 2, 1}, {0, 3, 30, 1}, {1, 0, 0, 1}, {4, 0, 7, 2}};
    for (const platform::MsgResult answer : {platform::MsgResult::No, platform::MsgResult::Yes}) {
        SCOPED_TRACE(static_cast<int>(answer));
        TypeRows(maker, typed);
        const QStringList before = Column(maker, Maker::kStartColumn);
        // The answer has to be waiting before the click, since the question is asked and answered
        // inside it.
        m_boxes.QueueAnswer(answer);
        const std::size_t asked = m_boxes.Shown().size();
        Click(maker, Maker::kCompact);
        ASSERT_EQ(m_boxes.Shown().size(), asked + 1);
        EXPECT_EQ(m_boxes.Shown().back().text, U("当前操作会按紧凑模式,修改各功能模块的起始小节,要修改吗?"));
        EXPECT_EQ(m_boxes.Shown().back().caption, Frame().windowTitle());
        if (answer == platform::MsgResult::No) {
            EXPECT_EQ(Column(maker, Maker::kStartColumn), before);
            continue;
        }
        // Each row starts where the one before it ends. Lengths 4, 1, 1, 1 and 2 give the starts
        // 1, 5, 6, 7 and 8, and the row with the empty start receives one like the rest.
        int bar = 1;
        QStringList packed;
        for (const TypedRow& row : typed) {
            packed << QString::number(bar);
            bar += row.bars;
        }
        EXPECT_EQ(Column(maker, Maker::kStartColumn), packed);
        ASSERT_EQ(State().rows.size(), typed.size());
        // The stored rows are updated as well as the cells: the first start shows as 1 and is
        // stored as 0.
        EXPECT_EQ(State().rows.front().mstart, 0);
    }
}

TEST_F(StyleFromMidi, ThePresetLayoutShowsItsNineRows) {
    Maker& maker = OpenSong(2);
    maker.FillPresetSectionTable();
    CListCtrlEx& list = maker.SectionList();
    const QColor outer = Maker::kPresetOuterColour;
    const QColor white(Qt::white);
    // The rows lie end to end: an intro of four bars from 1 puts the next at 5, and an ending of
    // four from 14 puts the last at 18. Intros and endings have the outer colour, the sections
    // between them are white.
    const struct {
        const char* name;
        int start;
        int bars;
        const QColor& colour;
    } rows[] = {{"前间奏[大调][2,4,8]", 1, 4, outer}, {"前间奏[小调][2,4,8]", 5, 4, outer},
                {"A段伴奏[Maj]", 9, 1, white},        {"A段伴奏[m]", 10, 1, white},
                {"加花[Maj]", 11, 1, white},          {"B段伴奏[Maj]", 12, 1, white},
                {"B段伴奏[m]", 13, 1, white},         {"尾奏[大调][2,4,8]", 14, 4, outer},
                {"尾奏[小调][2,4,8]", 18, 4, outer}};
    const QStringList titles = {U("序号"), U("风格含义[推荐小节数]"), U("起始小节"), U("实际小节数"),
                                U("备注"), U("启用"),                 U("备注")};
    const int widths[] = {50, 150, 60, 80, 80, 60, 60};
    ASSERT_EQ(list.columnCount(), Maker::kPresetColumnCount);
    for (int c = 0; c < list.columnCount(); ++c) {
        EXPECT_EQ(list.horizontalHeaderItem(c)->text(), titles[c]);
        EXPECT_EQ(list.columnWidth(c), widths[c]);
    }
    ASSERT_EQ(list.ItemCount(), 9);
    for (int row = 0; row < 9; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Cell(maker, row, Maker::kPresetNumberColumn), QString::number(row + 1));
        EXPECT_EQ(list.item(row, 0)->background().color(), Maker::kNumberColour);
        EXPECT_EQ(Cell(maker, row, Maker::kPresetNameColumn), U(rows[row].name));
        // The name cell is a choice among the preset names, and row n starts out on choice n.
        EXPECT_EQ(list.ChoiceIndex(row, Maker::kPresetNameColumn), row);
        EXPECT_EQ(Cell(maker, row, Maker::kPresetStartColumn), QString::number(rows[row].start));
        EXPECT_EQ(Cell(maker, row, Maker::kPresetBarsColumn), QString::number(rows[row].bars));
        EXPECT_EQ(Cell(maker, row, Maker::kPresetTriadColumn), U("三和弦"));
        EXPECT_EQ(list.item(row, Maker::kPresetOnColumn)->checkState(), Qt::Checked);
        // Starts at 1 because the number column keeps its own colour in every row.
        for (int c = 1; c < Maker::kPresetColumnCount; ++c)
            EXPECT_EQ(list.item(row, c)->background().color(), rows[row].colour);
    }
    // The arguments are the row, the choice of name, the start, the bars, whether it is on, and
    // the colour. Row 3 takes the ninth name here, so a row's name is not tied to its place.
    maker.UpdatePresetSectionRow(3, 8, 40, 2, false, Qt::red);
    EXPECT_EQ(Cell(maker, 3, Maker::kPresetNameColumn), U(rows[8].name));
    EXPECT_EQ(Cell(maker, 3, Maker::kPresetStartColumn), QStringLiteral("40"));
    EXPECT_EQ(list.item(3, Maker::kPresetOnColumn)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list.item(3, 2)->background().color(), QColor(Qt::red));
    // Valid rows are 0 to 8, so 9 is the first index past the end. The call must neither add a row
    // nor fail.
    maker.UpdatePresetSectionRow(9, 0, 1, 1, true, Qt::red);
    EXPECT_EQ(list.ItemCount(), 9) << "a row outside the list changes nothing";

    // A copy, not a reference, so that rows changed by the close would show up as a difference.
    const std::vector<FuncMouldInfo> rowsBefore = State().rows;
    // Hiding normally reads the table back, but the preset columns mean other things, so that step
    // must be left out in this layout. Showing the window again returns it to the section table.
    maker.Show(0);
    EXPECT_EQ(State().rows, rowsBefore) << "the preset rows are no section rows";
    maker.Show(1);
    EXPECT_FALSE(maker.IsPresetLayout());
}

TEST_F(StyleFromMidi, RecognisingThePartsProposesANameAndSummarisesTheirVolumes) {
    Maker& maker = OpenSong(4);
    Click(maker, Maker::kCreateTracks);
    // The parts named as the recognition knows them.
    {
        CSongEdit edit = Frame().Document().Edit();
        // Part p is on track p + 1, because track 0 is the tempo track. The names run from NV_01
        // to NV_07.
        for (int part = 0; part < midi::kPartCount; ++part)
            edit.Track(part + 1)->Properties().SetName(QStringLiteral("NV_0%1").arg(part + 1));
        edit.Commit();
    }
    // The proposed name ends with this path's file name without its extension. It joins the meter
    // 4/4 written as 44, the category's name and Ballad1.
    State().header.pathname = QString::fromStdString((m_styles / "Ballad1.sy").string());
    Control<QComboBox>(maker, Maker::kCategory).setCurrentIndex(0);
    Click(maker, Maker::kRecogniseTracks);
    EXPECT_EQ(Control<QLineEdit>(maker, Maker::kName).text(), U("44拍_流行Ballad1"));
    EXPECT_EQ(Control<QLineEdit>(maker, Maker::kMeter).text(), U("4/4"));
    // The summary puts four parts on the first line and three on the second, each written as
    // part->volume with a comma. Runs of spaces are collapsed before the split, so the padding
    // between entries is free to change.
    const QStringList lines = Control<QPlainTextEdit>(maker, Maker::kDetail).toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    QStringList entries;
    for (int part = 1; part <= midi::kPartCount; ++part)
        entries << QStringLiteral("%1->%2,").arg(part).arg(Song().GetTrack(part)->Properties().GetVolume());
    EXPECT_EQ(lines[0].simplified().split(QLatin1Char(' ')), entries.mid(0, 4));
    EXPECT_EQ(lines[1].simplified().split(QLatin1Char(' ')), entries.mid(4, 3));
    // The found tracks are the ones shown.
    EXPECT_EQ(Song().GetVisibleTracks().size(), static_cast<std::size_t>(midi::kPartCount));

    // With the last category the name part is simply left out: the result is the meter and
    // Ballad1, with no gap or stray text between them.
    Control<QComboBox>(maker, Maker::kCategory).setCurrentIndex(Maker::kCategoryCount - 1);
    Click(maker, Maker::kRecogniseTracks);
    EXPECT_EQ(Control<QLineEdit>(maker, Maker::kName).text(), U("44拍_Ballad1"))
        << "the last category has no name in the engine's list";
}

TEST_F(StyleFromMidi, CreatingTheTracksLeavesTheTempoTrackAndTheSevenPartsInOneStep) {
    Maker& maker = OpenSong(4);
    const int steps = Steps();
    Click(maker, Maker::kCreateTracks);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(Song().GetTrackCount(), 1 + midi::kPartCount);
    // Looks the parts up by recognition rather than by position, so the new tracks must carry what
    // the recognition needs, in part order directly after the tempo track.
    for (int part = 0; part < midi::kPartCount; ++part)
        EXPECT_EQ(Frame().Accompaniment().Chords().Parts().FindPartTrackIndex(part), part + 1) << part;
    // One undo removes all the part tracks, which confirms that they were made in a single step.
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_EQ(PartTracks(), 0);
}

TEST_F(StyleFromMidi, OkAndCancelBothReadTheWindowBack) {
    // Cancel closes the window but does not discard what was typed. Both buttons must give the
    // same result.
    for (const int button : {Maker::kOk, Maker::kCancel}) {
        SCOPED_TRACE(button);
        Maker& maker = OpenSong(4);
        // The button's id goes into the name and also serves as the category index, so the second
        // pass cannot succeed on values left by the first. The id must stay below the number of
        // categories.
        const QString name = QStringLiteral("style %1").arg(button);
        Control<QLineEdit>(maker, Maker::kName).setText(name);
        Control<QLineEdit>(maker, Maker::kAuthor).setText(U("作者"));
        Control<QPlainTextEdit>(maker, Maker::kDetail).setPlainText(U("slow"));
        Control<QComboBox>(maker, Maker::kCategory).setCurrentIndex(button);
        TypeRows(maker, {{2, 0, 3, 1}});
        Click(maker, button);
        EXPECT_FALSE(maker.isVisible());
        EXPECT_EQ(State().header.stylename, name);
        EXPECT_EQ(State().header.author, U("作者"));
        EXPECT_EQ(State().header.detail, U("slow"));
        EXPECT_EQ(State().header.stylesorts, button);
        EXPECT_EQ(maker.AuthorText(), U("作者"));
        ASSERT_EQ(State().rows.size(), 1u);
        EXPECT_EQ(State().rows[0].funcindex, midi::kSectionMainB);
        EXPECT_EQ(State().rows[0].mstart, 2);

        // The result is not needed, because the window is the same object that maker refers to.
        // The fields are filled from the state again when it is shown.
        OpenMaker();
        EXPECT_EQ(Control<QLineEdit>(maker, Maker::kName).text(), name) << "the next opening shows them again";
        EXPECT_EQ(Cell(maker, 0, Maker::kStartColumn), QStringLiteral("3"));
    }
}

TEST_F(StyleFromMidi, OpeningShowsTheAuthorAndFoldsTheChordStrip) {
    Maker& maker = OpenSong(2);
    // The state was reset to its defaults in SetUp, so this author is the one a new style starts
    // with.
    EXPECT_EQ(Control<QLineEdit>(maker, Maker::kAuthor).text(), U("NV"));
    EXPECT_FALSE(Frame().Windows().ScrollView()->ChordLane()->IsExpanded());
    EXPECT_FALSE(Control<QCheckBox>(maker, Maker::kShowNotes).isVisible());
    EXPECT_FALSE(Control<QCheckBox>(maker, Maker::kShowNotes).isEnabled());
    EXPECT_EQ(Control<QComboBox>(maker, Maker::kCategory).count(), Maker::kCategoryCount);
    EXPECT_EQ(Control<QComboBox>(maker, Maker::kCategory).itemText(0), U("流行"));
    EXPECT_EQ(Control<QComboBox>(maker, Maker::kCategory).itemText(16), U("其他"));
}

TEST_F(StyleFromMidi, TheTextsFollowTheLanguageAndTheRowsKeepTheirChoices) {
    Maker& maker = OpenSong(2);
    // Both rows are minor, but at different indexes: 1 in the intro's list of keys and 3 in the
    // main section's list of chords. A mix-up of the two lists would show here.
    TypeRows(maker, {{3, 1, 1, 4}, {0, 3, 5, 1}});
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    // Setting the language does not by itself retext an open window; this call does. The choice
    // lists get new texts, so the rows must be kept by index and not by the wording of the cell.
    Frame().ApplyUiTexts();
    EXPECT_EQ(maker.windowTitle(), QStringLiteral("Build Styles From MIDI"));
    EXPECT_EQ(Control<QAbstractButton>(maker, Maker::kRecogniseTracks).text(), QStringLiteral("Recognise Parts"));
    CListCtrlEx& list = maker.SectionList();
    EXPECT_EQ(Cell(maker, 0, Maker::kKindColumn), QStringLiteral("Intro[2,4,8]"));
    EXPECT_EQ(Cell(maker, 0, Maker::kTypeColumn), QStringLiteral("Minor"));
    EXPECT_EQ(list.ChoiceIndex(1, Maker::kTypeColumn), 3);
    EXPECT_EQ(list.horizontalHeaderItem(Maker::kStartColumn)->text(), QStringLiteral("M Start"));
    // Reading back must work from the translated cells too, giving the same kind and type as were
    // chosen in Chinese.
    maker.Show(0);
    ASSERT_EQ(State().rows.size(), 2u);
    EXPECT_EQ(State().rows[0].funcindex, midi::kSectionIntro);
    EXPECT_EQ(State().rows[0].majtype, 1);
}

TEST_F(StyleFromMidi, ATemplateIsWrittenAndReadBackAndABadOneChangesNothing) {
    Maker& maker = OpenSong(8);
    TypeRows(maker, {{3, 0, 1, 4}, {0, 0, 5, 1}, {0, 3, 6, 1}, {1, 0, 0, 1}});
    maker.SectionList().SetCellText(2, Maker::kRemarkColumn, U("副歌"));
    const fs::path file = m_home.Folder() / "mould.xml";
    m_files.Queue(QString::fromStdString(file.string()));
    Click(maker, Maker::kExportTemplate);
    // A copy, because the import below replaces the stored rows it is compared with.
    const std::vector<FuncMouldInfo> written = State().rows;
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written[2].strinfo, U("副歌")) << "the table was read back before the write";

    // Empties both the list and the stored rows, so whatever matches afterwards can only have come
    // from the file.
    maker.DeleteAllSectionRows();
    m_files.Queue(QString::fromStdString(file.string()));
    Click(maker, Maker::kImportTemplate);
    EXPECT_EQ(State().rows, written);
    // The row without a start went through the file as -1 and shows as 0, the same as after a
    // refresh.
    EXPECT_EQ(Column(maker, Maker::kStartColumn), (QStringList{U("1"), U("5"), U("6"), U("0")}));
    EXPECT_EQ(Cell(maker, 2, Maker::kRemarkColumn), U("副歌"));

    // Well-formed XML with a different root element, so it is refused for its content. The second
    // path is never created and fails on opening; for that one only the appearance of a message is
    // checked.
    const fs::path other = m_home.Folder() / "other.xml";
    std::ofstream(other) << "<?xml version=\"1.0\"?><nvstyheader-lists/>";
    const fs::path broken = m_home.Folder() / "missing.xml";
    const struct {
        const fs::path& path;
        const char* message;
    } bad[] = {{other, "当前文件不是标准的MusicXML文件!"}, {broken, nullptr}};
    for (const auto& b : bad) {
        SCOPED_TRACE(b.path.string());
        // Typed but not yet read back. A failed import must neither refill the list, which would
        // lose this text, nor store it, so the rows still equal the ones written earlier.
        maker.SectionList().SetCellText(0, Maker::kRemarkColumn, U("typed"));
        m_files.Queue(QString::fromStdString(b.path.string()));
        const std::size_t shown = m_boxes.Shown().size();
        Click(maker, Maker::kImportTemplate);
        ASSERT_EQ(m_boxes.Shown().size(), shown + 1);
        if (b.message != nullptr) {
            EXPECT_EQ(m_boxes.Shown().back().text, U(b.message) + QLatin1Char('\n') + QString::fromStdString(b.path.string()));
        }
        EXPECT_EQ(State().rows, written);
        EXPECT_EQ(Cell(maker, 0, Maker::kRemarkColumn), U("typed")) << "the list stays as it was";
    }
}

TEST_F(StyleFromMidi, TheSongsTimeSignatureAndTempoComeFromItsDialogsAndReachTheStyle) {
    Maker& maker = OpenSong(4);
    // The cursor position is set explicitly, so the dialog does not depend on where opening the
    // song left it.
    Global::Instance().Work().SetCursorTick(0);
    // The click does not return until the dialog closes, so the second function works the dialog
    // from inside that call. Numerator index 2 selects 3, and the start edit places the change at
    // the first bar.
    EXPECT_TRUE(nvtest::RunModal<CMeterKeyDlg>([&] { Click(maker, Maker::kSetMeter); }, [](CMeterKeyDlg& dialog) {
        Control<QComboBox>(dialog, CMeterKeyDlg::kNumerator).setCurrentIndex(2);
        Control<QLineEdit>(dialog, CMeterKeyDlg::kStartEdit).setText(QStringLiteral("1"));
        Control<QAbstractButton>(dialog, CMeterKeyDlg::kAdd).click();
        Control<QAbstractButton>(dialog, 1).click();
    }));
    // The change has to reach three places: the song's first measure, the meter field of the
    // window and the header of the style being made.
    ASSERT_EQ(Song().GetMeasureInfo().GetMeasure(0).numerator, 3);
    EXPECT_EQ(Control<QLineEdit>(maker, Maker::kMeter).text(), U("3/4"));
    EXPECT_EQ(State().header.beatsper, 3);

    Click(maker, Maker::kCreateTracks);
    QApplication::processEvents();
    // An export needs at least one row that starts inside the song, otherwise no file is asked
    // for.
    TypeRows(maker, {{0, 0, 1, 1}});
    const fs::path style = m_styles / "three.sy";
    m_files.Queue(QString::fromStdString(style.string()));
    Click(maker, Maker::kExportStyle);
    EXPECT_EQ(m_files.LastFilter(), QStringLiteral("Style Files (*.sy)"));
    EXPECT_EQ(fs::path(m_files.LastFolder().toStdString()), m_styles);
    midi::StyleHeaderInfo header;
    // Read back from the file itself, so the meter is shown to be saved and not just held in the
    // state.
    ASSERT_EQ(midi::StyleFileIo().ReadOwnStyleSummary(style, header).value, 1);
    EXPECT_EQ(header.beatsper, 3);
    EXPECT_EQ(header.beats, 4);
}

// An export whose rows make no section (none at all, start bars left empty or
// past the song) tells the user so in the interface's language, asks for no
// file and writes none; a row that starts on a bar of the song exports.
TEST_F(StyleFromMidi, AnExportWithoutASectionSaysSoAndWritesNothing) {
    Maker& maker = OpenSong(4);
    Click(maker, Maker::kCreateTracks);
    QApplication::processEvents();
    const fs::path style = m_styles / "empty.sy";
    // Queued once for the whole test. The refused exports must not ask for a file, so the path is
    // still waiting for the one that succeeds at the end.
    m_files.Queue(QString::fromStdString(style.string()));
    const int asked = m_files.Asked();
    // No rows, one row without a start, and a row without a start beside one that starts at bar 40
    // of a four-bar song. The last shows that several unusable rows still make no section.
    const std::vector<std::vector<TypedRow>> tables = {{}, {{0, 0, 0, 1}}, {{0, 0, 0, 1}, {3, 0, 40, 4}}};
    for (const std::vector<TypedRow>& rows : tables) {
        SCOPED_TRACE(rows.size());
        TypeRows(maker, rows);
        const std::size_t shown = m_boxes.Shown().size();
        Click(maker, Maker::kExportStyle);
        ASSERT_EQ(m_boxes.Shown().size(), shown + 1);
        EXPECT_EQ(m_boxes.Shown().back().text,
                  U("没有可生成的风格段落:表中没有一行的起始小节在乐曲之内。请填写各行的起始小节后再生成风格。"));
        EXPECT_EQ(m_boxes.Shown().back().caption, U("提示"));
        EXPECT_EQ(m_files.Asked(), asked);
        EXPECT_FALSE(fs::exists(style));
        EXPECT_EQ(maker.SectionList().ItemCount(), static_cast<int>(rows.size())) << "the table stays as it was";
    }
    // In English the box speaks English.
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    Frame().ApplyUiTexts();
    // The table still holds the two unusable rows of the last pass, so the refusal is the same and
    // just its language differs.
    Click(maker, Maker::kExportStyle);
    EXPECT_EQ(m_boxes.Shown().back().text, QStringLiteral("The style has no section to export: no row of the table "
                                                          "starts at a bar of the song. Give each row a start bar, "
                                                          "then export again."));
    EXPECT_EQ(m_boxes.Shown().back().caption, QStringLiteral("Notice"));
    EXPECT_FALSE(fs::exists(style));
    // One row on a bar of the song (the empty part tracks hold one) is a
    // section: the file is asked for and written.
    TypeRows(maker, {{0, 0, 0, 1}, {0, 0, 1, 1}});
    // Counted again here because the English refusal added a box. A successful export must show
    // none.
    const std::size_t shown = m_boxes.Shown().size();
    Click(maker, Maker::kExportStyle);
    EXPECT_EQ(m_boxes.Shown().size(), shown);
    EXPECT_EQ(m_files.Asked(), asked + 1);
    midi::StyleMeterSet read;
    midi::StyleHeaderInfo header;
    ASSERT_EQ(midi::StyleFileIo().LoadOwnStyle(style, read, header).value, 1);
    // Two rows were typed but one pattern results: the row without a start is passed over and does
    // not stop the export.
    EXPECT_EQ(read.groups[midi::kSectionMainA].drums.size(), 1u);
}

// A song made into a style and back: the parts written bar by bar, the
// sections in the table, their markers, the style file, the configuration
// window generating with it, and the style opened again as a song.
TEST_F(StyleFromMidi, ASongBecomesAStyleThatAccompaniesAndOpensAgainAsASong) {
    Maker& maker = OpenSong(12);
    Click(maker, Maker::kCreateTracks);
    // The views take the new tracks once the edit is over.
    QApplication::processEvents();
    ASSERT_EQ(Song().GetTrackCount(), 1 + midi::kPartCount);
    // Drums, bass and piano on every bar: A main in major (bar 1) and minor
    // (bar 2), a fill (bar 3), a 4-bar intro (bars 4 to 7), a 2-bar ending (bars 8 and 9).
    const int ppq = Song().GetPPQ();
    {
        CSongEdit edit = Frame().Document().Edit();
        for (int bar = 0; bar < 9; ++bar) {
            // Serves as a flag for the minor bar. The bars are counted from 0 here, so bar 1 is
            // the one the table calls 2. There the third of the chord is lowered by one key.
            const int minor = bar == 1 ? 3 : 0;
            edit.Track(1)->InsertNote(BarTick(bar), nvtest::NoteOnEvent(9, 36, 100, ppq));
            // Half way through the 4/4 bar: two quarters after the first hit.
            edit.Track(1)->InsertNote(BarTick(bar) + 2 * ppq, nvtest::NoteOnEvent(9, 38, 100, ppq));
            edit.Track(2)->InsertNote(BarTick(bar), nvtest::NoteOnEvent(10, 36, 90, 2 * ppq));
            // Held for four quarters, so the chord fills its bar exactly and no note crosses into
            // the next section.
            for (const int key : {kC, kE + (minor != 0 ? -1 : 0), kG})
                edit.Track(3)->InsertNote(BarTick(bar), nvtest::NoteOnEvent(11, key, 80, 4 * ppq));
        }
        edit.Commit();
    }
    // The rows cover the nine written bars without a gap: 1, 2, 3, 4 to 7, and 8 to 9.
    TypeRows(maker, {{0, 0, 1, 1}, {0, 3, 2, 1}, {1, 0, 3, 1}, {3, 0, 4, 4}, {4, 0, 8, 2}});
    Control<QLineEdit>(maker, Maker::kName).setText(U("我的风格"));
    Click(maker, Maker::kWriteMarkers);
    ASSERT_EQ(Markers().size(), 5u);

    const fs::path style = m_styles / "mine.sy";
    m_files.Queue(QString::fromStdString(style.string()));
    Click(maker, Maker::kExportStyle);
    ASSERT_TRUE(fs::exists(style));

    midi::StyleMeterSet read;
    midi::StyleHeaderInfo header;
    ASSERT_EQ(midi::StyleFileIo().LoadOwnStyle(style, read, header).value, 1);
    EXPECT_EQ(header.stylename, U("我的风格"));
    EXPECT_EQ(header.author, U("NV"));
    EXPECT_EQ(header.beatsper, 4);
    // Main A has two patterns, one from its major row and one from its minor row. Main B was not
    // in the table, so its group must be empty.
    const struct {
        int kind;
        std::size_t patterns;
        int bars;
    } groups[] = {{midi::kSectionMainA, 2, 1}, {midi::kSectionFill, 1, 1}, {midi::kSectionIntro, 1, 4},
                  {midi::kSectionEnding, 1, 2}, {midi::kSectionMainB, 0, 0}};
    for (const auto& g : groups) {
        SCOPED_TRACE(g.kind);
        const midi::StyleSectionGroup& group = read.groups[static_cast<std::size_t>(g.kind)];
        ASSERT_EQ(group.drums.size(), g.patterns);
        // The parts are counted from 0, so 1 is the bass on track 2 and 2 the piano on track 3.
        // Each row must give every part a pattern, so the lists are as long as the drum list.
        ASSERT_EQ(group.PartList(1).size(), g.patterns);
        ASSERT_EQ(group.PartList(2).size(), g.patterns);
        for (std::size_t p = 0; p < g.patterns; ++p) {
            EXPECT_EQ(group.drums[p].header.nBars, g.bars);
            EXPECT_FALSE(group.drums[p].ArrDatas.empty());
            EXPECT_FALSE(group.PartList(1)[p].ArrDatas.empty());
            EXPECT_FALSE(group.PartList(2)[p].ArrDatas.empty());
        }
    }
    // The patterns keep the order of the rows, so index 1 is the minor main section.
    EXPECT_EQ(read.groups[midi::kSectionMainA].drums[1].header.nMode, Maker::kMinorTriad);

    // The configuration window offers the new style after its refresh and
    // accompanies a melody with it.
    Dlg& settings = OpenCfgc();
    // The file was written during this test, so the window has to search the folder again before
    // it can offer it.
    Click(settings, Dlg::kRefresh);
    ASSERT_TRUE(settings.RowChoices(0).contains(U("mine.sy")));
    Choose(settings, 0, "mine.sy");
    Click(settings, Dlg::kGenerate);
    // Looked up as a part and not by track number, since generating may arrange the tracks
    // differently. Any notes in it come from the new style, as the accompanied song is a melody.
    const midi::CMidiTrack* bass = Frame().Accompaniment().Chords().Parts().FindPartTrack(1);
    ASSERT_NE(bass, nullptr);
    const auto notes = std::count_if(bass->GetEvents().begin(), bass->GetEvents().end(),
                                     [](const midi::CMidiEvent& event) { return event.IsNoteOn(); });
    EXPECT_GT(notes, 0);

    // Opened again as a song: the parts and the table come back.
    Maker& again = OpenMaker();
    // The maker kept its table from the export. Clearing it first means the five rows checked
    // below were rebuilt from the style file.
    again.DeleteAllSectionRows();
    m_files.Queue(QString::fromStdString(style.string()));
    // The accompanied melody is not kept.
    m_boxes.QueueAnswer(platform::MsgResult::No);
    Click(again, Maker::kOpenStyle);
    EXPECT_EQ(m_files.LastFilter(), QString::fromLatin1(Maker::kStyleFilter));
    EXPECT_EQ(again.windowTitle(), U("MIDI风格制作 [mine.sy]"));
    // Opening the style replaces the song, and the maker has to stay open through that.
    EXPECT_TRUE(again.isVisible());
    EXPECT_EQ(Control<QLineEdit>(again, Maker::kName).text(), U("我的风格"));
    EXPECT_EQ(State().rows.size(), 5u);
    EXPECT_EQ(again.SectionList().ItemCount(), 5);
    // A lower bound, because the test requires the tempo track and the seven parts but does not
    // rule out more tracks.
    EXPECT_GE(Song().GetTrackCount(), 1 + midi::kPartCount);
    const midi::CMidiTrack* drums = Song().GetTrack(1);
    EXPECT_TRUE(std::any_of(drums->GetEvents().begin(), drums->GetEvents().end(),
                            [](const midi::CMidiEvent& event) { return event.IsNoteOn(); }));
}

} // namespace
