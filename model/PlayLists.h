#pragma once

namespace midi {

// Set when the tracks' play lists no longer match their edit lists; the song
// player rebuilds every play list before playing while it is set.
extern int g_PlayListsDirty;

inline void SetPlayListsDirty() { g_PlayListsDirty = 1; }

} // namespace midi
