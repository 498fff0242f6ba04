/*
 * Turns mouse presses, drags and releases on a score view into selecting, placing, moving and
 * resizing symbols. A press chooses m_mode, with the dragged handle in m_subMode; mouse moves act
 * by that mode, and the release finishes the gesture and sets both again. Changes go through a
 * lasting edit of the document: TakeSymbolForEdit must hand out a symbol before it is altered,
 * RecordEditStep commits the change, and DropGestureEdit lets the edit go. Measuring and drawing
 * use the window's draw context, or a detached one while there is no window.
 */
#include "editing/SymbolEditor.h"

#include "editing/SymbolEditorWindow.h"
#include "layout/PagesUndo.h"
#include "layout/SongPages.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongEdit.h"
#include "model/SymbolBase.h"
#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DcState.h"
#include "render/HitTests.h"
#include "render/Rulers.h"
#include "shell/ShellServices.h"
#include "shell/SongDocument.h"

#include <QCursor>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// The distance asked for by one AutoScroll call in each direction the pointer has left the client
// area.
constexpr int kAutoScrollStep = 10;
// The stock grey brush of the page size handles.
constexpr std::uint32_t kHandleColour = 0x808080;

// The cast cuts off the fraction after the half is added, so 2.4 gives 2 and 2.5 gives 3.
int RoundHalfUp(double value) { return static_cast<int>(value + 0.5); }

// Every symbol of every visible track of the song.
template <class Action>
void ForVisibleSymbols(CMusicScore& song, Action action) {
    for (int index : song.GetVisibleTracks()) {
        // Yields a track that is not const, unlike GetTrack in SelectVisibleSymbols, because
        // drawing calls a symbol method through a mutable reference.
        if (midi::CMidiTrack* track = song.DerivedTrack(index)) {
            for (auto& symbol : track->GetSymbols())
                action(*symbol);
        }
    }
}

// Marks the symbols of the visible tracks that the test picks in the song's selection.
template <class Test>
void SelectVisibleSymbols(CMusicScore& song, Test pick) {
    for (int index : song.GetVisibleTracks()) {
        if (const midi::CMidiTrack* track = song.GetTrack(index)) {
            for (const auto& symbol : track->GetSymbols()) {
                if (pick(*symbol))
                    song.Selection().Select(*track, *symbol, true);
            }
        }
    }
}

// These kinds are placed with their middle on the pointer and keep their own size, so no sizing
// drag follows the click.
bool IsCentredKind(SymbolKind kind) { return kind == kSymbolSelf || kind == kSymbolSymbol; }

// Which edges a handle moves.
bool MovesLeft(int handle) { return handle == kHitTopLeft || handle == kHitBottomLeft || handle == kHitLeft; }
bool MovesRight(int handle) { return handle == kHitTopRight || handle == kHitBottomRight || handle == kHitRight; }
bool MovesTop(int handle) { return handle == kHitTopLeft || handle == kHitTop || handle == kHitTopRight; }
bool MovesBottom(int handle) { return handle == kHitBottomLeft || handle == kHitBottom || handle == kHitBottomRight; }

// Keeps the extent from a fixed edge to a moved one within the limits (-1: none).
double LimitExtent(double moved, double fixed, int direction, int minimum, int maximum) {
    // The direction is 1 when the moved edge lies right of or below the fixed one and -1
    // otherwise, which makes the extent positive on both sides. With the fixed edge at 100,
    // direction -1 and a minimum of 10, an edge moved to 95 has the extent 5 and is put back to
    // 90.
    const double extent = (moved - fixed) * direction;
    if (minimum >= 0 && extent < minimum)
        return fixed + minimum * direction;
    if (maximum >= 0 && extent > maximum)
        return fixed + maximum * direction;
    return moved;
}

} // namespace

CSymbolEditor::CSymbolEditor(CShellServices& services, CNotationPainter& painter)
    : m_services(services), m_detached(painter) {}

// Defined here, where CSymbolBase is a complete type, as the unique_ptr that holds the symbol to
// add needs for deleting it.
CSymbolEditor::~CSymbolEditor() = default;

CMusicScore* CSymbolEditor::Song() const { return m_services.Song().OpenSong(); }

CDrawContext& CSymbolEditor::DrawContext() const {
    // The detached context lets bounds and hit tests be asked for before a window is attached.
    return m_window != nullptr ? m_window->DrawContext() : m_detached.Context();
}

const CSymbolScene& CSymbolEditor::Scene() const { return DrawContext().Scene(); }

void CSymbolEditor::Redraw() const {
    if (m_window != nullptr)
        m_window->Redraw();
}

void CSymbolEditor::Reset() {
    m_band = {};
    m_mode = kModeIdle;
    // The neutral zoom is 1 and not 0, because MoveSymbol divides the grab offset by it.
    m_zoom = 1.0;
    m_pageHandleZone = false;
    m_grabOffset = {};
    m_addArmed = false;
    m_addSymbol.reset();
    if (m_window != nullptr) {
        SetHScrollPos(0);
        SetVScrollPos(0);
    }
}

void CSymbolEditor::Draw(gdi::CDcState& dc, const QRect& /*rect*/) { DrawSymbols(dc, m_zoom); }

void CSymbolEditor::Paint(gdi::CDcState& dc, const QRect& rect, double zoom) {
    // Painting this way clears the selection on the visible tracks before anything is drawn; Draw
    // leaves it alone.
    RefreshDocument(0);
    FillPageArea(dc, rect);
    DrawSymbols(dc, zoom);
}

