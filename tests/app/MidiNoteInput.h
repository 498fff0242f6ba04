#pragma once

#include "shell/Global.h"
#include "shell/WorkState.h"

namespace nvtest {

// Note input from the MIDI keyboard at the cursor tick, a quarter note without
// dots or triplet to begin with.
inline void StartMidiNoteInput(int cursorTick) {
    Global& global = Global::Instance();
    global.Work().SetWorkMode(CWorkState::kWorkNoteInput);
    global.Settings().User().noteInputMode = 2;
    global.NoteInput().SetInputDuration(3);
    global.NoteInput().SetInputDurationModifier(0);
    global.NoteInput().SetTripletInput(0);
    global.Work().SetCursorTick(cursorTick);
}

} // namespace nvtest
