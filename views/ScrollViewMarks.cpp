/*
 * Paints the marks that lie over the scroll view's rows, choosing by work mode which lines and
 * frames appear. Draw takes the song from the draw context and positions from ViewFacts, then
 * leaves the painting to small helpers for lines and frames. In some modes it also writes the
 * cursor's x into the shared view state, so a drawing has an effect beyond the screen. The play
 * line carries memory from one drawing to the next: its last x and the index of the note last
 * reached, which DrawPlayLine and IsPlayPositionOnNewNote keep between them.
 */
#include "views/ScrollViewMarks.h"

#include "editing/EditSelection.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/TimeGrid.h"
#include "platform/gdi/DcState.h"
#include "render/DrawContext.h"
#include "render/Rulers.h"
#include "shell/ScoreViewPeers.h"
#include "views/ScoreViewServices.h"
#include "shell/ShellServices.h"
#include "views/NumberedInputMark.h"
#include "views/TimeRulerCtrl.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kTimeAxisOffset = CTimeRulerCtrl::kTimeAxisOffset;
// The accompaniment frame: from 3 pixels left of the bar, 25 above to 8 below
// the numbered row's y.
constexpr int kFrameLeft = 3;
constexpr int kFrameAbove = 25;
constexpr int kFrameBelow = 8;
// The mouse line of note input by mouse and palette.
constexpr int kMouseInputMode = 0;

// A COLORREF with an opacity as a pen colour.
QColor PenColour(std::uint32_t colourRef, int opacity) {
    // A COLORREF holds red in its lowest byte, then green, then blue: 0x00336699 gives red 0x99,
    // green 0x66 and blue 0x33.
    return QColor(static_cast<int>(colourRef & 0xFF), static_cast<int>((colourRef >> 8) & 0xFF),
                  static_cast<int>((colourRef >> 16) & 0xFF), std::clamp(opacity, 0, 255));
}

void DrawInputLine(QPainter& painter, const CShellServices& services, int x, int height) {
    const UserSettings::LineStyle& line = services.Settings().User().inputLine;
    QPen pen(PenColour(line.color, 180), std::max(line.width, 1));
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawLine(x, 0, x, height);
}

