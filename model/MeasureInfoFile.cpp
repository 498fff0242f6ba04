/*
 * Writes the bar grid to a binary stream and reads it back. CMeasureInfo::Write and
 * CMeasureInfo::Read go through the same sequence: meter and key changes, measure records, layout
 * settings, the beat gap where the format holds it, bar lines, and last the play ranges. The small
 * helpers come in write and read pairs whose field order must match, since nothing in the stream
 * names a field. Each list starts with its count, which the reader checks against the stream
 * before it makes room for the entries.
 */
#include "model/MeasureInfo.h"

#include "model/PlayRange.h"

#include <istream>
#include <ostream>

namespace {

// The first format version that stores the beat gap.
constexpr int kBeatGapVersion = 820;

// Eight words of 4 bytes, as WriteChange puts them out. If the entry gains a word, this size must
// grow with it, because Read uses it to judge whether a count can be true.
constexpr int kChangeRecordSize = 32;
// Three words of 4 bytes: measure, kind and mark.
constexpr int kBarLineRecordSize = 12;
// The fixed part of a measure record and its two list counts.
constexpr int kMinMeasureRecordSize = 70;

using midi::CFileOperater;

// The cast keeps the bits, so -1 goes out as 255 and ReadSignedByte turns 255 back into -1.
void WriteSignedByte(std::ostream& os, std::int8_t value) { CFileOperater::WriteByte(os, static_cast<std::uint8_t>(value)); }

void WriteWidths(std::ostream& os, const std::vector<std::int32_t>& widths) {
    CFileOperater::WriteInt32(os, static_cast<std::int32_t>(widths.size()));
    for (std::int32_t width : widths)
        CFileOperater::WriteInt32(os, width);
}

// The field is set only after a good read, so at the end of the stream it keeps the value it had.
void ReadSignedByte(std::istream& is, std::int8_t& field) {
    const std::uint8_t value = CFileOperater::ReadByte(is);
    if (is)
        field = static_cast<std::int8_t>(value);
}

// The old widths go first, so a failed or impossible count leaves the list empty. Each width takes
// 4 bytes, which is the size the count is checked with before the resize.
void ReadWidths(std::istream& is, std::vector<std::int32_t>& widths) {
    widths.clear();
    const std::uint32_t count = CFileOperater::ReadLittleEndian32(is);
    if (!is || !CFileOperater::CountFits(is, count, 4))
        return;
    widths.resize(count);
    for (std::int32_t& width : widths)
        CFileOperater::ReadInt32(is, width);
}

// Without list entries this comes to 4 + 8 + 2 + 28 + 8 + 12 bytes of fields and 8 bytes for the
// two counts, 70 in all, which is kMinMeasureRecordSize. A field added here has to be added there
// and in ReadMeasure.
void WriteMeasure(std::ostream& os, const MeasureStepInfo& record) {
    for (std::int8_t byte : {record.key, record.numerator, record.denominator, record.nSplitsPerBeat})
        WriteSignedByte(os, byte);
    CFileOperater::WriteInt32(os, record.keyChanged);
    CFileOperater::WriteInt32(os, record.meterChanged);
    WriteSignedByte(os, record.keyDisplayMode);
    WriteSignedByte(os, record.meterDisplayMode);
    for (std::int32_t word : {record.nTicks, record.firstSplit, record.keySteps, record.meterSteps,
                              record.leftMargin, record.rightMargin, record.x})
        CFileOperater::WriteInt32(os, word);
    CFileOperater::WriteFloat(os, record.scale);
    CFileOperater::WriteFloat(os, record.widthFactor);
    for (std::int32_t word : {record.reserved[0], record.reserved[1], record.pageWeight})
        CFileOperater::WriteInt32(os, word);
    WriteWidths(os, record.beatWidths);
    WriteWidths(os, record.splitWidths);
}

// Reads into the record in place, in the order of WriteMeasure; the pointer lists must stay in
// step with the value lists there.
void ReadMeasure(std::istream& is, MeasureStepInfo& record) {
    for (std::int8_t* byte : {&record.key, &record.numerator, &record.denominator, &record.nSplitsPerBeat})
        ReadSignedByte(is, *byte);
    CFileOperater::ReadInt32(is, record.keyChanged);
    CFileOperater::ReadInt32(is, record.meterChanged);
    ReadSignedByte(is, record.keyDisplayMode);
    ReadSignedByte(is, record.meterDisplayMode);
    for (std::int32_t* word : {&record.nTicks, &record.firstSplit, &record.keySteps, &record.meterSteps,
                               &record.leftMargin, &record.rightMargin, &record.x})
        CFileOperater::ReadInt32(is, *word);
    CFileOperater::ReadFloat(is, record.scale);
    CFileOperater::ReadFloat(is, record.widthFactor);
    for (std::int32_t* word : {&record.reserved[0], &record.reserved[1], &record.pageWeight})
        CFileOperater::ReadInt32(is, *word);
    ReadWidths(is, record.beatWidths);
    ReadWidths(is, record.splitWidths);
}

void WriteChange(std::ostream& os, const MeterKeyEntry& entry) {
    for (std::int32_t word : {entry.numerator, entry.denominator, entry.bMeter, entry.key, entry.keySecond,
                              entry.bKey, entry.nMeasureStart, entry.nTicks})
        CFileOperater::WriteInt32(os, word);
}

MeterKeyEntry ReadChange(std::istream& is) {
    MeterKeyEntry entry;
    for (std::int32_t* word : {&entry.numerator, &entry.denominator, &entry.bMeter, &entry.key, &entry.keySecond,
                               &entry.bKey, &entry.nMeasureStart, &entry.nTicks})
        CFileOperater::ReadInt32(is, *word);
    return entry;
}

// A big-endian count, or 0 with the stream failed when it holds fewer records.
std::uint32_t ReadBigEndianCount(std::istream& is, int recordSize) {
    // This byte order belongs to the change and bar line lists only. The measure count and the
    // width counts are read as little-endian.
    const std::uint32_t count = CFileOperater::ReadBigEndian32(is);
    return is && CFileOperater::CountFits(is, count, recordSize) ? count : 0;
}

} // namespace

