#include "dialogs/ComboText.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "texts/LangTexts.h"

#include <QComboBox>
#include <QString>

namespace {

constexpr int kStyleRows[] = {573, 574, 575, 576};

} // namespace

void FillComboTexts(QComboBox& combo, const std::vector<QString>& texts) {
    const QSignalBlocker blocker(&combo);
    combo.clear();
    for (const QString& text : texts)
        combo.addItem(text);
    combo.setCurrentIndex(-1);
}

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

void FillTrackCombo(QComboBox& combo, const CMusicScore& song, std::vector<int>& tracks) {
    const QSignalBlocker blocker(&combo);
    combo.clear();
    tracks.clear();
    int chosen = 0;
    for (int t = 0; t < song.GetTrackCount(); ++t) {
        midi::CMidiTrack* track = song.GetTrack(t);
        if (track->IsAccompaniment() || track->Properties().IsTempoTrack() != 0)
            continue;
        if (t == song.GetCurrentTrack())
            chosen = static_cast<int>(tracks.size());
        tracks.push_back(t);
        combo.addItem(QStringLiteral("%1:").arg(t) + track->GetName());
    }
    combo.setCurrentIndex(tracks.empty() ? -1 : chosen);
}
