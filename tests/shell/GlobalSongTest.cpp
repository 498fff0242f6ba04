/*
 * Checks the application state around an open document: track lookup, edits and undo, the modified
 * flag, work modes and views, late durations and the input cursor. The fixture puts the document
 * of a recording owner into the global state, and the owner's callbacks append one word each to a
 * string, so comparing that string checks which notifications came and in what order. A change of
 * the song goes from the song's observer into the global modified flag and comes back to the same
 * owner as a further notification. Tests clear the string just before the step they examine. The
 * global state is a singleton, so tests outside the fixture use a guard or put values back
 * themselves.
 */
#include "model/EventList.h"
#include "model/SongBuilder.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongObserver.h"
#include "model/UndoManager.h"
#include "shell/DocumentObserver.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"

#include "tests/support/GlobalStateGuard.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/RecordedWindowLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

// What the main frame is to the application state: the owner of a real document
// and the observer told of the state's changes, which it records. As the frame
// does, it marks the application state modified when its song changes.
class CDocumentOwner final : public CDocumentObserver, private CSongObserver {
public:
    // CSongObserver is a private base, so the conversion of this to it is possible only inside the
    // class and the registration has to be done here. The members, document among them, are
    // already built when the body runs.
    CDocumentOwner() { document.Song().SetObserver(this); }

    // Each callback's word ends in a space, so consecutive calls stay separable and the expected
    // strings end in a blank.
    void ModifiedChanged(bool modified) override { calls += modified ? "changed " : "unchanged "; }
    void SongEdited(const SongEditScope& scope) override {
        calls += "edited ";
        // Overwritten each time, so it holds the scope of the last notification, while calls keeps
        // them all.
        edited = scope;
    }
    void WorkModeChanged(int mode) override { calls += "mode" + std::to_string(mode) + " "; }
    void EditingViewChanged(int view) override { calls += "view" + std::to_string(view) + " "; }
    void InputCursorMoved(int tick) override { calls += "cursor" + std::to_string(tick) + " "; }
    // This closes a loop: setting the flag makes the global state call ModifiedChanged on this
    // object, so one song change adds "changed " to calls.
    void SongModified() override { Global::Instance().Song().SetModified(1); }

    CSongDocument document;
    // The song and undo references point into document, which has to be declared before them.
    CMusicScore& song = document.Song();
    CUndoManager& undo = document.Undo();
    std::string calls;
    SongEditScope edited;
};

class GlobalSong : public ::testing::Test {
protected:
    void SetUp() override {
        global.Song().SetDocument(&host.document);
        // The song received its observer in the owner's constructor; the document has a separate
        // one, set here.
        host.document.SetObserver(&host);
    }

    // Track i gets channel i counted from 0 within one call, so a count of up to 9 creates no drum
    // track; channel 9 is the drum channel.
    void AddTracks(int count) {
        for (int i = 0; i < count; ++i)
            nvtest::AddTrack(host.song).AssignChannel(i);
    }

    // The order of declaration counts: the window layer needs the host, and the guard, declared
    // first, is destroyed after both.
    nvtest::CGlobalStateGuard guard;
    Global& global = Global::Instance();
    CDocumentOwner host;
    nvtest::CRecordedWindowLayer windows{global.Windows(), host};
};

TEST_F(GlobalSong, CurrentTrackIsNullAndTheIndexClearedWithoutTracks) {
    EXPECT_EQ(global.Song().GetCurrentTrack(), nullptr);
    EXPECT_EQ(host.song.GetCurrentTrack(), -1);
    // Without any track the question is answered with false instead of following the null track.
    EXPECT_FALSE(global.Song().IsCurrentTrackDrum());

    AddTracks(3);
    host.song.SetCurrentTrack(2);
    EXPECT_EQ(global.Song().GetCurrentTrack(), host.song.GetTrack(2));
}

TEST_F(GlobalSong, TrackByIndexIsNullOutsideTheList) {
    AddTracks(2);
    EXPECT_EQ(global.Song().GetTrack(-1), nullptr);
    // Valid indexes run from 0 to count - 1, so with two tracks 2 is the first one past the end.
    EXPECT_EQ(global.Song().GetTrack(2), nullptr);
    EXPECT_EQ(global.Song().GetTrack(1), host.song.GetTrack(1));
}

