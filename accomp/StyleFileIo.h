#pragma once

#include "accomp/StyleRecords.h"
#include "platform/Reported.h"

#include <array>
#include <filesystem>
#include <iosfwd>
#include <string>

namespace midi {

// The seven part settings a style carries, parts 0..6.
using StylePartSettings = std::array<StyleChannelSetting, kPartCount>;

// The program's own style files ".sy": the current form "NVSX" (a header, the
// five section groups and, from format version 200 on, parts 5 and 6 and the
// seven part settings) and the older form "NVSY" (only the A main group's drums
// and parts 1 to 4). Integers are 4-byte little-endian words, texts short
// strings in the ANSI code page, patterns the pattern records of the libraries.
//
// Every read checks the magic first, reads into scratch records and replaces
// its targets only after the whole read; every count and string is bounded by
// the bytes the file still holds. A failure comes back as 0 with its box.
// Writes go through a temporary file that replaces the target only when whole.
class StyleFileIo {
public:
    // From this format version on parts 5 and 6 and the part settings are stored.
    static constexpr int kPartsVersion = 200;

    // The version a write stores parts by; the caller keeps it in step with
    // the header version it writes.
    int nWriteVersion = kPartsVersion;
    // The format version of the file read last.
    int nReadVersion = kPartsVersion;

    // Either form into the meter set (reset first) and, for the current form,
    // the stored header fields into the header; part settings are not read.
    platform::Reported<int> LoadOwnStyle(const std::filesystem::path& path, StyleMeterSet& meterSet,
                                         StyleHeaderInfo& header);
    // The older form: the A main group's drum list and parts 1 to 4 replaced.
    platform::Reported<int> ReadOldOwnStyle(const std::filesystem::path& path, StyleMeterSet& meterSet);
    // The current form into the meter set's groups and version, and from
    // version 200 on its part settings into both the settings and the set.
    platform::Reported<int> ReadOwnStyleGroups(const std::filesystem::path& path, StyleMeterSet& meterSet,
                                               StylePartSettings& partSettings);
    // The current form's header: its stored fields, the path and the file name.
    platform::Reported<int> ReadOwnStyleSummary(const std::filesystem::path& path, StyleHeaderInfo& header);
    // The meter set in the current form under the header, whose format version
    // becomes headerVersion; the settings from the write version 200 on.
    platform::Reported<int> WriteOwnStyle(const std::filesystem::path& path, const StyleMeterSet& meterSet,
                                          StyleHeaderInfo& header, int headerVersion,
                                          const StylePartSettings& partSettings) const;

    // One group by the read (write) version; false on a short or damaged read,
    // the group then holding the lists read whole.
    bool ReadGroup(std::istream& is, StyleSectionGroup& group) const;
    void WriteGroup(std::ostream& os, const StyleSectionGroup& group) const;
    static bool ReadPartSettings(std::istream& is, StylePartSettings& settings);
    // The header's stored fields after the magic: six words and three short strings.
    static bool ReadHeader(std::istream& is, StyleHeaderInfo& header);
    static void WriteHeader(std::ostream& os, const StyleHeaderInfo& header);
    static void WritePartSettings(std::ostream& os, const StylePartSettings& settings);
};

// What the readers of the current form report for a damaged file and for one
// that is no style file, and their read of a whole file: false when it cannot
// be read (an empty file reads as empty).
platform::Reported<int> StyleReadError();
platform::Reported<int> NotStyleFileError();
bool ReadStyleFileBytes(const std::filesystem::path& path, std::string& bytes);

} // namespace midi
