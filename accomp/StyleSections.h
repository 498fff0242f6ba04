#pragma once

#include "accomp/StyleFiles.h"

#include <QString>

#include <optional>
#include <vector>

class CMarkerList;

// The section rows of a style made from a song: their marker names, their
// numbering, the bars a kind starts with, and rows made from the song's
// markers. No window here: the style-from-song window shows and edits them.
namespace midi {

// The marker name of a section: the kind's short name ("A段", "加花", "B段",
// "前间奏", "尾奏" with the Chinese flag, else "A_Main", "Fill", "B_Main",
// "PreInt", "End"; empty for another kind), the number, the form ("_Maj3" or
// "_min3"; with the Chinese flag intros and endings "_Maj" or "_min") and,
// above one bar, the bars ("_%d小节" with the Chinese flag, else "_%d").
// A type of 0 is the major form, any other the minor form.
QString MakeSectionMarkerName(int kind, int barCount, int type, bool chinese, int number);

// The name of a row with the given number, from its kind, bars and type.
QString MarkerNameOfSection(const FuncMouldInfo& row, int number, bool chinese);

// Every row's marker name made again in table order: a major row counts up
// its kind's number, a minor row shares the number of the major row before it.
void RenumberMarkers(std::vector<FuncMouldInfo>& rows, bool chinese);

// The bars a row of the kind starts with: 4 for an intro, 2 for an ending, 1
// for the others.
int DefaultSectionBars(int kind);

// The row becomes one of the kind; for the five kinds its bars become the
// kind's default and its type 0 (major).
void SetSectionKind(FuncMouldInfo& row, int kind);

// A row from one section of the song's marker list (built with its sections):
// its kind, first bar and bars, type 0, no remark, and the marker name of the
// number. None for an index outside the list's sections.
std::optional<FuncMouldInfo> SectionRowFromMarkerSection(const CMarkerList& markers, int sectionIndex, int number,
                                                         bool chinese);

} // namespace midi
