/*
 * Sends single keys through EnterScoreKey to a score key dispatcher and checks what each work mode
 * makes of them. Commands that leave the dispatcher are read from the call lists of the recording
 * peers and transport, which Press empties before each key and returns after it. Keys that change
 * the note input state or the cursor are checked in the Global instance instead. That state
 * carries over from one press to the next, so the order of presses within a test matters.
 */
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "shell/Global.h"
#include "shell/ScoreKeyEntry.h"
#include "shell/SongDocument.h"
#include "shell/TransportControl.h"
#include "views/tools/ScoreKeyDispatcher.h"
#include "views/tools/ScoreTools.h"

#include "tests/support/GlobalStateGuard.h"
#include "tests/support/TrackBuilder.h"
#include "tests/views/RecordedPeers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Keys pressed in a score view over a song with one melody track at PPQ 96.
class KeyDispatch : public ::testing::Test {
protected:
    // The document is handed to Global before it is filled. Of the two tracks added, the second,
    // index 1, holds the only note, at tick 0, and is made current; the symbol test selects that
    // note by this track number.
    void SetUp() override {
        global.Song().SetDocument(&document);
        nvtest::AddTrack(document.Song());
        nvtest::AddTrack(document.Song()).InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
        document.Song().SetCurrentTrack(1);
        CSongBuilder(document.Song()).MeasureInfo().UpdateMeasureCount(1, 4);
    }

    // The calls one key in a work mode gives.
    Strings Press(int mode, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false) {
        global.Work().StoreWorkMode(mode);
        // Both lists are emptied so that the result holds the calls of this key alone.
        recorded.calls.clear();
        transport.calls.clear();
        EnterScoreKey(keys, global.Work(), key, modifiers, repeat);
        Strings calls = recorded.calls;
        // Transport calls are appended after the peers' calls, so the result does not show the
        // order between the two groups.
        calls.insert(calls.end(), transport.calls.begin(), transport.calls.end());
        return calls;
    }

    // Members are built in this order and destroyed in reverse. The guard therefore outlives the
    // document, peers and tools below it, and each of those exists before the member that is
    // constructed from it.
    nvtest::CGlobalStateGuard guard;
    Global& global = Global::Instance();
    CSongDocument document;
    nvtest::CRecordedToolPeers peers{global};
    nvtest::CRecordedPeers& recorded = peers.recorded;
    nvtest::CRecordedTransport& transport = peers.transport;
    const CScoreTools tools{global, peers.Peers()};
    CScoreKeyDispatcher keys{tools};
};

