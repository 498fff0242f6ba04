/*
 * Names the sections of a style and fills the rows that describe them. Every marker name is put
 * together by MakeSectionMarkerName from kind, number, type and bar count, in that order. A row's
 * name is a stored text, so it goes out of date when one of these values changes and must then be
 * made again, for a whole list through RenumberMarkers.
 */
#include "accomp/StyleSections.h"

#include "model/ChordBase.h"
#include "model/MarkerList.h"

#include <array>
#include <map>

namespace midi {
namespace {

constexpr int kKindCount = 5;

// The short names of the five kinds, with and without the Chinese flag.
const std::array<QString, kKindCount>& KindNames(bool chinese) {
    static const std::array<QString, kKindCount> chineseNames = {
        QStringLiteral("A段"), QStringLiteral("加花"), QStringLiteral("B段"), QStringLiteral("前间奏"),
        QStringLiteral("尾奏")};
    static const std::array<QString, kKindCount> latinNames = {
        QStringLiteral("A_Main"), QStringLiteral("Fill"), QStringLiteral("B_Main"), QStringLiteral("PreInt"),
        QStringLiteral("End")};
    return chinese ? chineseNames : latinNames;
}

bool IsKind(int kind) { return kind >= 0 && kind < kKindCount; }

} // namespace

QString MakeSectionMarkerName(int kind, int barCount, int type, bool chinese, int number) {
    // An unknown kind has no short name, so its marker begins with the number.
    QString name = IsKind(kind) ? KindNames(chinese)[static_cast<std::size_t>(kind)] : QString();
    name += QString::number(number);
    // Intros and endings are played in a key, the others on a chord; only the
    // Chinese names tell the two apart.
    const bool inKey = chinese && (kind == kSectionIntro || kind == kSectionEnding);
    if (inKey)
        name += type == 0 ? QStringLiteral("_Maj") : QStringLiteral("_min");
    else
        name += type == 0 ? QStringLiteral("_Maj3") : QStringLiteral("_min3");
    // A single bar is left unsaid. Kind 0 with number 1, type 0 and two bars gives
    // "A_Main1_Maj3_2" in Latin names, and with one bar "A_Main1_Maj3".
    if (barCount > 1)
        name += chinese ? QStringLiteral("_%1小节").arg(barCount) : QStringLiteral("_%1").arg(barCount);
    return name;
}

QString MarkerNameOfSection(const FuncMouldInfo& row, int number, bool chinese) {
    return MakeSectionMarkerName(row.funcindex, row.mcount, row.majtype, chinese, number);
}

void RenumberMarkers(std::vector<FuncMouldInfo>& rows, bool chinese) {
    std::map<int, int> counters;
    for (FuncMouldInfo& row : rows) {
        // A kind met for the first time starts at 0, and each kind counts on its own, so rows of
        // different kinds may be mixed.
        int& counter = counters[row.funcindex];
        // Only major rows advance the count, so a minor row shares the number of the major row
        // before it: major, minor, major become 1, 1, 2. A minor row ahead of any major of its
        // kind gets 0.
        if (row.majtype == 0)
            ++counter;
        row.strmark = MarkerNameOfSection(row, counter, chinese);
    }
}

int DefaultSectionBars(int kind) {
    switch (kind) {
    case kSectionIntro: return 4;
    case kSectionEnding: return 2;
    default: return 1;
    }
}

// The marker name is left as it was, so it still tells the old kind until the row is named again.
// A number that is no kind is stored too, but bars and type then stay.
void SetSectionKind(FuncMouldInfo& row, int kind) {
    row.funcindex = kind;
    if (!IsKind(kind))
        return;
    row.mcount = DefaultSectionBars(kind);
    row.majtype = 0;
}

std::optional<FuncMouldInfo> SectionRowFromMarkerSection(const CMarkerList& markers, int sectionIndex, int number,
                                                         bool chinese) {
    const std::vector<MarkerSection>& sections = markers.GetSections();
    if (sectionIndex < 0 || sectionIndex >= static_cast<int>(sections.size()))
        return std::nullopt;
    const MarkerSection& section = sections[static_cast<std::size_t>(sectionIndex)];
    FuncMouldInfo row;
    row.funcindex = section.kind;
    row.majtype = 0;
    row.mstart = section.firstBar;
    row.mcount = section.barCount;
    row.strinfo.clear();
    // The name comes last because it is made from the kind, bar count and type set above.
    row.strmark = MarkerNameOfSection(row, number, chinese);
    return row;
}

} // namespace midi
