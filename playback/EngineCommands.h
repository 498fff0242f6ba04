#pragma once

#include "model/PlayRange.h"
#include "playback/SongSnapshot.h"
#include "playback/SpscRing.h"

#include <memory>
#include <variant>
#include <vector>

namespace midi {

// The transport commands that travel from the user-interface thread to the
// thread that owns the engine's clock, one small value each.
struct SetSongCommand {
    std::shared_ptr<const CSongSnapshot> song;
    int startTick = 0;
};
struct SetPlayOrderCommand {
    std::vector<PlayRange> order;
};
struct PlayCommand {
    // Starting from stopped: the song as it is now. Null to resume.
    std::shared_ptr<const CSongSnapshot> song;
    // Starting from stopped: the mute flag of each track, from track 0.
    std::vector<bool> mutes;
};
struct PauseCommand {};
struct StopCommand {};
struct SeekCommand {
    int tick = 0;
};
struct SetStartTickCommand {
    int tick = 0;
};
struct SetLoopOnCommand {
    bool on = false;
};
struct SetLoopCommand {
    bool on = false;
    bool rangeOnly = false;
    int startTick = 0;
    int endTick = 0;
};
struct MuteCommand {
    int track = 0; // -1 for every track
    bool muted = false;
};
struct SetTempoCommand {
    int microsecondsPerQuarter = 0;
    // Whether the tempo overrides the tempo changes of the tracks from now on.
    bool overrideTracks = false;
};
struct SetSpeedCommand {
    float factor = 1.0f;
};
struct SetRecordingCommand {
    bool on = false;
};

using EngineCommand =
    std::variant<std::monostate, SetSongCommand, SetPlayOrderCommand, PlayCommand, PauseCommand, StopCommand,
                 SeekCommand, SetStartTickCommand, SetLoopOnCommand, SetLoopCommand, MuteCommand, SetTempoCommand,
                 SetSpeedCommand, SetRecordingCommand>;

// The queue of commands: the user-interface thread writes, the owner of the
// clock reads; fixed slots and two atomic positions, no lock.
using CEngineCommandQueue = CSpscRing<EngineCommand, 256>;

} // namespace midi
