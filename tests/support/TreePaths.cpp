/*
 * Puts a relative path below the source or build folder, both fixed when this unit is compiled.
 */
#include "tests/support/TreePaths.h"

namespace nvtest {

std::string SourcePath(std::string_view relative) { return std::string(NV_SOURCE_DIR "/").append(relative); }

std::string BuildPath(std::string_view relative) { return std::string(NV_BINARY_DIR "/").append(relative); }

}  // namespace nvtest
