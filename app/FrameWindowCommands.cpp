// The commands of the main frame that its window commands carry out, as they
// register: the document windows, the tool windows and their arrangement, the
// accompaniment and karaoke panels, and the transport panel and the shown
// tracks of the Play and Score menus.

#include "app/MainFrame.h"

#include "app/toolwindows/ToolWindows.h"
#include "app/toolwindows/WindowCommands.h"
#include "commands/CommandIds.h"
#include "commands/CommandStates.h"

namespace {

using namespace commands;

constexpr ToolWindowId kNone{};

struct WindowCommand {
    int id;
    void (CWindowCommands::*handler)() const;
    // Null where the state is left as it is.
    bool (*enabled)(const CommandStateInputs&) = nullptr;
    // The tool window the command shows; the command is offered only once the
    // window has its controls. kNone for the others.
    ToolWindowId shows = kNone;
};

constexpr WindowCommand kWindowCommands[] = {
    {kPlayTransportPanel, &CWindowCommands::OnTransportPanel},
    {kScoreTrackSelection, &CWindowCommands::OnSelectShownTracks, Always, ToolWindowId::kSelTracks},
    {kAccompConfigure, &CWindowCommands::OnAccompanimentSetup, NotPlaying, ToolWindowId::kStyleSettingEx},
    {kAccompChordSelect, &CWindowCommands::OnChordSelect, NotPlaying, ToolWindowId::kChordSelect},
    {kAccompDrumSelect, &CWindowCommands::OnDrumSelect, NotPlaying, ToolWindowId::kDrumSelect},
    {kAccompStyleFromMidi, &CWindowCommands::OnStyleFromMidi, NotPlaying, ToolWindowId::kStyleFromMidi},
    {kAccompChordEditor, &CWindowCommands::OnChordDefine, NotPlaying, ToolWindowId::kChordDefine},
    {kAccompDrumEditor, &CWindowCommands::OnDrumDefine, NotPlaying, ToolWindowId::kDrumDefine},
    {kAccompAnalysisTool, &CWindowCommands::OnAnalysisTool, NotPlaying, ToolWindowId::kMeterSearch},
    {kKaraokeControl, &CWindowCommands::OnKaraokeControl, nullptr, ToolWindowId::kKalaokCtrl},
    {kKaraokeSongList, &CWindowCommands::OnSongList, nullptr, ToolWindowId::kSongList},
    {kWindowScrollView, &CWindowCommands::OnScrollView},
    {kWindowPageView, &CWindowCommands::OnPageView},
    {kWindowTracks, &CWindowCommands::OnTrackView},
    {kWindowMidiKeyboard, &CWindowCommands::OnMidiKeyboard, nullptr, ToolWindowId::kMidiKeyboard},
    {kWindowOnline, &CWindowCommands::OnOnlineLibrary, nullptr, ToolWindowId::kIeEvent},
    {kWindowCascade, &CWindowCommands::OnWindowCascade},
    {kWindowTileHorizontally, &CWindowCommands::OnWindowTileHorz},
    {kWindowTileVertically, &CWindowCommands::OnWindowTileVert},
};

} // namespace

void CMainFrame::RegisterWindowCommands() {
    for (const WindowCommand& command : kWindowCommands) {
        RegisteredCommand registered{.run = [this, handler = command.handler] { (m_windowCommands.get()->*handler)(); },
                                     .enabled = command.enabled};
        if (command.shows != kNone)
            registered.ready = [this, window = command.shows] { return ToolWindowHasContent(window); };
        m_registry.Add(command.id, std::move(registered));
    }
}

bool CMainFrame::ToolWindowHasContent(ToolWindowId id) const {
    return m_toolWindows != nullptr && m_toolWindows->HasContent(id);
}
