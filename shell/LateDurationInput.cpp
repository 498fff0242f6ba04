#include "shell/LateDurationInput.h"

#include "shell/Global.h"

void CLateDurationInput::StepCursor(int force) const {
    Global& global = Global::Instance();
    global.StepInputCursor(1, global.GetInputDurationTicks(), force);
}

void CLateDurationInput::SetState(std::int32_t value) {
    const Global& global = Global::Instance();
    if (global.GetWorkMode() != Global::kWorkNoteInput)
        return;
    state = value;
    if (value == 1)
        tick = global.CursorTick();
}
