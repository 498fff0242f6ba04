#pragma once

#include "app/toolwindows/NoteInputKeys.h"
#include "app/toolwindows/PianoCtrl.h"
#include "app/toolwindows/ToolWindow.h"
#include "playback/RecordingReceiver.h"

#include <cstdint>
#include <functional>
#include <memory>

class CMidiKeyboardInput;
class CNotationPainter;
class CShellServices;
class CSymbolButtonST;
class CTransportControl;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
namespace midi {
class CPlaybackEngine;
}
namespace platform {
class CUiPoster;
}

// The MIDI keyboard window (tool window 297): an on-screen piano with the pitch
// wheel, modulation and velocity sliders, the key count and computer-key
// layout lists, and the current track. It is one of the score views'
// note-input windows (see CNoteInputRouter), and tells the others of every
// change it makes to the input state. What the piano plays sounds through the
// frame's MIDI output for the current track, moved into the key at the cursor.
// It is the program's receiver of MIDI input: what is played on a MIDI
// keyboard shows on the piano, sounds, is recorded and, in note input from
// the MIDI keyboard, enters the score.
//
// Threads: the window and everything it calls run on the user-interface
// thread; the piano's listener and player calls arrive on it too. The
// metronome box sets the recorder's metronome flag, an atomic the recorder's
// timer thread reads, so it may change during a recording. The MIDI input thread
// runs only its CMidiKeyboardInput, which plays through and records there and
// posts each message to OnMidiShortMessage here (see CMidiKeyboardInput). The
// frame takes the receiver off the input port before its engine and this
// window go.
class CMidiKeyboardDlg : public CToolWindow, private CPianoCtrlListener, private CPianoCtrlPlayer {
public:
    enum : int {
        kPianoPlace = 2389, kWheelSlider = 2391, kModulationSlider = 2392, kVelocitySlider = 2393,
        kWheelEdit = 2395, kModulationEdit = 2390, kVelocityEdit = 2396, kKeyCount = 2394, kLayout = 2404,
        kOctaveEdit = 2406, kOctaveSpin = 2216, kTrackName = 2407, kInstrument = 2414, kMetronome = 2254,
        kShowNotes = 2255, kLateDuration = 2256, kDurationPattern = 3300, kRest = 2415, kMouseInput = 3320,
        kNoteInput = 3321, kScriptInput = 3322, kChord = 3323, kFirstDuration = 3310, kDot = 3317,
        kDoubleDot = 3318, kTriplet = 3319, kDurationLabel = 2585
    };
    static constexpr int kDurationCount = 7;
    static constexpr int kWindowHeight = 200;
    static constexpr int kWheelCentre = 8192;
    static constexpr int kWheelMax = 16383;
    static constexpr int kDataMax = 127;

    // What the window asks of the frame.
    struct Actions {
        // The score refreshed after a note is entered (see CNotationPainter::RefreshScore).
        std::function<void(int currentTrackOnly, int resetGrid)> refreshScore;
        // Every view refreshed, only the current track's parts when currentOnly.
        std::function<void(int currentOnly)> refreshAllViews;
        // The score view being edited, which takes the keys the window leaves;
        // null when none shows.
        std::function<QWidget*()> editingView;
        // The input octave was changed here.
        std::function<void()> octaveChanged;
    };

    // A MIDI keyboard's start and stop messages run the transport's Play and
    // Stop, and the window's notes open its MIDI output.
    CMidiKeyboardDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame, CShellServices& services,
                     CNotationPainter& painter, midi::CPlaybackEngine& engine, platform::CUiPoster& poster,
                     const NoteInputPeers& peers, CTransportControl& transport, Actions actions);
    ~CMidiKeyboardDlg() override;

    CPianoCtrl& Piano() { return *m_piano; }
    // What the window does for its own piano, done for another on-screen piano
    // (the keyboard-input window's): its keys sound through the output for the
    // current track, and a click records, enters or hands on its note.
    CPianoCtrlListener& PianoListener() { return *this; }
    CPianoCtrlPlayer& PianoPlayer() { return *this; }
    // The current track's name shown, and its channel taken for what is sent;
    // both stay without a current track.
    void UpdateCurrentTrack();
    // The duration pattern from the input duration, dots and triplet flag
    // (see duration_pattern::Make).
    void UpdateDurationPattern();
    // The code a played note enters: its scale code before each tied part of
    // the pattern, or the pattern alone when it is a rest's.
    QString MakeNoteCode(int note);
    // After a dotted note the next is that many steps shorter and undotted.
    void AfterNoteEntered();
    // The input duration one step longer (up) or shorter, wrapping round; the
    // editing view shows the input marks again.
    void CycleDuration(bool up);
    // The duration, dot and triplet buttons, the chord box and the duration
    // pattern as the input state now is; the editing view shows the input
    // marks again. A note played next takes the duration shown.
    void UpdateInputButtons();
    // "输入音符" checked or cleared, as note input from this window starts or ends.
    void SetNoteInputCheck(bool checked);
    // The input octave as the note palette left it.
    void UpdateOctaveDisplay();
    // A rest of the pattern's length at the cursor, in note input.
    void EnterRest();
    // The output and the input opened on their chosen devices when closed, and
    // the input started with this window as its receiver; a device that is
    // missing or fails is left closed (the frame has told of it).
    void OpenMidiDevices();
    // The input stopped and closed when open.
    void CloseMidiInput();
    // A short message from the MIDI input, after the input thread played it
    // through and recorded it: a note in the piano's range goes down or up on
    // the piano (which sounds it in the key at the cursor) and, in note input
    // from the MIDI keyboard, enters its note; Start and Stop drive the
    // transport; a controller or the pitch wheel shows its value.
    void OnMidiShortMessage(std::uint32_t message);
    // A control change shows its value as the modulation, a pitch bend its
    // 14-bit value as the wheel; other messages show nothing.
    void ShowControllerValue(std::uint32_t message);
    QString LastNoteCode() const { return m_lastNoteCode; }
    int PitchWheel() const { return m_pitchWheel; }
    int Modulation() const { return m_modulation; }
    int Velocity() const { return m_velocity; }
    int Channel() const { return m_channel; }

