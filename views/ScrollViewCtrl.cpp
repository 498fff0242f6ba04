/*
 * Lays out, paints and scrolls the strip of track rows. The horizontal position is a bar, kept
 * equal to the measure grid's origin; the vertical one is m_vertPos in pixels, and the row layout
 * depends on it. Each drawing of the background ends by handing CurrentFrame to m_damage, and
 * StaleRowsArea later compares a new frame with it to see whether a few bands are enough. Row
 * positions are read from the tracks, so LayoutTrackRows has to run before a frame is taken.
 * Scrolling clamps the position first, then updates the scroll bar and repaints.
 */
#include "views/ScrollViewCtrl.h"

#include "views/ChordLane.h"

#include "render/Rulers.h"
#include "render/ScoreRefresh.h"

#include "editing/EditSelection.h"
#include "model/MeasureAnalyzer.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/TimeGrid.h"
#include "platform/gdi/DcState.h"
#include "playback/PlaybackEngine.h"
#include "render/NotationPainter.h"
#include "render/ScrollTrackRows.h"
#include "shell/ScoreKeyEntry.h"
#include "shell/ScoreViewPeers.h"

#include <QKeyEvent>
#include <QPainter>
#include <QRubberBand>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace {

// Room under the last row of the vertical range.
constexpr int kRangeBelowRows = 100;

} // namespace

// The scroll bars get a getter and a setter for each direction, so a move of a bar goes through
// ScrollToBar or ScrollVertically and is clamped there like any other scroll.
CScrollViewCtrl::CScrollViewCtrl(CShellServices& services, CNotationPainter& painter, midi::CPlaybackEngine& engine,
                                 const CScoreTools& tools, const ScoreViewServices& peers, QWidget* parent)
    : CTimeRulerCtrl(services, painter, engine, {peers.transport, peers.observer}, parent), m_peers(peers),
      m_editor(services, painter),
      m_rangeDrag(services, peers.selection, *this),
      m_mouse(tools, *this), m_rows(services.Drawing(), services.Work()),
      m_bars(*this, {1, kHPage, kVLine, kVPage},
             {[this] { return GetHorzScrollPos(); }, [this](int bar) { ScrollToBar(bar); },
              [this] { return m_vertPos; }, [this](int position) { ScrollVertically(position); }}) {
    SetBkColor(kViewBackground, false);
    // The hover flags, the input cursor and the mouse line follow the pointer
    // without a button held.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    ActOnFirstTick();
}

void CScrollViewCtrl::AttachEditor() { m_editor.SetWindow(this); }

void CScrollViewCtrl::OnTick(midi::CMMTimer& timer) {
    if (m_isEditingView.load())
        CTimeRulerCtrl::OnTick(timer);
}

void CScrollViewCtrl::FollowPosition(int tick) {
    CScoreRefresh(DrawContext()).ScrollToTick(tick);
    UpdateTempoDisplay();
}

void CScrollViewCtrl::OnSongFinished() { ReturnToStartTick(); }

QSize CScrollViewCtrl::GetClientSize() const { return m_bars.ClientSize(); }

void CScrollViewCtrl::resizeEvent(QResizeEvent* event) {
    // GetClientSize asks m_bars, so the bars are placed before the chord lane and the vertical
    // range take their sizes from it.
    m_bars.Place();
    if (m_chordLane != nullptr)
        m_chordLane->SetStripRight(GetClientSize().width());
    CTimeRulerCtrl::resizeEvent(event);
    UpdateVScrollBar();
}

int CScrollViewCtrl::LayoutTrackRows(int scrollPosition, int top) {
    CMusicScore* song = DrawContext().Song();
    if (song == nullptr)
        return 0;
    DrawContext().Painter().UpdateTrackFontMetrics(*song);
    CShellServices& services = Services();
    ScrollRowsFreeze freeze;
    // The batch mode alone does not freeze the rows; the left button must be held as well.
    freeze.noteDrag = services.Work().GetBatchMode() == CWorkState::kBatchNoteDrag && m_leftHeld;
    freeze.rangeDrag = m_peers.selection.IsDragging() != 0;
    const int bottom = LayoutScrollTrackRows(DrawContext().Painter(), *song, DrawContext().State().GetNotationLayout(),
                                             top, scrollPosition, freeze);
    // The inputs are kept with the bottom so that UpdateVScrollBar can tell whether this layout
    // still fits its own position and top.
    m_lastLayout = RowsLayout{scrollPosition, top, bottom};
    return bottom;
}

