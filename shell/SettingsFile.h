#pragma once

#include "shell/UserSettings.h"

namespace platform {
class CProfileFile;
}

// The settings file and the default symbol catalogue below the program's
// "config" folder; each product variant (0 or 1) has files of its own, any other
// variant none (the empty string).
QString GetSettingsPath(std::int32_t productVariant);
QString GetDefaultSymbolsPath(std::int32_t productVariant);
// The catalogue as installed, which "restore" reads: "NvDefault0.smbl" in the
// config folder ("SfwDefault0.smbl" for variant 1; empty for another).
QString GetInitialSymbolsPath(std::int32_t productVariant);

// What the defaults of the settings depend on.
struct SettingsDefaults {
    QString appDir;           // the program folder
    QString webVersionTag;    // the tag the program builds from its version
};

// The settings in the settings file: sections "PATH_SETTING" (texts),
// "GLOBAL_SETING" and "VELOCITY_SETING" (numbers in the checked structure form).
// Keys are read and written in one fixed order, so a file written by the program
// reads back unchanged and an unchanged file is written back byte for byte.
namespace settings_file {

// The online score library's base when the file names none: a host under the
// reserved ".invalid" domain, which never resolves, until the user names a
// library server.
QString DefaultWebScoreDomain();

// Every key with its default when the key is missing or its value damaged;
// values outside the ranges the program can work with are brought into them.
UserSettings Read(const platform::CProfileFile& profile, const SettingsDefaults& defaults);

// Every key; "EDITING_VIEW_STATE" takes the editing view now shown.
void Write(platform::CProfileFile& profile, const UserSettings& settings, std::int32_t editingView);

} // namespace settings_file
