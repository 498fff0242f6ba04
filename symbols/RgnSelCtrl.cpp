/*
 * Implements one row of a score page: its place on the page, the bars and track it shows, hit
 * tests on it, and the drawing of its symbols, current-row mark and position lines. The row owns
 * little of this. It asks its host for the scene and playing state, its system for horizontal and
 * vertical extent, and a line table for its bars, and it looks up its track by index in the live
 * song. A host must be set before anything that reaches the scene. The records hold only the base
 * part and the spare words, so the layout has to be supplied separately.
 */
#include "symbols/RgnSelCtrl.h"

#include "model/EventList.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongPageRecords.h"
#include "model/SymbolPainter.h"
#include "model/SymbolScene.h"
#include "model/TimeGrid.h"
#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DcState.h"
#include "symbols/RecordFields.h"
#include "symbols/ScoreRowHost.h"

#include <QPen>
#include <QRect>

#include <algorithm>
#include <stdexcept>

namespace {

// How far the hit band of a row reaches past its right edge.
constexpr int kBandTail = 50;
// The input line's alpha, which the settings do not store.
constexpr int kInputLineAlpha = 180;
// The play line reaches above and stops short of the system.
constexpr int kPlayLineAbove = 10;
constexpr int kPlayLineShort = 6;
// The ruler above the current row.
constexpr int kRulerGap = 30;

// The colour's alpha is always replaced by the one given.
QColor WithAlpha(std::uint32_t colour, int alpha) {
    QColor c = ColorFromColorRef(colour);
    c.setAlpha(alpha);
    return c;
}

} // namespace

CRgnSelCtrl::CRgnSelCtrl() {
    SetPageRole(kOnPage);
    SetRowBinding(kNoRow);
    SizeLimits().SetSizeLimits(10, 10, -1, -1);
}

// Throws instead of returning null, so callers use the reference unchecked. Scene() goes through
// here too and throws in the same case.
CScoreRowHost& CRgnSelCtrl::Host() const {
    if (m_host == nullptr)
        throw std::logic_error("the row has no host");
    return *m_host;
}

const CSymbolScene& CRgnSelCtrl::Scene() const { return Host().GetScene(); }

// Host, system and line table are taken over as pointers, so both rows then refer to the same
// objects. The page rectangle and the spare words are not copied here.
void CRgnSelCtrl::CopyRowLayout(const CRgnSelCtrl& other) {
    m_host = other.m_host;
    m_system = other.m_system;
    m_displayMode = other.m_displayMode;
    m_rowTrack = other.m_rowTrack;
    m_currentRow = other.m_currentRow;
    m_baseHeight = other.m_baseHeight;
    m_extraHeight = other.m_extraHeight;
    m_baseLineMargin = other.m_baseLineMargin;
    m_lines = other.m_lines;
    m_lineIndex = other.m_lineIndex;
}

// Top and bottom are taken as page pixels, while the base line margin is scaled by the zoom first.
// The result is the height with the zoom divided out and rounded: top 100, bottom 200, margin 10
// and zoom 2 give a page bottom of 220, 120 pixels and a result of 60. A zoom of zero or less
// returns the pixels undivided. The row also stops being the current one.
int CRgnSelCtrl::PlaceOnPage(double top, double bottom, float zoom) {
    SetCurrentRow(0);
    platform::Rect page = GetPageRect();
    page.top = static_cast<int>(top);
    page.bottom = static_cast<int>(static_cast<float>(GetBaseLineMargin()) * zoom + bottom);
    SetPageRect(page);
    const int pixels = page.bottom - page.top;
    return zoom > 0.0f ? static_cast<int>(static_cast<float>(pixels) / zoom + 0.5f) : pixels;
}

