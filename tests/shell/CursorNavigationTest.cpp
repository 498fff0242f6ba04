#include "model/MeasureAnalyzer.h"
#include "model/SongBuilder.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/UndoManager.h"
#include "shell/DocumentObserver.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"

#include "tests/support/GlobalStateGuard.h"
#include "tests/support/SongTicks.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/RecordedWindowLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The window layer as the application state sees it: records where the views
// were told the cursor went, and how many edits were recorded.
class CCursorObserver final : public CDocumentObserver {
public:
    void ModifiedChanged(bool) override {}
    void SongEdited(const SongEditScope&) override { ++edits; }
    void WorkModeChanged(int) override {}
    void EditingViewChanged(int) override {}
    void InputCursorMoved(int tick) override { cursorMoves.push_back(tick); }

    std::vector<int> cursorMoves;
    int edits = 0;
};

using nvtest::kQuarter;
constexpr int kMeasure = 4 * kQuarter;

// A song of PPQ 96 in 4/4: a tempo track and a melody track, the current one.
class CursorNavigation : public ::testing::Test {
protected:
    void SetUp() override {
        global.Song().SetDocument(&document);
        document.SetObserver(&observer);
        nvtest::AddTrack(Song());
        m_track = &nvtest::AddTrack(Song());
        m_track->AssignChannel(0);
        Song().SetCurrentTrack(1);
    }

    CMusicScore& Song() { return document.Song(); }
    midi::CMidiTrack& Track() { return *CSongBuilder(Song()).Track(1); }

    void Note(int tick, int length, int key = 60) {
        Track().InsertNote(tick, nvtest::NoteOnEvent(0, key, 100, length));
    }

    // Analyses the melody track over a grid of eight measures or more.
    void Analyze() {
        CSongBuilder(Song()).MeasureInfo().UpdateMeasureCount(1, 8);
        CMeasureAnalyzer analyzer(Song());
        ASSERT_EQ(analyzer.AnalyzeTrack(1), 1);
    }

    // The keys of the melody track's note-ons, in event order.
    std::vector<int> Keys() {
        std::vector<int> keys;
        for (const midi::CMidiEvent& event : Track().GetEvents()) {
            if (event.IsNoteOn())
                keys.push_back(event.AsChannelMessage()->GetData1());
        }
        return keys;
    }

    nvtest::CGlobalStateGuard guard;
    Global& global = Global::Instance();
    CSongDocument document;
    CCursorObserver observer;
    nvtest::CRecordedWindowLayer windows{global.Windows(), observer};
    midi::CMidiTrack* m_track = nullptr;
};

TEST_F(CursorNavigation, PositionsStepByThirtySecondsAndBeatsAcrossMeasures) {
    Analyze();
    struct Case {
        MeasurePos from;
        bool backward;
        MeasurePos to;
        int moved;
    };
    const Case steps[] = {
        {{2, 0, 0}, true, {1, 3, 7}, 1},
        {{1, 3, 7}, false, {2, 0, 0}, 1},
        {{1, 2, 0}, true, {1, 1, 7}, 1},
        {{1, 2, 5}, true, {1, 2, 4}, 1},
        {{0, 0, 0}, true, {0, 0, 0}, 0},
        // The last step of the grid's last measure stays; past the grid goes to its last measure.
        {{7, 3, 7}, false, {7, 3, 7}, 0},
        {{9, 1, 1}, false, {7, 0, 0}, 0},
    };
    for (const Case& c : steps) {
        SCOPED_TRACE(testing::Message() << "step from " << c.from.measure << "," << c.from.beat << "," << c.from.split);
        MeasurePos pos = c.from;
        EXPECT_EQ(global.Cursor().StepPositionStep(pos, 8, c.backward), c.moved);
        EXPECT_EQ(pos, c.to);
    }
    const Case beats[] = {
        {{1, 2, 5}, true, {1, 2, 0}, 1},
        {{1, 0, 0}, true, {0, 3, 0}, 1},
        {{0, 0, 0}, true, {0, 0, 0}, 0},
        {{0, 3, 6}, false, {1, 0, 0}, 1},
        // The measure after the last is reached; beyond it the last measure is taken.
        {{7, 3, 0}, false, {8, 0, 0}, 1},
        {{8, 2, 0}, false, {7, 0, 0}, 0},
    };
    for (const Case& c : beats) {
        SCOPED_TRACE(testing::Message() << "beat from " << c.from.measure << "," << c.from.beat << "," << c.from.split);
        MeasurePos pos = c.from;
        EXPECT_EQ(global.Cursor().StepPositionBeat(pos, 8, c.backward), c.moved);
        EXPECT_EQ(pos, c.to);
    }
}

// Measure 0: a quarter, two eighths and a half note over beats 2 and 3;
// measure 1: a chord on beat 0 after which the track is silent.
class NoteNavigation : public CursorNavigation {
protected:
    void SetUp() override {
        CursorNavigation::SetUp();
        Note(0, kQuarter, 60);
        Note(96, 48, 62);
        Note(144, 48, 64);
        Note(192, 2 * kQuarter, 65);
        Note(kMeasure, kQuarter, 60);
        Note(kMeasure, kQuarter, 64);
        Note(kMeasure, kQuarter, 67);
        Analyze();
    }
};

