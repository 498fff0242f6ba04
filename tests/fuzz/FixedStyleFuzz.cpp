// The fixed form's files: the image, its header and the list form. A read
// that fails says so and leaves its target as it was; an image or lists read
// whole are written, read back and written again to the same bytes.
#include "accomp/CasmStyle.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

template <class Record, class Read, class Write>
void CheckRoundTrip(const std::filesystem::path& path, Read read, Write write) {
    Record record;
    record.header.bpm = -12345;
    const Record before = record;
    const platform::Reported<int> result = read(path, record);
    nvfuzz::Require(result.value == 1 ? !result.box : result.box.has_value(), "a read reports its failure");
    if (result.value != 1) {
        nvfuzz::Require(record == before, "a failed read leaves its target");
        return;
    }
    // Texts not in the code page are written as it maps them: the bytes stand
    // from the first write on.
    const std::filesystem::path saved = nvfuzz::ScratchPath("fixed-saved");
    nvfuzz::Require(write(saved, record).value == 1, "a record read cannot be written");
    Record again;
    nvfuzz::Require(read(saved, again).value == 1, "a record written cannot be read back");
    const std::filesystem::path resaved = nvfuzz::ScratchPath("fixed-resaved");
    nvfuzz::Require(write(resaved, again).value == 1, "a record read back cannot be written");
    nvfuzz::Require(nvfuzz::ReadBytes(saved) == nvfuzz::ReadBytes(resaved), "a record changed on its way back");
}

} // namespace

NV_FUZZ_READER(fixed_style) {
    const std::filesystem::path path = nvfuzz::ScratchPath("input.syx");
    nvfuzz::WriteBytes(path, {data, size});
    CheckRoundTrip<midi::StyleFileImage>(path, midi::CCasmStyle::ReadImage, midi::CCasmStyle::WriteImage);
    CheckRoundTrip<midi::StyleSectionLists>(path, midi::CCasmStyle::ReadSectionLists,
                                            midi::CCasmStyle::WriteSectionLists);
    midi::StyleHeaderInfo header;
    header.funcs = 8;
    const platform::Reported<int> read = midi::CCasmStyle::ReadImageHeader(path, header);
    nvfuzz::Require(!read.box, "a header read from a file that is there tells nothing");
    nvfuzz::Require(header.funcs == 8, "a header read keeps the fields the file does not hold");
    return 0;
}