void CScrollViewCtrl::UpdateVScrollBar() { UpdateVScrollBar(std::nullopt); }

void CScrollViewCtrl::UpdateVScrollBar(const std::optional<RowsLayout>& laidOut) {
    // The rows stand where the vertical position puts them; every row moves
    // with it, so their bottom at position 0 is known without a second layout.
    const int top = DrawContext().Painter().FirstTrackTopGap() + kRulerBand;
    const int position = m_vertPos;
    // A layout made for another position or top gap is ignored and the rows are laid out again.
    const bool fresh = laidOut && laidOut->position == position && laidOut->top == top;
    // Adding the position back undoes the scroll. A bottom of 500 at position 120 gives a range of
    // 500 + 120 + 100 = 720, and with a page of 400 the largest position is 321.
    const int range = (fresh ? laidOut->bottom : LayoutTrackRows(position, top)) + position + kRangeBelowRows;
    const int page = GetClientSize().height();
    QScrollBar& bar = m_bars.Vertical();
    m_bars.Quietly([&] {
        bar.setPageStep(std::max(page, 1));
        // A Windows range of 0..range with a page shows positions 0..range - page + 1.
        bar.setRange(0, std::max(range - page + 1, 0));
        m_vertPos = std::clamp(m_vertPos, 0, bar.maximum());
        bar.setValue(m_vertPos);
    });
    // The clamp moved the position, for instance from 350 to 321 after the window grew, so the
    // rows' stored places are brought in line with it.
    if (m_vertPos != position)
        LayoutTrackRows(m_vertPos, top);
}

void CScrollViewCtrl::UpdateHScrollBar() {
    // Without a song the count is 0 and the range is 0 to 0. Ten bars give a last position of 7,
    // while three bars or fewer cannot scroll.
    CMusicScore* song = DrawContext().Song();
    const int bars = song != nullptr ? song->GetMeasureInfo().GetMeasureCount() : 0;
    m_bars.Quietly([&] {
        // A Windows range of 0..bars with a page of 4 shows positions 0..bars - 3.
        m_bars.Horizontal().setRange(0, std::max(bars - kHPage + 1, 0));
        m_bars.Horizontal().setValue(GetHorzScrollPos());
    });
}

void CScrollViewCtrl::Redraw() {
    // The repaint lays the rows out (unless the view is hidden), and nothing
    // changes the song before the scroll bars take their bottom from it.
    m_lastLayout.reset();
    RepaintRows();
    // The record is emptied as it is handed over, so a later call cannot mistake this layout for a
    // current one.
    SyncScrollBars(std::exchange(m_lastLayout, std::nullopt));
    SetDirtyFlag(0);
}

void CScrollViewCtrl::RedrawLater() {
    InvalidateAll();
    SyncScrollBars();
}

void CScrollViewCtrl::RedrawEditedTracks(const std::vector<int>& tracks) {
    // The tracks are recorded before the paint is asked for, because StaleBackground reads them.
    // Several edits before one paint add up.
    m_damage.Edited(tracks);
    InvalidateStale();
    SyncScrollBars();
}

void CScrollViewCtrl::RepaintRows() {
    // A whole rebuild already due (InvalidateAll) stays whole.
    SetDirtyFlag(1);
    // Unlike update(), repaint() paints before it returns, which is what lets Redraw pick up the
    // layout made during the paint.
    repaint(OwnArea());
}

