// The commands of the main frame that its window commands carry out, as they
// register: the document windows, the tool windows and their arrangement, the
// accompaniment and karaoke panels, and the transport panel and the shown
// tracks of the Play and Score menus.

#include "app/MainFrame.h"

#include "app/toolwindows/WindowCommands.h"
#include "commands/CommandIds.h"
#include "commands/CommandStates.h"

namespace {

using namespace commands;

struct WindowCommand {
    int id;
    void (CWindowCommands::*handler)() const;
    // Null where the state is left as it is.
    bool (*enabled)(const CommandStateInputs&) = nullptr;
};

constexpr WindowCommand kWindowCommands[] = {
    {kPlayTransportPanel, &CWindowCommands::OnTransportPanel},
    {kScoreTrackSelection, &CWindowCommands::OnSelectShownTracks, Always},
    {kAccompConfigure, &CWindowCommands::OnAccompanimentSetup, NotPlaying},
    {kAccompChordSelect, &CWindowCommands::OnChordSelect, NotPlaying},
    {kAccompDrumSelect, &CWindowCommands::OnDrumSelect, NotPlaying},
    {kAccompStyleFromMidi, &CWindowCommands::OnStyleFromMidi, NotPlaying},
    {kAccompChordEditor, &CWindowCommands::OnChordDefine, NotPlaying},
    {kAccompDrumEditor, &CWindowCommands::OnDrumDefine, NotPlaying},
    {kAccompAnalysisTool, &CWindowCommands::OnAnalysisTool, NotPlaying},
    {kKaraokeControl, &CWindowCommands::OnKaraokeControl},
    {kKaraokeSongList, &CWindowCommands::OnSongList},
    {kWindowScrollView, &CWindowCommands::OnScrollView},
    {kWindowPageView, &CWindowCommands::OnPageView},
    {kWindowTracks, &CWindowCommands::OnTrackView},
    {kWindowMidiKeyboard, &CWindowCommands::OnMidiKeyboard},
    {kWindowOnline, &CWindowCommands::OnOnlineLibrary},
    {kWindowCascade, &CWindowCommands::OnWindowCascade},
    {kWindowTileHorizontally, &CWindowCommands::OnWindowTileHorz},
    {kWindowTileVertically, &CWindowCommands::OnWindowTileVert},
};

} // namespace

void CMainFrame::RegisterWindowCommands() {
    for (const WindowCommand& command : kWindowCommands) {
        m_registry.Add(command.id, {.run = [this, handler = command.handler] { (m_windowCommands.get()->*handler)(); },
                                    .enabled = command.enabled});
    }
}
