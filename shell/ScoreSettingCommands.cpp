#include "shell/ScoreSettingCommands.h"

#include "layout/MultiRow.h"
#include "model/MusicScore.h"
#include "shell/Global.h"

namespace {

// The second argument of a row's property operation when a menu command opens it.
constexpr int kFromMenu = 1;

} // namespace

bool EditBarsPerLine(Global& global, CBarsPerLineDialog* dialog, QObject* parent) {
    CMultiRow* system = global.GetSelectedMultiRow();
    if (system == nullptr)
        return false;
    if (dialog != nullptr)
        dialog->Run(parent, *system);
    return true;
}

bool EditSelectedSystemProperties(Global& global, QObject* parent) {
    CMultiRow* system = global.GetSelectedMultiRow();
    if (system == nullptr)
        return false;
    system->EditProperties(parent, kFromMenu);
    return true;
}

bool EditSelectedRowProperties(Global& global, QObject* parent) {
    // The first selected part of the first track row with one: its numbered part
    // before its staff part.
    CRgnSelCtrl* row = global.GetSelectedRow();
    if (row == nullptr)
        return false;
    row->EditProperties(parent, kFromMenu);
    return true;
}

bool EditTrackScoreSettings(CMusicScore& song, CTrackDrawingDialog& dialog, QObject* parent) {
    const std::vector<int>& visible = song.GetVisibleTracks();
    const int current = song.GetCurrentTrack();
    midi::CMidiTrack* track = song.GetTrack(current);
    if (visible.empty() || track == nullptr)
        return false;
    if (!dialog.Run(parent, song, current, visible.front() == current))
        return false;
    dialog.ApplyToTrack(*song.CopyCurrentTrackForEdit());
    return true;
}
