// The measure dialog driven as a user drives it: what the song's bar grid and
// the current track's bar records hold afterwards, and the undo history.
#include "dialogs/MeasurePropertyDlg.h"
#include "model/SongBuilder.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"
#include "texts/LangTexts.h"

#include "tests/support/GlobalStateGuard.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/SongTicks.h"
#include "tests/support/TrackBuilder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using nvtest::kBar;
// The current track: its name stands beside the measure number in the dialog, and its bar records
// take the values kept per track.
constexpr int kTrack = 1;

// The dialog writes to two places. The song's grid holds a measure's width factor, gaps and key
// and meter display; the current track's bar records hold the hidden flags, the stem direction and
// the row offset. A test notes Step, opens the dialog on a measure, fills fields and clicks, then
// reads both places through Grid and Bar and compares Step again.
class MeasureDialog : public ::testing::Test {
protected:
    using Dlg = CMeasurePropertyDlg;

    MeasureDialog() {
        g_LangTexts().SetLanguage(CLangTexts::kEnglish);
        Global::Instance().Song().SetDocument(&m_document);
        nvtest::AddTrack(Song());
        midi::CMidiTrack& melody = nvtest::AddTrack(Song());
        melody.Properties().SetName(QStringLiteral("Melody"));
        melody.InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
        // This note starts the 20th bar, well past the measures that the tests write by fixed
        // index, the highest of which is 11.
        melody.InsertNote(19 * kBar, nvtest::NoteOnEvent(0, 62, 100, 96));
        Song().SetCurrentTrack(kTrack);
        Grid().UpdateMeasureCount(0, 60);
        // Recorded once tracks and grid are ready, so that a step back from the first edit lands
        // on this song.
        m_document.Undo().AddStep(Song(), QString());
        m_document.SetModified(false);
    }
    ~MeasureDialog() override { g_LangTexts().SetLanguage(m_language); }

    CMusicScore& Song() { return m_document.Song(); }
    CMeasureInfo& Grid() { return CSongBuilder(Song()).MeasureInfo(); }
    // Looked up on each call and not kept: an edit puts a copy in the track's place, so settings
    // held from before would belong to the old track.
    midi::CTrackScoreSettings& Bars() { return CSongBuilder(Song()).Track(kTrack)->Settings(); }
    const midi::TrackBarRecord& Bar(int index) { return Bars().GetBarRecord(index); }
    int Step() { return m_document.Undo().GetCurrent(); }

    // The dialog shown with the cursor in the measure (0-based).
    std::unique_ptr<Dlg> Open(int measure) {
        // Ten ticks past the bar line, so the dialog has to find the bar that contains the tick:
        // measure 6 gives 6 * 384 + 10 = 2314, which it shows as 7.
        auto dialog = std::make_unique<Dlg>(m_document, measure * kBar + 10);
        dialog->show();
        return dialog;
    }
    // As object name each control has its decimal id; the id must belong to a control of the type
    // asked for, since findChild gives null otherwise.
    static QLineEdit& Edit(const Dlg& dialog, int id) { return *dialog.findChild<QLineEdit*>(QString::number(id)); }
    static QComboBox& Combo(const Dlg& dialog, int id) { return *dialog.findChild<QComboBox*>(QString::number(id)); }
    static QAbstractButton& Button(const Dlg& dialog, int id) {
        return *dialog.findChild<QAbstractButton*>(QString::number(id));
    }
    // setText replaces the old text and is not held back by a validator, so unreadable entries can
    // be put in too.
    static void Type(const Dlg& dialog, int id, const char* text) { Edit(dialog, id).setText(QString::fromUtf8(text)); }

    // Declared first, so it is built before the constructor body hands m_document to Global and
    // destroyed after the document is gone.
    nvtest::CGlobalStateGuard m_guard;
    nvtest::CScriptedMessageBoxes m_boxes;
    std::int32_t m_language = g_LangTexts().GetLanguage();
    CSongDocument m_document;
};

