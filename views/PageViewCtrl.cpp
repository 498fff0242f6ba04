/*
 * Draws one page of the song and the marks of the current work mode over it, and answers keys,
 * zoom steps and playback ticks. The background pass paints the page and its content, and the
 * foreground pass adds cursor lines, frames and the play line, so marks can change without the
 * page being laid out again. Playback ticks arrive on the timer thread and are passed on only
 * while this is the editing view; the rest runs on the user-interface thread. Redraws first let
 * the page layout select its current row, except while playing or recording.
 */
#include "views/PageViewCtrl.h"

#include "render/Rulers.h"
#include "render/ScoreRefresh.h"
#include "views/NumberedInputMark.h"

#include "editing/EditSelection.h"
#include "layout/SongPages.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/TimeGrid.h"
#include "platform/QtRect.h"
#include "platform/gdi/DcState.h"
#include "render/NotationPainter.h"
#include "playback/PlaybackEngine.h"
#include "shell/DocumentObserver.h"
#include "shell/ScoreKeyEntry.h"
#include "shell/ScoreViewPeers.h"
#include "shell/SongDocument.h"
#include "symbols/RgnSelCtrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace {

const QColor kAroundThePage(144, 153, 174);
// Width in pixels of the shadow, and also how far it is shifted down and to the right of the page.
constexpr int kShadow = 2;

} // namespace

CPageViewCtrl::CPageViewCtrl(CShellServices& services, CNotationPainter& painter, midi::CPlaybackEngine& engine,
                             const CScoreTools& tools, const ScoreViewServices& peers, QWidget* parent)
    : CTimeRulerCtrl(services, painter, engine, {peers.transport, peers.observer}, parent), m_peers(peers),
      m_editor(services, painter),
      m_rangeDrag(services, peers.selection, *this),
      m_mouse(tools, *this) {
    SetBkColor(kViewBackground, false);
    // The hover flags and cursors follow the pointer without a button held.
    setMouseTracking(true);
    ActOnFirstTick();
}

void CPageViewCtrl::OnTick(midi::CMMTimer& timer) {
    // Runs on the timer thread, so it touches only the atomic flag before handing over to the
    // base, which posts the tick message.
    if (m_isEditingView.load())
        CTimeRulerCtrl::OnTick(timer);
}

void CPageViewCtrl::FollowPosition(int tick) {
    CScoreRefresh(DrawContext()).SetCurrentPosition(tick);
    // The tempo can change along the song, so the display is renewed with each followed position.
    UpdateTempoDisplay();
}

void CPageViewCtrl::UpdateTempoDisplay() {
    // There is no form until SetForm is called, and a view without one simply shows no tempo.
    if (m_form != nullptr)
        m_form->ShowTempo(ShownTempo());
}

void CPageViewCtrl::OnSongFinished() {
    // The position is put back before the refresh, so what is refreshed already shows the start
    // tick.
    CScoreRefresh(DrawContext()).SetCurrentPosition(Engine().GetStartTick());
    m_peers.observer.RefreshAll();
}

void CPageViewCtrl::keyPressEvent(QKeyEvent* event) {
    EnterScoreKey(m_peers.keys, Services().Work(), event->key(), event->modifiers(), event->isAutoRepeat());
    update();
    // An accepted key stops here and does not travel on to the parent widgets.
    event->accept();
}