TEST_F(NoteNavigation, PreviousAndNextNoteStarts) {
    struct Case {
        int tick;
        int prev;
        int next;
    };
    // The half note's second beat is analysed as a piece of the same note.
    const auto& beats = Track().GetNotationStructure().at(0).beats;
    ASSERT_EQ(beats.at(3).entries.at(0).EvIndex, beats.at(2).entries.at(0).EvIndex);
    const Case cases[] = {
        {0, 0, 96},
        {96, 0, 144},
        {120, 96, 144},
        {144, 96, 192},
        // The half note's piece in beat 3 is the same note: next goes on to the chord.
        {192, 144, kMeasure},
        {288, 192, kMeasure},
        {kMeasure, 192, kMeasure + kQuarter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tick);
        EXPECT_EQ(global.Cursor().GetPrevNoteTick(c.tick), c.prev);
        EXPECT_EQ(global.Cursor().GetNextNoteTick(c.tick), c.next);
    }
    // Beyond the analysis the tick comes back as it was.
    const int far = 40 * kMeasure;
    EXPECT_EQ(global.Cursor().GetNextNoteTick(far), far);
    EXPECT_EQ(global.Cursor().GetNoteStartAt(far), far);
}

TEST_F(NoteNavigation, NoteStartsWithinTheBeatAreGridPoints) {
    EXPECT_EQ(global.Cursor().GetNoteStartAt(150), 144);
    EXPECT_EQ(global.Cursor().GetNoteStartAt(140), 96);
    EXPECT_EQ(global.Cursor().GetNextNoteStart(100), 144);
    EXPECT_EQ(global.Cursor().GetNextNoteStart(150), 192);
}

TEST_F(NoteNavigation, CursorCommandsMoveTheCursorAndCollectItsNotes) {
    global.Work().SetCursorTick(288);
    EXPECT_EQ(global.Cursor().MoveCursorToNextNote(true), 1);
    EXPECT_EQ(global.Work().CursorTick(), kMeasure);
    EXPECT_EQ(global.Cursor().MoveCursorToPrevNote(false), 0);
    EXPECT_EQ(global.Work().CursorTick(), 192);
    EXPECT_TRUE(global.SelectedNotes().SmartAddNoteList().empty());
    EXPECT_EQ(observer.cursorMoves, (std::vector<int>{kMeasure, 192}));

    struct Case {
        int from;
        bool backward;
        int to;
    };
    // Half beats are steps 0 and 4 of the eight 32nd steps of a beat.
    const Case halfBeats[] = {
        {192, false, 240}, {240, false, 288}, {252, false, 288}, {204, false, 240},
        {240, true, 192}, {204, true, 192}, {264, true, 240}, {192, true, 144}, {0, true, 0},
    };
    for (const Case& c : halfBeats) {
        SCOPED_TRACE(testing::Message() << c.from << (c.backward ? " back" : " forward"));
        global.Work().SetCursorTick(c.from);
        EXPECT_EQ(global.Cursor().StepCursorHalfBeat(c.backward), 1);
        EXPECT_EQ(global.Work().CursorTick(), c.to);
    }
    global.Work().SetCursorTick(kMeasure);
    EXPECT_EQ(global.Cursor().StepCursorByStep(true), 1);
    EXPECT_EQ(global.Work().CursorTick(), kMeasure - 12);
    EXPECT_EQ(global.Cursor().StepCursorByStep(false), 1);
    EXPECT_EQ(global.Work().CursorTick(), kMeasure);
}

TEST_F(CursorNavigation, BackwardSearchEndsAtTheSongStartWithoutEntries) {
    Note(kMeasure, kQuarter);
    Analyze();
    // Nothing with a length before the note: the beats ahead of it hold no entry.
    for (midi::AnalysisBeat& beat : Track().GetNotationStructure()[0].beats) {
        while (!beat.entries.empty())
            beat.entries.pop_back();
    }
    EXPECT_EQ(global.Cursor().GetPrevNoteTick(kMeasure), kMeasure);
}

TEST_F(CursorNavigation, WithoutTracksEveryQueryIsZero) {
    CSongDocument empty;
    global.Song().SetDocument(&empty);
    EXPECT_EQ(global.Cursor().GetPrevNoteTick(500), 0);
    EXPECT_EQ(global.Cursor().GetNextNoteTick(500), 0);
    EXPECT_EQ(global.Cursor().GetNoteStartAt(500), 0);
    EXPECT_EQ(global.Cursor().GetNextNoteStart(500), 0);
    EXPECT_EQ(empty.Song().GetCurrentTrack(), -1);
    global.Song().SetDocument(&document);
}

