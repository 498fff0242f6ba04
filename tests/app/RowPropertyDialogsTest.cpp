// The system and row property dialogs of the page view, driven through the
// real frame on a song of several pages opened from a file made here.
#include "app/MainFrame.h"
#include "commands/CommandIds.h"
#include "dialogs/InstrumentGroupDlg.h"
#include "dialogs/MultiRowPropertyDlg.h"
#include "dialogs/ScoreRowProertyDlg.h"
#include "layout/MultiRow.h"
#include "layout/PagesManager.h"
#include "layout/SinglePage.h"
#include "layout/SongPages.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"
#include "texts/LangTexts.h"
#include "ui/GridCtrl.h"

#include "tests/app/ScrollRowsFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A property dialog is modal: the call that opens it returns only once it is closed. The helpers
// here therefore plan the test's actions with a timer first and open the dialog after it, and the
// checks on the document follow when the dialog has gone.
class RowPropertyDialogs : public nvtest::CScrollRowsTest {
protected:
    static constexpr int kBars = 64;

    void SetUp() override {
        CMusicScore fresh;
        CSongBuilder(fresh).NewSong();
        // Four quarters in the song's own ticks, so the notes below start exactly on bar lines
        // whatever the resolution; a note starting elsewhere would blur which bars are empty.
        const int bar = 4 * fresh.GetPPQ();
        // The first track plays in the even bars only; the second in every bar.
        std::vector<nvtest::PlacedNote> even;
        std::vector<nvtest::PlacedNote> every;
        for (int b = 0; b < kBars; ++b) {
            if (b % 2 == 0)
                even.push_back({b * bar, bar / 2, 60});
            every.push_back({b * bar, bar / 2, 64});
        }
        OpenMidiFile({even, every});
        Frame().OnCommand(commands::kWindowPageView);
        // The tests of the buttons for all rows need systems beyond the current page, or an apply
        // that stopped at the page's end would pass.
        ASSERT_GT(Pages().GetPageCount(), 1) << "a song of several pages";
        ASSERT_GE(SystemCount(), 3);
    }

    CPagesManager& Pages() { return Global::Instance().Pages().GetPagesManager(); }
    CSongDocument& Document() { return Frame().Document(); }
    int Steps() { return Document().Undo().GetCurrent(); }
    // Counted anew at each call, since an apply or an undo can bring a new layout with it.
    int SystemCount() {
        int count = 0;
        for (CSinglePage& page : Pages().GetPages())
            count += static_cast<int>(page.GetSystems().size());
        return count;
    }
    // The system by its index over all pages.
    CMultiRow& System(int index) {
        // Takes each page's count off the index until it falls within a page: with pages of 3 and
        // 4 systems, index 5 passes the first page as 5 - 3 = 2 and gives the third system of the
        // second. An index past the last system ends in the throw below.
        for (CSinglePage& page : Pages().GetPages()) {
            const int here = static_cast<int>(page.GetSystems().size());
            if (index < here)
                return page.GetSystems().at(static_cast<std::size_t>(index));
            index -= here;
        }
        throw std::out_of_range("no such system");
    }
    // Taken from the current page, so it is the same as System(0) only while the first page is
    // shown. Callers fetch it again after an edit instead of keeping the reference, and so read
    // the layout in force at that moment.
    CMultiRow& FirstSystem() { return Pages().GetCurrentPageRecord()->GetSystems().at(0); }

    template <class Dialog> static Dialog& Modal() {
        // The cast also fails when some other modal window, such as a message box, is in front, so
        // a test never acts on the wrong window.
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            throw std::logic_error("the dialog is not open");
        return *dialog;
    }
    template <class Widget> static Widget& Child(QWidget& dialog, int id) {
        // The controls carry their numeric id as object name, so id 1 is found as the child named
        // "1", at whatever depth it sits in the dialog.
        auto* child = dialog.findChild<Widget*>(QString::number(id));
        if (child == nullptr)
            throw std::logic_error("no such control");
        return *child;
    }
    // In these dialogs 1 is the id of OK and 2 that of Cancel.
    static void Click(QWidget& dialog, int id) { Child<QAbstractButton>(dialog, id).click(); }
    // setText emits textChanged just as typing does, so a dialog that holds a value to its range
    // shows the corrected text at once.
    static void Type(QWidget& dialog, int id, const QString& text) { Child<QLineEdit>(dialog, id).setText(text); }

