// The program's tree view: the selection it offers with Ctrl and Shift, its
// own highlight read back from the recorded drawing, and what it is built as.
#include "ui/TreeCtrl.h"

#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DcState.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// The tree is filled, sized and shown before each test body runs, since Click aims at the place
// where a row is laid out.
class TreeCtrl : public ::testing::Test {
protected:
    TreeCtrl() {
        // Each item is given the tree as its parent, so it becomes the next top-level row and the
        // tree deletes it.
        for (const char* name : {"a", "b", "c", "d"})
            new QTreeWidgetItem(&m_tree, {QString::fromLatin1(name)});
        m_tree.resize(200, 200);
        m_tree.show();
    }
    // visualItemRect answers in viewport coordinates, so the click has to go to the viewport and
    // not to the tree widget itself.
    void Click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QRect rect = m_tree.visualItemRect(m_tree.topLevelItem(row));
        QTest::mouseClick(m_tree.viewport(), Qt::LeftButton, modifiers, rect.center());
    }
    // Names are joined in row order, whatever the order of the clicks: rows 2 and 0 selected read
    // "ac".
    QString Selected() {
        QString names;
        for (int row = 0; row < m_tree.topLevelItemCount(); ++row)
            if (m_tree.topLevelItem(row)->isSelected())
                names += m_tree.topLevelItem(row)->text(0);
        return names;
    }

    CTreeCtrl m_tree;
};

TEST_F(TreeCtrl, IsBuiltWithOneSelectionTheStylesHighlightAndNoLabelEditing) {
    EXPECT_FALSE(m_tree.MultiSelect());
    EXPECT_FALSE(m_tree.CustomHighlight());
    EXPECT_TRUE(m_tree.isHeaderHidden());
    EXPECT_TRUE(m_tree.rootIsDecorated());
    EXPECT_EQ(m_tree.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(m_tree.dragDropMode(), QAbstractItemView::NoDragDrop);
}

TEST_F(TreeCtrl, CtrlAndShiftSelectSeveralItemsOnlyWhenOffered) {
    const struct {
        bool multi;
        const char* afterCtrl;
        const char* afterShift;
        const char* afterShiftDown;
    } cases[] = {{true, "ac", "abc", "abcd"}, {false, "c", "c", "d"}};
    // Both cases run on the same tree, so the selection left by the first is cleared before the
    // second begins.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.multi);
        m_tree.SetMultiSelect(c.multi);
        m_tree.clearSelection();
        Click(0);
        Click(2, Qt::ControlModifier);
        EXPECT_EQ(Selected(), QString::fromLatin1(c.afterCtrl));
        // A plain click drops what the Ctrl-click built up and makes row 0 the start of the Shift
        // range: a to c with several items offered, c alone without.
        Click(0);
        Click(2, Qt::ShiftModifier);
        EXPECT_EQ(Selected(), QString::fromLatin1(c.afterShift));
        QTest::keyClick(&m_tree, Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_EQ(Selected(), QString::fromLatin1(c.afterShiftDown));
    }
}

TEST_F(TreeCtrl, TheHighlightFramesAGradientUnderTheText) {
    const QRect rect(10, 20, 60, 18);
    for (const bool focused : {true, false}) {
        SCOPED_TRACE(focused);
        const CTreeCtrl::HighlightColours& colours =
            focused ? CTreeCtrl::kFocusedColours : CTreeCtrl::kUnfocusedColours;
        gdi::CDcState dc;
        m_tree.DrawHighlight(dc, rect, focused, QStringLiteral("伴奏1"));
        const std::vector<gdi::DrawCommand>& drawn = dc.Commands();
        // The checks below index up to drawn[3] and size() - 2, so a shorter recording must end
        // the test here.
        ASSERT_GE(drawn.size(), 5u);
        EXPECT_EQ(drawn[0].kind, gdi::DrawCommand::Kind::FillRect);
        EXPECT_EQ(drawn[0].colour, m_tree.WindowColour());
        EXPECT_EQ(drawn[1].kind, gdi::DrawCommand::Kind::FillPath);
        EXPECT_EQ(drawn[1].colour, colours.outer);
        EXPECT_EQ(drawn[2].colour, colours.inner);
        // The gradient's first and last rows, inside both frames.
        EXPECT_EQ(drawn[3].colour, colours.gradientTop);
        EXPECT_EQ(drawn[3].pos, rect.topLeft() + QPoint(2, 2));
        const gdi::DrawCommand& text = drawn.back();
        EXPECT_EQ(drawn[drawn.size() - 2].colour, colours.gradientBottom);
        EXPECT_EQ(text.kind, gdi::DrawCommand::Kind::Text);
        EXPECT_EQ(text.text, QStringLiteral("伴奏1"));
        EXPECT_EQ(text.pos.x(), rect.left() + 3);
        EXPECT_EQ(text.colour, m_tree.WindowTextColour());
        // Three fills, one command for each row inside the two frames, then the text. At height 18
        // that is 3 + 14 + 1 = 18 commands, with the gradient at indices 3 to 16.
        EXPECT_EQ(drawn.size(), 3u + static_cast<std::size_t>(rect.height() - 4) + 1u);
    }
}

TEST_F(TreeCtrl, TheHighlightIsDrawnOnlyWhenSwitchedOn) {
    // Kept from before the switch: turning the highlight off must bring back this same delegate
    // object, not merely another one.
    const QAbstractItemDelegate* standard = m_tree.itemDelegate();
    m_tree.SetCustomHighlight(true);
    EXPECT_NE(m_tree.itemDelegate(), standard);
    m_tree.SetCustomHighlight(false);
    EXPECT_EQ(m_tree.itemDelegate(), standard);
}

} // namespace