void CSymbolEditor::FillOuterArea(gdi::CDcState& dc, const QRect& rect) { dc.FillRect(rect, m_settings.outerColour); }

void CSymbolEditor::FillPageArea(gdi::CDcState& dc, const QRect& rect) { dc.FillRect(rect, m_settings.pageColour); }

void CSymbolEditor::DrawGrid(gdi::CDcState&, int, int, int, int, double) {}

void CSymbolEditor::DrawMarginLines(gdi::CDcState& dc, int left, int top, int right, int bottom, double zoom) {
    // Margins are stored unzoomed and rounded after scaling: a margin of 15 at zoom 1.5 is 22.5
    // and becomes 23.
    const auto scaled = [zoom](int margin) { return static_cast<int>(margin * zoom + 0.5); };
    const int l = left + scaled(m_settings.marginLeft);
    const int t = top + scaled(m_settings.marginTop);
    // The extra 1 keeps the line inside the area, as the right and bottom edges are exclusive.
    // With right at 200 and a scaled margin of 30 the line runs at x 169.
    const int r = right - scaled(m_settings.marginRight) - 1;
    const int b = bottom - scaled(m_settings.marginBottom) - 1;
    dc.SelectPen(QPen(ColorFromColorRef(m_settings.marginPenColour), 1));
    // A margin of zero gets no line of its own, yet its position still bounds the lines that cross
    // it.
    if (m_settings.marginLeft != 0)
        dc.DrawLine(l, t, l, b);
    if (m_settings.marginRight != 0)
        dc.DrawLine(r, t, r, b);
    if (m_settings.marginTop != 0)
        dc.DrawLine(l, t, r, t);
    if (m_settings.marginBottom != 0)
        dc.DrawLine(l, b, r, b);
    // Puts a plain black pen back, so that later drawing on the same context does not take the
    // margin colour.
    dc.SelectPen(QPen(Qt::black));
}

void CSymbolEditor::DrawSymbols(gdi::CDcState& dc, double zoom) {
    if (CMusicScore* song = Song())
        ForVisibleSymbols(*song, [&](CSymbolBase& symbol) { symbol.DrawAtBounds(Scene(), dc, zoom); });
}

void CSymbolEditor::DrawSizeHandles(gdi::CDcState& dc) {
    // Counts through the handle codes, so they must stay consecutive from kHitTopLeft to
    // kHitRight; HitTestPageHandles relies on the same order.
    for (int handle = kHitTopLeft; handle <= kHitRight; ++handle) {
        const platform::Rect r = GetPageHandleRect(handle);
        dc.FillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), kHandleColour);
    }
}

void CSymbolEditor::SetSymbolRect(CSymbolBase& symbol, const platform::Rect& rect) {
    symbol.SetBoundsInt(Scene(), rect.left, rect.top, rect.right, rect.bottom, nullptr);
}

void CSymbolEditor::SetAddSymbol(std::unique_ptr<CSymbolBase> symbol) {
    m_addSymbol = std::move(symbol);
    // The bar line tool arms add mode without a held symbol, so code that runs in add mode must
    // expect m_addSymbol to be null.
    const bool armed = m_addSymbol != nullptr || m_services.SymbolTools().BarLineToolArmed() != 0;
    m_addArmed = armed;
    m_mode = armed ? kModeAdd : kModeIdle;
}

void CSymbolEditor::SelectAll() {
    if (CMusicScore* song = Song())
        SelectVisibleSymbols(*song, [](const CSymbolBase&) { return true; });
}

void CSymbolEditor::RefreshDocument(int withPage) {
    CMusicScore* song = Song();
    if (song == nullptr)
        return;
    // The tracks are cleared for either argument; a nonzero one goes on to the title items and the
    // symbols of the pages.
    song->DeselectVisibleSymbols();
    if (withPage == 0)
        return;
    CPagesManager& pages = m_services.Pages().GetPagesManager();
    for (CSymbolBase* item : pages.GetTitleItems())
        item->SetOwnMark(false);
    SongPages(*song).GetPagesUndo().DeselectPageSymbols(pages);
}

int CSymbolEditor::HitTestPageHandles(int x, int y) const {
    // Runs from the last handle down, so where handles overlap on a small page the one with the
    // higher code is hit.
    for (int handle = kHitRight; handle >= kHitTopLeft; --handle) {
        if (GetPageHandleRect(handle).Contains(x, y))
            return handle;
    }
    const QSize client = GetClientSize();
    // Callers tell a real handle from this result by comparing with kHitTopLeft, so kHitBody and
    // kHitNone must lie below it.
    return platform::Rect{0, 0, client.width(), client.height()}.Contains(x, y) ? kHitBody : kHitNone;
}

platform::Rect CSymbolEditor::GetPageHandleRect(int handle) const {
    const QSize client = GetClientSize();
    // Handles sit on the zoomed page: a client width of 300 at zoom 1.5 puts the right-hand ones
    // at x 450.
    const int w = RoundHalfUp(client.width() * m_zoom);
    const int h = RoundHalfUp(client.height() * m_zoom);
    QPoint centre;
    switch (handle) {
    case kHitTopLeft: centre = {0, 0}; break;
    case kHitTop: centre = {w / 2, 0}; break;
    case kHitTopRight: centre = {w, 0}; break;
    case kHitBottomLeft: centre = {0, h}; break;
    case kHitBottom: centre = {w / 2, h}; break;
    case kHitBottomRight: centre = {w, h}; break;
    case kHitLeft: centre = {0, h / 2}; break;
    case kHitRight: centre = {w, h / 2}; break;
    default: return {};
    }
    // Whole-number halves keep the handle symmetric about its centre: widths of 6 and 7 both give
    // 3 to each side.
    const int hw = m_settings.handleWidth / 2;
    const int hh = m_settings.handleHeight / 2;
    return {centre.x() - hw, centre.y() - hh, centre.x() + hw, centre.y() + hh};
}

