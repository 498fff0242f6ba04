#pragma once

#include "shell/RhythmCandidateEngine.h"

#include <string>
#include <vector>

namespace nvtest {

// The codes of a candidate row as UTF-8 texts, so that a failed comparison
// prints them readably.
inline std::vector<std::string> Codes(const std::vector<RhythmCandidate>& row) {
    std::vector<std::string> codes;
    for (const RhythmCandidate& candidate : row)
        codes.push_back(candidate.code.toStdString());
    return codes;
}

} // namespace nvtest
