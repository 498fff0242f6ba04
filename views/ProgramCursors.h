#pragma once

#include <QCursor>

// The score views' own cursors, drawn on a 32-pixel square with the hot spot
// at the tip: a pen for note input with the palette, an eraser for delete mode,
// which shows a cross while something deletable lies under it.
enum class ProgramCursor { kPen, kEraser, kEraserOverTarget };

QCursor MakeProgramCursor(ProgramCursor kind);
