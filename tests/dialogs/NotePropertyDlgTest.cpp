// The note dialog driven as a user drives it: the spelling's key and name as
// fields change, the length split into beats and ticks, the flags, what OK
// hands back into a note, and refused texts.
#include "dialogs/NotePropertyDlg.h"

#include "model/MeasureInfo.h"
#include "model/MidiEvent.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongBuilder.h"
#include "texts/LangTexts.h"

#include "tests/support/GlobalStateGuard.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Ticks per quarter note that the expected values are worked out with. The song is never told this
// number, so the tests rely on a new song using the same one. Inside the fixture, Dlg::kPpq is
// something else: the id of the field that shows it.
constexpr int kPpq = 96;

// The spelling and flags of the note the dialog opens on.
struct NoteSpec {
    // The defaults spell middle C: step 1 at octave 5, natural, no key signature, which gives key
    // 60.
    int step = 1;
    int octave = 5;
    int accidental = midi::CNoteOnMessage::kNatural;
    int keySignature = 0;
    // A positive mark lowers the sounding key and a negative one raises it, twelve keys per
    // octave: 1 turns 60 into 48, -1 turns it into 72.
    int octaveMark = 0;
    int length = kPpq;
    int velocity = 100;
    int substitute = 0;
    int tick = 0;
};

// Open builds a note, wraps it in an event and shows the dialog on it; the tests then type and
// click by control id, and Applied reads the outcome. The dialog is declared last, so it is
// destroyed before the event and song it was given.
class NotePropertyDialog : public ::testing::Test {
protected:
    using Dlg = CNotePropertyDlg;

    // Eight bars are enough for the latest note opened here, which starts at tick 869 in bar 3.
    NotePropertyDialog() { CSongBuilder(m_song).MeasureInfo().UpdateMeasureCount(0, 8); }

    // Opens the dialog on a note spelt as given, its key from that spelling.
    Dlg& Open(const NoteSpec& spec) {
        // The old dialog goes first because it was built on the event that is replaced below.
        m_dialog.reset();
        // Channel 2 counts from 0, so the dialog shows it as 3. Key 60 is only a starting value;
        // the spelling set below decides the key.
        auto message = std::make_unique<midi::CNoteOnMessage>(0x90, 2, 60, spec.velocity, spec.length);
        message->SetStep(spec.step);
        message->SetOctave(spec.octave);
        message->SetAccidental(spec.accidental);
        message->SetEntryKey(spec.keySignature);
        message->SetOctaveCorrection(spec.octaveMark);
        message->SetSubstitute(spec.substitute);
        // Lower case, so that the upper-case "X" typed later shows up as a change.
        message->SetSubstituteText(QStringLiteral("x"));
        // Has to follow the setters, since it works the key out from the spelling they store.
        message->UpdatePitchFromNotation(spec.keySignature);
        m_event = std::make_unique<midi::CMidiEvent>(std::move(message), 0, spec.tick);
        m_dialog = std::make_unique<Dlg>(*m_event, m_song);
        // Shown without a modal loop, so the test keeps control and can tell from isVisible()
        // whether OK closed the dialog.
        m_dialog->show();
        return *m_dialog;
    }
    // Controls are found by object name, which is their id in decimal. The result is dereferenced
    // unchecked, so the id must belong to a line edit of the open dialog.
    QLineEdit& Edit(int id) { return *m_dialog->findChild<QLineEdit*>(QString::number(id)); }
    QAbstractButton& Button(int id) { return *m_dialog->findChild<QAbstractButton*>(QString::number(id)); }
    QString Text(int id) { return Edit(id).text(); }
    void Type(int id, const QString& text) {
        // With the old text selected, the first key replaces it. Keys arrive one at a time, so the
        // dialog also sees the partial values: "10" passes through "1".
        Edit(id).selectAll();
        QTest::keyClicks(&Edit(id), text);
    }
    // What OK hands back into a copy of the note.
    std::unique_ptr<midi::CNoteOnMessage> Applied() {
        // A clone is changed, so the event keeps the note as it was opened. The cast holds because
        // Open puts a note-on message into the event.
        std::unique_ptr<midi::CNoteOnMessage> note =
            static_cast<const midi::CNoteOnMessage*>(m_event->GetMessage())->CloneNote();
        EXPECT_EQ(m_dialog->ApplyToNote(*note), 1);
        return note;
    }

    nvtest::CGlobalStateGuard m_guard;
    nvtest::CScriptedMessageBoxes m_boxes;
    CMusicScore m_song;
    std::unique_ptr<midi::CMidiEvent> m_event;
    std::unique_ptr<Dlg> m_dialog;
};

