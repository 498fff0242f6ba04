#pragma once

#include <Qt>

class CScoreKeyTarget;
class CWorkState;

// A key pressed in a score view (a Qt::Key code with the event's modifiers),
// carried out by the tool of the work mode as the key map says
// (shell/ScoreKeyMap.h). A key held down acts once. The result of Undo and
// Redo, else 0. User-interface thread only.
int EnterScoreKey(CScoreKeyTarget& tools, const CWorkState& work, int key, Qt::KeyboardModifiers modifiers,
                  bool autoRepeat);
