// Global's keyboard entry: the score views' keys handed to the tools of the
// work modes. User-interface thread only.

#include "shell/Global.h"
#include "shell/ScoreKeyMap.h"

namespace {

int ModifierBits(Qt::KeyboardModifiers modifiers) {
    int bits = 0;
    if (modifiers.testFlag(Qt::ShiftModifier))
        bits |= kKeyShift;
    if (modifiers.testFlag(Qt::ControlModifier))
        bits |= kKeyCtrl;
    if (modifiers.testFlag(Qt::AltModifier))
        bits |= kKeyAlt;
    if (modifiers.testFlag(Qt::KeypadModifier))
        bits |= kKeyKeypad;
    return bits;
}

} // namespace

int Global::OnKeyDown(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
    CScoreKeyTarget* tools = Links().Peers().keyTools;
    if (tools == nullptr)
        return 0;
    return tools->OnScoreKey({Work().GetWorkMode(), key, ModifierBits(modifiers), autoRepeat});
}
