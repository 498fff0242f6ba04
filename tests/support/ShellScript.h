#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace nvtest {

// Writes an executable shell script of the body, which runs with the system's
// own programs only.
inline void WriteShellScript(const std::filesystem::path& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/sh\nPATH=/usr/bin:/bin\n" << body;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

} // namespace nvtest
