#pragma once

#include <string>
#include <string_view>

// Files of the source and build folders that the tests read or start. Only
// TreePaths.cpp holds the folders' absolute paths, so that every other unit
// compiles alike in every clone and a compiler cache shared by the clones of
// one machine serves them.
namespace nvtest {

// <relative> below the source folder.
std::string SourcePath(std::string_view relative);
// <relative> below the build folder.
std::string BuildPath(std::string_view relative);

}  // namespace nvtest
