// Smart adding: the catalogue entries placed together at the notes clicked
// one after another.

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongEdit.h"
#include "model/NoteOnMessage.h"
#include "model/ScoreFont.h"
#include "platform/gdi/DcState.h"
#include "model/SymbolPainter.h"
#include "symbols/RgnSelCtrl.h"
#include "shell/PageLayout.h"
#include "shell/SelectedNotes.h"
#include "shell/SmartAdding.h"
#include "shell/SongAccess.h"
#include "shell/SongDocument.h"
#include "shell/WorkState.h"
#include "symbols/GraphCtrls.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Puts a new symbol into an edit's copy of its track, selected there.
void InsertSelected(CMusicScore& song, midi::CMidiTrack& track, std::unique_ptr<CSymbolBase> symbol) {
    // Taken before the move, since symbol is null afterwards; the object itself stays where it is,
    // so the reference still names it for the selection.
    const CSymbolBase& placed = *symbol;
    track.InsertSymbol(std::move(symbol));
    song.Selection().Select(track, placed, true);
}

// How far style 53 moves a bent slur down for its depth.
int Style53Drop(int depth) {
    // The bands use different offsets: depth 3 gives 3, 6 gives 4, 12 gives 15, 20 gives 29 and 40
    // gives 55.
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
    static constexpr Step kSteps[] = {{4, 0.85}, {8, 0.75},  {12, 0.65}, {16, 0.55},
                                      {20, 0.5}, {24, 0.48}, {28, 0.46}, {36, 0.43}};
    // The first step that reaches the slope wins, so the table must stay in ascending order: 10
    // takes the 12 step and gives 0.65, anything above 36 gets 0.4. The slope is expected without
    // its sign.
    for (const Step& step : kSteps)
        if (slope <= step.upTo)
            return step.factor;
    return 0.4;
}

} // namespace

std::unique_ptr<CSymbolBase> CSmartAdding::MakeSpanningSymbol(const CSymbolScene& scene, const CDrawnNotes& drawn,
                                                              const SymbolEntry& entry, const SymbolMaker& make,
                                                              int first, int last) {
    const std::vector<midi::NoteRef>& list = m_notes.SmartAddNoteList();
    const int count = static_cast<int>(list.size());
    if (first < 0 || first >= count || last < 0 || last >= count)
        return nullptr;
    const midi::NoteRef& firstNote = list[static_cast<std::size_t>(first)];
    const midi::NoteRef& lastNote = list[static_cast<std::size_t>(last)];
    if (m_notes.GetListedNote(firstNote) == nullptr || m_notes.GetListedNote(lastNote) == nullptr)
        return nullptr;
    std::unique_ptr<CSymbolBase> symbol = make();
    if (symbol == nullptr)
        return nullptr;
    // Notes are drawn where the views place symbols (the page view is a whole
    // page, the scroll view lays its rows out scrolled): no offset to add.
    // The note earlier in the track is the left end, whichever was clicked first.
    const bool firstIsLeft = firstNote.eventIndex <= lastNote.eventIndex;
    const platform::Rect left = m_notes.GetNoteRect(firstIsLeft ? first : last, drawn);
    const platform::Rect right = m_notes.GetNoteRect(firstIsLeft ? last : first, drawn);
    const platform::Rect placed = PlaceAtNote(left, entry);
    // The right end is the middle of the right note: edges 100 and 111 give 111 - 5 = 106, as the
    // cast drops the half.
    const int x2 = right.right - static_cast<int>((right.right - right.left) * 0.5);

    double height = 10;
    // These two codes size the height by the span; any other entry starts from 10. A painter
    // height of 7.6 gives 15, and 9 once a slope scales it by 0.6.
    if (entry.code == 53 || entry.code == 59)
        height = std::trunc(2 * scene.GetPainter()->GetSlurHeight(x2 - placed.left));
    // Numbered rows stand on one line: only staff notes give a slope.
    int slope = 0;
    if (m_work.RowPart() != CWorkState::kNumberedRow) {
        // y grows downwards, so a positive slope means the right note stands higher.
        slope = left.top - right.top;
        if (slope != 0)
            height *= 0.6;
    }
    platform::Rect rect{placed.left, 0, x2, 0};
    if (entry.placement == 1) { // below
        rect.top = std::abs(13 - entry.yOffset) + std::min(left.bottom, right.bottom);
        rect.bottom = static_cast<int>(rect.top + height);
    } else {
        // Tops of 50 and 40 with an offset of 2 give 40 - 2 - 5 = 33; a height of 6 then puts the
        // top edge at 27.
        rect.bottom = std::min(left.top, right.top) - entry.yOffset - 5;
        rect.top = static_cast<int>(rect.bottom - height);
    }
    // An x offset can push the placed left edge past the right note's middle; the ends then trade
    // places, so the slope changes sign with them.
    if (rect.right < rect.left) {
        std::swap(rect.left, rect.right);
        slope = -slope;
    }
    // Has to come before the bounds are set, because it can shift the top and bottom of rect.
    FitSlurToSlope(*symbol, rect, slope);
    const CSymbolRow* row = PlacementRow();
    symbol->SetTrackIndex(firstNote.track);
    symbol->SetBoundsInt(scene, rect.left, rect.top, rect.right, rect.bottom, row);
    return symbol;
}

const CSymbolRow* CSmartAdding::PlacementRow() const {
    return m_work.IsPageViewActive() ? m_pages.GetSelectedRow() : nullptr;
}

