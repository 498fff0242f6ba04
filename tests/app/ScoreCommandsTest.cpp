// The Score commands of the main frame with logic of their own, on a song
// opened from a file made here.
#include "app/MainFrame.h"
#include "commands/CommandIds.h"
#include "dialogs/EditSelectDlg.h"
#include "dialogs/ScoreQuantizationDlg.h"
#include "dialogs/ScoreTypeDlg.h"
#include "dialogs/VelocitySettingDlg.h"
#include "layout/MultiRow.h"
#include "layout/PagesManager.h"
#include "layout/SinglePage.h"
#include "layout/SongPages.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongBuilder.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"
#include "shell/ScoreSettingCommands.h"
#include "symbols/LabelCtrl.h"
#include "symbols/ScoreRowHost.h"
#include "texts/LangTexts.h"
#include "views/RightNemu.h"

#include "tests/app/ScrollRowsFixture.h"
#include "tests/support/LocaleScope.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

class ScoreCommands : public nvtest::CScrollRowsTest {
protected:
    // The boxes this test reads are those of a simplified-Chinese desktop.
    nvtest::CLocaleScope m_locale{"zh_CN.UTF-8"};
    // Both tracks get the same three notes, a count the velocity test relies on. The page view is
    // entered here so that pages exist before a test reads the first page or the current page's
    // systems; the fatal assertion keeps the test body from running without them.
    void SetUp() override {
        const std::vector<nvtest::PlacedNote> notes = {{0, 96, 60}, {384, 96, 62}, {768, 96, 64}};
        OpenMidiFile({notes, notes});
        Frame().OnCommand(commands::kWindowPageView);
        ASSERT_GT(Global::Instance().Pages().GetPagesManager().GetPageCount(), 0);
    }
    // Gives the live symbol list of the first page, not a copy, so AddLabel can reach the symbol
    // it has just handed over.
    std::vector<std::unique_ptr<CSymbolBase>>& PageSymbols() {
        return SongPages(Frame().Document().Song()).GetPagesUndo().GetPages().at(0).symbols;
    }
    // Ownership goes to the page, which leaves the local pointer empty, so the label is found
    // again as the last symbol of the first page. The rectangle is set after the adding, so it
    // holds whatever position the adding gave. The returned reference survives later additions,
    // since the list holds pointers and the symbols themselves do not move.
    CSymbolBase& AddLabel(const platform::Rect& rect) {
        auto label = std::make_unique<CLabelCtrl>(kOnPage);
        label->SetLabelText(QStringLiteral("Allegro"));
        Global::Instance().Pages().AddPageSymbol(std::move(label));
        CSymbolBase& added = *PageSymbols().back();
        added.SetPageRect(rect);
        return added;
    }

    // A track row's part of the current page's first system.
    enum class Part { kNone, kNumbered, kStaff, kBoth };
    // One selection to try: the name goes into the failure trace, and trackRow counts from 0
    // within the first system. With Part::kNone the row number has no effect.
    struct RowCase {
        const char* name;
        int trackRow;
        Part part;
    };
    // Looks the row up afresh in whichever page is current at the call, so the result follows a
    // change of page or layout instead of pointing at an earlier one.
    CMonoRow& TrackRow(int row) { return FirstSystem().GetTrackRow(row); }
    // A system holds the rows of several tracks: track rows 0 and 1 of this song both lie in
    // system 0, so selecting either one leads to the same system.
    CMultiRow& FirstSystem() { return Global::Instance().Pages().GetCurrentPage()->GetSystems().at(0); }
    // Clears every selection of the page, then selects the part of a track row.
    void SelectRow(int row, Part part) {
        // Selection is kept at three places, the system, the numbered row and the staff row. All
        // three are cleared in all systems of the page, or a selection left by an earlier case or
        // a view switch could answer for the row under test.
        for (CMultiRow& system : Global::Instance().Pages().GetCurrentPage()->GetSystems()) {
            system.SetSelected(0);
            for (int r = 0; r < system.GetTrackRowCount(); ++r) {
                system.GetTrackRow(r).GetNumberedRow().SetSelected(0);
                system.GetTrackRow(r).GetStaffRow().SetSelected(0);
            }
        }
        // Two separate tests instead of a switch: kBoth passes both, kNone passes neither and
        // leaves the page without a selection.
        if (part == Part::kNumbered || part == Part::kBoth)
            TrackRow(row).GetNumberedRow().SetSelected(1);
        if (part == Part::kStaff || part == Part::kBoth)
            TrackRow(row).GetStaffRow().SetSelected(1);
    }
    // The commands over pages switch to the page view first.
    void StartInScrollView() { Frame().OnCommand(commands::kWindowScrollView); }
    // The box asks the user to select the row whose number of bars is to be set and then try
    // again. It is compared as a whole, so the text must match the program's to the last
    // character.
    const QString kNoRowText = QStringLiteral("请先选中设置小节数的行，然后再操作！");
};

