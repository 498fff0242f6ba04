// The scroll view's mouse: the events go to the tool of the work mode, which
// works in the strip through the view's side of CScoreToolHost here: hit tests
// of the track rows, the header column and the ruler band, the cursor by x,
// seeking, the pitch a note-input pointer picks.
#include "views/ScrollViewCtrl.h"

#include "views/ChordLane.h"

#include "editing/EditSelection.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/TimeGrid.h"
#include "playback/PlaybackEngine.h"
#include "render/GridQueries.h"
#include "render/HitTests.h"
#include "render/NotationPainter.h"
#include "render/ScoreRefresh.h"
#include "shell/ShellServices.h"
#include "shell/ScoreViewPeers.h"

#include <QMouseEvent>

#include <algorithm>

namespace {

// The pitch-detect step on a numbered row, in pixels.
constexpr int kMinStepHeight = 3;
constexpr int kMaxStepHeight = 8;
// The keys a drum track's pointer picks among.
constexpr int kLowestDrum = 35;
constexpr int kHighestDrum = 81;

// The strip's ways: its clicks end where they happened, its right clicks open
// the menu only in normal editing.
constexpr ScoreViewHabits kScrollHabits{
    .rowPartOfPickedTrack = CWorkState::kNumberedRow,
    .commitsMeasureWidthOnMove = true,
    .symbolClickMovesCursor = true,
    .cursorLeadsNoteInput = true,
    .pausedPressMovesCursor = true,
    .seekSyncsChords = true,
    .selectRightPressMovesCursor = true,
    .buttonsFollowEveryRelease = true,
};

} // namespace

void CScrollViewCtrl::mousePressEvent(QMouseEvent* event) {
    // The chord strip takes its clicks before the tool of the work mode.
    if (event->button() == Qt::LeftButton && m_chordLane != nullptr && m_chordLane->HasChords()) {
        const QPoint point = event->position().toPoint();
        // A result other than 0 means the strip used the click. The tool then gets no press, and
        // m_leftHeld stays as it was.
        if (m_chordLane->OnClick(point.x(), point.y(), 1) != 0) {
            event->accept();
            return;
        }
    }
    // Set ahead of the tool's Press, so the flag already holds while the press is being handled.
    if (event->button() == Qt::LeftButton)
        m_leftHeld = true;
    m_mouse.Press(*event);
}

// Releases are passed on without asking the chord strip, so the tool can get a release whose press
// the strip had taken.
void CScrollViewCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_leftHeld = false;
    m_mouse.Release(*event);
}

void CScrollViewCtrl::mouseMoveEvent(QMouseEvent* event) {
    m_laneHover = CChordLane::kHoverNone;
    // The strip is asked only while no button is down, so a drag that crosses it stays with the
    // tool.
    if (m_chordLane != nullptr && event->buttons() == Qt::NoButton && m_chordLane->HasChords())
        m_laneHover = m_chordLane->HoverAt(event->position().toPoint());
    if (m_laneHover != CChordLane::kHoverNone) {
        setCursor(Qt::PointingHandCursor);
        event->accept();
        return;
    }
    m_mouse.Move(*event);
}

// The former lane is unlinked before the new one is stored, so it keeps no pointer to this view.
// It is not deleted here. Null just detaches; a new lane also needs the current client width for
// its right end.
void CScrollViewCtrl::SetChordLane(CChordLane* lane) {
    if (m_chordLane != nullptr)
        m_chordLane->SetView(nullptr);
    m_chordLane = lane;
    if (lane == nullptr)
        return;
    lane->SetView(this);
    lane->SetStripRight(GetClientSize().width());
}

void CScrollViewCtrl::ClearSelectionDrag() {
    m_peers.selection.SetDragging(0);
}

void CScrollViewCtrl::ShowStyleToolbar(int show, int x, int y) {
    CStyleToolbarWindow* toolbar = m_styleToolbar ? m_styleToolbar(show == 1) : nullptr;
    if (toolbar == nullptr)
        return;
    // Any value other than 1 is passed on as 0, with no placing of the window.
    if (show != 1) {
        toolbar->ShowForBar(0, x, y);
        return;
    }
    QWidget& window = toolbar->ToolbarWidget();
    // The inner limit keeps room at the right and the outer one keeps the left edge in the view.
    // The outer one comes last, so in a view narrower than that room the toolbar starts at 0.
    const int left = std::max(std::min(x, GetClientSize().width() - CChordLane::kToolbarRightRoom), 0);
    // QRect::bottom is the last row inside the rectangle, so 1 is added to reach the first row
    // below the strip. Without a lane a fixed height takes its place.
    const int top = (m_chordLane != nullptr ? m_chordLane->StripRect().bottom() + 1 : CChordLane::kButtonBottom) +
                    CChordLane::kToolbarGap;
    // A window never sized has no height of its own yet: it takes the height
    // its layout asks for, and keeps the height it has from then on.
    const int height = window.testAttribute(Qt::WA_Resized) ? window.height() : window.sizeHint().height();
    window.setGeometry(QRect(mapToGlobal(QPoint(left, top)), QSize(CChordLane::kToolbarWidth, height)));
    toolbar->ShowForBar(1, x + 2, y);
}

