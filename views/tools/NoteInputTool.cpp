/*
 * Enters notes from the mouse or prepares the input for the keyboard, depending on the note input
 * mode. Moves keep the input position and pitch current, a press inserts a note or starts a late
 * duration, and keys change the duration, dots, accidentals, triplet and chord state held by the
 * note input service. That state is shared with the input windows, whose buttons are refreshed
 * after a key changes it.
 */
#include "views/tools/NoteInputTool.h"

#include "model/MusicScore.h"
#include "shell/ShellServices.h"
#include "shell/ScoreViewPeers.h"
#include "views/ProgramCursors.h"

#include <QWidget>

namespace {

// Keyboard input (NOTE_INPUT_MODE 1), which has an input window of its own.
constexpr int kKeyboardInput = 1;

} // namespace

// The setting is read at each call, so a change of mode applies from the next event. Pressed
// treats every value other than 0 as keyboard input.
bool CNoteInputTool::MouseInput() const { return m_services.Settings().User().noteInputMode == 0; }

CScoreTool::PressEnd CNoteInputTool::Pressed(CScoreToolHost& host, const ScoreMouseEvent& event, bool) const {
    const int x = event.point.x();
    host.MakeSelectedRowCurrent();
    if (host.SelectInputRowUnderPress(event.point, MouseInput()))
        return PressEnd::kEnded;
    if (host.BeforeFirstBar(event.point)) {
        host.Redraw();
        return PressEnd::kSettled;
    }
    // A press that gets through moves the cursor exactly once: before the note when the cursor
    // leads or the input is not by mouse, and after the note for mouse input where it does not
    // lead.
    const bool leads = host.Habits().cursorLeadsNoteInput;
    // A late duration is measured from the cursor, which goes there first.
    if (leads || !MouseInput()) {
        host.CursorToX(x);
        // A result of 1 ends the press here: the cursor has moved, but no note is inserted.
        if (leads && SyncChordDialogs() == 1) {
            host.Redraw();
            return PressEnd::kEnded;
        }
    }
    if (MouseInput()) {
        // The note's edit refreshes the score as the document records it.
        m_peers.noteEntry.InsertNoteAtClick(x, event.point.y(), host.InputOnSelectedRow() ? 1 : 0);
        if (!leads)
            host.CursorToX(x);
    } else {
        m_services.NoteInput().LateDurationInput().SetState(1, m_services.Work());
    }
    host.Redraw();
    return PressEnd::kSettled;
}

void CNoteInputTool::Settle(CScoreToolHost& host) const {
    // The base class settles first, so the focus given to the input window is the last step.
    CScoreTool::Settle(host);
    if (m_services.Settings().User().noteInputMode == kKeyboardInput)
        m_peers.noteInputWindows.FocusInput();
}

void CNoteInputTool::Released(CScoreToolHost& host, const ScoreMouseEvent&) const {
    PlayPreviewNote();
    host.UpdateToolButtons();
}

void CNoteInputTool::Moved(CScoreToolHost& host, const ScoreMouseEvent& event) const {
    HideMeasureWidth(event, false);
    m_services.NoteInput().SetInputPosition(event.point.x(), event.point.y());
    CMusicScore& song = m_services.Song().GetMusicScore();
    // This move only picks a track and sets no pitch; the next one finds the track and goes on
    // below. With no visible track either, the view is just redrawn.
    if (song.GetTrack(song.GetCurrentTrack()) == nullptr) {
        // Without a current track the first visible one takes the input.
        if (!song.GetVisibleTracks().empty()) {
            song.SetCurrentTrack(song.GetVisibleTracks().front());
            m_services.Work().SetRowPart(host.Habits().rowPartOfPickedTrack);
        }
        host.Redraw();
        return;
    }
    // Where the point gives no pitch, the last one stays in force.
    if (const std::optional<int> pitch = host.InputPitchAt(event.point))
        m_services.NoteInput().SetInputPitch(*pitch);
    // Only the input marks over the cached drawing follow the pointer.
    if (MouseInput())
        host.RepaintMarks();
}

