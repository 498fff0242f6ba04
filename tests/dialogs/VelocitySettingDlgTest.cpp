// The velocity dialog driven as a user drives it, on a song made here: its
// trackbars and edits, the beats it offers, the working copy that Close keeps
// and Escape drops, and Modify as one edit of the document.
#include "dialogs/VelocitySettingDlg.h"
#include "model/SongBuilder.h"

#include "editing/EditSelection.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"
#include "texts/LangTexts.h"

#include "tests/support/GlobalStateGuard.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/SongTicks.h"
#include "tests/support/TrackBuilder.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using nvtest::kBar;
using nvtest::kBeat;

// The velocities in the order of the track's events, one per sounding note. The tests compare the
// whole list, so a note lost, added or moved shows as well as a wrong value.
std::vector<int> Velocities(const midi::CMidiTrack& track) {
    std::vector<int> velocities;
    for (const midi::CMidiEvent& event : track.GetEvents()) {
        // Events that are no note-on give null. A note-on with velocity 0 is left out because in
        // MIDI it ends a note.
        if (const midi::CNoteOnMessage* note = midi::NoteOnOf(event); note != nullptr && note->GetVelocity() > 0)
            velocities.push_back(note->GetVelocity());
    }
    return velocities;
}

// A song of a tempo track and a melody of six 4/4 bars open in the
// application state, with the settings of a first start (no settings file).
class VelocityDialog : public ::testing::Test {
protected:
    using Dlg = CVelocitySettingDlg;

    VelocityDialog() {
        // With no settings file there must be nothing to tell the user. The call also puts the
        // first start's velocity table and mode in place, which the tests rely on.
        EXPECT_FALSE(global.Settings().LoadSettings().box.has_value());
        global.Song().SetDocument(&m_document);
        // The first track added is the tempo track at index 0; the melody follows at index 1,
        // which is the number the selections below use.
        nvtest::AddTrack(Song());
        midi::CMidiTrack& melody = nvtest::AddTrack(Song());
        melody.Properties().SetName(QStringLiteral("Melody"));
        Song().SetCurrentTrack(1);
        CSongBuilder(Song()).MeasureInfo().UpdateMeasureCount(0, 6);
    }
    ~VelocityDialog() override {
        // The application state only points to the document, which is a member here, so the
        // pointer is withdrawn before the document is destroyed.
        global.Song().SetDocument(nullptr);
        g_LangTexts().SetLanguage(m_language);
    }

    CMusicScore& Song() { return m_document.Song(); }
    midi::CMidiTrack& Melody() { return *CSongBuilder(Song()).Track(1); }
    // Every note starts at velocity 64, a value that the table of a first start does not contain,
    // so a note that was changed cannot be mistaken for one that was not.
    void AddNotes(const std::vector<int>& ticks) {
        for (const int tick : ticks)
            Melody().InsertNote(tick, nvtest::NoteOnEvent(0, 60, 64, kBeat / 2));
        // The song as saved: the first undo step, unmodified, its play lists built.
        m_document.Undo().AddStep(Song(), QString());
        m_document.SetModified(false);
        Song().ClearPlayListsDirty();
    }
    // Writes the selection into the view state that m_selection refers to, in ticks. The start
    // belongs to the range and the end does not: a note exactly at `end` is left alone.
    void Select(int track, int start, int end) {
        ScoreViewState& view = global.Work().ViewState();
        view.selectionTrack = track;
        view.selectionStart = start;
        view.selectionEnd = end;
    }
    // The dialog over the song, shown; its range choice runs `choose`.
    std::unique_ptr<Dlg> Open(Dlg::RangeChooser choose = [] {}) {
        // The dialog works on the fixture's document, settings and selection, so the pointer
        // returned must not be kept beyond the test.
        auto dialog = std::make_unique<Dlg>(m_document, global.Settings(), global.TrackEdits(), m_selection,
                                            std::move(choose));
        dialog->show();
        return dialog;
    }
    // Entry 0 is the constant velocity, and entry k from 1 on is beat k. Trackbars and edits are
    // numbered alike from their own first ids.
    static QSlider& Trackbar(const Dlg& dialog, int entry) {
        return *dialog.findChild<QSlider*>(QString::number(Dlg::kFirstTrackbar + entry));
    }
    static QLineEdit& Edit(const Dlg& dialog, int entry) {
        return *dialog.findChild<QLineEdit*>(QString::number(Dlg::kFirstEdit + entry));
    }
    static QAbstractButton& Button(const Dlg& dialog, int id) {
        return *dialog.findChild<QAbstractButton*>(QString::number(id));
    }
    // The entries whose trackbar and edit are enabled.
    static std::vector<int> EnabledEntries(const Dlg& dialog) {
        std::vector<int> entries;
        for (int k = 0; k < Dlg::kEntries; ++k) {
            // A trackbar and its edit must be switched together; a pair that differs fails here,
            // in whichever test asks.
            EXPECT_EQ(Trackbar(dialog, k).isEnabled(), Edit(dialog, k).isEnabled()) << k;
            if (Trackbar(dialog, k).isEnabled())
                entries.push_back(k);
        }
        return entries;
    }
    // With the old text selected, the first key replaces it. The keys arrive one by one, so the
    // dialog also handles the unfinished numbers on the way.
    static void Type(QLineEdit& edit, const QString& text) {
        edit.selectAll();
        QTest::keyClicks(&edit, text);
    }

