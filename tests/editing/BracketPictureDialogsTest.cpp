// The staff bracket's and the picture's dialogs opened from the scroll view of
// the frame on a song of the test: OK is one step that saving keeps, Cancel
// changes nothing, and the picture tool asks for its file in the frame's dialog.
#include "tests/editing/SymbolDialogsFixture.h"

#include "editing/SymbolStateManager.h"
#include "symbols/MultBarCtrl.h"
#include "symbols/PictureCtrl.h"
#include "symbols/catalogue/SymbolsLibrary.h"
#include "symbols/dialogs/MultBarPropertyDlg.h"
#include "symbols/dialogs/PicturePropertyDlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using nvtest::InNextDialog;

// Only the path text is compared; the tests here create no such file.
const QString kChosen = QStringLiteral("/pictures/chosen.jpg");

using BracketPictureDialogs = nvtest::SymbolDialogsTest;

TEST_F(BracketPictureDialogs, OkOnABracketIsOneStepThatSavingKeepsAndCancelLeavesNone) {
    Add(std::make_unique<CMultBarCtrl>(kOnTick, kNumberedRows, NewSymbolStyle{CMultBarCtrl::kRowGlyphCode, 0}));
    // Counted after Add, so that the comparisons below see just the steps made by the dialogs.
    const int steps = Steps();
    // What to do in the dialog is handed over before the call that opens it, because the lines
    // after that call already check the outcome of the closed dialog. Button "1" is OK and "2" is
    // Cancel.
    InNextDialog<CMultBarPropertyDlg>([](CMultBarPropertyDlg& dialog) {
        dialog.KindButton(kRightCurlyBrace)->click();
        dialog.SpacingEdit()->setText(QStringLiteral("12"));
        dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    EXPECT_EQ(m_scroll->GetSymbolEditor().EditSelectedSymbol(), 1);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(Only<CMultBarCtrl>().GetBracketKind(), kRightCurlyBrace);

    InNextDialog<CMultBarPropertyDlg>([](CMultBarPropertyDlg& dialog) {
        // Another kind is picked before cancelling, so a choice that leaked through would show up
        // as a second step or as a missing brace after reopening.
        dialog.KindButton(kNoStaffBracket)->click();
        dialog.findChild<QPushButton*>(QStringLiteral("2"))->click();
    });
    m_scroll->GetSymbolEditor().EditSelectedSymbol();
    EXPECT_EQ(Steps(), steps + 1);

    SaveAndReopen();
    // The symbol is looked up again after reopening, so these values come from the saved song and
    // not from the one edited above.
    EXPECT_EQ(Only<CMultBarCtrl>().GetBracketKind(), kRightCurlyBrace);
    EXPECT_EQ(Only<CMultBarCtrl>().GetBarLineSpacing(), 12);
    EXPECT_EQ(Only<CMultBarCtrl>().GetGlyphCode(), CMultBarCtrl::kRowGlyphCode);
}

TEST_F(BracketPictureDialogs, APicturesDialogTakesTheChosenFileAndSavingKeepsThePath) {
    Add(std::make_unique<CPictureCtrl>(kOnTick, QStringLiteral("/pictures/old.png")));
    // The answer must be queued before the open button is clicked inside the dialog.
    m_files.Queue(kChosen);
    const int steps = Steps();
    InNextDialog<CPicturePropertyDlg>([](CPicturePropertyDlg& dialog) {
        EXPECT_EQ(dialog.PathEdit()->text(), QStringLiteral("/pictures/old.png"));
        dialog.OpenButton()->click();
        dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    m_scroll->GetSymbolEditor().EditSelectedSymbol();
    EXPECT_EQ(Steps(), steps + 1);
    SaveAndReopen();
    EXPECT_EQ(Only<CPictureCtrl>().GetImagePath(), kChosen);
}

TEST_F(BracketPictureDialogs, ThePictureToolMakesAPictureOnlyAfterOkInItsDialog) {
    Global::Instance().Work().SetEditingView(Global::kScrollView);
    // Two answers, as both dialogs below click the open button, the cancelled one too.
    m_files.Queue(kChosen);
    m_files.Queue(kChosen);
    InNextDialog<CPicturePropertyDlg>([](CPicturePropertyDlg& dialog) {
        dialog.OpenButton()->click();
        dialog.findChild<QPushButton*>(QStringLiteral("2"))->click();
    });
    Frame().Symbols().State().CreateToolSymbol(kEntryPicture + 1);
    // A file was chosen, but Cancel must leave no symbol waiting to be added.
    EXPECT_EQ(m_scroll->GetSymbolEditor().GetAddSymbol(), nullptr);

    InNextDialog<CPicturePropertyDlg>([](CPicturePropertyDlg& dialog) {
        // The path picked in the cancelled dialog must not carry over into the next one.
        EXPECT_TRUE(dialog.PathEdit()->text().isEmpty());
        dialog.OpenButton()->click();
        dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    Frame().Symbols().State().CreateToolSymbol(kEntryPicture + 1);
    // The cast gives null both for no symbol and for one of another kind, so the assertion covers
    // both before the path is read.
    const auto* picture = dynamic_cast<const CPictureCtrl*>(m_scroll->GetSymbolEditor().GetAddSymbol());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetImagePath(), kChosen);
}

} // namespace
