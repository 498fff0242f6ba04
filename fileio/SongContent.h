#pragma once

#include "accomp/CasmFile.h"
#include "accomp/SongAccompaniment.h"
#include "fileio/ScoreFileParts.h"
#include "layout/PageSize.h"
#include "model/InstrumentGroups.h"
#include "model/MusicScore.h"
#include "model/PlayRange.h"

#include <memory>

// A song with the records that a song file carries beside it: what a reader fills
// and what the open document holds. A reader fills a fresh one; the window layer
// takes it over only when the read was usable.
struct SongContent {
    std::unique_ptr<CMusicScore> song = std::make_unique<CMusicScore>();
    midi::CPlayRanges playRanges;
    CPageSize paper;
    CInstrumentGroups groups;
    midi::CSongAccompaniment accompaniment;
    // The style data a standard style file keeps after its tracks; every MIDI
    // read fills it (an ordinary file leaves it empty).
    midi::CCasmFile casm;

    ScoreFileParts Parts(CPluginHost* pluginHost) { return {playRanges, paper, groups, accompaniment, pluginHost}; }
};