platform::Rect PlaceAtNote(const platform::Rect& note, const SymbolEntry& entry) {
    gdi::CDcState dc;
    // The extent must be measured in the entry's own font, since it sets the size of the result
    // and, above or left of the note, its position too.
    dc.SelectFont(CreatePointFont(entry.size * 10, entry.face, entry.bold != 0, entry.italic != 0));
    const QSize extent = dc.TextExtent(QString(QChar(static_cast<char16_t>(entry.code))));
    const int cx = extent.width();
    const int cy = extent.height();
    const int dx = entry.xOffset;
    const int dy = entry.yOffset;
    int x = 0;
    int y = 0;
    // A positive y offset raises the symbol in each of the four placements. Above a note at left
    // 100, top 50, an 8 by 12 glyph with offsets 2 and 4 gets x 102 and y 50 - 4 - 12 - 3 = 31, so
    // the rectangle is 102, 31, 110, 43.
    switch (entry.placement) {
    case 0: // above
        x = note.left + dx;
        y = note.top - dy - cy - 3;
        break;
    case 1: // below
        x = note.left + dx;
        y = note.bottom - dy + 3;
        break;
    case 2: // left
        x = note.left + dx - cx - 3;
        y = note.top - dy - 3;
        break;
    case 3: // right
        x = note.right + dx + 3;
        y = note.top - dy - 3;
        break;
    default:
        break;
    }
    return {x, y, x + cx, y + cy};
}

int CSmartAdding::AddAtSelectedNotes(const CSymbolScene& scene, const CDrawnNotes& drawn, const SymbolEntry& entry,
                                     const SymbolMaker& make) {
    const std::vector<midi::NoteRef>& list = m_notes.SmartAddNoteList();
    if (list.empty() || entry.type == kEntryBarLine)
        return 0;
    // With a single listed note both indices are 0, and the symbol ends at that note's own middle.
    if (entry.type != kEntryGlyph && entry.type != kEntryText)
        return AddSpanningSymbol(scene, drawn, entry, make, 0, static_cast<int>(list.size()) - 1) ? 1 : 0;
    // The symbols belong to the notes' track, whichever track is current.
    const int trackIndex = list.front().track;
    if (m_song.GetTrack(trackIndex) == nullptr)
        return 0;
    const CSymbolRow* row = PlacementRow();
    CSongEdit edit = m_song.OpenDocument().Edit();
    int added = 0;
    // i stays the position in the list even when notes are skipped, because GetNoteRect is asked
    // by that position.
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        if (m_notes.GetListedNote(list[static_cast<std::size_t>(i)]) == nullptr)
            continue;
        std::unique_ptr<CSymbolBase> symbol = make();
        if (symbol == nullptr)
            continue;
        const platform::Rect placed = PlaceAtNote(m_notes.GetNoteRect(i, drawn), entry);
        // Placed against the notes' track: a symbol without one would take the current track's rows.
        symbol->SetTrackIndex(trackIndex);
        symbol->SetBoundsInt(scene, placed.left, placed.top, placed.right, placed.bottom, row);
        InsertSelected(m_song.GetMusicScore(), *edit.Track(trackIndex, false), std::move(symbol));
        ++added;
    }
    edit.Commit();
    return added;
}

bool CSmartAdding::AddSpanningSymbol(const CSymbolScene& scene, const CDrawnNotes& drawn, const SymbolEntry& entry,
                                     const SymbolMaker& make, int first, int last) {
    // Made before the edit is opened, so a failure returns without having started one.
    std::unique_ptr<CSymbolBase> symbol = MakeSpanningSymbol(scene, drawn, entry, make, first, last);
    if (symbol == nullptr)
        return false;
    CSongEdit edit = m_song.OpenDocument().Edit();
    // Read before the call below, because the move there may empty symbol before the other
    // argument is evaluated.
    const int trackIndex = symbol->GetTrackIndex();
    InsertSelected(m_song.GetMusicScore(), *edit.Track(trackIndex, false), std::move(symbol));
    edit.Commit();
    return true;
}

bool CSmartAdding::AddSpanningSymbolQuietly(const CSymbolScene& scene, const CDrawnNotes& drawn, CSongEdit& edit,
                                            const SymbolEntry& entry, const SymbolMaker& make, int first, int last) {
    std::unique_ptr<CSymbolBase> symbol = MakeSpanningSymbol(scene, drawn, entry, make, first, last);
    if (symbol == nullptr)
        return false;
    // The caller commits the edit. If the track is missing, the symbol is destroyed with its
    // pointer on return.
    midi::CMidiTrack* track = edit.Track(symbol->GetTrackIndex(), false);
    if (track == nullptr)
        return false;
    track->InsertSymbol(std::move(symbol));
    return true;
}

void FitSlurToSlope(CSymbolBase& symbol, platform::Rect& rect, int slope) {
    auto* graph = dynamic_cast<CGraphCtrls*>(&symbol);
    if (graph == nullptr || slope == 0)
        return;
    const int style = graph->GetCatalogueCode();
    if (style != 53 && style != 59) {
        graph->SetRightEndOffset(0);
        return;
    }
    // The signed slope is kept as the end offset, while the rectangle depends on its size alone.
    graph->SetRightEndOffset(slope);
    const int steepness = std::abs(slope);
    // A slope of -10 gives 10 * 0.65 = 6.5, cut to 6. Style 53 then drops by 4, moving the top by
    // 4 and the bottom by 10; style 59 moves them by -5 and 1.
    const int depth = static_cast<int>(steepness * SlopeFactor(steepness));
    const int e = std::abs(depth);
    const int drop = style == 59 ? -5 : Style53Drop(e);
    rect.bottom += depth;
    rect.top += drop;
    rect.bottom += drop;
}
