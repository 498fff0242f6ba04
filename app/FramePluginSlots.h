#pragma once

#include "model/TrackPluginSlots.h"

#include <vector>

class CMainFrame;
class CMusicScore;

// The frame's plug-in slots across the undo history. User-interface thread only.

// Every track's slots as they stand, to tell whether a step through the
// history changed any.
using SongSlots = std::vector<std::vector<PluginSlot>>;
SongSlots CurrentSlots(const CMusicScore& song);

// After an undo or redo whose slots differ from those before it: each loaded
// plug-in takes its slot's program, an open editor whose slot now names another
// plug-in is closed, and the engine builds its chain table and queues from the
// slots, so that a track plays exactly what they name.
void FollowSlots(CMainFrame& frame, const SongSlots& before);

// A program chosen in the plug-in window into the track's slot: one undo step
// of the song; the program it holds already is no step.
void StoreSlotProgram(CMainFrame& frame, int track, int slot, int program);
