// The tuplet mark's and the ending mark's dialogs on a song the main frame
// opened: each OK is one undo step, Cancel none, and the song keeps the marks'
// new values through a score file.
#include "tests/app/ScrollRowsFixture.h"
#include "tests/support/SongEdits.h"
#include "tests/support/SongTicks.h"

#include "editing/ScrollSymbolEditor.h"
#include "model/UndoManager.h"
#include "shell/SongDocument.h"
#include "symbols/ArcNCtrl.h"
#include "symbols/BarLineCtrls.h"
#include "symbols/dialogs/ArcNPropertyDlg.h"
#include "symbols/dialogs/BarEndSkipDlg.h"
#include "ui/FontNameCtrl.h"
#include "tests/support/SharedPainter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using nvtest::kQuarter;

const std::vector<nvtest::PlacedNote> kTupletEndingNotes = {
    {0, kQuarter, 60}, {kQuarter, kQuarter, 62}, {4 * kQuarter, kQuarter, 64}};

// Answers the next modal dialog of the type with the steps.
template <class Dialog>
void AnswerDialog(const std::function<void(Dialog&)>& steps) {
    // A zero timer fires only when an event loop runs, here the dialog's own modal loop, so
    // AnswerDialog must be called before the edit that opens the dialog. The steps are copied into
    // the lambda because this function has returned by then; whatever the steps capture by
    // reference must outlive the dialog.
    QTimer::singleShot(0, [steps] {
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        // The assertion ends only this lambda, before a null dialog would be dereferenced; the
        // test body carries on after it.
        ASSERT_NE(dialog, nullptr);
        steps(*dialog);
    });
}

class TupletEndingEdit : public nvtest::CScrollRowsTest {
protected:
    void SetUp() override {
        OpenMidiFile({kTupletEndingNotes});
        Song().SetCurrentTrack(1);
        // The editor finds the selected marks in the scroll view it works in.
        scroll.SetWindow(m_rows);
    }

    CUndoManager& Undo() { return Global::Instance().Song().Document()->Undo(); }
    // The undo position serves twice: compared before and after an edit it counts the steps, and
    // passed to GetSnapshot it names the state held at that position.
    int Steps() { return Undo().GetCurrent(); }

    // Puts the mark on track 1, alone selected, as one undo step.
    void Place(std::unique_ptr<CSymbolBase> mark) {
        // Clearing comes first so that the new mark ends up as the only selected one, even when an
        // earlier mark is still on the track.
        Song().Selection().ClearSymbols(*Song().GetTrack(1));
        mark->SetTrackIndex(1);
        mark->SetTick(0);
        mark->SetEndTick(4 * kQuarter);
        mark->SetExtent(80, 20);
        // Ownership moves to the track below, so the reference is taken beforehand. Select relies
        // on the object itself staying where it is while its owner changes.
        const CSymbolBase& placed = *mark;
        nvtest::EditTrack(1, [&](midi::CMidiTrack& track) { track.InsertSymbol(std::move(mark)); });
        Song().Selection().Select(*Song().GetTrack(1), placed, true);
    }
    // The first mark of the class on track 1, or null.
    template <class Mark>
    static const Mark* Find(const CMusicScore& song) {
        // The score is a parameter so that the same search works on the current song and on an
        // undo snapshot.
        for (const auto& symbol : song.GetTrack(1)->GetSymbols())
            if (const auto* mark = dynamic_cast<const Mark*>(symbol.get()))
                return mark;
        return nullptr;
    }

    CScrollSymbolEditor scroll{Global::Instance(), nvtest::SharedPainter()};
};