TEST_F(MeasureDialog, OpensOnTheCursorsMeasureOfTheCurrentTrack) {
    // A reference into the song's own grid: these writes bypass the dialog and the history.
    MeasureStepInfo& measure = Grid().GetMeasure(6);
    measure.keyDisplayMode = 1;
    measure.meterDisplayMode = 2;
    measure.leftMargin = 100;
    measure.rightMargin = 70;
    midi::TrackBarRecord bar;
    bar.values[midi::TrackBarRecord::kHiddenWord] = 1;
    // Word 3 is the stem choice, where 2 reads Up. Word 2, the bar line flag, stays 0, so a mix-up
    // of the two check boxes would show.
    bar.values[3] = 2;
    bar.rowOffset = -7;
    Bars().SetBarRecord(6, bar);

    const auto dialog = Open(6);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Measure Property"));
    EXPECT_EQ(Edit(*dialog, Dlg::kMeasureText).text(), QStringLiteral("7 [Melody]"));
    EXPECT_TRUE(Edit(*dialog, Dlg::kMeasureText).isReadOnly());
    EXPECT_EQ(Edit(*dialog, Dlg::kWidthFactor).text(), QStringLiteral("1.00"));
    EXPECT_EQ(Edit(*dialog, Dlg::kStartGap).text(), QStringLiteral("100"));
    EXPECT_EQ(Edit(*dialog, Dlg::kEndGap).text(), QStringLiteral("70"));
    EXPECT_EQ(Edit(*dialog, Dlg::kOffset).text(), QStringLiteral("-7"));
    EXPECT_EQ(Edit(*dialog, Dlg::kCount).text(), QStringLiteral("1"));
    EXPECT_EQ(Combo(*dialog, Dlg::kKeyDisplay).currentText(), QStringLiteral("Show"));
    EXPECT_EQ(Combo(*dialog, Dlg::kMeterDisplay).currentText(), QStringLiteral("Hide"));
    EXPECT_EQ(Combo(*dialog, Dlg::kStem).currentText(), QStringLiteral("Up"));
    EXPECT_TRUE(Button(*dialog, Dlg::kHideMeasure).isChecked());
    EXPECT_FALSE(Button(*dialog, Dlg::kHideBarLine).isChecked());
    EXPECT_EQ(Button(*dialog, Dlg::kHideMeasure).text(), QStringLiteral("Hide Measure In Page"));
    EXPECT_EQ(Button(*dialog, Dlg::kHideBarLine).text(), QStringLiteral("Hide Bar"));
}

TEST_F(MeasureDialog, OkWritesTheFieldsIntoTheMeasureAndTheTrackAsOneUndoStep) {
    // Only the address is compared later: the edit must replace the track object, which the older
    // undo step still needs unchanged.
    const midi::CMidiTrack* trackBefore = Song().GetTrack(kTrack);
    const int stepBefore = Step();
    const auto dialog = Open(3);
    Type(*dialog, Dlg::kWidthFactor, "1.5");
    Type(*dialog, Dlg::kStartGap, "90");
    Type(*dialog, Dlg::kEndGap, "40");
    Type(*dialog, Dlg::kOffset, "12");
    Combo(*dialog, Dlg::kKeyDisplay).setCurrentIndex(2);
    // The combo index is stored as it is in word 3: 1 is down, 2 is up.
    Combo(*dialog, Dlg::kStem).setCurrentIndex(1);
    Button(*dialog, Dlg::kHideMeasure).click();
    Button(*dialog, Dlg::kHideBarLine).click();
    // Id 1 is OK, which writes the fields and closes the dialog; Apply writes them and leaves it
    // open.
    Button(*dialog, 1).click();

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const MeasureStepInfo& measure = Grid().GetMeasure(3);
    EXPECT_FLOAT_EQ(measure.widthFactor, 1.5f);
    EXPECT_EQ(measure.leftMargin, 90);
    EXPECT_EQ(measure.rightMargin, 40);
    EXPECT_EQ(measure.keyDisplayMode, 2);
    // The meter combo was not touched, so its mode 0 has to come through the write unchanged.
    EXPECT_EQ(measure.meterDisplayMode, 0);
    EXPECT_EQ(Bar(3).values[midi::TrackBarRecord::kHiddenWord], 1);
    EXPECT_EQ(Bar(3).values[3], 1) << "stems down";
    EXPECT_EQ(Bar(3).rowOffset, 12);
    EXPECT_EQ(Grid().GetMeasure(4).leftMargin, 80) << "the next measure keeps its gap";
    EXPECT_EQ(Bar(4).rowOffset, 0);
    EXPECT_NE(Song().GetTrack(kTrack), trackBefore) << "the track was copied for the edit";
    EXPECT_EQ(Step(), stepBefore + 1);
    EXPECT_TRUE(m_document.IsModified());

    // Opened again, the dialog shows what it wrote.
    const auto again = Open(3);
    EXPECT_TRUE(Button(*again, Dlg::kHideBarLine).isChecked());
    // The factor is shown with two decimals, so 1.5 comes back as 1.50.
    EXPECT_EQ(Edit(*again, Dlg::kWidthFactor).text(), QStringLiteral("1.50"));
}

