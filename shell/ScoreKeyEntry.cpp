/*
 * Packs a Qt key event and the current work mode into one key press and passes it to the tool,
 * whose result is returned.
 */
#include "shell/ScoreKeyEntry.h"

#include "shell/ScoreKeyMap.h"
#include "shell/ScoreViewPeers.h"
#include "shell/WorkState.h"

namespace {

int ModifierBits(Qt::KeyboardModifiers modifiers) {
    int bits = 0;
    if (modifiers.testFlag(Qt::ShiftModifier))
        bits |= kKeyShift;
    if (modifiers.testFlag(Qt::ControlModifier))
        bits |= kKeyCtrl;
    if (modifiers.testFlag(Qt::AltModifier))
        bits |= kKeyAlt;
    // Keypad digits share their key codes with the main row; this bit alone tells them apart.
    if (modifiers.testFlag(Qt::KeypadModifier))
        bits |= kKeyKeypad;
    return bits;
}

} // namespace

int EnterScoreKey(CScoreKeyTarget& tools, const CWorkState& work, int key, Qt::KeyboardModifiers modifiers,
                  bool autoRepeat) {
    return tools.OnScoreKey({work.GetWorkMode(), key, ModifierBits(modifiers), autoRepeat});
}
