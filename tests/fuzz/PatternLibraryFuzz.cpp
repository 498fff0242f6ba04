// The chord and drum pattern libraries: a library read is written and read back
// to the same bytes, and every pattern read renders into a track of a song (and
// is captured back from it) keeping the track's invariants.
#include "accomp/PatternLibrary.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/SongChecks.h"

#include <memory>

namespace {

// Renders at a bar's start and from the middle of a bar, as chord or drum
// patterns, then captures the first bars back into the pattern.
template <class Pattern>
void RenderEach(std::vector<Pattern>& list) {
    for (Pattern& pattern : list) {
        CMusicScore song;
        CSongBuilder builder(song);
        builder.SetPPQ(120);
        builder.MeasureInfo().ResetMeterKey(-3, 3, 4);
        builder.MeasureInfo().UpdateMeasureCount(1, 8);
        auto track = std::make_shared<midi::CMidiTrack>(&song);
        midi::CMidiTrack& scratch = *track;
        builder.AppendTrack(std::move(track));
        const int bar = song.GetMeasureInfo().GetMeasure(1).nTicks;
        for (int tick : {0, bar + 200}) {
            pattern.RenderToTrack(scratch, tick, true);
            nvfuzz::CheckSong(song);
        }
        scratch.Events().Normalize();
        pattern.CaptureFromTrack(scratch, 0, pattern.header, true);
    }
}

template <class Pattern>
void CheckLibrary(const std::filesystem::path& path,
                  platform::Reported<int> (*read)(const std::filesystem::path&, std::vector<Pattern>&, bool, bool),
                  platform::Reported<int> (*write)(const std::filesystem::path&, const std::vector<Pattern>&,
                                                   bool)) {
    std::vector<Pattern> list;
    const platform::Reported<int> loaded = read(path, list, true, false);
    nvfuzz::Require(loaded.value == 0 || (!loaded.box && !list.empty()), "a library read reports a failure");
    if (loaded.value == 0)
        return;
    const std::filesystem::path saved = nvfuzz::ScratchPath("library-saved");
    nvfuzz::Require(write(saved, list, false).value == 1, "a library read cannot be written");
    std::vector<Pattern> again;
    nvfuzz::Require(read(saved, again, true, false).value == 1 && again.size() == list.size(),
                    "a library written cannot be read back");
    const std::filesystem::path resaved = nvfuzz::ScratchPath("library-resaved");
    nvfuzz::Require(write(resaved, again, false).value == 1, "a library read back cannot be written");
    nvfuzz::Require(nvfuzz::ReadBytes(saved) == nvfuzz::ReadBytes(resaved), "the library changed on its way back");
    RenderEach(list);
}

} // namespace

NV_FUZZ_READER(pattern_library) {
    const std::filesystem::path path = nvfuzz::ScratchPath("library");
    nvfuzz::WriteBytes(path, {data, size});
    CheckLibrary<midi::CChord>(path, midi::ReadChordLibrary, midi::WriteChordLibrary);
    CheckLibrary<midi::CDrum>(path, midi::ReadDrumLibrary, midi::WriteDrumLibrary);
    return 0;
}
