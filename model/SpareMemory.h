#pragma once

class CMusicScore;

// An opened song was built in memory that holds room it does not use: the
// capacity of its tracks' lists and analysis arrays past their items, the ends
// of the message and list pools' and the analysis arena's current blocks that
// no piece reached, wholly free pool blocks, and the free pages of the heap.
// These go back to the system (the huge pages they lay in are split). Window
// thread, once the open is done; other threads may read the song meanwhile.
void ReleaseSpareMemory(CMusicScore& song);
