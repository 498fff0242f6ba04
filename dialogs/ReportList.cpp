/*
 * Builds the multi-column tables that dialogs show and sets their titles, which is a separate step
 * so that it can be repeated when the language changes.
 */
#include "dialogs/ReportList.h"

#include "dialogs/DialogImpl.h"
#include "texts/LangTexts.h"

#include <QTreeWidget>

// The number of widths fixes the number of columns. SetColumnTitles should get as many rows, since
// surplus titles would add columns.
QTreeWidget* MakeReportList(QWidget& parent, int id, std::span<const int> widths,
                            QAbstractItemView::SelectionMode selection) {
    auto* list = CDialogImpl::Named(new QTreeWidget(&parent), id);
    list->setColumnCount(static_cast<int>(widths.size()));
    list->setRootIsDecorated(false);
    list->setSelectionMode(selection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (std::size_t i = 0; i < widths.size(); ++i)
        list->setColumnWidth(static_cast<int>(i), widths[i]);
    return list;
}

void SetColumnTitles(QTreeWidget& list, std::span<const int> rows) {
    QStringList titles;
    for (const int row : rows)
        titles << g_LangTexts().Row(row);
    list.setHeaderLabels(titles);
}
