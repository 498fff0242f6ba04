#include "accomp/CasmFile.h"

#include "model/MarkerList.h"
#include "model/MusicScore.h"
#include "texts/LangTexts.h"

#include <algorithm>
#include <istream>
#include <iterator>
#include <string>
#include <string_view>

namespace midi {
namespace {

constexpr std::size_t kTagSize = 4;
constexpr std::size_t kLengthSize = 4;
constexpr std::size_t kOverrideSize = 2;

CasmSection* FindNamed(std::array<CasmSection, kStandardSectionCount>& sections, const QString& name) {
    auto found = std::find_if(sections.begin(), sections.end(),
                              [&name](const CasmSection& section) { return section.name == name; });
    return found == sections.end() ? nullptr : &*found;
}

// A damaged or cut chunk: ends the walk with the read error.
struct CasmReadError {};

// The walk over the style data's bytes; every read stays below the end it is given.
class CCasmWalk {
public:
    CCasmWalk(std::string_view bytes, bool secondKind) : m_bytes(bytes), m_secondKind(secondKind) {}

    // Whether the data starts with a "CASM" chunk; its sections are then filled.
    bool Walk(CasmStyleData& data) {
        if (m_bytes.substr(0, kTagSize) != "CASM")
            return false;
        m_at = kTagSize;
        const std::size_t casmEnd = ChunkEnd(m_bytes.size(), /*bounded=*/false);
        // A cut file still gives the sections that were whole; its end is a read error.
        const std::size_t end = std::min(casmEnd, m_bytes.size());
        while (m_at < end) {
            Tag(end);
            const std::size_t segmentEnd = ChunkEnd(end, true);
            ReadSegment(data, segmentEnd);
            m_at = segmentEnd;
        }
        if (casmEnd > m_bytes.size())
            throw CasmReadError();
        return true;
    }

private:
    void ReadSegment(CasmStyleData& data, std::size_t end) {
        CasmSection scratch;
        while (m_at < end) {
            if (Tag(end) != "Sdec")
                return;
            const std::size_t listEnd = ChunkEnd(end, true);
            const std::string_view list = m_bytes.substr(m_at, listEnd - m_at);
            m_at = listEnd;
            if (ReadTables(scratch, end) == 0)
                return;
            QStringList names;
            SplitCommaList(QString::fromLatin1(list.data(), static_cast<qsizetype>(list.size())), names);
            for (const QString& name : names) {
                if (CasmSection* found = FindNamed(data.sections, name)) {
                    found->entries = scratch.entries;
                    found->overrides = scratch.overrides;
                }
            }
        }
    }

    // The table and override chunks that follow, up to the first other chunk;
    // returns the tables read.
    int ReadTables(CasmSection& scratch, std::size_t end) {
        scratch.entries.clear();
        scratch.overrides.clear();
        const std::string_view tableTag = m_secondKind ? "Ctb2" : "Ctab";
        const std::size_t bodySize = m_secondKind ? CCasmFile::kCtb2Size : CCasmFile::kCtabSize;
        while (end - m_at >= kTagSize) {
            const std::size_t chunkAt = m_at;
            const std::string_view tag = Tag(end);
            if (tag == tableTag) {
                const std::size_t chunkEnd = ChunkEnd(end, true);
                if (chunkEnd - m_at < bodySize)
                    throw CasmReadError();
                scratch.entries.push_back(m_secondKind ? SecondKindEntry() : FirstKindEntry());
                m_at = chunkEnd;
            } else if (tag == "Cntt") {
                const std::size_t chunkEnd = ChunkEnd(end, true);
                if (chunkEnd - m_at < kOverrideSize)
                    throw CasmReadError();
                scratch.overrides.push_back({Byte(m_at), Byte(m_at + 1), 255, 255});
                m_at = chunkEnd;
            } else {
                m_at = chunkAt;
                break;
            }
        }
        return static_cast<int>(scratch.entries.size());
    }

    // The fields both kinds start with: bytes 0 to 9, the editable flag, and
    // the two note-mute bytes both read into byte 16, so the second stays.
    CasmChannelEntry CommonFields() const {
        CasmChannelEntry entry;
        CopyBody(entry, 0, 0, 10);
        entry.bytes[12] = Byte(m_at + 10);
        entry.bytes[16] = Byte(m_at + 12);
        return entry;
    }