// The bars-per-line dialog, recording the systems it was run for.
class CRecordedBarsPerLine final : public CBarsPerLineDialog {
public:
    // Returns without opening anything, so a command that runs it comes straight back to the test.
    void Run(QObject* parent, CMultiRow& system) override {
        systems.push_back(&system);
        parents.push_back(parent);
    }
    // Addresses for comparison, not owned. Each call adds one entry here and one to parents.
    std::vector<const CMultiRow*> systems;
    std::vector<const QObject*> parents;
};

// The program's row host with the row property dialogs recorded: the rows they
// were asked for. The rows of the layout take it as their host for its
// lifetime; everything else is the program's own host.
class CRowPropertiesRecorder final : public CScoreRowHost {
public:
    // The rows that exist now are switched over; rows the layout makes later do not get this host
    // from here. A test therefore creates the recorder once the layout stands and just before the
    // command it watches.
    CRowPropertiesRecorder(CScoreRowHost& host, CPagesManager& pages) : m_host(host), m_pages(pages) {
        HandTheRows(this);
    }
    // Gives the rows their former host back; otherwise they would keep a pointer to a destroyed
    // object. The former host and the pages manager must outlive the recorder.
    ~CRowPropertiesRecorder() override { HandTheRows(&m_host); }
    // Copying is ruled out because the destructor of a copy would hand the rows back while the
    // first recorder was still meant to be listening.
    CRowPropertiesRecorder(const CRowPropertiesRecorder&) = delete;
    CRowPropertiesRecorder& operator=(const CRowPropertiesRecorder&) = delete;

    const CSymbolScene& GetScene() const override { return m_host.GetScene(); }
    const CDrawnNotes& GetDrawnNotes() const override { return m_host.GetDrawnNotes(); }

    // The one call that is not passed on: it notes the row and returns 1 in place of a dialog.
    // Numbered and staff rows both arrive as their common base, which is why the tests compare
    // base pointers.
    int EditRowProperties(CRgnSelCtrl& row, QObject* parent) override {
        rows.push_back(&row);
        parents.push_back(parent);
        return 1;
    }
    std::vector<const CRgnSelCtrl*> rows;
    std::vector<const QObject*> parents;

