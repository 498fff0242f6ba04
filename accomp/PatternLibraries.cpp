/*
 * Hands library files to the shared readers and writers, empties pattern lists once the preview
 * has stopped, and finds the major and minor versions of a chord pattern. File results, with any
 * message box, pass back to the caller unchanged. The lists to load, save or clear come from the
 * caller, while the pair search looks only in the chord library held here.
 */
#include "accomp/PatternLibraries.h"

#include "accomp/PatternPreview.h"

namespace midi {
namespace {

bool IsMinorLibraryMode(int mode) { return mode >= 3 && mode <= 5; }
bool IsMajorLibraryMode(int mode) { return mode >= 0 && mode <= 2; }

} // namespace

platform::Reported<int> CPatternLibraries::LoadChordLibrary(const std::filesystem::path& path, ChordPatternList& list,
                                                            bool replace, bool quiet) {
    return ReadChordLibrary(path, list, replace, quiet);
}

platform::Reported<int> CPatternLibraries::LoadDrumLibrary(const std::filesystem::path& path, DrumPatternList& list,
                                                           bool replace, bool quiet) {
    return ReadDrumLibrary(path, list, replace, quiet);
}

platform::Reported<int> CPatternLibraries::SaveChordLibrary(const std::filesystem::path& path,
                                                            const ChordPatternList& list) {
    return WriteChordLibrary(path, list, true);
}

platform::Reported<int> CPatternLibraries::SaveDrumLibrary(const std::filesystem::path& path,
                                                           const DrumPatternList& list) {
    return WriteDrumLibrary(path, list, true);
}

void CPatternLibraries::ClearChordList(std::vector<CChord>& list) {
    // Any pattern preview stops, whether or not its pattern comes from this list; a style preview
    // plays on.
    m_preview->StopPatternPreview();
    list.clear();
}

void CPatternLibraries::ClearDrumList(std::vector<CDrum>& list) {
    m_preview->StopPatternPreview();
    list.clear();
}

int CPatternLibraries::FindLibraryPair(int libraryIndex, int& majorIndex, int& minorIndex) const {
    const int count = static_cast<int>(ChordLibrary.size());
    if (libraryIndex < 0 || libraryIndex >= count)
        return 0;
    // Written only after the index check, so a refused index leaves the caller's values alone.
    majorIndex = -1;
    minorIndex = -1;
    const CChord& chosen = ChordLibrary[static_cast<std::size_t>(libraryIndex)];
    const int mode = chosen.header.nMode;
    const bool major = IsMajorLibraryMode(mode);
    // A mode outside 0..5 is neither major nor minor, so the pattern stands for both and no
    // partner is looked for.
    if (!major && !IsMinorLibraryMode(mode)) {
        majorIndex = minorIndex = libraryIndex;
        return 1;
    }
    int partner = -1;
    // The lowest index with the same name wins, upper and lower case counting as equal.
    for (int i = 0; i < count && partner < 0; ++i) {
        if (i != libraryIndex &&
            ChordLibrary[static_cast<std::size_t>(i)].strName.compare(chosen.strName, Qt::CaseInsensitive) == 0)
            partner = i;
    }
    if (partner < 0) {
        // Without a namesake the neighbour is the other version, or the pattern
        // itself at either end of the library.
        partner = major ? libraryIndex + 1 : libraryIndex - 1;
        // In a library of 10 without namesakes, a major pattern at 4 pairs with 5 and a minor one
        // at 4 with 3. A major one at 9 would need 10, so it becomes its own partner and both
        // results are 9.
        if (partner < 0 || partner >= count)
            partner = libraryIndex;
    }
    majorIndex = major ? libraryIndex : partner;
    minorIndex = major ? partner : libraryIndex;
    return 1;
}

} // namespace midi
