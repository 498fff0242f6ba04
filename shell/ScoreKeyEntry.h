#pragma once

#include <Qt>

class CShellServices;

// A key pressed in a score view (a Qt::Key code with the event's modifiers),
// carried out by the work mode's tool as the key map says (shell/ScoreKeyMap.h),
// through the tools the services' peers name; nothing without them. A key held
// down acts once. The result of Undo and Redo, else 0. User-interface thread only.
int EnterScoreKey(CShellServices& services, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);
