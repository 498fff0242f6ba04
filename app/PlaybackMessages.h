#pragma once

#include "platform/MessageBox.h"
#include "playback/PlaybackFault.h"

#include <optional>
#include <string>

// The boxes that tell the user what went wrong in playback: the playback engine
// reports a fault or a text, the window layer shows it.

// The box of a fault; none for kNone and for a missing MIDI input (a keyboard
// that is not there is no error worth a box).
std::optional<platform::MessageBoxRequest> PlaybackFaultBox(midi::PlaybackFault fault);
// Shows the fault's box, if it has one; whether the fault was kNone.
bool ReportPlaybackFault(midi::PlaybackFault fault);
// Shows the box of what refused or ended a recording; a missing MIDI input has
// one here, as nothing can be recorded without it. Whether the fault was kNone.
bool ReportRecordFault(midi::PlaybackFault fault);
// A failure that stopped playback, with the text the engine gave.
void ReportPlaybackError(const std::string& text);

// Whether the MIDI output could be opened, told once: the first failure shows
// its box, the failures after it do not (the status bar says the output is
// unavailable instead) until the output opens again. Play stays usable, so
// another output can be chosen.
class COutputFaults {
public:
    // The outcome of opening the output (kNone when it opened); false for a
    // failure. Other faults are shown as ReportPlaybackFault shows them.
    bool Report(midi::PlaybackFault fault);
    // The outcome, kept without a box until Report tells it (at start-up,
    // where the first Play tells it).
    void Note(midi::PlaybackFault fault);
    bool IsOutputUnavailable() const { return m_unavailable; }

private:
    bool m_unavailable = false;
    bool m_told = false;
};
