// The key and time signature dialog driven as a user drives it: its list of
// changes, what it holds when it closes, and the song it leaves.
#include "dialogs/MeterKeyDlg.h"

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "model/SongEdit.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"
#include "texts/LangTexts.h"

#include "tests/support/GlobalStateGuard.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/SongTicks.h"
#include "tests/support/TrackBuilder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using nvtest::kQuarter;

// Tests here open the dialog on the song of m_document, work its controls, and compare two lists:
// dialog->GetChanges(), which Add and Delete alter at once, and Grid().GetChanges(), the song's
// own, which has to stay as it was until ApplyTo. The constructor leaves one 4/4 change in C at
// measure 0, so a test that wants another starting point calls SetChanges before Open.
class MeterKeyDialog : public ::testing::Test {
protected:
    using Dlg = CMeterKeyDlg;

    // The second track gets a note at tick 0 and one 160 quarters in, which is the start of the
    // 41st measure in 4/4, so the song has content far beyond the measures the tests change.
    // SetChanges comes last because it records the undo step, and that step has to contain both
    // tracks and the current track.
    MeterKeyDialog() {
        g_LangTexts().SetLanguage(CLangTexts::kEnglish);
        Global::Instance().Song().SetDocument(&m_document);
        nvtest::AddTrack(Song());
        midi::CMidiTrack& melody = nvtest::AddTrack(Song());
        melody.InsertNote(0, nvtest::NoteOnEvent(0, 62, 100, kQuarter));
        melody.InsertNote(40 * 4 * kQuarter, nvtest::NoteOnEvent(0, 64, 100, kQuarter));
        Song().SetCurrentTrack(1);
        SetChanges({{4, 4, 1, 0, 0, 1, 0, 0}});
    }
    ~MeterKeyDialog() override { g_LangTexts().SetLanguage(m_language); }

    CMusicScore& Song() { return m_document.Song(); }
    CMeasureInfo& Grid() { return CSongBuilder(Song()).MeasureInfo(); }
    // Replaces the song's changes and makes the result the baseline of the test. Entries count
    // measures from 0: a seventh value of 6 is shown by the dialog as start measure 7. The fourth
    // value is the key, where 2 is D and -1 is F.
    void SetChanges(const std::vector<MeterKeyEntry>& changes) {
        while (!Grid().GetChanges().empty())
            Grid().RemoveMeterKey(0);
        for (const MeterKeyEntry& change : changes)
            Grid().SetMeterKey(change, 0);
        // Ticks are worked out only when the whole list is in, because the tick of a change
        // depends on the meters of the measures before it.
        Grid().UpdateMeterKeyTicks();
        Grid().UpdateMeasureCount(1, 60);
        // This step is what a later undo returns to. The modified flag is cleared after it, so
        // IsModified() tells only of what the test itself does.
        m_document.Undo().AddStep(Song(), QString());
        m_document.SetModified(false);
    }

    // The measure counts from 0, while the dialog shows it from 1. show() is used instead of
    // exec(), so the call returns at once and the test can click the controls and read result()
    // afterwards.
    std::unique_ptr<Dlg> Open(int measure) {
        auto dialog = std::make_unique<Dlg>(Song(), measure);
        dialog->show();
        return dialog;
    }
    // Controls carry their numeric id, written in decimal, as object name. The helpers dereference
    // what they find, so the id has to belong to a widget of the requested type.
    static QComboBox& Combo(const Dlg& dialog, int id) { return *dialog.findChild<QComboBox*>(QString::number(id)); }
    static QLineEdit& StartEdit(const Dlg& dialog) {
        return *dialog.findChild<QLineEdit*>(QString::number(Dlg::kStartEdit));
    }
    static QAbstractButton& Button(const Dlg& dialog, int id) {
        return *dialog.findChild<QAbstractButton*>(QString::number(id));
    }
    static QTreeWidget& List(const Dlg& dialog) { return *dialog.findChild<QTreeWidget*>(QString::number(Dlg::kList)); }
    // The four cells are the row's index from 0, the start measure from 1, the meter and the key
    // name.
    static QStringList Row(const Dlg& dialog, int row) {
        QStringList texts;
        for (int c = 0; c < 4; ++c)
            texts << List(dialog).topLevelItem(row)->text(c);
        return texts;
    }
    // Chooses the meter and key and adds them at the start measure.
    static void Add(const Dlg& dialog, int numerator, int denominatorIndex, int key, const char* start) {
        // List positions are not the values themselves: numerator 6 is position 5, denominator
        // position 2 is 8 (1 is 4 and 3 is 16), and key -1 is position 6, since the keys run from
        // -7 at position 0.
        Combo(dialog, Dlg::kNumerator).setCurrentIndex(numerator - 1);
        Combo(dialog, Dlg::kDenominator).setCurrentIndex(denominatorIndex);
        Combo(dialog, Dlg::kKey).setCurrentIndex(key + 7);
        StartEdit(dialog).setText(QString::fromUtf8(start));
        Button(dialog, Dlg::kAdd).click();
    }

