// The batch adjustment of symbols, opened through its Score menu command on a
// song of the test: what each apply changes and in which tracks, the amounts
// held to their range, the undo steps it records, and the sound-effect dialog,
// which shows its controls and changes nothing.
#include "app/MainFrame.h"
#include "commands/CommandIds.h"
#include "dialogs/EditSelectDlg.h"
#include "dialogs/SymbolMidiEventsDlg.h"
#include "dialogs/SymbolsModifyDlg.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "shell/SongDocument.h"
#include "symbols/SelfSymbolCtrls.h"
#include "texts/LangTexts.h"

#include "tests/app/ScrollRowsFixture.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/SongEdits.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// Where a glyph stands and how large it is.
struct Glyph {
    int size;
    double x;
    // Grows downwards: an upward move of 10 shows here as 10 less.
    double y;
    // Compares the offsets exactly, which works because the moves in these tests are whole
    // numbers.
    friend bool operator==(const Glyph&, const Glyph&) = default;
};

// GoogleTest finds this by the argument's namespace and prints glyphs readably when a comparison
// fails, so it has to stay in the namespace of Glyph.
void PrintTo(const Glyph& glyph, std::ostream* os) { *os << glyph.size << " at " << glyph.x << ", " << glyph.y; }

// One glyph at each of these ticks in every track, the tempo track too.
constexpr int kTicks[] = {0, 384, 768};
// The size the tests expect of a glyph that no apply has resized; the dialog's size list is
// checked to start at the same number.
constexpr int kStartSize = 16;

// Puts known glyphs into a fresh song and keeps their state in m_before and the undo position in
// m_steps. A test then runs the dialog through InDialog and compares Glyphs() and Steps() with
// those two baselines.
class SymbolsModify : public nvtest::CScrollRowsTest {
protected:
    using Dlg = CSymbolsModifyDlg;

    // The tempo track, number 0, and the two note tracks that SetUp opens.
    static constexpr int kTracks = 3;

    void SetUp() override {
        const std::vector<nvtest::PlacedNote> notes = {{0, 96, 60}, {384, 96, 62}, {768, 96, 64}};
        OpenMidiFile({notes, notes});
        // Stops here on a mismatch, since the loops below and Glyphs() index tracks up to this
        // count.
        ASSERT_EQ(Song().GetTrackCount(), kTracks);
        for (int track = 0; track < kTracks; ++track) {
            nvtest::EditTrack(track, [](midi::CMidiTrack& each) {
                for (const int tick : kTicks) {
                    auto glyph = std::make_unique<CSelfSymbolCtrls>(kOnTick, kNumberedRows);
                    // The tick is set first because InsertSymbol takes over the glyph, and the
                    // pointer is empty after the move.
                    glyph->SetTick(tick);
                    each.InsertSymbol(std::move(glyph));
                }
            });
        }
        Song().SetCurrentTrack(1);
        // Both baselines are taken after the glyphs are in, so neither the inserts nor any undo
        // steps they leave count as the dialog's work.
        m_before = Glyphs();
        m_steps = Steps();
    }

    // The number of the last recorded step. Tests compare it with m_steps and not with a fixed
    // number.
    int Steps() { return Frame().Document().Undo().GetLast(); }
    // Every track's glyphs in tick order.
    std::vector<std::vector<Glyph>> Glyphs() {
        // One list for each track, even an empty one, so that the index is the track number.
        std::vector<std::vector<Glyph>> glyphs(kTracks);
        for (int track = 0; track < kTracks; ++track) {
            for (const auto& symbol : Song().GetTrack(track)->GetSymbols()) {
                // The cast to a reference throws if a track holds another kind of symbol, so a
                // test that adds one has to change this reader too.
                const auto& glyph = dynamic_cast<const CSelfSymbolCtrls&>(*symbol);
                glyphs[static_cast<std::size_t>(track)].push_back(
                    {glyph.GetGlyphSpec().pointSize, glyph.GetXOffset(), glyph.GetYOffset()});
            }
        }
        return glyphs;
    }
    // The glyphs as they stood, with the change made to those of the track
    // from the first glyph up to (not including) the last.
    std::vector<std::vector<Glyph>> Expected(int track, int size, double dx, double dy) {
        // Starts from a copy of the baseline, so the other tracks are expected unchanged. For a
        // change to two tracks, a test takes the second track's list from another call.
        std::vector<std::vector<Glyph>> glyphs = m_before;
        auto& changed = glyphs[static_cast<std::size_t>(track)];
        // Written as i + 1 < size() so that an empty list does not wrap below zero. With the three
        // glyphs here, indexes 0 and 1 change and index 2 stays.
        for (std::size_t i = 0; i + 1 < changed.size(); ++i)
            changed[i] = {size, changed[i].x + dx, changed[i].y + dy};
        return glyphs;
    }
    // The range runs from 0 to 768 with its end left out: the glyphs at 0 and 384 are inside, and
    // the one at 768 shows whether an apply reaches too far.
    void SelectFirstTwoBeats(int track) { Frame().Editing().Selection().SetRange(track, kTicks[0], kTicks[2]); }
    // Runs the dialog with the steps and closes it.
    void InDialog(const std::function<void(Dlg&)>& steps) {
        // The close click comes after the steps, and closing is what records a change still
        // pending. Steps() read inside the steps therefore lacks that last change, and read after
        // this call includes it.
        const bool opened = RunDialog<Dlg>(commands::kScoreBatchSymbols, [&](Dlg& dialog) {
            steps(dialog);
            nvtest::ClickControl(dialog, Dlg::kClose);
        });
        EXPECT_TRUE(opened);
    }
    // The option buttons have consecutive control numbers starting at kFontSize, so an option's
    // value is its offset from there.
    static void Choose(Dlg& dialog, int option) { Control<QAbstractButton>(dialog, Dlg::kFontSize + option).click(); }

