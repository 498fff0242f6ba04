/*
 * Quantizes one track in three steps over a shared note list: the notes are collected, planned by
 * the options, then applied to the track with the selection marks.
 */
#include "shell/TrackQuantization.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "shell/SongAccess.h"

int CTrackQuantization::QuantizeTrack(midi::CMidiTrack& track, CSelectionMarks& marks) {
    if (track.IsAccompaniment())
        return 0;
    // A result of 0 ends the work with the track untouched.
    if (BuildQuantizeList(track) == 0)
        return 0;
    ClassifyQuantizeNotes(track);
    ApplyQuantization(track, m_song.GetMeasureInfo(), m_quantizeList, marks);
    return 0;
}

int CTrackQuantization::BuildQuantizeList(const midi::CMidiTrack& track) {
    return CollectQuantizeNotes(track, m_song.GetMeasureInfo(), m_quantizeList);
}

void CTrackQuantization::ClassifyQuantizeNotes(const midi::CMidiTrack& track) {
    PlanQuantization(track, m_song.GetMeasureInfo(), m_options, m_quantizeList);
}
