#pragma once

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "shell/ShellServices.h"
#include "shell/SongDocument.h"
#include "shell/WorkState.h"

namespace nvtest {

// A set of services over a new song of its own (PPQ 96, 4/4, four measures)
// with its melody track current, typed notes going in through the
// keyboard-input window, the cursor at 0.
struct CServicesOverSong {
    CServicesOverSong() {
        services.Song().SetDocument(&document);
        CSongBuilder(document.Song()).NewSong();
        document.Song().SetCurrentTrack(1);
        CSongBuilder(document.Song()).MeasureInfo().UpdateMeasureCount(0, 4);
        document.StartHistory();
        services.Work().StoreWorkMode(CWorkState::kWorkNoteInput);
        services.Settings().SetNoteInputMode(1);
    }

    CSongDocument document;
    CShellServices services;
};

} // namespace nvtest