TEST_F(NotePropertyDialog, TheKeyFollowsTheSpellingAndStaysOnTheKeyboard) {
    struct Case {
        const char* name;
        NoteSpec note;
        int step;       // typed, 0 to leave
        int octave;     // typed, -1 to leave
        int accidental; // clicked, -1 to leave
        int key;
        int shownStep;
    };
    // The key is twelve per octave plus the step's offset, the accidental and the mark, then held
    // to 0..127. Step 5 at octave 10 is 120 + 7 = 127, so its sharp stays there; step 7 would be
    // 131 and is respelt as step 5. Step 2 at octave 0 under a lowering mark would be 2 - 12 = -10
    // and becomes 0, yet keeps its step.
    const Case cases[] = {
        {"middle C", {}, 0, -1, -1, 60, 1},
        {"step 5 at octave 10 with a sharp is the top key, step 5", {}, 5, 10, 3, 127, 5},
        {"step 7 at octave 10 is the top key spelt as step 5", {}, 7, 10, -1, 127, 5},
        {"octave mark 1 lowers an octave", {.octaveMark = 1}, 0, -1, -1, 48, 1},
        {"octave mark -1 raises an octave", {.octaveMark = -1}, 0, -1, -1, 72, 1},
        {"a double flat at octave 0 stays at key 0", {}, 1, 0, 0, 0, 1},
        {"an octave mark cannot push the key below 0", {.octaveMark = 1}, 2, 0, -1, 0, 2},
        {"an octave mark cannot push the key past the top", {.octaveMark = -1}, 5, 10, -1, 127, 5},
        {"the key signature moves the tonic (G major)", {.keySignature = 1}, 1, 5, -1, 67, 1},
        {"a double sharp", {}, 2, 4, 4, 52, 2},
        {"a typed step past 7 is held at 7", {}, 9, -1, -1, 71, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.note);
        if (c.step != 0)
            Type(Dlg::kStepEdit, QString::number(c.step));
        // Octave 0 is a real value, so -1 stands for "leave"; steps start at 1, which frees 0 for
        // them.
        if (c.octave >= 0)
            Type(Dlg::kOctaveEdit, QString::number(c.octave));
        // The accidental buttons have consecutive ids: offset 0 is the double flat, 3 the sharp
        // and 4 the double sharp.
        if (c.accidental >= 0)
            Button(Dlg::kFirstAccidental + c.accidental).click();
        EXPECT_EQ(Text(Dlg::kKey), QString::number(c.key));
        EXPECT_EQ(Text(Dlg::kPitchName), Dlg::GetPitchName(c.key));
        EXPECT_EQ(Text(Dlg::kStepEdit), QString::number(c.shownStep));
        // Button 1 is OK. The fields above are read before it, which shows that they follow the
        // typing and do not wait for OK.
        Button(1).click();
        EXPECT_FALSE(m_dialog->isVisible());
        const std::unique_ptr<midi::CNoteOnMessage> note = Applied();
        EXPECT_EQ(note->GetKey(), c.key);
        EXPECT_EQ(note->GetStep(), c.shownStep);
    }
}

TEST_F(NotePropertyDialog, PitchNamesSpellBlackKeysWithFlatsAndSharps) {
    // The octave is the key divided by twelve, so 127 = 10 * 12 + 7 is "G 10". Natural names carry
    // a blank where the others have their sign.
    const std::pair<int, const char*> cases[] = {
        {60, "C 5"}, {61, "Db5"}, {70, "Bb5"}, {66, "F#5"}, {68, "G#5"}, {0, "C 0"}, {127, "G 10"}};
    for (const auto& [key, name] : cases)
        EXPECT_EQ(Dlg::GetPitchName(key), QString::fromLatin1(name)) << key;
}