    // Opens the dialog of the first system as a double click does and lets the
    // test act in it; the act ends with OK or Cancel.
    void WithSystemDialog(const std::function<void(CMultiRowPropertyDlg&)>& act) {
        bool ran = false;
        // Must be set before EditProperties, which blocks: the timer fires in the dialog's own
        // event loop. The captured locals stay valid, because this function cannot return while
        // the dialog is open.
        QTimer::singleShot(0, [&] {
            CMultiRowPropertyDlg& dialog = Modal<CMultiRowPropertyDlg>();
            ran = true;
            act(dialog);
            // An act that left the dialog open, on purpose or through a failed ASSERT, would
            // otherwise keep EditProperties from ever returning.
            if (dialog.isVisible())
                dialog.reject();
        });
        CMultiRow& system = FirstSystem();
        // The result is 1 however the dialog was closed, by Cancel as well as by OK; whether
        // something was stored shows only in the undo steps and the system's values.
        EXPECT_EQ(system.EditProperties(system.Scene(), &Frame(), 1), 1);
        EXPECT_TRUE(ran) << "the dialog opened";
    }
    // The same for the numbered (kind 0) or staff row of the first system's
    // first track row.
    void WithRowDialog(int kind, const std::function<void(CScoreRowProertyDlg&)>& act) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            CScoreRowProertyDlg& dialog = Modal<CScoreRowProertyDlg>();
            ran = true;
            act(dialog);
            if (dialog.isVisible())
                dialog.reject();
        });
        // Fetched before the dialog opens and used only to open it; the checks afterwards go
        // through FirstSystem again.
        CMonoRow& trackRow = FirstSystem().GetTrackRow(0);
        // The two rows are of different types, so both sides are cast to the base they share to
        // give the conditional one type. A kind other than 0 means the staff row.
        CRgnSelCtrl& row = kind == 0 ? static_cast<CRgnSelCtrl&>(trackRow.GetNumberedRow())
                                     : static_cast<CRgnSelCtrl&>(trackRow.GetStaffRow());
        EXPECT_EQ(row.EditProperties(row.Scene(), &Frame(), 1), 1);
        EXPECT_TRUE(ran) << "the dialog opened";
    }
    void Undo() { Frame().OnCommand(commands::kEditUndo); }
    void Redo() { Frame().OnCommand(commands::kEditRedo); }
};

