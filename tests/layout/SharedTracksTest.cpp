#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongEdit.h"
#include "model/UndoManager.h"
#include "playback/SongSnapshot.h"
#include "render/RowPainter.h"
#include "render/ScoreRefresh.h"
#include "symbols/LabelCtrl.h"
#include "tests/support/LaidOutSong.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Records a committed edit as the document does: the score refreshed for what
// the edit changed, then the undo step.
class CRefreshingRecorder final : public CEditRecorder {
public:
    explicit CRefreshingRecorder(CDrawContext& context) : m_context(context) {}
    void RecordEdit(CMusicScore& song, const QString& what, const SongEditScope& scope) override {
        CScoreRefresh(m_context).RefreshEditedTracks(scope);
        undo.AddStep(song, what);
    }

    CUndoManager undo;

private:
    CDrawContext& m_context;
};

// Every field an event carries, one line per event: the message, its flags,
// and for a note what the analysis writes into it.
std::string EventFields(const midi::CMidiTrack& track) {
    std::ostringstream out;
    for (const midi::CMidiEvent& event : track.GetEvents()) {
        const midi::CMidiMessage& message = *event.GetMessage();
        out << event.GetTick() << ' ' << event.GetDelta() << ' ' << int{message.GetStatus()} << " sym"
            << message.GetSymbol();
        if (const midi::CChannelMessage* channel = event.AsChannelMessage())
            out << ' ' << channel->GetData1() << ' ' << channel->GetData2();
        if (const auto* note = dynamic_cast<const midi::CNoteOnMessage*>(&message)) {
            out << " step" << note->GetStep() << " oct" << note->GetOctave() << " acc" << note->GetAccidental() << '/'
                << note->GetAccidentalDisplay() << " keys" << note->GetEntryKey() << '/' << note->GetKeyShift() << '/'
                << note->GetDisplayKey() << '/' << note->GetOctaveCorrection() << " len" << note->GetNoteLength()
                << " show" << note->GetShowNote() << '/' << note->GetSubstitute();
        }
        out << '\n';
    }
    return out.str();
}

std::vector<std::string> TrackFields(const std::vector<const midi::CMidiTrack*>& tracks) {
    std::vector<std::string> fields;
    for (const midi::CMidiTrack* track : tracks)
        fields.push_back(track != nullptr ? EventFields(*track) : std::string());
    return fields;
}

std::vector<const midi::CMidiTrack*> TracksOf(const CMusicScore& song) {
    std::vector<const midi::CMidiTrack*> tracks;
    for (int t = 0; t < song.GetTrackCount(); ++t)
        tracks.push_back(song.GetTrack(t));
    return tracks;
}

std::vector<const midi::CMidiTrack*> TracksOf(const midi::CSongSnapshot& snapshot) {
    std::vector<const midi::CMidiTrack*> tracks;
    for (const CMusicScore::SharedTrack& track : snapshot.tracks)
        tracks.push_back(track.get());
    return tracks;
}

// The undo history's step and the player's snapshot hold the song's tracks
// themselves, not copies: what the program runs after an edit (the analysis
// of the edited tracks and of the whole song, the page layout, the staff
// notes' layout) may write only what a snapshot's events do not carry.
TEST(SharedTracks, TheRefreshAfterAnEditLeavesTheSnapshotsEventsAsTheyWere) {
    nvtest::CLaidOutSong laid(3, 6, 2);
    CMusicScore& song = laid.Song();
    CRefreshingRecorder recorder(laid.Context());
    const auto insertNote = [&](int tick, int key) {
        CSongEdit edit(song, recorder);
        edit.Track(1)->InsertNote(tick, nvtest::NoteOnEvent(0, key, 90, song.GetPPQ() / 2));
        edit.Commit();
    };
    insertNote(song.GetPPQ() / 2, 61);
    const CMusicScore& step = recorder.undo.GetSnapshot(recorder.undo.GetCurrent());
    const std::shared_ptr<const midi::CSongSnapshot> playing = midi::CSongSnapshot::Take(song, {});
    ASSERT_EQ(step.GetTrack(2), song.GetTrack(2)) << "the step shares the tracks the edit left";
    ASSERT_TRUE(playing->Holds(song.GetTrack(1)));
    const std::vector<std::string> stepBefore = TrackFields(TracksOf(step));
    const std::vector<std::string> playingBefore = TrackFields(TracksOf(*playing));

    // Another edit with its refresh, then the whole score refreshed, the grid
    // built anew, as a setting or an opened window makes it.
    insertNote(song.GetPPQ() * 5 / 2, 63);
    ASSERT_TRUE(CScoreRefresh(laid.Context()).RefreshScore(0, 1));

    EXPECT_EQ(TrackFields(TracksOf(step)), stepBefore);
    EXPECT_EQ(TrackFields(TracksOf(*playing)), playingBefore);
}