// The tests run in order of precedence. An accompaniment row follows its own switch, and the
// answer is stored as its display mode, overwriting the earlier one. For other rows an explicit
// mode decides, and only the automatic mode looks at the song.
bool CRgnSelCtrl::IsShownOfKind(bool blankBars, bool accompanimentShown, int otherNotationOnly) {
    if (IsAccompanimentRow()) {
        SetDisplayMode(accompanimentShown ? kAlwaysShown : kNeverShown);
        return accompanimentShown;
    }
    if (GetDisplayMode() != kShownAutomatically)
        return GetDisplayMode() != kNeverShown;
    const CMusicScore* song = Scene().GetLiveSong();
    if (song == nullptr)
        return true;
    if (song->GetOptions().scoreType == otherNotationOnly)
        return false;
    const CSongPageRecords* pages = song->GetPageRecords();
    // A row is hidden for being blank only when its bars are blank and the page records ask for
    // it; without page records it stays shown.
    return !(blankBars && pages != nullptr && pages->HidesBlankRows());
}

// Returns null for a missing song and for an index outside its tracks, so a non-null result also
// proves that there is a live song.
const midi::CMidiTrack* CRgnSelCtrl::GetRowTrack() const {
    const CMusicScore* song = Scene().GetLiveSong();
    if (song == nullptr || m_rowTrack < 0 || m_rowTrack >= song->GetTrackCount())
        return nullptr;
    return song->GetTrack(m_rowTrack);
}

// The track is set even when nothing is found, while the event stays -1 unless the result is true.
// Notes in triplet slots are tried first, over all groups of the track, so such a note wins where
// it overlaps an ordinary one.
bool CRgnSelCtrl::FindDrawnNote(int x, int y, CDrawnNotes::Kind kind, int& track, int& event) const {
    track = GetTrackIndex();
    event = -1;
    const midi::CMidiTrack* row = GetRowTrack();
    if (row == nullptr || row->IsAccompaniment())
        return false;
    const CDrawnNotes& drawn = Host().GetDrawnNotes();
    const auto drawnAt = [&](int index) {
        // Slot notes carry stored event indices, so the range is checked before the event list is
        // indexed.
        if (index < 0 || index >= row->GetEventCount())
            return false;
        return drawn.Contains(kind, track, index, &row->GetEvents()[static_cast<std::size_t>(index)], x, y);
    };
    for (const TripletGroup& group : row->Analysis().GetTripletGroups().GetGroups()) {
        for (const std::vector<TripletSlotNote>& notes : group.slotNotes) {
            for (const TripletSlotNote& note : notes) {
                if (drawnAt(note.event)) {
                    event = note.event;
                    return true;
                }
            }
        }
    }
    const CMeasureInfo& grid = Scene().GetLiveSong()->GetMeasureInfo();
    // An empty grid has to leave here, because the clamp below would get an upper bound of -1,
    // under its lower bound of 0.
    if (grid.GetMeasureCount() == 0)
        return false;
    const int bar = std::clamp(GetFirstBar(), 0, grid.GetMeasureCount() - 1);
    const int first = row->Events().FindEventIndex(MeasureBeatStepToTick(grid, bar, 0, 0), 0);
    // Starts at the row's first bar to skip earlier events, with a negative search result raised
    // to 0. The loop has no end at the row's last bar; it runs on until a drawn note contains the
    // point or the track ends.
    for (int i = std::max(0, first); i < row->GetEventCount(); ++i) {
        if (drawnAt(i)) {
            event = i;
            return true;
        }
    }
    return false;
}

// The caller's vector is only a work list: it is cleared first, even if the row has no track, and
// afterwards holds the indices of the symbols drawn.
void CRgnSelCtrl::DrawTrackSymbols(gdi::CDcState& dc, int binding, std::vector<int>& indices) {
    indices.clear();
    const midi::CMidiTrack* track = GetRowTrack();
    if (track == nullptr)
        return;
    // The end bar is exclusive, so one is taken off to pass the last bar: a row with first bar 4
    // and 3 bars has end bar 7 and passes 6.
    track->Symbols().CollectInMeasures(indices, Scene().GetLiveSong()->GetMeasureInfo(), GetFirstBar(), GetEndBar() - 1,
                                       binding);
    CSymbolPainter* painter = Scene().GetPainter();
    for (int index : indices) {
        CSymbolBase& symbol = *track->GetSymbols()[static_cast<std::size_t>(index)];
        symbol.Draw(Scene(), dc, this);
        // The frame uses the symbol's bounds within this row, matching the row handed to Draw.
        if (painter != nullptr)
            painter->FrameSymbol(dc, symbol.GetBounds(Scene(), this));
    }
}

