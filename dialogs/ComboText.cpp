#include "dialogs/ComboText.h"

#include "texts/LangTexts.h"

#include <QComboBox>
#include <QString>

namespace {

constexpr int kStyleRows[] = {573, 574, 575, 576};

} // namespace

void SelectComboString(QComboBox& combo, const QString& text) {
    const int index = combo.findText(text, Qt::MatchExactly);
    combo.setCurrentIndex(index);
    if (index < 0 && combo.isEditable())
        combo.setEditText(text);
}

void FillFontStyles(QComboBox& combo, int bold, int italic) {
    const QSignalBlocker blocker(&combo);
    combo.clear();
    for (int row : kStyleRows)
        combo.addItem(g_LangTexts().Row(row));
    combo.setCurrentIndex(bold * 2 + italic);
}