    // Members are destroyed in reverse order, so the guard goes last, after m_document, whose
    // address the constructor gave to Global.
    nvtest::CGlobalStateGuard m_guard;
    nvtest::CScriptedMessageBoxes m_boxes;
    // Read while the members are initialized, before the constructor body switches to English, so
    // the destructor can put the earlier language back.
    std::int32_t m_language = g_LangTexts().GetLanguage();
    CSongDocument m_document;
};

TEST_F(MeterKeyDialog, KeyTextsAndNames) {
    const char* const texts[] = {"bC  [- 1] [7b]", "bG  [+6] [6b]", "bD  [+1] [5b]",     "bA  [+8] [4b]",
                                 "bE  [+3] [3b]",  "bB  [- 2] [2b]", "F    [+5] [1b]",    "C    [  0]  [   ]",
                                 "G    [+7] [1#]", "D    [+2] [2#]", "A    [+9] [3#]",    "E    [+4] [4#]",
                                 "B    [- 1] [5#]", "#F [+6] [6#]",  "#C [+1] [7#]"};
    const char* const names[] = {"bC", "bG", "bD", "bA", "bE", "bB", "F", "C", "G", "D", "A", "E", "B", "#F", "#C"};
    const auto dialog = Open(0);
    ASSERT_EQ(Combo(*dialog, Dlg::kKey).count(), 15);
    // Keys run from -7 (seven flats) to 7 (seven sharps), so key + 7 is the position in both
    // tables and in the combo box: -7 gives 0, 0 gives 7 and 7 gives 14.
    for (int key = -7; key <= 7; ++key) {
        EXPECT_EQ(Combo(*dialog, Dlg::kKey).itemText(key + 7), QString::fromUtf8(texts[key + 7])) << key;
        EXPECT_EQ(Dlg::GetKeyName(key), QString::fromUtf8(names[key + 7])) << key;
    }
    // One step outside the range on either side falls back to the name of key 0 instead of reading
    // past the names.
    EXPECT_EQ(Dlg::GetKeyName(8), QStringLiteral("C"));
    EXPECT_EQ(Dlg::GetKeyName(-8), QStringLiteral("C"));
    EXPECT_EQ(Combo(*dialog, Dlg::kNumerator).count(), 16);
    EXPECT_EQ(Combo(*dialog, Dlg::kNumerator).itemText(15), QStringLiteral("16"));
    EXPECT_EQ(Combo(*dialog, Dlg::kDenominator).itemText(3), QStringLiteral("16"));
    EXPECT_EQ(Button(*dialog, Dlg::kShowChanges).text(), QStringLiteral("Display Changed Meter/Key"));
}

TEST_F(MeterKeyDialog, OpensOnTheMeterAndKeyOfTheCursorsMeasure) {
    // The only change starts at measure 0, so opening at measure 11 checks that the dialog finds
    // the meter and key still in force there, not just a change lying on that very measure.
    SetChanges({{3, 4, 1, 2, 0, 1, 0, 0}});
    const auto dialog = Open(11);
    EXPECT_EQ(Combo(*dialog, Dlg::kNumerator).currentText(), QStringLiteral("3"));
    EXPECT_EQ(Combo(*dialog, Dlg::kDenominator).currentText(), QStringLiteral("4"));
    EXPECT_EQ(Combo(*dialog, Dlg::kKey).currentText(), QStringLiteral("D    [+2] [2#]"));
    EXPECT_EQ(StartEdit(*dialog).text(), QStringLiteral("12"));
    EXPECT_EQ(dialog->findChild<QSpinBox*>(QString::number(Dlg::kStartSpin))->value(), 12);
    ASSERT_EQ(List(*dialog).topLevelItemCount(), 1);
    // The list shows where the change begins, measure 1, and not the cursor's measure 12, which
    // appears only in the start controls.
    EXPECT_EQ(Row(*dialog, 0), (QStringList{"0", "1", "3/4", "D"}));
}

