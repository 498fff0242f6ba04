/*
 * Builds a song of repeatable notes: BarNotes gives the pattern of one bar, FillTrack lays it out
 * bar after bar on a track, and BuildGeneratedSong appends such tracks behind a tempo track. The
 * notes depend only on the bar number and the density, so equal arguments give equal notes in each
 * run. A bar is 384 ticks long and a quarter 96.
 */
#include "tests/support/GeneratedSong.h"

#include "fileio/MidiFileWriter.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongBuilder.h"

#include <memory>
#include <vector>

namespace nvtest {
namespace {

// One note of the tracks: its tick in the bar, key offset and length.
struct BarNote {
    int tick;
    int key;
    int length;
};

// The notes of one bar; `bar` varies the keys and, in the typical density, the
// last beat's chord.
std::vector<BarNote> BarNotes(int bar, Density density) {
    std::vector<BarNote> notes;
    if (density == Density::kDense) {
        // Eighths lie 48 ticks apart. The one at tick 144 lasts 96 ticks, to 240, and so crosses
        // the bar's middle at 192. The four even ones get a second note, which makes 8 + 4 = 12
        // notes.
        for (int eighth = 0; eighth < 8; ++eighth) {
            const int tick = eighth * 48;
            notes.push_back({tick, (eighth + bar) % 12, eighth == 3 ? 96 : 48});
            if (eighth % 2 == 0)
                notes.push_back({tick, 7 + eighth % 5, 48});
        }
        return notes;
    }
    notes = {{0, bar % 12, 96},          {0, 16, 96},
             {96, (bar + 2) % 12, 48},   {144, (bar + 4) % 12, 96}, // across the middle
             {288, (bar + 5) % 12, 96}}; // an eighth's rest before it
    if (bar % 4 == 3)
        notes.push_back({288, 9, 96});
    return notes;
}

int FillTrack(midi::CMidiTrack& track, int channel, int bars, Density density) {
    int notes = 0;
    for (int bar = 0; bar < bars; ++bar) {
        for (const BarNote& note : BarNotes(bar, density)) {
            const int tick = bar * 384 + note.tick;
            track.InsertNote(tick, midi::CMidiEvent(std::make_unique<midi::CNoteOnMessage>(
                                                        0x90, channel, 60 + note.key, 100, note.length),
                                                    0, tick));
            ++notes;
        }
    }
    track.Events().Normalize();
    return notes;
}

} // namespace

int BuildGeneratedSong(CMusicScore& song, int tracks, int bars, Density density) {
    CSongBuilder(song).AppendTrack(std::make_shared<midi::CMidiTrack>(&song));
    int notes = 0;
    std::vector<int> visible;
    for (int t = 1; t <= tracks; ++t) {
        auto track = std::make_shared<midi::CMidiTrack>(&song);
        // Channels repeat after 16 tracks: track 17 gets channel 0 again, as track 1 does.
        track->AssignChannel((t - 1) % 16);
        notes += FillTrack(*track, (t - 1) % 16, bars, density);
        // Collects the numbers AppendTrack returns for the note tracks; that of the tempo track is
        // left out of the visible list.
        visible.push_back(CSongBuilder(song).AppendTrack(std::move(track)));
    }
    CSongBuilder(song).SetVisibleTracks(visible);
    CSongBuilder(song).MeasureInfo().UpdateMeasureCount(1, 60);
    return notes;
}

bool WriteGeneratedMidiFile(const std::filesystem::path& path, int tracks, int bars, Density density) {
    CMusicScore song;
    BuildGeneratedSong(song, tracks, bars, density);
    return midi::CMidiFileWriter(song).WriteSong(path, "bench").value;
}

} // namespace nvtest