TEST_F(MeasureDialog, UndoAfterApplyRestoresGridAndTrackAndTheOlderSnapshotStaysIntact) {
    // The track keeps no record for the bar yet: the edit adds it.
    const std::size_t recordsBefore = Bars().GetBarRecords().size();
    // At most two records means indexes 0 and 1, so bar 2 has none. Reading a bar without a record
    // still gives zeros, as the check after the undo shows.
    ASSERT_LE(recordsBefore, 2u);
    const int stepBefore = Step();
    const auto dialog = Open(2);
    Type(*dialog, Dlg::kStartGap, "120");
    Button(*dialog, Dlg::kHideMeasure).click();
    Button(*dialog, Dlg::kApply).click();
    ASSERT_EQ(Step(), stepBefore + 1);
    ASSERT_EQ(Grid().GetMeasure(2).leftMargin, 120);
    ASSERT_EQ(Bar(2).values[midi::TrackBarRecord::kHiddenWord], 1);
    EXPECT_TRUE(dialog->isVisible()) << "Apply keeps the dialog open";

    // Read while the song stands at the new step: had the edit written into data shared with the
    // snapshot, the gap here would be 120 instead of 80.
    const CMusicScore& older = m_document.Undo().GetSnapshot(stepBefore);
    EXPECT_EQ(older.GetMeasureInfo().GetMeasure(2).leftMargin, 80);
    EXPECT_EQ(older.GetTrack(kTrack)->Settings().GetBarRecord(2).values[midi::TrackBarRecord::kHiddenWord], 0);

    m_document.StepThroughHistory(false);
    EXPECT_EQ(Grid().GetMeasure(2).leftMargin, 80);
    EXPECT_EQ(Bar(2).values[midi::TrackBarRecord::kHiddenWord], 0);
    // The step back also removes the record that the edit added, not just the values in it.
    EXPECT_EQ(Bars().GetBarRecords().size(), recordsBefore);
}