TEST_F(GlobalSong, DrumTrackIsTheOneOnChannelTen) {
    AddTracks(1);
    // Channels are stored from 0, so MIDI channel ten is 9 here.
    nvtest::AddTrack(host.song).Properties().SetChannel(9);
    host.song.SetCurrentTrack(0);
    EXPECT_FALSE(global.Song().IsCurrentTrackDrum());
    host.song.SetCurrentTrack(1);
    EXPECT_TRUE(global.Song().IsCurrentTrackDrum());
}

// A committed edit of the document: the views are told first (the score shows
// the edit, so that the step holds the song as shown), then the undo step, which
// the frame's song observer reports as a change, and the document marks itself
// modified.
TEST_F(GlobalSong, AnEditOfTheDocumentIsShownThenRecordedAsOneStep) {
    AddTracks(2);
    host.song.SetCurrentTrack(1);
    // A first step records the song as it stands, which gives the later Undo a state to return to.
    host.undo.AddStep(host.song, QString());
    const midi::CMidiTrack* before = host.song.GetTrack(1);
    global.Song().SetModified(0);
    // Setting the flag to 0 was itself reported as "unchanged ", so the string is cleared after it
    // and not before.
    host.calls.clear();

    CSongEdit edit = host.document.Edit();
    midi::CMidiTrack* copy = edit.CurrentTrack();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, before) << "the undo history must keep the old track";
    copy->InsertNote(0, nvtest::NoteOnEvent(1, 60, 100, 96));
    edit.Commit();

    EXPECT_EQ(host.calls, "edited changed changed ");
    EXPECT_EQ(global.Song().IsModified(), 1);
    EXPECT_TRUE(host.undo.CanUndo());
    host.undo.Undo(host.song, 1);
    // The pointer is compared and not the contents: undo puts back the very track object that was
    // there before the edit.
    EXPECT_EQ(host.song.GetTrack(1), before);
}

// Steps recorded inside a notify-once batch tell the views once, at its end,
// of everything they changed.
TEST_F(GlobalSong, EditsInsideANotifyOnceBatchAreShownOnce) {
    AddTracks(3);
    host.undo.AddStep(host.song, QString());
    const int steps = host.undo.GetLast();
    host.calls.clear();
    {
        // The scope of this object is the batch: its end, at the closing brace, triggers the one
        // notification, so the checks on it come after the block.
        const CSongDocument::CNotifyOnce once(host.document);
        // Track 1 is edited twice, which gives three undo steps, but the reported scope names each
        // track once: {1, 2}.
        for (const int track : {1, 2, 1}) {
            CSongEdit edit = host.document.Edit();
            edit.Track(track)->InsertNote(0, nvtest::NoteOnEvent(1, 60, 100, 96));
            edit.Commit();
        }
        EXPECT_EQ(host.calls.find("edited"), std::string::npos) << host.calls;
    }
    EXPECT_EQ(host.undo.GetLast(), steps + 3) << "one step each";
    // "edited " has 7 characters, so this is the last word recorded. If calls were shorter, the
    // subtraction would wrap around and substr would throw.
    EXPECT_EQ(host.calls.substr(host.calls.size() - 7), "edited ") << "told once, last";
    EXPECT_EQ(host.edited.tracks, (std::vector<int>{1, 2}));
    EXPECT_FALSE(host.edited.wholeSong);
}

TEST_F(GlobalSong, TheObserverIsToldOfEverySettingOfTheModifiedFlag) {
    global.Song().SetModified(1);
    // Setting the value it already has is reported again, so an observer must not take a call to
    // mean that the flag has changed.
    global.Song().SetModified(1);
    global.Song().SetModified(0);
    EXPECT_EQ(host.calls, "changed changed unchanged ");
    EXPECT_EQ(global.Song().IsModified(), 0);
}

