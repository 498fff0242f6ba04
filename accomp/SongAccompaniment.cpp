/*
 * Stores the accompaniment record as two counted lists, the section plan first and then the style
 * of each time signature. The file-section pair decides by format version whether the lists are
 * present, and the plan-and-styles pair does the transfer. The loaded meter sets and the intro and
 * ending lengths are not written. Writer and reader must keep the same order, since nothing in the
 * bytes marks where a list or field begins.
 */
#include "accomp/SongAccompaniment.h"

#include "model/FileOperater.h"

#include <array>
#include <istream>
#include <ostream>

namespace midi {
namespace {

constexpr int kSectionVersion = 900;

// The stored words of a plan entry, in order.
constexpr std::array<std::int32_t SectionPlanEntry::*, 6> kPlanWords = {
    &SectionPlanEntry::kind,     &SectionPlanEntry::ordinal,  &SectionPlanEntry::variation,
    &SectionPlanEntry::reserved, &SectionPlanEntry::firstBar, &SectionPlanEntry::barCount};
// Six words of 4 bytes make 24 bytes an entry.
constexpr std::int64_t kPlanEntrySize = 4 * static_cast<std::int64_t>(kPlanWords.size());
// Two words and two string counts.
constexpr std::int64_t kMinStyleRefSize = 16;

void WritePlanEntry(std::ostream& os, const SectionPlanEntry& entry) {
    // Writer and reader walk the same table, so their field order cannot drift apart; reordering
    // the table changes the stored format.
    for (std::int32_t SectionPlanEntry::*word : kPlanWords)
        CFileOperater::WriteInt32(os, entry.*word);
}

SectionPlanEntry ReadPlanEntry(std::istream& is) {
    SectionPlanEntry entry;
    for (std::int32_t SectionPlanEntry::*word : kPlanWords)
        CFileOperater::ReadInt32(is, entry.*word);
    return entry;
}

void WriteStyleRef(std::ostream& os, const MeterStyleRef& style, int codePage) {
    CFileOperater::WriteInt32(os, style.numerator);
    CFileOperater::WriteInt32(os, style.denominator);
    CFileOperater::WriteString(os, style.styleFile, false, codePage);
    CFileOperater::WriteString(os, style.second, false, codePage);
}

MeterStyleRef ReadStyleRef(std::istream& is, int codePage) {
    MeterStyleRef style;
    CFileOperater::ReadInt32(is, style.numerator);
    CFileOperater::ReadInt32(is, style.denominator);
    style.styleFile = CFileOperater::ReadString(is, false, codePage);
    style.second = CFileOperater::ReadString(is, false, codePage);
    return style;
}

// Reads a count and that many entries; only entries read whole are appended.
template <class Entry, class ReadEntry>
void ReadCountedList(std::istream& is, std::vector<Entry>& list, std::int64_t minEntrySize, ReadEntry readEntry) {
    const std::uint32_t count = CFileOperater::ReadLittleEndian32(is);
    // The count comes from the file, so it is tested against the smallest entry size before the
    // loop relies on it: 10 plan entries need 240 bytes.
    if (!is || !CFileOperater::CountFits(is, count, minEntrySize))
        return;
    for (std::uint32_t i = 0; i < count; ++i) {
        Entry entry = readEntry(is);
        // If the third of five entries fails, the first two stay in the list and the failed stream
        // tells the caller.
        if (!is)
            return;
        list.push_back(std::move(entry));
    }
}

} // namespace

// Assigning a fresh object also resets the public bar counts and the loaded meter sets, not just
// the stored lists.
void CSongAccompaniment::Clear() { *this = CSongAccompaniment(); }

void CSongAccompaniment::WriteFileSection(std::ostream& os, const FileContext& context) const {
    if (context.Holds(kSectionVersion))
        WriteSectionPlanAndStyles(os, context);
}

int CSongAccompaniment::ReadFileSection(std::istream& is, const FileContext& context) {
    // A file without the section counts as success, and the lists keep what they held, because
    // clearing happens only in ReadSectionPlanAndStyles.
    if (!context.Holds(kSectionVersion) || context.variantFile)
        return 1;
    return ReadSectionPlanAndStyles(is, context);
}

void CSongAccompaniment::WriteSectionPlanAndStyles(std::ostream& os, const FileContext& context) const {
    CFileOperater::WriteLittleEndian32(os, static_cast<std::uint32_t>(m_sectionPlan.size()));
    for (const SectionPlanEntry& entry : m_sectionPlan)
        WritePlanEntry(os, entry);
    CFileOperater::WriteLittleEndian32(os, static_cast<std::uint32_t>(m_styleMeterFiles.size()));
    for (const MeterStyleRef& style : m_styleMeterFiles)
        WriteStyleRef(os, style, context.codePage);
}

int CSongAccompaniment::ReadSectionPlanAndStyles(std::istream& is, const FileContext& context) {
    m_sectionPlan.clear();
    m_styleMeterFiles.clear();
    ReadCountedList(is, m_sectionPlan, kPlanEntrySize, ReadPlanEntry);
    // Once the plan has failed, the style list stays empty while the plan keeps its whole entries.
    if (is)
        ReadCountedList(is, m_styleMeterFiles, kMinStyleRefSize,
                        [&context](std::istream& in) { return ReadStyleRef(in, context.codePage); });
    return is ? 1 : 0;
}

} // namespace midi
