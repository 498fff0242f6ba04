#include "dialogs/ComboText.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "texts/LangTexts.h"

#include <QComboBox>
#include <QString>

namespace {

constexpr int kFontStyleRows[] = {573, 574, 575, 576};

} // namespace

void FillComboTexts(QComboBox& combo, const std::vector<QString>& texts) {
    const QSignalBlocker blocker(&combo);
    combo.clear();
    for (const QString& text : texts)
        combo.addItem(text);
    combo.setCurrentIndex(-1);
}

void SelectComboString(QComboBox& combo, const QString& text) {
    // Searched as a list box searches for typed text: from the item after the
    // first, wrapping round to it. An item that is the whole text wins over one
    // that only begins with it, so that a size 2 never shows as 20.
    int index = -1;
    const int count = combo.count();
    for (int step = 1; step <= count; ++step) {
        const int item = step % count;
        const QString itemText = combo.itemText(item);
        if (itemText.compare(text, Qt::CaseInsensitive) == 0) {
            index = item;
            break;
        }
        if (index < 0 && itemText.startsWith(text, Qt::CaseInsensitive))
            index = item;
    }
    combo.setCurrentIndex(index);
    if (index < 0 && combo.isEditable())
        combo.setEditText(text);
}

void FillFontStyles(QComboBox& combo, int bold, int italic) {
    const QSignalBlocker blocker(&combo);
    combo.clear();
    for (int row : kFontStyleRows)
        combo.addItem(g_LangTexts().Row(row));
    combo.setCurrentIndex(bold * 2 + italic);
}

void FillTrackCombo(QComboBox& combo, const CMusicScore& song, std::vector<int>& tracks) {
    const QSignalBlocker blocker(&combo);
    combo.clear();
    tracks.clear();
    int chosen = 0;
    for (int t = 0; t < song.GetTrackCount(); ++t) {
        const midi::CMidiTrack* track = song.GetTrack(t);
        if (track->IsAccompaniment() || track->Properties().HoldsTempoTrackEvents())
            continue;
        if (t == song.GetCurrentTrack())
            chosen = static_cast<int>(tracks.size());
        tracks.push_back(t);
        combo.addItem(QStringLiteral("%1:").arg(t) + track->GetName());
    }
    combo.setCurrentIndex(tracks.empty() ? -1 : chosen);
}