    // From here on the calls go straight to the program's host, so the rows can still be measured
    // and drawn while the recorder is in place.
    float GetPageZoom() const override { return m_host.GetPageZoom(); }
    platform::Rect GetPageRect() const override { return m_host.GetPageRect(); }
    bool IsPlaying() const override { return m_host.IsPlaying(); }
    bool IsFreePagePlacement() const override { return m_host.IsFreePagePlacement(); }
    const NotationLayout& GetNotationLayout() const override { return m_host.GetNotationLayout(); }
    void SetLastMeasureToDraw(int measure) override { m_host.SetLastMeasureToDraw(measure); }
    void DrawRowRuler(gdi::CDcState& dc, int top, const CPageRowAccess& row) override {
        m_host.DrawRowRuler(dc, top, row);
    }
    void DrawKeyMark(gdi::CDcState& dc, int x, int y, int key, int height, std::uint32_t colour) override {
        m_host.DrawKeyMark(dc, x, y, key, height, colour);
    }
    void DrawTimeSignature(gdi::CDcState& dc, int x, int y, int numerator, int denominator, int height,
                           std::uint32_t colour) override {
        m_host.DrawTimeSignature(dc, x, y, numerator, denominator, height, colour);
    }
    void DrawNumberedBars(gdi::CDcState& dc, CJpuRow& row) override { m_host.DrawNumberedBars(dc, row); }
    void DrawStaffBars(gdi::CDcState& dc, CStaffRow& row) override { m_host.DrawStaffBars(dc, row); }
    void DrawStaffStart(gdi::CDcState& dc, int x, int y, int clef, int measure,
                        const midi::CMidiTrack& track) override {
        m_host.DrawStaffStart(dc, x, y, clef, measure, track);
    }
    void DrawStaffTimeSignature(gdi::CDcState& dc, int x, int y, int numerator, int denominator, int size,
                                std::uint32_t colour) override {
        m_host.DrawStaffTimeSignature(dc, x, y, numerator, denominator, size, colour);
    }
    RowPositionLines GetPositionLines() override { return m_host.GetPositionLines(); }

private:
    // Both parts of a row carry a host of their own, so both have to be set; with one left out, a
    // request for that part would reach the real dialog.
    void HandTheRows(CScoreRowHost* host) {
        for (LineRows& line : m_pages.GetLineRows()) {
            for (CMonoRow& row : line.rows) {
                row.GetNumberedRow().SetHost(host);
                row.GetStaffRow().SetHost(host);
            }
        }
    }

    CScoreRowHost& m_host;
    CPagesManager& m_pages;
};

// The track drawing dialog with the user's answer fixed by the test, recording
// what it was opened for and what it applied to.
class CAnsweredTrackDrawing final : public CTrackDrawingDialog {
public:
    explicit CAnsweredTrackDrawing(bool ok) : m_ok(ok) {}
    // Notes the track as it stands in the song at opening time, before an OK can put a copy in its
    // place. The return value is the user's answer and decides whether ApplyToTrack is expected.
    bool Run(QObject*, CSongDocument& document, int track, bool firstVisible) override {
        opened = document.Song().GetTrack(track);
        openedAsFirst = firstVisible;
        return m_ok;
    }
    // Keeps the address alone, which lets the test tell whether the settings went to the song's
    // new track object or to the old one.
    void ApplyToTrack(midi::CMidiTrack& track) override { applied = &track; }

    // The starting values mean "not opened" and "not applied", so a case in which the command does
    // nothing can be checked with the same comparisons as the others.
    const midi::CMidiTrack* opened = nullptr;
    bool openedAsFirst = false;
    const midi::CMidiTrack* applied = nullptr;

private:
    bool m_ok;
};

// The marker dialog, failing with a text of its own when the test gives one.
class CMarkSettingRun final : public CMarkSettingDialog {
public:
    // The text is not copied, so it must live as long as the dialog; the string literals of the
    // test do. Null means the dialog closes normally.
    explicit CMarkSettingRun(const char* failure = nullptr) : m_failure(failure) {}
    // Song and tick are stored before the throw, so the failing case can still check what the
    // dialog was opened with.
    void Run(QObject*, CSongDocument& document, int runTick) override {
        song = &document.Song();
        tick = runTick;
        if (m_failure != nullptr)
            throw std::runtime_error(m_failure);
    }
    const CMusicScore* song = nullptr;
    int tick = -1;

private:
    const char* m_failure;
};