    std::vector<std::vector<Glyph>> m_before;
    int m_steps = 0;
};

// Each option on the selection's track, the amount typed into its edit: the
// amounts are held to -100 .. 200, a vertical amount moves upwards.
TEST_F(SymbolsModify, EachOptionChangesTheRangeOfTheSelectionsTrack) {
    struct Case {
        const char* what;
        int option;
        const char* typed;
        const char* kept;
        int size;
        double dx;
        double dy;
    };
    // For instance, 300 typed as the upward amount is kept as 200 and gives dy = -200. The size
    // case types nothing, so its two texts are null and its size is the new one, not a difference.
    const Case cases[] = {
        {"size", Dlg::kSetSize, nullptr, nullptr, 24, 0, 0},
        {"across", Dlg::kMoveHorizontally, "150", "150", kStartSize, 150, 0},
        {"across beyond the range", Dlg::kMoveHorizontally, "300", "200", kStartSize, 200, 0},
        {"across below the range", Dlg::kMoveHorizontally, "-250", "-100", kStartSize, -100, 0},
        {"up", Dlg::kMoveVertically, "10", "10", kStartSize, 0, -10},
        {"up beyond the range", Dlg::kMoveVertically, "300", "200", kStartSize, 0, -200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Track 2 is selected while SetUp left track 1 current, so a dialog that used the current
        // track would change the wrong glyphs.
        SelectFirstTwoBeats(2);
        QString kept;
        InDialog([&](Dlg& dialog) {
            Choose(dialog, c.option);
            if (c.option == Dlg::kSetSize) {
                auto& sizes = Control<QComboBox>(dialog, Dlg::kSizeList);
                EXPECT_EQ(sizes.currentText(), QStringLiteral("16"));
                const int item = sizes.findText(QStringLiteral("24"));
                sizes.setCurrentIndex(item);
                // Qt sends activated only for a choice made by the user, not for setCurrentIndex,
                // so the test sends it itself.
                emit sizes.activated(item);
            } else {
                auto& edit = Control<QLineEdit>(dialog, c.option == Dlg::kMoveHorizontally ? Dlg::kAcrossEdit : Dlg::kUpEdit);
                edit.setText(QString::fromLatin1(c.typed));
                // Read back before the apply, so the amount has to be held to its range as soon as
                // the text is set.
                kept = edit.text();
            }
            nvtest::ClickControl(dialog, Dlg::kApplyToCurrentTrack);
            EXPECT_TRUE(dialog.HasPendingChange());
        });
        if (c.kept != nullptr) {
            EXPECT_EQ(kept, QString::fromLatin1(c.kept));
        }
        EXPECT_EQ(Glyphs(), Expected(2, c.size, c.dx, c.dy)) << "track 2 although track 1 is current";
        EXPECT_EQ(Steps(), m_steps + 1) << "closing records the change";
        // Brings the glyphs back to the baseline for the next case. The next change then takes the
        // place of the undone step, which is why each pass expects m_steps + 1.
        Frame().OnCommand(commands::kEditUndo);
        EXPECT_EQ(Glyphs(), m_before) << "undone";
    }
}

// The selection names track 1, yet track 2 changes over the same ticks. Track 0 has glyphs at
// those ticks too and must keep them as they were.
TEST_F(SymbolsModify, AllTracksLeavesTheFirstAlone) {
    SelectFirstTwoBeats(1);
    InDialog([](Dlg& dialog) {
        Choose(dialog, Dlg::kMoveVertically);
        Control<QLineEdit>(dialog, Dlg::kUpEdit).setText(QStringLiteral("5"));
        nvtest::ClickControl(dialog, Dlg::kApplyToAllTracks);
    });
    std::vector<std::vector<Glyph>> expected = Expected(1, kStartSize, 0, -5);
    expected[2] = Expected(2, kStartSize, 0, -5)[2];
    EXPECT_EQ(Glyphs(), expected);
    // Both tracks' changes make up one step, so the single undo below restores them together.
    EXPECT_EQ(Steps(), m_steps + 1);
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_EQ(Glyphs(), m_before);
}

// Changes of one track are a step of their own once another track's are
// applied; changes of the same track wait together; every track after one
// track records that track's first.
TEST_F(SymbolsModify, EachTrackChangeIsAStepOfItsOwn) {
    SelectFirstTwoBeats(1);
    std::vector<int> stepsWhileOpen;
    InDialog([&](Dlg& dialog) {
        Choose(dialog, Dlg::kMoveHorizontally);
        Control<QLineEdit>(dialog, Dlg::kAcrossEdit).setText(QStringLiteral("4"));
        nvtest::ClickControl(dialog, Dlg::kApplyToCurrentTrack);
        nvtest::ClickControl(dialog, Dlg::kApplyToCurrentTrack);
        stepsWhileOpen.push_back(Steps());
        // The selection moves while the dialog is open, and the next apply has to follow it to
        // track 2.
        SelectFirstTwoBeats(2);
        nvtest::ClickControl(dialog, Dlg::kApplyToCurrentTrack);
        stepsWhileOpen.push_back(Steps());
        nvtest::ClickControl(dialog, Dlg::kApplyToAllTracks);
        stepsWhileOpen.push_back(Steps());
    });
    // The two applies on track 1 are still pending at the first reading. The apply on track 2
    // records them, the apply to all tracks records track 2's, and closing records the last change
    // as the third step.
    EXPECT_EQ(stepsWhileOpen, (std::vector<int>{m_steps, m_steps + 1, m_steps + 2}));
    EXPECT_EQ(Steps(), m_steps + 3);
    // Track 1 moves by 4 three times, twice alone and once with all tracks, which gives 12. Track
    // 2 moves once alone and once with all, which gives 8.
    std::vector<std::vector<Glyph>> expected = Expected(1, kStartSize, 12, 0);
    expected[2] = Expected(2, kStartSize, 8, 0)[2];
    EXPECT_EQ(Glyphs(), expected);
    // Each step undone gives back what the one before left, so no step shared
    // a track with the edits after it.
    Frame().OnCommand(commands::kEditUndo);
    // The first undo takes back the apply to all tracks, 4 from each: 12 becomes 8 and 8 becomes
    // 4. The second removes track 2's own 4, and the third removes track 1's 8.
    expected[1] = Expected(1, kStartSize, 8, 0)[1];
    expected[2] = Expected(2, kStartSize, 4, 0)[2];
    EXPECT_EQ(Glyphs(), expected);
    Frame().OnCommand(commands::kEditUndo);
    expected[2] = m_before[2];
    EXPECT_EQ(Glyphs(), expected);
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_EQ(Glyphs(), m_before);
}

TEST_F(SymbolsModify, AnEmptyRangeStillStartsAChange) {
    // A range from 0 to 0 holds no tick, so even the glyph at tick 0 is outside it.
    Frame().Editing().Selection().SetRange(1, 0, 0);
    bool pending = false;
    InDialog([&](Dlg& dialog) {
        Choose(dialog, Dlg::kMoveVertically);
        Control<QLineEdit>(dialog, Dlg::kUpEdit).setText(QStringLiteral("10"));
        nvtest::ClickControl(dialog, Dlg::kApplyToCurrentTrack);
        pending = dialog.HasPendingChange();
    });
    EXPECT_TRUE(pending);
    EXPECT_EQ(Glyphs(), m_before);
    // The apply counts as a change although no glyph moved, so closing still adds a step.
    EXPECT_EQ(Steps(), m_steps + 1);
}

// An amount is typed but not applied. Leaving by the close button and by reject() must both drop
// it, without a step and without touching the modified flag.
TEST_F(SymbolsModify, ClosingWithoutAnApplyRecordsNothing) {
    SelectFirstTwoBeats(1);
    // Compared with its earlier value rather than with false, as SetUp has already edited the
    // song.
    const bool modified = Frame().Document().IsModified();
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        const bool opened = RunDialog<Dlg>(commands::kScoreBatchSymbols, [escape](Dlg& dialog) {
            Control<QLineEdit>(dialog, Dlg::kUpEdit).setText(QStringLiteral("10"));
            if (escape)
                dialog.reject();
            else
                nvtest::ClickControl(dialog, Dlg::kClose);
        });
        EXPECT_TRUE(opened);
        EXPECT_EQ(Steps(), m_steps);
        EXPECT_EQ(Glyphs(), m_before);
        EXPECT_EQ(Frame().Document().IsModified(), modified);
    }
}