TEST_F(GlobalSong, MeasureKeysFollowTheGridAndTheTrackTransposition) {
    EXPECT_EQ(global.Song().GetMeasureKey(3), 0) << "an empty grid";
    AddTracks(1);
    CMeasureInfo& grid = CSongBuilder(host.song).MeasureInfo();
    grid.InsertTimeSignatureAt(0, 4, 4);
    grid.InsertKeySignatureAt(0, 2, 0);
    // Both signatures are inserted before the grid takes meter and keys from the song; the four
    // measures are rebuilt after that with key 2.
    grid.LoadMeterKeyFromSong();
    grid.UpdateMeasureCount(0, 4);
    EXPECT_EQ(global.Song().GetMeasureKey(100), 2) << "past the end: the last measure's key";

    midi::CMidiTrack& track = *CSongBuilder(host.song).Track(0);
    track.GetTranspose().SetInterval(1);
    // The expected key is computed with the track's own transposition and then asserted to differ
    // from 2, since otherwise the written key could not be told from the grid's.
    const int written = track.GetTranspose().TransposeKey(2);
    ASSERT_NE(written, 2);
    EXPECT_EQ(global.Drawing().GetTrackMeasureKey(1, &track), written);
    // With the transposed display off the grid's key 2 is returned, and a null track is accepted
    // too.
    global.Drawing().SetTransposedDisplay(0);
    EXPECT_EQ(global.Drawing().GetTrackMeasureKey(1, &track), 2);
    EXPECT_EQ(global.Drawing().GetTrackMeasureKey(1, nullptr), 2);
}

TEST_F(GlobalSong, ImportBringsTheScrollViewForward) {
    global.Work().SetEditingView(Global::kPageView);
    host.calls.clear();
    // The batch of note codes leaves the view alone; it is the import mode that switches, and the
    // string at the end shows that the observer was told once.
    global.Work().SetBatchMode(Global::kBatchNoteCodes);
    EXPECT_EQ(global.Work().GetEditingView(), Global::kPageView);
    global.Work().SetBatchMode(Global::kBatchImport);
    EXPECT_EQ(global.Work().GetEditingView(), Global::kScrollView);
    EXPECT_FALSE(global.Work().IsPageViewActive());
    EXPECT_EQ(host.calls, "view1 ");
}

TEST_F(GlobalSong, WorkModesZeroToFourSwitchTheWindowsAndOnlyZeroKeepsThePreview) {
    struct Case {
        std::int32_t mode;
        std::int32_t storedMode;
        const char* calls;
        std::int32_t preview;
    };
    // A mode outside 0 to 4 is ignored: the stored mode stays at the lyrics mode set before each
    // row and nothing is reported. The preview mode is cleared even then; among these rows only
    // the normal mode keeps it.
    const Case cases[] = {
        {Global::kWorkNormal, Global::kWorkNormal, "mode0 ", 1},
        {Global::kWorkNoteInput, Global::kWorkNoteInput, "mode1 ", 0},
        {Global::kWorkDelete, Global::kWorkDelete, "mode4 ", 0},
        {Global::kWorkPlaying, Global::kWorkLyrics, "", 0},
        {-1, Global::kWorkLyrics, "", 0},
    };
    for (const Case& c : cases) {
        global.Work().StoreWorkMode(Global::kWorkLyrics);
        global.Work().SetPreviewMode(1);
        host.calls.clear();
        global.Work().SetWorkMode(c.mode);
        EXPECT_EQ(global.Work().GetWorkMode(), c.storedMode) << c.mode;
        EXPECT_EQ(host.calls, c.calls) << c.mode;
        EXPECT_EQ(global.Work().PreviewMode(), c.preview) << c.mode;
    }
}

TEST_F(GlobalSong, EditingViewsOneAndTwoAreStoredAndEveryValueReachesTheObserver) {
    // The rows build on each other: kNoView and 3 are not stored, so the page view set by the
    // first row is still there after them. The observer still receives the value passed in, so it
    // can differ from the stored view.
    const std::tuple<std::int32_t, std::int32_t> cases[] = {
        {Global::kPageView, Global::kPageView},
        {Global::kNoView, Global::kPageView},
        {3, Global::kPageView},
        {Global::kScrollView, Global::kScrollView},
    };
    for (const auto& [view, stored] : cases) {
        host.calls.clear();
        global.Work().SetEditingView(view);
        EXPECT_EQ(global.Work().GetEditingView(), stored) << view;
        EXPECT_EQ(host.calls, "view" + std::to_string(view) + " ");
    }
}

