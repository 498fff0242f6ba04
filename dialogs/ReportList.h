#pragma once

#include <QAbstractItemView>

#include <span>

class QTreeWidget;
class QWidget;

// A list of rows in columns as the dialogs show their tables: no tree marks,
// whole rows selected, each column the width given in pixels, named by its id.
QTreeWidget* MakeReportList(QWidget& parent, int id, std::span<const int> widths,
                            QAbstractItemView::SelectionMode selection);
// The column titles, from their rows of the text table in the current language.
void SetColumnTitles(QTreeWidget& list, std::span<const int> rows);
