// Smart adding: the notes clicked one after another, and the catalogue
// entries placed at them together.

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongEdit.h"
#include "model/NoteOnMessage.h"
#include "model/ScoreFont.h"
#include "platform/gdi/DcState.h"
#include "render/NotationPainter.h"
#include "symbols/RgnSelCtrl.h"
#include "shell/Global.h"
#include "shell/OpenDocument.h"
#include "symbols/GraphCtrls.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Clears the mark on all the track's messages, not just notes. ClearSelectedNotes falls back on
// this when the list is empty and so cannot say which notes are marked.
void UnmarkCurrentTrack(const Global& global) {
    midi::CMidiTrack* track = global.GetCurrentTrack();
    if (track == nullptr)
        return;
    for (const midi::CMidiEvent& event : track->GetEvents())
        if (midi::CMidiMessage* message = event.GetMessage())
            message->SetSelected(0);
}

// How far style 53 moves a bent slur down for its depth.
int Style53Drop(int depth) {
    // Expects a depth without sign. The drop does not grow evenly: 4 gives 4, 5 gives 3, 7 gives
    // 7, 11 gives 14, 13 gives 19 and 33 gives 48.
    if ((depth >= 1 && depth <= 4) || (depth >= 7 && depth <= 10))
        return depth;
    if (depth == 5 || depth == 6)
        return depth - 2;
    if (depth == 11 || depth == 12)
        return depth + 3;
    if (depth >= 13 && depth <= 16)
        return depth + 6;
    if (depth >= 17 && depth <= 24)
        return depth + 9;
    if (depth >= 25 && depth <= 32)
        return depth + 12;
    return depth + 15;
}

// The share of the slope a slur's curve follows: less for steeper slopes.
double SlopeFactor(int slope) {
    struct Step {
        int upTo;
        double factor;
    };
    // The first step that fits wins, so the limits must stay in ascending order. A slope of 10
    // passes 4 and 8 and takes 0.65; one above 36 takes 0.4. The slope must come without its sign,
    // or a negative one would match the first step.
    static constexpr Step kSteps[] = {{4, 0.85}, {8, 0.75}, {12, 0.65}, {16, 0.55}, {20, 0.5},
                                      {24, 0.48}, {28, 0.46}, {36, 0.43}};
    for (const Step& step : kSteps)
        if (slope <= step.upTo)
            return step.factor;
    return 0.4;
}

// The symbol of an entry spanning two listed notes, placed but not yet in a
// track; null when an index is outside the list, a note is gone or the maker
// gives nothing.
std::unique_ptr<CSymbolBase> MakeSpanningSymbol(const CSymbolScene& scene, Global& global, const SymbolEntry& entry,
                                                const Global::SymbolMaker& make, int first, int last) {
    const std::vector<midi::NoteRef>& list = global.SmartAddNoteList();
    const int count = static_cast<int>(list.size());
    // first and last are positions in the list, not event indexes.
    if (first < 0 || first >= count || last < 0 || last >= count)
        return nullptr;
    const midi::NoteRef& firstNote = list[static_cast<std::size_t>(first)];
    const midi::NoteRef& lastNote = list[static_cast<std::size_t>(last)];
    if (global.GetListedNote(firstNote) == nullptr || global.GetListedNote(lastNote) == nullptr)
        return nullptr;
    std::unique_ptr<CSymbolBase> symbol = make();
    if (symbol == nullptr)
        return nullptr;
    // Notes are drawn where the views place symbols (the page view is a whole
    // page, the scroll view lays its rows out scrolled): no offset to add.
    // The note earlier in the track is the left end, whichever was clicked first.
    const bool firstIsLeft = firstNote.eventIndex <= lastNote.eventIndex;
    // Comparing event indexes gives the order within one track, which holds because SelectNote and
    // the collecting methods keep the list to a single track. GetNoteRect takes the list position,
    // so that is what is chosen here.
    const platform::Rect left = global.GetNoteRect(firstIsLeft ? first : last);
    const platform::Rect right = global.GetNoteRect(firstIsLeft ? last : first);
    const platform::Rect placed = Global::PlaceAtNote(left, entry);
    // The span ends at the middle of the right note: a note from 100 to 120 gives 110. Its left
    // edge comes from PlaceAtNote and so includes the entry's own offset.
    const int x2 = right.right - static_cast<int>((right.right - right.left) * 0.5);

    double height = 10;
    // For these two codes the height follows from the width of the span; other entries keep 10.
    if (entry.code == 53 || entry.code == 59)
        height = std::trunc(2 * g_NotationPainter().GetSlurHeight(x2 - placed.left));
    // Numbered rows stand on one line: only staff notes give a slope.
    int slope = 0;
    if (global.RowPart() != Global::kNumberedRow) {
        // Positive when the right note is higher, as y grows downwards: tops of 120 and 100 give
        // 20. A sloped symbol gets 0.6 of the height, so 10 becomes 6.
        slope = left.top - right.top;
        if (slope != 0)
            height *= 0.6;
    }
    platform::Rect rect{placed.left, 0, x2, 0};
    if (entry.placement == 1) {  // below
        // With bottoms at 150 and 160 and an offset of 3, the top is 10 + 150 = 160.
        rect.top = std::abs(13 - entry.yOffset) + std::min(left.bottom, right.bottom);
        rect.bottom = static_cast<int>(rect.top + height);
    } else {
        // Clears the higher of the two notes: with tops at 120 and 100 and an offset of 2, the
        // bottom is 93, and a height of 6 puts the top at 87.
        rect.bottom = std::min(left.top, right.top) - entry.yOffset - 5;
        rect.top = static_cast<int>(rect.bottom - height);
    }
    // The entry's offset can push the left edge past x2. The edges are then exchanged, and the
    // slope changes sign so that it still reads from left to right.
    if (rect.right < rect.left) {
        std::swap(rect.left, rect.right);
        slope = -slope;
    }
    // Must come before the bounds are set, because it changes rect in place.
    Global::FitSlurToSlope(*symbol, rect, slope);
    const CSymbolRow* row = global.IsPageViewActive() ? global.GetSelectedRow() : nullptr;
    symbol->SetTrackIndex(firstNote.track);
    symbol->SetBoundsInt(scene, rect.left, rect.top, rect.right, rect.bottom, row);
    return symbol;
}

} // namespace

