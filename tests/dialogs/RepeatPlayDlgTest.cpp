// The repeat-play dialog driven as a user drives it over a song of 32 bars:
// the list it opens with, Add, Insert, Modify, Delete and Default on its copy
// of the play ranges, and the fields it refuses.
#include "dialogs/RepeatPlayDlg.h"

#include "dialogs/ReportList.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "texts/LangTexts.h"

#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/SongTicks.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/TreeRows.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using platform::MessageBoxRequest;
using platform::MsgButtons;
using platform::MsgIcon;

using nvtest::kBar;

// The list's rows as their four cells.
using Rows = nvtest::TreeRowTexts;

// Holds a song with notes in its first and its 32nd bar and one dialog over it. Tests call Open
// first, because the helpers below reach the controls through m_dialog. The dialog shows bars from
// 1 and its ranges store them from 0, so expected rows and PlayRange values differ by one.
class RepeatPlayDialog : public ::testing::Test {
protected:
    RepeatPlayDialog() {
        g_LangTexts().SetLanguage(CLangTexts::kEnglish);
        nvtest::AddTrack(m_song);
        midi::CMidiTrack& melody = nvtest::AddTrack(m_song);
        melody.InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
        // Bar index 31 is the 32nd bar, so this single note stretches the song to 32 bars.
        melody.InsertNote(31 * kBar, nvtest::NoteOnEvent(0, 62, 100, 96));
        // Has to follow the inserted notes, because the bar count depends on them. The 8 is not
        // the resulting count: the fixture ends up with 32 bars, and the same call on a song
        // without notes gives none.
        CSongBuilder(m_song).MeasureInfo().UpdateMeasureCount(0, 8);
    }
    ~RepeatPlayDialog() override { g_LangTexts().SetLanguage(m_language); }

    // A second call replaces the dialog and everything typed into it. References obtained from the
    // helpers before that call are then dangling.
    CRepeatPlayDlg& Open(const midi::CPlayRanges& ranges = {}) {
        m_dialog = std::make_unique<CRepeatPlayDlg>(m_song, ranges);
        m_dialog->show();
        return *m_dialog;
    }
    // Looks the control up by its id in decimal. The result is dereferenced at once, so the id
    // must belong to a control of this type in the open dialog.
    QLineEdit& Edit(int id) { return *m_dialog->findChild<QLineEdit*>(QString::number(id)); }
    QSpinBox& Spin(int id) { return *m_dialog->findChild<QSpinBox*>(QString::number(id)); }
    QTreeWidget& List() { return *m_dialog->findChild<QTreeWidget*>(QString::number(CRepeatPlayDlg::kList)); }
    void Click(int id) { m_dialog->findChild<QAbstractButton*>(QString::number(id))->click(); }
    // Writes the texts straight into the edits instead of setting spin box values, so that entries
    // which are no number, such as "x" or an empty text, reach the dialog's own check.
    void SetFields(const char* from, const char* to, const char* times) {
        Edit(CRepeatPlayDlg::kFromEdit).setText(QString::fromUtf8(from));
        Edit(CRepeatPlayDlg::kToEdit).setText(QString::fromUtf8(to));
        Edit(CRepeatPlayDlg::kTimesEdit).setText(QString::fromUtf8(times));
    }
    std::vector<QString> Fields() {
        return {Edit(CRepeatPlayDlg::kFromEdit).text(), Edit(CRepeatPlayDlg::kToEdit).text(),
                Edit(CRepeatPlayDlg::kTimesEdit).text()};
    }
    Rows ListRows() { return nvtest::TreeRows(List()); }
    // The leading :: is needed: without it the name would find this member, which takes no
    // argument, instead of the free function.
    int SelectedRow() { return ::SelectedRow(List()); }
    void ClickRow(int row) { nvtest::ClickTreeRow(List(), row); }
    static MessageBoxRequest Notice(const char* text) {
        return {QString::fromUtf8(text), QStringLiteral("Notice!"), MsgButtons::Ok, MsgIcon::None};
    }

    nvtest::CScriptedMessageBoxes m_boxes;
    // Initialised before the constructor body switches to English, so the destructor can restore
    // the earlier language.
    std::int32_t m_language = g_LangTexts().GetLanguage();
    CMusicScore m_song;
    // Declared last and so destroyed first, while the song it was opened on and the scripted boxes
    // still exist.
    std::unique_ptr<CRepeatPlayDlg> m_dialog;
};

