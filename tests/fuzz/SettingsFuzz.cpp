// The settings file: the INI profile with its checked structures, read into the
// settings; the settings written back must read back the same.
#include "platform/ProfileFile.h"
#include "shell/SettingsFile.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path path = nvfuzz::ScratchPath("NvSetting.ini");
    nvfuzz::WriteBytes(path, {data, size});
    const SettingsDefaults defaults{QStringLiteral("/opt/notavera"), QStringLiteral("nv12"), 0};
    const UserSettings settings = settings_file::Read(platform::CProfileFile(path), defaults);

    // The file itself written back unchanged, then the settings over it.
    platform::CProfileFile profile(path);
    nvfuzz::Require(profile.Save(), "the settings file cannot be written");
    nvfuzz::Require(settings_file::Read(platform::CProfileFile(path), defaults) == settings,
                    "the settings file changed when written back");
    settings_file::Write(profile, settings, 0);
    nvfuzz::Require(profile.Save(), "the settings cannot be written");
    nvfuzz::Require(settings_file::Read(platform::CProfileFile(path), defaults) == settings,
                    "the settings changed on their way back");
    return 0;
}