std::optional<QCursor> CSymbolEditor::GetCursorAt(int /*x*/, int /*y*/) {
    if (m_mode == kModeAdd)
        return QCursor(Qt::CrossCursor);
    return std::nullopt;
}

Qt::CursorShape CSymbolEditor::GetSizeCursor(int handle) const {
    switch (handle) {
    case kHitTopRight:
    case kHitBottomLeft: return Qt::SizeBDiagCursor;
    case kHitBottom: return Qt::SizeVerCursor;
    case kHitBottomRight: return Qt::SizeFDiagCursor;
    case kHitRight: return Qt::SizeHorCursor;
    default: return Qt::ArrowCursor;
    }
}

void CSymbolEditor::SetMode(int mode, int subMode) {
    m_mode = mode;
    m_subMode = subMode;
}

void CSymbolEditor::SetHScrollPos(int pos) {
    // Only the lower end is held here. Callers that need the distance really scrolled read the
    // position back from the window.
    if (m_window != nullptr)
        m_window->SetHScrollPos(std::max(pos, 0));
}

void CSymbolEditor::SetVScrollPos(int pos) {
    if (m_window != nullptr)
        m_window->SetVScrollPos(std::max(pos, 0));
}

// Without a window the area is empty, and code that clamps or tests against it then works with a
// size of zero.
QSize CSymbolEditor::GetClientSize() const { return m_window != nullptr ? m_window->GetClientSize() : QSize(0, 0); }

int CSymbolEditor::SnapX(int x) const {
    const int step = m_settings.gridStepX;
    // Goes to the nearest grid line: with a step of 10, x 14 gives 10 and x 15 gives 20. The
    // division is done in double, as a whole-number one would drop the remainder before the
    // rounding.
    return step * static_cast<int>(static_cast<double>(x) / step + 0.5);
}

int CSymbolEditor::SnapY(int y) const {
    const int step = m_settings.gridStepY;
    return step * static_cast<int>(static_cast<double>(y) / step + 0.5);
}

void CSymbolEditor::ClampPoint(double& x, double& y) const {
    const QSize client = GetClientSize();
    if (m_settings.clampMode == 1) {
        x = std::clamp(x, 0.0, static_cast<double>(client.width()));
        y = std::clamp(y, 0.0, static_cast<double>(client.height()));
    } else if (m_settings.clampMode == 2) {
        // The lower bound is applied last, so the left or top margin wins when the margins leave
        // no room between them. std::clamp would not do here, since it requires the low bound not
        // to exceed the high one.
        x = std::max(std::min(x, static_cast<double>(client.width() - m_settings.marginRight)),
                     static_cast<double>(m_settings.marginLeft));
        y = std::max(std::min(y, static_cast<double>(client.height() - m_settings.marginBottom)),
                     static_cast<double>(m_settings.marginTop));
    }
}

void CSymbolEditor::ClampRect(double& left, double& top, double& right, double& bottom) const {
    if (m_settings.clampMode != 1 && m_settings.clampMode != 2)
        return;
    const QSize client = GetClientSize();
    const bool margins = m_settings.clampMode == 2;
    const double minX = margins ? m_settings.marginLeft : 0.0;
    const double minY = margins ? m_settings.marginTop : 0.0;
    const double maxX = client.width() - (margins ? m_settings.marginRight : 0);
    const double maxY = client.height() - (margins ? m_settings.marginBottom : 0);
    // The size is taken before any edge moves, so that clamping shifts the rectangle instead of
    // shrinking it.
    const double w = std::abs(right - left);
    const double h = std::abs(bottom - top);
    // An edge below the lower bound goes onto it, the opposite edge at the size
    // from it; then the same against the upper bound.
    const auto clampPair = [](double& a, double& b, double size, double low, double high) {
        // With bounds 0 to 100, edges at -5 and 15 become 0 and 20.
        if (a < low) {
            a = low;
            b = low + size;
        }
        if (b < low) {
            b = low;
            a = low + size;
        }
        if (a > high) {
            a = high;
            b = high - size;
        }
        // The upper bound has the last word for a rectangle larger than the area: with bounds 0 to
        // 100, edges at -5 and 115 first become 0 and 120, then -20 and 100.
        if (b > high) {
            b = high;
            a = high - size;
        }
    };
    clampPair(left, right, w, minX, maxX);
    clampPair(top, bottom, h, minY, maxY);
}

bool CSymbolEditor::IsOutsideEditArea(int x, int y) const {
    const QSize client = GetClientSize();
    // Points exactly on the border count as inside, in line with ClampPoint, which can put a point
    // there.
    if (m_settings.clampMode == 1)
        return x < 0 || y < 0 || x > client.width() || y > client.height();
    if (m_settings.clampMode == 2)
        return x < m_settings.marginLeft || y < m_settings.marginTop ||
               x > client.width() - m_settings.marginRight || y > client.height() - m_settings.marginBottom;
    return false;
}