void CScrollViewCtrl::mouseDoubleClickEvent(QMouseEvent* event) { m_mouse.DoubleClick(*event); }

bool CScrollViewCtrl::HasSong() const {
    return Services().Song().Document() != nullptr && DrawContext().Song() != nullptr;
}

const ScoreViewHabits& CScrollViewCtrl::Habits() const { return kScrollHabits; }

ScoreHit CScrollViewCtrl::NoteAt(QPoint point) {
    ScoreHit hit;
    hit.found = CScoreHitTests(DrawContext()).HitTestScrollNote(point.x(), point.y(), hit.track, hit.index);
    return hit;
}

ScoreHit CScrollViewCtrl::SymbolAt(QPoint point) {
    ScoreHit hit;
    // The hit test reports through the returned pointer and fills track and index by reference;
    // null means a miss.
    hit.symbol = CScoreHitTests(DrawContext()).HitTestTrackSymbol(point.x(), point.y(), hit.track, hit.index);
    hit.found = hit.symbol != nullptr;
    return hit;
}

int CScrollViewCtrl::SoundingTrack(const ScoreHit&) { return Services().Song().GetMusicScore().GetCurrentTrack(); }

int CScrollViewCtrl::MeasureWidthBandAt(QPoint point) {
    return CScoreHitTests(DrawContext()).HitTestRulerBand(point.x(), point.y(), nullptr, kTimeAxisOffset);
}

// The horizontal scroll position is a bar index, not pixels, so it goes in as the measure to
// convert. TrackPointer uses the result as the border between header and score.
int CScrollViewCtrl::FirstBarX() const {
    const CMusicScore* song = DrawContext().Song();
    if (song == nullptr || song->GetMeasureInfo().GetMeasureCount() == 0)
        return kTimeAxisOffset;
    return MeasureToX(song->GetMeasureInfo(), GetHorzScrollPos(), nullptr, kTimeAxisOffset, DrawContext().XScale());
}

// No value means the pointer can pick no pitch: there is no current track, or it is an
// accompaniment. On the staff row the key comes from the note entry's own input y, and the point
// is not used.
std::optional<int> CScrollViewCtrl::InputPitchAt(QPoint point) {
    CShellServices& services = Services();
    const midi::CMidiTrack* track = services.Song().GetCurrentTrack();
    if (track == nullptr || track->IsAccompaniment())
        return std::nullopt;
    if (services.Work().RowPart() == CWorkState::kStaffRow) {
        return m_peers.noteEntry.GetKeyAtInputY(0);
    }
    int pitch = GetDetectedPitch(point.y());
    // The key at an x needs a measure grid, so a song without measures keeps the unclamped pitch.
    if (services.Song().IsCurrentTrackDrum() && services.Song().GetMeasureInfo().GetMeasureCount() > 0) {
        const int key = CGridQueries(DrawContext()).GetKeyAtX(point.x());
        // The limits are key numbers while the pitch is a movable-do value, so it is converted,
        // clamped and converted back in the same key. A key number of 30 becomes 35, and one of 90
        // becomes 81.
        pitch = midi::CNoteOnMessage::KeyPitchToMovableDo(
            key, std::clamp(midi::CNoteOnMessage::MovableDoToKeyPitch(key, pitch), kLowestDrum, kHighestDrum));
    }
    return pitch;
}

std::optional<QCursor> CScrollViewCtrl::OffScoreCursor() const {
    // Relies on the zone TrackPointer stored last. Over the score no cursor is returned, which
    // leaves the choice to the caller.
    if (m_mouseZone != kZoneScore)
        return QCursor(Qt::ArrowCursor);
    return std::nullopt;
}

bool CScrollViewCtrl::SelectTrackUnderPress(QPoint point) {
    const CMusicScore& song = Services().Song().GetMusicScore();
    const int previous = song.GetCurrentTrack();
    const int previousPart = DrawContext().State().GetRowKind();
    // Changes the current track and row kind in place, which is why both were read beforehand. A
    // change of row kind alone repaints but still returns false.
    CScoreHitTests(DrawContext()).SelectTrackRowAt(point);
    const bool changed = song.GetCurrentTrack() != previous;
    // Only the current row's header marks show the pick: a press on the row
    // that already has them leaves the drawing as it is.
    if (changed || DrawContext().State().GetRowKind() != previousPart)
        RepaintAll();
    return changed;
}

