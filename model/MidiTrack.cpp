/*
 * Ties a track's parts together: each part does its own work, and the track builds them, passes
 * calls on and fixes the order in which they are reset or copied. Values that belong to the song
 * are read through the song pointer, with fixed fallbacks when it is null. Both ways of copying
 * share one routine and differ only in how they take over the analysis.
 */
#include "model/MidiTrack.h"

#include "model/MusicScore.h"

namespace midi {

CMidiTrack::CMidiTrack(CMusicScore* song)
    : m_song(song), m_events(*this), m_properties(m_events, *this), m_symbols(*this), m_lyrics(*this),
      m_settings(*this), m_analysis(*this), m_accompaniment(*this),
      m_import(*this) {
    ApplyNotationDefaults();
}

int CMidiTrack::TicksPerQuarter() const { return m_song != nullptr ? m_song->GetPPQ() : 96; }

const SongOptions& CMidiTrack::Options() const {
    static const SongOptions kStartingOptions;
    return m_song != nullptr ? m_song->GetOptions() : kStartingOptions;
}

const TrackFontMeasures& CMidiTrack::FontMeasures() const {
    // Static because a reference is returned, which must outlive the call.
    static const TrackFontMeasures kUnmeasured;
    return m_song != nullptr ? m_song->FontMeasures(*this) : kUnmeasured;
}

void CMidiTrack::ApplyNotationDefaults() {
    m_settings.ApplyDefaults();
    m_lyrics.Reset();
}

void CMidiTrack::InitNewTrack(const QString& name, int accompanimentKind) {
    m_properties.InitNewTrack(name);
    m_lyrics.Reset();
    m_accompaniment.SetKind(accompanimentKind);
}

// Lyrics, properties and accompaniment are left as they are; a copy overwrites them afterwards.
int CMidiTrack::Clear() {
    m_events.Clear();
    m_symbols.Clear();
    m_settings.ReleaseFonts();
    return 1;
}

int CMidiTrack::CopyFrom(const CMidiTrack& source, bool withSymbolEvents) {
    CopyAllButAnalysis(source, withSymbolEvents);
    m_analysis.CopyFrom(source.m_analysis);
    return 1;
}

int CMidiTrack::CopyForEdit(const std::shared_ptr<const CMidiTrack>& source, bool withSymbolEvents) {
    CopyAllButAnalysis(*source, withSymbolEvents);
    // Passes the shared pointer along with the analysis, unlike CopyFrom.
    m_analysis.ShareFrom(source->m_analysis, source);
    return 1;
}

void CMidiTrack::CopyAllButAnalysis(const CMidiTrack& source, bool withSymbolEvents) {
    // The source must be another track, since this empties the target before anything is read.
    Clear();
    m_events.CopyFrom(source.m_events, withSymbolEvents);
    m_properties.CopyFrom(source.m_properties);
    m_pluginSlots.CopyFrom(source.m_pluginSlots);
    m_settings.CopyFrom(source.m_settings);
    m_lyrics.CopyFrom(source.m_lyrics);
    m_symbols.CopyFrom(source.m_symbols);
    m_accompaniment.CopyFrom(source.m_accompaniment);
    m_transpose.CopyFrom(source.m_transpose);
}

int CMidiTrack::PasteEvents(int to, int from, float scale, EventList&& events) {
    // The channel is worked out before the paste begins, so the pasted events cannot influence it.
    return m_events.PasteEvents(to, from, scale, std::move(events), m_properties.UpdateChannel());
}

} // namespace midi
