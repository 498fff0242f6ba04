#include "fileio/MusicXmlVocabulary.h"

#include <array>

namespace musicxml {
namespace {

struct NoteType {
    const char* name;
    float quarters;
    int durationCode;
};

constexpr std::array<NoteType, 8> kNoteTypes = {{{"128th", 0.03125f, -1},
                                                 {"64th", 0.0625f, -1},
                                                 {"32nd", 0.125f, 0},
                                                 {"16th", 0.25f, 1},
                                                 {"eighth", 0.5f, 2},
                                                 {"quarter", 1.0f, 3},
                                                 {"half", 2.0f, 4},
                                                 {"whole", 4.0f, 6}}};

const NoteType* FindType(const QString& type) {
    for (const NoteType& entry : kNoteTypes) {
        if (type == QLatin1String(entry.name))
            return &entry;
    }
    return nullptr;
}

template <std::size_t N>
int IndexOf(const std::array<const char*, N>& names, const QString& name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (name == QLatin1String(names[i]))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

float TypeQuarters(const QString& type) {
    const NoteType* entry = FindType(type);
    return entry != nullptr ? entry->quarters : 0.0f;
}

int TypeDurationCode(const QString& type) {
    const NoteType* entry = FindType(type);
    return entry != nullptr ? entry->durationCode : -1;
}

float NoteTypeQuarters(const ImportedNote& note) {
    if (note.measureRest != 0)
        return 0.0f;
    const float quarters = TypeQuarters(note.type);
    if (note.dots == 1)
        return quarters * 1.5f;
    if (note.dots == 2)
        return quarters * 1.75f;
    return quarters;
}

int StepOf(const QString& name) {
    static constexpr std::array<const char*, 7> kSteps = {"C", "D", "E", "F", "G", "A", "B"};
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

} // namespace musicxml
