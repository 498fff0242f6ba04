#include "model/SpareMemory.h"

#include "model/BlockPool.h"
#include "model/BulkAllocator.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"

#include <malloc.h>

void ReleaseSpareMemory(CMusicScore& song) {
    for (int t = 0; t < song.GetTrackCount(); ++t) {
        midi::CMidiTrack* track = song.DerivedTrack(t);
        if (track == nullptr)
            continue;
        ReleaseUnusedRoom(track->GetEvents());
        // The tracks analysed together share one arena; releasing it again is harmless.
        track->GetNotationStructure().ReleaseSpare();
    }
    // The play lists never change once made: their spare room stays unused.
    song.PlayLists().ReleaseSpareRoom();
    CMessagePool::Shared().ReleaseSpare();
    CBulkPool::Shared().ReleaseSpare();
    malloc_trim(0);
}