// Returns whether the mark was drawn. The fill covers the whole page rectangle, so it has to come
// before the row's content or it would paint over it.
bool CRgnSelCtrl::MarkCurrentRow(gdi::CDcState& dc, std::uint32_t fill) {
    CScoreRowHost& host = Host();
    if (m_currentRow == 0 || Scene().IsPrintPreview() || host.IsFreePagePlacement() || host.IsPlaying())
        return false;
    const platform::Rect bounds = GetPageRect();
    dc.FillRect(QRect(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top), fill);
    host.DrawRowRuler(dc, bounds.top - kRulerGap, *this);
    return true;
}

bool CRgnSelCtrl::IsAccompanimentRow() const {
    const midi::CMidiTrack* track = GetRowTrack();
    return track != nullptr && track->IsAccompaniment();
}

int CRgnSelCtrl::GetFirstBar() const {
    if (m_lines == nullptr || m_lineIndex < 0 || m_lineIndex >= m_lines->GetLineCount())
        return 0;
    return m_lines->GetLineFirstBar(m_lineIndex);
}

// Gives -1, not 0, when the row has no valid line, so that an unknown count differs from an empty
// line. The first bar falls back to 0 in the same case and cannot show the difference.
int CRgnSelCtrl::GetBarCount() const {
    if (m_lines == nullptr || m_lineIndex < 0 || m_lineIndex >= m_lines->GetLineCount())
        return -1;
    return m_lines->GetLineBarCount(m_lineIndex);
}

int CRgnSelCtrl::GetEndBar() const {
    const int count = GetBarCount();
    // The unknown count must be caught before adding, or a row without a line would give 0 + -1
    // only by chance of its first bar being 0.
    return count < 0 ? -1 : GetFirstBar() + count;
}

// Without a system the row's own page rectangle supplies the edges, the lead-in widths below are 0
// and the layout width is 1.
int CRgnSelCtrl::GetLeft() const { return m_system != nullptr ? m_system->GetLeft() : GetPageRect().left; }

int CRgnSelCtrl::GetRight() const { return m_system != nullptr ? m_system->GetRight() : GetPageRect().right; }

int CRgnSelCtrl::GetLeadInWidth() const { return m_system != nullptr ? m_system->GetLeadInWidth() : 0; }

int CRgnSelCtrl::GetFirstRowLeadIn() const { return m_system != nullptr ? m_system->GetFirstRowLeadIn() : 0; }

float CRgnSelCtrl::GetLayoutWidth() const { return m_system != nullptr ? m_system->GetLayoutWidth() : 1.0f; }

float CRgnSelCtrl::GetPageZoom() const { return Host().GetPageZoom(); }

// The base part moves the offset on and the spare words follow directly. The reader and the size
// count below rely on this same order and content.
int CRgnSelCtrl::WriteToMemory(midi::MutableBytes buffer, const midi::FileContext& context) const {
    int offset = 0;
    WriteBaseToMemory(buffer, offset, context);
    symbol_record::CMemoryWriter io(buffer, offset, context);
    symbol_record::WordFields(m_spareWords, io);
    return offset;
}

// Fills this row and returns a clone of it. The byte count is handed out only after all words are
// read, so a buffer that ends too early raises its error with bytesRead untouched.
std::unique_ptr<CSymbolBase> CRgnSelCtrl::ReadFromMemory(midi::ConstBytes buffer, int& bytesRead,
                                                         const midi::FileContext& context) {
    int offset = 0;
    ReadBaseFromMemory(buffer, offset, context);
    symbol_record::CMemoryReader io(buffer, offset, context);
    symbol_record::WordFields(m_spareWords, io);
    bytesRead = offset;
    return Clone();
}