// Serves both for recording a drawing and for the later comparison. Whatever can move or restyle
// an unedited row has to be in the frame, or that row would be left standing in its old state.
ScrollRowsFrame CScrollViewCtrl::CurrentFrame() const {
    ScrollRowsFrame frame;
    frame.client = GetClientSize();
    frame.vertPos = m_vertPos;
    frame.zoom = DrawContext().XScale().zoom;
    frame.firstBar = GetFirstVisibleBar();
    const CMusicScore* song = DrawContext().Song();
    if (song == nullptr)
        return frame;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    frame.endBar = CScrollRowPainter::VisibleEndBar(grid, frame.client.width(), DrawContext().XScale());
    // endBar is one past the last visible bar, so the inclusive test also records where that bar
    // ends; the count check drops it at the end of the song.
    for (int m = frame.firstBar; m <= frame.endBar && m < grid.GetMeasureCount(); ++m)
        frame.barX.push_back(MeasureToX(grid, m, nullptr, kTimeAxisOffset, DrawContext().XScale()));
    frame.scoreType = song->GetOptions().scoreType;
    frame.currentTrack = song->GetCurrentTrack();
    frame.rowPart = Services().Work().RowPart();
    frame.batchMode = Services().Work().GetBatchMode();
    frame.tracks = song->GetVisibleTracks();
    for (const int index : frame.tracks) {
        const midi::CMidiTrack* track = song->GetTrack(index);
        // A listed index without a track adds no metrics, though it stays in the frame's track
        // list.
        if (track == nullptr)
            continue;
        const midi::ScrollRowMetrics& rows = track->Settings().GetScrollRowMetrics();
        frame.rows.insert(frame.rows.end(), {rows.numberedY, rows.numberedHeight, rows.numberedMargin, rows.staffY,
                                             rows.staffHeight, rows.staffMargin});
    }
    return frame;
}

int CScrollViewCtrl::RulerBottom() const {
    // QRect::bottom() is the last row inside the rectangle, so one is added: a strip at y 32 of
    // height 20 has its bottom at 51 and gives 52.
    if (m_chordLane != nullptr && m_chordLane->HasChords())
        return std::max(kRulerBand, m_chordLane->StripRect().bottom() + 1);
    return kRulerBand;
}

std::optional<QRegion> CScrollViewCtrl::StaleRowsArea() {
    const CMusicScore* song = DrawContext().Song();
    // No value asks for the whole view; an empty region means that nothing needs drawing.
    if (song == nullptr || song->GetMeasureInfo().GetMeasureCount() == 0)
        return std::nullopt;
    // The edit may have changed the room a row needs, so the rows are laid out first; if one
    // moved, the frames differ and the whole view is drawn.
    LayoutTrackRows(m_vertPos, DrawContext().Painter().FirstTrackTopGap() + kRulerBand);
    // An edit of the bass or guitar part may change the chords the strip shows.
    std::optional<QRect> strip;
    // The strip starts at y 0 and so takes in the ruler band, which PaintBackground draws again
    // for an area starting that high.
    if (m_chordLane != nullptr && m_chordLane->HasChords())
        strip = QRect(0, 0, GetClientSize().width(), RulerBottom());
    return m_damage.StaleArea(*song, CurrentFrame(), strip);
}

QRegion CScrollViewCtrl::StaleBackground() {
    const std::optional<QRegion> stale = StaleRowsArea();
    if (!stale)
        return rect();
    // Nothing drawn of the rows was stale: the drawing stands as it is.
    if (stale->isEmpty())
        m_damage.Drawn(CurrentFrame());
    return *stale;
}

void CScrollViewCtrl::OnDrawBackgroundPart(QPainter& painter, const QRect& area) {
    gdi::CDcState dc(&painter);
    PaintBackground(dc, &area);
    m_damage.Drawn(CurrentFrame());
}

void CScrollViewCtrl::SyncScrollBars(const std::optional<RowsLayout>& laidOut) {
    if (CMusicScore* song = DrawContext().Song())
        SetHorzScrollPos(song->GetMeasureInfo().GetOriginMeasure());
    UpdateHScrollBar();
    UpdateVScrollBar(laidOut);
}

void CScrollViewCtrl::OnTrackSound() {
    CShellServices& services = Services();
    services.TrackSound().EditCurrentTrackTones(services.Work().CursorTick());
}

void CScrollViewCtrl::RefreshAllViews(int currentOnly) { CScoreRefresh(DrawContext()).RefreshScore(currentOnly, 0); }

