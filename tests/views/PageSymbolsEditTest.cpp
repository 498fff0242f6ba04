// Page symbols read back from a score file saved here, edited in the page view
// as a user edits them: a glyph symbol dragged, a label's text changed in its
// dialog, then the dialog cancelled; each change one undo step.
#include "tests/views/PageViewMouseFixture.h"

#include "layout/SongPages.h"
#include "symbols/LabelCtrl.h"
#include "symbols/SelfSymbolCtrls.h"
#include "symbols/SymbolCtrls.h"
#include "symbols/dialogs/InputTextDlg.h"
#include "tests/support/TestFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

using nvtest::Centre;

// Puts a label, a glyph symbol and a user glyph symbol on the first page, saves the score and
// opens it again, so each test works on symbols read from the file. The tests refer to them by
// position, 0, 1 and 2 in the order SetUp places them. Edits go through mouse events on the page
// view, and the undo count tells how many steps each one left.
class PageSymbolsEdit : public nvtest::PageViewMouse {
protected:
    void SetUp() override {
        PageViewMouse::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so without this check the
        // rest would run without a view.
        if (HasFatalFailure())
            return;
        Place(std::make_unique<CLabelCtrl>(kOnPage), {300, 1000, 400, 1030});
        // The label now belongs to the page, so it is reached as the last symbol there.
        static_cast<CLabelCtrl&>(*Symbols().back()).SetLabelText(QStringLiteral("Allegro"));
        Place(std::make_unique<CSymbolCtrls>(kOnPage), {450, 1000, 480, 1040});
        auto self = std::make_unique<CSelfSymbolCtrls>(kOnPage);
        GlyphFontSpec spec;
        spec.glyphCode = 65;
        spec.faceName = QStringLiteral("DejaVu Sans");
        // Has to be set before the pointer is moved into Place.
        self->SetGlyphSpec(spec, 0);
        Place(std::move(self), {550, 1000, 580, 1040});

        const QString path = QString::fromStdString(nvtest::TestFilePath(".jp").string());
        ASSERT_EQ(Frame().Files().SaveScoreFile(path), 1);
        ASSERT_EQ(Frame().Files().OpenFile(path), 1);
        ShowOpenedSong();
        SelectFirstRow();
        // Guards the fixed positions that the tests index.
        ASSERT_EQ(Symbols().size(), 3u);
    }
    std::vector<std::unique_ptr<CSymbolBase>>& Symbols() {
        return SongPages(Song()).GetPagesUndo().GetPages().at(0).symbols;
    }
    // The bounds are set while the symbol is still owned here; the page takes it over afterwards.
    void Place(std::unique_ptr<CSymbolBase> symbol, const platform::Rect& r) {
        symbol->SetBoundsInt(Context().Scene(), r.left, r.top, r.right, r.bottom, nullptr);
        Global::Instance().Pages().AddPageSymbol(std::move(symbol));
    }
    // A missing or different first symbol throws, which fails the test.
    CLabelCtrl& Label() { return dynamic_cast<CLabelCtrl&>(*Symbols().at(0)); }
    // Answers the label's text dialog: the text typed, then the button.
    void Answer(const QString& text, int button) {
        // Must be queued before the double click: the dialog's own event loop runs this while
        // DoubleClick is still waiting. The arguments are captured by value because Answer has
        // returned by then.
        QTimer::singleShot(0, qApp, [this, text, button] {
            auto* dialog = dynamic_cast<CInputTextDlg*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            ++m_answered;
            dialog->TextEdit()->setText(text);
            dialog->findChild<QAbstractButton*>(QString::number(button))->click();
        });
    }
    // As the window system sends it: a click, which selects, then the double click.
    void DoubleClick(QPoint at) {
        Click(at);
        DrawPage();
        Send(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        Release(at);
    }

    // Tells a cancelled dialog from one that never opened, as both leave the text unchanged.
    int m_answered = 0;
};

TEST_F(PageSymbolsEdit, TheScoreFileKeepsEachKindOfPageSymbol) {
    // typeid compares the exact class, where a dynamic_cast would also accept a derived one.
    const CSymbolBase& first = *Symbols().at(0);
    const CSymbolBase& second = *Symbols().at(1);
    const CSymbolBase& third = *Symbols().at(2);
    EXPECT_EQ(typeid(first), typeid(CLabelCtrl));
    EXPECT_EQ(typeid(second), typeid(CSymbolCtrls));
    EXPECT_EQ(typeid(third), typeid(CSelfSymbolCtrls));
    EXPECT_EQ(Label().GetLabelText(), QStringLiteral("Allegro"));
    const auto& self = dynamic_cast<const CSelfSymbolCtrls&>(*Symbols().at(2));
    EXPECT_EQ(self.GetGlyphSpec().glyphCode, 65);
    EXPECT_EQ(self.GetGlyphSpec().faceName, QStringLiteral("DejaVu Sans"));
}

TEST_F(PageSymbolsEdit, DraggingAGlyphSymbolIsOneStep) {
    // The label at 0 is left out; its editing has its own test.
    for (const std::size_t index : {std::size_t{1}, std::size_t{2}}) {
        SCOPED_TRACE(index == 1 ? "glyph symbol" : "user glyph symbol");
        const platform::Rect before = Symbols().at(index)->GetBounds(Context().Scene(), nullptr);
        const QPoint from = Centre(before);
        const int steps = Steps();

        // A move with no button held comes first, so that the view reports the symbol under the
        // pointer before the press.
        Move(from);
        ASSERT_EQ(m_view->GetSymbolHover(), 1);
        Press(from);
        Move(from + QPoint(12, 0), Qt::LeftButton);
        Release(from + QPoint(12, 0));

        EXPECT_EQ(Steps(), steps + 1);
        EXPECT_NE(Symbols().at(index)->GetBounds(Context().Scene(), nullptr), before);
        // Restores the position and the step count, so the next symbol starts from an unchanged
        // page.
        Undo().Undo(Song(), 1);
        EXPECT_EQ(Symbols().at(index)->GetBounds(Context().Scene(), nullptr), before);
    }
}

TEST_F(PageSymbolsEdit, ALabelsTextChangesOnOkAsOneStepAndNotOnCancel) {
    const struct {
        const char* name;
        int button;
        const char* expected;
        int steps;
    } cases[] = {{"Cancel", CInputTextDlg::kIdCancel, "Allegro", 0}, {"Ok", CInputTextDlg::kIdOk, "Andante", 1}};
    // Cancel has to run first, while the label still reads Allegro. Both cases type Andante, so
    // only the button decides the result.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Symbols are picked for editing in the symbol mode.
        Global::Instance().Work().StoreWorkMode(Global::kWorkSymbols);
        const int steps = Steps();
        m_answered = 0;
        Answer(QStringLiteral("Andante"), c.button);

        // Returns once the queued answer has closed the dialog, so the checks below see the final
        // text.
        DoubleClick(Centre(Label().GetBounds(Context().Scene(), nullptr)));

        EXPECT_EQ(m_answered, 1);
        EXPECT_EQ(Label().GetLabelText(), QString::fromUtf8(c.expected));
        EXPECT_EQ(Steps(), steps + c.steps);
    }
}

} // namespace
