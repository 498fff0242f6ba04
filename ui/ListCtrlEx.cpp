/*
 * Builds an editable table on QTableWidget in which a column's kind is the item delegate set for
 * it: none for plain text, a drop-down for choices, a validated line for digits. Choice lists live
 * in the column's delegate, and a cell's own list lives in its item under a private role;
 * CellChoices picks between them for the editor and the public methods alike. Columns must be
 * added before rows, because InsertItem creates items for the columns present at that moment and
 * the cell setters skip cells without an item.
 */
#include "ui/ListCtrlEx.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Where a cell keeps the choices of its own.
constexpr int kCellChoicesRole = Qt::UserRole + 1;

// The choices of the cell at the index: its own, else the column's.
QStringList CellChoices(const QModelIndex& index, const QStringList& column) {
    // An empty list counts as none, so storing one under the role brings the column's choices
    // back.
    const QStringList own = index.data(kCellChoicesRole).toStringList();
    return own.isEmpty() ? column : own;
}

// Edits a cell with a drop-down of fixed texts, the cell's text chosen.
class CChoiceDelegate final : public QStyledItemDelegate {
public:
    CChoiceDelegate(QStringList choices, QObject* parent) : QStyledItemDelegate(parent), m_choices(std::move(choices)) {}

    const QStringList& Choices() const { return m_choices; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        auto* box = new QComboBox(parent);
        box->addItems(CellChoices(index, m_choices));
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // A text that is not among the choices gives -1, which leaves the box with nothing chosen.
        // The cast relies on createEditor above making a QComboBox.
        static_cast<QComboBox*>(editor)->setCurrentIndex(
            CellChoices(index, m_choices).indexOf(index.data().toString()));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }

private:
    QStringList m_choices;
};

// Edits a cell in a line that takes digits only.
class CDigitsDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // The star admits empty text, so a cell can be cleared. The validator restrains typing
            // in the editor; SetCellText does not pass through it.
            static const QRegularExpression kDigits(QStringLiteral("[0-9]*"));
            line->setValidator(new QRegularExpressionValidator(kDigits, line));
        }
        return editor;
    }
};

} // namespace

CListCtrlEx::CListCtrlEx(QWidget* parent) : QTableWidget(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed);
    verticalHeader()->hide();
}

int CListCtrlEx::AddColumn(const QString& title, int width) {
    const int column = columnCount();
    setColumnCount(column + 1);
    setHorizontalHeaderItem(column, new QTableWidgetItem(title));
    setColumnWidth(column, width);
    return column;
}

void CListCtrlEx::SetChoiceColumn(int column, const QStringList& choices) {
    // The table does not own a delegate set this way; the parent given here keeps it alive and
    // frees it with the list.
    setItemDelegateForColumn(column, new CChoiceDelegate(choices, this));
}

void CListCtrlEx::SetNumberColumn(int column) { setItemDelegateForColumn(column, new CDigitsDelegate(this)); }

void CListCtrlEx::RemoveAllColumns() {
    setRowCount(0);
    for (int column = 0; column < columnCount(); ++column) {
        // Delegates are kept by column number and would otherwise pass to columns added later at
        // the same place. Each is detached first, then deleted from the event loop, when calls
        // still running in it have returned.
        if (QAbstractItemDelegate* kind = itemDelegateForColumn(column)) {
            setItemDelegateForColumn(column, nullptr);
            kind->deleteLater();
        }
    }
    setColumnCount(0);
}

int CListCtrlEx::InsertItem(int at, const QString& first) {
    // With 5 rows, 9 becomes 5 and appends, and -1 becomes 0.
    const int item = std::clamp(at, 0, rowCount());
    insertRow(item);
    // Each cell needs an item of its own, or SetCellText and SetCellChoices would do nothing for
    // it.
    for (int column = 0; column < columnCount(); ++column)
        setItem(item, column, new QTableWidgetItem);
    SetCellText(item, 0, first);
    return item;
}

void CListCtrlEx::SetCellText(int item, int column, const QString& text) {
    if (QTableWidgetItem* cell = this->item(item, column))
        cell->setText(text);
}

QString CListCtrlEx::CellText(int item, int column) const {
    const QTableWidgetItem* cell = this->item(item, column);
    return cell != nullptr ? cell->text() : QString();
}

void CListCtrlEx::SetCellChoices(int item, int column, const QStringList& choices) {
    if (QTableWidgetItem* cell = this->item(item, column))
        cell->setData(kCellChoicesRole, choices);
}

QStringList CListCtrlEx::Choices(int item, int column) const {
    // Null for plain and number columns, whose column list is then empty; a cell's own list is
    // still answered.
    const auto* choices = dynamic_cast<const CChoiceDelegate*>(itemDelegateForColumn(column));
    const QStringList columnChoices = choices != nullptr ? choices->Choices() : QStringList();
    const QTableWidgetItem* cell = this->item(item, column);
    return cell != nullptr ? CellChoices(indexFromItem(cell), columnChoices) : columnChoices;
}

void CListCtrlEx::SetChoice(int item, int column, int n) {
    const QStringList choices = Choices(item, column);
    SetCellText(item, column, n >= 0 && n < choices.size() ? choices[n] : QString());
}

int CListCtrlEx::ChoiceIndex(int item, int column) const {
    // Choices are matched by text, so duplicates give the first position: with A, B, A, choosing 2
    // reads back as 0.
    return static_cast<int>(Choices(item, column).indexOf(CellText(item, column)));
}

int CListCtrlEx::SelectedItem() const {
    const QList<QTableWidgetItem*> selected = selectedItems();
    // Single selection of whole rows puts all selected items in one row, so the first one is
    // enough.
    return selected.isEmpty() ? -1 : selected.front()->row();
}

void CListCtrlEx::SelectItem(int item) {
    if (item < 0 || item >= rowCount()) {
        clearSelection();
        return;
    }
    selectRow(item);
}