// A side without extent grows by 20 to the right or downwards while left and top stay: {300, 1000,
// 300, 1030} has no width and becomes {300, 1000, 320, 1030}. A symbol that has both width and
// height keeps its rectangle.
TEST_F(ScoreCommands, RefreshWidensCollapsedPageSymbolsAndMarksThePlayListsDirty) {
    struct Case {
        platform::Rect before;
        platform::Rect after;
    };
    const std::vector<Case> cases = {
        {{300, 1000, 300, 1030}, {300, 1000, 320, 1030}},  // no width
        {{300, 1100, 400, 1100}, {300, 1100, 400, 1120}},  // no height
        {{500, 1200, 500, 1200}, {500, 1200, 520, 1220}},  // neither
        {{300, 1300, 400, 1330}, {300, 1300, 400, 1330}},  // whole: kept
    };
    // These pointers are read again after the refresh, so the test also relies on the refresh
    // changing the symbols in place.
    std::vector<CSymbolBase*> symbols;
    for (const Case& c : cases)
        symbols.push_back(&AddLabel(c.before));
    // Cleared after the labels are added, so that a set flag at the end can come from the refresh
    // alone.
    Frame().Document().Song().ClearPlayListsDirty();

    Frame().OnCommand(commands::kWindowRefresh);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const platform::Rect rect = symbols[i]->GetPageRect();
        SCOPED_TRACE(i);
        EXPECT_EQ(rect.left, cases[i].after.left);
        EXPECT_EQ(rect.top, cases[i].after.top);
        EXPECT_EQ(rect.right, cases[i].after.right);
        EXPECT_EQ(rect.bottom, cases[i].after.bottom);
    }
    EXPECT_TRUE(Frame().Document().Song().PlayListsDirty()) << "the next playback rebuilds the play lists";
}

// The dialog alone, as the page view's own menu asks for it: for the system of
// the selected row, in the view the user is in; without a selected row it asks
// for one.
TEST_F(ScoreCommands, BarsPerLineRunsForTheSystemOfTheSelectedRowElseAsksForARow) {
    const RowCase cases[] = {
        {"nothing selected", 0, Part::kNone},
        {"the first track's numbered row", 0, Part::kNumbered},
        {"the second track's staff row", 1, Part::kStaff},
    };
    CRecordedBarsPerLine dialog;
    // The three places are, in order, the bars-per-line, the track drawing and the marker dialog;
    // null leaves that one out. The frame gets plain pointers, so the dialog has to live while
    // commands may use it.
    Frame().ScoreSettings().SetScoreSettingDialogs({&dialog, nullptr, nullptr});
    // Started in the scroll view so that the check inside the loop can show that the dialog leaves
    // the view alone.
    StartInScrollView();
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.systems.clear();
        SelectRow(c.trackRow, c.part);
        // The list of shown boxes grows over the whole test, so each case compares with the count
        // before it: the first case takes it from n to n + 1, and the next two must leave it
        // there.
        const std::size_t boxes = m_boxes.Shown().size();

        // Called directly, not through OnCommand, because the menu command would switch to the
        // page view first.
        Frame().ScoreSettings().ShowBarsPerLineDialog();

        EXPECT_EQ(Global::Instance().Work().GetEditingView(), Global::kScrollView);
        if (c.part == Part::kNone) {
            EXPECT_TRUE(dialog.systems.empty());
            ASSERT_EQ(m_boxes.Shown().size(), boxes + 1);
            EXPECT_EQ(m_boxes.Shown().back(), (platform::MessageBoxRequest{kNoRowText, Frame().WindowTitle()}));
        } else {
            EXPECT_EQ(m_boxes.Shown().size(), boxes);
            ASSERT_EQ(dialog.systems.size(), 1u);
            EXPECT_EQ(dialog.systems[0], &FirstSystem());
            EXPECT_EQ(dialog.parents[0], &Frame());
        }
    }
}