// The note-ons of a track, in order.
std::vector<const midi::CNoteOnMessage*> NotesOf(const midi::CMidiTrack& track) {
    std::vector<const midi::CNoteOnMessage*> notes;
    for (const midi::CMidiEvent& event : track.GetEvents()) {
        if (event.IsNoteOn())
            notes.push_back(midi::NoteOnOf(event));
    }
    return notes;
}

// Whether each event of the track is marked, in order.
std::vector<bool> EventMarks(const CMusicScore& song, const midi::CMidiTrack& track) {
    std::vector<bool> marks;
    for (const midi::CMidiEvent& event : track.GetEvents())
        marks.push_back(song.Selection().IsSelected(*event.GetMessage()));
    return marks;
}

// The selection, kept beside the tracks the snapshots share, follows the
// song's edits: an edit's copy of a track takes its marks over, what an edit
// deletes loses its mark, and a step through the history clears the marks of
// the tracks it replaces.
class SelectionOverEdits : public ::testing::Test {
protected:
    CMusicScore& Song() { return laid.Song(); }
    const midi::CMidiTrack& Track(int index) { return *Song().GetTrack(index); }
    void Select(int track, const midi::CNoteOnMessage& note) { Song().Selection().Select(Track(track), note, true); }
    bool Selected(const midi::CNoteOnMessage& note) { return Song().Selection().IsSelected(note); }
    // A low note put into the track by a committed edit, under its last note.
    void InsertNote(int track) {
        CSongEdit edit(Song(), recorder);
        midi::CMidiTrack* copy = edit.Track(track);
        const int tick = copy->GetEvents()[static_cast<std::size_t>(FirstNoteIndex(*copy, true))].GetTick();
        copy->InsertNote(tick, nvtest::NoteOnEvent(0, 30, 90, Song().GetPPQ() / 2, tick));
        edit.Commit();
    }
    // The index of the track's first (or last) note-on.
    static int FirstNoteIndex(const midi::CMidiTrack& track, bool last = false) {
        int found = -1;
        for (int i = 0; i < track.GetEventCount(); ++i) {
            if (track.GetEvents()[static_cast<std::size_t>(i)].IsNoteOn()) {
                found = i;
                if (!last)
                    break;
            }
        }
        return found;
    }

    nvtest::CLaidOutSong laid{2, 4, 3};
    CRefreshingRecorder recorder{laid.Context()};
};

