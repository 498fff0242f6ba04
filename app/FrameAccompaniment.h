#pragma once

#include "accomp/ChordManager.h"
#include "app/FrameChordHost.h"
#include "app/FramePartTracks.h"
#include "fileio/StyleSongReader.h"
#include "views/ChordLane.h"

class CMainFrame;
class CShellServices;
struct UserSettings;
namespace platform {
class CUiPoster;
}

// The main frame's accompaniment: the accompaniment engine with the pattern
// libraries and the pattern preview, the second style manager, the chord
// strip over the scroll view's rows, and the engine's roads into the frame
// and its part tracks. The frame owns it; it is in the services from Install
// until it goes. User-interface thread only.
class CFrameAccompaniment {
public:
    // The preview sends through the output (not owned).
    CFrameAccompaniment(CMainFrame& frame, CShellServices& services, midi::CMidiOutSink& out,
                        platform::CUiPoster& poster);
    ~CFrameAccompaniment();
    CFrameAccompaniment(const CFrameAccompaniment&) = delete;
    CFrameAccompaniment& operator=(const CFrameAccompaniment&) = delete;

    // The engine's hosts, the style managers' document host and progress
    // windows, and the chord dialogs of the score views.
    void Install();
    // The introduction option of the settings, and the style categories' names.
    void ApplyStartSettings(const UserSettings& user);
    // The category names that style names are made of follow the language.
    void ApplyTexts();

    midi::CChordManager& Chords() { return m_chords; }
    midi::CCasmManager& StyleManager() { return m_styleManager; }
    CChordLane& ChordLane() { return m_chordLane; }
    CFramePartTracks& PartTracks() { return m_partTracks; }

private:
    CMainFrame& m_frame;
    CShellServices& m_services;
    CFrameChordHost m_chordHost;
    CFramePartTracks m_partTracks;
    // The second style manager: standard styles and fixed images load through
    // it, and every MIDI read's style data is taken over into it.
    fileio::CMidiStyleSongReader m_styleSongReader;
    midi::CCasmManager m_styleManager{m_styleSongReader};
    midi::CChordManager m_chords;
    CChordLane m_chordLane{m_chords};
};
