// The song library's play-list file: a list read is written, and what that
// file reads back writes the same bytes again; anything else reads nothing.
#include "library/PlayListCtrl.h"
#include "tests/fuzz/FuzzSupport.h"
#include "texts/LangTexts.h"

NV_FUZZ_READER(play_list) {
    static const CLangTexts texts;
    const CPlayListCtrl library(texts);
    const std::filesystem::path path = nvfuzz::ScratchPath("list.nvpl");
    nvfuzz::WriteBytes(path, {data, size});
    // The list starts with recognisable values instead of empty, so that a refused read that
    // cleared or half filled it shows in the comparison below.
    const SongPlayList untouched{-5, QStringLiteral("untouched"), {{1, QStringLiteral("u"), QStringLiteral("/u")}}};
    SongPlayList read = untouched;
    const platform::Reported<int> loaded = library.LoadPlayListFile(QString::fromStdString(path.string()), read);
    nvfuzz::Require(loaded.value == 0 || loaded.value == 1, "a read gives 0 or 1");
    // The two results must exclude each other: 1 comes without a box, 0 comes with one.
    nvfuzz::Require((loaded.value == 1) != loaded.box.has_value(), "a refused read, and only that, has a box");
    if (loaded.value == 0) {
        nvfuzz::Require(read == untouched, "a refused read changed the list");
        return 0;
    }
    // Each entry must be backed by at least 14 bytes of input, so 41 bytes allow two entries and a
    // third, needing 42, fails. This catches a count taken from the file without the data to
    // match.
    nvfuzz::Require(read.entries.size() * 14 <= size, "more entries than the file holds");
    const std::filesystem::path first = nvfuzz::ScratchPath("list-1.nvpl");
    const std::filesystem::path second = nvfuzz::ScratchPath("list-2.nvpl");
    nvfuzz::Require(library.SavePlayListFile(QString::fromStdString(first.string()), read) == 1,
                    "a list read cannot be written");
    SongPlayList again;
    nvfuzz::Require(library.LoadPlayListFile(QString::fromStdString(first.string()), again).value == 1,
                    "a list written does not read back");
    // Id, entry count and tags are compared directly, because the byte comparison at the end sets
    // one written file against another: something lost in the first save would be missing from
    // both.
    nvfuzz::Require(again.id == read.id && again.entries.size() == read.entries.size(), "the list changed its shape");
    for (std::size_t i = 0; i < read.entries.size(); ++i)
        nvfuzz::Require(again.entries[i].tag == read.entries[i].tag, "an entry's tag changed");
    nvfuzz::Require(library.SavePlayListFile(QString::fromStdString(second.string()), again) == 1,
                    "a list read back cannot be written");
    // The input itself is not compared, so a list may be stored differently from how it came, as
    // long as saving it again changes nothing.
    nvfuzz::Require(nvfuzz::ReadBytes(first) == nvfuzz::ReadBytes(second), "the list changed on its way back");
    return 0;
}