    nvtest::CProgramFolderScope m_home;
    // Constructed after the program folder and before the rest, so the global state is put under
    // guard before the fixture's constructor loads settings and sets the document.
    nvtest::CGlobalStateGuard m_guard;
    nvtest::CScriptedMessageBoxes m_boxes;
    std::int32_t m_language = g_LangTexts().GetLanguage();
    Global& global = Global::Instance();
    CSongDocument m_document;
    CEditSelection m_selection{global.Work().ViewState()};
};

TEST_F(VelocityDialog, OpensOnTheFirstStartsTableInPerBeatMode) {
    const auto dialog = Open();
    EXPECT_TRUE(Button(*dialog, Dlg::kVarious).isChecked());
    EXPECT_FALSE(Button(*dialog, Dlg::kConstant).isChecked());
    // The trackbar runs upside down: its position is 127 less the velocity, so 100 stands at 27.
    EXPECT_EQ(Trackbar(*dialog, 0).value(), 27);
    EXPECT_EQ(Edit(*dialog, 0).text(), QStringLiteral("100"));
    const std::vector<int> beats = {120, 100, 116, 96};
    for (int k = 1; k < Dlg::kEntries; ++k) {
        // The table holds its own values for the first four beats; the entries beyond have 100
        // even while they are disabled.
        const int expected = k <= 4 ? beats[static_cast<std::size_t>(k - 1)] : 100;
        EXPECT_EQ(Edit(*dialog, k).text().toInt(), expected) << k;
        EXPECT_EQ(Trackbar(*dialog, k).value(), 127 - expected) << k;
    }
    EXPECT_EQ(EnabledEntries(*dialog), (std::vector<int>{1, 2, 3, 4})) << "the beats of 4/4";
}

