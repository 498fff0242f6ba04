/*
 * Draws the roll model's notes beside a key column and turns mouse, wheel and arrow keys into
 * edits of that model. Mouse events are sorted by work mode; the editor runs the gesture, and a
 * release in normal or note-input mode writes changed notes back. Painting has two layers: lanes,
 * bar grid, notes and keys behind, the play line, band or input mark in front, so a moving mark
 * need not redraw the notes. The first visible bar lives in the song's grid, while the vertical
 * position is kept here and handed to the key column.
 */
#include "views/PianoRollViewCtrl.h"

#include "editing/PianoRollModel.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/TimeGrid.h"
#include "platform/gdi/DcState.h"
#include "render/GridQueries.h"
#include "render/NotationPainter.h"
#include "render/Rulers.h"
#include "render/ScoreRefresh.h"
#include "shell/AppSettings.h"
#include "shell/NoteAudition.h"
#include "shell/NoteInput.h"
#include "shell/ShellServices.h"
#include "shell/SongAccess.h"
#include "shell/WorkState.h"
#include "views/NumberedInputMark.h"
#include "views/EditorKeyFlags.h"
#include "views/ProgramCursors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <stdexcept>

namespace {

// The numbered note under the pointer: its lift above the pointer by the
// input duration (thirty-second to quarter) and octave.
int GhostLift(int duration, int octave) {
    // The lift shrinks as the duration index grows and, up to octave 4, as the octave rises.
    // Duration 0 in octave 4 gives 3 * 4.8 + 12 = 26.4, cut to 26; duration 2 in octave 5 gives 4
    // + 10 = 14. A duration outside 0 to 2 has no weight and leaves the octave's part alone.
    constexpr double kWeights[] = {4.8, 4.7, 4.0};
    const double weight = duration >= 0 && duration < 3 ? kWeights[duration] : 0.0;
    return static_cast<int>((3 - duration) * weight + (octave > 4 ? 10 : 24 - 3 * octave));
}

} // namespace

