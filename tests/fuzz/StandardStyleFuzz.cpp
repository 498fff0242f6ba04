// Standard style files: the MIDI file reader with the style-data reader
// installed, as every MIDI read runs it, then the song and its tables turned
// into a meter set as the style manager does. The tables a walk keeps carry
// only the bytes their kind fills; every list of every group gets a pattern
// per section.
#include "accomp/CasmManager.h"
#include "model/MeasureInfo.h"
#include "fileio/MidiFileReader.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "tests/fuzz/FuzzSupport.h"

#include <algorithm>

NV_FUZZ_READER(standard_style) {
    const std::filesystem::path path = nvfuzz::ScratchPath("input.sty");
    nvfuzz::WriteBytes(path, {data, size});
    CMusicScore song;
    midi::CCasmFile casm;
    midi::CMidiFileReader reader(song);
    reader.SetPath(path);
    reader.SetStyleChunkReader(&casm);
    const fileio::ReadResult result = reader.ReadFile();
    if (!result.Usable())
        return 0;
    const midi::CasmStyleData& style = casm.Data();
    nvfuzz::Require(style.formatTag == QLatin1String("SFF1") || style.formatTag == QLatin1String("SFF2"),
                    "the format is one of the two kinds");
    for (const midi::CasmSection& section : style.sections) {
        for (const midi::CasmChannelEntry& entry : section.entries) {
            const auto& bytes = entry.bytes;
            nvfuzz::Require((bytes[10] | bytes[11] | bytes[13] | bytes[14] | bytes[15] | bytes[17] | bytes[51]) == 0,
                            "a table fills only the bytes of its kind");
            if (style.formatTag == QLatin1String("SFF1"))
                nvfuzz::Require(std::all_of(bytes.begin() + 33, bytes.begin() + 51, [](std::uint8_t b) { return b == 0; }),
                                "a first-kind table leaves the second kind's bytes");
        }
    }
    CSongBuilder builder(song);
    builder.PrepareLoadedSong(0);
    builder.MeasureInfo().UpdateMeasureCount(1, 60);
    midi::CCasmStyle::CollectSectionBars(song, casm.Data());
    midi::StyleFileImage image;
    midi::CCasmStyle::BuildImageFromCasm(casm.Data(), image);
    midi::CCasmStyle::FillImageFromSong(song, image);
    midi::StyleSectionLists lists;
    midi::CCasmManager::ImageToSectionLists(image, lists);
    midi::StyleMeterSet set;
    midi::CCasmManager::SectionListsToMeterSet(lists, set);
    for (const midi::StyleSectionGroup& group : set.groups) {
        for (int part = 1; part <= midi::StyleSectionGroup::kPartListCount; ++part)
            nvfuzz::Require(!group.PartList(part).empty(), "a group's list has a pattern per section");
    }
    return 0;
}