TEST(GlobalState, FileKindIsTakenFromTheEndingWithItsCase) {
    // The comparison is exact: upper-case MID is not a MIDI file here, and a longer ending such as
    // jp860 does not count as jp.
    const std::pair<const char*, int> cases[] = {{"/a/song.mid", kFileMidi},    {"/a/song.MID", kFileOther},
                                                 {"/a/song.midi", kFileMidi},   {"/a/song.jp", kFileScore},
                                                 {"/a/song.jpx", kFileScoreX},  {"/a/style.sy", kFileStyle},
                                                 {"/a/song.jp860", kFileOther}, {"", kFileOther}};
    for (const auto& [path, kind] : cases)
        EXPECT_EQ(GetFileKind(QString::fromUtf8(path)), kind) << path;
}

TEST(GlobalState, PageContentAndLimits) {
    nvtest::CGlobalStateGuard guard;
    Global& global = Global::Instance();
    global.Pages().SetPageGeometry({10, 20, 810, 1120}, {30, 40, 50, 60});
    // The first rectangle holds edges and the second margins, taken inward: 10 + 30 = 40, 20 + 40
    // = 60, 810 - 50 = 760 and 1120 - 60 = 1060.
    EXPECT_EQ(global.Pages().GetPageContentRect(), (platform::Rect{40, 60, 760, 1060}));
    global.Settings().SetMeasureLimit(500);
    // The limit is a ceiling: 800 is cut to 500 while 20 passes unchanged.
    EXPECT_EQ(global.Settings().LimitMeasureCount(800), 500);
    EXPECT_EQ(global.Settings().LimitMeasureCount(20), 20);
    EXPECT_EQ(global.Drawing().GetTextGap(1), 6);
    EXPECT_EQ(global.Drawing().GetTextGap(0), 10);
    global.NoteInput().SetInputPitch(200);
    // The pitch is held to the highest MIDI key, 127, instead of being refused.
    EXPECT_EQ(global.NoteInput().InputPitch(), 127);
}

TEST(GlobalState, AccessorsWithoutADocumentRaise) {
    // The document is set to null in the singleton, so the guard is there for the tests that run
    // afterwards.
    nvtest::CGlobalStateGuard guard;
    Global::Instance().Song().SetDocument(nullptr);
    EXPECT_THROW(Global::Instance().Song().GetCurrentTrack(), std::logic_error);
    EXPECT_THROW(Global::Instance().SelectedNotes().DeleteCollectedNotes(), std::logic_error);
}

// The input cursor steps by one input note (dots used up), by triplets while
// triplet input is on, never below 0, and the views hear of it unless a batch
// of typed notes runs.
TEST(GlobalState, TheLateDurationStateIsTakenOnlyInNoteInput) {
    Global& global = Global::Instance();
    // There is no guard in this test, so the work mode is kept here and stored back at the end.
    const std::int32_t mode = global.Work().GetWorkMode();
    const struct {
        std::int32_t mode;
        std::int32_t state;
        std::int32_t expectedState;
        std::int32_t expectedTick;
    } cases[] = {
        {Global::kWorkNoteInput, 1, 1, 480},
        {Global::kWorkNoteInput, 2, 2, -1},
        {Global::kWorkNormal, 1, 0, -1},
        {Global::kWorkSymbols, 1, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode * 10 + c.state);
        CLateDurationInput& late = global.NoteInput().LateDurationInput();
        // State and tick are reset for each row, or the 480 of the first row would still be there
        // in the later ones.
        late.state = 0;
        late.tick = -1;
        global.Work().StoreWorkMode(c.mode);
        global.Work().SetCursorTick(480);
        late.SetState(c.state, global.Work());
        EXPECT_EQ(late.state, c.expectedState);
        EXPECT_EQ(late.tick, c.expectedTick);
    }
    global.Work().StoreWorkMode(mode);
    global.Work().SetCursorTick(0);
}