// The menu commands over rows switch to the page view first, which selects the
// current row; their dialogs open for it.
TEST_F(ScoreCommands, RowCommandsShowThePageViewFirst) {
    CRecordedBarsPerLine barsPerLine;
    Frame().ScoreSettings().SetScoreSettingDialogs({&barsPerLine, nullptr, nullptr});
    StartInScrollView();
    // Cleared after the view switch, so the row the dialog gets must have been selected by the
    // command itself.
    SelectRow(0, Part::kNone);
    Frame().OnCommand(commands::kScoreBarsPerLine);
    EXPECT_EQ(Global::Instance().Work().GetEditingView(), Global::kPageView);
    ASSERT_EQ(barsPerLine.systems.size(), 1u);
    EXPECT_EQ(barsPerLine.systems[0], Global::Instance().Pages().GetSelectedMultiRow());

    StartInScrollView();
    SelectRow(0, Part::kNone);
    // Installed after the return to the scroll view and before the command. The single recorded
    // row shows that the command's own switch to the page view left the rows with this host.
    CRowPropertiesRecorder recorder(Frame().Drawing().RowHost(), Global::Instance().Pages().GetPagesManager());
    Frame().OnCommand(commands::kScoreRowProperties);
    EXPECT_EQ(Global::Instance().Work().GetEditingView(), Global::kPageView);
    ASSERT_EQ(recorder.rows.size(), 1u);
    EXPECT_EQ(recorder.rows[0], Global::Instance().Pages().GetSelectedRow());
    EXPECT_EQ(recorder.parents[0], &Frame());
}

// The page view's menu runs the dialog alone; its other items run as the
// frame's menu runs them.
TEST_F(ScoreCommands, TheContextMenuAsksForBarsPerLineWithoutSwitchingViews) {
    CRightNemu* menus = &Frame().ScorePeers().ContextMenus();
    CRecordedBarsPerLine dialog;
    Frame().ScoreSettings().SetScoreSettingDialogs({&dialog, nullptr, nullptr});
    StartInScrollView();
    // The menu runs this dialog without a view switch, so no row would be selected on its behalf;
    // the test has to select one.
    SelectRow(1, Part::kStaff);
    menus->RunCommand(commands::kScoreBarsPerLine);
    EXPECT_EQ(Global::Instance().Work().GetEditingView(), Global::kScrollView);
    ASSERT_EQ(dialog.systems.size(), 1u);
    EXPECT_EQ(dialog.systems[0], &FirstSystem());

    CRowPropertiesRecorder recorder(Frame().Drawing().RowHost(), Global::Instance().Pages().GetPagesManager());
    menus->RunCommand(commands::kScoreRowProperties);
    EXPECT_EQ(Global::Instance().Work().GetEditingView(), Global::kPageView);
    EXPECT_EQ(recorder.rows.size(), 1u);
}

// With both parts selected the numbered row wins, and the dialog opens once, not once for each
// part.
TEST_F(ScoreCommands, RowPropertiesOpenForTheSelectedPartNumberedFirst) {
    const RowCase cases[] = {
        {"nothing selected", 0, Part::kNone},
        {"a numbered row", 1, Part::kNumbered},
        {"a staff row", 0, Part::kStaff},
        {"both parts", 1, Part::kBoth},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        SelectRow(c.trackRow, c.part);
        // Made anew for each case, so its list starts empty; at the end of the case the rows go
        // back to the program's host before the next recorder takes them.
        CRowPropertiesRecorder recorder(Frame().Drawing().RowHost(), Global::Instance().Pages().GetPagesManager());

        // The result tells whether there was a selected row to open for, so it is false for the
        // first case alone.
        EXPECT_EQ(EditSelectedRowProperties(Global::Instance().Pages(), &Frame()), c.part != Part::kNone);

        if (c.part == Part::kNone) {
            EXPECT_TRUE(recorder.rows.empty());
            continue;
        }
        // The two row types are different classes, so both branches are cast to the shared base to
        // give the conditional one type. Only kStaff expects the staff row; kBoth falls to the
        // numbered one.
        const CRgnSelCtrl* expected = c.part == Part::kStaff
                                          ? static_cast<const CRgnSelCtrl*>(&TrackRow(c.trackRow).GetStaffRow())
                                          : static_cast<const CRgnSelCtrl*>(&TrackRow(c.trackRow).GetNumberedRow());
        ASSERT_EQ(recorder.rows.size(), 1u);
        EXPECT_EQ(recorder.rows[0], expected);
    }
}

