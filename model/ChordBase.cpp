/*
 * Reads, writes and names accompaniment patterns. Read and Write handle the record as two names, a
 * fixed header block, a counted list of events and, from level 300 on, the chord kind and channel
 * table; the reading and writing helpers must therefore keep the same field order. The naming
 * methods build on the stored fields: GetRootInKey shifts header.nRoot by the key's tonic, and
 * FormatChordName turns the resulting pitch class into text with a suffix chosen from the chord
 * kind and, for some kinds, the channel table.
 */
#include "model/ChordBase.h"

#include "model/NoteOnMessage.h"

#include <algorithm>
#include <array>
#include <istream>
#include <ostream>

namespace midi {
namespace {

// What an older record's level becomes once its chord kind has been taken out of it.
constexpr std::int32_t kOlderLevel = 200;
// Four single bytes plus two 4-byte integers, as ReadEvent takes them. Read uses it to test a
// stored count against the stream, so it has to change together with the event layout.
constexpr std::int64_t kEventSize = 12;

// The 32-byte block of the record: six words, then eight single bytes.
constexpr std::array<std::int32_t PatternHeader::*, 6> kHeaderWords = {
    &PatternHeader::bFixed,  &PatternHeader::nStartTick,   &PatternHeader::nTempo,
    &PatternHeader::nLevel,  &PatternHeader::nSectionKind, &PatternHeader::nLength};
constexpr std::array<std::int8_t PatternHeader::*, 8> kHeaderBytes = {
    &PatternHeader::nMode,  &PatternHeader::nBars,   &PatternHeader::nBeatsPerBar, &PatternHeader::nBeatUnit,
    &PatternHeader::nRoot,  &PatternHeader::nDegree, &PatternHeader::nBarIndex,    &PatternHeader::reserved};

// Indexed by pitch class, with C at 0.
constexpr std::array<const char*, 12> kRootTexts = {"C",  "bD", "D",  "bE", "E",  "F",
                                                     "#F", "G",  "bA", "A",  "bB", "B"};
// Indexed by PatternSectionKind, so the order must follow that enum. The texts are not Latin-1 and
// have to be decoded as UTF-8.
constexpr std::array<const char*, 5> kSectionTexts = {"A段", "加花", "B段", "前间奏", "尾奏"};

// Walks the same member tables as WriteHeader: 6 words of 4 bytes and 8 single bytes make the 32.
// Reordering a table entry changes the stored format even though both directions still agree with
// each other.
void ReadHeader(std::istream& is, PatternHeader& header) {
    for (std::int32_t PatternHeader::*word : kHeaderWords)
        CFileOperater::ReadInt32(is, header.*word);
    std::array<std::uint8_t, kHeaderBytes.size()> bytes{};
    CFileOperater::ReadBytes(is, bytes.data(), bytes.size());
    // The cast brings back the sign: a stored 255 becomes -1.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        header.*kHeaderBytes[i] = static_cast<std::int8_t>(bytes[i]);
}

void WriteHeader(std::ostream& os, const PatternHeader& header) {
    for (std::int32_t PatternHeader::*word : kHeaderWords)
        CFileOperater::WriteInt32(os, header.*word);
    for (std::int8_t PatternHeader::*byte : kHeaderBytes)
        CFileOperater::WriteByte(os, static_cast<std::uint8_t>(header.*byte));
}

PatternEvent ReadEvent(std::istream& is) {
    PatternEvent event;
    std::array<std::uint8_t, 4> bytes{};
    CFileOperater::ReadBytes(is, bytes.data(), bytes.size());
    event.nType = bytes[0];
    event.nData1 = bytes[1];
    event.nData2 = bytes[2];
    event.reserved = bytes[3];
    CFileOperater::ReadInt32(is, event.nTick);
    CFileOperater::ReadInt32(is, event.nTicks);
    return event;
}

void WriteEvent(std::ostream& os, const PatternEvent& event) {
    // The order must match the byte indices in ReadEvent.
    for (std::uint8_t byte : {event.nType, event.nData1, event.nData2, event.reserved})
        CFileOperater::WriteByte(os, byte);
    CFileOperater::WriteInt32(os, event.nTick);
    CFileOperater::WriteInt32(os, event.nTicks);
}

} // namespace

// Bytes 10, 11 and 51 of the target are left as they were.
void CasmChannelEntry::CopyFrom(const CasmChannelEntry& other) {
    constexpr std::size_t kNameStart = 1;
    constexpr std::size_t kNameEnd = 9;
    bytes[0] = other.bytes[0];
    for (std::size_t i = kNameStart; i < kNameEnd; ++i) {
        bytes[i] = other.bytes[i];
        // The zero itself is copied before the loop ends, and target bytes after it keep their old
        // values. A name that fills bytes 1 to 8 has no terminator.
        if (other.bytes[i] == 0)
            break;
    }
    bytes[9] = other.bytes[9];
    std::copy(other.bytes.begin() + 12, other.bytes.begin() + 51, bytes.begin() + 12);
}

void CChordBase::Clear() {
    strName.clear();
    strName2.clear();
    ArrDatas.clear();
}

QString CChordBase::FormatChordName(int rootPitchClass) const {
    if (header.bFixed != 0)
        return strName;
    // A root outside 0..11 is shown as C instead of indexing past the table.
    const bool knownRoot = rootPitchClass >= 0 && rootPitchClass < static_cast<int>(kRootTexts.size());
    QString name = QString::fromLatin1(kRootTexts[knownRoot ? static_cast<std::size_t>(rootPitchClass) : 0]);
    const int sourceType = ChannelTable.SourceChordType();
    // Kind 0 and kind 3 have no seventh of their own, so the source chord in the channel table
    // decides: root 0 with kind 0 gives "CMaj7" for source type 2 and plain "C" for type 0. A
    // pattern without a table has type 0 by default and gets no seventh. Unlisted kinds show the
    // root alone.
    switch (GetChordKind()) {
    case 0:
        if (sourceType == kSourceMajorSeventh)
            name += QStringLiteral("Maj7");
        else if (sourceType == kSourceMinorSeventh || sourceType == kSourceSeventh)
            name += QStringLiteral("7");
        break;
    case 1: name += QStringLiteral("Maj7"); break;
    case 2: name += QStringLiteral("Maj9"); break;
    case 3: name += IsSeventhSource(sourceType) ? QStringLiteral("m7") : QStringLiteral("m"); break;
    case 4: name += QStringLiteral("m7"); break;
    case 5: name += QStringLiteral("m9"); break;
    case 6: name += QStringLiteral("终止"); break;
    case kCustomChordKind: name += strName2; break;
    default: break;
    }
    return name;
}

int CChordBase::TonicOffset(int keySignature) {
    // The movable-do conversion raises a pitch by the tonic of the key; middle C
    // keeps the result clear of the pitch range's ends.
    constexpr int kMiddleC = 60;
    return CNoteOnMessage::MovableDoToKeyPitch(keySignature, kMiddleC) - kMiddleC;
}

int CChordBase::GetRootInKey(int keySignature) const {
    // The remainder of a negative number is negative in C++, so 12 is added and the remainder
    // taken again: a sum of -3 stays -3, then becomes 9.
    return ((header.nRoot + TonicOffset(keySignature)) % 12 + 12) % 12;
}

QString CChordBase::GetDegreeChordName(int keySignature) const {
    return FormatChordName(GetRootInKey(keySignature));
}

QString CChordBase::GetDisplayName(int index) const {
    const int kind = header.nSectionKind;
    // The kind comes unchecked from the stored record, so a value outside the table gives an empty
    // text.
    if (kind < 0 || kind >= static_cast<int>(kSectionTexts.size()))
        return {};
    QString text = QString::fromUtf8(kSectionTexts[static_cast<std::size_t>(kind)]);
    text += index < 0 ? QStringLiteral("调整") : QString::number(index + 1);
    // Both stored indices count from 0 and are shown from 1: kind 2, index 0, nBars 4 and
    // nBarIndex 1 give "B段1 4小节[2]".
    if (header.nBars >= 2)
        text += QStringLiteral(" %1小节[%2]").arg(header.nBars).arg(header.nBarIndex + 1);
    return text;
}

PatternEvent CChordBase::ReadPatternEvent(std::istream& is) { return ReadEvent(is); }

void CChordBase::WritePatternEvent(std::ostream& os, const PatternEvent& event) { WriteEvent(os, event); }

void CChordBase::SetRoot(int root) {
    // The root is stored unreduced; GetRootInKey brings it into 0..11.
    if (header.bFixed == 0)
        header.nRoot = static_cast<std::int8_t>(root);
}

bool CChordBase::Read(std::istream& is, const FileContext& context) {
    // Everything goes into a local record first, so each early return leaves this pattern
    // unchanged.
    CChordBase record;
    record.strName = ReadString(is, false, context.codePage);
    record.strName2 = ReadString(is, false, context.codePage);
    ReadHeader(is, record.header);
    // Below level 300 the level slot held the chord kind.
    if (record.header.nLevel < kCurrentLevel) {
        // The kind must be saved before the slot is overwritten. The replacement level is still
        // below 300, which makes the later test skip the chord kind and table that such a record
        // does not hold.
        record.nChordKind = record.header.nLevel;
        record.header.nLevel = kOlderLevel;
    }
    const std::uint32_t count = ReadLittleEndian32(is);
    // The count is tested before the reserve, so a damaged one cannot ask for a huge amount of
    // memory.
    if (!is || !CountFits(is, count, kEventSize))
        return false;
    record.ArrDatas.reserve(count);
    for (std::uint32_t i = 0; i < count && is; ++i)
        record.ArrDatas.push_back(ReadEvent(is));
    if (record.header.nLevel >= kCurrentLevel) {
        ReadInt32(is, record.nChordKind);
        ReadBytes(is, record.ChannelTable.bytes.data(), CasmChannelEntry::kSize);
    } else {
        // Raised only now, after the level has decided what to read. The next Write then stores
        // the chord kind and the table, which here is still the default one marked as having no
        // table.
        record.header.nLevel = kCurrentLevel;
    }
    // Catches a stream that failed among the events or in the tail.
    if (!is)
        return false;
    *this = std::move(record);
    return true;
}

void CChordBase::Write(std::ostream& os, const FileContext& context) const {
    WriteString(os, strName, false, context.codePage);
    WriteString(os, strName2, false, context.codePage);
    WriteHeader(os, header);
    WriteLittleEndian32(os, static_cast<std::uint32_t>(ArrDatas.size()));
    for (const PatternEvent& event : ArrDatas)
        WriteEvent(os, event);
    // Must be the same test as in Read, or the reader would lose its place in whatever follows
    // this record.
    if (header.nLevel >= kCurrentLevel) {
        WriteInt32(os, nChordKind);
        WriteBytes(os, ChannelTable.bytes.data(), CasmChannelEntry::kSize);
    }
}

} // namespace midi
