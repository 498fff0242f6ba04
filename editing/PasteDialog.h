#pragma once

#include <optional>

class CMusicScore;

// Where the clipboard's content is pasted and how many copies follow one another.
struct PasteChoice {
    int tick = 0;
    // 1..50.
    int repeatCount = 1;
};

// The modal dialog that asks for a paste's position and repeat count, opened on
// the song at the tick it starts from; nothing when the user cancels.
class CPasteDialog {
public:
    virtual ~CPasteDialog() = default;
    virtual std::optional<PasteChoice> Ask(const CMusicScore& song, int startTick) = 0;
};