// Being first is judged by the order of the visible list, not by track number: with {2, 1} visible
// and track 2 current, the dialog is told it has the first track, though track 1 has the lower
// number.
TEST_F(ScoreCommands, TrackScoreSettingsOpenForTheCurrentTrackAndApplyOnOkToItsCopyAsOneStep) {
    struct Case {
        const char* name;
        std::vector<int> visible;
        int current;  // -1: none
        bool ok;
        bool opened;
        bool asFirst;
    };
    const Case cases[] = {
        {"the first visible track", {1, 2}, 1, true, true, true},
        {"a later visible track", {1, 2}, 2, true, true, false},
        {"a track shown first out of order", {2, 1}, 2, true, true, true},
        {"cancelled", {1, 2}, 1, false, true, true},
        {"no visible track", {}, 1, true, false, false},
        {"no current track", {1, 2}, -1, true, false, false},
    };
    CMusicScore& song = Frame().Document().Song();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAnsweredTrackDrawing dialog(c.ok);
        Frame().ScoreSettings().SetScoreSettingDialogs({nullptr, &dialog, nullptr});
        CSongBuilder(song).SetVisibleTracks(c.visible);
        // The -1 of the table is a mark for the test and is not passed on as a track number.
        if (c.current < 0)
            song.ClearCurrentTrack();
        else
            song.SetCurrentTrack(c.current);
        const int steps = Frame().Document().Undo().GetLast();
        // Taken before the command, since an OK replaces the track object in the song. For cases
        // that open nothing it is null, which equals the untouched value of dialog.opened.
        const midi::CMidiTrack* before = c.opened ? song.GetTrack(c.current) : nullptr;

        Frame().OnCommand(commands::kScoreTrackSettings);

        // For "cancelled", opened is true and ok is false: the dialog must have seen the track,
        // yet nothing is applied and the undo position stays. With OK the position moves by
        // exactly one.
        const bool applied = c.opened && c.ok;
        EXPECT_EQ(dialog.opened, before);
        EXPECT_EQ(dialog.openedAsFirst, c.asFirst);
        // OK applies to a fresh copy of the track, so the undo history keeps the old one.
        EXPECT_EQ(dialog.applied, applied ? song.GetTrack(c.current) : nullptr);
        // Checked only after an OK: where nothing opens, both pointers are null and the comparison
        // would fail without cause.
        if (applied) {
            EXPECT_NE(dialog.applied, before);
        }
        EXPECT_EQ(Frame().Document().Undo().GetLast(), steps + (applied ? 1 : 0));
    }
}

TEST_F(ScoreCommands, TheMarkDialogOpensAtTheCursorAndShowsItsOwnFailure) {
    struct Case {
        const char* name;
        const char* failure;
    };
    const Case cases[] = {
        {"closed normally", nullptr},
        {"failed inside", "标记位置超出乐曲范围"},
    };
    Global::Instance().Work().SetCursorTick(1152);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMarkSettingRun dialog(c.failure);
        Frame().ScoreSettings().SetScoreSettingDialogs({nullptr, nullptr, &dialog});
        const std::size_t boxes = m_boxes.Shown().size();

        // In the second case the dialog throws. The command must catch that and turn the
        // exception's text into an error box; an exception that got out would end the test here.
        Frame().OnCommand(commands::kSettingMarks);

        EXPECT_EQ(dialog.song, &Frame().Document().Song());
        EXPECT_EQ(dialog.tick, 1152);
        if (c.failure == nullptr) {
            EXPECT_EQ(m_boxes.Shown().size(), boxes);
            continue;
        }
        ASSERT_EQ(m_boxes.Shown().size(), boxes + 1);
        EXPECT_EQ(m_boxes.Shown().back(),
                  (platform::MessageBoxRequest{QString::fromUtf8(c.failure), QStringLiteral("错误!"),
                                               platform::MsgButtons::Ok, platform::MsgIcon::Error}));
    }
}

