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
#include "platform/gdi/DcState.h"
#include "render/NotationPainter.h"
#include "playback/PlaybackEngine.h"
#include "shell/DocumentObserver.h"
#include "shell/Global.h"
#include "shell/ScoreViewPeers.h"
#include "shell/SongDocument.h"
#include "symbols/RgnSelCtrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr std::uint32_t kViewBackground = 0x00FAFAFA;
const QColor kAroundThePage(144, 153, 174);
constexpr int kShadow = 2;

QRect ToQRect(const platform::Rect& rect) { return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}; }

} // namespace

CPageViewCtrl::CPageViewCtrl(midi::CPlaybackEngine& engine, const CScoreTools& tools, QWidget* parent)
    : CTimeRulerCtrl(engine, parent), m_rangeDrag(Global::Instance(), *this), m_mouse(tools, *this) {
    SetBkColor(kViewBackground, false);
    // The hover flags and cursors follow the pointer without a button held.
    setMouseTracking(true);
    ActOnFirstTick();
}

void CPageViewCtrl::OnTick(midi::CMMTimer& timer) {
    if (m_isEditingView.load())
        CTimeRulerCtrl::OnTick(timer);
}

void CPageViewCtrl::FollowPosition(int tick) {
    CScoreRefresh(DrawContext()).SetCurrentPosition(tick);
    UpdateTempoDisplay();
}

void CPageViewCtrl::UpdateTempoDisplay() {
    if (m_form != nullptr)
        m_form->ShowTempo(Engine().Clock().GetTempo());
}

void CPageViewCtrl::OnSongFinished() {
    CScoreRefresh(DrawContext()).SetCurrentPosition(Engine().GetStartTick());
    Global& global = Global::Instance();
    if (global.Observer() != nullptr)
        global.Observer()->RefreshAll();
}

void CPageViewCtrl::keyPressEvent(QKeyEvent* event) {
    Global::Instance().OnKeyDown(event->key(), event->modifiers(), event->isAutoRepeat());
    update();
    event->accept();
}

void CPageViewCtrl::keyReleaseEvent(QKeyEvent* event) {
    Global& global = Global::Instance();
    CPianoKeys* piano = global.Peers().pianoKeys;
    int note = 0;
    if (global.GetWorkMode() == Global::kWorkSymbols || global.Document() == nullptr || piano == nullptr ||
        !piano->TranslateKey(event->key(), note)) {
        event->ignore();
        return;
    }
    const int measure = global.GetMeasureInfo().TickToMeasure(global.CursorTick());
    piano->ReleaseKey(midi::CNoteOnMessage::MovableDoToKeyPitch(global.GetMeasureKey(measure), note));
    CScoreRefresh(DrawContext()).RefreshScore(1, 0);
    CScoreRefresh(DrawContext()).SetCurrentPosition(global.CursorTick());
}

void CPageViewCtrl::Redraw() {
    Global& global = Global::Instance();
    if (global.GetWorkMode() != Global::kWorkPlaying && global.GetWorkMode() != Global::kWorkRecording)
        global.GetPagesManager().SelectCurrentRow();
    RepaintAll();
}

void CPageViewCtrl::ZoomIn() { ZoomTo(std::min(m_zoomIndex + 1, kLargestZoomIndex)); }

void CPageViewCtrl::ZoomOut() { ZoomTo(std::max(m_zoomIndex - 1, 0)); }

void CPageViewCtrl::ZoomTo(int index) {
    Global& global = Global::Instance();
    m_zoomIndex = index;
    const float oldZoom = global.PageZoom();
    const platform::Rect oldPage = global.PageRect();
    const float zoom = kPageZoomSteps[static_cast<std::size_t>(index)];
    global.SetPageZoom(zoom);
    if (CSongDocument* document = global.Document()) {
        const PageGeometry page = document->Paper().ApplyToPage(zoom);
        global.SetPageGeometry(page.page, page.margins);
    }
    if (m_layoutChanged)
        m_layoutChanged();
    CPagesManager& pages = global.GetPagesManager();
    if (pages.GetPageCount() > 0 && oldZoom > 0.0f)
        pages.GetPages().front().RescaleSystems(oldPage, zoom / oldZoom);
    pages.RelayoutCurrentPage();
    Redraw();
}

