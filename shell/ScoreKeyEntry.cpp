#include "shell/ScoreKeyEntry.h"

#include "shell/ScoreKeyMap.h"
#include "shell/ShellServices.h"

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

int EnterScoreKey(CShellServices& services, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
    CScoreKeyTarget* tools = services.Links().Peers().keyTools;
    if (tools == nullptr)
        return 0;
    return tools->OnScoreKey({services.Work().GetWorkMode(), key, ModifierBits(modifiers), autoRepeat});
}
