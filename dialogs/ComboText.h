#pragma once

#include <vector>

class CMusicScore;
class QComboBox;
class QString;

// Empties the combo box and lists the texts, item i the text at i, without a
// change signal; no item is selected.
void FillComboTexts(QComboBox& combo, const std::vector<QString>& texts);

// Selects the item whose text is the text, else the first that begins with it
// (any case, searched from item 1 on, wrapping round to item 0); an editable
// combo box listing neither shows the text in its edit with no item selected.
void SelectComboString(QComboBox& combo, const QString& text);

// The four font styles in the current language (regular, italic, bold, bold
// italic), the one of bold x 2 + italic selected, without a change signal.
void FillFontStyles(QComboBox& combo, int bold, int italic);

// The song's tracks a track choice offers (every track that is neither an
// accompaniment part nor a tempo-only track, in song order) as "%d:" with the
// track's index followed by its name, without a change signal; the song's
// current track selected, else item 0 (none when nothing is listed). The
// listed tracks' indices, by item, go into tracks.
void FillTrackCombo(QComboBox& combo, const CMusicScore& song, std::vector<int>& tracks);
