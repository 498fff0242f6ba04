#pragma once

#include "app/patterns/PatternEditorDlg.h"

class CToolWindows;

// Has the chord and drum pattern editors and browsers made as the frame's tool
// windows 322, 323, 327 and 324, over the engine they register with.
void InstallPatternEditors(CToolWindows& windows, CShellServices& services, midi::CChordManager& engine,
                           const PatternEditorActions& actions);