// The selected-note list over the edit selection of the melody track.
TEST_F(NoteNavigation, SelectionCollectsTheNoteOnsOfItsRange) {
    ScoreViewState& view = global.Work().ViewState();
    struct Case {
        int start;
        int end;
        int track;
        int count;
    };
    const Case cases[] = {
        {96, 96, 1, 0},                // an empty range
        {96, 192, 1, 2},               // the note at the larger tick stays out
        {192, 96, 1, 2},               // the ends in either order
        {0, kMeasure + 1, 1, 7},
        {0, kMeasure, -1, 0},          // no track
        {0, kMeasure, 5, 0},           // a track that is not there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end << " track " << c.track);
        view.selectionStart = c.start;
        view.selectionEnd = c.end;
        view.selectionTrack = c.track;
        EXPECT_EQ(global.SelectedNotes().CollectSelectedNotes(), c.count);
        EXPECT_EQ(static_cast<int>(global.SelectedNotes().SmartAddNoteList().size()), c.count);
    }
    view.selectionStart = 192;
    view.selectionEnd = 96;
    view.selectionTrack = 1;
    global.SelectedNotes().CollectSelectedNotes();
    midi::CNoteOnMessage preview(0x90, 0, 1, 1, 1);
    EXPECT_EQ(global.SelectedNotes().GetFirstSelectedNote(preview), 96);
    EXPECT_EQ(preview.GetKey(), 62);
}

TEST_F(NoteNavigation, ChordAtTheCursorIsDeletedAsOneUndoStep) {
    document.Undo().AddStep(Song(), QString());
    global.Work().SetCursorTick(kMeasure);
    EXPECT_EQ(global.SelectedNotes().CollectNotesAtCursor(false), 1);
    EXPECT_EQ(global.SelectedNotes().CollectNotesAtCursor(true), 3);
    const midi::CMidiTrack* before = &Track();
    EXPECT_EQ(global.SelectedNotes().DeleteCollectedNotes(), 1);
    EXPECT_TRUE(global.SelectedNotes().SmartAddNoteList().empty());
    EXPECT_EQ(Keys(), (std::vector<int>{60, 62, 64, 65}));
    EXPECT_NE(&Track(), before) << "the edit changes a copy of the track";
    EXPECT_EQ(observer.edits, 1);
    document.Undo().Undo(Song(), 1);
    EXPECT_EQ(Keys(), (std::vector<int>{60, 62, 64, 65, 60, 64, 67}));
}

TEST_F(NoteNavigation, FirstSelectedNoteSkipsNotesWhoseTrackIsGone) {
    midi::CNoteOnMessage preview(0x90, 0, 1, 1, 1);
    EXPECT_EQ(global.SelectedNotes().GetFirstSelectedNote(preview), 0);
    EXPECT_EQ(preview.GetKey(), 1) << "an empty list leaves the preview note";

    // Notes of a second melody track, then that track removed.
    midi::CMidiTrack& other = nvtest::AddTrack(Song());
    other.InsertNote(kQuarter, nvtest::NoteOnEvent(0, 72, 100, kQuarter));
    ScoreViewState& view = global.Work().ViewState();
    view.selectionStart = 0;
    view.selectionEnd = kMeasure;
    view.selectionTrack = 2;
    ASSERT_EQ(global.SelectedNotes().CollectSelectedNotes(), 1);
    ASSERT_TRUE(CSongBuilder(Song()).RemoveTrack(2));
    EXPECT_EQ(global.SelectedNotes().GetFirstSelectedNote(preview), 0);
    EXPECT_EQ(preview.GetKey(), 1);
}

TEST_F(NoteNavigation, NoteTextOnlyOnNumberedRows) {
    ScoreViewState& view = global.Work().ViewState();
    view.selectionStart = 0;
    view.selectionEnd = 96;
    view.selectionTrack = 1;
    global.Work().SetRowPart(Global::kStaffRow);
    EXPECT_FALSE(global.SelectedNotes().SetSelectedNotesText(true, QStringLiteral("x")));
    global.Work().SetRowPart(Global::kNumberedRow);
    EXPECT_TRUE(global.SelectedNotes().SetSelectedNotesText(true, QStringLiteral("x")));
    const midi::CNoteOnMessage* note = midi::NoteOnOf(
        Track().GetEvents()[static_cast<std::size_t>(global.SelectedNotes().SmartAddNoteList()[0].eventIndex)]);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetSubstituteText(), QStringLiteral("x"));
    EXPECT_EQ(note->GetSubstitute(), 1);
    EXPECT_TRUE(global.SelectedNotes().SetSelectedNotesText(false, QString()));
    EXPECT_TRUE(note->GetSubstituteText().isEmpty());
    EXPECT_EQ(note->GetSubstitute(), 0);

    global.SelectedNotes().SelectNoteEvent(1, global.SelectedNotes().SmartAddNoteList()[0].eventIndex, true);
    EXPECT_TRUE(Song().Selection().IsSelected(*note));
    global.SelectedNotes().SelectNoteEvent(1, global.SelectedNotes().SmartAddNoteList()[0].eventIndex, false);
    EXPECT_FALSE(Song().Selection().IsSelected(*note));
    global.SelectedNotes().SelectNoteEvent(1, 9999, true); // an index out of range is left alone
}

} // namespace
