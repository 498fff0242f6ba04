#pragma once

#include <QIcon>

// The pictures of the score forms' buttons, drawn here by resource number:
// 280-284 the work modes (select, add notes, add symbols, lyrics, delete),
// 230 and 231 zoom out and in, 232 the shown tracks, 1091 the track's drawing
// settings, 1092 the ruler, 1095 and 1097 slower and faster, 1096 the tempo,
// 381 the lower panes, 337 smart positioning, 1093 the pitch-detect step.
// An unknown number gives an empty icon.
QIcon FormIcon(int resource);