// A length chosen after the pitch goes to the note just entered, even the
// track's first event, as one undo step on a copy of the track; with the mode
// off nothing changes, and after the cursor moved on only the cursor moves.
TEST_F(GlobalSong, ALateDurationLengthensTheLastNoteAsOneUndoStep) {
    CSongBuilder(host.song).NewSong();
    // The track count before the addition is the index the new track will get.
    const int index = host.song.GetTrackCount();
    nvtest::AddTrack(host.song).AssignChannel(0);
    midi::CMidiTrack* track = CSongBuilder(host.song).Track(index);
    track->InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
    track->Events().Normalize();
    ASSERT_TRUE(track->GetEvents().front().IsNoteOn()) << "the note is the track's first event";
    host.undo.AddStep(host.song, QString());
    const int steps = host.undo.GetLast();
    const int events = track->GetEventCount();
    // The track is fetched by index on each call, because an edit puts a copy in its place and a
    // saved pointer would go on showing the old length.
    const auto lengthAt = [this, index](int event) {
        return midi::NoteOnOf(host.song.GetTrack(index)->GetEvents()[static_cast<std::size_t>(event)])
            ->GetNoteLength();
    };

    CLateDurationInput& late = global.NoteInput().LateDurationInput();
    const CLateDurationInput::Services services{global.NoteInput(), global.Song(), global.Settings(), global.Work()};
    late.SetNote(track, 0);
    late.state = 0;
    global.NoteInput().SetInputDuration(3);
    global.NoteInput().SetInputDurationModifier(1);
    // The cursor stands at the end of the quarter note, where entering it would have left it.
    global.Work().SetCursorTick(96);

    global.Settings().User().durationAfterPitch = 0;
    EXPECT_EQ(late.ApplyDuration(services), 0);
    EXPECT_EQ(lengthAt(0), 96) << "the mode is off";
    EXPECT_EQ(host.undo.GetLast(), steps);
    EXPECT_EQ(global.Work().CursorTick(), 96);

    global.Settings().User().durationAfterPitch = 1;
    EXPECT_EQ(late.ApplyDuration(services), 0);
    // The input is a dotted quarter, 96 + 48 = 144, and the note starts at 0, so the cursor ends
    // at 144 as well.
    EXPECT_EQ(lengthAt(0), 144);
    EXPECT_EQ(host.song.GetTrack(index)->GetEventCount(), events) << "the note-off moved, none was added";
    EXPECT_EQ(host.undo.GetLast(), steps + 1) << "one step";
    EXPECT_EQ(global.Work().CursorTick(), 144) << "the cursor goes on from the note";
    EXPECT_EQ(global.Song().IsModified(), 1);
    host.undo.Undo(host.song, 1);
    EXPECT_EQ(host.song.GetTrack(index), track) << "the history kept the track as it was";
    EXPECT_EQ(lengthAt(0), 96);

    // The cursor moved on after the note: it goes back to where it was and on
    // by the length, and the note keeps its length.
    global.Work().StoreWorkMode(Global::kWorkNoteInput);
    global.Work().SetCursorTick(192);
    // State 1 stores the cursor tick, 192. Moving the cursor to 384 afterwards makes the two
    // differ, so ApplyDuration returns -1 and steps from the stored tick by an eighth: 192 + 48 =
    // 240.
    late.SetState(1, global.Work());
    global.Work().SetCursorTick(384);
    global.NoteInput().SetInputDuration(2);
    global.NoteInput().SetInputDurationModifier(0);
    EXPECT_EQ(late.ApplyDuration(services), -1);
    EXPECT_EQ(global.Work().CursorTick(), 192 + 48);
    EXPECT_EQ(lengthAt(0), 96);

    // A stored index that is no note, or past the track, changes nothing.
    late.state = 0;
    // Event 1 is not a note on, and 7 lies past the end of the track. In both cases the stored
    // index comes back and no step is recorded. The track is fetched again because the edit and
    // the undo exchanged it.
    late.SetNote(CSongBuilder(host.song).Track(index), 1);
    EXPECT_EQ(late.ApplyDuration(services), 1);
    late.SetNote(CSongBuilder(host.song).Track(index), 7);
    EXPECT_EQ(late.ApplyDuration(services), 7);
    // Undo did not lower GetLast, so the count still includes the step that was undone.
    EXPECT_EQ(host.undo.GetLast(), steps + 1) << "no step beside the one undone";
    global.Work().StoreWorkMode(Global::kWorkNormal);
    global.Settings().User().durationAfterPitch = 0;
}