void CSymbolEditor::AdjustToEditArea(int& dx, int& dy) const {
    if (m_settings.clampMode != 1 && m_settings.clampMode != 2)
        return;
    const QSize client = GetClientSize();
    const bool margins = m_settings.clampMode == 2;
    const int width = client.width() - (margins ? m_settings.marginRight : 0);
    const int height = client.height() - (margins ? m_settings.marginBottom : 0);
    // Only a negative remainder counts: a client width of 30 with a right margin of 50 adds -20 to
    // dx. An area that has room left changes nothing.
    if (width < 0)
        dx += width;
    if (height < 0)
        dy += height;
}

QPoint CSymbolEditor::AutoScroll(int x, int y) {
    const QSize client = GetClientSize();
    int dx = 0;
    int dy = 0;
    // Takes the pointer in client coordinates, not the scrolled point from DragPoint, because it
    // compares with the visible area.
    if (x > client.width())
        dx = ScrollHorizontally(kAutoScrollStep);
    else if (x < 0)
        dx = ScrollHorizontally(-kAutoScrollStep);
    if (y > client.height())
        dy = ScrollVertically(kAutoScrollStep);
    else if (y < 0)
        dy = ScrollVertically(-kAutoScrollStep);
    return {dx, dy};
}

int CSymbolEditor::ScrollHorizontally(int distance) {
    if (m_window == nullptr || !m_window->CanScrollHorizontally())
        return 0;
    const int old = m_window->GetHScrollPos();
    SetHScrollPos(old + distance);
    // The difference is the distance really covered, which the band drag needs. From position 4 a
    // request for -10 is cut to position 0, so only -4 is left to report.
    return m_window->GetHScrollPos() - old;
}

int CSymbolEditor::ScrollVertically(int distance) {
    if (m_window == nullptr || !m_window->CanScrollVertically())
        return 0;
    const int old = m_window->GetVScrollPos();
    SetVScrollPos(old + distance);
    return m_window->GetVScrollPos() - old;
}

bool CSymbolEditor::OnSetCursor() {
    // Uses the point of the last OnMouseMove, as this call brings no position of its own.
    if (m_window != nullptr)
        m_window->SetCursor(GetCursorAt(m_lastPoint.x(), m_lastPoint.y()).value_or(QCursor(Qt::ArrowCursor)));
    return true;
}

std::optional<QCursor> CSymbolEditor::CursorOverSymbol(const CSymbolBase& symbol, QPoint point,
                                                       const platform::Rect& bounds) const {
    const int hit = symbol.HitTest(point, bounds);
    if (hit == kHitNone)
        return std::nullopt;
    // The sizing cursors belong to selected symbols; over an unselected one a handle hit is shown
    // as a hit on the body.
    return symbol.GetHandleCursor(symbol.IsSelected(Scene()) ? hit : kHitBody);
}

std::optional<QCursor> CSymbolEditor::PageHandleCursorAt(int x, int y) const {
    const int handle = HitTestPageHandles(x, y);
    // The zone flag is set by a press in the grip strip and cleared by the next press, so merely
    // hovering over a handle does not bring up its cursor.
    if (handle >= kHitTopLeft && m_pageHandleZone)
        return QCursor(GetSizeCursor(handle));
    return std::nullopt;
}

int CSymbolEditor::PressOnSymbol(CSymbolBase* symbol, int x, int y, int keyFlags, const CSymbolRow* row) {
    if (symbol == nullptr)
        return 0;
    const platform::Rect r = symbol->GetBounds(Scene(), row);
    const int hit = symbol->HitTest(QPoint(x, y), r);
    // A miss within the bounds test changes neither mode nor selection and only reports whether
    // the symbol is selected.
    if (hit == kHitNone)
        return symbol->IsSelected(Scene()) ? 1 : 0;
    // Tells OnLButtonDown that no rubber band may start, which matters for the Control case below
    // because it leaves the mode idle.
    m_pressMetSymbol = true;
    // With Control only this symbol toggles and the rest of the selection stays; no drag is
    // started.
    if ((keyFlags & kControlKey) != 0) {
        symbol->SetSelected(Scene(), !symbol->IsSelected(Scene()));
        m_mode = kModeIdle;
        return symbol->IsSelected(Scene()) ? 1 : 0;
    }
    // Clears first and selects afterwards, so the pressed symbol remains as the target that a drag
    // looks up through the selection.
    RefreshDocument(1);
    symbol->SetSelected(Scene(), true);
    if (hit == kHitBody) {
        if (m_window != nullptr)
            m_window->SetCursor(symbol->GetHandleCursor(kHitBody).value_or(QCursor(Qt::ArrowCursor)));
        m_mode = kModeMove;
        // The offset keeps the symbol from jumping to the pointer. With the left edge at 40 a
        // press at 55 stores 15; a press left of that edge stores 0, so the offset is never
        // negative.
        m_grabOffset = {x - std::min(x, r.left), y - std::min(y, r.top)};
    } else {
        m_mode = kModeResize;
        m_subMode = hit;
    }
    return 1;
}

void CSymbolEditor::SelectSymbolsInRange(int from, int to) {
    RefreshDocument(0);
    CMusicScore* song = Song();
    const midi::CMidiTrack* track = song != nullptr ? song->GetTrack(song->GetCurrentTrack()) : nullptr;
    if (track == nullptr)
        return;
    int first = -1;
    int last = -1;
    track->Symbols().FindInRange(from, to, first, last);
    // When nothing is found and both ends stay -1, the loop starts at 0, above the end, and does
    // not run.
    for (int i = std::max(first, 0); i <= last; ++i)
        song->Selection().Select(*track, *track->GetSymbols()[static_cast<std::size_t>(i)], true);
}