void CPageViewCtrl::keyReleaseEvent(QKeyEvent* event) {
    CShellServices& services = Services();
    CPianoKeys& piano = m_peers.pianoKeys;
    int note = 0;
    // The order of the tests counts: the key is translated only outside symbol mode and with a
    // document open, and only a successful translation gives a note to release. The keypad flag is
    // merged into the key code so that keypad digits can be told from the main row. Otherwise the
    // event is ignored and goes on to the parent.
    if (services.Work().GetWorkMode() == CWorkState::kWorkSymbols || services.Song().Document() == nullptr ||
        !piano.TranslateKey(event->key() | (event->modifiers() & Qt::KeypadModifier), note)) {
        event->ignore();
        return;
    }
    // The note is relative to the key signature, so the measure under the cursor supplies the key
    // that turns it into a pitch.
    const int measure = services.Song().GetMeasureInfo().TickToMeasure(services.Work().CursorTick());
    piano.ReleaseKey(midi::CNoteOnMessage::MovableDoToKeyPitch(services.Song().GetMeasureKey(measure), note));
    CScoreRefresh(DrawContext()).RefreshScore(1, 0);
    CScoreRefresh(DrawContext()).SetCurrentPosition(services.Work().CursorTick());
}

void CPageViewCtrl::Redraw() {
    SelectCurrentRow();
    RepaintAll();
}

void CPageViewCtrl::RedrawLater() {
    SelectCurrentRow();
    InvalidateAll();
}

void CPageViewCtrl::SelectCurrentRow() {
    CShellServices& services = Services();
    // While playing or recording the selected row is left alone, so a redraw does not pull it away
    // from the playing position.
    if (services.Work().GetWorkMode() != CWorkState::kWorkPlaying &&
        services.Work().GetWorkMode() != CWorkState::kWorkRecording)
        services.Pages().GetPagesManager().SelectCurrentRow();
}

// Starting from index 7 (zoom 1.0), one step in gives index 8 (1.25). The cap at index 14 (8.0)
// keeps out the table's last entry, which is 0.
void CPageViewCtrl::ZoomIn() { ZoomTo(std::min(m_zoomIndex + 1, kLargestZoomIndex)); }

void CPageViewCtrl::ZoomOut() { ZoomTo(std::max(m_zoomIndex - 1, 0)); }

void CPageViewCtrl::ZoomTo(int index) {
    m_zoomIndex = index;
    // The page model keeps its positions: only the view's scale changes.
    Services().Pages().SetViewZoom(kPageZoomSteps[static_cast<std::size_t>(index)]);
    // The new zoom is already set, so the container lays out with the changed page rectangle, and
    // the redraw comes after that. The callback is optional.
    if (m_layoutChanged)
        m_layoutChanged();
    Redraw();
}

