#pragma once

#include "accomp/PatternLibrary.h"
#include "platform/Reported.h"

#include <filesystem>
#include <vector>

namespace midi {

class CPatternPreview;

// The chord and drum pattern libraries that outlive a song, and their files.
// User-interface thread only.
class CPatternLibraries {
public:
    // The preview (never null) outlives the libraries; its owner may hand it
    // over before making it.
    explicit CPatternLibraries(CPatternPreview* preview) : m_preview(preview) {}

    ChordPatternList ChordLibrary;
    DrumPatternList DrumLibrary;

    // Library files read into a list (replace empties it first, quiet spares the
    // box of a file that cannot be opened) and written from one with every
    // name copied as the second name; the box is the window's to show.
    platform::Reported<int> LoadChordLibrary(const std::filesystem::path& path, ChordPatternList& list, bool replace,
                                             bool quiet);
    platform::Reported<int> LoadDrumLibrary(const std::filesystem::path& path, DrumPatternList& list, bool replace,
                                            bool quiet);
    platform::Reported<int> SaveChordLibrary(const std::filesystem::path& path, const ChordPatternList& list);
    platform::Reported<int> SaveDrumLibrary(const std::filesystem::path& path, const DrumPatternList& list);

    // The preview stops first, then the list is emptied.
    void ClearChordList(std::vector<CChord>& list);
    void ClearDrumList(std::vector<CDrum>& list);

    // The major and minor patterns of the chord library that belong together
    // with the one at the index: a namesake, else its neighbour. 0 for an
    // index outside the library, changing nothing.
    int FindLibraryPair(int libraryIndex, int& majorIndex, int& minorIndex) const;

private:
    CPatternPreview* m_preview;
};

} // namespace midi