std::optional<QCursor> CNoteInputTool::CursorAt(CScoreToolHost& host, QPoint) const {
    if (MouseInput() && host.PointerOnInputRow())
        return MakeProgramCursor(ProgramCursor::kPen);
    return QCursor(Qt::ArrowCursor);
}

void CNoteInputTool::RightPressed(CScoreToolHost& host, const ScoreMouseEvent& event) const {
    // A press that aims at a measure's width is used up by that and leaves the duration alone.
    if (AimMeasureWidth(host, event.point))
        return;
    // Without Shift this cycles the same way as kDurationUp, with Shift the same way as
    // kDurationDown.
    m_peers.noteInputWindows.CycleDuration(!event.Shift());
    host.Redraw();
}

int CNoteInputTool::OnKey(ScoreKeyAction action, const ScoreKeyPress& press) const {
    switch (action) {
    case ScoreKeyAction::kCursorBack:
        m_services.NoteInput().StepInputCursor(0, -1, 0);
        return 0;
    case ScoreKeyAction::kCursorForward:
        // Also while chord entry keeps the cursor for played notes.
        m_services.NoteInput().StepInputCursor(1, -1, 1);
        return 0;
    case ScoreKeyAction::kDurationDown:
    case ScoreKeyAction::kDurationUp:
        m_peers.noteInputWindows.CycleDuration(action == ScoreKeyAction::kDurationUp);
        return 0;
    case ScoreKeyAction::kNoteInputKey:
        OnNoteInputKey(press.key, (press.modifiers & kKeyKeypad) != 0);
        return 0;
    default:
        // Actions this tool does not handle keep the base tool's behaviour; those handled above
        // return 0.
        return CScoreTool::OnKey(action, press);
    }
}

// Translates the key first, then changes the note input state. Cases that change the state leave
// the switch by break to reach the button refresh at the end; an unmapped key and a rest return
// before it.
void CNoteInputTool::OnNoteInputKey(int key, bool keypad) const {
    const NoteInputKey input = MapNoteInputKey(key, keypad);
    CNoteInputWindows& windows = m_peers.noteInputWindows;
    using K = NoteInputKeyAction;
    switch (input.action) {
    case K::kNone:
        return;
    case K::kRest:
        windows.EnterRest();
        return;
    case K::kDuration:
        m_services.NoteInput().SetInputDuration(input.value);
        break;
    // With the modifier at 1, the duration becomes 5 whatever value the key carries, and the
    // modifier returns to 0. With any other modifier, the key's own value is set and the modifier
    // stays as it was.
    case K::kHalfOrDotted:
        // The dotted half is a duration of its own: the dot is used up.
        if (m_services.NoteInput().InputDurationModifier() == 1) {
            m_services.NoteInput().SetInputDuration(5);
            m_services.NoteInput().SetInputDurationModifier(0);
        } else {
            m_services.NoteInput().SetInputDuration(input.value);
        }
        break;
    case K::kNatural:
    case K::kToggleSharp:
    case K::kToggleFlat:
        // Three actions share one call: flat passes 1, sharp 2 and natural 0.
        m_services.NoteInput().ToggleInputAccidental(input.action == K::kToggleFlat    ? 1
                                                     : input.action == K::kToggleSharp ? 2
                                                                                       : 0);
        break;
    case K::kToggleDot:
    case K::kToggleDoubleDot:
        m_services.NoteInput().ToggleInputDots(input.action == K::kToggleDot ? 1 : 2);
        break;
    case K::kToggleTriplet:
        // Only 0 switches triplet input on; any other state goes back to 0. Chord entry below
        // follows the same rule.
        m_services.NoteInput().SetTripletInput(m_services.NoteInput().GetTripletInput() == 0 ? 1 : 0);
        break;
    case K::kToggleChord:
        m_services.NoteInput().SetChordEntry(m_services.NoteInput().ChordEntry() == 0 ? 1 : 0);
        break;
    }
    windows.UpdateInputButtons();
}
