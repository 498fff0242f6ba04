// The Play commands of the main frame as they register: the transport, which
// follows the player and the recorder, and the loop.

#include "app/MainFrame.h"

#include "commands/CommandIds.h"
#include "commands/CommandStates.h"

namespace {

using commands::CommandStateInputs;

struct TransportCommand {
    int id;
    void (CTransport::*handler)();
    // Null where the state is left as it is.
    bool (*enabled)(const CommandStateInputs&);
};

bool NotRecording(const CommandStateInputs& in) { return !in.recording; }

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

void CMainFrame::RegisterPlayCommands() {
    for (const TransportCommand& command : kTransportCommands) {
        m_registry.Add(command.id, {.run = [this, handler = command.handler] { (m_transport.*handler)(); },
                                    .enabled = command.enabled});
    }
    m_registry.Add(commands::kPlayLoop,
                   {.run = [this] { OnLoop(); }, .checked = [](const CommandStateInputs& in) { return in.loop; }});
}