CPianoRollViewCtrl::CPianoRollViewCtrl(CShellServices& services, CNotationPainter& painter,
                                       midi::CPlaybackEngine& engine, CPianoRollModel& model,
                                       CMeasureWidthPopup& measureWidth, const RunOut& runOut, QWidget* parent)
    : CTimeRulerCtrl(services, painter, engine, runOut, parent), m_model(model), m_measureWidth(measureWidth),
      m_editor(services, painter, model),
      m_bars(*this, {1, kHPage, kVLine, kVPage},
             {[this] { return GetFirstVisibleBar(); }, [this](int bar) { ScrollToBar(bar); },
              [this] { return m_vertPos; }, [this](int position) { ScrollVertically(position); }}) {
    SetBkColor(kBackground, false);
    // Without tracking, Qt sends moves only while a button is down, and neither the cursor shape
    // nor the input mark could follow a free pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

// The model is only referred to here and was given pointers to this view's scene and key column,
// so they are taken back before those are destroyed.
CPianoRollViewCtrl::~CPianoRollViewCtrl() { m_model.SetView(nullptr, nullptr); }

// Hooks the model to this view's scene and keys at each access, so code here goes through Model()
// and not m_model before it hit-tests, edits or draws.
CPianoRollModel& CPianoRollViewCtrl::Model() const {
    m_model.SetView(&DrawContext().Scene(), &m_keys);
    return m_model;
}

void CPianoRollViewCtrl::ShowBand(const QRect& band) {
    m_rubberBand = band;
    RepaintForeground();
}

void CPianoRollViewCtrl::HideBand() {
    m_rubberBand = QRect();
    RepaintForeground();
}

QSize CPianoRollViewCtrl::GetClientSize() const { return m_bars.ClientSize(); }

bool CPianoRollViewCtrl::SetLayout(int lowKey, int highKey, std::uint32_t pressColour) {
    const bool built = m_keys.SetLayout(lowKey, highKey, pressColour, GetClientSize().width());
    UpdateScrollBars();
    InvalidateAll();
    return built;
}

void CPianoRollViewCtrl::resizeEvent(QResizeEvent* event) {
    m_bars.Place();
    CTimeRulerCtrl::resizeEvent(event);
    UpdateScrollBars();
}

void CPianoRollViewCtrl::showEvent(QShowEvent* event) {
    CTimeRulerCtrl::showEvent(event);
    UpdateFromTrack();
}

void CPianoRollViewCtrl::Redraw(bool rebuild) {
    if (rebuild)
        RepaintAll();
    else
        RepaintForeground();
}

void CPianoRollViewCtrl::UpdateFromTrack() {
    // A roll that is not shown does no work here; showEvent calls this again when the view
    // appears, which catches up on what was skipped.
    if (Services().Work().PianoRollShown() == 0)
        return;
    Model().Rebuild();
    UpdateScrollBars();
    // A refresh asks several times in one event: the roll paints once after it.
    InvalidateAll();
}

void CPianoRollViewCtrl::TransposeSelection(int semitones) {
    CPianoRollModel& model = Model();
    // Rebuilding first makes the transposition start from the track's present notes and not from
    // an older picture of them.
    model.Rebuild();
    model.TransposeSelected(semitones);
    Redraw(true);
}

void CPianoRollViewCtrl::SelectAll() {
    Model().SelectAll();
    Redraw(true);
    ShowSelectionInLane();
}

void CPianoRollViewCtrl::ShowSelectionInLane() { DrawContext().Views().UpdateLineEventsView(); }

int CPianoRollViewCtrl::GetFirstVisibleBar() const {
    const CMusicScore* song = DrawContext().Song();
    return song != nullptr ? song->GetMeasureInfo().GetOriginMeasure() : 0;
}

// Values set by code must not come back as scrolling: ScrollToBar and ScrollVertically set the
// bars themselves, and a callback from here would start them again.
void CPianoRollViewCtrl::SetBarsQuietly(int horizontal, int vertical) {
    m_bars.Quietly([&] {
        m_bars.Horizontal().setValue(horizontal);
        m_bars.Vertical().setValue(vertical);
    });
}

void CPianoRollViewCtrl::UpdateScrollBars() {
    const CMusicScore* song = DrawContext().Song();
    const int bars = song != nullptr ? song->GetMeasureInfo().GetMeasureCount() : 0;
    const int page = std::max(GetClientSize().height(), 1);
    m_bars.Quietly([&] {
        // A Windows range of 0..n with a page p shows positions 0..n - p + 1.
        m_bars.Horizontal().setRange(0, std::max(bars - kHPage + 1, 0));
        m_bars.Vertical().setPageStep(page);
        // A keyboard 900 pixels long on a page of 300 gives the range 0 to 601; one of 200 pixels
        // gives 0 alone.
        m_bars.Vertical().setRange(0, std::max(m_keys.KeyboardLength() - page + 1, 0));
    });
    // A shorter keyboard or a higher window can leave the old position past the new end, so it is
    // cut before the key column and the bars get it.
    m_vertPos = std::clamp(m_vertPos, 0, m_bars.Vertical().maximum());
    m_keys.SetScrollPosition(m_vertPos);
    SetBarsQuietly(GetFirstVisibleBar(), m_vertPos);
}

// Moves the roll without telling the peer view, which is why ScrollToBar and FollowBarScroll can
// both use it: a scroll that came from the peer is not sent back to it. Returns the bar that
// really stands first, or -1 without a song.
int CPianoRollViewCtrl::ShowBar(int bar) {
    CMusicScore* song = DrawContext().Song();
    if (song == nullptr)
        return -1;
    // The range from the grid as it is now: the score may have grown.
    UpdateScrollBars();
    CMeasureInfo& grid = song->DerivedMeasureInfo();
    // With a scroll maximum of 12 and 40 measures, bar 20 becomes 12. An empty grid gives a limit
    // of -1, raised to 0 because std::clamp needs an upper bound that is not below the lower one.
    const int limit = std::min(m_bars.Horizontal().maximum(), grid.GetMeasureCount() - 1);
    const int first = std::clamp(bar, 0, std::max(limit, 0));
    grid.SetOriginMeasure(first);
    SetHorzScrollPos(first);
    SetBarsQuietly(first, m_vertPos);
    RepaintAll();
    return first;
}

void CPianoRollViewCtrl::ScrollToBar(int bar) {
    const int first = ShowBar(bar);
    if (first < 0 || m_barPeer == nullptr)
        return;
    m_barPeer->FollowBarScroll(first);
    // The scroll view may hold the strip back to the bars the song uses.
    FollowGridOrigin();
}

void CPianoRollViewCtrl::FollowBarScroll(int bar) { ShowBar(bar); }

// Takes the first bar from the grid as it stands and asks for a repaint only when the last
// background was drawn for another bar.
void CPianoRollViewCtrl::FollowGridOrigin() {
    const int first = GetFirstVisibleBar();
    SetHorzScrollPos(first);
    SetBarsQuietly(first, m_vertPos);
    if (first != m_drawnFirstBar)
        InvalidateAll();
}

void CPianoRollViewCtrl::ScrollVertically(int position) {
    m_vertPos = std::clamp(position, 0, m_bars.Vertical().maximum());
    m_keys.SetScrollPosition(m_vertPos);
    SetBarsQuietly(GetFirstVisibleBar(), m_vertPos);
    InvalidateAll();
}

void CPianoRollViewCtrl::wheelEvent(QWheelEvent* event) {
    event->accept();
    // A usual wheel notch of 120 moves the roll by 30 pixels. Turning the wheel away gives a
    // positive delta and so lowers the position; ScrollVertically keeps it in range.
    ScrollVertically(m_vertPos - event->angleDelta().y() / 4);
}

void CPianoRollViewCtrl::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key != Qt::Key_Up && key != Qt::Key_Down) {
        CTimeRulerCtrl::keyPressEvent(event);
        return;
    }
    event->accept();
    // The repeat of a held arrow key is accepted but ignored, so one press moves the selection by
    // one step, or by twelve semitones with Shift.
    if (event->isAutoRepeat())
        return;
    const int step = (event->modifiers() & Qt::ShiftModifier) != 0 ? 12 : 1;
    TransposeSelection(key == Qt::Key_Up ? step : -step);
}

