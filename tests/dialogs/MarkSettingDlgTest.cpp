// The marker dialog driven as a user drives it over a song document: the list
// and the position fields, Add, Modify and Delete as edits of the document (one
// undo step each, the song modified), the fields it refuses, the show-markers
// setting and how the dialog grows.
#include "dialogs/MarkSettingDlg.h"
#include "model/SongBuilder.h"

#include "dialogs/ReportList.h"
#include "model/MeasureInfo.h"
#include "model/MetaMessage.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/UndoManager.h"
#include "shell/SongDocument.h"
#include "texts/LangTexts.h"

#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/SongMarkers.h"
#include "tests/support/SongTicks.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/TreeRows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace {

using nvtest::kBar;
using nvtest::kBeat;
// Bar 7 (from 1) is the first of 3/8.
constexpr int kThreeEightBar = 7;

// A marker as {track, tick, text}.
using Marker = nvtest::SongMarker;
using Rows = nvtest::TreeRowTexts;

// Each test starts from three tracks, with a note in track 1 that must not turn up among the
// markers, and a grid that changes from 4/4 to 3/8. With kBar 384 and kBeat 96 ticks, bar 7 starts
// at 6 * 384 = 2304 and its beats are 48 ticks long. A test puts in its markers, calls
// StartHistory where it checks undo steps, then opens the dialog and works its controls through
// the helpers, which need an open dialog.
class MarkSettingDialog : public ::testing::Test {
protected:
    using Dlg = CMarkSettingDlg;

    MarkSettingDialog() {
        g_LangTexts().SetLanguage(CLangTexts::kEnglish);
        for (int t = 0; t < 3; ++t)
            nvtest::AddTrack(Song());
        CSongBuilder(Song()).Track(1)->InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, kBeat));
        CMeasureInfo& grid = CSongBuilder(Song()).MeasureInfo();
        grid.ResetMeterKey(0, 4, 4);
        // The entry counts its bar from 0, so kThreeEightBar - 1 = 6 is the bar shown as 7.
        grid.SetMeterKey(MeterKeyEntry{3, 8, 1, 0, 0, 0, kThreeEightBar - 1, 0}, 0);
        grid.UpdateMeterKeyTicks();
        grid.UpdateMeasureCount(0, 12);
    }
    ~MarkSettingDialog() override { g_LangTexts().SetLanguage(m_language); }

    CMusicScore& Song() { return m_document.Song(); }
    // The song as it stands becomes the first step of its history.
    void StartHistory() {
        m_document.StartHistory();
        // Cleared after the history has begun, so that a later IsModified answers for the dialog's
        // edits alone.
        m_document.SetModified(false);
    }
    // Writes straight into the track without an undo step, so a marker meant for the first step
    // has to go in before StartHistory.
    void PutMarker(int track, int tick, const char* text) {
        InsertMarkerEvent(*CSongBuilder(Song()).Track(track), tick, QString::fromUtf8(text));
    }
    // A marker in the tempo track and one in track 2, the song's first step;
    // the dialog opened with the second selected. The step it stands at.
    int OpenOverTwoMarkers() {
        PutMarker(0, 0, "Start");
        PutMarker(2, kBar, "Intro");
        StartHistory();
        Open(0);
        // Rows go by track, so row 1 is the marker of track 2.
        ClickRow(1);
        return m_document.Undo().GetCurrent();
    }
    // The new dialog is built before the assignment destroys the old one. References to the old
    // dialog or its controls are dead after the next Open.
    Dlg& Open(int tick) {
        m_dialog = std::make_unique<Dlg>(m_document, tick, m_showMarks);
        m_dialog->show();
        return *m_dialog;
    }
    // The controls have their decimal id as object name. findChild gives null unless both name and
    // type match, so the id must belong to a control of the helper's type.
    QLineEdit& Edit(int id) { return *m_dialog->findChild<QLineEdit*>(QString::number(id)); }
    QSpinBox& Spin(int id) { return *m_dialog->findChild<QSpinBox*>(QString::number(id)); }
    QTreeWidget& List() { return *m_dialog->findChild<QTreeWidget*>(QString::number(Dlg::kList)); }
    QAbstractButton& Button(int id) { return *m_dialog->findChild<QAbstractButton*>(QString::number(id)); }
    void SetPosition(const char* measure, const char* beat, const char* tick) {
        // The bar goes first: a change of bar sets new ranges for beat and tick and holds their
        // values to them, so values set earlier could be cut down.
        Edit(Dlg::kMeasureEdit).setText(QString::fromUtf8(measure));
        Edit(Dlg::kBeatEdit).setText(QString::fromUtf8(beat));
        Edit(Dlg::kTickEdit).setText(QString::fromUtf8(tick));
    }
    std::vector<QString> Position() {
        return {Edit(Dlg::kMeasureEdit).text(), Edit(Dlg::kBeatEdit).text(), Edit(Dlg::kTickEdit).text()};
    }
    Rows ListRows() { return nvtest::TreeRows(List()); }
    int SelectedRow() { return ::SelectedRow(List()); }
    void ClickRow(int row) { nvtest::ClickTreeRow(List(), row); }
    std::vector<Marker> SongMarkers() { return nvtest::SongMarkers(Song()); }

    nvtest::CScriptedMessageBoxes m_boxes;
    // Read before the constructor body switches to English, so this is the language the destructor
    // puts back.
    std::int32_t m_language = g_LangTexts().GetLanguage();
    CSongDocument m_document;
    std::int32_t m_showMarks = 0;
    // Declared last so that it is destroyed first, while the document and the setting it works on
    // still exist.
    std::unique_ptr<Dlg> m_dialog;
};

