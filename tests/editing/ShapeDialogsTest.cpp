// The dialogs of lines, shapes and user glyphs, opened from the scroll view on
// a song of the test: what OK, Cancel and the defaults button change, the
// data-exchange refusals, and the values after saving and opening the song again.
#include "tests/editing/SymbolDialogsFixture.h"

#include "editing/SymbolStateManager.h"
#include "platform/gdi/ColorRef.h"
#include "symbols/GraphCtrls.h"
#include "texts/LangTexts.h"
#include "symbols/LineCtrl.h"
#include "symbols/SelfSymbolCtrls.h"
#include "symbols/dialogs/ShapePropertyDlgs.h"
#include "symbols/dialogs/SymbolsPropertyDlg.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "ui/ColorStatic.h"
#include "tests/support/SharedPainter.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <type_traits>

namespace {

// Opens the property dialogs of symbols on a song and checks what reaches the symbol, the undo
// history and the saved file. Most tests add a symbol, pass Edit the steps to carry out in the
// dialog, and compare the symbol and the number of steps afterwards. The dialogs are modal, so the
// steps have to be handed over before the dialog opens and run inside its event loop. Tests of the
// dialog's own display build it directly on a symbol, without the editor. The tool defaults and
// the text language are global, so a change to them can outlast a test.
constexpr std::uint32_t kRed = 0x000000FF;

// The identity wrapper keeps the compiler from deducing Dialog out of the argument. A lambda is no
// std::function, so deduction would fail; this way Dialog comes from the default or is named by
// the caller, and the lambda is simply converted.
template <class Dialog>
using DialogSteps = std::type_identity_t<std::function<void(Dialog&)>>;

// Presses the colour button and picks red in the colour dialog.
template <class Dialog>
void ChooseRed(Dialog& dialog) {
    // The timer has to be set before the click below. The click does not return until the colour
    // dialog closes, so the choice must be made from within that dialog's event loop.
    QTimer::singleShot(0, [] {
        auto* colours = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(colours, nullptr);
        colours->setCurrentColor(Qt::red);
        colours->accept();
    });
    dialog.ColourButton()->click();
}

// The buttons carry their control numbers as object names, 1 for OK and 2 for Cancel. A wrong name
// would give a null pointer here.
void PressOk(QDialog& dialog) { dialog.findChild<QPushButton*>(QStringLiteral("1"))->click(); }
void PressCancel(QDialog& dialog) { dialog.findChild<QPushButton*>(QStringLiteral("2"))->click(); }

class ShapeDialogs : public nvtest::SymbolDialogsTest {
protected:
    // Puts back the default width, colour and symbol code, which the defaults button and the tool
    // test change globally; otherwise the next test's new symbols could start with them. The base
    // class is torn down last.
    void TearDown() override {
        nvtest::SharedPainter().SetDefaultLineWidth(1.0f);
        Global::Instance().SymbolTools().SetDefaultSymbolColor(0);
        Global::Instance().SymbolTools().SetCurrentSymbolCode(0);
        nvtest::SymbolDialogsTest::TearDown();
    }

    // Opens the selected symbol's dialog through the editor, with the steps.
    template <class Dialog = CShapePropertyDlg>
    int Edit(const DialogSteps<Dialog>& steps) {
        // The steps are registered first, because EditSelectedSymbol opens the dialog and returns
        // only when it has closed.
        nvtest::InNextDialog<Dialog>(steps);
        return m_scroll->GetSymbolEditor().EditSelectedSymbol();
    }
    template <class Symbol>
    const Symbol& InStepBefore() {
        // Reads the last symbol of track 1 from the snapshot one before the current step. The cast
        // to a reference throws if that symbol is of another type, so a wrong symbol cannot pass
        // unnoticed.
        return dynamic_cast<const Symbol&>(*Undo().GetSnapshot(Steps() - 1).GetTrack(1)->GetSymbols().back());
    }
};

TEST_F(ShapeDialogs, OkOnALineIsOneStepThatSavingKeeps) {
    Add(std::make_unique<CLineCtrl>(kOnTick, kNumberedRows, NewSymbolStyle{57, 0}));
    const int steps = Steps();
    Edit([](CShapePropertyDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), g_LangTexts().Row(605));
        EXPECT_EQ(dialog.WidthEdit()->text(), QStringLiteral("1"));
        dialog.WidthEdit()->setText(QStringLiteral("3"));
        ChooseRed(dialog);
        EXPECT_EQ(dialog.Swatch()->GetColor(), kRed);
        PressOk(dialog);
    });
    // Width and colour were both changed, yet OK records a single step for the two.
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(Only<CLineCtrl>().GetLineWidth(), 3);
    EXPECT_EQ(Only<CLineCtrl>().GetColor(), kRed);
    EXPECT_EQ(InStepBefore<CLineCtrl>().GetLineWidth(), 1) << "the step before keeps the old line";

    // The song is read anew, so the symbol is fetched again through Only; what it shows now comes
    // from the file.
    SaveAndReopen();
    EXPECT_EQ(Only<CLineCtrl>().GetLineWidth(), 3);
    EXPECT_EQ(Only<CLineCtrl>().GetColor(), kRed);
}

