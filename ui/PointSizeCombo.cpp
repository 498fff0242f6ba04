#include "ui/PointSizeCombo.h"

#include <QComboBox>

namespace point_size_combo {

namespace {

constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 32, 36, 48, 72};

} // namespace

void Fill(QComboBox& combo) {
    combo.clear();
    for (const int size : kSizes)
        combo.addItem(QString::number(size));
}

int SelectByPrefix(QComboBox& combo, int size) {
    const QString prefix = QString::number(size);
    const int count = combo.count();
    int found = count > 0 ? 0 : -1;
    // The list box's own prefix search: it starts after the first item and
    // wraps round to it last.
    for (int step = 1; step <= count; ++step) {
        const int index = step % count;
        if (combo.itemText(index).startsWith(prefix, Qt::CaseInsensitive)) {
            found = index;
            break;
        }
    }
    combo.setCurrentIndex(found);
    return found;
}

int ItemSize(const QComboBox& combo, int index) {
    bool isNumber = false;
    const int size = combo.itemText(index).trimmed().toInt(&isNumber);
    return isNumber ? size : 0;
}

} // namespace point_size_combo
