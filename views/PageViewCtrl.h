#pragma once

#include "editing/PageSymbolEditor.h"
#include "editing/SymbolEditorWindow.h"
#include "platform/Rect.h"
#include "views/PageRangeDrag.h"
#include "views/ScoreViewServices.h"
#include "views/TimeRulerCtrl.h"
#include "views/tools/ScoreToolHost.h"
#include "views/tools/ScoreToolMouse.h"

#include <QRect>

#include <memory>

#include <array>
#include <atomic>
#include <functional>

// The page view: one page of the laid-out song as it will print, at a zoom,
// exactly as large as the page with a 2-pixel shadow. It draws the page into
// its cached background (grey around a white page, the page's systems, title
// block, page symbols and number) and the work mode's marks over it. The
// mouse goes to the tool of the work mode, which the view hosts: a click
// selects the row under the pointer and moves the cursor there.
//
// The page container places it and scrolls it; zooming changes the page
// rectangle, which the container is told of through the layout callback.
class CRgnSelCtrl;
class CScoreForm;
namespace gdi {
class CDcState;
}
class CScoreTools;
class QRubberBand;

// Threads as its base says: OnTick runs on the timer thread and reads only the
// editing-view flag; everything else is the user-interface thread's.
class CPageViewCtrl final : public CTimeRulerCtrl, public CUnscrolledEditorWindow, public CScoreToolHost {
public:
    static constexpr std::array<float, 16> kPageZoomSteps = {0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f,
                                                             0.875f, 1.0f,   1.25f,  1.5f, 2.0f,   3.0f,
                                                             4.0f,   8.0f,   8.0f,   0.0f};
    static constexpr int kStartZoomIndex = 7;
    static constexpr int kLargestZoomIndex = 14;

    // The tools the mouse goes to and the peers outlive the view.
    CPageViewCtrl(CShellServices& services, CNotationPainter& painter, midi::CPlaybackEngine& engine,
                  const CScoreTools& tools, const ScoreViewServices& peers, QWidget* parent = nullptr);

    // What a failure while following playback is shown with.
    static constexpr const char* kPageTickErrorText = "OnTickByPageViewCtrl error!";

    // Timer thread: posts the tick message only while the page view is the
    // editing view.
    void OnTick(midi::CMMTimer& timer) override;
    // User-interface thread: whether the page view is the editing view.
    void SetEditingView(bool shown) { m_isEditingView = shown; }

    // The form around the view, whose tool buttons and tempo box follow it (not owned).
    void SetForm(CScoreForm* form) { m_form = form; }
    // The song's tempo shown in the form.
    void UpdateTempoDisplay() override;

    // Called after the page rectangle changed (the container lays out again).
    void SetLayoutCallback(std::function<void()> callback) { m_layoutChanged = std::move(callback); }

    // The page drawn again whole; unless the song plays, the layout marks its
    // current system and row first.
    void Redraw() override;
    // The same on the next paint, so that the redraws one event asks for come
    // to one paint.
    void RedrawLater();
    // One zoom step in or out (within 0.125 and 8): the page is shown that
    // much larger, its layout unchanged.
    void ZoomIn();
    void ZoomOut();
    int GetZoomIndex() const { return m_zoomIndex; }
    // The current page's content as the view shows it over the white page: the
    // laid-out (printed) page scaled by the zoom.
    void DrawPageContent(gdi::CDcState& dc);

    // The mouse (views/PageViewMouse.cpp).
    // The key a note-input pointer at y picks on the selected numbered row:
    // scale steps of the pitch-detect height up from the row's base line.
    int PitchFromInputY(int y) const;
    // The same on a drum track, kept among the drum keys of the key at x.
    int DrumPitchFromInputY(int x, int y) const;
    CPageSymbolEditor& GetSymbolEditor() { return m_editor; }
    // 2 while the pointer is over the selected row's horizontal extent, else 0.
    int GetRowHover() const { return m_rowHover; }
    // Whether a note (a symbol) lay under the pointer at the last move or click.
    int GetNoteHover() const { return m_pointer.noteHover; }
    int GetSymbolHover() const { return m_pointer.symbolHover; }
    // The band of the range being dragged, and whether its drag has ended.
    const QRect& GetRangeRect() const { return m_rangeDrag.Band(); }
    bool IsRangeDone() const { return m_rangeDrag.IsDone(); }

