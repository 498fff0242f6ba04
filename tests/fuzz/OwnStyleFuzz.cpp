// The program's own style files: the current and the older form, the header
// read and the loader that picks the readers; a style read whole is written
// and reads back to the same bytes.
#include "accomp/CasmStyle.h"
#include "accomp/StyleFileIo.h"
#include "accomp/StyleLoading.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void CheckStyle(const std::filesystem::path& path) {
    midi::StyleFileIo io;
    midi::StyleMeterSet loaded;
    midi::StyleHeaderInfo header;
    const platform::Reported<int> load = io.LoadOwnStyle(path, loaded, header);
    nvfuzz::Require(load.value == 1 ? !load.box : load.box.has_value(), "a style load reports its failure");
    midi::StyleHeaderInfo summary;
    const platform::Reported<int> read = io.ReadOwnStyleSummary(path, summary);
    nvfuzz::Require(read.value == 1 ? !read.box : read.box.has_value(), "a summary read reports its failure");

    midi::StyleMeterSet set;
    midi::StylePartSettings settings = set.partSettings;
    const platform::Reported<int> groups = io.ReadOwnStyleGroups(path, set, settings);
    // The loader takes what both readers take, but the kinds it has no reader for.
    const std::filesystem::path named = nvfuzz::ScratchPath("style-named.sy");
    std::filesystem::copy_file(path, named, std::filesystem::copy_options::overwrite_existing);
    midi::StyleMeterSet viaLoader;
    const bool loaderTook = midi::CStyleFileLoader().LoadStyleMeterSet(named, viaLoader).value;
    // A fixed image's version has its body read as one; a standard style's
    // needs the style manager, which this loader has not.
    const bool standard = midi::CStyleFileLoader::IsStandardStyleVersion(summary.styversion);
    const bool fixed = midi::CStyleFileLoader::IsFixedImageVersion(summary.styversion);
    midi::StyleFileImage image;
    const bool bodyRead = fixed ? midi::CCasmStyle::ReadImage(named, image).value == 1 : groups.value == 1;
    nvfuzz::Require(loaderTook == (read.value == 1 && !standard && bodyRead),
                    "the loader takes a style the readers refuse, or refuses one they take");
    if (groups.value != 1)
        return;
    // The version decides what is written as what was read.
    midi::StyleFileIo writer;
    writer.nWriteVersion = io.nReadVersion >= midi::StyleFileIo::kPartsVersion ? io.nReadVersion : -1;
    const std::filesystem::path saved = nvfuzz::ScratchPath("style-saved");
    nvfuzz::Require(writer.WriteOwnStyle(saved, set, summary, summary.styversion, settings).value == 1,
                    "a style read cannot be written");
    midi::StyleMeterSet again;
    midi::StylePartSettings againSettings = again.partSettings;
    nvfuzz::Require(midi::StyleFileIo().ReadOwnStyleGroups(saved, again, againSettings).value == 1,
                    "a style written cannot be read back");
    const std::filesystem::path resaved = nvfuzz::ScratchPath("style-resaved");
    nvfuzz::Require(writer.WriteOwnStyle(resaved, again, summary, summary.styversion, againSettings).value == 1,
                    "a style read back cannot be written");
    nvfuzz::Require(nvfuzz::ReadBytes(saved) == nvfuzz::ReadBytes(resaved), "the style changed on its way back");
}

} // namespace

NV_FUZZ_READER(own_style) {
    const std::filesystem::path path = nvfuzz::ScratchPath("style");
    nvfuzz::WriteBytes(path, {data, size});
    CheckStyle(path);
    return 0;
}