void CScrollViewCtrl::LetGo() {
    m_rangeDrag.Stop();
    CShellServices& services = Services();
    // Ends just a note drag; another batch mode stays in force.
    if (services.Work().GetBatchMode() == CWorkState::kBatchNoteDrag)
        services.Work().SetBatchMode(CWorkState::kBatchIdle);
}

// Moves the cursor tick alone; SeekTo is the one that moves the playback engine as well.
void CScrollViewCtrl::CursorToX(int x) {
    const CMusicScore* song = DrawContext().Song();
    if (song == nullptr || song->GetMeasureInfo().GetMeasureCount() == 0)
        return;
    Services().Work().SetCursorTick(
        XToTick(song->GetMeasureInfo(), x, nullptr, kTimeAxisOffset, DrawContext().XScale()));
}

void CScrollViewCtrl::ShowCursorPosition() {
    CScoreRefresh(DrawContext()).SetCurrentPosition(Services().Work().CursorTick());
}

void CScrollViewCtrl::SeekTo(int tick) {
    // Playback position, start tick and cursor take the same tick, so that they agree when
    // playback starts.
    Engine().Seek(tick);
    Engine().SetStartTick(tick);
    Services().Work().SetCursorTick(tick);
    DrawContext().Views().UpdateLineEventsView();
}

std::optional<ScoreTimeAxis> CScrollViewCtrl::TimeAxis() {
    // The same offset and scale as in CursorToX, so x and tick convert alike in a tool and in the
    // view.
    return ScoreTimeAxis{nullptr, kTimeAxisOffset, DrawContext().XScale()};
}

void CScrollViewCtrl::RefreshScore(int currentTrackOnly) {
    CScoreRefresh(DrawContext()).RefreshScore(currentTrackOnly, 0);
}

bool CScrollViewCtrl::PlayerPaused() const { return Engine().IsPaused(); }

void CScrollViewCtrl::RepaintMarks() {
    SetDirtyFlag(0);
    RepaintForeground();
}

void CScrollViewCtrl::TrackPointer(QPoint point) {
    // The ruler band runs over the header's columns too: a point above kRulerBand is in the ruler
    // even when it lies left of the first bar.
    m_mouseZone = point.x() < FirstBarX() && point.y() > kRulerBand ? kZoneHeader
                  : point.y() < kRulerBand                          ? kZoneRuler
                                                                    : kZoneScore;
}

void CScrollViewCtrl::UpdateToolButtons() {
    if (m_form != nullptr)
        m_form->UpdateToolButtons();
}

void CScrollViewCtrl::ShowContextMenu(QPoint point) {
    CScoreContextMenu& menu = m_peers.contextMenu;
    menu.ShowMenu(*this, point, menu.GetScrollMenuKind(DrawContext(), point.x(), point.y()));
}

void CScrollViewCtrl::ForgetGesture() {
    m_rangeDrag.Stop();
    HideBand();
}

// Needs a song in the draw context. The scroll position and the origin measure must name the same
// bar before the refresh lays out the strip.
void CScrollViewCtrl::StepStripTo(int bar) {
    SetHorzScrollPos(bar);
    DrawContext().Song()->DerivedMeasureInfo().SetOriginMeasure(bar);
    CScoreRefresh(DrawContext()).RefreshScore(1, 0);
    UpdateHScrollBar();
}

int CScrollViewCtrl::GetDetectedPitch(int y) {
    CShellServices& services = Services();
    // Rows are laid out for the current vertical scroll first, because numberedY is read from the
    // row metrics below.
    LayoutTrackRows(m_vertPos, DrawContext().Painter().FirstTrackTopGap() + kRulerBand);
    const midi::CMidiTrack* track = services.Song().GetCurrentTrack();
    // The lower limit also keeps the division from meeting a step height of 0.
    const int stepHeight = std::clamp(services.NoteInput().NumberedStepHeight(), kMinStepHeight, kMaxStepHeight);
    // Rows above numberedY count upwards. With numberedY 100 and a step of 5, y 88 gives 2 and y
    // 112 gives -2. Division drops the remainder towards zero, so y 97 and y 103 both give 0.
    const int steps = track != nullptr ? (track->Settings().GetScrollRowMetrics().numberedY - y) / stepHeight : 0;
    // A pending accidental or a drum track asks for black keys to be kept.
    const bool keepBlack = services.NoteInput().AccidentalPending() != 0 || services.Song().IsCurrentTrackDrum();
    return midi::CNoteOnMessage::MakeWhiteKeyPitch(services.NoteInput().InputOctaveShift(), steps, keepBlack);
}