void CPianoRollViewCtrl::PressKeyAt(QPoint point) {
    if (!m_keys.IsBuilt())
        return;
    const int index = m_keys.KeyIndexAt(point);
    if (index == m_pressedIndex)
        return;
    // The key pressed before stays drawn down until the button comes up.
    if (m_pressedIndex >= 0)
        m_keys.NotifyKeyUp(m_keys.LowKey() + m_pressedIndex);
    m_pressedIndex = index;
    // The index counts from the lowest key of the layout: with a low key of 21, index 39 is key
    // 60.
    const int key = m_keys.LowKey() + index;
    m_keys.PressKey(key);
    InvalidateAll();
}

void CPianoRollViewCtrl::ReleaseKeys() {
    if (m_pressedIndex >= 0)
        m_keys.ReleaseKey(m_keys.LowKey() + m_pressedIndex);
    m_pressedIndex = -1;
    m_keys.ResetKeys();
    InvalidateAll();
}

void CPianoRollViewCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    setFocus();
    const QPoint point = event->position().toPoint();
    PressKeyAt(point);
    OnLButtonDown(EditorKeyFlags(*event), point);
}

void CPianoRollViewCtrl::OnLButtonDown(int keyFlags, QPoint point) {
    // Called before the mode is looked at, so that the editor, which was given the same model,
    // finds it hooked to this view.
    CPianoRollModel& model = Model();
    const CMusicScore* song = DrawContext().Song();
    if (song == nullptr || song->GetMeasureInfo().GetMeasureCount() == 0)
        return;
    switch (Services().Work().GetWorkMode()) {
    case CWorkState::kWorkNormal:
        m_editor.OnLButtonDown(keyFlags, point);
        break;
    case CWorkState::kWorkNoteInput:
        if (model.IsOverNote(point)) {
            m_editor.OnLButtonDown(keyFlags, point);
        } else {
            // A press on an empty place starts afresh: the old selection goes and the cursor tick
            // moves to the pointer before the note is inserted.
            model.DeselectAll();
            Services().Work().SetCursorTick(
                XToTick(song->GetMeasureInfo(), point.x(), nullptr, kNoteAreaX, DrawContext().XScale()));
            model.InsertNoteAt(point.x(), point.y());
            // The release ends the click as an add.
            m_editor.SetMode(CSymbolEditor::kModeAdd, 0);
        }
        Redraw(true);
        break;
    case CWorkState::kWorkDelete:
        // A note that is hit is deleted by the press and only the current track is refreshed. A
        // miss goes to the editor, which can begin a drag from there.
        if (model.DeleteAtPoint(point.x(), point.y()) != 0)
            CScoreRefresh(DrawContext()).RefreshScore(1, 0);
        else
            m_editor.OnLButtonDown(keyFlags, point);
        break;
    case CWorkState::kWorkSymbols:
    case CWorkState::kWorkPlaying:
        Redraw(true);
        break;
    default:
        break;
    }
}

