#include "shell/LateDurationInput.h"

#include "shell/Global.h"

void CLateDurationInput::StepCursor(int force) const {
    Global& global = Global::Instance();
    global.StepInputCursor(1, global.GetInputDurationTicks(), force);
}