void CMeasureInfo::Write(std::ostream& os, const midi::CPlayRanges& ranges, const midi::FileContext& context) const {
    WriteBigEndian32(os, static_cast<std::uint32_t>(m_changes.size()));
    for (const MeterKeyEntry& entry : m_changes)
        WriteChange(os, entry);
    CFileOperater::WriteInt32(os, GetMeasureCount());
    for (const MeasureStepInfo& record : m_measures)
        WriteMeasure(os, record);
    for (std::int32_t setting :
         {m_layoutMode, m_showChanges, m_originMeasure, m_splitsPerWholeNote, m_fixedWidthMode, m_minNoteSpacing})
        CFileOperater::WriteInt32(os, setting);
    // Read asks the same question of its context, so both sides agree on whether this word is
    // present; otherwise all that follows would shift by 4 bytes.
    if (context.Holds(kBeatGapVersion))
        CFileOperater::WriteInt32(os, m_beatGap);
    WriteBigEndian32(os, static_cast<std::uint32_t>(m_barLines.size()));
    for (const BarLineEntry& entry : m_barLines) {
        for (std::int32_t word : {entry.measure, entry.kind, entry.mark})
            CFileOperater::WriteInt32(os, word);
    }
    ranges.Write(os);
}

// The lists are emptied before their counts are read, so an unusable count leaves no entries of an
// earlier song behind in the changes or bar lines.
void CMeasureInfo::Read(std::istream& is, midi::CPlayRanges& ranges, const midi::FileContext& context) {
    m_changes.clear();
    const std::uint32_t changes = ReadBigEndianCount(is, kChangeRecordSize);
    for (std::uint32_t i = 0; i < changes; ++i)
        m_changes.push_back(ReadChange(is));

    RemoveAllMeasures();
    const std::uint32_t measures = ReadLittleEndian32(is);
    // A measure takes at least 70 bytes, so 700 remaining bytes admit a count of at most 10. This
    // bounds the resize before any record is read.
    if (is && CountFits(is, measures, kMinMeasureRecordSize)) {
        m_measures.resize(measures);
        for (MeasureStepInfo& record : m_measures)
            ReadMeasure(is, record);
    }

    for (std::int32_t* setting : {&m_layoutMode, &m_showChanges, &m_originMeasure, &m_splitsPerWholeNote,
                                  &m_fixedWidthMode, &m_minNoteSpacing})
        CFileOperater::ReadInt32(is, *setting);
    // For an older format the member keeps its present value.
    if (context.Holds(kBeatGapVersion))
        CFileOperater::ReadInt32(is, m_beatGap);

    m_barLines.clear();
    const std::uint32_t barLines = ReadBigEndianCount(is, kBarLineRecordSize);
    for (std::uint32_t i = 0; i < barLines; ++i) {
        BarLineEntry entry;
        for (std::int32_t* word : {&entry.measure, &entry.kind, &entry.mark})
            CFileOperater::ReadInt32(is, *word);
        m_barLines.push_back(entry);
    }
    // The ranges stand last and are left untouched when anything before them failed.
    if (is)
        ranges.Read(is);
}