// Without their dialogs (not made in this build, or not made at all) the
// commands change nothing and show nothing.
TEST_F(ScoreCommands, CommandsWithoutTheirDialogDoNothing) {
    Frame().ScoreSettings().SetScoreSettingDialogs({});
    // A row is selected so that the bars-per-line command cannot stop at its request for a row,
    // which would show a box and hide what a missing dialog does.
    SelectRow(0, Part::kNumbered);
    const int steps = Frame().Document().Undo().GetLast();
    for (const int id : {commands::kScoreBarsPerLine, commands::kScoreTrackSettings, commands::kSettingMarks})
        Frame().OnCommand(id);
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_EQ(Frame().Document().Undo().GetLast(), steps);
}

// The quantisation dialog over the frame's song: each quantisation is one undo
// step, and the backup warning comes once in the run, not once a dialog.
TEST_F(ScoreCommands, QuantisationWarnsOnceARunAcrossItsDialogs) {
    const int steps = Frame().Document().Undo().GetLast();
    // One answer for two runs: the warning is expected in the first run alone, so the second has
    // nothing queued to use.
    m_boxes.QueueAnswer(platform::MsgResult::Yes);
    for (int run = 0; run < 2; ++run) {
        std::vector<int> checked;
        // Queued first, because OnCommand blocks in the dialog, whose event loop then fires the
        // timer. Capturing by reference works since checked outlives that call.
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<CScoreQuantizationDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            checked = dialog->GetCheckedTracks();
            // The buttons are found by object name, which is the control's number as text.
            // Quantising leaves the dialog open, so accept() is needed to let OnCommand return.
            dialog->findChild<QAbstractButton*>(QString::number(CScoreQuantizationDlg::kQuantize))->click();
            dialog->accept();
        });
        Frame().OnCommand(commands::kScoreQuantisation);
        // A newly opened dialog has just the current track checked; the second run shows that this
        // still holds after a quantisation.
        EXPECT_EQ(checked, std::vector<int>{Frame().Document().Song().GetCurrentTrack()}) << run;
    }
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].caption, QStringLiteral("量化"));
    EXPECT_EQ(Frame().Document().Undo().GetLast(), steps + 2);
}

// The score type of the Score menu: Cancel changes nothing; OK stores the type
// in the settings file, makes the tracks one group for numbered notation
// alone, marks the song modified and shows the type's rows.
TEST_F(ScoreCommands, ScoreTypeOkAppliesTheChosenTypeAndCancelChangesNothing) {
    CAppSettings& settings = Global::Instance().Settings();
    CSongDocument& document = Frame().Document();
    // A starting state that differs from the expected one in each point: type 2 against 0, group
    // flag 0 against 1, unmodified against modified. A step that OK leaves out thus shows up.
    settings.SetScoreType(2);
    Frame().ApplySongOptions();
    document.Groups().SetOneGroupFlag(0);
    document.SetModified(false);
    const auto choose = [this](bool ok) {
        QTimer::singleShot(0, [ok] {
            auto* dialog = dynamic_cast<CScoreTypeDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // The type is clicked before Cancel too, so the cancelled run shows that a choice
            // already made is dropped. Button 1 confirms and button 2 cancels.
            dialog->findChild<QAbstractButton*>(QString::number(CScoreTypeDlg::kTypeIds[0]))->click();
            dialog->findChild<QAbstractButton*>(QString::number(ok ? 1 : 2))->click();
        });
        Frame().OnCommand(commands::kScoreType);
    };

    // Cancel goes first, while the starting state is still intact; after OK there would be no
    // difference left to see.
    choose(false);
    EXPECT_EQ(settings.ScoreType(), 2);
    EXPECT_EQ(document.Groups().GetOneGroupFlag(), 0);
    EXPECT_FALSE(document.IsModified());

    choose(true);
    EXPECT_EQ(settings.ScoreType(), 0);
    EXPECT_EQ(document.Groups().GetOneGroupFlag(), 1);
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(Frame().Document().Song().GetOptions().scoreType, 0) << "the rows show numbered notation alone";
    // The value in memory is spoilt on purpose and the settings are read again: 3 turning back
    // into 0 can only come from the file. Without this step the check would pass on the value in
    // memory.
    settings.SetScoreType(3);
    EXPECT_FALSE(settings.LoadSettings().box.has_value());
    EXPECT_EQ(settings.ScoreType(), 0) << "written into the settings file";
}

