#pragma once

#include <QString>

class QComboBox;

// The point sizes the symbol dialogs offer in a drop-down list: "8" to "72".
namespace point_size_combo {

// Fills the combo box with the sizes, in rising order.
void Fill(QComboBox& combo);
// Selects the first item whose text begins with the size in decimal (case
// aside), searching from the second item on and then the first; the first item
// when none does. Answers the index selected.
int SelectByPrefix(QComboBox& combo, int size);
// The item's size; 0 for a text that is no number.
int ItemSize(const QComboBox& combo, int index);

} // namespace point_size_combo
