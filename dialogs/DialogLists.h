#pragma once

#include <QColor>

// What the dialogs' lists share: the background of their number (index)
// column, and the alignments of a grid column (CGridCtrl::AddColumn).
inline constexpr QColor kNumberColumnBackground{188, 199, 216};

enum GridAlignment : int { kGridAlignLeft = 0, kGridAlignCentre = 1, kGridAlignRight = 2 };