TEST_F(MarkSettingDialog, OpensAtTheTickWithTheSongsMarkersListed) {
    // This marker lies at 1000 and the one of track 2 at 384, yet this one is listed first: the
    // list goes by track before tick. A row starts with its number from 0 and the track in
    // brackets.
    PutMarker(0, 1000, "Verse");
    PutMarker(2, kBar, "Intro");
    Open(1000);
    EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("Mark Setting"));
    EXPECT_EQ(Position(), (std::vector<QString>{"3", "3", "40"})) << "1000 = 2 bars, 2 beats and 40";
    EXPECT_EQ(m_dialog->PositionToTick(), 1000);
    EXPECT_EQ(ListRows(), (Rows{{"0(0)", "3:3:40", "Verse"}, {"1(2)", "2:1:0", "Intro"}}));
    EXPECT_EQ(SelectedRow(), 0);
    EXPECT_EQ(Spin(Dlg::kMeasureSpin).maximum(), Song().GetMeasureInfo().GetMeasureCount()) << "the grid's bars";
    // Tick 1000 falls in a 4/4 bar, so there are 4 beats. The tick maximum is the full beat length
    // of 96, not 95.
    EXPECT_EQ(Spin(Dlg::kBeatSpin).maximum(), 4);
    EXPECT_EQ(Spin(Dlg::kTickSpin).maximum(), kBeat);
    ClickRow(1);
    EXPECT_EQ(Edit(Dlg::kText).text(), QStringLiteral("Intro"));
    EXPECT_EQ(Position(), (std::vector<QString>{"2", "1", "0"}));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(MarkSettingDialog, AddPutsTheMarkerIntoTheTempoTrackAsOneEdit) {
    PutMarker(2, kBar, "Intro");
    StartHistory();
    // Kept to compare by address: the edit puts a copy in the track's place, and the older step
    // holds on to this object.
    const midi::CMidiTrack* before = Song().GetTrack(0);
    const int step = m_document.Undo().GetCurrent();
    Open(0);
    // Bar 5, beat 2 is tick 4 * 384 + 96 = 1632.
    SetPosition("5", "2", "0");
    Edit(Dlg::kText).setText(QStringLiteral("Chorus"));
    Button(Dlg::kAdd).click();
    EXPECT_EQ(SongMarkers(), (std::vector<Marker>{{0, 4 * kBar + kBeat, "Chorus"}, {2, kBar, "Intro"}}));
    EXPECT_NE(Song().GetTrack(0), before) << "the track was copied for the edit";
    EXPECT_EQ(m_document.Undo().GetCurrent(), step + 1);
    EXPECT_TRUE(m_document.IsModified());
    EXPECT_EQ(ListRows(), (Rows{{"0(0)", "5:2:0", "Chorus"}, {"1(2)", "2:1:0", "Intro"}}));
    EXPECT_EQ(SelectedRow(), 0);

    ASSERT_TRUE(m_document.StepThroughHistory(false));
    EXPECT_EQ(SongMarkers(), (std::vector<Marker>{{2, kBar, "Intro"}}));
    EXPECT_EQ(Song().GetTrack(0), before) << "the older snapshot kept the track as it was";
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(MarkSettingDialog, ModifyMovesTheSelectedMarkerIntoTheTempoTrack) {
    const int step = OpenOverTwoMarkers();
    // Bar 3 starts at 2 * 384 = 768. The selected marker sits in track 2, so the edit takes it out
    // there and puts it into track 0, both within one undo step.
    SetPosition("3", "1", "0");
    Edit(Dlg::kText).setText(QStringLiteral("Later"));
    Button(Dlg::kModify).click();
    EXPECT_EQ(SongMarkers(), (std::vector<Marker>{{0, 0, "Start"}, {0, 2 * kBar, "Later"}}));
    EXPECT_EQ(m_document.Undo().GetCurrent(), step + 1);
    EXPECT_TRUE(m_document.IsModified());
    EXPECT_EQ(ListRows(), (Rows{{"0(0)", "1:1:0", "Start"}, {"1(0)", "3:1:0", "Later"}}));

    ASSERT_TRUE(m_document.StepThroughHistory(false));
    EXPECT_EQ(SongMarkers(), (std::vector<Marker>{{0, 0, "Start"}, {2, kBar, "Intro"}}));

    // Without a selected row nothing changes.
    Open(0);
    // The step back left the history at step, so an edit made without a selection would show as
    // one step more.
    List().clearSelection();
    Button(Dlg::kModify).click();
    Button(Dlg::kDelete).click();
    EXPECT_EQ(SongMarkers(), (std::vector<Marker>{{0, 0, "Start"}, {2, kBar, "Intro"}}));
    EXPECT_EQ(m_document.Undo().GetCurrent(), step);
}

TEST_F(MarkSettingDialog, DeleteRemovesTheSelectedMarkerAsOneEdit) {
    const int step = OpenOverTwoMarkers();
    EXPECT_TRUE(Button(Dlg::kDelete).isEnabled());
    Button(Dlg::kDelete).click();
    EXPECT_EQ(SongMarkers(), (std::vector<Marker>{{0, 0, "Start"}}));
    EXPECT_EQ(ListRows(), (Rows{{"0(0)", "1:1:0", "Start"}}));
    EXPECT_EQ(m_document.Undo().GetCurrent(), step + 1);
    EXPECT_TRUE(m_document.IsModified());
    // Delete works on the selected row, so the remaining one is clicked first.
    ClickRow(0);
    Button(Dlg::kDelete).click();
    EXPECT_TRUE(SongMarkers().empty());
    EXPECT_EQ(List().topLevelItemCount(), 0);
    EXPECT_EQ(m_document.Undo().GetCurrent(), step + 2);

    // Each deletion is a step of its own, so it takes two steps back to have both markers again.
    ASSERT_TRUE(m_document.StepThroughHistory(false));
    ASSERT_TRUE(m_document.StepThroughHistory(false));
    EXPECT_EQ(SongMarkers(), (std::vector<Marker>{{0, 0, "Start"}, {2, kBar, "Intro"}}));
}

TEST_F(MarkSettingDialog, ABarOfAnotherMeterSetsTheBeatAndTickRanges) {
    Open(0);
    // Valid in 4/4 but too far for 3/8: on the change to bar 7, beat 4 is cut to 3 and tick 90 to
    // 48.
    SetPosition("1", "4", "90");
    Edit(Dlg::kMeasureEdit).setText(QString::number(kThreeEightBar));
    EXPECT_EQ(Spin(Dlg::kBeatSpin).minimum(), 1);
    EXPECT_EQ(Spin(Dlg::kBeatSpin).maximum(), 3);
    EXPECT_EQ(Spin(Dlg::kTickSpin).minimum(), 0);
    EXPECT_EQ(Spin(Dlg::kTickSpin).maximum(), 48);
    EXPECT_EQ(Position(), (std::vector<QString>{"7", "3", "48"})) << "held to the bar's beats and the beat's ticks";
    // 2304 + 96 + 48 = 2448. As the tick maximum is inclusive, this position is already the tick
    // at which bar 8 begins.
    EXPECT_EQ(m_dialog->PositionToTick(), 6 * kBar + 2 * 48 + 48);
    Edit(Dlg::kMeasureEdit).setText(QStringLiteral("2"));
    EXPECT_EQ(Spin(Dlg::kBeatSpin).maximum(), 4);
    EXPECT_EQ(Spin(Dlg::kTickSpin).maximum(), kBeat);
}

TEST_F(MarkSettingDialog, PositionsOutsideTheGridOrNoNumbersAreRefused) {
    StartHistory();
    const int step = m_document.Undo().GetCurrent();
    // Bars are counted from 1, so the count itself is still a valid bar and one more is the first
    // to be refused.
    const int pastTheGrid = Song().GetMeasureInfo().GetMeasureCount() + 1;
    // A position with one bad field; control is the id of that field, which the error box must
    // name.
    struct Case {
        std::string measure;
        const char* beat;
        const char* tick;
        int control;
    };
    // 97 is one over the 96 ticks of a 4/4 beat and 49 one over the 48 of a 3/8 beat. Bar 0 and
    // beat 0 fall below the count from 1.
    const Case cases[] = {
        {"0", "1", "0", Dlg::kMeasureEdit},
        {"-2", "1", "0", Dlg::kMeasureEdit},
        {std::to_string(pastTheGrid), "1", "0", Dlg::kMeasureEdit},
        {"x", "1", "0", Dlg::kMeasureEdit},
        {"2", "5", "0", Dlg::kBeatEdit},
        {"2", "0", "0", Dlg::kBeatEdit},
        {"2", "b", "0", Dlg::kBeatEdit},
        {"2", "1", "97", Dlg::kTickEdit},
        {"2", "1", "-1", Dlg::kTickEdit},
        {std::to_string(kThreeEightBar), "1", "49", Dlg::kTickEdit},
    };
    Open(0);
    // Modify runs here on an empty list and still shows the box, so the fields are checked even
    // when there is no marker to change.
    for (const int button : {Dlg::kAdd, Dlg::kModify}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << button << ": " << c.measure << ":" << c.beat << ":" << c.tick);
            // Valid beat and tick first, the ones under test afterwards: set before the bar, a bad
            // value could be held to the new ranges and so corrected before the click.
            SetPosition(c.measure.c_str(), "1", "0");
            Edit(Dlg::kBeatEdit).setText(QString::fromUtf8(c.beat));
            Edit(Dlg::kTickEdit).setText(QString::fromUtf8(c.tick));
            // The boxes add up over the whole test, so only the count before the click shows that
            // exactly one came from it.
            const std::size_t boxes = m_boxes.Shown().size();
            Button(button).click();
            ASSERT_EQ(m_boxes.Shown().size(), boxes + 1);
            EXPECT_EQ(m_boxes.Shown().back(), nvtest::ExchangeErrorBox(c.control));
            EXPECT_TRUE(SongMarkers().empty());
        }
    }
    EXPECT_EQ(m_document.Undo().GetCurrent(), step);
    EXPECT_FALSE(m_document.IsModified());
}