TEST_F(SelectionOverEdits, ANoteStaysSelectedAndDrawnSoWhenAnotherIsInsertedInItsTrack) {
    recorder.undo.AddStep(Song(), QString());
    const midi::CMidiTrack* before = &Track(1);
    Select(1, *NotesOf(Track(1)).front());
    const std::vector<bool> marksBefore = EventMarks(Song(), Track(1));

    InsertNote(1);

    ASSERT_NE(&Track(1), before) << "the edit copied the track";
    const std::vector<const midi::CNoteOnMessage*> notes = NotesOf(Track(1));
    EXPECT_TRUE(Selected(*notes.front()));
    const auto inserted = std::find_if(notes.begin(), notes.end(), [](const auto* n) { return n->GetKey() == 30; });
    ASSERT_NE(inserted, notes.end());
    EXPECT_FALSE(Selected(**inserted));
    EXPECT_EQ(std::count(marksBefore.begin(), marksBefore.end(), true), 1);
    const std::vector<bool> marksAfter = EventMarks(Song(), Track(1));
    EXPECT_EQ(std::count(marksAfter.begin(), marksAfter.end(), true), 1) << "no other event took a mark";

    // Drawn: the track's numbered row read back into its digits (and rests)
    // by colour, the first note's alone in a colour of its own.
    CRowPainter painter;
    gdi::CDcState dc;
    ASSERT_EQ(painter.SetTrack(laid.Context(), 1), 1);
    painter.SetupRowMetrics(dc);
    dc.ClearCommands();
    painter.DrawScrollNumberedRow(dc, 0, Song().GetBarCount() - 1);
    std::map<std::uint32_t, std::vector<double>> byColour;
    double firstX = std::numeric_limits<double>::max();
    for (const gdi::DrawCommand& command : dc.Commands()) {
        if (command.kind != gdi::DrawCommand::Kind::Text || command.text.size() != 1 || command.text[0] < u'0' ||
            command.text[0] > u'7')
            continue;
        byColour[command.colour].push_back(command.ink.center().x());
        firstX = std::min(firstX, command.ink.center().x());
    }
    ASSERT_EQ(byColour.size(), 2u) << "the selected note and the others";
    const auto alone =
        std::find_if(byColour.begin(), byColour.end(), [](const auto& c) { return c.second.size() == 1; });
    ASSERT_NE(alone, byColour.end());
    EXPECT_EQ(alone->second.front(), firstX) << "the first note is the one drawn selected";
}

TEST_F(SelectionOverEdits, ADeletedNoteLeavesNoMarkAndAnEditNotCommittedLeavesTheMarks) {
    Select(1, *NotesOf(Track(1)).front());
    const midi::CMidiTrack* original = &Track(1);
    {
        CSongEdit edit(Song(), recorder);
        midi::CMidiTrack* copy = edit.Track(1);
        copy->Events().DeleteNote(FirstNoteIndex(*copy));
        ASSERT_NE(&Track(1), original);
        EXPECT_TRUE(Song().Selection().HasSelection()) << "kept while the edit is open";
    }
    ASSERT_EQ(&Track(1), original) << "the edit not committed put the track back";
    EXPECT_TRUE(Selected(*NotesOf(Track(1)).front()));

    {
        CSongEdit edit(Song(), recorder);
        midi::CMidiTrack* copy = edit.Track(1);
        copy->Events().DeleteNote(FirstNoteIndex(*copy));
        edit.Commit();
    }
    EXPECT_FALSE(Song().Selection().HasSelection());
}

TEST_F(SelectionOverEdits, AStepThroughTheHistoryClearsTheMarksOfTheTracksItReplaces) {
    recorder.undo.AddStep(Song(), QString());
    InsertNote(1);
    Select(1, *NotesOf(Track(1)).front());
    Select(2, *NotesOf(Track(2)).front());

    ASSERT_EQ(recorder.undo.Undo(Song(), 1), 0);
    EXPECT_FALSE(Selected(*NotesOf(Track(1)).front())) << "track 1 is the older object again";
    EXPECT_TRUE(Selected(*NotesOf(Track(2)).front())) << "track 2 is the same object";

    ASSERT_EQ(recorder.undo.Redo(Song(), 1), 0);
    EXPECT_FALSE(Selected(*NotesOf(Track(1)).front()));
    EXPECT_TRUE(Selected(*NotesOf(Track(2)).front()));
    EXPECT_FALSE(recorder.undo.GetSnapshot(recorder.undo.GetCurrent()).Selection().HasSelection())
        << "the history's songs have no selection of their own";
}

