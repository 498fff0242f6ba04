#pragma once

#include "accomp/StyleFiles.h"
#include "model/ChordBase.h"
#include "model/FileOperater.h"
#include "model/StyleChunkReader.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <iosfwd>
#include <vector>

class CMusicScore;

namespace midi {

// The 15 sections of a standard style, in the order every style form keeps them.
inline constexpr int kStandardSectionCount = 15;
inline constexpr std::array<const char*, kStandardSectionCount> kStandardSectionNames = {
    "Main A",     "Main B",     "Main C",     "Main D",     "Intro A",  "Intro B",  "Intro C",  "Fill In AA",
    "Fill In BB", "Fill In CC", "Fill In DD", "Fill In BA", "Ending A", "Ending B", "Ending C"};

// A transposition override of a section: the source channel, its value and two bytes 255.
struct CasmOverride {
    std::uint8_t channel = 0;
    std::uint8_t value = 0;
    std::uint8_t reserved1 = 255;
    std::uint8_t reserved2 = 255;

    friend bool operator==(const CasmOverride&, const CasmOverride&) = default;
};

// How one section of a standard style plays its channels; its bars are found
// later from the song's markers.
struct CasmSection {
    QString name;
    QString secondName = QStringLiteral("NoName");
    int firstBar = 0;
    int barCount = 0;
    int startTick = 0;
    int endTick = 0;
    // The channel tables, in file order.
    std::vector<CasmChannelEntry> entries;
    std::vector<CasmOverride> overrides;

    friend bool operator==(const CasmSection&, const CasmSection&) = default;
};

// What the style data of a standard style file holds.
struct CasmStyleData {
    // "SFF1" or "SFF2": which kind of table the data was read from.
    QString formatTag = QStringLiteral("SFF1");
    StyleHeaderInfo header;
    std::array<CasmSection, kStandardSectionCount> sections = MakeSections();

    friend bool operator==(const CasmStyleData&, const CasmStyleData&) = default;

private:
    static std::array<CasmSection, kStandardSectionCount> MakeSections();
};

// Splits the text at every comma, nothing trimmed; returns the count.
int SplitCommaList(const QString& text, QStringList& list);

// The reader of the style data a standard style file keeps after its tracks:
// the "CASM" chunk, whose "CSEG" chunks name sections in a "Sdec" list and give
// them channel tables ("Ctab" in the first kind of file, "Ctb2" in the second)
// and transposition overrides ("Cntt"). The MIDI file reader runs it on its own
// thread as its style-chunk reader; the data is the caller's once the read ends.
//
// Every chunk is skipped by its declared length, which must hold the chunk's
// body and stay inside the chunk around it and the bytes there are: a length
// that does not, or a file that ends inside the chunk, is a read error.
class CCasmFile : public CFileOperater, public CStyleChunkReader {
public:
    // The body sizes of the two kinds of channel table.
    static constexpr std::size_t kCtabSize = 27;
    static constexpr std::size_t kCtb2Size = 47;

    CCasmFile() = default;
    CCasmFile(const CCasmFile&) = default;
    CCasmFile(CCasmFile&&) = default;
    CCasmFile& operator=(const CCasmFile&) = default;
    CCasmFile& operator=(CCasmFile&&) = default;
    ~CCasmFile() override = default;

    const CasmStyleData& Data() const { return m_data; }
    CasmStyleData& Data() { return m_data; }

    // The stream holds the bytes after the song's last track chunk. The format
    // comes from the song's first marker ("SFF1" or "SFF2"); any other, or no
    // "CASM" chunk there, reads nothing and returns 0 without a box. A read
    // error returns 0 with "读风格文件时出错!" ("警告"); sections keep what was
    // copied into them before it.
    platform::Reported<int> ReadFromMidiStream(std::istream& is, const CMusicScore& song);
    platform::Reported<int> ReadCasm(std::istream& is, CMusicScore& song) override {
        return ReadFromMidiStream(is, song);
    }

    // The format tag back to "SFF1" and every section's tables and overrides emptied.
    void ResetCasmData();
    // The section of exactly this name, else null.
    CasmSection* FindSection(const QString& name);
    const CasmSection* FindSection(const QString& name) const;
    // The route of a style channel in a section: its destination channel and
    // whether it is written for a major chord. False (destination 0, major)
    // without the section or a table of that channel; a section without
    // tables gives the channel itself as the destination.
    bool FindChannelRoute(int channel, int& destination, int& major, const QString& sectionName) const;

private:
    CasmStyleData m_data;
};

} // namespace midi
