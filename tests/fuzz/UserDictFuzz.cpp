// The JSON user dictionary: a dictionary loaded is saved and must load back the same.
#include "fileio/UserDict.h"
#include "tests/fuzz/FuzzSupport.h"

// Loads the input as a user dictionary and, when it holds entries, requires its version check to
// pass and a save and reload to give equal entries.
NV_FUZZ_READER(user_dict) {
    const std::filesystem::path path = nvfuzz::ScratchPath("UserDict.json");
    nvfuzz::WriteBytes(path, {data, size});
    fileio::CUserDict dict;
    const int loaded = dict.LoadUserDict(path);
    nvfuzz::Require(loaded == static_cast<int>(dict.Entries().size()), "dictionary entries counted wrong");
    // Input that loads no entries ends here, so the version check is required only of files that
    // gave some.
    if (loaded == 0)
        return 0;
    nvfuzz::Require(fileio::CUserDict::CheckUserDictVersion(path), "a dictionary loaded fails its version check");
    const std::filesystem::path saved = nvfuzz::ScratchPath("UserDict-saved.json");
    nvfuzz::Require(dict.SaveUserDict(saved) == loaded, "the dictionary cannot be saved whole");
    fileio::CUserDict again;
    again.LoadUserDict(saved);
    nvfuzz::Require(again.Entries() == dict.Entries(), "the dictionary changed on its way back");
    return 0;
}