// The velocity dialog of the Setting menu chooses its range with the Edit
// menu's selection dialog: cancelled, there is no range; with the whole track
// chosen, Modify gives its notes the constant velocity as one undo step.
TEST_F(ScoreCommands, VelocityDialogChoosesItsRangeWithTheSelectionDialog) {
    // The texts compared below are the English ones, while the fixture's locale is Chinese, so the
    // language is set before the dialog is made.
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    CAppSettings& settings = Global::Instance().Settings();
    CAppSettings::VelocityTable table = settings.GetVelocityTable();
    // In mode 0 the constant velocity comes from the first table entry, so 55 is the value
    // expected on each note afterwards.
    table[0] = 55;
    settings.SetVelocityTable(table);
    settings.SetVelocityMode(0);
    const int steps = Frame().Document().Undo().GetLast();
    // Must be called before the click that opens the selection dialog, since that click returns
    // only when the dialog has closed. The flag is captured by value because the timer fires after
    // this function has returned.
    const auto answerSelection = [](bool wholeTrack) {
        QTimer::singleShot(0, [wholeTrack] {
            auto* selection = dynamic_cast<CEditSelectDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(selection, nullptr);
            if (!wholeTrack) {
                selection->reject();
                return;
            }
            selection->findChild<QAbstractButton*>(QString::number(CEditSelectDlg::kWholeTrack))->click();
            selection->accept();
        });
    };
    QString cancelled;
    QString chosen;
    // Runs inside the velocity dialog's event loop, and the selection dialog opens inside it in
    // turn. The range text is read after each selection; Modify comes after the second, when there
    // is a range, and Close lets OnCommand return.
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CVelocitySettingDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        const auto button = [dialog](int id) { return dialog->findChild<QAbstractButton*>(QString::number(id)); };
        answerSelection(false);
        button(CVelocitySettingDlg::kSelectRange)->click();
        cancelled = dialog->RangeText();
        answerSelection(true);
        button(CVelocitySettingDlg::kSelectRange)->click();
        chosen = dialog->RangeText();
        button(CVelocitySettingDlg::kModify)->click();
        button(CVelocitySettingDlg::kClose)->click();
    });
    Frame().OnCommand(commands::kSettingVelocity);

    EXPECT_EQ(cancelled, QStringLiteral("No Range For Modify,Please Select It!"));
    EXPECT_TRUE(chosen.startsWith(QStringLiteral("Selected Track Is:"))) << chosen.toStdString();
    std::vector<int> velocities;
    for (const midi::CMidiEvent& event : Frame().Document().Song().GetTrack(Frame().Document().Song().GetCurrentTrack())->GetEvents()) {
        // A note-on with velocity 0 ends a note in MIDI, so it is left out; what remains is one
        // value for each of the three notes from SetUp.
        if (const midi::CNoteOnMessage* note = midi::NoteOnOf(event); note != nullptr && note->GetVelocity() > 0)
            velocities.push_back(note->GetVelocity());
    }
    EXPECT_EQ(velocities, (std::vector<int>{55, 55, 55}));
    // Three notes changed but one step added, so a single undo takes the whole change back.
    EXPECT_EQ(Frame().Document().Undo().GetLast(), steps + 1);
    EXPECT_TRUE(Frame().Document().IsModified());
    ASSERT_FALSE(m_boxes.Shown().empty());
    EXPECT_EQ(m_boxes.Shown().back().text, QStringLiteral("Modify Velocity Is Over!"));
}

} // namespace
