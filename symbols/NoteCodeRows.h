#pragma once

#include "model/NoteCodeItem.h"
#include "symbols/FreeNoteCtrl.h"
#include "symbols/FreeStaffNoteCtrl.h"
#include "symbols/OrnamentCtrls.h"

#include <functional>
#include <vector>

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

// The notes of the rows as note records to play, each lasting its value at the
// ticks per quarter note (a dot makes it 1.5 times, two dots 1.75 times the
// truncated length, truncated again), in octave codes 8 to 2 for the octave
// column's three-up to three-down. Short notes take the duration codes of
// typed entry down to a sixteenth; whole and half staff notes sound as four
// and two quarters. Rows whose text names no step give no record, rests a
// record of step 0. The records replace what the array held; their count.
int FreeNoteRowsToNoteCodeItems(const std::vector<FreeNoteRow>& rows, std::vector<NoteCodeItem>& items,
                                int ticksPerQuarter);
int StaffNoteRowsToNoteCodeItems(const std::vector<StaffNoteRow>& rows, std::vector<NoteCodeItem>& items,
                                 int ticksPerQuarter);
// How long a free-note row sounds at the ticks per quarter note, as the
// conversion gives it.
int FreeNoteRowTicks(const FreeNoteRow& row, int ticksPerQuarter);
