/*
 * Carries out two score view actions on objects the caller passes in and keeps no state between
 * calls. The note edit checks the event, lets the editor return a changed note, then writes that
 * note through a song edit and commits it. The popup is given its target first, then moved and
 * shown.
 */
#include "views/ScoreViewActions.h"

#include "model/MidiEvent.h"
#include "model/MidiTrack.h"
#include "model/NoteOnMessage.h"
#include "shell/SongAccess.h"
#include "shell/ScoreViewPeers.h"
#include "shell/SongDocument.h"

#include <QWidget>

namespace score_view {

bool EditNoteProperties(const CSongAccess& song, CNotePropertyEditor& editor, QWidget& view, int track, int event) {
    CSongDocument* document = song.Document();
    const midi::CMidiTrack* shown = document != nullptr ? song.GetTrack(track) : nullptr;
    if (shown == nullptr || event < 0 || event >= static_cast<int>(shown->GetEvents().size()) ||
        !shown->GetEvents()[event].IsNoteOn())
        return false;
    const std::unique_ptr<midi::CNoteOnMessage> changed = editor.EditNote(&view, document->Song(), track, event);
    if (changed == nullptr)
        return false;
    CSongEdit edit = document->Edit();
    // The edit writes to the song's current track, while the checks and the dialog went by
    // `track`. The caller must therefore pass the current track, or `event` would index another
    // track's list.
    midi::CMidiTrack* edited = edit.CurrentTrack();
    if (edited == nullptr)
        return false;
    edited->Events().UpdateNote(event, *changed);
    edit.Commit();
    return true;
}

void ShowMeasureWidthPopup(CMeasureWidthPopup& popup, QWidget& view, QPoint point, int bandPart,
                           const CRgnSelCtrl* row, const std::function<QPoint(QPoint)>& toWindow) {
    popup.SetTarget(point.x(), point.y(), bandPart, row);
    popup.MoveTo(view.mapToGlobal(toWindow(QPoint(popup.GetAnchorX(point.x(), row), point.y())) - QPoint(0, 3)));
    popup.ShowPopup(true);
}

} // namespace score_view