void CPageViewCtrl::OnDrawBackground(QPainter& painter) {
    painter.fillRect(rect(), kAroundThePage);
    const QRect page = platform::ToQRect(Services().Pages().ViewPageRect());
    painter.fillRect(page, Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so the size is
    // cut by one to keep the border inside the page.
    painter.drawRect(page.adjusted(0, 0, -1, -1));
    // The shadow along the right and bottom edges.
    painter.fillRect(page.right() + 1, page.top() + kShadow, kShadow, page.height(), Qt::black);
    painter.fillRect(page.left() + kShadow, page.bottom() + 1, page.width(), kShadow, Qt::black);
    gdi::CDcState dc(&painter);
    DrawPageContent(dc);
}

void CPageViewCtrl::DrawPageContent(gdi::CDcState& dc) {
    CShellServices& services = Services();
    // The page is drawn whole: what it drew before goes.
    CDrawnNotes& drawnNotes = DrawContext().PageNotes();
    drawnNotes.Clear();
    // Lives until the function returns, so the page is drawn while it is in force; the list was
    // emptied just before and stays empty when no document is open.
    const CDrawContext::CRecordDrawnNotes recording(DrawContext(), drawnNotes);
    if (services.Song().Document() != nullptr)
        services.Pages().DrawCurrentPageInView(dc);
}

void CPageViewCtrl::OnDrawForeground(QPainter& painter) {
    CShellServices& services = Services();
    gdi::CDcState dc(&painter);
    // The marks stand on the page's positions, shown at the view's zoom as the
    // page is (the painter of the marks drawn directly too).
    dc.SetViewScale(services.Pages().ViewZoom());
    DrawContext().Painter().SelectLinePen(&dc, 0, 1);
    const CRgnSelCtrl* row = services.Pages().GetSelectedRow();
    switch (services.Work().GetWorkMode()) {
    case CWorkState::kWorkNormal:
    case CWorkState::kWorkLyrics: {
        if (row != nullptr)
            row->DrawInputPosLine(dc);
        // The range being dragged, outlined in red.
        if (m_peers.selection.IsDragging()) {
            painter.setPen(QPen(Qt::red, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(m_rangeDrag.Band());
        }
        const midi::CMidiTrack* current =
            services.Song().Document() != nullptr ? services.Song().GetCurrentTrack() : nullptr;
        // Lyrics mode shares this branch but gets no measure frame. The track is null without a
        // document, so it is tested before use.
        if (services.Work().GetWorkMode() == CWorkState::kWorkNormal && row != nullptr && current != nullptr &&
            current->IsAccompaniment())
            DrawAccompanimentMeasureFrame(painter, *row);
        CRulerPainter(DrawContext()).DrawAnchorLine(&dc);
        break;
    }
    case CWorkState::kWorkNoteInput:
        if (row == nullptr)
            break;
        // Input modes 1 and 2 show the line wherever the pointer is; the other modes show a mark
        // only while the pointer is within the row's horizontal extent (hover value 2).
        if (services.Settings().User().noteInputMode == 1 || services.Settings().User().noteInputMode == 2) {
            row->DrawInputPosLine(dc);
        } else if (m_rowHover == 2) {
            row->DrawInputPosLine(dc);
            if (row->GetRowKind() == kNumberedRows)
                DrawNumberedInputMark(services, painter, DrawContext(), kPageMarkStyle);
            else
                m_peers.noteEntry.DrawInputCursor(painter, services.NoteInput().InputX(), 1);
        }
        break;
    case CWorkState::kWorkSymbols:
        CRulerPainter(DrawContext()).DrawInputPositionFrame(dc, false);
        CRulerPainter(DrawContext()).DrawAnchorLine(&dc);
        break;
    case CWorkState::kWorkPlaying:
    case CWorkState::kWorkRecording:
        if (row != nullptr)
            row->DrawPlayLine(dc);
        break;
    default:
        break;
    }
}

void CPageViewCtrl::DrawAccompanimentMeasureFrame(QPainter& painter, const CRgnSelCtrl& row) const {
    const CMeasureInfo& grid = Services().Song().GetMeasureInfo();
    // Without measures there is nothing to frame, and no measure to look up at the cursor.
    if (grid.GetMeasureCount() == 0)
        return;
    const int measure = grid.TickToMeasure(Services().Work().CursorTick());
    const GridXScale& scale = DrawContext().XScale();
    // From the first beats of the measure and of the next one (the row's end after the last).
    const int left = MeasureBeatStepToX(grid, measure, 0, 0, row.GetRowSystem(), kTimeAxisOffset, scale) - 3;
    // With 8 measures, index 7 has no successor, so its frame ends at the row's right bound.
    // Otherwise it ends 3 units before the next measure's first beat, where that measure's own
    // frame would begin.
    const int right = measure + 1 < grid.GetMeasureCount()
                          ? MeasureBeatStepToX(grid, measure + 1, 0, 0, row.GetRowSystem(), kTimeAxisOffset, scale) - 3
                          : row.GetBounds().right;
    // A row bottom of 240 and a margin of 40 put the base line at 200, and the frame's corners at
    // 182 and 218.
    const int baseLine = row.GetBottom() - row.GetBaseLineMargin();
    painter.setPen(QPen(Qt::red, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(left, baseLine - 18), QPoint(right, baseLine + 18)));
}


// Ignoring the event makes Qt offer it to the parent, the container, which does the scrolling.
void CPageViewCtrl::wheelEvent(QWheelEvent* event) { event->ignore(); }