void CPianoRollViewCtrl::OnMouseMove(int keyFlags, QPoint point) {
    switch (Services().Work().GetWorkMode()) {
    case CWorkState::kWorkNormal:
    case CWorkState::kWorkDelete:
        m_editor.OnMouseMove(keyFlags, point);
        break;
    case CWorkState::kWorkNoteInput:
        // Moving on in note input ends a pending change of a measure's width.
        m_measureWidth.ShowPopup(false);
        m_measureWidth.CommitPendingChange();
        m_mouse = point;
        m_editor.OnMouseMove(keyFlags, point);
        RepaintForeground();
        break;
    default:
        break;
    }
}

void CPianoRollViewCtrl::OnLButtonUp(int keyFlags, QPoint point) {
    switch (Services().Work().GetWorkMode()) {
    case CWorkState::kWorkNormal:
    case CWorkState::kWorkNoteInput:
        m_editor.OnLButtonUp(keyFlags, point);
        // Notes written back refresh the score, and the lane with it; a
        // gesture that wrote none may still have changed the selection.
        if (Model().CommitEdits() == 0)
            ShowSelectionInLane();
        Services().Audition().PlayInputNote();
        Redraw(true);
        DrawContext().Views().RedrawScrollView();
        break;
    case CWorkState::kWorkDelete:
        m_editor.OnLButtonUp(keyFlags, point);
        Redraw(true);
        DrawContext().Views().RedrawScrollView();
        break;
    default:
        break;
    }
}

void CPianoRollViewCtrl::UpdateCursor(QPoint point) {
    switch (Services().Work().GetWorkMode()) {
    case CWorkState::kWorkNormal:
        setCursor(Qt::ArrowCursor);
        break;
    case CWorkState::kWorkSymbols:
        m_editor.UpdateCursor();
        break;
    case CWorkState::kWorkNoteInput:
        if (Services().Settings().User().noteInputMode != 0)
            setCursor(Qt::ArrowCursor);
        else
            setCursor(MakeProgramCursor(ProgramCursor::kPen));
        break;
    case CWorkState::kWorkDelete:
        setCursor(MakeProgramCursor(Model().IsOverNote(point) ? ProgramCursor::kEraserOverTarget
                                                              : ProgramCursor::kEraser));
        break;
    default:
        break;
    }
}