// An amount that is no number is refused and nothing is applied.
TEST_F(SymbolsModify, AnAmountThatIsNoNumberIsRefused) {
    const std::pair<int, int> cases[] = {{Dlg::kMoveHorizontally, Dlg::kAcrossEdit}, {Dlg::kMoveVertically, Dlg::kUpEdit}};
    for (const auto& [option, control] : cases) {
        SCOPED_TRACE(control);
        // Made anew in each pass, so the boxes counted below belong to one control.
        nvtest::CScriptedMessageBoxes boxes;
        SelectFirstTwoBeats(1);
        // Starts as true so that the check for false proves the dialog was asked.
        bool pending = true;
        // The names come from a structured binding, so the init captures give the lambda its own
        // copies.
        InDialog([&, option = option, control = control](Dlg& dialog) {
            Choose(dialog, option);
            Control<QLineEdit>(dialog, control).setText(QStringLiteral("zehn"));
            nvtest::ClickControl(dialog, Dlg::kApplyToCurrentTrack);
            nvtest::ClickControl(dialog, Dlg::kApplyToAllTracks);
            pending = dialog.HasPendingChange();
        });
        EXPECT_FALSE(pending);
        // One box for each of the two apply buttons, both naming the edit that holds the bad text.
        EXPECT_EQ(boxes.Shown(), (std::vector{nvtest::ExchangeErrorBox(control), nvtest::ExchangeErrorBox(control)}));
        EXPECT_EQ(Glyphs(), m_before);
        EXPECT_EQ(Steps(), m_steps);
    }
}

