/*
 * Turns the words of a MusicXML document into the import's numbers by searching small constant
 * tables. Both note-type functions share one table through FindType, while steps and accidentals
 * go through IndexOf, where a name's position decides its number. No state is kept, and an unknown
 * name gives zero or -1 rather than an error.
 */
#include "fileio/MusicXmlVocabulary.h"

#include <array>

namespace musicxml {
namespace {

struct NoteType {
    const char* name;
    // In 128th notes, 32 to a quarter.
    int length;
    // Not the row number: -1 marks a type without a code, and no row has 5.
    int durationCode;
};

constexpr int k128thsPerQuarter = 32;

constexpr std::array<NoteType, 8> kNoteTypes = {{{"128th", 1, -1},
                                                 {"64th", 2, -1},
                                                 {"32nd", 4, 0},
                                                 {"16th", 8, 1},
                                                 {"eighth", 16, 2},
                                                 {"quarter", 32, 3},
                                                 {"half", 64, 4},
                                                 {"whole", 128, 6}}};

const NoteType* FindType(const QString& type) {
    for (const NoteType& entry : kNoteTypes) {
        if (type == QLatin1String(entry.name))
            return &entry;
    }
    return nullptr;
}

// The position found is the result, so reordering a table changes what its callers return.
template <std::size_t N>
int IndexOf(const std::array<const char*, N>& names, const QString& name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (name == QLatin1String(names[i]))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

Quarters TypeQuarters(const QString& type) {
    const NoteType* entry = FindType(type);
    // An "eighth" gives 16/32, which Quarters reduces to 1/2.
    return entry != nullptr ? Quarters(entry->length, k128thsPerQuarter) : Quarters();
}

int TypeDurationCode(const QString& type) {
    const NoteType* entry = FindType(type);
    return entry != nullptr ? entry->durationCode : -1;
}

int StepOf(const QString& name) {
    static constexpr std::array<const char*, 7> kSteps = {"C", "D", "E", "F", "G", "A", "B"};
    // Adding one turns the -1 of an unknown name into 0 and moves "C" from index 0 to 1.
    return IndexOf(kSteps, name) + 1;
}

int AccidentalOf(const QString& name) {
    static constexpr std::array<const char*, 5> kAccidentals = {"flat-flat", "flat", "natural", "sharp",
                                                                "double-sharp"};
    return IndexOf(kAccidentals, name);
}

int ClefKindOf(const QString& sign, int line) {
    if (sign == QLatin1String("G") && line == 2)
        return 0;
    if (sign == QLatin1String("F") && line == 4)
        return 1;
    if (sign == QLatin1String("C") && line == 3)
        return 2;
    if (sign == QLatin1String("C") && line == 4)
        return 3;
    return -1;
}

QString JoinElided(const QString& before, const QString& after) {
    // With one side empty the other is returned alone, so no stray space starts or ends the
    // syllable.
    if (before.isEmpty())
        return after;
    if (after.isEmpty())
        return before;
    return before + QLatin1Char(' ') + after;
}

} // namespace musicxml
