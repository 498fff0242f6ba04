// The free label's text dialog and which dialog each kind of label opens.
#include "model/TextMeasure.h"
#include "symbols/LabelCtrl.h"
#include "symbols/dialogs/FontDialogEx.h"
#include "symbols/dialogs/InputTextDlg.h"
#include "symbols/dialogs/SymbolPropertyDialogs.h"
#include "tests/render/PainterHost.h"
#include "tests/support/ModalAnswer.h"
#include "texts/LangTexts.h"

#include <QApplication>
#include <QFontDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using nvtest::RunDialog;

// Presses the font button and picks a face and a colour-less OK in the font dialog.
void ChooseFace(CInputTextDlg& dialog, const QString& face) {
    // The timer has to be set before the click, because the click opens a modal dialog and does
    // not return until that closes. The lambda then runs inside the dialog's own event loop. It
    // takes the face by value, so it does not depend on the caller's string.
    QTimer::singleShot(0, [face] {
        auto* fonts = dynamic_cast<CFontDialogEx*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves only the lambda, not the test that called ChooseFace.
        ASSERT_NE(fonts, nullptr);
        QFont font(face);
        font.setPixelSize(30);
        fonts->FontChooser()->setCurrentFont(font);
        fonts->accept();
    });
    // When this returns the font dialog has been closed, so the caller can go on with the text
    // dialog at once.
    dialog.FontButton()->click();
}

class InputTextDialog : public nvtest::PainterTest {
protected:
    // A free label on the page.
    CLabelCtrl PageLabel() {
        CLabelCtrl label(kOnPage, kNoRow);
        label.SetLabelText(QStringLiteral("Allegro"));
        label.SetBounds(m_scene, 40, 50, 0, 0, nullptr);
        return label;
    }
};

// The dialog is only constructed and not run, so the text and captions must already be in place
// after the constructor.
TEST_F(InputTextDialog, OpensOnTheLabelsTextWithItsCaptions) {
    CLabelCtrl label = PageLabel();
    CInputTextDlg dialog(label, m_scene);
    // The captions follow the interface language.
    EXPECT_EQ(dialog.windowTitle(), g_LangTexts().Row(590));
    EXPECT_EQ(dialog.TextEdit()->text(), QStringLiteral("Allegro"));
    EXPECT_EQ(dialog.FontButton()->text(), g_LangTexts().Row(591));
    EXPECT_EQ(dialog.DefaultFontButton()->text(), g_LangTexts().Row(592));
    EXPECT_EQ(dialog.TextEdit()->objectName(), QStringLiteral("2312"));
}

TEST_F(InputTextDialog, OkWithANewTextResizesTheLabelToIt) {
    CLabelCtrl label = PageLabel();
    CInputTextDlg dialog(label, m_scene);
    const int result = RunDialog(dialog, [&dialog] {
        dialog.TextEdit()->setText(QStringLiteral("Andante cantabile"));
        dialog.accept();
    });
    ASSERT_EQ(result, CInputTextDlg::kIdOk);
    // Accepting the dialog does not change the label by itself; Apply writes the new values and
    // answers 1 when there was something to write.
    EXPECT_EQ(dialog.Apply(), 1);
    EXPECT_EQ(label.GetLabelText(), QStringLiteral("Andante cantabile"));
    // The expected size is measured with the label's own font, so it does not depend on the fonts
    // of the machine. The corner stays at (40, 50), and only the right and bottom edges follow the
    // text.
    const QRect text = MeasureScoreText(nullptr, label.GetFont(), label.GetLabelText(), 0);
    EXPECT_EQ(label.GetPageRect(), (platform::Rect{40, 50, 40 + text.width(), 50 + text.height()}))
        << "placed again where it stood, at its new text's size";
}