void CSymbolEditor::DrawRowPartSymbols(gdi::CDcState& dc, midi::CMidiTrack& track, int part) {
    std::vector<int> indices;
    CScoreHitTests(DrawContext()).CollectVisibleTrackSymbols(indices, track, part);
    // Drawn at a fixed zoom of 1, whatever m_zoom holds.
    for (int index : indices)
        track.GetSymbols()[static_cast<std::size_t>(index)]->DrawAtBounds(Scene(), dc, 1.0);
}

// Swaps the edges a drag to the left or upwards has crossed: left 30 and right 10 become 10 and
// 30. The hit and drawing code that takes a band expects this order.
void CSymbolEditor::NormalizeRect(platform::Rect& rect) {
    if (rect.right < rect.left)
        std::swap(rect.left, rect.right);
    if (rect.bottom < rect.top)
        std::swap(rect.top, rect.bottom);
}

QPoint CSymbolEditor::PlacementCorner(const CSymbolBase& symbol, QPoint point) const {
    if (!IsCentredKind(symbol.GetKind()))
        return point;
    // Half the size goes to each side of the point: a symbol 20 wide clicked at x 100 starts at x
    // 90.
    return {point.x() - static_cast<int>(symbol.GetWidth()) / 2, point.y() - static_cast<int>(symbol.GetHeight()) / 2};
}

CSongEdit* CSymbolEditor::GestureEdit() {
    CSongDocument* document = m_services.Song().Document();
    // The editor itself is the key, so the calls made during one gesture work on the same lasting
    // edit, and Commit and Drop find it again.
    return document != nullptr ? &document->LastingEdit(this) : nullptr;
}

void CSymbolEditor::DropGestureEdit() {
    if (CSongDocument* document = m_services.Song().Document())
        document->Lasting().Drop(this);
}

midi::CMidiTrack* CSymbolEditor::TakeTrackForEdit(int track) {
    CSongEdit* edit = GestureEdit();
    return edit != nullptr ? edit->Track(track, false) : nullptr;
}

CSymbolBase* CSymbolEditor::TakeSymbolForEdit(const SymbolRef& ref) {
    if (ref.symbol == nullptr)
        return nullptr;
    // Raised before the lookup, so EndGestureEdit records the gesture unless RecordEditStep has
    // cleared the mark by then.
    m_unrecordedChange = true;
    if (ref.track < 0) {
        // A page's symbol belongs to the song's page records.
        if (CSongEdit* edit = GestureEdit())
            edit->Song();
        return ref.symbol;
    }
    // Taking the track may put a copy in place of the one the reference was found in. The symbol
    // is therefore fetched again by its index; ref.symbol must not be altered for a track symbol.
    midi::CMidiTrack* track = TakeTrackForEdit(ref.track);
    if (track == nullptr || ref.index < 0 || ref.index >= static_cast<int>(track->GetSymbols().size()))
        return nullptr;
    return track->GetSymbols()[static_cast<std::size_t>(ref.index)].get();
}

void CSymbolEditor::RecordEditStep() {
    // The step now shares the copies: a later change takes them again.
    if (CSongDocument* document = m_services.Song().Document())
        document->Lasting().Commit(this);
    m_unrecordedChange = false;
}

void CSymbolEditor::EndGestureEdit() {
    // The commit has to come before the drop, as it works on the lasting edit that the drop gives
    // up.
    if (m_unrecordedChange)
        RecordEditStep();
    DropGestureEdit();
}

std::vector<CSymbolEditor::SymbolRef> CSymbolEditor::FirstSelectedOfEachTrack() const {
    std::vector<SymbolRef> found;
    CMusicScore* song = Song();
    if (song == nullptr)
        return found;
    for (int index : song->GetVisibleTracks()) {
        const midi::CMidiTrack* track = song->GetTrack(index);
        if (track == nullptr)
            continue;
        const auto& symbols = track->GetSymbols();
        // Stops at the first selected symbol in list order, so a track adds at most one entry. The
        // entry's pointer is not owning and its index counts from the start of the track's list.
        const auto selected = std::find_if(symbols.begin(), symbols.end(),
                                           [song](const auto& s) { return song->Selection().IsSelected(*s); });
        if (selected != symbols.end())
            found.push_back({selected->get(), index, static_cast<int>(selected - symbols.begin())});
    }
    return found;
}

void CSymbolEditor::InsertIntoCurrentTrack(std::unique_ptr<CSymbolBase> symbol) {
    midi::CMidiTrack* track = Song() != nullptr ? TakeTrackForEdit(Song()->GetCurrentTrack()) : nullptr;
    if (track == nullptr)
        return;
    // Bound before the move, after which the unique_ptr is empty; the selection below still needs
    // the symbol.
    const CSymbolBase& inserted = *symbol;
    track->InsertSymbol(std::move(symbol));
    Song()->Selection().Select(*track, inserted, true);
    // The adding is a step by itself. A sizing drag that follows takes the track again and is
    // recorded separately on release.
    RecordEditStep();
}