// Marks a note and adds it to the list, returning the new list length, or 0 for a negative track.
int Global::SelectNote(int track, int event, bool appending) {
    if (track < 0)
        return 0;
    std::vector<midi::NoteRef>& list = m_state.m_smartAddNotes;
    // Clearing has to come before the new note is marked: with an empty list it unmarks the whole
    // current track, the new note included.
    if (!appending)
        ClearSelectedNotes();
    SelectNoteEvent(track, event, true);
    // The list holds notes of one track. Appending a note of track 1 to three notes of track 0
    // restarts the list with that note and returns 1.
    if (!list.empty() && list.front().track != track) {
        list.assign(1, midi::NoteRef{track, event});
        return 1;
    }
    list.push_back(midi::NoteRef{track, event});
    return static_cast<int>(list.size());
}

void Global::ClearSelectedNotes() {
    std::vector<midi::NoteRef>& list = m_state.m_smartAddNotes;
    if (list.empty()) {
        UnmarkCurrentTrack(*this);
        return;
    }
    // The list is what leads to the marked notes, so the marks go first and the list after them.
    for (const midi::NoteRef& ref : list)
        SelectNoteEvent(ref.track, ref.eventIndex, false);
    list.clear();
}

// Gives the rectangle stored in the note for the row kind being edited. It is empty for a position
// outside the list, a note that is gone or another row kind.
platform::Rect Global::GetNoteRect(int index) const {
    const std::vector<midi::NoteRef>& list = m_state.m_smartAddNotes;
    if (index < 0 || index >= static_cast<int>(list.size()))
        return {};
    const midi::CNoteOnMessage* note = GetListedNote(list[static_cast<std::size_t>(index)]);
    if (note == nullptr)
        return {};
    if (RowPart() == kNumberedRow)
        return note->GetNumberedRect();
    if (RowPart() == kStaffRow)
        return note->GetStaffRect();
    return {};
}

platform::Rect Global::PlaceAtNote(const platform::Rect& note, const SymbolEntry& entry) {
    gdi::CDcState dc;
    dc.SelectFont(CreatePointFont(entry.size * 10, entry.face, entry.bold != 0, entry.italic != 0));
    // The entry's character is measured in its own font, so the returned box is exactly as large
    // as its text extent.
    const QSize extent = dc.TextExtent(QString(QChar(static_cast<char16_t>(entry.code))));
    const int cx = extent.width();
    const int cy = extent.height();
    const int dx = entry.xOffset;
    const int dy = entry.yOffset;
    int x = 0;
    int y = 0;
    // A positive yOffset moves the box up in all four placements. Above a note with left 100 and
    // top 200, offsets 2 and 4 and a height of 20 give x 102 and y 173, so the box ends at 193. An
    // unknown placement leaves the box at the origin.
    switch (entry.placement) {
    case 0:  // above
        x = note.left + dx;
        y = note.top - dy - cy - 3;
        break;
    case 1:  // below
        x = note.left + dx;
        y = note.bottom - dy + 3;
        break;
    case 2:  // left
        x = note.left + dx - cx - 3;
        y = note.top - dy - 3;
        break;
    case 3:  // right
        x = note.right + dx + 3;
        y = note.top - dy - 3;
        break;
    default:
        break;
    }
    return {x, y, x + cx, y + cy};
}

