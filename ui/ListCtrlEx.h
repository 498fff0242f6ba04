#pragma once

#include <QStringList>
#include <QTableWidget>

// A list of rows with text cells edited in place: the columns added here are
// plain text, choice columns whose cells pick one text of a fixed list from a
// drop-down (a cell may have a list of its own), or number columns whose cells
// take digits only. The note tables of the note builder dialogs and the section
// table of the style maker. User-interface thread only.
class CListCtrlEx : public QTableWidget {
public:
    explicit CListCtrlEx(QWidget* parent = nullptr);

    // A text column with the title and width in pixels; its index.
    int AddColumn(const QString& title, int width);
    // Makes the column's cells choose among the texts.
    void SetChoiceColumn(int column, const QStringList& choices);
    // Makes the cell of a choice column choose among texts of its own instead
    // of the column's; the cell's text stays.
    void SetCellChoices(int item, int column, const QStringList& choices);
    // Makes the column's cells take digits only.
    void SetNumberColumn(int column);

    // Every item and column gone, with the columns' kinds.
    void RemoveAllColumns();

    // Appends an item whose first cell holds the text; the other cells are
    // empty. Its index.
    int AppendItem(const QString& first) { return InsertItem(rowCount(), first); }
    // The same at the index (clamped into the list), before the item there.
    int InsertItem(int item, const QString& first);
    void SetCellText(int item, int column, const QString& text);
    // Empty for a cell outside the list.
    QString CellText(int item, int column) const;
    // The n-th text of the cell's choices into the cell; empty for an n
    // outside them.
    void SetChoice(int item, int column, int n);
    // The position of the cell's text among the cell's choices; -1 when it
    // is none of them.
    int ChoiceIndex(int item, int column) const;

    // The selected item; -1 with none.
    int SelectedItem() const;
    // Selects the item; with an index outside the list nothing is selected.
    void SelectItem(int item);
    int ItemCount() const { return rowCount(); }
    void DeleteAllItems() { setRowCount(0); }

    // The cell's own choices when it has them, else its column's.
    QStringList Choices(int item, int column) const;
};