TEST_F(MeterKeyDialog, AddPutsAChangeInOrderAndTheSameStartMeasureReplacesIt) {
    const auto dialog = Open(0);
    ASSERT_EQ(List(*dialog).topLevelItemCount(), 1);
    EXPECT_EQ(Row(*dialog, 0), (QStringList{"0", "1", "4/4", "C"}));

    Add(*dialog, 6, 2, -1, "5");
    ASSERT_EQ(List(*dialog).topLevelItemCount(), 2);
    EXPECT_EQ(Row(*dialog, 1), (QStringList{"1", "5", "6/8", "F"}));
    ASSERT_EQ(dialog->GetChanges().size(), 2u);
    EXPECT_EQ(dialog->GetChanges()[1].nTicks, 4 * 4 * kQuarter) << "after four 4/4 measures";

    // The start measure identifies a change: a second Add at 5 overwrites both meter and key of
    // the 6/8 in F and leaves two rows.
    Add(*dialog, 2, 1, 1, "5");
    ASSERT_EQ(List(*dialog).topLevelItemCount(), 2) << "replaced, not added";
    EXPECT_EQ(Row(*dialog, 1), (QStringList{"1", "5", "2/4", "G"}));

    // Measure 3 falls between the changes at 1 and 5, so the new row takes index 1 and the G row
    // moves on to index 2.
    Add(*dialog, 3, 1, 2, "3");
    ASSERT_EQ(List(*dialog).topLevelItemCount(), 3);
    EXPECT_EQ(Row(*dialog, 1), (QStringList{"1", "3", "3/4", "D"}));
    EXPECT_EQ(Row(*dialog, 2), (QStringList{"2", "5", "2/4", "G"}));
    // The later change has to move when an earlier one is put in: two 4/4 measures (8 quarters)
    // and two 3/4 measures (6 quarters) now lie before measure 5, which makes 14 quarters instead
    // of 16.
    EXPECT_EQ(dialog->GetChanges()[2].nTicks, 2 * 4 * kQuarter + 2 * 3 * kQuarter);

    // The same meter and key as the change before marks no change; the row
    // shows what is in force.
    Add(*dialog, 3, 1, 2, "4");
    ASSERT_EQ(dialog->GetChanges().size(), 4u);
    EXPECT_EQ(dialog->GetChanges()[2].bMeter, 0);
    EXPECT_EQ(Row(*dialog, 2), (QStringList{"2", "4", "3/4", "D"}));

    EXPECT_EQ(Grid().GetChanges().size(), 1u) << "the song waits for OK";
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(MeterKeyDialog, ChoosingARowShowsItAndDeleteTakesIt) {
    SetChanges({{4, 4, 1, 0, 0, 1, 0, 0}, {3, 4, 1, 2, 0, 1, 6, 0}});
    const auto dialog = Open(0);
    EXPECT_FALSE(Button(*dialog, Dlg::kDelete).isEnabled()) << "no row chosen";
    // Selecting the item from code is enough to fill the controls and enable Delete, with no click
    // needed.
    List(*dialog).topLevelItem(1)->setSelected(true);
    EXPECT_TRUE(Button(*dialog, Dlg::kDelete).isEnabled());
    EXPECT_EQ(Combo(*dialog, Dlg::kNumerator).currentText(), QStringLiteral("3"));
    // Key 2 sits at position 2 + 7 = 9.
    EXPECT_EQ(Combo(*dialog, Dlg::kKey).currentIndex(), 9);
    EXPECT_EQ(StartEdit(*dialog).text(), QStringLiteral("7"));
    Button(*dialog, Dlg::kDelete).click();
    ASSERT_EQ(List(*dialog).topLevelItemCount(), 1);
    // The selection goes with the deleted row, so Delete has nothing to act on until another row
    // is chosen.
    EXPECT_FALSE(Button(*dialog, Dlg::kDelete).isEnabled());
    EXPECT_EQ(dialog->GetChanges().size(), 1u);
    EXPECT_EQ(Grid().GetChanges().size(), 2u);
}

TEST_F(MeterKeyDialog, StartMeasuresOutsideTheSongsReachAreRefused) {
    const int limit = Song().GetOptions().measureLimit;
    for (const QString& start : {QStringLiteral("0"), QStringLiteral("-3"), QStringLiteral("x"), QString(),
                                 QString::number(limit + 1)}) {
        SCOPED_TRACE(start.toStdString());
        // A fresh dialog for each text keeps one refused Add from influencing the next.
        const auto dialog = Open(0);
        // The shown boxes add up over the passes, so one new box is checked against the count
        // taken just before.
        const std::size_t shown = m_boxes.Shown().size();
        // Position 2 is numerator 3, so an Add that slipped through would bring in a meter unlike
        // the 4/4 in force.
        Combo(*dialog, Dlg::kNumerator).setCurrentIndex(2);
        StartEdit(*dialog).setText(start);
        Button(*dialog, Dlg::kAdd).click();
        ASSERT_EQ(m_boxes.Shown().size(), shown + 1);
        EXPECT_EQ(m_boxes.Shown().back().text, QStringLiteral("DDX error during exchange with control: 2224"));
        EXPECT_EQ(m_boxes.Shown().back().caption, QStringLiteral("DovizezEredo1"));
        EXPECT_EQ(dialog->GetChanges().size(), 1u);
        EXPECT_EQ(List(*dialog).topLevelItemCount(), 1);
    }
    const auto dialog = Open(0);
    // The temporary byte array lives until the end of the full expression, so the pointer stays
    // valid for the whole call of Add.
    Add(*dialog, 2, 1, 0, QString::number(limit).toUtf8().constData());
    EXPECT_EQ(dialog->GetChanges().size(), 2u) << "the limit itself is taken";
}

TEST_F(MeterKeyDialog, EscapeAfterAddLeavesTheSongAsItWas) {
    // A copy, taken before the dialog opens, so the later comparison is not made against the
    // song's live list.
    const std::vector<MeterKeyEntry> before = Grid().GetChanges();
    const int stepBefore = m_document.Undo().GetCurrent();
    const auto dialog = Open(0);
    Add(*dialog, 6, 2, -1, "5");
    // The display switch is held back like the list: after Escape the song's own setting is still
    // 0.
    Button(*dialog, Dlg::kShowChanges).click();
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(Grid().GetChanges(), before);
    EXPECT_EQ(Grid().GetShowChanges(), 0);
    EXPECT_EQ(m_document.Undo().GetCurrent(), stepBefore);
    EXPECT_FALSE(m_document.IsModified());
}

TEST_F(MeterKeyDialog, TheAcceptedChangesRebuildTheSongAsOneEdit) {
    const int stepBefore = m_document.Undo().GetCurrent();
    const auto dialog = Open(0);
    Add(*dialog, 3, 1, 2, "3");
    Button(*dialog, Dlg::kShowChanges).click();
    // Control 1 is OK, which closes the dialog with the result Accepted.
    Button(*dialog, 1).click();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    {
        // The inner scope ends the edit before the checks below, which expect the whole change as
        // one finished undo step.
        CSongEdit edit = m_document.Edit();
        dialog->ApplyTo(edit);
    }
    ASSERT_EQ(Grid().GetChanges().size(), 2u);
    EXPECT_EQ(Grid().GetShowChanges(), 1);
    // GetMeasure counts from 0, so index 2 is the measure entered as 3. Index 1, just before it,
    // has to keep the 4/4.
    EXPECT_EQ(Grid().GetMeasure(2).numerator, 3);
    EXPECT_EQ(Grid().GetMeasure(2).key, 2);
    EXPECT_EQ(Grid().GetMeasure(1).numerator, 4);
    EXPECT_EQ(m_document.Undo().GetCurrent(), stepBefore + 1);
    EXPECT_TRUE(m_document.IsModified());
    // Stepping back one step returns to the state SetChanges recorded, with its single 4/4 change.
    m_document.StepThroughHistory(false);
    EXPECT_EQ(Grid().GetChanges().size(), 1u);
    EXPECT_EQ(Grid().GetMeasure(2).numerator, 4);
}

} // namespace
