/*
 * Draws a tree's selection either through the view's first delegate or through a highlight
 * delegate that is made when first asked for. SetCustomHighlight switches between the two; the
 * highlight delegate leaves unselected items to its base class and sends selected ones to
 * DrawHighlight. That method paints with the colours and font cached by TakeSystemLook, so a new
 * palette, font or style shows there only after changeEvent has refreshed the cache.
 */
#include "ui/TreeCtrl.h"

#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DcState.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

namespace {

constexpr int kOuterCorner = 5;
constexpr int kInnerCorner = 2;
constexpr int kTextIndent = 3;

QPainterPath RoundedRect(const QRect& rect, int corner) {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), corner, corner);
    return path;
}

// Moves one colour channel in a straight line from top at step 0 to bottom at step steps - 1. From
// 210 to 185 over 20 steps, step 10 gives 210 - 250 / 19 = 197. A single step yields top, which
// also keeps the divisor above zero.
int Mix(int top, int bottom, int step, int steps) {
    return steps <= 1 ? top : top + (bottom - top) * step / (steps - 1);
}

} // namespace

const CTreeCtrl::HighlightColours CTreeCtrl::kFocusedColours = {
    MakeColorRef(170, 200, 245), MakeColorRef(230, 250, 250), MakeColorRef(210, 240, 250), MakeColorRef(185, 215, 250)};
const CTreeCtrl::HighlightColours CTreeCtrl::kUnfocusedColours = {
    MakeColorRef(220, 220, 220), MakeColorRef(245, 245, 245), MakeColorRef(250, 250, 250), MakeColorRef(235, 235, 235)};

// Draws a selected item's text rectangle with the tree's highlight.
class CTreeCtrl::CHighlightDelegate final : public QStyledItemDelegate {
public:
    // The tree is the parent too, so Qt deletes the delegate with it and the reference does not
    // outlive the tree.
    explicit CHighlightDelegate(CTreeCtrl& tree) : QStyledItemDelegate(&tree), m_tree(tree) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (!(option.state & QStyle::State_Selected)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        gdi::CDcState dc(painter);
        m_tree.DrawHighlight(dc, option.rect, m_tree.hasFocus(), index.data(Qt::DisplayRole).toString());
    }

private:
    CTreeCtrl& m_tree;
};

CTreeCtrl::CTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    setLineWidth(1);
    // Must be read before another delegate is set, or there would be nothing to switch back to.
    m_standardDelegate = itemDelegate();
    TakeSystemLook();
}

void CTreeCtrl::SetMultiSelect(bool on) {
    m_multiSelect = on;
    // Ctrl adds or removes one item, Shift takes the run from the anchor, by
    // click or by Up and Down.
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void CTreeCtrl::SetCustomHighlight(bool on) {
    m_customHighlight = on;
    if (on && m_highlightDelegate == nullptr)
        m_highlightDelegate = new CHighlightDelegate(*this);
    // The view does not take ownership of a delegate, so switching destroys neither and the same
    // two objects are used again.
    setItemDelegate(on ? static_cast<QAbstractItemDelegate*>(m_highlightDelegate) : m_standardDelegate);
    viewport()->update();
}

void CTreeCtrl::DrawHighlight(gdi::CDcState& dc, const QRect& textRect, bool focused, const QString& text) const {
    const HighlightColours& colours = focused ? kFocusedColours : kUnfocusedColours;
    // The rounded frame leaves the corner pixels uncovered, so they are cleared first.
    dc.FillRect(textRect, m_windowColour);
    dc.FillPath(RoundedRect(textRect, kOuterCorner), ColorFromColorRef(colours.outer));
    const QRect inner = textRect.adjusted(1, 1, -1, -1);
    dc.FillPath(RoundedRect(inner, kInnerCorner), ColorFromColorRef(colours.inner));
    // A text rectangle 20 high leaves 18 for the inner frame and 16 gradient rows; with a height
    // of 4 or less no row is left and the loop draws nothing.
    const QRect gradient = inner.adjusted(1, 1, -1, -1);
    const QColor top = ColorFromColorRef(colours.gradientTop);
    const QColor bottom = ColorFromColorRef(colours.gradientBottom);
    const int rows = gradient.height();
    for (int row = 0; row < rows; ++row) {
        const std::uint32_t colour =
            MakeColorRef(Mix(top.red(), bottom.red(), row, rows), Mix(top.green(), bottom.green(), row, rows),
                         Mix(top.blue(), bottom.blue(), row, rows));
        dc.FillRect(QRect(gradient.left(), gradient.top() + row, gradient.width(), 1), colour);
    }
    // Selected before the text is measured, because its height centres the line.
    const gdi::CDcState::SelectedFont previous = dc.SelectFont(m_font);
    const std::uint32_t previousColour = dc.SetTextColor(m_windowTextColour);
    const int height = dc.TextExtent(text).height();
    dc.TextOut(textRect.left() + kTextIndent, textRect.top() + (textRect.height() - height) / 2, text);
    dc.SetTextColor(previousColour);
    dc.SelectFont(previous);
}

void CTreeCtrl::changeEvent(QEvent* event) {
    QTreeWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::FontChange:
    case QEvent::ApplicationFontChange:
    case QEvent::StyleChange:
        TakeSystemLook();
        break;
    default:
        break;
    }
}

void CTreeCtrl::TakeSystemLook() {
    m_windowColour = ColorRefFromColor(palette().color(QPalette::Base));
    m_windowTextColour = ColorRefFromColor(palette().color(QPalette::Text));
    // The application's font for message boxes, not the widget's own, so a font set on this tree
    // alone does not reach the highlighted text.
    m_font = QApplication::font("QMessageBox");
    viewport()->update();
}
