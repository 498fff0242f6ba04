#pragma once

#include "model/NoteCodeItem.h"
#include "symbols/FreeNoteCtrl.h"
#include "symbols/FreeStaffNoteCtrl.h"
#include "symbols/OrnamentCtrls.h"

#include <functional>

// The conversions between typed note records and the rows of hand-built notes:
// a typed code previewed as free-note rows, and free-note rows, staff-note rows
// and grace notes read back as note records for playing and laying them out.

// The free-note row that shows the record: octave codes 8 to 2 as the octave
// column's three-up to three-down, underlines for the short durations, the
// record's text or else its step.
FreeNoteRow NoteCodeItemToFreeNoteRow(const NoteCodeItem& item);
// The free-note row the builder makes of a typed record: the record's step as
// its text, octave codes 8 down to 2 as the octave column's three-up to
// three-down, one duration line per halving down to a 128th, and the starting
// widths of a typed cell until it is measured.
FreeNoteRow NoteCodeItemToBuilderRow(const NoteCodeItem& item);
// The ticks are left as the record's default.
NoteCodeItem FreeNoteRowToNoteCodeItem(const FreeNoteRow& row);
// The ticks are left as the record's default; a half note (duration 7) becomes
// duration code 1.
NoteCodeItem StaffNoteRowToNoteCodeItem(const StaffNoteRow& row);
// The ticks are the note's length as note input measures it.
NoteCodeItem OrnamentNoteToNoteCodeItem(const GraceNoteEntry& note,
                                        const std::function<int(const NoteCodeItem&)>& lengthOf);