TEST_F(NotePropertyDialog, TheLengthIsShownInBeatsAndTicksAndPutBackTogether) {
    struct Case {
        int length;
        const char* beats;
        const char* ticks;
    };
    // The last length is 5 * 96 + 7 = 487 ticks, split into 5 beats and 7 ticks.
    const Case cases[] = {{kPpq, "1", "0"}, {kPpq / 2, "0", "48"}, {5 * kPpq + 7, "5", "7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        Open({.length = c.length});
        EXPECT_EQ(Text(Dlg::kBeatsEdit), QLatin1String(c.beats));
        EXPECT_EQ(Text(Dlg::kTicksEdit), QLatin1String(c.ticks));
        EXPECT_EQ(Text(Dlg::kPpq), QString::number(kPpq));
        Button(1).click();
        EXPECT_EQ(Applied()->GetNoteLength(), c.length);
    }
    Open({});
    // The limit includes 96 itself, although 96 ticks already make a whole beat.
    Type(Dlg::kTicksEdit, QStringLiteral("96"));
    EXPECT_EQ(Text(Dlg::kTicksEdit), QStringLiteral("96")) << "a whole quarter of ticks is taken";
    Type(Dlg::kTicksEdit, QStringLiteral("500"));
    EXPECT_EQ(Text(Dlg::kTicksEdit), QStringLiteral("96")) << "more is held to a quarter";
    Type(Dlg::kBeatsEdit, QStringLiteral("2"));
    Button(1).click();
    // Two beats and the 96 ticks left in the other field give 2 * 96 + 96 = 288.
    EXPECT_EQ(Applied()->GetNoteLength(), 3 * kPpq);
}

TEST_F(NotePropertyDialog, ShowsWhereTheNoteStartsAndItsChannel) {
    // Tick 869 is two 4/4 bars (768), one beat (96) and 5 ticks. Bars and beats are shown counting
    // from 1, ticks from 0, hence 3, 2 and 5.
    Open({.tick = 4 * kPpq * 2 + kPpq + 5});
    EXPECT_EQ(Text(Dlg::kBarEdit), QStringLiteral("3"));
    EXPECT_EQ(Text(Dlg::kBeatEdit), QStringLiteral("2"));
    EXPECT_EQ(Text(Dlg::kTickEdit), QStringLiteral("5"));
    EXPECT_EQ(Text(Dlg::kChannel), QStringLiteral("3"));
    EXPECT_TRUE(Edit(Dlg::kBarEdit).isReadOnly());
    EXPECT_FALSE(m_dialog->findChild<QSpinBox*>(QString::number(Dlg::kBarSpin))->isEnabled());
}

TEST_F(NotePropertyDialog, FlagsTextsAndVelocityReachTheNote) {
    Open({.substitute = 3});
    auto& substitute = static_cast<QCheckBox&>(Button(Dlg::kSubstitute));
    EXPECT_FALSE(substitute.isChecked()) << "a flag outside 0..2 loads as 0";
    EXPECT_TRUE(static_cast<QCheckBox&>(Button(Dlg::kShowNote)).isChecked());
    substitute.click();
    Button(Dlg::kShowNote).click();
    Type(Dlg::kSubstituteText, QStringLiteral("X"));
    Type(Dlg::kVelocityEdit, QStringLiteral("0"));
    // A note-on of velocity 0 means note-off in MIDI, so the field does not go below 1.
    EXPECT_EQ(Text(Dlg::kVelocityEdit), QStringLiteral("1")) << "a note keeps sounding";
    Type(Dlg::kVelocityEdit, QStringLiteral("300"));
    EXPECT_EQ(Text(Dlg::kVelocityEdit), QStringLiteral("127"));
    auto* display = m_dialog->findChild<QComboBox*>(QString::number(Dlg::kAccidentalDisplay));
    display->setCurrentIndex(2);
    Button(1).click();
    const std::unique_ptr<midi::CNoteOnMessage> note = Applied();
    EXPECT_EQ(note->GetSubstitute(), 1);
    EXPECT_EQ(note->GetShowNote(), 0);
    EXPECT_EQ(note->GetSubstituteText(), QStringLiteral("X"));
    EXPECT_EQ(note->GetVelocity(), 127);
    EXPECT_EQ(note->GetAccidentalDisplay(), 2);
    EXPECT_EQ(note->GetChannel(), 2) << "the channel is not the dialog's to change";
}

TEST_F(NotePropertyDialog, AFieldThatIsNoNumberIsRefusedAndKeepsTheDialogOpen) {
    Open({});
    Type(Dlg::kOctaveEdit, QStringLiteral("abc"));
    Button(1).click();
    // Asserted, because the lines below index the first box.
    ASSERT_EQ(m_boxes.Shown().size(), 1U);
    EXPECT_EQ(m_boxes.Shown()[0].text,
              QStringLiteral("DDX error during exchange with control: %1").arg(Dlg::kOctaveEdit));
    EXPECT_EQ(m_boxes.Shown()[0].caption, QStringLiteral("DovizezEredo1"));
    EXPECT_TRUE(m_dialog->isVisible());
    // After the refusal the same dialog goes on working: octave 4 with step 1 gives 4 * 12 = 48.
    Type(Dlg::kOctaveEdit, QStringLiteral("4"));
    Button(1).click();
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(Applied()->GetKey(), 48);
}

TEST_F(NotePropertyDialog, TextsComeFromTheTableInTheUsersLanguage) {
    // The text table is global, so the language found here is put back at the end. It is switched
    // before Open because the dialog is built with its texts.
    const std::int32_t language = g_LangTexts().GetLanguage();
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    Open({});
    EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("Note Setting"));
    EXPECT_EQ(m_dialog->findChild<QGroupBox*>(QStringLiteral("2653"))->title(), QStringLiteral("Pitch"));
    EXPECT_EQ(m_dialog->findChild<QLabel*>(QStringLiteral("2664"))->text(), QStringLiteral("Division Ticks:"));
    EXPECT_EQ(Button(Dlg::kSubstitute).text(), QStringLiteral("Text Instead"));
    auto* display = m_dialog->findChild<QComboBox*>(QString::number(Dlg::kAccidentalDisplay));
    ASSERT_EQ(display->count(), 3);
    EXPECT_EQ(display->itemText(1), QStringLiteral("Show"));
    g_LangTexts().SetLanguage(language);
}

} // namespace