void CPageViewCtrl::OnDrawBackground(QPainter& painter) {
    painter.fillRect(rect(), kAroundThePage);
    const QRect page = ToQRect(Global::Instance().PageRect());
    painter.fillRect(page, Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(page.adjusted(0, 0, -1, -1));
    // The shadow along the right and bottom edges.
    painter.fillRect(page.right() + 1, page.top() + kShadow, kShadow, page.height(), Qt::black);
    painter.fillRect(page.left() + kShadow, page.bottom() + 1, page.width(), kShadow, Qt::black);
    gdi::CDcState dc(&painter);
    Global::Instance().GetPagesManager().DrawCurrentPage(dc);
}

void CPageViewCtrl::OnDrawForeground(QPainter& painter) {
    Global& global = Global::Instance();
    gdi::CDcState dc(&painter);
    g_NotationPainter().SelectLinePen(&dc, 0, 1);
    const CRgnSelCtrl* row = global.GetSelectedRow();
    switch (global.GetWorkMode()) {
    case Global::kWorkNormal:
    case Global::kWorkLyrics: {
        if (row != nullptr)
            row->DrawInputPosLine(dc);
        // The range being dragged, outlined in red.
        if (global.EditSelection() != nullptr && global.EditSelection()->IsDragging()) {
            painter.setPen(QPen(Qt::red, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(m_rangeDrag.Band());
        }
        const midi::CMidiTrack* current = global.Document() != nullptr ? global.GetCurrentTrack() : nullptr;
        if (global.GetWorkMode() == Global::kWorkNormal && row != nullptr && current != nullptr &&
            current->IsAccompaniment())
            DrawAccompanimentMeasureFrame(painter, *row);
        CRulerPainter(DrawContext()).DrawAnchorLine(&dc);
        break;
    }
    case Global::kWorkNoteInput:
        if (row == nullptr)
            break;
        if (global.Settings().noteInputMode == 1 || global.Settings().noteInputMode == 2) {
            row->DrawInputPosLine(dc);
        } else if (m_rowHover == 2) {
            row->DrawInputPosLine(dc);
            if (row->GetRowKind() == kNumberedRows)
                DrawNumberedInputMark(painter, DrawContext(), kPageMarkStyle);
            else if (CNoteEntryService* entry = global.Peers().noteEntry)
                entry->DrawInputCursor(painter, global.InputX(), 1);
        }
        break;
    case Global::kWorkSymbols:
        CRulerPainter(DrawContext()).DrawInputPositionFrame(dc, false);
        CRulerPainter(DrawContext()).DrawAnchorLine(&dc);
        break;
    case Global::kWorkPlaying:
    case Global::kWorkRecording:
        if (row != nullptr)
            row->DrawPlayLine(dc);
        break;
    default:
        break;
    }
}

void CPageViewCtrl::DrawAccompanimentMeasureFrame(QPainter& painter, const CRgnSelCtrl& row) const {
    const CMeasureInfo& grid = Global::Instance().GetMeasureInfo();
    if (grid.GetMeasureCount() == 0)
        return;
    const int measure = grid.TickToMeasure(Global::Instance().CursorTick());
    const GridXScale& scale = DrawContext().XScale();
    // From the first beats of the measure and of the next one (the row's end after the last).
    const int left = MeasureBeatStepToX(grid, measure, 0, 0, row.GetRowSystem(), kTimeAxisOffset, scale) - 3;
    const int right = measure + 1 < grid.GetMeasureCount()
                          ? MeasureBeatStepToX(grid, measure + 1, 0, 0, row.GetRowSystem(), kTimeAxisOffset, scale) - 3
                          : row.GetBounds().right;
    const int baseLine = row.GetBottom() - row.GetBaseLineMargin();
    painter.setPen(QPen(Qt::red, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(left, baseLine - 18), QPoint(right, baseLine + 18)));
}


void CPageViewCtrl::wheelEvent(QWheelEvent* event) { event->ignore(); }