// Whether each symbol of the track is marked, in order.
std::vector<bool> SymbolMarks(const CMusicScore& song, const midi::CMidiTrack& track) {
    std::vector<bool> marks;
    for (const auto& symbol : track.GetSymbols())
        marks.push_back(song.Selection().IsSelected(*symbol));
    return marks;
}

// The symbols' marks follow the same rule as the events': the copy of an edit
// takes them over symbol for symbol, the undo step's and the player's symbols
// never carry one, a symbol deleted loses its mark, and a step through the
// history clears the marks of the tracks it replaces.
class SymbolSelectionOverEdits : public SelectionOverEdits {
protected:
    // Three labels, "A", "B" and "C", put into each track by one committed
    // edit, a bar apart.
    void SetUp() override {
        CSongEdit edit(Song(), recorder);
        for (const int track : {1, 2}) {
            for (int i = 0; i < 3; ++i) {
                auto label = std::make_unique<CLabelCtrl>();
                label->SetLabelText(QString(QChar(u'A' + i)));
                label->SetTrackIndex(track);
                label->SetTick(i * 4 * Song().GetPPQ());
                edit.Track(track)->InsertSymbol(std::move(label));
            }
        }
        edit.Commit();
    }
    // The colour each of the track's labels is drawn in, by its text, as the
    // scene of the open song draws it.
    std::map<std::string, std::uint32_t> DrawnColours(const midi::CMidiTrack& track) {
        std::map<std::string, std::uint32_t> colours;
        for (const auto& symbol : track.GetSymbols()) {
            gdi::CDcState dc;
            symbol->Draw(laid.Context().Scene(), dc, nullptr);
            for (const gdi::DrawCommand& command : dc.Commands()) {
                if (command.kind == gdi::DrawCommand::Kind::Text)
                    colours[command.text.toStdString()] = command.colour;
            }
        }
        return colours;
    }
    const CSymbolBase& SymbolOf(int track, int index) {
        return *Track(track).GetSymbols()[static_cast<std::size_t>(index)];
    }
    void SelectSymbol(int track, int index) { Song().Selection().Select(Track(track), SymbolOf(track, index), true); }
};