    // CScoreToolHost: the current page, whose rows a press selects. The
    // tools work in the page's units, which the view shows at its zoom.
    QPoint ToScore(QPointF windowPoint) const override;
    QPoint ToWindow(QPoint scorePoint) const override;
    bool HasSong() const override;
    ScorePointer& Pointer() override { return m_pointer; }
    const ScoreViewHabits& Habits() const override;
    CSymbolEditor& Editor() override { return m_editor; }
    CScoreRangeDrag& RangeDrag() override { return m_rangeDrag; }
    QWidget& Window() override { return *this; }
    ScoreHit NoteAt(QPoint point) override;
    ScoreHit SymbolAt(QPoint point) override;
    // The note's own track.
    int SoundingTrack(const ScoreHit& note) override { return note.track; }
    // The ruler band above the selected row.
    bool InRulerBand(QPoint point) override;
    // An accompaniment track has no measure widths to set.
    int MeasureWidthBandAt(QPoint point) override;
    const CRgnSelCtrl* RulerRow() override;
    bool RightReleaseInRulerBand(QPoint point) override;
    // Inside the selected system.
    bool OnTimeAxis(int x) override;
    bool SeekBandAt(QPoint point) override { return OnTimeAxis(point.x()); }
    std::optional<ScoreTimeAxis> TimeAxis() override;
    std::optional<int> InputPitchAt(QPoint point) override;
    bool InputOnSelectedRow() const override { return true; }
    bool PointerOnInputRow() const override { return m_rowHover == 2; }
    bool HasRowForPress() override;
    void MakeSelectedRowCurrent() override;
    bool SelectRowUnderPress(QPoint point) override;
    bool SelectInputRowUnderPress(QPoint point, bool mouseInput) override;
    void FollowRowUnderPress(QPoint point) override;
    // Only with a selected system; the cursor goes to the point.
    bool PrepareRightPress(QPoint point) override;
    // The current page's own symbols; the title block, page number and track
    // names stay.
    bool RemoveOwnSymbol(const CSymbolBase& symbol, CSongEdit& edit) override;
    // Inside the selected system; the painter's current position follows.
    void CursorToX(int x) override;
    void SeekTo(int tick) override;
    bool PlayerPaused() const override;
    void RefreshScore(int currentTrackOnly) override;
    void RepaintWhole() override { RepaintAll(); }
    void RepaintMarks() override;
    void SymbolReleased() override { Redraw(); }
    void HoverChanged() override { Redraw(); }
    void TrackPointer(QPoint point) override;
    void UpdateToolButtons() override;
    int EditSymbolAt(QPoint point) override { return m_editor.EditSymbolAt(point); }
    void EditorRightPress(int keyFlags, QPoint point) override { m_editor.OnRButtonDown(keyFlags, point); }
    void ShowContextMenu(QPoint point) override;
    void ForgetGesture() override { HideBand(); }

    // The window the symbol editor works in: the page view, which never
    // scrolls, in the page's units.
    QSize GetClientSize() const override;
    void SetCursor(const QCursor& cursor) override { setCursor(cursor); }
    void ShowBand(const QRect& band) override;
    void HideBand() override;
    QObject* DialogParent() override { return this; }
    CDrawContext& DrawContext() const override { return CTimeRulerCtrl::DrawContext(); }

protected:
    // While playing, the page shows the row of the tick and keeps it in view.
    void FollowPosition(int tick) override;
    // The position goes back to where the song started, and the frame is refreshed.
    void OnSongFinished() override;
    QString TickErrorText() const override { return QString::fromLatin1(kPageTickErrorText); }
    // A key goes to the application state's key handling by work mode; the
    // page is drawn again.
    void keyPressEvent(QKeyEvent* event) override;
    // Outside symbol adding, a released key of the on-screen keyboard's map
    // releases its note there.
    void keyReleaseEvent(QKeyEvent* event) override;
    void OnDrawBackground(QPainter& painter) override;
    void OnDrawForeground(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void AttachEditor() override;
    // Wheel turns scroll the container.
    void wheelEvent(QWheelEvent* event) override;

private:
    void ZoomTo(int index);
    // Unless the song plays, the layout marks its current system and row.
    void SelectCurrentRow();

    // In normal mode on an accompaniment track: the cursor's measure framed in red.
    void DrawAccompanimentMeasureFrame(QPainter& painter, const CRgnSelCtrl& row) const;

    const ScoreViewServices m_peers;
    CPageSymbolEditor m_editor;
    ScorePointer m_pointer;
    CPageRangeDrag m_rangeDrag;
    CScoreToolMouse m_mouse;
    CScoreForm* m_form = nullptr;
    QRubberBand* m_band = nullptr;
    int m_rowHover = 2;

    int m_zoomIndex = kStartZoomIndex;
    // Written on the user-interface thread, read by OnTick on the timer thread.
    std::atomic<bool> m_isEditingView{false};
    std::function<void()> m_layoutChanged;
};
