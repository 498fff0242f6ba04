#pragma once

#include "fileio/MidiFileReader.h"
#include "fileio/SongContent.h"
#include "layout/PageSize.h"
#include "model/SongOptions.h"

#include <functional>

class CDrawContext;
class CMusicScore;
class CShellServices;
class CSongDocument;

// What a song takes from the application state once it is the document's:
// the options the settings and the note input give it (score type, measure
// limit, transposed display, spelling, triplets).
SongOptions SongOptionsOf(const CShellServices& services);
// Those options, and the patches of the keyboard instrument script that name
// its tracks' instruments.
void TieSongToServices(CMusicScore& song, const CShellServices& services);

// The read of a standard MIDI file as the open makes it: a fresh song with its
// measure widths reset and the style data a standard style keeps after its
// tracks. The caller sets the reader's path and runs it, on a progress window
// or with ReadFile, on any thread: the read needs no application object. Neither
// copied nor moved: the reader holds the song.
struct MidiFileRead {
    MidiFileRead();
    MidiFileRead(const MidiFileRead&) = delete;
    MidiFileRead& operator=(const MidiFileRead&) = delete;

    // What a MIDI file does not carry stays the open document's: its option to
    // bracket all tracks (a MIDI file has no groups) and its paper (the user's).
    void KeepOpenRecords(const CSongDocument& open);

    SongContent content;
    midi::CMidiFileReader reader;
};

// The open of a MIDI file once its song became the document's (TieSongToServices
// done) and before its undo history starts: the song prepared with every track
// shown, its measures laid out by splits, its bars measured and its tracks
// analysed, then finished (the key chosen when the settings say so), the title
// block at its default places on the page of the paper that `applyPaper` applies
// to the page layout, and the pages laid out. `progress` hears 860 once the
// song is prepared and 980 once it is analysed. False when the last refresh
// failed (the reason is in the debug log). Through the context's views when it
// has any; none needed.
bool SetUpOpenedMidiSong(CShellServices& services, CDrawContext& context,
                         const std::function<PageGeometry()>& applyPaper, const std::function<void(int)>& progress);
