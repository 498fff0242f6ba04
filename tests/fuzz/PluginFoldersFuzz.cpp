// The plug-in folders file. Whatever reads holds no more entries than its bytes
// can, and the file written from what was read reads back to the same folders,
// which write the very same bytes again.
#include "audio/PluginFolders.h"
#include "tests/fuzz/FuzzSupport.h"

#include <string>
#include <vector>

NV_FUZZ_READER(plugin_folders) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<QString> folders;
    if (ReadPluginFolders(bytes, folders) != PluginFoldersRead::kFolders)
        return 0;
    nvfuzz::Require(folders.size() <= (size - 8) / 4, "more folders than the bytes hold");
    const std::string written = WritePluginFolders(folders);
    std::vector<QString> again;
    const PluginFoldersRead expected = folders.empty() ? PluginFoldersRead::kNoFolders : PluginFoldersRead::kFolders;
    nvfuzz::Require(ReadPluginFolders(written, again) == expected, "a written file does not read");
    nvfuzz::Require(WritePluginFolders(again) == written, "the folders changed on their way back");
    return 0;
}
