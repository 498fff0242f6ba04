#include "tests/support/GeneratedSong.h"

#include "fileio/MidiFileWriter.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"

#include <memory>
#include <vector>

namespace nvtest {
namespace {

int FillTrack(midi::CMidiTrack& track, int channel, int bars) {
    int notes = 0;
    const auto add = [&](int tick, int key, int length) {
        track.InsertNote(tick, midi::CMidiEvent(std::make_unique<midi::CNoteOnMessage>(0x90, channel, key, 100, length), 0, tick));
        ++notes;
    };
    for (int bar = 0; bar < bars; ++bar) {
        const int start = bar * 384;
        for (int eighth = 0; eighth < 8; ++eighth) {
            const int tick = start + eighth * 48;
            add(tick, 60 + (eighth + bar) % 12, eighth == 3 ? 96 : 48);
            if (eighth % 2 == 0)
                add(tick, 67 + eighth % 5, 48);
        }
    }
    track.Normalize();
    return notes;
}

} // namespace

int BuildGeneratedSong(CMusicScore& song, int tracks, int bars) {
    song.AppendTrack(std::make_shared<midi::CMidiTrack>(&song));
    int notes = 0;
    std::vector<int> visible;
    for (int t = 1; t <= tracks; ++t) {
        auto track = std::make_shared<midi::CMidiTrack>(&song);
        track->AssignChannel((t - 1) % 16);
        notes += FillTrack(*track, (t - 1) % 16, bars);
        visible.push_back(song.AppendTrack(std::move(track)));
    }
    song.SetVisibleTracks(visible);
    song.GetMeasureInfo().UpdateMeasureCount(1, 60);
    return notes;
}

bool WriteGeneratedMidiFile(const std::filesystem::path& path, int tracks, int bars) {
    CMusicScore song;
    BuildGeneratedSong(song, tracks, bars);
    return midi::CMidiFileWriter(song).WriteSong(path, "bench").value;
}

} // namespace nvtest