protected:
    void LoadTexts() override;
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // OK and Cancel hide the window, which is then not shown at start-up.
    void done(int result) override;

private:
    void OnKeyPressed(CPianoCtrl& piano, int note) override;
    void OnKeyReleased(CPianoCtrl& piano, int note) override;
    // Played on the piano itself: recorded while recording; otherwise a click
    // in note input enters its note.
    void OnPlayedDown(int note, PlayedBy by) override;
    void OnPlayedUp(int note, PlayedBy by) override;

    void BuildControls();
    // The sliders of the values with their edits and labels.
    void BuildValueControls();
    // The number of keys, their layout and the octave.
    void BuildKeyboardChoices();
    // The track with its instrument, the input check boxes and the input modes.
    void BuildInputControls();
    // The duration pattern, the durations, dots, triplet and rest.
    void BuildDurationButtons();
    void FillLayoutList();
    // The piano and the button row placed in the client area; the piano keeps
    // the key count and the layout the lists show.
    void LayOut();
    // The key count, layout and octave row and the track row, each control as
    // wide as its text needs; where the longer row ends.
    int PlaceTopRows();
    // The bottom row, its durations from x; where it ends.
    int PlaceBottomRow(int x, int y);
    // A note at the key at the cursor; a note outside 0..127 sounds nothing.
    void SendNote(int status, int note, int velocity);
    // To the output port for the current track, the port opened first when closed.
    void Send(std::uint32_t message);
    // Sent, and while recording recorded at the recorder's tick.
    void SendAndRecord(std::uint32_t message);
    void OnSliderMoved(int id);
    void OnWheelReleased();
    // A typed value clamped to the field's range and written back when corrected.
    void OnEdited(int id);
    void ShowValue(int id, int value);
    void SetSlider(int id, int value);
    // Duration, dot and triplet buttons and the chord box checked as the note
    // input has them.
    void CheckInputButtons();
    // The pattern built from the input duration, dots and triplet flag.
    void ShowDurationPattern();
    // After this window changed the input state: its buttons and pattern
    // follow, the late duration applies, and the other windows follow.
    void InputStateChanged();
    void ShowInputMarks() const;
    // The code of a played note: typed on with the codes in note input from the
    // computer keyboard, entered at the cursor in note input from this window.
    void EnterPlayedNote(int note);
    // The triplet button's state taken as the triplet input.
    void OnTriplet(bool on);
    // A checkable button showing the note-entry glyph.
    CSymbolButtonST* GlyphButton(int id, int glyph);
    // The code entered at the cursor in note input, the score refreshed.
    void EnterCode(const QString& code);
    void OnInstrument();
    // Note input from the palette (0), the typed codes (1) or this window (2).
    void OnInputMode(int mode);
    void OnNoteInputChecked(bool checked);

    CShellServices& m_services;
    CNotationPainter& m_painter;
    midi::CPlaybackEngine& m_engine;
    const NoteInputPeers m_peers;
    CTransportControl& m_transport;
    Actions m_actions;
    midi::CRecordingReceiver m_recording;
    std::unique_ptr<CMidiKeyboardInput> m_input;
    CPianoCtrl* m_piano = nullptr;
    QComboBox* m_keyCount = nullptr;
    QComboBox* m_layout = nullptr;
    QLabel* m_trackName = nullptr;
    bool m_showNotes = false;
    int m_pitchWheel = kWheelCentre;
    int m_modulation = 64;
    int m_velocity = kDataMax;
    int m_channel = 0;
    QString m_lastNoteCode;
};
