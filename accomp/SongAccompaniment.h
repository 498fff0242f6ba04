#pragma once

#include "accomp/StyleRecords.h"
#include "model/FileContext.h"

#include <QString>

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace midi {

// One section of the song's accompaniment plan, in bar order. Stored as six
// little-endian words.
struct SectionPlanEntry {
    // PatternSectionKind; -1 marks an entry to be removed during an edit.
    std::int32_t kind = 0;
    // Position among the entries of its kind, or 0.
    std::int32_t ordinal = 0;
    // Which variation of the style's section group plays.
    std::int32_t variation = 0;
    std::int32_t reserved = 0;
    std::int32_t firstBar = 0;
    // The distance to the next entry's first bar; -1 while the plan is built.
    std::int32_t barCount = 0;

    friend bool operator==(const SectionPlanEntry&, const SectionPlanEntry&) = default;
};

// The style chosen for one time signature of the song.
struct MeterStyleRef {
    std::int32_t numerator = 4;
    std::int32_t denominator = 4;
    // Relative to the styles folder.
    QString styleFile;
    QString second;

    friend bool operator==(const MeterStyleRef&, const MeterStyleRef&) = default;
};

// The song's own accompaniment record, kept with the document and its score
// file: the section plan, the style of every time signature, the style loaded
// for them and the intro and ending lengths the plan was made with. What outlives
// a song (the pattern libraries, the previews) is the engine's, CChordManager.
class CSongAccompaniment {
public:
    std::vector<SectionPlanEntry>& GetSectionPlan() { return m_sectionPlan; }
    const std::vector<SectionPlanEntry>& GetSectionPlan() const { return m_sectionPlan; }
    std::vector<MeterStyleRef>& GetStyleMeterFiles() { return m_styleMeterFiles; }
    const std::vector<MeterStyleRef>& GetStyleMeterFiles() const { return m_styleMeterFiles; }
    // The loaded style: one pattern set per time signature.
    std::vector<StyleMeterSet>& GetMeterSets() { return m_meterSets; }
    const std::vector<StyleMeterSet>& GetMeterSets() const { return m_meterSets; }
    // Bars of the intro chosen for the plan and of the ending; 0 none.
    int nIntroBars = 0;
    int nEndingBars = 0;

    // Everything of the song goes (a new song).
    void Clear();

    // The score file's accompaniment section, from format version 900 on; files
    // of the second product variant have none. The reader returns 1, or 0 when
    // the stream failed.
    void WriteFileSection(std::ostream& os, const FileContext& context) const;
    int ReadFileSection(std::istream& is, const FileContext& context);

    // The section's pieces: the plan entries and the style assignments, each list
    // after its count, the style names in the context's code page. The reader
    // replaces both lists, appending whole entries only; it returns 1, or 0 when
    // the stream failed.
    void WriteSectionPlanAndStyles(std::ostream& os, const FileContext& context) const;
    int ReadSectionPlanAndStyles(std::istream& is, const FileContext& context);

private:
    std::vector<SectionPlanEntry> m_sectionPlan;
    std::vector<MeterStyleRef> m_styleMeterFiles;
    std::vector<StyleMeterSet> m_meterSets;
};

} // namespace midi