// Indents and widths as the system holds them, typed and confirmed with OK.
TEST_F(RowPropertyDialogs, SystemDialogShowsTruncatedIndentsAndOkRecordsOnlyAChange) {
    struct Case {
        const char* name;
        float storedLeft;
        int typedEdit;          // 0: nothing typed
        const char* typed;
        const char* shownLeft;  // the left indent's edit once typed
        const char* shownKey;   // the key width's edit once typed
        float leftAfter;
        int keyAfter;           // -1: as before
        int steps;
    };
    // The second case shows why a plain OK can be a change: -12.7 is shown as -12, OK reads the
    // -12 back and stores it, and that differs from the stored value. In the first case the same
    // -12 equals what was there, so no step is made.
    const Case cases[] = {
        {"whole indents confirmed unchanged", -12.0f, 0, "", "-12", nullptr, -12.0f, -1, 0},
        {"a dragged indent truncates and counts as a change", -12.7f, 0, "", "-12", nullptr, -12.0f, -1, 1},
        {"a typed indent past the top is held to it", 5.0f, CMultiRowPropertyDlg::kLeftIndentId, "700", "600",
         nullptr, 600.0f, -1, 1},
        {"a typed width below 0 becomes 0", 5.0f, CMultiRowPropertyDlg::kKeyWidthId, "-20", "5", "0", 5.0f, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the starting value directly on the system, ahead of reading the step count, so that
        // only what the dialog does is counted. The cases share one song, and each begins with the
        // key width the one before it left.
        FirstSystem().SetIndents(c.storedLeft, FirstSystem().GetRightIndent());
        const int keyBefore = FirstSystem().GetKeyWidth();
        const int steps = Steps();
        QString opened;
        WithSystemDialog([&](CMultiRowPropertyDlg& dialog) {
            opened = Child<QLineEdit>(dialog, CMultiRowPropertyDlg::kLeftIndentId).text();
            if (c.typedEdit != 0)
                Type(dialog, c.typedEdit, QString::fromUtf8(c.typed));
            EXPECT_EQ(Child<QLineEdit>(dialog, CMultiRowPropertyDlg::kLeftIndentId).text(), c.shownLeft);
            if (c.shownKey != nullptr) {
                EXPECT_EQ(Child<QLineEdit>(dialog, CMultiRowPropertyDlg::kKeyWidthId).text(), c.shownKey);
            }
            Click(dialog, 1);
            EXPECT_FALSE(dialog.isVisible());
        });
        // The text as it stood before anything was typed; the cast drops the fraction toward zero,
        // so -12.7 gives "-12" and not "-13".
        EXPECT_EQ(opened, QString::number(static_cast<int>(c.storedLeft)));
        EXPECT_EQ(Steps(), steps + c.steps);
        EXPECT_EQ(FirstSystem().GetLeftIndent(), c.leftAfter);
        EXPECT_EQ(FirstSystem().GetKeyWidth(), c.keyAfter < 0 ? keyBefore : c.keyAfter);
    }
}

// The arrows move an indent within -100..500; a box ticked but not yet read
// keeps its tick through a step.
TEST_F(RowPropertyDialogs, SystemDialogArrowsStayInRangeAndKeepTicks) {
    WithSystemDialog([&](CMultiRowPropertyDlg& dialog) {
        auto& spin = Child<CSpinButton>(dialog, CMultiRowPropertyDlg::kLeftSpinId);
        auto& left = Child<QLineEdit>(dialog, CMultiRowPropertyDlg::kLeftIndentId);
        // Ticked without pressing any button, so the tick exists only in the control; a step that
        // filled the controls again from the stored values would lose it.
        Child<QCheckBox>(dialog, CMultiRowPropertyDlg::kHideStaffSymbolsId).setChecked(true);
        left.setText(QStringLiteral("-100"));
        spin.stepBy(-1);
        EXPECT_EQ(left.text(), "-100");
        // The first step goes from 499 to the top, 500, and the second has to stay there. The
        // arrows' top is lower than that of typing, which allows 600.
        left.setText(QStringLiteral("499"));
        spin.stepBy(1);
        spin.stepBy(1);
        EXPECT_EQ(left.text(), "500");
        EXPECT_TRUE(Child<QCheckBox>(dialog, CMultiRowPropertyDlg::kHideStaffSymbolsId).isChecked());
    });
}

// What cannot be read, and a system left showing no numbered row, are refused:
// the dialog stays open and nothing is stored.
TEST_F(RowPropertyDialogs, SystemDialogRefusesUnreadableFieldsAndNoShownRow) {
    const int steps = Steps();
    const float left = FirstSystem().GetLeftIndent();
    WithSystemDialog([&](CMultiRowPropertyDlg& dialog) {
        // A good value is typed next to the unreadable one, so that a dialog which stored the
        // fields one by one before meeting the bad one would be caught by the indent check at the
        // end.
        Type(dialog, CMultiRowPropertyDlg::kLeftIndentId, QStringLiteral("30"));
        Type(dialog, CMultiRowPropertyDlg::kTimeWidthId, QStringLiteral("wide"));
        for (const int button : {CMultiRowPropertyDlg::kApplyIndentsId, 1}) {
            // Counted anew for each button, so that each refusal is seen to show one box of its
            // own.
            const std::size_t boxes = m_boxes.Shown().size();
            Click(dialog, button);
            ASSERT_EQ(m_boxes.Shown().size(), boxes + 1);
            EXPECT_EQ(m_boxes.Shown().back(), nvtest::ExchangeErrorBox(CMultiRowPropertyDlg::kTimeWidthId));
            EXPECT_TRUE(dialog.isVisible());
        }
        // Makes all fields readable again; otherwise OK would be refused for the width once more
        // and never reach the check for a shown numbered row.
        Type(dialog, CMultiRowPropertyDlg::kTimeWidthId, QStringLiteral("30"));
        for (int r = 0; r < dialog.Grid().Grid().RowCount(); ++r)
            dialog.Grid().SetCellValue(r, CMultiRowPropertyDlg::kNumberedColumn, CRgnSelCtrl::kNeverShown);
        Click(dialog, 1);
        ASSERT_FALSE(m_boxes.Shown().empty());
        EXPECT_EQ(m_boxes.Shown().back().text, g_LangTexts().Row(CMultiRowPropertyDlg::kNothingShownRow));
        EXPECT_EQ(m_boxes.Shown().back().caption, QString());
        EXPECT_TRUE(dialog.isVisible());
    });
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(FirstSystem().GetLeftIndent(), left);
}

// An apply button is one undo step even when the dialog is then cancelled,
// and the step survives the new layout.
TEST_F(RowPropertyDialogs, SystemApplyIsOneStepThatUndoTakesBackAndRedoBrings) {
    const float left = FirstSystem().GetLeftIndent();
    const int steps = Steps();
    WithSystemDialog([&](CMultiRowPropertyDlg& dialog) {
        Type(dialog, CMultiRowPropertyDlg::kLeftIndentId, QStringLiteral("30"));
        Click(dialog, CMultiRowPropertyDlg::kApplyIndentsId);
        // The step is there as soon as the button is clicked, while the dialog is still open; the
        // Cancel after it neither adds a step nor takes this one back.
        EXPECT_EQ(Steps(), steps + 1);
        Click(dialog, 2);
    });
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(FirstSystem().GetLeftIndent(), 30.0f);
    // The value read from the first system at the start serves for the second as well, since the
    // systems of a freshly opened song have the same indents.
    EXPECT_EQ(System(1).GetLeftIndent(), left) << "the other systems keep theirs";
    Undo();
    EXPECT_EQ(FirstSystem().GetLeftIndent(), left);
    Redo();
    EXPECT_EQ(FirstSystem().GetLeftIndent(), 30.0f) << "the step holds the layout the dialog stored";
}

// "应用到所有行" under the grid gives every system's track row k the display
// modes of this system's track row k, as one step.
TEST_F(RowPropertyDialogs, ModesApplyToEverySystem) {
    const int steps = Steps();
    WithSystemDialog([&](CMultiRowPropertyDlg& dialog) {
        ASSERT_EQ(dialog.Grid().Grid().RowCount(), 2);
        // The length column tells the bars of the whole track, not those of this system.
        EXPECT_EQ(dialog.Grid().GetCellValue(1, CMultiRowPropertyDlg::kLengthColumn).IntValue(),
                  Frame().Document().Song().GetTrackBarCount(FirstSystem().GetTrackRow(1).GetNumberedRow().GetTrackIndex()));
        // Three cells are changed in two rows, and the button still makes one step of them for all
        // systems; Cancel afterwards leaves it in place.
        dialog.Grid().SetCellValue(0, CMultiRowPropertyDlg::kNumberedColumn, CRgnSelCtrl::kAlwaysShown);
        dialog.Grid().SetCellValue(0, CMultiRowPropertyDlg::kStaffColumn, CRgnSelCtrl::kNeverShown);
        dialog.Grid().SetCellValue(1, CMultiRowPropertyDlg::kStaffColumn, CRgnSelCtrl::kAlwaysShown);
        Click(dialog, CMultiRowPropertyDlg::kModesToAllId);
        Click(dialog, 2);
    });
    EXPECT_EQ(Steps(), steps + 1);
    for (int s = 0; s < SystemCount(); ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(System(s).GetTrackRow(0).GetNumberedRow().GetDisplayMode(), CRgnSelCtrl::kAlwaysShown);
        EXPECT_EQ(System(s).GetTrackRow(0).GetStaffRow().GetDisplayMode(), CRgnSelCtrl::kNeverShown);
        EXPECT_EQ(System(s).GetTrackRow(1).GetStaffRow().GetDisplayMode(), CRgnSelCtrl::kAlwaysShown);
    }
}

// The indent box's and the width box's "应用到所有行" give every system the
// values, each as one step; the indents become the layout's own.
TEST_F(RowPropertyDialogs, IndentsAndWidthsApplyToEverySystem) {
    const int steps = Steps();
    WithSystemDialog([&](CMultiRowPropertyDlg& dialog) {
        Type(dialog, CMultiRowPropertyDlg::kLeftIndentId, QStringLiteral("25"));
        Type(dialog, CMultiRowPropertyDlg::kRightIndentId, QStringLiteral("15"));
        Click(dialog, CMultiRowPropertyDlg::kIndentsToAllId);
        EXPECT_EQ(Steps(), steps + 1);
        Type(dialog, CMultiRowPropertyDlg::kKeyWidthId, QStringLiteral("60"));
        Type(dialog, CMultiRowPropertyDlg::kTimeWidthId, QStringLiteral("20"));
        Click(dialog, CMultiRowPropertyDlg::kWidthsToAllId);
        EXPECT_EQ(Steps(), steps + 2);
        Click(dialog, 2);
    });
    // Besides the systems, the layout's own parameters have to take the indents; they hold them as
    // whole numbers, while the systems hold floats.
    const LayoutParams& params = SongPages(Frame().Document().Song()).GetPagesUndo().GetParams();
    EXPECT_EQ(params.nLeftIndent, 25);
    EXPECT_EQ(params.nRightIndent, 15);
    for (int s = 0; s < SystemCount(); ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(System(s).GetLeftIndent(), 25.0f);
        EXPECT_EQ(System(s).GetRightIndent(), 15.0f);
        EXPECT_EQ(System(s).GetKeyWidth(), 60);
        EXPECT_EQ(System(s).GetMeterWidth(), 20);
    }
    // Takes back only the later of the two steps, the widths. The last system is checked because
    // it lies on another page than the one the dialog was opened from.
    Undo();
    EXPECT_EQ(System(SystemCount() - 1).GetLeftIndent(), 25.0f) << "the widths went back alone";
    EXPECT_NE(System(SystemCount() - 1).GetKeyWidth(), 60);
}

// The frame's command opens the dialog of the selected row's system.
TEST_F(RowPropertyDialogs, TheCommandOpensTheSelectedSystemsDialog) {
    // The command is given no system, so the selection made here is what leads it to one.
    FirstSystem().GetTrackRow(1).GetNumberedRow().SetSelected(1);
    bool opened = false;
    QTimer::singleShot(0, [&] {
        CMultiRowPropertyDlg& dialog = Modal<CMultiRowPropertyDlg>();
        opened = dialog.windowTitle() == g_LangTexts().Row(975);
        // The command returns only after the dialog is closed, so without this the test would
        // hang.
        dialog.reject();
    });
    Frame().OnCommand(commands::kScoreSystemProperties);
    EXPECT_TRUE(opened);
}

TEST_F(RowPropertyDialogs, MoreRowsThanTheGridShowsNarrowTheMiddleColumns) {
    // The columns are found by their header texts, so the check does not depend on their order in
    // the grid.
    const auto widths = [](CMultiRowPropertyDlg& dialog) {
        CGridCtrl& grid = Child<CGridCtrl>(dialog, CMultiRowPropertyDlg::kGridId);
        return std::make_pair(grid.Grid().Column(grid.FindColumn(g_LangTexts().Row(981))).m_width,
                              grid.Grid().Column(grid.FindColumn(g_LangTexts().Row(982))).m_width);
    };
    std::pair<int, int> shown;
    // The act only measures and leaves the dialog open; the helper then cancels it.
    WithSystemDialog([&](CMultiRowPropertyDlg& dialog) { shown = widths(dialog); });
    EXPECT_EQ(shown, std::make_pair(90, 105)) << "two rows fit";

    const std::vector<nvtest::PlacedNote> bar = {{0, 480, 60}};
    // Replaces the song from SetUp with one of five tracks, a single note each, and so gives the
    // grid five rows. Together the two columns take 90 + 105 = 195 before and 96 + 98 = 194 after.
    OpenMidiFile({bar, bar, bar, bar, bar});
    Frame().OnCommand(commands::kWindowPageView);
    ASSERT_EQ(FirstSystem().GetTrackRowCount(), 5);
    WithSystemDialog([&](CMultiRowPropertyDlg& dialog) { shown = widths(dialog); });
    EXPECT_EQ(shown, std::make_pair(96, 98)) << "five rows scroll";
}

TEST_F(RowPropertyDialogs, TheGroupsButtonOpensTheInstrumentGroupDialogOverTheSystemDialog) {
    bool groupsOpened = false;
    WithSystemDialog([&](CMultiRowPropertyDlg& dialog) {
        ASSERT_TRUE(Child<QAbstractButton>(dialog, CMultiRowPropertyDlg::kInstrumentGroupsId).isEnabled());
        // Planned before the click for the same reason as in the helpers: the click returns only
        // when the group dialog is closed. This timer fires inside that second dialog's loop,
        // where it is the active modal window.
        QTimer::singleShot(0, [&] {
            auto* groups = dynamic_cast<CInstrumentGroupDlg*>(QApplication::activeModalWidget());
            // The parent must be the system dialog and not the frame, so that the group dialog
            // stays above the window it was opened from.
            groupsOpened = groups != nullptr && groups->parentWidget() == &dialog;
            if (groups != nullptr)
                groups->reject();
        });
        Click(dialog, CMultiRowPropertyDlg::kInstrumentGroupsId);
        dialog.reject();
    });
    EXPECT_TRUE(groupsOpened);
}

// The whole-track button hides exactly the track's empty bars; cleared, it
// shows them again; each press is one step that undo takes back.
TEST_F(RowPropertyDialogs, HidingEmptyBarsOfTheWholeTrack) {
    const int track = FirstSystem().GetTrackRow(0).GetNumberedRow().GetTrackIndex();
    // Collects the hidden word of each bar record the track has at the time of the call. The lists
    // are compared whole, so the last undo must bring back the number of records too, not only
    // their values.
    const auto hidden = [&] {
        const midi::CTrackScoreSettings& records = Frame().Document().Song().GetTrack(track)->Settings();
        std::vector<int> words;
        for (int bar = 0; bar < records.GetBarRecordCount(); ++bar)
            words.push_back(records.GetBarRecord(bar).values[midi::TrackBarRecord::kHiddenWord]);
        return words;
    };
    const std::vector<int> before = hidden();
    const int steps = Steps();
    std::vector<int> afterHiding;
    std::vector<int> afterShowing;
    WithRowDialog(0, [&](CScoreRowProertyDlg& dialog) {
        Child<QCheckBox>(dialog, CScoreRowProertyDlg::kHideEmptyId).setChecked(true);
        Click(dialog, CScoreRowProertyDlg::kEmptyOnTrackId);
        afterHiding = hidden();
        EXPECT_EQ(Steps(), steps + 1);
        Child<QCheckBox>(dialog, CScoreRowProertyDlg::kHideEmptyId).setChecked(false);
        Click(dialog, CScoreRowProertyDlg::kEmptyOnTrackId);
        afterShowing = hidden();
        EXPECT_EQ(Steps(), steps + 2);
        Click(dialog, 2);
    });
    const midi::CMidiTrack& played = *Frame().Document().Song().GetTrack(track);
    // The loop below indexes the list by bar, so there must be a record for each of the song's
    // bars.
    ASSERT_GE(static_cast<int>(afterHiding.size()), kBars);
    for (int b = 0; b < kBars; ++b) {
        SCOPED_TRACE(b);
        // Confirms first that the song has the empty bars the test relies on: the first track
        // plays in bars 0, 2, 4 and so on, so with b counted from 0 the odd ones are empty and
        // have to be hidden.
        EXPECT_EQ(played.Analysis().IsBarEmpty(b) != 0, b % 2 == 1) << "the song as made";
        EXPECT_EQ(afterHiding[static_cast<std::size_t>(b)], b % 2 == 1 ? 1 : 0);
        EXPECT_EQ(afterShowing[static_cast<std::size_t>(b)], 0);
    }
    // One undo takes back only the showing, so the bars are hidden again; the second returns to
    // the state before the dialog.
    Undo();
    EXPECT_EQ(hidden(), afterHiding);
    Undo();
    EXPECT_EQ(hidden(), before);
}

// The line's bar-line button marks the bars of the row's line alone; the
// track's name button clears the name of the track's first row in every
// system; each is one step.
TEST_F(RowPropertyDialogs, BarLinesOnTheLineAndTheNameOnTheWholeTrack) {
    const int track = FirstSystem().GetTrackRow(0).GetNumberedRow().GetTrackIndex();
    const int lineEnd = FirstSystem().GetTrackRow(0).GetNumberedRow().GetEndBar();
    // With an end of 0 the loop below would expect no marked bar at all and prove nothing.
    ASSERT_GT(lineEnd, 0);
    const int steps = Steps();
    WithRowDialog(0, [&](CScoreRowProertyDlg& dialog) {
        Child<QCheckBox>(dialog, CScoreRowProertyDlg::kHideBarLinesId).setChecked(true);
        Click(dialog, CScoreRowProertyDlg::kBarLinesOnLineId);
        EXPECT_EQ(Steps(), steps + 1);
        Child<QCheckBox>(dialog, CScoreRowProertyDlg::kHideNameId).setChecked(true);
        Click(dialog, CScoreRowProertyDlg::kNameOnTrackId);
        EXPECT_EQ(Steps(), steps + 2);
        Click(dialog, 2);
    });
    const midi::CTrackScoreSettings& records = Frame().Document().Song().GetTrack(track)->Settings();
    for (int b = 0; b < kBars; ++b) {
        SCOPED_TRACE(b);
        // The first system starts at bar 0 and its end bar is not part of it, so the marked bars
        // are 0 to lineEnd - 1; the next line's first bar must already be 0.
        EXPECT_EQ(records.GetBarRecord(b).values[CScoreRowProertyDlg::kBarLineHiddenWord],
                  b < lineEnd ? 1 : 0);
    }
    for (int s = 0; s < SystemCount(); ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(System(s).GetTrackRow(0).ShowsName(), 0);
        EXPECT_EQ(System(s).GetTrackRow(1).ShowsName(), 1) << "the other track's rows keep their names";
    }
    // The name was the later step, so one undo brings it back; the last system shows that it
    // returns beyond the first page too.
    Undo();
    EXPECT_EQ(System(SystemCount() - 1).GetTrackRow(0).ShowsName(), 1);
}

// The caption tells the row's kind; OK stores the gap and the name flag as one
// step; a gap that is no number is refused.
TEST_F(RowPropertyDialogs, RowDialogCaptionAndOk) {
    // Nothing is stored by these two openings, since the helper cancels each dialog; the step
    // count is read after them.
    for (const int kind : {0, 1}) {
        WithRowDialog(kind, [&](CScoreRowProertyDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), g_LangTexts().Row(kind == 0 ? 969 : 970));
        });
    }
    const int steps = Steps();
    WithRowDialog(1, [&](CScoreRowProertyDlg& dialog) {
        Type(dialog, CScoreRowProertyDlg::kGapId, QStringLiteral("high"));
        const std::size_t boxes = m_boxes.Shown().size();
        Click(dialog, 1);
        ASSERT_EQ(m_boxes.Shown().size(), boxes + 1);
        EXPECT_EQ(m_boxes.Shown().back(), nvtest::ExchangeErrorBox(CScoreRowProertyDlg::kGapId));
        EXPECT_TRUE(dialog.isVisible());
        // A number above the range is not refused like the word before it but held to the top at
        // once, so 900 shows as 500.
        Type(dialog, CScoreRowProertyDlg::kGapId, QStringLiteral("900"));
        EXPECT_EQ(Child<QLineEdit>(dialog, CScoreRowProertyDlg::kGapId).text(), "500");
        Type(dialog, CScoreRowProertyDlg::kGapId, QStringLiteral("40"));
        Child<QCheckBox>(dialog, CScoreRowProertyDlg::kHideNameId).setChecked(true);
        Click(dialog, 1);
    });
    // The refused OK left no step behind, and the gap and the name flag of the accepted one share
    // a single step, so one undo returns both.
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(FirstSystem().GetTrackRow(0).GetStaffRow().GetExtraHeight(), 40);
    EXPECT_EQ(FirstSystem().GetTrackRow(0).ShowsName(), 0);
    Undo();
    EXPECT_EQ(FirstSystem().GetTrackRow(0).GetStaffRow().GetExtraHeight(), 0);
    EXPECT_EQ(FirstSystem().GetTrackRow(0).ShowsName(), 1);
}

} // namespace
