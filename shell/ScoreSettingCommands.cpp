#include "shell/ScoreSettingCommands.h"

#include "layout/MultiRow.h"
#include "model/MusicScore.h"
#include "shell/PageLayout.h"
#include "shell/SongDocument.h"

namespace {

// The second argument of a row's property operation when a menu command opens it.
constexpr int kFromMenu = 1;

} // namespace

bool EditBarsPerLine(CPageLayout& pages, CBarsPerLineDialog* dialog, QObject* parent) {
    CMultiRow* system = pages.GetSelectedMultiRow();
    if (system == nullptr)
        return false;
    if (dialog != nullptr)
        dialog->Run(parent, *system);
    return true;
}

bool EditSelectedSystemProperties(CPageLayout& pages, QObject* parent) {
    CMultiRow* system = pages.GetSelectedMultiRow();
    if (system == nullptr)
        return false;
    system->EditProperties(system->Scene(), parent, kFromMenu);
    return true;
}

bool EditSelectedRowProperties(CPageLayout& pages, QObject* parent) {
    // The first selected part of the first track row with one: its numbered part
    // before its staff part.
    CRgnSelCtrl* row = pages.GetSelectedRow();
    if (row == nullptr)
        return false;
    row->EditProperties(row->Scene(), parent, kFromMenu);
    return true;
}

bool EditTrackScoreSettings(CSongDocument& document, CTrackDrawingDialog& dialog, QObject* parent) {
    const CMusicScore& song = document.Song();
    const std::vector<int>& visible = song.GetVisibleTracks();
    const int current = song.GetCurrentTrack();
    if (visible.empty() || song.GetTrack(current) == nullptr)
        return false;
    if (!dialog.Run(parent, document, current, visible.front() == current))
        return false;
    CSongEdit edit = document.Edit();
    dialog.ApplyToTrack(*edit.CurrentTrack());
    edit.Commit();
    return true;
}
