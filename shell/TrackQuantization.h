#pragma once

#include "model/TrackQuantizer.h"

#include <vector>

class CSelectionMarks;
class CSongAccess;
namespace midi {
class CMidiTrack;
}

// Score quantisation of one track at a time with the user's quantise options
// (model/TrackQuantizer.h). User-interface thread only.
class CTrackQuantization {
public:
    explicit CTrackQuantization(const CSongAccess& song) : m_song(song) {}

    // The options of score quantisation.
    using QuantiseOptions = QuantizeSwitches;
    const QuantiseOptions& GetQuantiseOptions() const { return m_options; }
    void SetQuantiseOptions(const QuantiseOptions& options) { m_options = options; }
    // The options a start begins with.
    void InitDefaults() { m_options = kDefaultOptions; }

    // Quantises the track's notes with the quantise options; an accompaniment
    // part is left alone. The caller copies the tracks first and records the
    // undo step and refreshes after. Raises std::invalid_argument, leaving the
    // track as it was, for a note beyond the bar grid. A rewritten note keeps
    // its selection mark. Returns 0.
    int QuantizeTrack(midi::CMidiTrack& track, CSelectionMarks& marks);
    // Its two steps over the quantisation list: the list of the track's notes
    // (returns its count), then the plan of every note.
    int BuildQuantizeList(const midi::CMidiTrack& track);
    void ClassifyQuantizeNotes(const midi::CMidiTrack& track);
    const std::vector<QuantizeRecord>& QuantizeList() const { return m_quantizeList; }

    // The options as one value, saved and restored as a whole.
    using Values = QuantiseOptions;
    const Values& GetValues() const { return m_options; }
    void SetValues(const Values& values) { m_options = values; }

private:
    static constexpr QuantiseOptions kDefaultOptions = {1, 0, 1, 0, 0, 0};

    const CSongAccess& m_song;
    QuantiseOptions m_options = kDefaultOptions;
    // The notes of the track being quantised, rebuilt for every track.
    std::vector<QuantizeRecord> m_quantizeList;
};
