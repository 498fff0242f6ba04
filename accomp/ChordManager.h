#pragma once

#include "accomp/AccompanimentBuilder.h"
#include "accomp/AccompanimentContext.h"
#include "accomp/MeterStyles.h"
#include "accomp/PartTracks.h"
#include "accomp/PatternCursor.h"
#include "accomp/PatternLibraries.h"
#include "accomp/PatternPreview.h"
#include "accomp/PlacedPatterns.h"
#include "accomp/SectionPlanner.h"
#include "accomp/StyleFromSong.h"

namespace platform {
class CUiPoster;
}

namespace midi {

class CMidiOutSink;

// The accompaniment engine: its parts, each with one job, over the settings
// and hosts they share. What outlives a song lives here (the pattern
// libraries, the previews, the settings); what belongs to one song is the
// document's CSongAccompaniment, reached through the song host. The main
// frame owns one engine for the whole run and installs its hosts.
//
// Threads: the user-interface thread calls everything; only the previews
// play on threads of their own (see CPatternPreview).
class CChordManager final {
public:
    // The output (the frame's MIDI output port) and the poster outlive the engine.
    CChordManager(CMidiOutSink& out, platform::CUiPoster& poster)
        : m_libraries(&m_preview), m_cursor(m_hosts), m_styles(m_hosts, m_settings), m_parts(m_hosts, m_settings),
          m_placed(m_hosts, m_parts, m_libraries), m_planner(m_hosts, m_settings, m_styles),
          m_builder(m_hosts, m_settings, m_styles, m_parts), m_styleFromSong(m_hosts, m_settings, m_styles, m_parts),
          m_preview(out, poster, m_hosts) {}
    CChordManager(const CChordManager&) = delete;
    CChordManager& operator=(const CChordManager&) = delete;

    // Set before the engine is used (not owned; null removes them).
    void SetHost(CChordManagerHost* host) { m_hosts.frame = host; }
    void SetSongHost(CPartTrackHost* host) { m_hosts.song = host; }
    // Set before a style opens as a song.
    void SetStyleSongHost(CStyleSongHost* host) { m_hosts.styleSong = host; }

    // What the configuration windows set and the parts read.
    AccompanimentSettings& Settings() { return m_settings; }
    const AccompanimentSettings& Settings() const { return m_settings; }
    // The pattern and section previews.
    CPatternPreview& Preview() { return m_preview; }
    // The chord and drum pattern libraries and their files.
    CPatternLibraries& Libraries() { return m_libraries; }
    // The pattern windows kept in step with the cursor; the score views reach
    // it as their chord dialogs.
    CPatternCursor& Cursor() { return m_cursor; }
    // The style of every time signature of the song.
    CMeterStyles& Styles() { return m_styles; }
    // The part tracks, and the patterns placed at their bars.
    CPartTracks& Parts() { return m_parts; }
    CPlacedPatterns& Placed() { return m_placed; }
    // The section plan, and the builder that writes the part tracks from it.
    CSectionPlanner& Planner() { return m_planner; }
    CAccompanimentBuilder& Builder() { return m_builder; }
    // Styles made from songs, and styles opened as songs.
    CStyleFromSong& StyleFromSong() { return m_styleFromSong; }

private:
    AccompanimentHosts m_hosts;
    AccompanimentSettings m_settings;
    CPatternLibraries m_libraries;
    CPatternCursor m_cursor;
    CMeterStyles m_styles;
    CPartTracks m_parts;
    CPlacedPatterns m_placed;
    CSectionPlanner m_planner;
    CAccompanimentBuilder m_builder;
    CStyleFromSong m_styleFromSong;
    // Last: its players stop before the rest goes.
    CPatternPreview m_preview;
};

} // namespace midi
