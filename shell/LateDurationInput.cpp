#include "shell/LateDurationInput.h"

#include "shell/NoteInput.h"
#include "shell/WorkState.h"

void CLateDurationInput::StepCursor(CNoteInput& input, int force) {
    input.StepInputCursor(1, input.GetInputDurationTicks(), force);
}

void CLateDurationInput::SetState(std::int32_t value, const CWorkState& work) {
    if (work.GetWorkMode() != CWorkState::kWorkNoteInput)
        return;
    state = value;
    if (value == 1)
        tick = work.CursorTick();
}