TEST_F(ShapeDialogs, OkOnASlurIsOneStepThatSavingKeeps) {
    Add(std::make_unique<CGraphCtrls>(kOnTick, kNumberedRows, NewSymbolStyle{53, 0}));
    const int steps = Steps();
    Edit([](CShapePropertyDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), g_LangTexts().Row(577));
        // The offset belongs to the dialog of graphs and not to the common base, hence the cast.
        auto& graph = dynamic_cast<CGraphPropertyDlg&>(dialog);
        // A graph's width is a fraction shown with three decimals, while a line's width is shown
        // as a whole number.
        EXPECT_EQ(graph.WidthEdit()->text(), QStringLiteral("0.000"));
        graph.WidthEdit()->setText(QStringLiteral("2.5"));
        // A negative offset is valid and must keep its sign through saving.
        graph.OffsetEdit()->setText(QStringLiteral("-4"));
        PressOk(dialog);
    });
    EXPECT_EQ(Steps(), steps + 1);
    SaveAndReopen();
    EXPECT_FLOAT_EQ(Only<CGraphCtrls>().GetLineWidth(), 2.5f);
    EXPECT_EQ(Only<CGraphCtrls>().GetRightEndOffset(), -4);
}

TEST_F(ShapeDialogs, CancelChangesNothingAndLeavesNoStep) {
    // The reference is read again after the dialog. That works because Cancel leaves the symbol in
    // place and does not swap in an edited one.
    const CLineCtrl& line = Add(std::make_unique<CLineCtrl>(kOnTick, kNumberedRows, NewSymbolStyle{57, 0}));
    const int steps = Steps();
    Edit([](CShapePropertyDlg& dialog) {
        dialog.WidthEdit()->setText(QStringLiteral("5"));
        ChooseRed(dialog);
        PressCancel(dialog);
    });
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(line.GetLineWidth(), 1);
    EXPECT_EQ(line.GetColor(), 0u);
}

// What is no number is refused with the data-exchange box, the dialog stays
// open and nothing is stored.
TEST_F(ShapeDialogs, AValueThatIsNoNumberIsRefusedAndTheDialogStaysOpen) {
    struct Case {
        const char* what;
        int code;
        bool line;
        int control;
        QString text;
    };
    const Case cases[] = {
        {"line width", 57, true, CLinePropertyDlg::kIdWidth, QStringLiteral("abc")},
        {"shape width", 53, false, CGraphPropertyDlg::kIdWidth, QStringLiteral("1,5x")},
        {"slur offset", 53, false, CGraphPropertyDlg::kIdOffset, QStringLiteral("zwei")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew in each round, so the count of boxes below covers this round alone.
        nvtest::CScriptedMessageBoxes boxes;
        if (c.line)
            Add(std::make_unique<CLineCtrl>(kOnTick, kNumberedRows, NewSymbolStyle{c.code, 0}));
        else
            Add(std::make_unique<CGraphCtrls>(kOnTick, kNumberedRows, NewSymbolStyle{c.code, 0}));
        // Counted after the symbol was added, so that only a step made by the dialog would show.
        const int steps = Steps();
        bool stayedOpen = false;
        Edit([&](CShapePropertyDlg& dialog) {
            dialog.findChild<QLineEdit*>(QString::number(c.control))->setText(c.text);
            // The colour is valid and the text is not. The colour staying 0 below proves that a
            // refused exchange stores nothing, not even the good values.
            ChooseRed(dialog);
            PressOk(dialog);
            // Has to be read within the steps, straight after the click on OK, since Edit returns
            // only once the dialog is closed.
            stayedOpen = dialog.isVisible();
        });
        EXPECT_TRUE(stayedOpen);
        // Stops here if no box was shown, because the lines below read the first one.
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("DDX error during exchange with control: %1").arg(c.control));
        EXPECT_EQ(boxes.Shown()[0].caption, QStringLiteral("DovizezEredo1"));
        EXPECT_EQ(Steps(), steps);
        const CSymbolBase& symbol = *Song().GetTrack(1)->GetSymbols().back();
        EXPECT_EQ(symbol.GetColor(), 0u) << "nothing stored";
        if (c.line)
            EXPECT_EQ(dynamic_cast<const CLineCtrl&>(symbol).GetLineWidth(), 1);
        else
            EXPECT_EQ(dynamic_cast<const CGraphCtrls&>(symbol).GetRightEndOffset(), 0);
        // Empties the track, so that the next round again has one symbol and may be of the other
        // type.
        nvtest::EditTrack(1, [](midi::CMidiTrack& track) { track.Symbols().Delete(0); });
    }
}

