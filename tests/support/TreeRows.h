#pragma once

#include <QString>
#include <QTest>
#include <QTreeWidget>

#include <vector>

namespace nvtest {

// The rows of a list, each as the texts of its cells.
using TreeRowTexts = std::vector<std::vector<QString>>;
inline TreeRowTexts TreeRows(const QTreeWidget& list) {
    TreeRowTexts rows;
    for (int r = 0; r < list.topLevelItemCount(); ++r) {
        const QTreeWidgetItem* item = list.topLevelItem(r);
        std::vector<QString>& cells = rows.emplace_back();
        for (int c = 0; c < list.columnCount(); ++c)
            cells.push_back(item->text(c));
    }
    return rows;
}

// A click of the left button in the middle of the row, scrolled into view first.
inline void ClickTreeRow(QTreeWidget& list, int row) {
    list.scrollToItem(list.topLevelItem(row));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.topLevelItem(row)).center());
}

} // namespace nvtest