bool CSymbolEditor::EditOnCopy(const SymbolRef& ref) {
    if (ref.symbol == nullptr)
        return false;
    // The dialog works on a clone, so a cancelled one leaves the song untouched and no edit is
    // begun.
    std::unique_ptr<CSymbolBase> copy = ref.symbol->Clone();
    QObject* parent = m_window != nullptr ? m_window->DialogParent() : nullptr;
    if (copy->EditProperties(Scene(), parent, 1) == 0)
        return false;
    // Starts from a fresh edit, so the step holds just the dialog's change and nothing left over
    // from a gesture.
    DropGestureEdit();
    if (CSymbolBase* target = TakeSymbolForEdit(ref)) {
        target->CopyFrom(*copy);
        RecordEditStep();
    }
    // Needed when no target was handed out: TakeSymbolForEdit has raised the mark by then, and the
    // next release would record an empty step.
    m_unrecordedChange = false;
    return true;
}

void CSymbolEditor::ResizeByHandleLimits(int handle, CSymbolBase& symbol, const CSymbolRow* row, double x,
                                         double y) const {
    const double l = symbol.GetLeft(Scene(), row);
    const double t = symbol.GetTop(Scene(), row);
    const double r = symbol.GetRight(Scene(), row);
    const double b = symbol.GetBottom(Scene(), row);
    const double w = symbol.GetWidth();
    const double h = symbol.GetHeight();
    // Limits are measured against the edge opposite the handle, which stays fixed. Symbols of the
    // system row kind skip them.
    if (symbol.GetKind() != kSymbolSystemRow) {
        if (MovesBottom(handle))
            y = LimitExtent(y, t, 1, symbol.SizeLimits().minHeight, symbol.SizeLimits().maxHeight);
        if (MovesTop(handle))
            y = LimitExtent(y, b, -1, symbol.SizeLimits().minHeight, symbol.SizeLimits().maxHeight);
        if (MovesRight(handle))
            x = LimitExtent(x, l, 1, symbol.SizeLimits().minWidth, symbol.SizeLimits().maxWidth);
        if (MovesLeft(handle))
            x = LimitExtent(x, r, -1, symbol.SizeLimits().minWidth, symbol.SizeLimits().maxWidth);
    }
    // Clamped after the size limits, so the edit area takes precedence where the two disagree.
    ClampPoint(x, y);
    switch (handle) {
    case kHitTopLeft: symbol.SetBounds(Scene(), x, y, r, b, row); break;
    // An edge handle carries one coordinate only, so the other direction keeps its position and
    // size and ignores the pointer there.
    case kHitTop: symbol.SetBounds(Scene(), l, y, l + w, b, row); break;
    case kHitTopRight: symbol.SetBounds(Scene(), l, y, x, b, row); break;
    case kHitBottomLeft: symbol.SetBounds(Scene(), x, t, r, y, row); break;
    case kHitBottom: symbol.SetBounds(Scene(), l, t, l + w, y, row); break;
    case kHitBottomRight: symbol.SetBounds(Scene(), l, t, x, y, row); break;
    case kHitLeft: symbol.SetBounds(Scene(), x, t, r, b, row); break;
    case kHitRight: symbol.SetBounds(Scene(), l, t, x, t + h, row); break;
    default: break;
    }
}

void CSymbolEditor::OnLButtonDown(int keyFlags, QPoint point) {
    m_pressPoint = point;
    // A lasting edit left from an earlier gesture must go first, or its changes would join the
    // step of this one.
    DropGestureEdit();
    m_unrecordedChange = false;
    if (m_mode != kModeAdd) {
        m_mode = kModeIdle;
        m_subMode = 0;
    }
    m_pageHandleZone = false;
    // An ordinary press picks a symbol at once. In add mode this happens only after a centred
    // symbol has been placed, which lets the same press grab it for moving.
    bool pressGoesOn = m_mode == kModeIdle;
    if (m_mode == kModeAdd) {
        bool done = false;
        PressInAddMode(point, done);
        if (done)
            return;
        pressGoesOn = m_subMode == kSubModePlaced;
    }
    if (pressGoesOn) {
        const int x = point.x();
        const int y = point.y();
        if ((keyFlags & kControlKey) == 0)
            RefreshDocument(DeselectScope());
        // Cleared right before the pick, so that it speaks for this press alone when the band is
        // decided below.
        m_pressMetSymbol = false;
        PickSymbolAt(x, y, keyFlags);
        const QSize client = GetClientSize();
        const bool inGrip = (x >= client.width() - m_settings.gripWidth && x <= client.width()) ||
                            (y >= client.height() - m_settings.gripWidth && y <= client.height());
        // Checked after the symbol pick, so a page handle under the pointer overrides a move or
        // resize just chosen.
        if (IsPageSizeLocked() == 0 && m_settings.pageHandlesEnabled && inGrip) {
            m_pageHandleZone = true;
            const int handle = HitTestPageHandles(x, y);
            if (handle >= kHitTopLeft) {
                m_mode = kModeResizePage;
                m_subMode = handle;
            }
        }
        // An idle mode alone is not enough for a band: a Control press on a symbol also leaves the
        // mode idle.
        if (m_mode == kModeIdle && !m_pressMetSymbol) {
            // The band starts with both corners on the press point and grows by its right and
            // bottom edges, which may later pass the others.
            m_band = {x, y, x, y};
            m_mode = kModeBand;
        }
    }
    if (m_mode != kModeIdle)
        Redraw();
}