TEST_F(SymbolSelectionOverEdits, ASelectedSymbolStaysSelectedInTheCopyAndTheSnapshotsSymbolsCarryNoMark) {
    const CMusicScore& step = recorder.undo.GetSnapshot(recorder.undo.GetCurrent());
    const std::shared_ptr<const midi::CSongSnapshot> playing = midi::CSongSnapshot::Take(Song(), {});
    const midi::CMidiTrack* shared = &Track(1);
    ASSERT_EQ(step.GetTrack(1), shared);
    ASSERT_TRUE(playing->Holds(shared));

    SelectSymbol(1, 1);
    EXPECT_EQ(&Track(1), shared) << "selecting copies no track";
    EXPECT_FALSE(step.Selection().HasSelection()) << "the step's song has no selection of its own";

    InsertNote(1);

    ASSERT_NE(&Track(1), shared) << "the edit copied the track";
    EXPECT_EQ(SymbolMarks(Song(), Track(1)), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(SymbolMarks(Song(), *shared), (std::vector<bool>{false, false, false}))
        << "the symbols the step and the player still hold carry no mark";
    EXPECT_EQ(SymbolMarks(Song(), Track(2)), (std::vector<bool>{false, false, false}));

    // Drawn: the copy's "B" alone in a colour of its own; the shared track's
    // labels all in one.
    const std::map<std::string, std::uint32_t> copy = DrawnColours(Track(1));
    ASSERT_EQ(copy.size(), 3u);
    EXPECT_NE(copy.at("B"), copy.at("A"));
    EXPECT_EQ(copy.at("C"), copy.at("A"));
    const std::map<std::string, std::uint32_t> snapshot = DrawnColours(*shared);
    ASSERT_EQ(snapshot.size(), 3u);
    EXPECT_EQ(snapshot.at("B"), copy.at("A"));
    EXPECT_EQ(snapshot.at("C"), copy.at("A"));
}

TEST_F(SymbolSelectionOverEdits, ADeletedSymbolLeavesNoMarkAndAnEditNotCommittedLeavesTheMarks) {
    struct Case {
        const char* what;
        bool commit;
        std::vector<bool> marksAfter;
    };
    const std::vector<Case> cases = {
        {"not committed", false, {false, true, true}},
        {"committed", true, {false, true}},
    };
    for (const Case& c : cases) {
        Song().Selection().Clear();
        SelectSymbol(1, 1);
        SelectSymbol(1, 2);
        const CSymbolBase* last = &SymbolOf(1, 2);
        {
            CSongEdit edit(Song(), recorder);
            midi::CMidiTrack* copy = edit.Track(1);
            copy->Symbols().Delete(2);
            EXPECT_EQ(SymbolMarks(Song(), *copy), (std::vector<bool>{false, true})) << c.what;
            if (c.commit)
                edit.Commit();
        }
        EXPECT_EQ(SymbolMarks(Song(), Track(1)), c.marksAfter) << c.what;
        EXPECT_EQ(Song().Selection().IsSelected(*last), !c.commit) << c.what;
    }
    Song().Selection().Clear();
    SelectSymbol(2, 0);
    {
        CSongEdit edit(Song(), recorder);
        edit.Track(2)->Symbols().Clear();
        edit.Commit();
    }
    EXPECT_FALSE(Song().Selection().HasSelection()) << "every symbol of the track deleted";
}

TEST_F(SymbolSelectionOverEdits, AStepThroughTheHistoryClearsTheSymbolMarksOfTheTracksItReplaces) {
    InsertNote(1);
    SelectSymbol(1, 0);
    SelectSymbol(2, 2);

    ASSERT_EQ(recorder.undo.Undo(Song(), 1), 0);
    EXPECT_EQ(SymbolMarks(Song(), Track(1)), (std::vector<bool>{false, false, false}))
        << "track 1 is the older object again";
    EXPECT_EQ(SymbolMarks(Song(), Track(2)), (std::vector<bool>{false, false, true})) << "track 2 is the same object";

    ASSERT_EQ(recorder.undo.Redo(Song(), 1), 0);
    EXPECT_EQ(SymbolMarks(Song(), Track(1)), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(SymbolMarks(Song(), Track(2)), (std::vector<bool>{false, false, true}));
}

// An edit's copy of the current track leaves out the events its symbols
// generate: the marks go to the same events of the copy all the same.
TEST_F(SelectionOverEdits, ACopyWithoutTheSymbolsEventsKeepsTheMarksOnTheirEvents) {
    {
        CSongEdit edit(Song(), recorder);
        midi::CMidiEvent generated = nvtest::ControllerEvent(0, 7, 100, 0);
        generated.GetMessage()->SetSymbol(1);
        edit.Track(1)->InsertEvent(0, std::move(generated), 1);
        edit.Commit();
    }
    Song().SetCurrentTrack(1);
    const std::vector<const midi::CNoteOnMessage*> notes = NotesOf(Track(1));
    for (std::size_t i = 0; i < notes.size(); i += 3)
        Select(1, *notes[i]);

    const int eventsBefore = Track(1).GetEventCount();
    CSongEdit edit(Song(), recorder);
    const midi::CMidiTrack* copy = edit.CurrentTrack(false);
    ASSERT_EQ(copy->GetEventCount(), eventsBefore - 1) << "the generated event is left out";
    const std::vector<const midi::CNoteOnMessage*> copied = NotesOf(*copy);
    ASSERT_EQ(copied.size(), notes.size());
    for (std::size_t i = 0; i < copied.size(); ++i)
        EXPECT_EQ(Selected(*copied[i]), i % 3 == 0) << "note " << i;
}

} // namespace