void CScrollViewCtrl::ScrollToPosition(int bar, int beat, int step, int refresh) {
    CMusicScore* song = AttachedSong();
    // Beat and step are checked for their sign only, while a bar past the end also leaves
    // everything unchanged.
    if (bar < 0 || beat < 0 || step < 0 || song == nullptr)
        return;
    CMeasureInfo& grid = song->DerivedMeasureInfo();
    if (bar >= grid.GetMeasureCount())
        return;
    const int tick = MeasureBeatStepToTick(grid, bar, beat, step);
    Services().Work().SetCursorTick(tick);
    const int x = TickToX(grid, tick, GridRounding::kNearest, nullptr, kTimeAxisOffset, DrawContext().XScale());
    // The last 50 pixels count as outside: in a view 1000 wide, a cursor at x 960 makes its bar
    // the first one.
    if (x < kTimeAxisOffset || x > GetClientSize().width() - 50) {
        grid.SetOriginMeasure(bar);
        SetHorzScrollPos(bar);
    }
    if (refresh != 0)
        CScoreRefresh(DrawContext()).RefreshScore(1, 0);
    // Read back from the grid, since painting during the refresh may have clamped the origin.
    SetHorzScrollPos(grid.GetOriginMeasure());
    UpdateHScrollBar();
}

void CScrollViewCtrl::ResetVScroll() {
    m_vertPos = 0;
    UpdateVScrollBar();
    RepaintAll();
}

void CScrollViewCtrl::UpdateTempoDisplay() {
    if (m_form != nullptr)
        m_form->ShowTempo(ShownTempo());
}

void CScrollViewCtrl::ScrollToBar(int bar) {
    // The peer gets the clamped bar, not the one asked for, and hears nothing without a song.
    // FollowBarScroll calls ShowBar directly, so the two views do not keep answering each other.
    const int first = ShowBar(bar);
    if (first >= 0 && m_barPeer != nullptr)
        m_barPeer->FollowBarScroll(first);
}

void CScrollViewCtrl::ScrollToBarShowing(int bar, int tick) {
    ScrollToBar(bar);
    const CMusicScore* song = DrawContext().Song();
    if (tick < 0 || song == nullptr)
        return;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    // Measured after the first scroll, because the x depends on the grid's new origin.
    const int x = TickToX(grid, tick, GridRounding::kNearest, nullptr, kTimeAxisOffset, DrawContext().XScale());
    if (x < kTimeAxisOffset || x > GetClientSize().width())
        ScrollToBar(grid.TickToMeasure(tick));
}

void CScrollViewCtrl::FollowBarScroll(int bar) { ShowBar(bar); }

int CScrollViewCtrl::ShowBar(int bar) {
    CMusicScore* song = DrawContext().Song();
    if (song == nullptr)
        return -1;
    CMeasureInfo& grid = song->DerivedMeasureInfo();
    // The scroll bar's maximum dates from its last update and may exceed a song that has since
    // lost bars, so the count limits it too. With ten bars and a maximum of 7, bar 12 becomes 7; a
    // song without bars gives -1, which is raised to 0.
    const int limit = std::min(m_bars.Horizontal().maximum(), grid.GetMeasureCount() - 1);
    const int first = std::clamp(bar, 0, std::max(limit, 0));
    SetHorzScrollPos(first);
    // The origin is set before the repaint, since the rows are drawn from it.
    grid.SetOriginMeasure(first);
    UpdateHScrollBar();
    RepaintRows();
    DrawContext().Views().UpdateLineEventsView();
    return first;
}

void CScrollViewCtrl::ShowFromBar(int bar) {
    SetHorzScrollPos(bar);
    UpdateHScrollBar();
    // A whole redraw the event asked for already draws the strip from the bar.
    if (GetForceRebuildFlag() != 0)
        return;
    // The dirty flag, which SetFullRepaint sets, tells whether the rows must be rebuilt or only
    // the marks over them drawn.
    if (GetDirtyFlag() != 0)
        RepaintAll();
    else
        RepaintForeground();
}

void CScrollViewCtrl::ScrollVertically(int position) {
    // The maximum is the one UpdateVScrollBar last set, so that must have run since the rows'
    // height changed.
    m_vertPos = std::clamp(position, 0, m_bars.Vertical().maximum());
    m_bars.Quietly([this] { m_bars.Vertical().setValue(m_vertPos); });
    RepaintAll();
}

