#pragma once

#include <QStringList>

#include <span>

// The drop-down choices the note builders' tables share, in the current
// language; a choice's position is the index a row holds.
namespace note_table {

// The texts of the UI text rows, in order.
QStringList RowTexts(std::span<const int> rows);
// "bb", "b", none, "#", double sharp.
QStringList AccidentalChoices();
// Three octaves up, none, three down.
QStringList OctaveChoices();
// None, one and two dots.
QStringList DotChoices();
// Quarter to 128th.
QStringList DurationChoices();

} // namespace note_table
