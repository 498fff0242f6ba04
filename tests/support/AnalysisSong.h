#pragma once

#include "model/MeasureAnalyzer.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

namespace nvtest {

// A song of PPQ 96 with an empty tempo track and one melody track, for tests of
// the beat analysis.
class AnalysisSong : public ::testing::Test {
protected:
    void SetUp() override {
        AddTrack(m_song);
        m_track = &AddTrack(m_song);
        m_track->AssignChannel(0);
    }

    void SetMeter(int numerator, int denominator) { CSongBuilder(m_song).MeasureInfo().ResetMeterKey(0, numerator, denominator); }

    void Note(int tick, int length, int key = 60) { m_track->InsertNote(tick, NoteOnEvent(0, key, 100, length)); }

    // Analyses the melody track over a grid of two measures and more.
    void Analyze() {
        CSongBuilder(m_song).MeasureInfo().UpdateMeasureCount(1, 2);
        CMeasureAnalyzer analyzer(m_song);
        ASSERT_EQ(analyzer.AnalyzeTrack(1), 1);
    }

    const midi::NotationStructure& Structure() const { return m_track->GetNotationStructure(); }

    const midi::AnalysisNote& Entry(int measure, int beat, int index) const {
        return Structure()
            .at(static_cast<std::size_t>(measure))
            .beats.at(static_cast<std::size_t>(beat))
            .entries.at(static_cast<std::size_t>(index));
    }

    CMusicScore m_song;
    midi::CMidiTrack* m_track = nullptr;
};

} // namespace nvtest
