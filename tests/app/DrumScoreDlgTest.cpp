// The drum-score conversion through the main frame: the selected notes of a
// numbered row print a replacement text, or their digits again; each
// conversion that changes a note is one undo step and leaves the song
// modified; the range is chosen in the selection dialog.
#include "dialogs/DrumScoreDlg.h"

#include "app/MainFrame.h"
#include "commands/CommandIds.h"
#include "dialogs/EditSelectDlg.h"
#include "editing/PaletteCommands.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/UndoManager.h"
#include "render/HitTests.h"
#include "shell/SongDocument.h"

#include "tests/app/ScrollRowsFixture.h"
#include "tests/support/ModalAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// What a note prints instead of its digit: its text, when it shows one.
struct Shown {
    // 1 after a conversion to drums, even one with an empty text, and 0 after one back to digits,
    // so the number and not the text tells the two apart.
    int substitute;
    QString text;
    friend bool operator==(const Shown&, const Shown&) = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages; the quotes
// make an empty text visible, as in 1 ''.
void PrintTo(const Shown& shown, std::ostream* os) { *os << shown.substitute << " '" << shown.text.toStdString() << "'"; }

class DrumScore : public nvtest::CScrollRowsTest {
protected:
    using Dlg = CDrumScoreDlg;

    void SetUp() override {
        // The notes start at ticks 0, 384, 768 and 1152, so a range that ends at 1152 leaves the
        // fourth one out.
        const std::vector<nvtest::PlacedNote> notes = {{0, 96, 60}, {384, 96, 62}, {768, 96, 64}, {1152, 96, 65}};
        OpenMidiFile({notes});
        Song().SetCurrentTrack(1);
        Global::Instance().Work().SetRowPart(Global::kNumberedRow);
        // Cleared last, so that a modified song later on is the work of a conversion.
        Frame().Document().SetModified(false);
    }
    int Steps() { return Frame().Document().Undo().GetLast(); }
    std::vector<Shown> Notes() {
        std::vector<Shown> shown;
        for (const midi::CMidiEvent& event : Song().GetTrack(1)->GetEvents())
            if (event.IsNoteOn()) {
                const auto* note = dynamic_cast<const midi::CNoteOnMessage*>(event.GetMessage());
                shown.push_back({note->GetSubstitute(), note->GetSubstituteText()});
            }
        return shown;
    }
    // The first three notes selected.
    void SelectThree() { Frame().Editing().Selection().SetRange(1, 0, 1152); }
    // Runs the dialog by its command with the steps, then closes it with OK.
    void InDialog(const std::function<void(Dlg&)>& steps) {
        // The steps run while the modal dialog is open, and the click on control 1 comes after
        // them, so each step still finds a live dialog.
        const bool opened = RunDialog<Dlg>(commands::kScoreDrumConversion, [&](Dlg& dialog) {
            steps(dialog);
            nvtest::ClickControl(dialog, 1);
        });
        EXPECT_TRUE(opened);
    }
    // Sets the direction and the text before the button is pressed. The text is set in both
    // directions, though going back to digits leaves the notes with an empty one.
    static void Convert(Dlg& dialog, bool toDrums, const QString& text) {
        Control<QAbstractButton>(dialog, toDrums ? Dlg::kToDrums : Dlg::kToNumbers).click();
        Control<QLineEdit>(dialog, Dlg::kText).setText(text);
        nvtest::ClickControl(dialog, Dlg::kConvert);
    }
};

TEST_F(DrumScore, TheSelectedNotesPrintTheTextAndTheirDigitsAgainEachConversionOneStep) {
    SelectThree();
    const std::vector<Shown> plain = Notes();
    ASSERT_EQ(plain.size(), 4u);
    // The conversions run in turn on the same notes, each over the result of the one before. The
    // third prints an empty text, which still counts as a replacement; the last ignores its "X".
    const struct {
        bool toDrums;
        const char* text;
        int substitute;
    } conversions[] = {{true, "X", 1}, {true, "O", 1}, {true, "", 1}, {false, "X", 0}};
    InDialog([&](Dlg& dialog) {
        EXPECT_EQ(Control<QLineEdit>(dialog, Dlg::kText).text(), QStringLiteral("X"));
        EXPECT_TRUE(Control<QAbstractButton>(dialog, Dlg::kToDrums).isChecked());
        EXPECT_FALSE(Control<QAbstractButton>(dialog, Dlg::kToNumbers).isChecked());
        EXPECT_EQ(dialog.Description(), CScoreHitTests(Context()).GetSelectionInfoText());
        for (const auto& conversion : conversions) {
            SCOPED_TRACE(conversion.text);
            const int steps = Steps();
            Convert(dialog, conversion.toDrums, QString::fromUtf8(conversion.text));
            EXPECT_EQ(Steps(), steps + 1);
            EXPECT_TRUE(Frame().Document().IsModified());
            // Built from the notes as they were at the start and not from the last result: after
            // "O" the first three are {1, "O"} and the fourth is unchanged.
            std::vector<Shown> expected = plain;
            for (std::size_t i = 0; i < 3; ++i)
                expected[i] = {conversion.substitute,
                               conversion.toDrums ? QString::fromUtf8(conversion.text) : QString()};
            EXPECT_EQ(Notes(), expected);
        }
    });
}

TEST_F(DrumScore, OneUndoRestoresTheNotesAndNothingConvertedRecordsNoStep) {
    SelectThree();
    const std::vector<Shown> plain = Notes();
    InDialog([&](Dlg& dialog) {
        Convert(dialog, true, QStringLiteral("X"));
        // Without a real change here the undo at the end would prove nothing.
        ASSERT_NE(Notes(), plain);
        // On the staff row nothing changes and no step is recorded.
        Global::Instance().Work().SetRowPart(Global::kStaffRow);
        const int steps = Steps();
        Convert(dialog, false, QString());
        EXPECT_EQ(Steps(), steps);
        EXPECT_NE(Notes(), plain);
        // The row part is global state and goes back to the numbered row the fixture set.
        Global::Instance().Work().SetRowPart(Global::kNumberedRow);
    });
    // A step recorded on the staff row would be the one taken back here, and the notes would keep
    // their "X".
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_EQ(Notes(), plain);
}

TEST_F(DrumScore, ACancelledRangeEmptiesTheSelectionAndTheConversionThenChangesNothing) {
    SelectThree();
    const std::vector<Shown> plain = Notes();
    InDialog([&](Dlg& dialog) {
        int answered = 0;
        // Set up before the click, which opens the selection dialog; declining it is what empties
        // the range.
        nvtest::AnswerNextModal<CEditSelectDlg>(answered, [](CEditSelectDlg& selection) { selection.reject(); });
        nvtest::ClickControl(dialog, Dlg::kSelectRange);
        EXPECT_EQ(answered, 1);
        EXPECT_EQ(Frame().Editing().Selection().GetStart(), Frame().Editing().Selection().GetEnd());
        EXPECT_EQ(dialog.Description(), CScoreHitTests(Context()).GetSelectionInfoText());
        const int steps = Steps();
        Convert(dialog, true, QStringLiteral("X"));
        EXPECT_EQ(Steps(), steps);
        EXPECT_EQ(Notes(), plain);
        EXPECT_FALSE(Frame().Document().IsModified());
    });
}

TEST_F(DrumScore, ThePalettesEntryOpensTheSameDialog) {
    SelectThree();
    int answered = 0;
    nvtest::AnswerNextModal<Dlg>(answered, [](Dlg& dialog) {
        Convert(dialog, true, QStringLiteral("X"));
        nvtest::ClickControl(dialog, 1);
    });
    Frame().Symbols().PaletteCommands().RunDrumScoreDialog();
    EXPECT_EQ(answered, 1);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(Notes().front(), (Shown{1, QStringLiteral("X")}));
}

} // namespace
