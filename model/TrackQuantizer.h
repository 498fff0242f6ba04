#pragma once

#include <array>
#include <cstdint>
#include <vector>

class CMeasureInfo;
class CSelectionMarks;

namespace midi {
class CMidiTrack;
}

// Score quantisation: a track's notes are listed with their place on the bar
// grid and their length in 32nd steps, a fixed set of rules (each behind a
// switch) plans where each note moves and how long it becomes, and the notes
// that change are rewritten. Lengths are written one tick short of the grid
// value, so that repeated notes never touch.

// One note of the track being quantised.
struct QuantizeRecord {
    std::int32_t event = 0;      // index of the note on in the edit list when the list was built
    std::int32_t reserved = 0;
    std::int32_t length = 0;     // in 32nd steps
    std::int32_t measure = 0;
    std::int32_t beat = 0;
    std::int32_t step = 0;       // 32nd step within the beat, 0..7
    std::int32_t changed = 0;    // 1: the note is rewritten
    std::int32_t newLength = 0;
    std::int32_t newMeasure = 0;
    std::int32_t newBeat = 0;
    std::int32_t newStep = 0;

    friend bool operator==(const QuantizeRecord&, const QuantizeRecord&) = default;
};

// The six switches, in order: quarters (±32nd) on the beat, quarters off the
// beat, eighths (±32nd) on the grid, eighths off the grid, 32nds forced to
// 16ths, notes shorter than a 32nd forced to 32nds. 1 is on.
using QuantizeSwitches = std::array<std::int32_t, 6>;

// Lists every note on (velocity above 0) of the track in event order; returns
// the count. Starts are rounded to the nearest 32nd step; lengths to the nearest
// whole step, at least 1. A note past the grid's last measure counts 8 steps;
// without measures the place is (0, 0, 0) and the length is truncated; a
// negative tick gives the place (-1, -1, -1).
int CollectQuantizeNotes(const midi::CMidiTrack& track, const CMeasureInfo& grid, std::vector<QuantizeRecord>& list);

// Sets changed, new length and new place of every record by the first rule
// that matches and whose switch is on; measures whose beat is not a quarter are
// left alone. Raises std::invalid_argument, planning nothing further, for a
// record whose measure is not on the grid.
void PlanQuantization(const midi::CMidiTrack& track, const CMeasureInfo& grid, const QuantizeSwitches& switches,
                      std::vector<QuantizeRecord>& list);

// Rewrites every changed note at its new place with new length × (PPQ / 8) − 1
// ticks, keeping its key, velocity and notation. Every note is taken by the
// index the list was built with, before any event moves, so that re-inserting
// one note never redirects the rewrite of another; the track is then rebuilt in
// one pass, in the order that deleting and re-inserting the notes from the last
// back gives. A failure (std::invalid_argument for a record that names no note
// on of the track, or a note twice) comes before the track is touched and
// leaves it as it was. A rewritten note takes the selection mark of the note it
// replaces. Returns the number of notes rewritten.
int ApplyQuantization(midi::CMidiTrack& track, const CMeasureInfo& grid, const std::vector<QuantizeRecord>& list,
                      CSelectionMarks& marks);
