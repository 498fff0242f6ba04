#include "views/ScoreViewActions.h"

#include "model/MidiEvent.h"
#include "model/MidiTrack.h"
#include "model/NoteOnMessage.h"
#include "shell/Global.h"
#include "shell/ScoreViewPeers.h"
#include "shell/SongDocument.h"

#include <QWidget>

namespace score_view {

bool EditNoteProperties(QWidget& view, int track, int event) {
    Global& global = Global::Instance();
    CNotePropertyEditor* editor = global.Links().Peers().noteProperties;
    CSongDocument* document = global.Song().Document();
    const midi::CMidiTrack* shown = document != nullptr ? global.Song().GetTrack(track) : nullptr;
    if (editor == nullptr || shown == nullptr || event < 0 || event >= static_cast<int>(shown->GetEvents().size()) ||
        !shown->GetEvents()[event].IsNoteOn())
        return false;
    const std::unique_ptr<midi::CNoteOnMessage> changed = editor->EditNote(&view, document->Song(), track, event);
    if (changed == nullptr)
        return false;
    CSongEdit edit = document->Edit();
    midi::CMidiTrack* edited = edit.CurrentTrack();
    if (edited == nullptr)
        return false;
    edited->UpdateNote(event, *changed);
    edit.Commit();
    return true;
}

void ShowMeasureWidthPopup(QWidget& view, QPoint point, int bandPart, const CRgnSelCtrl* row) {
    CMeasureWidthPopup* popup = Global::Instance().Links().Peers().measureWidth;
    if (popup == nullptr)
        return;
    popup->SetTarget(point.x(), point.y(), bandPart, row);
    popup->MoveTo(view.mapToGlobal(QPoint(popup->GetAnchorX(point.x(), row), point.y() - 3)));
    popup->ShowPopup(true);
}

} // namespace score_view
