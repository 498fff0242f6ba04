#pragma once

#include <optional>

class CMusicScore;

// What the insert-durations dialog asks: where time is inserted, how much, and
// whether into every track or only the song's current one.
struct InsertDurationChoice {
    bool allTracks = false;
    // The start of the entered bar and beat plus the entered extra ticks.
    int tick = 0;
    // Entered beats x ticks per quarter plus the entered ticks.
    int length = 0;
};

// The modal dialog that asks for an insertion of time, opened on the song at the
// cursor tick; nothing when the user cancels.
class CInsertDurationDialog {
public:
    virtual ~CInsertDurationDialog() = default;
    virtual std::optional<InsertDurationChoice> Ask(CMusicScore& song, int cursorTick) = 0;
};