    // A "Ctab" body: then chord mute, source chord and type into bytes 18 to
    // 24, the six transposition bytes into 27 to 32; one byte dropped.
    CasmChannelEntry FirstKindEntry() const {
        CasmChannelEntry entry = CommonFields();
        CopyBody(entry, 13, 18, 7);
        CopyBody(entry, 20, 27, 6);
        return entry;
    }

    // A "Ctb2" body: then 33 bytes into bytes 18 to 50; one byte dropped.
    CasmChannelEntry SecondKindEntry() const {
        CasmChannelEntry entry = CommonFields();
        CopyBody(entry, 13, 18, 33);
        return entry;
    }

    void CopyBody(CasmChannelEntry& entry, std::size_t from, std::size_t to, std::size_t count) const {
        for (std::size_t i = 0; i < count; ++i)
            entry.bytes[to + i] = Byte(m_at + from + i);
    }

    std::uint8_t Byte(std::size_t at) const { return static_cast<std::uint8_t>(m_bytes[at]); }

    std::string_view Tag(std::size_t end) {
        if (end - m_at < kTagSize)
            throw CasmReadError();
        const std::string_view tag = m_bytes.substr(m_at, kTagSize);
        m_at += kTagSize;
        return tag;
    }

    // Reads a chunk length; returns where the chunk ends. A bounded chunk must
    // end inside the given end.
    std::size_t ChunkEnd(std::size_t end, bool bounded) {
        if (end < m_at || end - m_at < kLengthSize)
            throw CasmReadError();
        std::uint32_t length = 0;
        for (std::size_t i = 0; i < kLengthSize; ++i)
            length = length << 8 | Byte(m_at + i);
        m_at += kLengthSize;
        if (bounded && length > end - m_at)
            throw CasmReadError();
        return m_at + length;
    }

    std::string_view m_bytes;
    bool m_secondKind;
    std::size_t m_at = 0;
};

} // namespace

std::array<CasmSection, kStandardSectionCount> CasmStyleData::MakeSections() {
    std::array<CasmSection, kStandardSectionCount> sections;
    for (int i = 0; i < kStandardSectionCount; ++i)
        sections[static_cast<std::size_t>(i)].name = QString::fromLatin1(kStandardSectionNames[static_cast<std::size_t>(i)]);
    return sections;
}

int SplitCommaList(const QString& text, QStringList& list) {
    list = text.split(QLatin1Char(','));
    return static_cast<int>(list.size());
}

platform::Reported<int> CCasmFile::ReadFromMidiStream(std::istream& is, const CMusicScore& song) {
    CMarkerList markers;
    markers.Collect(song);
    const QString tag = markers.GetMarkers().empty() ? QStringLiteral("NONE") : markers.GetMarkers().front().text;
    ResetCasmData();
    if (tag != QLatin1String("SFF1") && tag != QLatin1String("SFF2"))
        return {0};
    m_data.formatTag = tag;
    const std::string bytes{std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>()};
    try {
        return {CCasmWalk(bytes, tag == QLatin1String("SFF2")).Walk(m_data) ? 1 : 0};
    } catch (const CasmReadError&) {
        return {0, platform::MessageBoxRequest{g_LangTexts().Row(CLangTexts::kStyleReadErrorRow),
                                               g_LangTexts().Row(CLangTexts::kWarningCaptionRow)}};
    }
}

void CCasmFile::ResetCasmData() {
    m_data.formatTag = QStringLiteral("SFF1");
    for (CasmSection& section : m_data.sections) {
        section.entries.clear();
        section.overrides.clear();
    }
}

CasmSection* CCasmFile::FindSection(const QString& name) { return FindNamed(m_data.sections, name); }

const CasmSection* CCasmFile::FindSection(const QString& name) const {
    return const_cast<CCasmFile*>(this)->FindSection(name);
}

bool CCasmFile::FindChannelRoute(int channel, int& destination, int& major, const QString& sectionName) const {
    destination = 0;
    major = 1;
    const CasmSection* section = FindSection(sectionName);
    if (section == nullptr)
        return false;
    if (section->entries.empty()) {
        destination = channel;
        return false;
    }
    const auto entry = std::find_if(section->entries.begin(), section->entries.end(),
                                    [channel](const CasmChannelEntry& e) { return e.bytes[0] == channel; });
    if (entry == section->entries.end())
        return false;
    destination = entry->DestinationChannel();
    major = entry->SourceChordType() > 6 ? 0 : 1;
    return true;
}

} // namespace midi
