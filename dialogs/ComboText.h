#pragma once

class QComboBox;
class QString;

// Selects the item with the text; an editable combo box not listing it shows
// the text in its edit with no item selected.
void SelectComboString(QComboBox& combo, const QString& text);

// The four font styles in the current language (regular, italic, bold, bold
// italic), the one of bold x 2 + italic selected, without a change signal.
void FillFontStyles(QComboBox& combo, int bold, int italic);
