#pragma once

#include <cstdint>
#include <vector>

// The notation structure of a track, which the beat analysis builds and the row
// painters and the bar widths read: per measure and beat, the entries (rests,
// single notes and chords) with start and length in 32nd steps (splits), the
// upper chord notes, duration codes and staff layout.
namespace midi {

// One upper note of a chord.
struct AnalysisChordNote {
    std::int32_t UpLayer = 0;
    std::int32_t DurSplit = 0;
    std::int32_t EvIndex = -1;
    std::int8_t DurX = 0;
    std::int8_t DrawCode = 0;
    std::int8_t Lines = 0;
    std::int8_t DotShift = 0;
    std::int32_t nY1hStf = 0;
    std::int32_t bTwoStf = 0;
};

// One rest, single note or chord.
struct AnalysisNote {
    std::vector<AnalysisChordNote> members;
    std::int32_t StartSplit = 0;
    // -1 marks a hidden tie piece whose length was merged into an earlier piece.
    std::int32_t DurSplit = 8;
    // The note-on of the chord's lowest note; -1 for a rest.
    std::int32_t EvIndex = -1;
    // An entry's own minimum width; -1 for none.
    std::int32_t reserved = -1;
    std::int8_t DurX = 0;
    std::int8_t Lines = 0;
    std::int8_t DrawCode = 0;
    std::int8_t DrawLines = 0;
    std::int8_t DotShift = 0;
    std::int32_t X = 0;
    float StemEnd = 0.0f;
    std::int32_t nY1hStf = 0;
    std::int32_t bTwoStf = 0;
    std::int32_t StemUp = 1;
    std::int32_t BeamAlone = 1;
    std::int32_t TripletAlone = 0;

    bool IsRest() const { return EvIndex == -1; }
};

struct AnalysisBeat {
    std::vector<AnalysisNote> entries;
};

struct AnalysisMeasure {
    std::vector<AnalysisBeat> beats;
    std::int32_t key = 0;
    float TopExtent = 4.0f;
    float BottomExtent = -4.0f;
};

using NotationStructure = std::vector<AnalysisMeasure>;

} // namespace midi