void CSymbolEditor::PressInAddMode(QPoint point, bool& done) {
    done = true;
    // A press outside the area leaves add mode without placing anything.
    if (IsOutsideEditArea(point.x(), point.y())) {
        m_mode = kModeIdle;
        return;
    }
    RefreshDocument(DeselectScope());
    if (m_addSymbol == nullptr)
        return;
    // Places a clone and keeps the held symbol, which makes repeated adding possible.
    std::unique_ptr<CSymbolBase> copy = m_addSymbol->Clone();
    const std::optional<platform::Rect> whole = ClickPlacedRect(*copy, point);
    const QPoint corner = PlacementCorner(*copy, point);
    // Without a complete rectangle the symbol starts with no extent at the corner, and the drag or
    // its own measures decide the rest.
    const platform::Rect placed = whole.value_or(platform::Rect{corner.x(), corner.y(), corner.x(), corner.y()});
    copy->SetBoundsInt(Scene(), placed.left, placed.top, placed.right, placed.bottom, EditRow());
    // Read now, because the next line gives the clone away and leaves the pointer empty.
    const bool centred = IsCentredKind(copy->GetKind());
    InsertAddedSymbol(std::move(copy));
    if (whole) {
        // Complete as placed: the small moves of the click size nothing, and
        // the release records nothing beside the adding.
        m_mode = kModeIdle;
        Redraw();
        return;
    }
    if (centred) {
        m_mode = kModeIdle;
        m_subMode = kSubModePlaced;
        // Lets OnLButtonDown go on to PickSymbolAt, which finds the new symbol under the pointer
        // and starts a move.
        done = false;
        return;
    }
    // The drag that follows gives the new symbol its size.
    m_mode = kModeResize;
    // The fixed corner is the one just clicked, so the drag pulls the bottom right corner. The
    // insertion has selected the symbol, which is how SymbolToResize can find it.
    m_subMode = kHitBottomRight;
    Redraw();
}

void CSymbolEditor::OnMouseMove(int /*keyFlags*/, QPoint point) {
    m_lastPoint = point;
    const int x = point.x();
    const int y = point.y();
    switch (m_mode) {
    case kModeResizePage:
        // The page of these editors is the client area: its new size changes nothing.
        AutoScroll(x, y);
        break;
    case kModeResize: {
        // Resizing works on the mapped point, while AutoScroll below needs the raw one.
        const QPoint p = DragPoint(point);
        const int sx = m_settings.snapToGrid ? SnapX(p.x()) : p.x();
        const int sy = m_settings.snapToGrid ? SnapY(p.y()) : p.y();
        const SymbolRef ref = SymbolToResize(p);
        const CSymbolRow* row = EditRow();
        // Asked before the symbol is taken, so one that may not be resized does not mark the
        // gesture as a change.
        if (ref.symbol != nullptr && CanResize(*ref.symbol, row)) {
            if (CSymbolBase* symbol = TakeSymbolForEdit(ref))
                ResizeByHandleLimits(m_subMode, *symbol, row, sx, sy);
        }
        AutoScroll(x, y);
        break;
    }
    case kModeMove: {
        const QPoint p = DragPoint(point);
        MoveSymbol(p.x(), p.y());
        AutoScroll(x, y);
        break;
    }
    case kModeBand: {
        // The band is in client coordinates, so its start moves against the scrolling to stay on
        // the same content: after scrolling down by 10 its top goes up by 10. The loose end stays
        // on the pointer.
        const QPoint d = AutoScroll(x, y);
        m_band.left -= d.x();
        m_band.top -= d.y();
        m_band.right = x;
        m_band.bottom = y;
        BandMoved();
        break;
    }
    default: break;
    }
}

void CSymbolEditor::MoveSymbol(int x, int y) {
    // The grab offset was measured on the screen and is brought to unzoomed units: 15 at zoom 2
    // gives 7.5, rounded to 8.
    const int gx = RoundHalfUp(m_grabOffset.x() / m_zoom);
    const int gy = RoundHalfUp(m_grabOffset.y() / m_zoom);
    int px = x - gx;
    int py = y - gy;
    const SymbolRef ref = SymbolToMove({x, y});
    if (ref.symbol == nullptr)
        return;
    const CSymbolRow* row = EditRow();
    CSymbolBase* symbol = TakeSymbolForEdit(ref);
    if (symbol == nullptr)
        return;
    if (symbol->GetKind() == kSymbolLine) {
        // A line keeps its extent and its direction.
        const double w = symbol->GetWidth();
        const double h = symbol->GetHeight();
        // A negative extent swaps the ends: with px at 50 and a width of -20 the line runs from 70
        // to 50, so its leftmost end is on px and it still points left. Lines are neither snapped
        // nor clamped.
        symbol->SetBounds(Scene(), w >= 0 ? px : px - w, h >= 0 ? py : py - h, w >= 0 ? px + w : px,
                          h >= 0 ? py + h : py, row);
        return;
    }
    // Measured from the edges, so a symbol whose bottom lies above its top keeps a negative
    // height.
    const double w = symbol->GetRight(Scene(), row) - symbol->GetLeft(Scene(), row);
    const double h = symbol->GetBottom(Scene(), row) - symbol->GetTop(Scene(), row);
    if (m_settings.snapToGrid) {
        px = SnapX(px);
        py = SnapY(py);
    }
    double left = px;
    double top = py;
    double right = px + w;
    double bottom = py + h;
    // Shifts the symbol so that its upper edge meets the point: with py 100 and h -30 the edges
    // 100 and 70 become 130 and 100.
    if (h < 0 && LandsNegativeHeightOnPoint()) {
        top -= h;
        bottom -= h;
    }
    // Comes after the snapping, so a symbol at the border may leave the grid in order to stay
    // inside the area.
    ClampRect(left, top, right, bottom);
    symbol->SetBounds(Scene(), left, top, right, bottom, row);
    CRulerPainter(DrawContext()).SetAnchorLine(symbol, row);
}