int CRgnSelCtrl::GetMemorySize(const midi::FileContext& context) const {
    // Five words of four bytes add 20 to the base size.
    return CSymbolBase::GetMemorySize(context) + static_cast<int>(sizeof(std::int32_t) * m_spareWords.size());
}

void CRgnSelCtrl::WriteToFile(std::ostream& os, const midi::FileContext& context) const {
    CSymbolBase::WriteToFile(os, context);
    symbol_record::CFileWriter io(os, context);
    symbol_record::WordFields(m_spareWords, io);
}

// A symbol of another class gives only the base part. Even from a row the layout is not taken;
// CopyRowLayout does that.
void CRgnSelCtrl::CopyFrom(const CSymbolBase& other) {
    CSymbolBase::CopyFrom(other);
    if (const auto* row = dynamic_cast<const CRgnSelCtrl*>(&other))
        m_spareWords = row->m_spareWords;
}

void CRgnSelCtrl::DrawHandles(const CSymbolScene&, gdi::CDcState& dc, const platform::Rect& bounds) {
    OutlineHandles(
        dc, bounds,
        {kHitTopLeft, kHitTop, kHitTopRight, kHitBottomLeft, kHitBottom, kHitBottomRight, kHitRight, kHitLeft});
}

// The band starts at the page's left edge, not the row's, so a point in the left margin counts
// too. A row with right edge 800 reaches to 850.
bool CRgnSelCtrl::HitTestBand(QPoint point) const {
    platform::Rect band = GetPageRect();
    band.left = 0;
    band.right += kBandTail;
    return band.Contains(point.x(), point.y());
}

// Gives the host the song's measure count even when the row turns out not to be drawn. The result
// is -1 only in print preview for a row starting past the song: with 12 measures, first bar 12
// gives -1 and first bar 11 gives 12.
int CRgnSelCtrl::PrepareRowDrawing() const {
    const CSymbolScene& scene = Scene();
    const CMusicScore* song = scene.GetLiveSong();
    const int songMeasures = song != nullptr ? song->GetMeasureInfo().GetSongMeasureCount() : 0;
    Host().SetLastMeasureToDraw(songMeasures);
    return scene.IsPrintPreview() && GetFirstBar() >= songMeasures ? -1 : songMeasures;
}

void CRgnSelCtrl::DrawInputPosLine(gdi::CDcState& dc) const {
    CScoreRowHost& host = Host();
    const bool playing = host.IsPlaying();
    if (Scene().IsPrintPreview() && !playing)
        return;
    const RowPositionLines lines = host.GetPositionLines();
    int top = GetPageRect().top;
    int bottom = GetPageRect().bottom;
    // During play the line spans the whole system; otherwise it keeps to this row.
    if (playing && m_system != nullptr) {
        top = m_system->GetTop();
        bottom = m_system->GetBottom();
    }
    dc.FillRectArgb(QRect(lines.inputX, top, lines.inputWidth, bottom - top),
                    WithAlpha(lines.inputColour, kInputLineAlpha));
}

// Drawn only while the host plays. For a system from 200 to 500 the line runs from 190 to 494.
void CRgnSelCtrl::DrawPlayLine(gdi::CDcState& dc) const {
    CScoreRowHost& host = Host();
    if (!host.IsPlaying())
        return;
    const RowPositionLines lines = host.GetPositionLines();
    const int top = m_system != nullptr ? m_system->GetTop() : GetPageRect().top;
    const int bottom = m_system != nullptr ? m_system->GetBottom() : GetPageRect().bottom;
    QPen pen(WithAlpha(lines.playColour, lines.playAlpha), lines.playWidth);
    pen.setCapStyle(lines.roundPlayHead ? Qt::RoundCap : Qt::FlatCap);
    const QPen previous = dc.SelectPen(pen);
    dc.DrawLine(lines.playX, top - kPlayLineAbove, lines.playX, bottom - kPlayLineShort);
    // The earlier pen is put back so that later drawing does not inherit the play line's colour
    // and width.
    dc.SelectPen(previous);
}