TEST_F(MarkSettingDialog, TheCheckBoxIsTheShowMarkersSettingHoweverTheDialogEnds) {
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "escape" : "close");
        // Back to 0 on each pass, or the box would open checked the second time and the write at
        // the end would go unnoticed.
        m_showMarks = 0;
        Open(0);
        auto* box = m_dialog->findChild<QCheckBox*>(QString::number(Dlg::kShowMarks));
        EXPECT_EQ(box->text(), QStringLiteral("Show Mark"));
        EXPECT_FALSE(box->isChecked());
        box->setChecked(true);
        if (escape)
            QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
        else
            Button(Dlg::kClose).click();
        EXPECT_EQ(m_showMarks, 1);
    }
}

TEST_F(MarkSettingDialog, OnlyTheListGrowsAndEveryOpeningHasTheFirstSize) {
    Open(0);
    // Pending layout events are run before any size is read, and again after the resize.
    QApplication::processEvents();
    const QSize opened = m_dialog->size();
    // The opening size is also the minimum, so the dialog can be made larger but not smaller.
    EXPECT_EQ(m_dialog->minimumSize(), opened);
    const QSize list = List().size();
    const QSize add = Button(Dlg::kAdd).size();
    const QRect text = Edit(Dlg::kText).geometry();
    const QPoint addAt = Button(Dlg::kAdd).pos();
    m_dialog->resize(opened + QSize(200, 150));
    QApplication::processEvents();
    EXPECT_GT(List().width(), list.width());
    EXPECT_GT(List().height(), list.height());
    EXPECT_EQ(Button(Dlg::kAdd).size(), add);
    EXPECT_EQ(Button(Dlg::kAdd).pos(), addAt);
    EXPECT_EQ(Edit(Dlg::kText).geometry(), text);
    Button(Dlg::kClose).click();

    // A new dialog after one that was closed 200 by 150 larger; it has to come up at the first
    // size.
    Open(0);
    EXPECT_EQ(m_dialog->size(), opened) << "no size is kept between runs";
}

} // namespace