// The forward buttons write one value over count measures from the cursor's,
// never into the track's last bar record.
TEST_F(MeasureDialog, ForwardButtonsWriteOneValueOverCountMeasures) {
    // set fills the field that the button reads, and written tells whether a measure holds the new
    // value. It gets both grid and bar record, because the width factor lies in the grid and the
    // other values in the track.
    struct Case {
        const char* name;
        int button;
        int measure;
        const char* count;
        std::function<void(const Dlg&)> set;
        std::function<bool(CMeasureInfo&, const midi::TrackBarRecord&, int)> written; // measure index
        std::vector<int> expected;                                              // the measures written
    };
    const int last = Bars().GetBarRecordCount() - 1;
    // Three measures from index 9 are 9, 10 and 11. Ten from last - 2 would run past the end, so
    // just last - 2 and last - 1 are written. The values looked for differ from the starting ones,
    // so an untouched measure does not count as written.
    const Case cases[] = {
        {"offset 12, three from bar 10", Dlg::kOffsetForward, 9, "3",
         [](const Dlg& d) { Type(d, Dlg::kOffset, "12"); },
         [](CMeasureInfo&, const midi::TrackBarRecord& bar, int) { return bar.rowOffset == 12; }, {9, 10, 11}},
        {"count 0 writes nothing", Dlg::kOffsetForward, 9, "0", [](const Dlg& d) { Type(d, Dlg::kOffset, "12"); },
         [](CMeasureInfo&, const midi::TrackBarRecord& bar, int) { return bar.rowOffset == 12; }, {}},
        {"a negative count writes nothing", Dlg::kStemForward, 9, "-2",
         [](const Dlg& d) { Combo(d, Dlg::kStem).setCurrentIndex(2); },
         [](CMeasureInfo&, const midi::TrackBarRecord& bar, int) { return bar.values[3] == 2; }, {}},
        {"width factor", Dlg::kFactorForward, 0, "2", [](const Dlg& d) { Type(d, Dlg::kWidthFactor, "2.5"); },
         [](CMeasureInfo& grid, const midi::TrackBarRecord&, int m) { return grid.GetMeasure(m).widthFactor == 2.5f; },
         {0, 1}},
        {"stem up", Dlg::kStemForward, 4, "2", [](const Dlg& d) { Combo(d, Dlg::kStem).setCurrentIndex(2); },
         [](CMeasureInfo&, const midi::TrackBarRecord& bar, int) { return bar.values[3] == 2; }, {4, 5}},
        {"hidden measures", Dlg::kHideMeasureForward, 5, "3", [](const Dlg& d) { Button(d, Dlg::kHideMeasure).click(); },
         [](CMeasureInfo&, const midi::TrackBarRecord& bar, int) { return bar.values[0] == 1; }, {5, 6, 7}},
        {"hidden bar lines stop short of the last bar record", Dlg::kHideBarLineForward, last - 2, "10",
         [](const Dlg& d) { Button(d, Dlg::kHideBarLine).click(); },
         [](CMeasureInfo&, const midi::TrackBarRecord& bar, int) { return bar.values[2] == 1; }, {last - 2, last - 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int stepBefore = Step();
        const auto dialog = Open(c.measure);
        Type(*dialog, Dlg::kCount, c.count);
        c.set(*dialog);
        Button(*dialog, c.button).click();
        std::vector<int> written;
        // Goes through all bars up to the last record, so a write outside the expected measures
        // fails the test as much as a missing one.
        for (int m = 0; m <= last; ++m)
            if (c.written(Grid(), Bar(m), m))
                written.push_back(m);
        EXPECT_EQ(written, c.expected);
        // A click that writes nothing must not leave an empty undo step.
        EXPECT_EQ(Step(), stepBefore + (c.expected.empty() ? 0 : 1));
        EXPECT_TRUE(m_boxes.Shown().empty());
        dialog->reject();
        // Only a case that wrote has a step to take back; this gives the next case the same
        // starting song.
        if (!c.expected.empty())
            m_document.StepThroughHistory(false);
    }
}

TEST_F(MeasureDialog, DefaultFillsTheFieldsOnlyAndCancelChangesNothing) {
    MeasureStepInfo& measure = Grid().GetMeasure(4);
    measure.leftMargin = 100;
    measure.rightMargin = 70;
    measure.widthFactor = 1.25f;
    // Word 2 hides the bar line and word 3 turns the stems up, so Default has something to reset
    // in both controls.
    Bars().SetBarWord(4, 2, 1);
    Bars().SetBarWord(4, 3, 2);
    // Makes the prepared values the newest step, the one that Cancel must leave current.
    m_document.Undo().AddStep(Song(), QString());
    const int stepBefore = Step();

    const auto dialog = Open(4);
    Type(*dialog, Dlg::kCount, "4");
    Button(*dialog, Dlg::kDefault).click();
    // 80 and 50 are the default gaps; the prepared 100 and 70 stay in the song as long as only the
    // fields have changed.
    EXPECT_EQ(Edit(*dialog, Dlg::kStartGap).text(), QStringLiteral("80"));
    EXPECT_EQ(Edit(*dialog, Dlg::kEndGap).text(), QStringLiteral("50"));
    EXPECT_EQ(Edit(*dialog, Dlg::kWidthFactor).text(), QStringLiteral("1.25")) << "the factor stays";
    EXPECT_FALSE(Button(*dialog, Dlg::kHideBarLine).isChecked());
    EXPECT_EQ(Combo(*dialog, Dlg::kStem).currentIndex(), 0);
    EXPECT_EQ(measure.leftMargin, 100) << "the song waits for Apply or OK";
    EXPECT_EQ(Bar(4).values[2], 1);

    // Id 2 is Cancel: the reset fields are dropped, and grid and track keep the prepared values.
    Button(*dialog, 2).click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(Grid().GetMeasure(4).leftMargin, 100);
    EXPECT_EQ(Grid().GetMeasure(4).rightMargin, 70);
    EXPECT_EQ(Bar(4).values[2], 1);
    EXPECT_EQ(Bar(4).values[3], 2);
    EXPECT_EQ(Step(), stepBefore);
    EXPECT_FALSE(m_document.IsModified());
}

TEST_F(MeasureDialog, ApplyToAllGivesEveryMeasureTheGapsAndKeepsTheirOtherValues) {
    // Measure 3 gets a factor and a key display of its own, which must survive when the gaps are
    // written over it.
    Grid().GetMeasure(3).widthFactor = 1.5f;
    Grid().GetMeasure(3).keyDisplayMode = 1;
    const int stepBefore = Step();
    const auto dialog = Open(0);
    Type(*dialog, Dlg::kStartGap, "60");
    Type(*dialog, Dlg::kEndGap, "40");
    // Typed, but not for this button to write: measure 0, on which the dialog stands, has to keep
    // 1.0 and measure 3 its 1.5.
    Type(*dialog, Dlg::kWidthFactor, "3");
    Button(*dialog, Dlg::kApplyGapsToAll).click();
    for (int m = 0; m < Grid().GetMeasureCount(); ++m) {
        ASSERT_EQ(Grid().GetMeasure(m).leftMargin, 60) << m;
        ASSERT_EQ(Grid().GetMeasure(m).rightMargin, 40) << m;
    }
    EXPECT_FLOAT_EQ(Grid().GetMeasure(3).widthFactor, 1.5f);
    EXPECT_FLOAT_EQ(Grid().GetMeasure(0).widthFactor, 1.0f);
    EXPECT_EQ(Grid().GetMeasure(3).keyDisplayMode, 1);
    // One step covers the whole grid, however many measures were written.
    EXPECT_EQ(Step(), stepBefore + 1);
}

// A field that cannot be read, or a factor the layout cannot take, is refused:
// the box names the field, which has the focus, and nothing is written.
TEST_F(MeasureDialog, UnreadableFieldsAndFactorsOutOfRangeAreRefused) {
    struct Case {
        int field;
        const char* text;
        int button;
    };
    // The factors close in on the range from outside: 0.05 is refused where 0.06 is taken further
    // down, and 5.4 where 5.33 is taken. Each bad field is paired with a button that reads it, 1
    // being OK.
    const Case cases[] = {
        {Dlg::kWidthFactor, "abc", 1},          {Dlg::kWidthFactor, "0", 1},
        {Dlg::kWidthFactor, "", Dlg::kApply},   {Dlg::kWidthFactor, "0.05", Dlg::kApply},
        {Dlg::kWidthFactor, "5.4", 1},          {Dlg::kWidthFactor, "-1", Dlg::kFactorForward},
        {Dlg::kStartGap, "8o", 1},              {Dlg::kEndGap, "x", Dlg::kApplyGapsToAll},
        {Dlg::kOffset, "1a", Dlg::kOffsetForward}, {Dlg::kCount, "three", Dlg::kStemForward},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.field));
        const int stepBefore = Step();
        const auto dialog = Open(1);
        dialog->activateWindow();
        // A valid change waiting in another field: if a refused click had already written part of
        // the fields, the gap would read 99 below and not 80. When the start gap itself is under
        // test, the next line replaces this text.
        Type(*dialog, Dlg::kStartGap, "99");
        Type(*dialog, c.field, c.text);
        // Taken before the click, as the boxes of earlier cases are still in the list.
        const std::size_t shown = m_boxes.Shown().size();
        Button(*dialog, c.button).click();
        ASSERT_EQ(m_boxes.Shown().size(), shown + 1);
        EXPECT_EQ(m_boxes.Shown().back().text, QStringLiteral("DDX error during exchange with control: %1").arg(c.field));
        EXPECT_EQ(m_boxes.Shown().back().caption, QStringLiteral("DovizezEredo1"));
        EXPECT_EQ(dialog->focusWidget(), &Edit(*dialog, c.field));
        EXPECT_TRUE(dialog->isVisible()) << "OK refused keeps the dialog open";
        EXPECT_EQ(Grid().GetMeasure(1).leftMargin, 80);
        EXPECT_FLOAT_EQ(Grid().GetMeasure(1).widthFactor, 1.0f);
        EXPECT_EQ(Step(), stepBefore);
    }
    // The ends of the range are taken.
    for (const char* factor : {"0.06", "5.33"}) {
        const auto dialog = Open(1);
        Type(*dialog, Dlg::kWidthFactor, factor);
        Button(*dialog, Dlg::kApply).click();
        // The expected value is parsed from the typed text, so it carries the same float rounding,
        // which matters for 0.06 and 5.33.
        EXPECT_FLOAT_EQ(Grid().GetMeasure(1).widthFactor, QString::fromUtf8(factor).toFloat());
    }
}

} // namespace