void CScrollViewCtrl::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    event->accept();
    if (delta == 0)
        return;
    // A turn towards the user is a negative delta.
    const bool towardsUser = delta < 0;
    if ((event->modifiers() & Qt::ShiftModifier) != 0) {
        // One wheel event moves one bar, whatever the size of its delta. Shift is tested first and
        // wins over Control.
        ScrollToBar(GetHorzScrollPos() + (towardsUser ? 1 : -1));
        return;
    }
    if ((event->modifiers() & Qt::ControlModifier) != 0) {
        const int changed = towardsUser ? DrawContext().ZoomOut() : DrawContext().ZoomIn();
        // At the end of the zoom range nothing changed, and the three views are left alone.
        if (changed != 0) {
            Redraw();
            DrawContext().Views().UpdateLineEventsView();
            DrawContext().Views().UpdatePianoRollView();
        }
        return;
    }
    // A usual notch of 120 moves 40 pixels: a turn towards the user at position 100 leads to 140.
    // The division drops fractions, so a delta below 3 does not move the rows.
    ScrollVertically(m_vertPos - delta / 3);
}

void CScrollViewCtrl::keyPressEvent(QKeyEvent* event) {
    EnterScoreKey(m_peers.keys, Services().Work(), event->key(), event->modifiers(), event->isAutoRepeat());
    RepaintAll();
    event->accept();
}

void CScrollViewCtrl::keyReleaseEvent(QKeyEvent* event) {
    CPianoKeys& keys = m_peers.pianoKeys;
    int note = 0;
    // The keypad modifier is merged into the key code so that a keypad digit can be told from the
    // same digit in the main row.
    if (keys.TranslateKey(event->key() | (event->modifiers() & Qt::KeypadModifier), note)) {
        CShellServices& services = Services();
        int measure = 0;
        int beat = 0;
        int step = 0;
        TickToMeasureBeatStep(services.Song().GetMeasureInfo(), services.Work().CursorTick(), GridRounding::kNearest,
                              measure, beat, step);
        // The translated note is relative to the key, so the key of the measure at the cursor is
        // needed to get the pitch to release.
        keys.ReleaseKey(midi::CNoteOnMessage::MovableDoToKeyPitch(services.Song().GetMeasureKey(measure), note));
    }
    event->accept();
}

void CScrollViewCtrl::PaintBackground(gdi::CDcState& dc, const QRect* area) {
    m_rows.DrawRows(dc, *this, m_editor, font(), area);
    // Drawn after the rows, so the ruler lies over whatever reaches up into its band. With no
    // chords shown, an area starting at y 32 skips it and one starting at 31 draws it.
    if (area == nullptr || area->top() < RulerBottom())
        CRulerPainter(DrawContext()).DrawTimeRuler(dc, 0, 0, GetClientSize().width(), kTimeAxisOffset, false);
}

void CScrollViewCtrl::OnDrawBackground(QPainter& painter) {
    gdi::CDcState dc(&painter);
    PaintBackground(dc);
    // The frame is taken after painting, which lays out the rows and may clamp the grid's origin.
    m_damage.Drawn(CurrentFrame());
}

int CScrollViewCtrl::CursorX() const {
    const CMusicScore* song = DrawContext().Song();
    // With no bars to measure from, the cursor stands at the left edge of the score.
    if (song == nullptr || song->GetMeasureInfo().GetMeasureCount() == 0)
        return kTimeAxisOffset;
    return TickToX(song->GetMeasureInfo(), Services().Work().CursorTick(), GridRounding::kNearest, nullptr,
                   kTimeAxisOffset, DrawContext().XScale());
}


void CScrollViewCtrl::OnDrawForeground(QPainter& painter) {
    m_marks.Draw(painter, Services(), m_peers, DrawContext(),
                 {CursorX(), GetClientSize().height(), GetHorzScrollPos(), m_mouseZone == kZoneScore, GetRubberBand()});
}

void CScrollViewCtrl::ShowBand(const QRect& band) {
    if (m_symbolBand == nullptr)
        m_symbolBand = new QRubberBand(QRubberBand::Rectangle, this);
    // A drag up or to the left gives a negative width or height, which normalized() turns round.
    m_symbolBand->setGeometry(band.normalized());
    m_symbolBand->show();
}

void CScrollViewCtrl::HideBand() {
    if (m_symbolBand != nullptr)
        m_symbolBand->hide();
}

void CScrollViewCtrl::DumpDrawing(const std::filesystem::path& path) const {
    if (const CMusicScore* song = DrawContext().Song())
        DumpBeatAnalysis(*song, path);
}