void CSymbolEditor::OnLButtonUp(int /*keyFlags*/, QPoint point) {
    switch (m_mode) {
    case kModeMove:
        // A click that moved nothing (one that selects, or the release of a
        // one-click add over the new symbol) leaves no step.
        if (m_unrecordedChange || point != m_pressPoint)
            CommitMove(point);
        break;
    case kModeResize: FinishResize(point); break;
    case kModeBand: FinishBand(); break;
    default: break;
    }
    // Records what the cases above have changed but not committed, such as a resize, so they need
    // no commit of their own.
    EndGestureEdit();
    Redraw();
    // Adding goes on only while the tool is armed and a symbol is still held; otherwise the
    // release returns to idle.
    if (m_settings.keepAdding && m_addArmed && m_addSymbol != nullptr) {
        m_mode = kModeAdd;
    } else {
        m_addArmed = false;
        m_mode = kModeIdle;
    }
    m_subMode = 0;
}

void CSymbolEditor::FinishResize(QPoint point) {
    CMusicScore* song = Song();
    if (song == nullptr)
        return;
    if (m_settings.snapToGrid) {
        // With the grid on, the drag's handle decides which edges are rounded, on each selected
        // symbol of the visible tracks. The minimum size below is not applied on this path.
        const int handle = m_subMode;
        for (int index : song->GetVisibleTracks()) {
            const midi::CMidiTrack* track = song->GetTrack(index);
            for (int i = 0; track != nullptr && i < static_cast<int>(track->GetSymbols().size()); ++i) {
                CSymbolBase* found = track->GetSymbols()[static_cast<std::size_t>(i)].get();
                if (!song->Selection().IsSelected(*found))
                    continue;
                CSymbolBase* symbol = TakeSymbolForEdit({found, index, i});
                // Fetched again because taking the symbol may have replaced the track, and the
                // loop goes on reading from this pointer.
                track = song->GetTrack(index);
                int l = static_cast<int>(symbol->GetLeft(Scene(), nullptr));
                int t = static_cast<int>(symbol->GetTop(Scene(), nullptr));
                int r = static_cast<int>(symbol->GetRight(Scene(), nullptr));
                int b = static_cast<int>(symbol->GetBottom(Scene(), nullptr));
                // Edges the handle did not move keep their place: for the right handle and a step
                // of 10, a right edge at 47 goes to 50 and the left one stays.
                if (MovesLeft(handle))
                    l = SnapX(l);
                if (MovesRight(handle))
                    r = SnapX(r);
                if (MovesTop(handle))
                    t = SnapY(t);
                if (MovesBottom(handle))
                    b = SnapY(b);
                symbol->SetBoundsInt(Scene(), l, t, r, b, nullptr);
            }
        }
        return;
    }
    const SymbolRef ref = SymbolToFinishResize(point);
    // Lines are left out, as they may be flat or run backwards, which the minimum size would undo.
    if (ref.symbol == nullptr || ref.symbol->GetKind() == kSymbolLine)
        return;
    const CSymbolRow* row = EditRow();
    const int l = static_cast<int>(ref.symbol->GetLeft(Scene(), row));
    const int t = static_cast<int>(ref.symbol->GetTop(Scene(), row));
    int r = static_cast<int>(ref.symbol->GetRight(Scene(), row));
    int b = static_cast<int>(ref.symbol->GetBottom(Scene(), row));
    bool grown = false;
    // Covers a click that adds a symbol without a drag: left and right both at 100 with a minimum
    // width of 20 give a right edge of 120. The top left corner stays put.
    if (r - l < ref.symbol->SizeLimits().minWidth) {
        r = l + ref.symbol->SizeLimits().minWidth;
        grown = true;
    }
    if (b - t < ref.symbol->SizeLimits().minHeight) {
        b = t + ref.symbol->SizeLimits().minHeight;
        grown = true;
    }
    // The symbol is taken only if it has to grow, so a release that changes nothing leaves no step
    // behind.
    if (grown) {
        if (CSymbolBase* symbol = TakeSymbolForEdit(ref))
            symbol->SetBoundsInt(Scene(), l, t, r, b, row);
    }
}

void CSymbolEditor::FinishBand() {
    // The previous selection goes first, so the band replaces it; SelectSymbolsInBand itself only
    // adds.
    RefreshDocument(DeselectScope());
    platform::Rect band = m_band;
    NormalizeRect(band);
    // Gives a plain click something to meet: a band of no size at 50, 60 becomes 49, 59 to 51, 61.
    if (band.right <= band.left || band.bottom <= band.top)
        band = {band.left - 1, band.top - 1, band.right + 1, band.bottom + 1};
    SelectSymbolsInBand(band);
    BandReleased();
}

void CSymbolEditor::SelectSymbolsInBand(const platform::Rect& band) {
    if (CMusicScore* song = Song()) {
        // Touching the band is enough; a symbol need not lie wholly inside it.
        SelectVisibleSymbols(*song,
                             [&](const CSymbolBase& symbol) { return symbol.IntersectsRect(Scene(), band) != 0; });
    }
}
