// The settings file: the INI profile with its checked structures, read into the
// settings. Written back, the file must give the same settings again, and the
// settings written over it must read back the same.
#include "platform/ProfileFile.h"
#include "shell/SettingsFile.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const SettingsDefaults kDefaults{QStringLiteral("/opt/notavera"), QStringLiteral("nv12")};

UserSettings ReadSettings(const std::filesystem::path& path) {
    return settings_file::Read(platform::CProfileFile(path), kDefaults);
}

} // namespace

NV_FUZZ_READER(settings) {
    const std::filesystem::path path = nvfuzz::ScratchPath("NvSetting.ini");
    nvfuzz::WriteBytes(path, {data, size});
    ReadSettings(path);

    // The first write may turn bytes the code page cannot read into "?"; from
    // then on the file is written back unchanged.
    nvfuzz::Require(platform::CProfileFile(path).Save(), "the settings file cannot be written");
    const UserSettings settings = ReadSettings(path);
    platform::CProfileFile profile(path);
    nvfuzz::Require(profile.Save(), "the settings file cannot be written");
    nvfuzz::Require(ReadSettings(path) == settings, "the settings file changed when written back");

    // The view shown is what the program writes back as the start view.
    settings_file::Write(profile, settings, settings.startView);
    nvfuzz::Require(profile.Save(), "the settings cannot be written");
    nvfuzz::Require(ReadSettings(path) == settings, "the settings changed on their way back");
    return 0;
}
