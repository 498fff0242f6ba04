// The commands of the main frame's tool windows that its window commands carry
// out, as they register: the document windows, the tool windows and their arrangement, the
// accompaniment and karaoke panels, and the transport panel and the shown
// tracks of the Play and Score menus.

#include "app/FrameToolWindows.h"

#include "app/toolwindows/ToolWindows.h"
#include "app/toolwindows/WindowCommands.h"
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandStates.h"

namespace {

constexpr ToolWindowId kNoToolWindow{};

struct WindowCommand {
    int id;
    void (CWindowCommands::*handler)() const;
    // Null where the state is left as it is.
    bool (*enabled)(const commands::CommandStateInputs&) = nullptr;
    // The tool window the command shows; the command is offered only once the
    // window has its controls. kNoToolWindow for the others.
    ToolWindowId shows = kNoToolWindow;
};

constexpr WindowCommand kWindowCommands[] = {
    {commands::kPlayTransportPanel, &CWindowCommands::OnTransportPanel},
    {commands::kScoreTrackSelection, &CWindowCommands::OnSelectShownTracks, commands::Always, ToolWindowId::kSelTracks},
    {commands::kAccompConfigure, &CWindowCommands::OnAccompanimentSetup, commands::NotPlaying,
     ToolWindowId::kStyleSettingEx},
    {commands::kAccompChordSelect, &CWindowCommands::OnChordSelect, commands::NotPlaying, ToolWindowId::kChordSelect},
    {commands::kAccompDrumSelect, &CWindowCommands::OnDrumSelect, commands::NotPlaying, ToolWindowId::kDrumSelect},
    {commands::kAccompStyleFromMidi, &CWindowCommands::OnStyleFromMidi, commands::NotPlaying,
     ToolWindowId::kStyleFromMidi},
    {commands::kAccompChordEditor, &CWindowCommands::OnChordDefine, commands::NotPlaying, ToolWindowId::kChordDefine},
    {commands::kAccompDrumEditor, &CWindowCommands::OnDrumDefine, commands::NotPlaying, ToolWindowId::kDrumDefine},
    {commands::kAccompAnalysisTool, &CWindowCommands::OnAnalysisTool, commands::NotPlaying, ToolWindowId::kMeterSearch},
    {commands::kKaraokeControl, &CWindowCommands::OnKaraokeControl, nullptr, ToolWindowId::kKalaokCtrl},
    {commands::kKaraokeSongList, &CWindowCommands::OnSongList, nullptr, ToolWindowId::kSongList},
    {commands::kWindowScrollView, &CWindowCommands::OnScrollView},
    {commands::kWindowPageView, &CWindowCommands::OnPageView},
    {commands::kWindowTracks, &CWindowCommands::OnTrackView},
    {commands::kWindowMidiKeyboard, &CWindowCommands::OnMidiKeyboard, nullptr, ToolWindowId::kMidiKeyboard},
    {commands::kWindowOnline, &CWindowCommands::OnOnlineLibrary, nullptr, ToolWindowId::kIeEvent},
    {commands::kWindowCascade, &CWindowCommands::OnWindowCascade},
    {commands::kWindowTileHorizontally, &CWindowCommands::OnWindowTileHorz},
    {commands::kWindowTileVertically, &CWindowCommands::OnWindowTileVert},
};

} // namespace

void CFrameToolWindows::RegisterCommands(commands::CCommandRegistry& registry) {
    for (const WindowCommand& command : kWindowCommands) {
        commands::RegisteredCommand registered{
            .run = [this, handler = command.handler] { (m_windowCommands.get()->*handler)(); },
            .enabled = command.enabled};
        if (command.shows != kNoToolWindow)
            registered.ready = [this, window = command.shows] { return HasContent(window); };
        registry.Add(command.id, std::move(registered));
    }
}