TEST_F(GlobalSong, TheInputCursorStepsByTheInputNote) {
    CSongBuilder(host.song).NewSong();
    ASSERT_EQ(global.Song().GetPPQ(), 96);
    struct Case {
        int duration;
        int dots;
        int triplet;
        int expectedTicks;
    };
    // The tick counts rest on the 96 asserted above. Code 7 gives -1 here, although
    // GetDurationTicks reads it as five quarters for a typed note.
    const Case cases[] = {{3, 0, 0, 96}, {3, 1, 0, 144}, {2, 2, 0, 84}, {6, 0, 0, 384}, {2, 0, 1, 32}, {0, 0, 1, -1},
                          {7, 0, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        global.NoteInput().SetInputDuration(c.duration);
        global.NoteInput().SetInputDurationModifier(c.dots);
        global.NoteInput().SetTripletInput(c.triplet);
        EXPECT_EQ(global.NoteInput().GetInputDurationTicks(), c.expectedTicks);
    }
    global.NoteInput().SetTripletInput(0);
    global.NoteInput().SetInputDuration(3);
    global.NoteInput().SetInputDurationModifier(1);
    global.Work().SetCursorTick(0);
    host.calls.clear();
    // The step starts from tick 0 and goes on by the dotted quarter, 144, without using up the
    // dot.
    CLateDurationInput::StepCursor(global.NoteInput(), 0);
    EXPECT_EQ(global.Work().CursorTick(), 144);
    EXPECT_EQ(global.NoteInput().InputDurationModifier(), 1) << "stepping by a given length leaves the dot";
    // The first argument is 1 for forward and 0 for back, and a length of -1 takes the input
    // duration. This step uses up the dot, 144 + 144 = 288, so the step back is a plain quarter,
    // to 192.
    global.NoteInput().StepInputCursor(1, -1, 0);
    EXPECT_EQ(global.Work().CursorTick(), 288);
    EXPECT_EQ(global.NoteInput().InputDurationModifier(), 0) << "a dot applies to one note";
    global.NoteInput().StepInputCursor(0, -1, 0);
    EXPECT_EQ(global.Work().CursorTick(), 192);
    global.NoteInput().StepInputCursor(0, 500, 0);
    // 192 - 500 would be negative, so the cursor stops at 0.
    EXPECT_EQ(global.Work().CursorTick(), 0);
    EXPECT_EQ(host.calls, "cursor144 cursor288 cursor192 cursor0 ");

    global.Work().SetBatchMode(Global::kBatchNoteCodes);
    global.NoteInput().StepInputCursor(1, 96, 0);
    EXPECT_EQ(global.Work().CursorTick(), 96);
    EXPECT_EQ(host.calls, "cursor144 cursor288 cursor192 cursor0 ")
        << "a batch of typed notes moves the views at its end";
    global.Work().SetBatchMode(Global::kBatchIdle);

    // Notes played into a chord on the MIDI keyboard keep the cursor.
    global.Work().SetWorkMode(Global::kWorkNoteInput);
    // Input mode 2 with chord entry on holds the cursor in place. A third argument of 1 moves it
    // all the same, from 96 to 192.
    global.Settings().SetNoteInputMode(2);
    global.NoteInput().SetChordEntry(1);
    global.NoteInput().StepInputCursor(1, 96, 0);
    EXPECT_EQ(global.Work().CursorTick(), 96);
    global.NoteInput().StepInputCursor(1, 96, 1);
    EXPECT_EQ(global.Work().CursorTick(), 192);
}

} // namespace