TEST_F(RepeatPlayDialog, AnEmptyListOpensAsTheWholeSong) {
    Open();
    EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("Repeat Play Setting"));
    // The end bar is exclusive: 33 is the bar after the last one, stored as index 32 and tick 32 *
    // kBar. The range from 1 to 33 therefore plays all 32 bars.
    EXPECT_EQ(ListRows(), (Rows{{"0", "1", "33", "1"}}));
    EXPECT_EQ(SelectedRow(), 0);
    EXPECT_EQ(Fields(), (std::vector<QString>{"1", "33", "1"}));
    // Both spin boxes share the limits 1 to 33. A start of 33 is still refused in the end, because
    // no larger end bar exists.
    for (const int spin : {CRepeatPlayDlg::kFromSpin, CRepeatPlayDlg::kToSpin}) {
        EXPECT_EQ(Spin(spin).minimum(), 1) << spin;
        EXPECT_EQ(Spin(spin).maximum(), 33) << spin;
    }
    EXPECT_EQ(Spin(CRepeatPlayDlg::kTimesSpin).maximum(), CRepeatPlayDlg::kMaxRepeat);
    ASSERT_EQ(m_dialog->Ranges().Get().size(), 1u);
    EXPECT_EQ(m_dialog->Ranges().Get()[0], (PlayRange{0, 32, 0, 32 * kBar, 1}));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(RepeatPlayDialog, AddAppendsTheFieldsRangeWithItsTicks) {
    Open();
    SetFields("5", "9", "2");
    Click(CRepeatPlayDlg::kAdd);
    EXPECT_EQ(ListRows(), (Rows{{"0", "1", "33", "1"}, {"1", "5", "9", "2"}}));
    EXPECT_EQ(SelectedRow(), 1);
    ASSERT_EQ(m_dialog->Ranges().Get().size(), 2u);
    // Bars 5 to 9 are stored as 4 to 8, with ticks from 4 * kBar to 8 * kBar, so four bars are
    // played twice. The ticks are derived from the bars, as the fields carry only bar numbers.
    EXPECT_EQ(m_dialog->Ranges().Get()[1], (PlayRange{4, 8, 4 * kBar, 8 * kBar, 2}));
    // The last bar the song uses can close a range.
    SetFields("30", "33", "1");
    Click(CRepeatPlayDlg::kAdd);
    ASSERT_EQ(m_dialog->Ranges().Get().size(), 3u);
    EXPECT_EQ(m_dialog->Ranges().Get()[2], (PlayRange{29, 32, 29 * kBar, 32 * kBar, 1}));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// Every button that takes the fields refuses them alike, and leaves the list.
TEST_F(RepeatPlayDialog, FieldsOutOfRangeOrNoNumberAreRefused) {
    struct Case {
        const char* from;
        const char* to;
        const char* times;
        MessageBoxRequest box;
    };
    // Two kinds of refusal: a field that is no number or outside its own limits gets the box for
    // that field, while valid numbers in the wrong order get the notice. Equal bars count as wrong
    // order, since 5 to 5 would hold no bar. 34 is one past the largest end bar, and 0 and 101 lie
    // on either side of the permitted repeats.
    const Case cases[] = {
        {"9", "5", "1", Notice("The start measure must less than end measure")},
        {"5", "5", "1", Notice("The start measure must less than end measure")},
        {"0", "5", "1", nvtest::ExchangeErrorBox(CRepeatPlayDlg::kFromEdit)},
        {"-3", "5", "1", nvtest::ExchangeErrorBox(CRepeatPlayDlg::kFromEdit)},
        {"5", "34", "1", nvtest::ExchangeErrorBox(CRepeatPlayDlg::kToEdit)},
        {"x", "5", "1", nvtest::ExchangeErrorBox(CRepeatPlayDlg::kFromEdit)},
        {"5", "", "1", nvtest::ExchangeErrorBox(CRepeatPlayDlg::kToEdit)},
        {"5", "9", "0", nvtest::ExchangeErrorBox(CRepeatPlayDlg::kTimesEdit)},
        {"5", "9", "101", nvtest::ExchangeErrorBox(CRepeatPlayDlg::kTimesEdit)},
        {"5", "9", "2x", nvtest::ExchangeErrorBox(CRepeatPlayDlg::kTimesEdit)},
    };
    Open();
    // A copy, so the comparison after each click is with the opening state and not with the
    // dialog's live list.
    const std::vector<PlayRange> before = m_dialog->Ranges().Get();
    for (const int button : {CRepeatPlayDlg::kAdd, CRepeatPlayDlg::kInsert, CRepeatPlayDlg::kModify}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << button << ": " << c.from << " " << c.to << " " << c.times);
            // Gives Insert and Modify a selected row, so a refusal cannot be mistaken for a
            // missing selection. It must come before SetFields, because a click also fills the
            // fields from the row.
            ClickRow(0);
            SetFields(c.from, c.to, c.times);
            // The boxes pile up over all cases, so each case checks for exactly one more than
            // before.
            const std::size_t boxes = m_boxes.Shown().size();
            Click(button);
            ASSERT_EQ(m_boxes.Shown().size(), boxes + 1);
            EXPECT_EQ(m_boxes.Shown().back(), c.box);
            EXPECT_EQ(m_dialog->Ranges().Get(), before);
            EXPECT_EQ(ListRows().size(), 1u);
        }
    }
}