void CPianoRollViewCtrl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    UpdateCursor(point);
    // Off the client area the held key goes up; the gesture goes on.
    if (!QRect(QPoint(0, 0), GetClientSize()).contains(point)) {
        // ReleaseKeys sets the index to -1, so coming back into the area with the button still
        // down presses the key under the pointer anew.
        if (m_pressedIndex >= 0)
            ReleaseKeys();
    } else if ((event->buttons() & Qt::LeftButton) != 0) {
        PressKeyAt(point);
    }
    OnMouseMove(EditorKeyFlags(*event), point);
}

void CPianoRollViewCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    if (m_pressedIndex >= 0)
        ReleaseKeys();
    OnLButtonUp(EditorKeyFlags(*event), event->position().toPoint());
}

void CPianoRollViewCtrl::FollowPosition(int tick) {
    // The roll follows while the scroll view, under which it lies, is the
    // editing view.
    if (Services().Work().GetEditingView() != CWorkState::kScrollView)
        return;
    const CMusicScore* song = DrawContext().Song();
    if (song == nullptr)
        return;
    // A song whose grid lost its measures has no place for the tick: a fault
    // shown once, and following stops.
    const CMeasureInfo& grid = song->GetMeasureInfo();
    if (grid.GetMeasureCount() == 0)
        throw std::out_of_range("the bar grid has no measures to follow");
    // The tick's place is truncated here, while CursorX rounds to the nearest. The null argument
    // is where the page view passes its selected system; the roll has none and measures from
    // kNoteAreaX.
    m_playLineX = TickToX(grid, tick, GridRounding::kTruncate, nullptr, kNoteAreaX, DrawContext().XScale());
    m_playbackTick = tick;
    // The scroll view moved the strip on: the grid and notes are drawn again.
    Redraw(GetFirstVisibleBar() != m_drawnFirstBar);
}

void CPianoRollViewCtrl::OnSongFinished() { ReturnToStartTick(); }

int CPianoRollViewCtrl::CursorX() const {
    const int tick = Services().Work().CursorTick();
    const CMusicScore* song = DrawContext().Song();
    if (song == nullptr || song->GetMeasureInfo().GetMeasureCount() == 0)
        return kNoteAreaX;
    return TickToX(song->GetMeasureInfo(), tick, GridRounding::kNearest, nullptr, kNoteAreaX,
                   DrawContext().XScale());
}

int CPianoRollViewCtrl::FirstBarX() const { return CGridQueries(DrawContext()).GetFirstVisibleMeasureX(); }

// The order of drawing is the stacking: lanes, bar grid, notes, and the keys last, so that the key
// column covers whatever reaches into it.
void CPianoRollViewCtrl::PaintBackground(gdi::CDcState& dc) {
    const QSize client = GetClientSize();
    dc.FillRect(QRect(QPoint(0, 0), client), kBackground);
    m_keys.SetScrollPosition(m_vertPos);
    m_keys.DrawLanes(dc);
    // Notes which bar this background starts with; FollowPosition and FollowGridOrigin compare it
    // with the grid to see whether the background is out of date.
    m_drawnFirstBar = GetFirstVisibleBar();
    const CMusicScore* song = DrawContext().Song();
    if (song != nullptr && song->GetMeasureInfo().GetMeasureCount() > 0) {
        int first = 0;
        int last = 0;
        CGridQueries(DrawContext()).GetVisibleMeasureRange(first, last);
        CRulerPainter rulers(DrawContext());
        for (int measure = first; measure <= last; ++measure)
            rulers.DrawMeasureGrid(&dc, measure, 0, client.height(), kNoteAreaX);
    }
    Model().DrawNotes(dc, {kNoteAreaX, 0, client.width(), client.height()});
    m_keys.DrawKeys(dc);
}

void CPianoRollViewCtrl::DrawVerticalLine(gdi::CDcState& dc, int x) const {
    dc.DrawLine(x, 0, x, GetClientSize().height());
}