// The defaults button gives new lines the width and colour; the line being
// edited changes only on OK.
TEST_F(ShapeDialogs, MakeDefaultsGivesTheNextLineTheWidthAndColour) {
    const CLineCtrl& line = Add(std::make_unique<CLineCtrl>(kOnTick, kNumberedRows, NewSymbolStyle{57, 0}));
    Edit([](CShapePropertyDlg& dialog) {
        dialog.WidthEdit()->setText(QStringLiteral("3"));
        ChooseRed(dialog);
        dynamic_cast<CLinePropertyDlg&>(dialog).MakeDefaultButton()->click();
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        // Cancelling after the defaults button separates its two effects: the defaults stay
        // stored, while the edited line keeps width 1 and colour 0.
        PressCancel(dialog);
    });
    EXPECT_EQ(line.GetLineWidth(), 1);
    EXPECT_EQ(line.GetColor(), 0u);

    // The view and the symbol code have to be set before the tool symbol is made, as the code
    // decides that it is a line. The symbol waiting to be added must then carry the stored width
    // and colour.
    Global::Instance().Work().SetEditingView(Global::kScrollView);
    Global::Instance().SymbolTools().SetCurrentSymbolCode(57);
    Frame().Symbols().State().CreateToolSymbol(4);
    const auto* next = dynamic_cast<const CLineCtrl*>(m_scroll->GetSymbolEditor().GetAddSymbol());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetLineWidth(), 3);
    EXPECT_EQ(next->GetColor(), kRed);
}

TEST_F(ShapeDialogs, TheOffsetShowsOnlyForSlurs) {
    // The frame speaks the system's language; the label is read in simplified Chinese.
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    for (const int code : {53, 59, 54, 55, 58, 87, 89}) {
        SCOPED_TRACE(code);
        CGraphCtrls shape(kOnTick, kNumberedRows, {code, 0});
        CGraphPropertyDlg dialog(shape);
        // Of the codes tried, 53 and 59 are the slurs; the other five must hide both the offset
        // field and its label.
        const bool slur = code == 53 || code == 59;
        // The dialog is never shown, so isVisible would be false for all the controls. Asking
        // relative to the dialog tells whether a control would appear once the dialog does.
        EXPECT_EQ(dialog.OffsetEdit()->isVisibleTo(&dialog), slur);
        EXPECT_EQ(dialog.OffsetLabel()->isVisibleTo(&dialog), slur);
        EXPECT_EQ(dialog.OffsetLabel()->text(), QStringLiteral("右端偏移:"));
    }
}

// A shape that counts the colours it is given.
class CCountingShape final : public CGraphCtrls {
public:
    CCountingShape() : CGraphCtrls(kOnTick, kNumberedRows, {54, 0}) { calls = 0; }
    // Counts the call and still passes the colour on, so the shape behaves like an ordinary one.
    void SetColor(std::uint32_t colour) override {
        ++calls;
        CGraphCtrls::SetColor(colour);
    }
    int calls = 0;
};