TEST_F(VelocityDialog, OffersTheBeatsOfTheLargestNumeratorOrTheConstantVelocity) {
    struct Case {
        const char* name;
        std::vector<MeterKeyEntry> meters; // after a 3/4 start
        int mode;
        std::vector<int> enabled;
    };
    // With 3/4 and 6/8 in one song, the larger numerator decides and six beats are offered. In
    // constant mode the meters do not matter and only entry 0 is enabled.
    const Case cases[] = {
        {"3/4 alone", {}, 1, {1, 2, 3}},
        {"3/4 and 6/8", {{6, 8, 2, 0, 0, 0, 2, 0}}, 1, {1, 2, 3, 4, 5, 6}},
        {"constant", {{6, 8, 2, 0, 0, 0, 2, 0}}, 0, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the start back to 3/4 in every pass, since the song is shared by the cases.
        CSongBuilder(Song()).MeasureInfo().ResetMeterKey(0, 3, 4);
        for (const MeterKeyEntry& meter : c.meters)
            CSongBuilder(Song()).MeasureInfo().SetMeterKey(meter, 0);
        // Set before the dialog opens, because it starts from the mode in the settings.
        global.Settings().SetVelocityMode(c.mode);
        const auto dialog = Open();
        EXPECT_EQ(EnabledEntries(*dialog), c.enabled);
    }
}

TEST_F(VelocityDialog, SwitchingTheModeSwitchesTheControls) {
    const auto dialog = Open();
    Button(*dialog, Dlg::kConstant).click();
    EXPECT_EQ(dialog->Mode(), 0);
    EXPECT_EQ(EnabledEntries(*dialog), std::vector<int>{0});
    Button(*dialog, Dlg::kVarious).click();
    EXPECT_EQ(dialog->Mode(), 1);
    EXPECT_EQ(EnabledEntries(*dialog), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(VelocityDialog, TypedVelocitiesAreHeldTo1To127AndMoveTheirTrackbar) {
    struct Case {
        const char* typed;
        int velocity;
    };
    const auto dialog = Open();
    // The cases run on one dialog, each typing over the result of the one before. For 200 the
    // steps 2 and 20 are in range, and only the full number is cut to 127; text that is no number
    // counts as 1.
    for (const Case c : {Case{"200", 127}, Case{"0", 1}, Case{"abc", 1}, Case{"-", 1}, Case{"64", 64}}) {
        SCOPED_TRACE(c.typed);
        Type(Edit(*dialog, 2), QString::fromLatin1(c.typed));
        EXPECT_EQ(Edit(*dialog, 2).text(), QString::number(c.velocity));
        EXPECT_EQ(Trackbar(*dialog, 2).value(), 127 - c.velocity);
        EXPECT_EQ(dialog->Table()[2], c.velocity);
    }
    // Beat 5 is disabled in 4/4, but a value set from code still goes through to its edit and the
    // table. Positions 0 and 126 are the two ends, velocities 127 and 1.
    Trackbar(*dialog, 5).setValue(0);
    EXPECT_EQ(Edit(*dialog, 5).text(), QStringLiteral("127")) << "the top of the trackbar";
    Trackbar(*dialog, 5).setValue(126);
    EXPECT_EQ(Edit(*dialog, 5).text(), QStringLiteral("1"));
    EXPECT_EQ(dialog->Table()[5], 1);
}

TEST_F(VelocityDialog, CloseKeepsTheWorkingCopyAndEscapeOrTheCloseBoxDropIt) {
    // A copy of the table, so it can show whether the dialog wrote to the settings.
    const CAppSettings::VelocityTable before = global.Settings().GetVelocityTable();
    for (const int ending : {0, 1}) {
        SCOPED_TRACE(ending);
        const auto dialog = Open();
        Type(Edit(*dialog, 1), QStringLiteral("50"));
        // Both the table and the mode are changed, since each belongs to the working copy and has
        // to be dropped or kept with it.
        Button(*dialog, Dlg::kConstant).click();
        if (ending == 0)
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        else
            dialog->close();
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(global.Settings().GetVelocityTable(), before);
        EXPECT_EQ(global.Settings().VelocityMode(), 1);
    }
    // The same two changes again, now ended with the Close button. The settings still hold their
    // first values here, so the 50 and the mode 0 can only come from this dialog.
    const auto dialog = Open();
    Type(Edit(*dialog, 1), QStringLiteral("50"));
    Button(*dialog, Dlg::kConstant).click();
    Button(*dialog, Dlg::kClose).click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(global.Settings().GetVelocityTable()[1], 50);
    EXPECT_EQ(global.Settings().VelocityMode(), 0);
}

TEST_F(VelocityDialog, ModifyIsOneEditOfTheRangesTrackWhenANoteChanged) {
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    struct Case {
        const char* name;
        int mode;
        std::vector<int> after;
    };
    // A note on every beat but the second of bars 1 to 5.
    std::vector<int> ticks;
    // Fifteen notes, three to a bar. With the second beat empty, the velocity must come from a
    // note's position: counting notes would give 120, 100, 116 in place of 120, 116, 96.
    for (int bar = 0; bar < 5; ++bar)
        for (const int beat : {0, 2, 3})
            ticks.push_back(bar * kBar + beat * kBeat);
    AddNotes(ticks);
    const Case cases[] = {
        {"constant over bars 2 to 4", 0, {64, 64, 64, 100, 100, 100, 100, 100, 100, 100, 100, 100, 64, 64, 64}},
        {"per beat over bars 2 to 4", 1, {64, 64, 64, 120, 116, 96, 120, 116, 96, 120, 116, 96, 64, 64, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        global.Settings().SetVelocityMode(c.mode);
        // Bars 2 to 4 are the fourth to the twelfth note. The first note of bar 5 lies exactly on
        // the end tick and has to keep its 64.
        Select(1, kBar, 4 * kBar);
        // The track object as it was. It can still be read after Modify because the undo step
        // holds on to it.
        const midi::CMidiTrack* before = &Melody();
        const int step = m_document.Undo().GetCurrent();
        const std::size_t boxes = m_boxes.Shown().size();
        const auto dialog = Open();
        Button(*dialog, Dlg::kModify).click();

        EXPECT_EQ(Velocities(Melody()), c.after);
        EXPECT_NE(&Melody(), before) << "a copy of the track";
        EXPECT_EQ(Velocities(*before), std::vector<int>(ticks.size(), 64)) << "the older snapshot";
        EXPECT_EQ(m_document.Undo().GetCurrent(), step + 1);
        EXPECT_TRUE(m_document.IsModified());
        EXPECT_TRUE(Song().PlayListsDirty());
        ASSERT_EQ(m_boxes.Shown().size(), boxes + 1);
        EXPECT_EQ(m_boxes.Shown().back().text, QStringLiteral("修改音符力度已完成!"));
        EXPECT_EQ(m_boxes.Shown().back().caption, QString());

        // Stepping back also restores velocity 64 for the next case, and the two calls below clear
        // the marks, so that case has to set them itself.
        m_document.StepThroughHistory(false);
        EXPECT_EQ(Velocities(Melody()), std::vector<int>(ticks.size(), 64)) << "one step undoes it";
        m_document.SetModified(false);
        Song().ClearPlayListsDirty();
    }
}

TEST_F(VelocityDialog, ModifyWithoutANoteInTheRangeChangesNothing) {
    AddNotes({0, kBar});
    const midi::CMidiTrack* before = &Melody();
    const int step = m_document.Undo().GetCurrent();
    // The first range is a bar without notes. The second is empty, as its start equals its end,
    // and must not take in the note that stands on that very tick.
    for (const auto& [start, end] : {std::pair{2 * kBar, 3 * kBar}, std::pair{kBar, kBar}}) {
        Select(1, start, end);
        const auto dialog = Open();
        Button(*dialog, Dlg::kModify).click();
    }
    EXPECT_EQ(&Melody(), before);
    EXPECT_EQ(m_document.Undo().GetCurrent(), step);
    EXPECT_FALSE(m_document.IsModified());
    // The message of completion belongs to a real change, so nothing is shown here.
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(VelocityDialog, TheRangeTextFollowsTheChosenRange) {
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    // These stand in for the user's choice and run when the range button is clicked, not when the
    // dialog opens. Start and end both 0 mean that no range was chosen.
    const auto chosen = [this] { Select(1, kBar + kBeat, 4 * kBar); };
    const auto cancelled = [this] { Select(1, 0, 0); };
    const auto dialog = Open(chosen);
    EXPECT_EQ(dialog->RangeText(), QStringLiteral("No Range For Modify,Please Select It!"));
    Button(*dialog, Dlg::kSelectRange).click();
    // Measures and beats count from 1: one bar and one beat in is measure 2, beat 2. The end is
    // shown as the position of the end tick itself, so four whole bars read as measure 5, beat 1.
    EXPECT_EQ(dialog->RangeText(), QStringLiteral("Selected Track Is:Melody\r\n\r\n"
                                                  "Measure Start Is:2,Beat Start Is:2;    "
                                                  "Measure End Is:5,Beat End Is:1.\r\n"));
    // The first choice is still selected when this dialog opens. Clearing it in the chooser must
    // bring back the text for no range.
    const auto second = Open(cancelled);
    Button(*second, Dlg::kSelectRange).click();
    EXPECT_EQ(second->RangeText(), QStringLiteral("No Range For Modify,Please Select It!"));
}

} // namespace
