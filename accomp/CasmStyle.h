#pragma once

#include "accomp/CasmFile.h"
#include "accomp/StyleRecords.h"
#include "model/FileOperater.h"
#include "platform/Reported.h"

#include <filesystem>
#include <iosfwd>
#include <vector>

class CMusicScore;

namespace midi {


// The fixed form of a style: made from a standard style (its song and its
// style data), and kept as a ".syx" file, or as the list form's file.
//
// Files: the magic "NVSX", the header's six words and three short strings,
// then the 15 sections and the 16 channel settings (the list form: five counted
// lists of sections, no settings). Integers are 4-byte little-endian words.
// Every read checks the magic, bounds every count by the bytes the file still
// holds and reads into a scratch record, which replaces the target only when
// whole; a failure comes back as 0 with its box. Writes go through a safe save.
class CCasmStyle : public CFileOperater {
public:
    // The ".syx" file into the image; the header's path, file name, size and
    // part count keep their defaults.
    static platform::Reported<int> ReadImage(const std::filesystem::path& path, StyleFileImage& image);
    // The stored header fields into the header, and the path; its other fields stay.
    static platform::Reported<int> ReadImageHeader(const std::filesystem::path& path, StyleHeaderInfo& header);
    static platform::Reported<int> WriteImage(const std::filesystem::path& path, const StyleFileImage& image);
    static platform::Reported<int> ReadSectionLists(const std::filesystem::path& path, StyleSectionLists& lists);
    static platform::Reported<int> WriteSectionLists(const std::filesystem::path& path, const StyleSectionLists& lists);

    // The pieces of both files; false on a short or damaged read.
    static bool ReadSection(std::istream& is, StyleSection& section);
    static void WriteSection(std::ostream& os, const StyleSection& section);
    static bool ReadChannelParts(std::istream& is, SectionChannelParts& table);
    static void WriteChannelParts(std::ostream& os, const SectionChannelParts& table);

    // The genre of a style by the first keyword its path holds (case counts):
    // the keyword itself in an English interface, else its Chinese name;
    // "Other" ("其他") when none.
    static QString LookupStyleGenre(const QString& path, bool english);
    // A standard style's header from its song and the header's path: meter,
    // tempo, genre name, size text, file name, version (300 "SFF1", 301 "SFF2")
    // and eight parts.
    static int FillStandardStyleHeader(const CMusicScore& song, StyleHeaderInfo& header, const QString& formatTag,
                                       bool english);
    // The bars and ticks of the 15 sections from the song's markers.
    static int CollectSectionBars(const CMusicScore& song, CasmStyleData& data);
    // The same for one section; false, the section unchanged, without its marker.
    static bool FindSectionBars(const CMusicScore& song, CasmSection& section, const QString& name);
    // Files every section's channel tables (last to first) under their
    // destination channel (8 to 15) and chord family.
    static int BuildImageFromCasm(const CasmStyleData& data, StyleFileImage& image);
    // The events of every major part copied out of the song, and the channel settings.
    static int FillImageFromSong(const CMusicScore& song, StyleFileImage& image);
    // The events of one part, at 96 ticks a quarter, out of the first track on
    // its source channel, when the section lies within the song's bars.
    static void FillPartFromSong(const CMusicScore& song, StyleChannelPart& part, const StyleSection& section);
    static void ChannelSettingsFromSong(const CMusicScore& song, StyleFileImage& image);
    // The first override of the source channel in the section, 255 when none.
    static int FindOverride(int channel, const CasmSection& section);
    // A pattern of the part's events, table and bar count.
    static void ChannelPartToPattern(const StyleChannelPart& part, CChordBase& pattern);
};

// Appends a copy of the section; 1, or 0 when the list cannot grow.
int AppendStyleSection(std::vector<StyleSection>& list, const StyleSection& section);

} // namespace midi