TEST_F(TupletEndingEdit, EachOkIsOneUndoStepCancelNoneAndAFileKeepsTheValues) {
    // The dialog's default font button changes the tuplet font of the shared painter, so a copy is
    // kept here and put back after the check on new marks.
    const CScoreFont paintersFont = nvtest::SharedPainter().Font(CNotationPainter::kTupletFont);
    Place(std::make_unique<CArcNCtrl>(kOnTick, kNumberedRows));
    const int start = Steps();

    AnswerDialog<CArcNPropertyDlg>([](CArcNPropertyDlg& dialog) {
        dialog.TextEdit()->setText(QStringLiteral("7"));
        dialog.reject();
    });
    // The call gives 1 for a cancelled dialog as well as for an accepted one, so only the undo
    // position and the mark's text tell the two apart.
    EXPECT_EQ(scroll.EditSelectedSymbol(), 1);
    EXPECT_EQ(Steps(), start) << "cancelled: no step";
    ASSERT_NE(Find<CArcNCtrl>(Song()), nullptr);
    EXPECT_EQ(Find<CArcNCtrl>(Song())->GetText(), QStringLiteral("3"));

    CScoreFont chosen(1.0f);
    chosen.Describe(CScoreFont::PlainDescription(QStringLiteral("DejaVu Serif"), 18));
    AnswerDialog<CArcNPropertyDlg>([&chosen](CArcNPropertyDlg& dialog) {
        dialog.TextEdit()->setText(QStringLiteral("5"));
        dialog.BracketButton()->click();
        dialog.OffsetEdit()->setText(QStringLiteral("10"));
        dialog.FontSample()->SetScoreFont(chosen, 1);
        // The click has to follow SetScoreFont, since it is the chosen font that must become the
        // default.
        dialog.DefaultFontButton()->click();
        dialog.accept();
    });
    EXPECT_EQ(scroll.EditSelectedSymbol(), 1);
    EXPECT_EQ(Steps(), start + 1);
    ASSERT_NE(Find<CArcNCtrl>(Undo().GetSnapshot(start)), nullptr);
    EXPECT_EQ(Find<CArcNCtrl>(Undo().GetSnapshot(start))->GetText(), QStringLiteral("3"))
        << "the step before keeps the old mark";
    CArcNCtrl fresh;
    fresh.TakeNewStyle(Context().Scene());
    EXPECT_EQ(fresh.GetFont().GetDescription().FaceName(), QStringLiteral("DejaVu Serif"))
        << "new tuplet marks start with the font made the default";
    nvtest::SharedPainter().Font(CNotationPainter::kTupletFont) = paintersFont;

    Place(std::make_unique<CBarLineCtrls>(kOnTick, kNumberedRows, NewSymbolStyle{CBarLineCtrls::kEndingCode, 0}));
    // Place is an undo step itself, so the starting position is taken again after it.
    const int endingStart = Steps();
    AnswerDialog<CBarEndSkipDlg>([](CBarEndSkipDlg& dialog) {
        dialog.Box(2)->click();
        dialog.StyleList()->setCurrentIndex(CBarLineCtrls::kNoRightHook);
        dialog.accept();
    });
    EXPECT_EQ(scroll.EditSelectedSymbol(), 1);
    EXPECT_EQ(Steps(), endingStart + 1);

    const QString path = QString::fromStdString(nvtest::TestFilePath(".jp").string());
    ASSERT_EQ(Frame().Files().WriteScoreFile(path), 1);
    // Opening the file replaces the song, so the marks are looked up anew and every value below
    // comes from the file.
    ASSERT_EQ(Frame().Files().OpenFile(path), 1);
    ASSERT_NE(Find<CArcNCtrl>(Song()), nullptr);
    const CArcNCtrl& tuplet = *Find<CArcNCtrl>(Song());
    EXPECT_EQ(tuplet.GetText(), QStringLiteral("5"));
    EXPECT_EQ(tuplet.GetShape(), CArcNCtrl::kBracket);
    EXPECT_EQ(tuplet.GetRightEndOffset(), 10);
    // The height of 20 is the one Place gave with SetExtent(80, 20); the dialog steps never
    // touched it.
    EXPECT_EQ(tuplet.GetHeight(), 20);
    EXPECT_EQ(tuplet.GetFont().GetDescription().FaceName(), QStringLiteral("DejaVu Serif"));
    ASSERT_NE(Find<CBarLineCtrls>(Song()), nullptr);
    const CBarLineCtrls& ending = *Find<CBarLineCtrls>(Song());
    EXPECT_EQ(ending.GetText(), QStringLiteral("1.2."));
    EXPECT_EQ(ending.GetBorderStyle(), CBarLineCtrls::kNoRightHook);
    EXPECT_EQ(ending.GetEndTick(), 4 * kQuarter);
}

} // namespace
