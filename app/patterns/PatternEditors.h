#pragma once

#include "app/patterns/PatternEditorDlg.h"

class CToolWindows;

// Has the chord and drum pattern editors made as the frame's tool windows 322
// and 323, over the engine they register with.
void InstallPatternEditors(CToolWindows& windows, CShellServices& services, midi::CChordManager& engine,
                           const PatternEditorActions& actions);