void CPianoRollViewCtrl::PaintForeground(gdi::CDcState& dc) {
    CShellServices& services = Services();
    DrawContext().Painter().SelectLinePen(&dc, kLineColour, 1);
    switch (services.Work().GetWorkMode()) {
    case CWorkState::kWorkPlaying:
        DrawVerticalLine(dc, m_playLineX);
        [[fallthrough]];
    case CWorkState::kWorkNormal:
    case CWorkState::kWorkLyrics:
    case CWorkState::kWorkDelete:
    case CWorkState::kWorkRecording:
        if (!m_rubberBand.isNull()) {
            const QRect band = m_rubberBand.normalized();
            // Both edges are kept from going left of the note area, so a band dragged over the
            // keys stops at their border.
            DrawContext().Painter().DrawRectFrame(&dc, std::max(band.left(), kNoteAreaX), band.top(),
                                              std::max(band.right(), kNoteAreaX), band.bottom(), kBandColour, 1);
        }
        break;
    case CWorkState::kWorkNoteInput: {
        const midi::CMidiTrack* track =
            services.Song().Document() != nullptr ? services.Song().GetCurrentTrack() : nullptr;
        if (track == nullptr)
            break;
        const int inputMode = services.Settings().User().noteInputMode;
        // An accompaniment track gets the play line. On other tracks, input modes 1 and 2 mark the
        // cursor tick with a line, and the remaining modes draw the number at the pointer, held at
        // or right of the first visible bar.
        if (track->IsAccompaniment())
            DrawVerticalLine(dc, m_playLineX);
        else if (inputMode == 1 || inputMode == 2)
            DrawVerticalLine(dc, CursorX());
        else
            DrawInputCursor(dc, std::max(m_mouse.x(), FirstBarX()));
        break;
    }
    default:
        break;
    }
}

void CPianoRollViewCtrl::DrawInputCursor(gdi::CDcState& dc, int x) const {
    const CMusicScore* song = DrawContext().Song();
    if (m_mouse.y() == 0 || song == nullptr || song->GetMeasureInfo().GetMeasureCount() == 0)
        return;
    CShellServices& services = Services();
    CNoteInput& input = services.NoteInput();
    const int key = m_keys.KeyAtY(m_mouse.y(), 60);
    // Painting the mark also sets the input pitch, so the note input follows the pointer through
    // the repaint that OnMouseMove asks for.
    input.SetInputPitch(input.ApplyKeyAtCursor(key));
    // The digit is the key's degree in the key of the measure under the pointer.
    const CMeasureInfo& grid = song->GetMeasureInfo();
    MeasurePos pos;
    XToMeasureBeatStep(grid, x, pos, nullptr, kNoteAreaX, DrawContext().XScale());
    const int written = midi::CNoteOnMessage::KeyPitchToMovableDo(grid.GetKey(pos.measure), key);
    int octave = 0;
    int step = 0;
    int accidental = 0;
    midi::CNoteOnMessage::PitchToNotation(written, song->GetOptions().spelling, octave, step, accidental);
    // Right of the line at the first beat of the first visible bar, else left of it.
    const int x0 = x == FirstBarX() ? x + 5 : x - 6;
    // The mark stands above the pointer by the lift, for which the octave was worked out; a
    // pointer y of 200 with a lift of 26 gives 174.
    const int y0 = m_mouse.y() - GhostLift(input.InputDuration(), octave);
    DrawNumberedMark(DrawContext().Painter(), services, dc, kPageMarkStyle, QPoint(x0, y0), written, key);
}

// The painter is wrapped for the length of one call, so PaintBackground draws through the same
// device type as PaintForeground.
void CPianoRollViewCtrl::OnDrawBackground(QPainter& painter) {
    gdi::CDcState dc(&painter);
    PaintBackground(dc);
}

void CPianoRollViewCtrl::OnDrawForeground(QPainter& painter) {
    gdi::CDcState dc(&painter);
    PaintForeground(dc);
}
