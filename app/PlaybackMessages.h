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
// A failure that stopped playback, with the text the engine gave.
void ReportPlaybackError(const std::string& text);
