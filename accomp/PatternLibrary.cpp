/*
 * Reads and writes chord and drum libraries with one template for each direction; a small record
 * of magic, message row and log number is all that differs between the kinds. Reading takes the
 * whole file into memory, then checks the magic and the count before the list is touched, and
 * appends record by record. Writing builds all the bytes in memory first and hands them over for
 * saving in one go. Failures come back as 0 with a box, which the caller shows.
 */
#include "accomp/PatternLibrary.h"

#include "platform/RegularFile.h"
#include "platform/SafeSave.h"
#include "texts/LangTexts.h"
#include "texts/LoggedError.h"

#include <array>
#include <new>
#include <stdexcept>
#include <sstream>
#include <string_view>

namespace midi {
namespace {

constexpr int kNotChordLibraryRow = 1496;
constexpr int kNotDrumLibraryRow = 1497;
constexpr int kNothingToSaveRow = 1498;

// What tells the two libraries apart.
struct LibraryKind {
    // Four characters, compared with the first four bytes of the file and written there on saving.
    std::string_view magic;
    int notThisKindRow;
    // Tells the developer, in the debug log, where an open failed.
    int openErrorNumber;
};
constexpr LibraryKind kChordLibrary{"NVCH", kNotChordLibraryRow, 82};
constexpr LibraryKind kDrumLibrary{"NVDR", kNotDrumLibraryRow, 183};

platform::MessageBoxRequest Box(const QString& text, int captionRow) {
    return {text, g_LangTexts().Row(captionRow)};
}
platform::MessageBoxRequest Box(int textRow, int captionRow) { return Box(g_LangTexts().Row(textRow), captionRow); }

platform::Reported<int> LibraryFailure(platform::MessageBoxRequest box) { return {0, std::move(box)}; }

template <class Pattern>
platform::Reported<int> ReadLibrary(const std::filesystem::path& path, std::vector<Pattern>& list, bool replace,
                                    bool quiet, const LibraryKind& kind) {
    std::string bytes;
    const platform::FileReadFault fault = platform::ReadRegularFile(path, bytes);
    // An empty file does not count as one that failed to open. It goes on to the magic, which
    // cannot be read, and so ends in the read error box even with quiet.
    if (fault != platform::FileReadFault::kNone && fault != platform::FileReadFault::kEmpty) {
        if (quiet)
            return {0, std::nullopt};
        return LibraryFailure({g_LangTexts().Row(CLangTexts::kOpenFailedRow),
                               texts::LoggedErrorCaption(kind.openErrorNumber, path.string())});
    }
    // Built once for the three failures below that share it: a short magic, a short count and a
    // damaged record.
    const platform::MessageBoxRequest readError = Box(CLangTexts::kReadErrorRow, CLangTexts::kWarningCaptionRow);
    std::istringstream is(bytes);
    std::array<char, 4> magic{};
    if (!is.read(magic.data(), magic.size()))
        return LibraryFailure(readError);
    // The view is given its length because the four bytes have no terminating zero.
    if (std::string_view(magic.data(), magic.size()) != kind.magic)
        return LibraryFailure(Box(kind.notThisKindRow, CLangTexts::kErrorCaptionRow));
    std::int32_t count = 0;
    CFileOperater::ReadInt32(is, count);
    if (!is)
        return LibraryFailure(readError);
    // This leaves before the list is cleared, so a library of no patterns keeps the old entries
    // even with replace.
    if (count == 0)
        return {0, std::nullopt};
    // A count the bytes left cannot hold is damage, found before anything is
    // allocated or the list is touched.
    if (count < 0 || !CFileOperater::CountFits(is, static_cast<std::uint32_t>(count), CChordBase::kSmallestRecord))
        return LibraryFailure(readError);
    // From here on the old entries are gone, whatever the records turn out to hold.
    if (replace)
        list.clear();
    const FileContext context;
    for (std::int32_t i = 0; i < count; ++i) {
        Pattern pattern;
        // If the third of five records is damaged, the first two stay in the list and the result
        // is still 0 with the box. A caller that gets 0 can therefore not assume an unchanged
        // list.
        if (!pattern.Read(is, context))
            return LibraryFailure(readError);
        // The bar index stored in the file is dropped, so each loaded pattern starts at bar 0.
        pattern.header.nBarIndex = 0;
        list.push_back(std::move(pattern));
    }
    return {1, std::nullopt};
}

template <class Pattern>
platform::Reported<int> WriteLibrary(const std::filesystem::path& path, const std::vector<Pattern>& list,
                                     bool copyNames, const LibraryKind& kind) {
    // Tested before anything is built or saved, so an existing file survives an attempt to save an
    // empty list.
    if (list.empty())
        return LibraryFailure(Box(kNothingToSaveRow, CLangTexts::kErrorCaptionRow));
    std::ostringstream os;
    os.write(kind.magic.data(), static_cast<std::streamsize>(kind.magic.size()));
    CFileOperater::WriteInt32(os, static_cast<std::int32_t>(list.size()));
    const FileContext context;
    for (const Pattern& pattern : list) {
        // The custom kind goes out unchanged even with copyNames, as its second name carries the
        // chord and copying would overwrite it.
        if (!copyNames || pattern.GetChordKind() == CChordBase::kCustomChordKind) {
            pattern.Write(os, context);
            continue;
        }
        // The change is made in a copy because the list is const: a pattern named "Waltz" is
        // written with "Waltz" as both names, while the one in memory keeps its own second name.
        Pattern named = pattern;
        named.strName2 = named.strName;
        named.Write(os, context);
    }
    if (!platform::SaveFileSafely(path, os.str()))
        return LibraryFailure(Box(CLangTexts::kSaveErrorRow, CLangTexts::kErrorCaptionRow));
    return {1, std::nullopt};
}

// The pattern is converted to the list's type before it is added. Running out of memory and
// passing the vector's largest size both become 0; other exceptions go on to the caller.
template <class Pattern>
int AppendPattern(std::vector<Pattern>& list, const CChordBase& pattern) {
    try {
        list.push_back(Pattern(pattern));
    } catch (const std::bad_alloc&) {
        return 0;
    } catch (const std::length_error&) {
        return 0;
    }
    return 1;
}

} // namespace

platform::Reported<int> ReadChordLibrary(const std::filesystem::path& path, ChordPatternList& list, bool replace,
                                         bool quiet) {
    return ReadLibrary(path, list, replace, quiet, kChordLibrary);
}

platform::Reported<int> ReadDrumLibrary(const std::filesystem::path& path, DrumPatternList& list, bool replace,
                                        bool quiet) {
    return ReadLibrary(path, list, replace, quiet, kDrumLibrary);
}

platform::Reported<int> WriteChordLibrary(const std::filesystem::path& path, const ChordPatternList& list,
                                          bool copyNames) {
    return WriteLibrary(path, list, copyNames, kChordLibrary);
}

platform::Reported<int> WriteDrumLibrary(const std::filesystem::path& path, const DrumPatternList& list,
                                         bool copyNames) {
    return WriteLibrary(path, list, copyNames, kDrumLibrary);
}

int AppendChordPattern(ChordPatternList& list, const CChordBase& pattern) { return AppendPattern(list, pattern); }

int AppendDrumPattern(DrumPatternList& list, const CChordBase& pattern) { return AppendPattern(list, pattern); }

} // namespace midi