// OK hands over the width in both rounds but the colour only if it was changed: no call without a
// choice and exactly one with red. Choosing the colour does not itself reach the shape, or there
// would be two calls.
TEST_F(ShapeDialogs, OkWithTheColourUnchangedGivesNoColour) {
    for (const bool chooseRed : {false, true}) {
        SCOPED_TRACE(chooseRed);
        CCountingShape shape;
        CGraphPropertyDlg dialog(shape);
        nvtest::InNextDialog<CShapePropertyDlg>([chooseRed](CShapePropertyDlg& opened) {
            opened.WidthEdit()->setText(QStringLiteral("2"));
            if (chooseRed)
                ChooseRed(opened);
            PressOk(opened);
        });
        // The dialog runs directly on the shape here, without the editor, so the shape that counts
        // is the one being edited.
        EXPECT_EQ(dialog.DoModal(nullptr), CGraphPropertyDlg::kIdOk);
        EXPECT_EQ(shape.calls, chooseRed ? 1 : 0);
        EXPECT_FLOAT_EQ(shape.GetLineWidth(), 2.0f);
    }
}

// The user glyph's dialog shows a size the list lacks as its first item and
// keeps it through OK; a size chosen from the list and a colour go in on OK
// only, as one step, and Cancel changes nothing and leaves no step.
TEST_F(ShapeDialogs, TheGlyphDialogSetsSizeAndColourOnOkOnly) {
    struct Case {
        const char* what;
        bool chooseSize;
        bool chooseRed;
        bool ok;
        int size;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {"OK untouched keeps the size", false, false, true, 13, 0},
        {"OK with a size and red", true, true, true, 24, kRed},
        {"Cancel", true, true, false, 13, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto made = std::make_unique<CSelfSymbolCtrls>(kOnTick, kNumberedRows);
        // Size 13 is not in the list, so the list shows its first item, 8. OK without a choice
        // must still keep 13 and not take over the 8 on display.
        made->SetFontSize(13);
        Add(std::move(made));
        const int steps = Steps();
        QString shown;
        Edit<CSymbolsPropertyDlg>([&](CSymbolsPropertyDlg& dialog) {
            shown = dialog.SizeList()->currentText();
            if (c.chooseSize) {
                const int item = dialog.SizeList()->findText(QStringLiteral("24"));
                dialog.SizeList()->setCurrentIndex(item);
                // Setting the index from code does not emit activated, which Qt keeps for a choice
                // by the user. The test emits it itself so that the dialog takes notice of the new
                // size.
                emit dialog.SizeList()->activated(item);
            }
            if (c.chooseRed)
                ChooseRed(dialog);
            if (c.ok)
                PressOk(dialog);
            else
                PressCancel(dialog);
        });
        EXPECT_EQ(shown, QStringLiteral("8"));
        // OK adds one step even when nothing was chosen; Cancel adds none although a size and a
        // colour were picked.
        EXPECT_EQ(Steps(), steps + (c.ok ? 1 : 0));
        const auto& glyph = dynamic_cast<const CSelfSymbolCtrls&>(*Song().GetTrack(1)->GetSymbols().back());
        EXPECT_EQ(glyph.GetGlyphSpec().pointSize, c.size);
        EXPECT_EQ(glyph.GetColor(), c.colour);
        nvtest::EditTrack(1, [](midi::CMidiTrack& track) { track.Symbols().Clear(); });
    }
}

// The list's own prefix search: from the second item on, then the first.
TEST_F(ShapeDialogs, TheGlyphDialogShowsTheFirstSizeItsSizeBegins) {
    // The size is matched as the beginning of an item's text: 1 finds 10, 2 finds 20 and 7 finds
    // 72. Nothing begins with 5 or 100, so these fall back to the first item, 8.
    const std::pair<int, const char*> cases[] = {{8, "8"}, {1, "10"}, {2, "20"}, {36, "36"}, {7, "72"}, {5, "8"}, {100, "8"}};
    for (const auto& [size, shown] : cases) {
        SCOPED_TRACE(size);
        CSelfSymbolCtrls glyph(kOnTick, kNumberedRows);
        glyph.SetFontSize(size);
        CSymbolsPropertyDlg dialog(glyph);
        EXPECT_EQ(dialog.SizeList()->currentText(), QString::fromLatin1(shown));
        // The list is display only at this point: for size 5 it shows 8, but the working size is
        // still 5.
        EXPECT_EQ(dialog.WorkingSize(), size);
    }
}

} // namespace
