// The Play commands of the main frame as they register: the transport, which
// follows the player and the recorder, and the loop.

#include "app/Transport.h"

#include "app/MainFrame.h"
#include "app/toolwindows/ToolWindows.h"
#include "app/toolwindows/TransportPanelDlg.h"
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandStates.h"
#include "render/ScoreRefresh.h"
#include "shell/ShellServices.h"

namespace {

using commands::CommandStateInputs;

// Ties a command id to the transport method that carries it out. The rule is a plain function
// pointer, so the lambdas in the table below must stay without captures.
struct TransportCommand {
    int id;
    void (CTransport::*handler)();
    // Null where the state is left as it is.
    bool (*enabled)(const CommandStateInputs&);
};

bool NotRecording(const CommandStateInputs& in) { return !in.recording; }

// The rules work as a set. Stopped, Play and Record are open. Playing, only Pause and Stop of
// those four are. Paused still counts as playing, so Play and Stop are open but Record is not.
// Recording leaves only Stop.
constexpr TransportCommand kTransportCommands[] = {
    {commands::kPlayToStart, &CTransport::GoToStart, NotRecording},
    {commands::kPlayRewind, &CTransport::PrevMeasure, nullptr},
    {commands::kPlayPlay, &CTransport::Play,
     [](const CommandStateInputs& in) { return (!in.playing || in.paused) && !in.recording; }},
    {commands::kPlayPause, &CTransport::Pause,
     [](const CommandStateInputs& in) { return in.playing && !in.paused && !in.recording; }},
    {commands::kPlayStop, &CTransport::Stop, [](const CommandStateInputs& in) { return in.playing || in.recording; }},
    {commands::kPlayForward, &CTransport::NextMeasure, nullptr},
    {commands::kPlayToEnd, &CTransport::GoToEnd, NotRecording},
    {commands::kPlayRecord, &CTransport::Record,
     [](const CommandStateInputs& in) { return !in.playing && !in.recording; }},
};

} // namespace

void CTransport::RegisterCommands(commands::CCommandRegistry& registry) {
    for (const TransportCommand& command : kTransportCommands) {
        // The handler pointer is copied into the closure, which runs long after the loop; this
        // transport must outlive the registered commands.
        registry.Add(command.id,
                     {.run = [this, handler = command.handler] { (this->*handler)(); }, .enabled = command.enabled});
    }
    registry.Add(commands::kPlayLoop,
                 {.run = [this] { OnLoop(); }, .checked = [](const CommandStateInputs& in) { return in.loop; }});
}

void CTransport::OnLoop() {
    midi::CPlaybackEngine& engine = m_frame.Engine();
    midi::LoopSettings loop = engine.GetLoop();
    // Flips a local copy; the engine gets the change through ApplyLoop.
    loop.on = !loop.on;
    ApplyLoop(engine, m_work.ViewState(), loop);
    // The cast gives null when there is no such panel, and the check mark is then skipped.
    if (auto* panel = dynamic_cast<CTransportPanelDlg*>(m_frame.ToolWindows().Get(ToolWindowId::kTransportPanel)))
        panel->SetLoopCheck();
    OnLoopChanged();
}

void CTransport::OnLoopChanged() {
    m_frame.UpdateCommandUI();
    CScoreRefresh(m_frame.DrawContext()).RefreshMeasurePositions();
}
