/*
 * Builds the drop-down lists from rows of the UI text table, mixed with fixed signs such as "bb"
 * and "..". The texts are looked up on every call, so a list built earlier keeps its old strings.
 */
#include "dialogs/NoteTableChoices.h"

#include "texts/LangTexts.h"

namespace note_table {

namespace {
constexpr int kNoneRow = 1443;
// COrnamentRelyNoteDlg lists its octave buttons the other way round: index 0 here is index 6
// there.
constexpr int kOctaveRows[] = {1444, 1445, 1446, kNoneRow, 1447, 1448, 1449};
constexpr int kDoubleSharpRow = 1450;
constexpr int kDurationRows[] = {1451, 1452, 1453, 1454, 1455, 1456};
} // namespace

QStringList RowTexts(std::span<const int> rows) {
    QStringList texts;
    for (const int row : rows)
        texts << g_LangTexts().Row(row);
    return texts;
}

QStringList AccidentalChoices() {
    const CLangTexts& texts = g_LangTexts();
    return {QStringLiteral("bb"), QStringLiteral("b"), texts.Row(kNoneRow), QStringLiteral("#"),
            texts.Row(kDoubleSharpRow)};
}

QStringList OctaveChoices() { return RowTexts(kOctaveRows); }

QStringList DotChoices() { return {g_LangTexts().Row(kNoneRow), QStringLiteral("."), QStringLiteral("..")}; }

QStringList DurationChoices() { return RowTexts(kDurationRows); }

} // namespace note_table