TEST_F(SymbolsModify, TheRangeIsChosenWithTheSelectionDialog) {
    // The texts compared below are the English ones.
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    Frame().Editing().Selection().SetRange(1, 0, 0);
    QString before;
    QString chosen;
    InDialog([&](Dlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Modify Symbols By Range"));
        before = dialog.RangeText();
        // Queued before the click because the click does not return until the selection dialog
        // closes. The timer fires inside that dialog's own event loop, where it is the active
        // modal widget.
        QTimer::singleShot(0, [] {
            auto* selection = dynamic_cast<CEditSelectDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(selection, nullptr);
            selection->findChild<QAbstractButton*>(QString::number(CEditSelectDlg::kWholeTrack))->click();
            selection->accept();
        });
        nvtest::ClickControl(dialog, Dlg::kSelectRange);
        chosen = dialog.RangeText();
        Choose(dialog, Dlg::kMoveVertically);
        Control<QLineEdit>(dialog, Dlg::kUpEdit).setText(QStringLiteral("7"));
        nvtest::ClickControl(dialog, Dlg::kApplyToCurrentTrack);
    });
    EXPECT_EQ(before, QStringLiteral("No Range For Modify,Please Select It!"));
    EXPECT_TRUE(chosen.startsWith(QStringLiteral("Selected Track Is:"))) << chosen.toStdString();
    std::vector<std::vector<Glyph>> expected = m_before;
    // The whole track is chosen, so the glyph at 768 moves as well and Expected(), which leaves
    // out the last glyph, does not fit.
    for (Glyph& glyph : expected[1])
        glyph.y -= 7;
    EXPECT_EQ(Glyphs(), expected);
}

// The sound-effect dialog: OK and Cancel close it and the song stays as it was.
TEST_F(SymbolsModify, TheSoundEffectDialogChangesNothing) {
    const bool modified = Frame().Document().IsModified();
    // Button 1 has to end the dialog as accepted and button 2 as rejected.
    for (const int button : {1, 2}) {
        SCOPED_TRACE(button);
        CSymbolMidiEventsDlg dialog(&Frame());
        bool shown = false;
        // exec() blocks, so the checks and the closing click are queued first and run once the
        // dialog is up. The flag shows afterwards that they ran with this dialog in front.
        QTimer::singleShot(0, [&] {
            shown = QApplication::activeModalWidget() == &dialog;
            EXPECT_NE(dialog.findChild<QComboBox*>(QString::number(CSymbolMidiEventsDlg::kEffectType)), nullptr);
            EXPECT_NE(dialog.findChild<QLineEdit*>(QString::number(CSymbolMidiEventsDlg::kStartBarEdit)), nullptr);
            nvtest::ClickControl(dialog, button);
        });
        EXPECT_EQ(dialog.exec(), button == 1 ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_TRUE(shown);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("音效设置"));
    }
    EXPECT_EQ(Glyphs(), m_before);
    EXPECT_EQ(Steps(), m_steps);
    EXPECT_EQ(Frame().Document().IsModified(), modified);
}

} // namespace
