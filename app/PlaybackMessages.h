#pragma once

#include "platform/MessageBox.h"
#include "playback/PlaybackFault.h"

#include <QString>

#include <cstdint>
#include <functional>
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

// Tells the user when the MIDI output cannot play. Every Play that finds it so
// tells it; an audition (a note entered, an instrument tried) tells it once
// until the output opens again, so that entering notes is not held up at every
// note. The box offers not to be asked again; after that the notice goes to the
// status bar alone. Either way the status bar's play display keeps saying that
// the output is unavailable. Play stays usable, so another output can be chosen.
class COutputFaults {
public:
    // askAgain is the user's setting (0: the status bar alone tells), which the
    // box's check box clears; showInStatusBar shows a notice there. The setting
    // must outlive this.
    COutputFaults(std::int32_t& askAgain, std::function<void(const QString&)> showInStatusBar)
        : m_askAgain(askAgain), m_showInStatusBar(std::move(showInStatusBar)) {}

    // The outcome of opening the output for a Play (kNone when it opened); false
    // for a failure, which is told. Other faults are shown as
    // ReportPlaybackFault shows them.
    bool ReportAtPlay(midi::PlaybackFault fault);
    // The same for an audition, which tells a failure only when none was told
    // since the output last opened.
    bool ReportAtAudition(midi::PlaybackFault fault);
    // The outcome, kept without telling it (at start-up, where the first Play
    // tells it).
    void Note(midi::PlaybackFault fault);
    bool IsOutputUnavailable() const { return m_unavailable; }

private:
    bool Report(midi::PlaybackFault fault, bool again);
    void Tell(midi::PlaybackFault fault);

    std::int32_t& m_askAgain;
    std::function<void(const QString&)> m_showInStatusBar;
    bool m_unavailable = false;
    bool m_told = false;
};