TEST_F(InputTextDialog, OkWithNothingChangedAppliesNothing) {
    CLabelCtrl label = PageLabel();
    const platform::Rect before = label.GetPageRect();
    CInputTextDlg dialog(label, m_scene);
    ASSERT_EQ(RunDialog(dialog, [&dialog] { dialog.accept(); }), CInputTextDlg::kIdOk);
    // OK alone is not a change: with the same text and font Apply answers 0 and the label keeps
    // its rectangle.
    EXPECT_EQ(dialog.Apply(), 0);
    EXPECT_EQ(label.GetPageRect(), before);
}

TEST_F(InputTextDialog, ACancelledDialogLeavesTheLabelsFontAndText) {
    CLabelCtrl label = PageLabel();
    const LogFont before = label.GetFont().GetDescription();
    CInputTextDlg dialog(label, m_scene);
    const int result = RunDialog(dialog, [&dialog] {
        // A second modal dialog opens and closes inside the first, so the font choice is finished
        // before the text is set and the dialog is cancelled.
        ChooseFace(dialog, QStringLiteral("DejaVu Sans"));
        dialog.TextEdit()->setText(QStringLiteral("Presto"));
        dialog.reject();
    });
    EXPECT_EQ(result, CInputTextDlg::kIdCancel);
    // The choice is kept in the dialog's working font and the flag stays set after Cancel. A
    // caller therefore has to look at the dialog's result, not at FontChanged, before it applies
    // anything.
    EXPECT_TRUE(dialog.FontChanged());
    EXPECT_EQ(dialog.WorkingFont().GetDescription().FaceName(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(label.GetFont().GetDescription(), before);
    EXPECT_EQ(label.GetLabelText(), QStringLiteral("Allegro"));

    // Through the property dialog opener Cancel answers that nothing changed.
    CLabelCtrl other = PageLabel();
    // Queued beforehand, because the opener blocks until its dialog is closed.
    QTimer::singleShot(0, [] {
        auto* opened = dynamic_cast<CInputTextDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(opened, nullptr);
        opened->reject();
    });
    EXPECT_EQ(OpenSymbolPropertyDialog(m_scene, other, nullptr), 0);
}

TEST_F(InputTextDialog, OkAfterAFontChoiceGivesTheLabelTheFont) {
    CLabelCtrl label = PageLabel();
    CInputTextDlg dialog(label, m_scene);
    ASSERT_EQ(RunDialog(dialog,
                        [&dialog] {
                            ChooseFace(dialog, QStringLiteral("DejaVu Sans"));
                            dialog.accept();
                        }),
              CInputTextDlg::kIdOk);
    // The text is still the old one, so the font choice alone is enough for Apply to answer 1.
    EXPECT_EQ(dialog.Apply(), 1);
    EXPECT_EQ(label.GetFont().GetDescription().FaceName(), QStringLiteral("DejaVu Sans"));
    // The label also gives its face name directly, and this must agree with the font it now holds.
    EXPECT_EQ(label.GetFaceName(), QStringLiteral("DejaVu Sans"));
}

TEST_F(InputTextDialog, EachPageRoleOpensItsOwnDialog) {
    // Runs over the numeric values of the roles, so a role added between the two ends is tested
    // too.
    for (std::int32_t role = kOnTick; role <= kPageNumberItem; ++role) {
        SCOPED_TRACE(role);
        // The scene keeps adding to these lists, so they are emptied for each role; otherwise the
        // dialogs of earlier roles would be counted again.
        m_scene.titleDialogFields.clear();
        m_scene.propertyDialogSymbols.clear();
        CLabelCtrl label(role, kNoRow);
        label.EditProperties(m_scene, nullptr, 1);
        const bool titleItem = role >= kTitleItem && role <= kTempoItem;
        const bool freeLabel = role == kOnTick || role == kOnPage;
        // A title item opens the title dialog on the field with the role's own number. Roles that
        // are neither title items nor free labels must leave both lists empty.
        EXPECT_EQ(m_scene.titleDialogFields, titleItem ? std::vector<int>{role} : std::vector<int>{});
        EXPECT_EQ(m_scene.propertyDialogSymbols.size(), freeLabel ? 1u : 0u) << "only free labels get the text dialog";
    }
}

} // namespace