// Returns the number of symbols added. Glyph and text entries give one symbol per note; other
// kinds, except bar lines, give a single symbol spanning the first and last listed notes.
int Global::AddAtSelectedNotes(const CSymbolScene& scene, const SymbolEntry& entry, const SymbolMaker& make) {
    const std::vector<midi::NoteRef>& list = m_state.m_smartAddNotes;
    if (list.empty() || entry.type == kEntryBarLine)
        return 0;
    if (entry.type != kEntryGlyph && entry.type != kEntryText)
        return AddSpanningSymbol(scene, entry, make, 0, static_cast<int>(list.size()) - 1) ? 1 : 0;
    // The symbols belong to the notes' track, whichever track is current.
    const int trackIndex = list.front().track;
    if (GetTrack(trackIndex) == nullptr)
        return 0;
    // A row is passed only in the page view; otherwise the symbol gets its bounds with a null row.
    const CSymbolRow* row = IsPageViewActive() ? GetSelectedRow() : nullptr;
    CSongEdit edit = OpenDocument(*this).Edit();
    int added = 0;
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        if (GetListedNote(list[static_cast<std::size_t>(i)]) == nullptr)
            continue;
        std::unique_ptr<CSymbolBase> symbol = make();
        if (symbol == nullptr)
            continue;
        // GetNoteRect needs the list position, which is why the loop counts instead of walking the
        // references.
        const platform::Rect placed = PlaceAtNote(GetNoteRect(i), entry);
        // Placed against the notes' track: a symbol without one would take the current track's rows.
        symbol->SetTrackIndex(trackIndex);
        symbol->SetBoundsInt(scene, placed.left, placed.top, placed.right, placed.bottom, row);
        symbol->SetSelected(1);
        // Ownership passes to the track here, so the symbol must be fully set up before this.
        edit.Track(trackIndex, false)->InsertSymbol(std::move(symbol));
        ++added;
    }
    edit.Commit();
    return added;
}

bool Global::AddSpanningSymbol(const CSymbolScene& scene, const SymbolEntry& entry, const SymbolMaker& make, int first,
                               int last) {
    // The symbol is made before the edit is opened, so a failed span commits nothing.
    std::unique_ptr<CSymbolBase> symbol = MakeSpanningSymbol(scene, *this, entry, make, first, last);
    if (symbol == nullptr)
        return false;
    CSongEdit edit = OpenDocument(*this).Edit();
    const int trackIndex = symbol->GetTrackIndex();
    symbol->SetSelected(1);
    edit.Track(trackIndex, false)->InsertSymbol(std::move(symbol));
    edit.Commit();
    return true;
}

// Works inside the caller's edit and leaves the commit to the caller. Unlike AddSpanningSymbol, it
// leaves the new symbol unselected. On false, nothing has been inserted.
bool Global::AddSpanningSymbolQuietly(const CSymbolScene& scene, CSongEdit& edit, const SymbolEntry& entry,
                                      const SymbolMaker& make, int first, int last) {
    std::unique_ptr<CSymbolBase> symbol = MakeSpanningSymbol(scene, *this, entry, make, first, last);
    if (symbol == nullptr)
        return false;
    symbol->SetSelected(0);
    midi::CMidiTrack* track = edit.Track(symbol->GetTrackIndex(), false);
    if (track == nullptr)
        return false;
    track->InsertSymbol(std::move(symbol));
    return true;
}

// Adjusts both the symbol's right end and the caller's rectangle. A symbol of another class or a
// zero slope changes neither, and other styles just have their right-end offset reset.
void Global::FitSlurToSlope(CSymbolBase& symbol, platform::Rect& rect, int slope) {
    auto* graph = dynamic_cast<CGraphCtrls*>(&symbol);
    if (graph == nullptr || slope == 0)
        return;
    const int style = graph->GetCatalogueCode();
    if (style != 53 && style != 59) {
        graph->SetRightEndOffset(0);
        return;
    }
    graph->SetRightEndOffset(slope);
    const int steepness = std::abs(slope);
    // The product is cut to a whole number: a slope of 10 or -10 gives 6.5 and so a depth of 6.
    const int depth = static_cast<int>(steepness * SlopeFactor(steepness));
    const int e = std::abs(depth);
    const int drop = style == 59 ? -5 : Style53Drop(e);
    // The box grows by the depth, then moves as a whole by the drop. With depth 6, style 53 drops
    // by 4, so the top moves 4 down and the bottom 10; style 59 moves the top 5 up and the bottom
    // 1 down.
    rect.bottom += depth;
    rect.top += drop;
    rect.bottom += drop;
}