TEST_F(KeyDispatch, KeysReachTheCommandsOfTheirMode) {
    struct Case {
        int mode;
        int key;
        Qt::KeyboardModifiers modifiers;
        Strings calls;
    };
    // The same key differs by mode and modifier. In normal mode Up transposes by 1 and also moves
    // a selected symbol by (0,-1), as y grows downwards, while Shift+Up only transposes by 12;
    // during playback Up goes to the start. An empty list means that the key reaches no recorded
    // command.
    const Case cases[] = {
        {Global::kWorkNormal, Qt::Key_Up, Qt::ShiftModifier, {"TransposeSelection(12)"}},
        {Global::kWorkNormal, Qt::Key_Up, Qt::NoModifier, {"TransposeSelection(1)", "MoveSelectedSymbol(0,-1)"}},
        {Global::kWorkNormal, Qt::Key_Down, Qt::NoModifier, {"TransposeSelection(-1)", "MoveSelectedSymbol(0,1)"}},
        {Global::kWorkNormal, Qt::Key_Left, Qt::NoModifier, {"MoveSelectedSymbol(-1,0)"}},
        {Global::kWorkNormal, Qt::Key_Z, Qt::ControlModifier, {"RunEditCommand(3)"}},
        {Global::kWorkNormal, Qt::Key_Space, Qt::NoModifier, {"TogglePlayback"}},
        {Global::kWorkNoteInput, Qt::Key_Delete, Qt::NoModifier, {"RunEditCommand(5)"}},
        {Global::kWorkNoteInput, Qt::Key_Right, Qt::NoModifier, {"CycleDuration(1)"}},
        {Global::kWorkNoteInput, Qt::Key_Left, Qt::NoModifier, {"CycleDuration(0)"}},
        {Global::kWorkNoteInput, Qt::Key_Period, Qt::NoModifier, {"UpdateInputButtons()"}},
        {Global::kWorkNoteInput, Qt::Key_Semicolon, Qt::NoModifier, {"UpdateInputButtons()"}},
        {Global::kWorkNoteInput, Qt::Key_8, Qt::KeypadModifier, {"UpdateInputButtons()"}},
        {Global::kWorkNoteInput, Qt::Key_9, Qt::KeypadModifier, {"UpdateInputButtons()"}},
        {Global::kWorkNoteInput, Qt::Key_7, Qt::KeypadModifier, {"UpdateInputButtons()"}},
        {Global::kWorkNoteInput, Qt::Key_0, Qt::NoModifier, {"EnterRest()"}},
        {Global::kWorkNoteInput, Qt::Key_A, Qt::NoModifier, {}},
        {Global::kWorkSymbols, Qt::Key_C, Qt::ControlModifier, {}},
        {Global::kWorkSymbols, Qt::Key_Right, Qt::ShiftModifier, {"MoveSelectedSymbol(1,0)"}},
        {Global::kWorkPlaying, Qt::Key_Delete, Qt::NoModifier, {}},
        {Global::kWorkPlaying, Qt::Key_Left, Qt::NoModifier, {"PrevMeasure"}},
        {Global::kWorkPlaying, Qt::Key_Right, Qt::NoModifier, {"NextMeasure"}},
        {Global::kWorkPlaying, Qt::Key_Up, Qt::NoModifier, {"GoToStart"}},
        {Global::kWorkPlaying, Qt::Key_Down, Qt::NoModifier, {"GoToEnd"}},
        {Global::kWorkLyrics, Qt::Key_Delete, Qt::NoModifier, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " key " << c.key);
        EXPECT_EQ(Press(c.mode, c.key, c.modifiers), c.calls);
    }
    // The table expects TogglePlayback for this same key and mode, so the repeat flag alone makes
    // the difference.
    EXPECT_EQ(Press(Global::kWorkNormal, Qt::Key_Space, Qt::NoModifier, true), Strings{}) << "a held key acts once";
}

TEST_F(KeyDispatch, NoteInputKeysSetTheInputState) {
    global.NoteInput().SetInputDuration(3);
    global.NoteInput().SetInputDurationModifier(1);
    // The dot is absorbed into the duration: with modifier 1 the key gives duration 5 and resets
    // the modifier to 0, so the second press finds no dot and gives 4.
    Press(Global::kWorkNoteInput, Qt::Key_5, Qt::KeypadModifier);
    EXPECT_EQ(global.NoteInput().InputDuration(), 5) << "keypad 5 with a dot: the dotted half";
    EXPECT_EQ(global.NoteInput().InputDurationModifier(), 0);
    Press(Global::kWorkNoteInput, Qt::Key_5, Qt::KeypadModifier);
    EXPECT_EQ(global.NoteInput().InputDuration(), 4);
    EXPECT_EQ(Press(Global::kWorkNoteInput, Qt::Key_5), Strings{}) << "the main keyboard's 5 is no duration";
    EXPECT_EQ(global.NoteInput().InputDuration(), 4);
    Press(Global::kWorkNoteInput, Qt::Key_T);
    EXPECT_EQ(global.NoteInput().InputDuration(), 2);

    // S flips triplet input on each press, whereas chord entry is switched on here with one key
    // and off with another.
    global.NoteInput().SetTripletInput(0);
    Press(Global::kWorkNoteInput, Qt::Key_S);
    EXPECT_EQ(global.NoteInput().GetTripletInput(), 1);
    Press(Global::kWorkNoteInput, Qt::Key_S);
    EXPECT_EQ(global.NoteInput().GetTripletInput(), 0);
    global.NoteInput().SetChordEntry(0);
    Press(Global::kWorkNoteInput, Qt::Key_BracketLeft);
    EXPECT_EQ(global.NoteInput().ChordEntry(), 1);
    Press(Global::kWorkNoteInput, Qt::Key_Z);
    EXPECT_EQ(global.NoteInput().ChordEntry(), 0);

    // Dots and accidentals, each key again taking its own choice off.
    struct Toggle {
        int key;
        Qt::KeyboardModifiers modifiers;
        // The state expected after the key, not one set before it.
        int dots;
        int accidental;
    };
    global.NoteInput().SetInputDurationModifier(0);
    global.NoteInput().SetInputAccidental(Global::kInputNatural);
    // The rows form one sequence, each starting from the state the row before left, so they can't
    // be reordered. Semicolon turns one dot into two and, pressed again, gives none; keypad 9
    // replaces the sharp with a flat and then takes it off; keypad 7 clears the sharp that 8 has
    // just set.
    const Toggle toggles[] = {
        {Qt::Key_Period, Qt::NoModifier, 1, Global::kInputNatural},
        {Qt::Key_Semicolon, Qt::NoModifier, 2, Global::kInputNatural},
        {Qt::Key_Semicolon, Qt::NoModifier, 0, Global::kInputNatural},
        {Qt::Key_8, Qt::KeypadModifier, 0, Global::kInputSharp},
        {Qt::Key_9, Qt::KeypadModifier, 0, Global::kInputFlat},
        {Qt::Key_9, Qt::KeypadModifier, 0, Global::kInputNatural},
        {Qt::Key_8, Qt::KeypadModifier, 0, Global::kInputSharp},
        {Qt::Key_7, Qt::KeypadModifier, 0, Global::kInputNatural},
    };
    for (const Toggle& t : toggles) {
        Press(Global::kWorkNoteInput, t.key, t.modifiers);
        EXPECT_EQ(global.NoteInput().InputDurationModifier(), t.dots) << t.key;
        EXPECT_EQ(global.NoteInput().InputAccidental(), t.accidental) << t.key;
    }
}

