#pragma once

#include "model/ChordBase.h"

#include "platform/Reported.h"

#include <filesystem>
#include <vector>

// The chord pattern library (".crd", "NVCH") and the drum pattern library
// (".drm", "NVDR"): a magic, a pattern count and that many pattern records.
// Nothing here shows a box: each failure comes back as the box for the window
// that asked.
namespace midi {

using ChordPatternList = std::vector<CChord>;
using DrumPatternList = std::vector<CDrum>;

// Reads a library into the list; 1 when it was read. The list is emptied first
// with replace, but only once the file proved to be a library of its kind; each
// pattern is appended only when read whole, playing its first bar. quiet spares
// the box of a file that cannot be opened; a library of no patterns is 0 without
// a box. Patterns read before a damaged record stay in the list.
platform::Reported<int> ReadChordLibrary(const std::filesystem::path& path, ChordPatternList& list, bool replace, bool quiet);
platform::Reported<int> ReadDrumLibrary(const std::filesystem::path& path, DrumPatternList& list, bool replace, bool quiet);

// Writes the list as a library; 1 when written. An empty list is refused and
// the file is not touched; a failed write leaves the old file as it was. With
// copyNames every pattern's name is written as its second name too (but for a
// pattern of the custom chord kind, whose second name is its chord); the list
// itself stays as it is.
platform::Reported<int> WriteChordLibrary(const std::filesystem::path& path, const ChordPatternList& list, bool copyNames);
platform::Reported<int> WriteDrumLibrary(const std::filesystem::path& path, const DrumPatternList& list, bool copyNames);

// Appends a copy of the pattern as the list's kind; 1, or 0 with the list
// unchanged when it cannot grow.
int AppendChordPattern(ChordPatternList& list, const CChordBase& pattern);
int AppendDrumPattern(DrumPatternList& list, const CChordBase& pattern);

} // namespace midi