TEST_F(RepeatPlayDialog, InsertGoesAfterTheSelectedRowOrFirstWithTheFirstRowNotice) {
    Open();
    SetFields("5", "9", "2");
    Click(CRepeatPlayDlg::kInsert);
    EXPECT_EQ(ListRows(), (Rows{{"0", "1", "33", "1"}, {"1", "5", "9", "2"}})) << "row 0 was selected";
    EXPECT_EQ(SelectedRow(), 1);

    // Without a selection the new row goes to the front, and the front row has to start at bar 1.
    // The start typed as 3 is replaced by 1 after the notice while the end 4 stays, which gives
    // bars 0 to 3 and ticks 0 to 3 * kBar.
    List().clearSelection();
    SetFields("3", "4", "3");
    Click(CRepeatPlayDlg::kInsert);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0], Notice("First row must begin from first measure!"));
    EXPECT_EQ(ListRows(), (Rows{{"0", "1", "4", "3"}, {"1", "1", "33", "1"}, {"2", "5", "9", "2"}}));
    EXPECT_EQ(SelectedRow(), 0);
    EXPECT_EQ(m_dialog->Ranges().Get()[0], (PlayRange{0, 3, 0, 3 * kBar, 3}));
}

TEST_F(RepeatPlayDialog, ModifyAndDeleteTakeTheSelectedRowOnly) {
    midi::CPlayRanges ranges;
    ranges.Add({0, 32, 0, 32 * kBar, 1});
    ranges.Add({4, 8, 4 * kBar, 8 * kBar, 2});
    Open(ranges);
    ClickRow(1);
    EXPECT_EQ(Fields(), (std::vector<QString>{"5", "9", "2"})) << "a click shows the row";

    // With nothing selected, Modify and Delete do nothing and show no box either; the check for no
    // boxes at the end of the test covers this step too.
    List().clearSelection();
    SetFields("2", "3", "4");
    Click(CRepeatPlayDlg::kModify);
    Click(CRepeatPlayDlg::kDelete);
    EXPECT_EQ(m_dialog->Ranges().Get(), ranges.Get()) << "nothing selected, nothing changed";

    // The click overwrites the fields with 5, 9, 2, so the new values have to be typed again after
    // it.
    ClickRow(1);
    SetFields("2", "3", "4");
    Click(CRepeatPlayDlg::kModify);
    EXPECT_EQ(ListRows(), (Rows{{"0", "1", "33", "1"}, {"1", "2", "3", "4"}}));
    EXPECT_EQ(SelectedRow(), 1);
    // Needs no new click, because Modify leaves its row selected. The row deleted is the one just
    // changed.
    Click(CRepeatPlayDlg::kDelete);
    EXPECT_EQ(ListRows(), (Rows{{"0", "1", "33", "1"}}));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(RepeatPlayDialog, DefaultIsOneRangeOverTheSongAndNoneForAnEmptySong) {
    // Neither range covers the song, so the single row from 1 to 33 after Default can only come
    // from the song's length.
    midi::CPlayRanges ranges;
    ranges.Add({0, 2, 0, 2 * kBar, 1});
    ranges.Add({4, 8, 4 * kBar, 8 * kBar, 2});
    Open(ranges);
    EXPECT_EQ(Fields(), (std::vector<QString>{"1", "3", "1"})) << "the first range";
    Click(CRepeatPlayDlg::kDefault);
    EXPECT_EQ(ListRows(), (Rows{{"0", "1", "33", "1"}}));
    EXPECT_EQ(SelectedRow(), 0);

    // Has no tracks and so no bars, even after the count is updated. The dialog over it still
    // receives the two ranges from above.
    CMusicScore empty;
    CSongBuilder(empty).MeasureInfo().UpdateMeasureCount(0, 8);
    CRepeatPlayDlg onEmpty(empty, ranges);
    onEmpty.show();
    EXPECT_EQ(onEmpty.findChild<QTreeWidget*>(QString::number(CRepeatPlayDlg::kList))->topLevelItemCount(), 0)
        << "the list is not shown for a song without bars";
    // Default drops the two ranges passed in and adds none, since a range needs at least one bar.
    onEmpty.findChild<QAbstractButton*>(QString::number(CRepeatPlayDlg::kDefault))->click();
    EXPECT_TRUE(onEmpty.Ranges().Get().empty());
}

TEST_F(RepeatPlayDialog, CloseAcceptsAndEscapeRejects) {
    Open();
    Click(CRepeatPlayDlg::kClose);
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    // Opens a fresh dialog, because the first one has already finished with its own result.
    Open();
    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
}

} // namespace
