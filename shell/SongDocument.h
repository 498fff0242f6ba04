#pragma once

#include "fileio/SongContent.h"
#include "model/UndoManager.h"

#include <memory>

// The open song with everything that belongs to it: the records its file carries
// beside it (play ranges, paper, instrument groups, accompaniment) and its undo
// history. The main frame owns the one document and installs it in the
// application state, whose song accessors reach it. User-interface thread only.
class CSongDocument {
public:
    CMusicScore& Song() { return *m_content.song; }
    const CMusicScore& Song() const { return *m_content.song; }
    CUndoManager& Undo() { return m_undo; }
    midi::CPlayRanges& PlayRanges() { return m_content.playRanges; }
    CPageSize& Paper() { return m_content.paper; }
    const CPageSize& Paper() const { return m_content.paper; }
    CInstrumentGroups& Groups() { return m_content.groups; }
    midi::CChordManager& Chords() { return m_content.chords; }
    // The parts a score file writes and reads beside the song.
    ScoreFileParts Parts(CPluginHost* pluginHost) { return m_content.Parts(pluginHost); }

    // A read or imported song with its records takes the place of the open ones;
    // the undo history is emptied, so that it starts again with the new song.
    void Replace(SongContent&& content);
    // Opening a MIDI file, around the first analysis, which the window layer runs
    // between them. Before it: the read song prepared, its notation, every track
    // shown (track 1 current).
    void PrepareReadMidiSong();
    // After it: the bar lines, the play ranges, the lyrics, track names when there
    // are several parts, the key when it is to be chosen, the channels, the
    // markers and the first undo step.
    void FinishReadMidiSong(bool chooseKey);
    // Empties the song (the object stays), its undo history and the records that
    // belong to one song alone: play ranges, instrument groups and the accompaniment's
    // section plan. The paper stays the user's.
    void Clear();

private:
    SongContent m_content;
    CUndoManager m_undo;
};