void DrawRubberBand(QPainter& painter, const QRect& rubberBand) {
    // A drag to the left or upwards gives a rectangle of negative size, so its edges are put in
    // order before they are clamped. Both then stop at the time axis, and a band wholly left of it
    // shrinks to a thin upright there.
    QRect band = rubberBand.normalized();
    band.setLeft(std::max(band.left(), kTimeAxisOffset));
    band.setRight(std::max(band.right(), kTimeAxisOffset));
    painter.setPen(QPen(Qt::red, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(band);
}

// The frame around the cursor's measure on an accompaniment part track.
void DrawAccompanimentFrame(QPainter& painter, const CShellServices& services, const CDrawContext& context) {
    const midi::CMidiTrack* track = services.Song().GetCurrentTrack();
    const CMusicScore* song = context.Song();
    if (track == nullptr || !track->IsAccompaniment() || song == nullptr)
        return;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    if (grid.GetMeasureCount() == 0)
        return;
    int measure = 0;
    int beat = 0;
    int step = 0;
    TickToMeasureBeatStep(grid, services.Work().CursorTick(), GridRounding::kNearest, measure, beat, step);
    // Both sides shift by the same 3 pixels: bars at x 200 and 320 give a frame from 197 to 317. A
    // side that falls left of the time axis is moved onto it, which keeps the frame out of the
    // header.
    const int left = std::max(MeasureToX(grid, measure, nullptr, kTimeAxisOffset, context.XScale()) - kFrameLeft,
                              kTimeAxisOffset);
    const int right = std::max(MeasureToX(grid, measure + 1, nullptr, kTimeAxisOffset, context.XScale()) - kFrameLeft,
                               kTimeAxisOffset);
    const int y = track->Settings().GetScrollRowMetrics().numberedY;
    painter.setPen(QPen(Qt::red, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(left, y - kFrameAbove), QPoint(right, y + kFrameBelow)));
}

} // namespace

void CScrollViewMarks::Draw(QPainter& painter, CShellServices& services, const ScoreViewServices& peers,
                            CDrawContext& context, const ViewFacts& view) {
    const CMusicScore* song = context.Song();
    if (song == nullptr)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    gdi::CDcState dc(&painter);
    const bool hasTracks = song->GetTrackCount() > 1;
    switch (services.Work().GetWorkMode()) {
    case CWorkState::kWorkNormal:
    case CWorkState::kWorkLyrics:
        // Normal, lyrics, playing and recording modes store the cursor's x here; note input and
        // symbols leave the stored value as it was.
        services.Work().ViewState().currentPositionX = view.cursorX;
        // The band of a range being dragged.
        if (peers.selection.IsDragging() != 0)
            DrawRubberBand(painter, view.rubberBand);
        if (services.Work().GetWorkMode() == CWorkState::kWorkNormal && hasTracks)
            DrawAccompanimentFrame(painter, services, context);
        // Drawn before the input line, so that the input line lies on top where the two meet.
        CRulerPainter(context).DrawAnchorLine(&dc);
        DrawInputLine(painter, services, view.cursorX, view.height);
        break;
    case CWorkState::kWorkNoteInput: {
        const midi::CMidiTrack* track = services.Song().GetCurrentTrack();
        if (track == nullptr)
            break;
        // An accompaniment track gets the plain cursor line whatever the input mode, in step with
        // InputPitchAt, which gives no pitch for such a track.
        if (track->IsAccompaniment()) {
            DrawInputLine(painter, services, view.cursorX, view.height);
            if (hasTracks)
                DrawAccompanimentFrame(painter, services, context);
        } else if (services.Settings().User().noteInputMode == kMouseInputMode) {
            const int firstBarX = MeasureToX(song->GetMeasureInfo(), view.firstVisibleBar, nullptr, kTimeAxisOffset,
                                             context.XScale());
            painter.setPen(QPen(Qt::black, 1));
            // The line stops at the first visible bar: with that bar at 120 and an input x of 90
            // it stands at 120.
            const int x = std::max(firstBarX, services.NoteInput().InputX());
            painter.drawLine(x, 0, x, view.height);
            if (view.pointerOnScore) {
                if (services.Work().RowPart() == CWorkState::kStaffRow) {
                    peers.noteEntry.DrawInputCursor(painter, services.NoteInput().InputX(), 0);
                } else {
                    DrawNumberedInputMark(services, painter, context, kScrollMarkStyle);
                }
            }
        } else {
            DrawInputLine(painter, services, view.cursorX, view.height);
        }
        break;
    }
    case CWorkState::kWorkSymbols:
        CRulerPainter(context).DrawInputPositionFrame(dc, true);
        CRulerPainter(context).DrawAnchorLine(&dc);
        break;
    case CWorkState::kWorkPlaying:
        services.Work().ViewState().currentPositionX = view.cursorX;
        DrawPlayLine(painter, services, view);
        break;
    case CWorkState::kWorkRecording:
        services.Work().ViewState().currentPositionX = view.cursorX;
        break;
    default:
        break;
    }
}

// Asking also records the answer, so a second call at the same position returns false. A jump back
// to an earlier note counts as new too. Before the first note the index becomes -1 and the result
// is false, which lets the first note count as new after a rewind.
bool CScrollViewMarks::IsPlayPositionOnNewNote(const CShellServices& services) {
    const midi::CMidiTrack* track = services.Song().GetCurrentTrack();
    if (track == nullptr)
        return false;
    // The last note-on at or before the position; the list is in tick order.
    const midi::EventList& events = track->GetEvents();
    const int tick = services.Work().CursorTick();
    // Finds the first event later than the tick, so events exactly at the tick are included. With
    // ticks 0, 480, 480 and 960 and a position of 480 it stops at index 3, and the backward search
    // starts at index 2.
    const auto after = std::upper_bound(events.begin(), events.end(), tick,
                                        [](int t, const midi::CMidiEvent& event) { return t < event.GetTick(); });
    const auto note = std::find_if(std::make_reverse_iterator(after), events.rend(),
                                   [](const midi::CMidiEvent& event) { return event.IsNoteOn(); });
    // The base of a reverse iterator lies one past the element it refers to, hence the 1 taken
    // off.
    const int index = note == events.rend() ? -1 : static_cast<int>(std::distance(events.begin(), note.base()) - 1);
    if (index == m_playLineNote)
        return false;
    m_playLineNote = index;
    return index >= 0;
}

void CScrollViewMarks::DrawPlayLine(QPainter& painter, const CShellServices& services, const ViewFacts& view) {
    const UserSettings& settings = services.Settings().User();
    // With PLAYING_POS_MODE 1 the line moves from note to note.
    const bool newNote = IsPlayPositionOnNewNote(services);
    // An x below 0 means no line was drawn yet, so the first drawing takes the cursor's x even
    // between notes.
    if (settings.playLineFollowsNotes != 1 || newNote || m_playLineX < 0)
        m_playLineX = view.cursorX;
    QPen pen(PenColour(settings.scrollPlayLine.color, settings.scrollPlayLine.opacity),
             std::max(settings.scrollPlayLine.width, 1));
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawLine(m_playLineX, 0, m_playLineX, view.height);
}
