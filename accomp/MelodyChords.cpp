#include "accomp/MelodyChords.h"

#include "model/ChordBase.h"
#include "model/EventList.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"

#include <algorithm>
#include <array>

namespace midi::melodychords {
namespace {

constexpr int kDegreeCount = 7;

// Per scale step 1..7: the degrees (1..7) whose root, third and fifth it is.
struct StepDegrees {
    int root, third, fifth;
};
constexpr std::array<StepDegrees, kDegreeCount> kMajorStepDegrees = {
    {{1, 6, 4}, {2, 7, 5}, {3, 1, 6}, {4, 2, 7}, {5, 3, 1}, {6, 4, 2}, {7, 5, 3}}};
// In a minor key degree 1 stands on step 6.
constexpr std::array<StepDegrees, kDegreeCount> kMinorStepDegrees = {
    {{3, 6, 1}, {4, 7, 5}, {5, 1, 3}, {6, 2, 4}, {7, 3, 6}, {1, 4, 2}, {2, 5, 7}}};
// Added to the sums of degrees 1..7 so that equal evidence prefers
// I, V, IV, iii, vii, ii, vi.
constexpr std::array<double, kDegreeCount> kTieOffsets = {0.007, 0.002, 0.004, 0.005, 0.006, 0.001, 0.003};

// Per scale step 1..7: what a note of the last bar adds (besides its length)
// to the major and to the minor key; do, mi, sol speak for major, la, re,
// fa and ti for minor.
struct KeyEvidence {
    double major, minor;
};
constexpr std::array<KeyEvidence, kDegreeCount> kKeyEvidence = {
    {{2.0, 0.0}, {0.0, 1.0}, {1.0, 0.0}, {0.0, 1.0}, {1.0, 0.0}, {0.0, 2.0}, {0.0, 0.8}}};

constexpr std::array<int, kDegreeCount> kMajorRoots = {0, 2, 4, 5, -5, -3, -1};
constexpr std::array<int, kDegreeCount> kMinorRoots = {-3, -1, 0, 2, 4, 5, -5};

bool IsDegree(int degree) { return degree >= 1 && degree <= kDegreeCount; }
std::size_t DegreeAt(int degree) { return static_cast<std::size_t>(degree - 1); }

const CNoteOnMessage* NoteAt(const CMidiTrack& track, int index) {
    return NoteOnOf(track.GetEvents()[static_cast<std::size_t>(index)]);
}

} // namespace

void CollectBarNotes(const CMidiTrack& track, int fromTick, int toTick, std::vector<int>& indices) {
    indices.clear();
    // A note played a little early still belongs to the bar it leads into.
    const int early = static_cast<int>(track.TicksPerQuarter() * 0.0625);
    const EventList& events = track.GetEvents();
    // The events are in tick order: find the first one of the bar by halving.
    std::size_t first = 0;
    std::size_t count = events.size();
    while (count > 0) {
        const std::size_t half = count / 2;
        if (events[first + half].GetTick() < fromTick - early) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    for (std::size_t i = first; i < events.size() && events[i].GetTick() < toTick - early; ++i) {
        if (NoteOnOf(events[i]) != nullptr)
            indices.push_back(static_cast<int>(i));
    }
}

int DetectKeyMode(const CMidiTrack& melody) {
    const CMusicScore* song = melody.GetSong();
    if (song == nullptr)
        return 1;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    const int songBars = std::min(grid.GetSongMeasureCount(), grid.GetMeasureCount());
    const int ppq = melody.TicksPerQuarter();
    std::vector<int> notes;
    int bar = songBars - 1;
    for (; bar >= 0; --bar) {
        CollectBarNotes(melody, grid.GetMeasure(bar).nTicks,
                        grid.GetMeasure(bar).nTicks + grid.GetMeasureTicks(bar), notes);
        if (!notes.empty())
            break;
    }
    if (bar < 0)
        return 1;
    // The last bar with notes tells the key: the major or the minor tonic triad.
    const int barLength = grid.GetMeasureTicks(bar);
    float major = 0.0f;
    float minor = 0.0f;
    for (const int index : notes) {
        const CNoteOnMessage* note = NoteAt(melody, index);
        const float weight = static_cast<float>(std::min(note->GetNoteLength(), barLength) * 0.3 / ppq);
        const int step = note->GetStep();
        if (step < 1 || step > kDegreeCount)
            continue;
        const KeyEvidence& evidence = kKeyEvidence[static_cast<std::size_t>(step - 1)];
        if (evidence.major > 0.0)
            major = static_cast<float>(major + (evidence.major + weight));
        if (evidence.minor > 0.0)
            minor = static_cast<float>(minor + (evidence.minor + weight));
    }
    return major > minor ? 1 : 0;
}

int DetectBarChord(const CMidiTrack& melody, int bar, int majorKey) {
    const CMusicScore* song = melody.GetSong();
    if (song == nullptr || bar < 0)
        return 0;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    if (bar > grid.GetSongMeasureCount() - 1 || bar >= grid.GetMeasureCount())
        return 0;
    const int start = grid.GetMeasure(bar).nTicks;
    const int barLength = grid.GetMeasureTicks(bar);
    std::vector<int> notes;
    CollectBarNotes(melody, start, start + barLength, notes);
    if (notes.empty())
        return 0;
    const auto& table = majorKey != 0 ? kMajorStepDegrees : kMinorStepDegrees;
    const float ppq = static_cast<float>(melody.TicksPerQuarter());
    std::array<float, kDegreeCount> sums{};
    for (const int index : notes) {
        const CNoteOnMessage* note = NoteAt(melody, index);
        const int step = note->GetStep();
        if (step < 1 || step > kDegreeCount)
            continue;
        // The length in quarter notes plus one: a short note still counts.
        const float quarters = static_cast<float>(std::min(note->GetNoteLength(), barLength)) / ppq;
        const float length = static_cast<float>(static_cast<double>(quarters) + 1.0);
        const StepDegrees& degrees = table[static_cast<std::size_t>(step - 1)];
        sums[DegreeAt(degrees.root)] += length + length;
        sums[DegreeAt(degrees.third)] += length;
        sums[DegreeAt(degrees.fifth)] += 0.8f * length;
    }
    int best = 0;
    float bestSum = 0.0f;
    for (int degree = 1; degree <= kDegreeCount; ++degree) {
        const float sum = static_cast<float>(sums[DegreeAt(degree)] + kTieOffsets[DegreeAt(degree)]);
        if (sum > bestSum) {
            bestSum = sum;
            best = degree;
        }
    }
    return best;
}

int DegreeToRoot(int degree, int majorKey) {
    const auto& roots = majorKey != 0 ? kMajorRoots : kMinorRoots;
    return roots[IsDegree(degree) ? DegreeAt(degree) : 0];
}

int DegreeMode(int degree, int majorKey) {
    if (majorKey != 0)
        return degree == 2 || degree == 3 || degree == 6 || degree == 7 ? CChordBase::kMinorMode : 0;
    return degree == 3 || degree == 6 || degree == 7 ? 0 : CChordBase::kMinorMode;
}

} // namespace midi::melodychords