TEST_F(KeyDispatch, SpaceAndBackspaceStepTheCursorByTheInputDuration) {
    // Duration 3 without a dot is a quarter, 96 ticks at this song's PPQ: Space takes the cursor
    // from 0 to 96 and on to 192, and Backspace returns it to 96.
    global.NoteInput().SetInputDuration(3);
    global.NoteInput().SetInputDurationModifier(0);
    global.Work().SetCursorTick(0);
    Press(Global::kWorkNoteInput, Qt::Key_Space);
    EXPECT_EQ(global.Work().CursorTick(), 96);
    // Chord entry from the MIDI keyboard keeps the cursor, but not against Space.
    global.Settings().SetNoteInputMode(2);
    global.NoteInput().SetChordEntry(1);
    Press(Global::kWorkNoteInput, Qt::Key_Space);
    EXPECT_EQ(global.Work().CursorTick(), 192);
    global.NoteInput().SetChordEntry(0);
    Press(Global::kWorkNoteInput, Qt::Key_Backspace);
    EXPECT_EQ(global.Work().CursorTick(), 96);
}

TEST_F(KeyDispatch, SymbolKeysAddTheChosenSymbolToSelectedNotes) {
    // The palette's chosen entry answers to A. Adding it takes a selected note, a kind other than
    // 1, and either the entry's own key or Space.
    recorded.chosenShortcut = Qt::Key_A;
    recorded.chosenKind = 3;
    // No selected note: the palette sees the key, nothing is added.
    EXPECT_EQ(Press(Global::kWorkSymbols, Qt::Key_A), (Strings{"HandleKey(65)"}));

    ScoreViewState& view = global.Work().ViewState();
    // The range from 0 to 96 on track 1 takes in the note that SetUp placed at tick 0.
    view.selectionStart = 0;
    view.selectionEnd = 96;
    view.selectionTrack = 1;
    // Collecting turns the range into selected notes; without exactly one, the presses below would
    // prove nothing about adding.
    ASSERT_EQ(global.SelectedNotes().CollectSelectedNotes(), 1);
    EXPECT_EQ(Press(Global::kWorkSymbols, Qt::Key_A), (Strings{"HandleKey(65)", "AddChosenToNotes()"}));
    EXPECT_EQ(Press(Global::kWorkSymbols, Qt::Key_Space), (Strings{"HandleKey(32)", "AddChosenToNotes()"}));
    EXPECT_EQ(Press(Global::kWorkSymbols, Qt::Key_B), (Strings{"HandleKey(66)"})) << "not the entry's key";
    recorded.chosenKind = 1;
    EXPECT_EQ(Press(Global::kWorkSymbols, Qt::Key_A), (Strings{"HandleKey(65)"})) << "kind 1 is never added";
    // The kind goes back to 3 so that the exception is the only thing left that can stop the
    // adding.
    recorded.chosenKind = 3;
    recorded.paletteThrows = true;
    EXPECT_EQ(Press(Global::kWorkSymbols, Qt::Key_A), (Strings{"HandleKey(65)"})) << "a failure is swallowed";
    // Outside symbol adding the palette is not asked.
    EXPECT_EQ(Press(Global::kWorkNormal, Qt::Key_A), Strings{});
}

} // namespace
