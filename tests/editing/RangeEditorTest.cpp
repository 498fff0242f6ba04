// Deleting the edit selection's range and inserting time: what goes, what
// stays, what moves back, and that a failure leaves the song's own tracks.
#include "editing/EditSelection.h"
#include "model/SongBuilder.h"
#include "editing/RangeEditor.h"
#include "model/MusicScore.h"
#include "render/ScoreHost.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/UndoRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nvtest::Describe;

// "tick" or "tick-end" of each symbol.
std::string SymbolSpans(const midi::CMidiTrack& track) {
    // Each entry ends with a space, the last one too, so the expected strings need their trailing
    // space.
    std::string ticks;
    for (const auto& symbol : track.GetSymbols()) {
        ticks += std::to_string(symbol->GetTick());
        if (symbol->IsSpanning())
            ticks.append("-").append(std::to_string(symbol->GetEndTick()));
        ticks += " ";
    }
    return ticks;
}

// A 480-tick song; the selection is [960, 2880) of track 1, 1920 ticks. Track 1 holds a note that
// starts before the range and ends in it (60), one that starts in it and ends
// after it (62), a high one in it (72), one at the range end (64), header
// events in the range and a modulation controller; symbols at the range start,
// at its end, and a line after it. The tempo track has a tempo change and a
// text in the range.
class RangeEditor : public ::testing::Test {
protected:
    // Also called by hand for each case of DeletesByTheRules, so it has to set up the song and the
    // selection completely and must not rely on members being fresh.
    void SetUp() override {
        midi::CMidiTrack* track = CSongBuilder(m_song).NewSong();
        CSongBuilder(m_song).SetPPQ(480);
        m_song.SetCurrentTrack(1);
        // The last two values are velocity and length. The notes thus sound from 480 to 1440, 1920
        // to 3840, 2400 to 2640 and 2880 to 3360, which are the note-offs the expected texts are
        // worked out from.
        track->InsertNote(480, nvtest::NoteOnEvent(0, 60, 100, 960));
        track->InsertNote(1920, nvtest::NoteOnEvent(0, 62, 100, 1920));
        track->InsertNote(2400, nvtest::NoteOnEvent(0, 72, 100, 240));
        track->InsertNote(2880, nvtest::NoteOnEvent(0, 64, 100, 480));
        track->InsertEvent(1000, nvtest::ProgramEvent(0, 5), 1);
        track->InsertEvent(1000, nvtest::ControllerEvent(0, 7, 90), 1);
        track->InsertEvent(1000, nvtest::ControllerEvent(0, 10, 30), 1);
        track->InsertEvent(1100, nvtest::ControllerEvent(0, 1, 20), 1);
        track->InsertEvent(1200, nvtest::MetaEvent(1, "6869"), 1);
        track->InsertSymbol(nvtest::Symbol(1, 960));
        track->InsertSymbol(nvtest::Symbol(2, 2880));
        track->InsertSymbol(nvtest::Symbol(3, 3000, kSymbolLine, 3500));
        midi::CMidiTrack* tempo = CSongBuilder(m_song).Track(0);
        tempo->InsertEvent(1920, nvtest::MetaEvent(0x51, "07A120"), 1);
        tempo->InsertEvent(1920, nvtest::MetaEvent(1, "6869"), 1);
        m_selection.SetRange(1, 960, 2880);
        m_selection.SetSelected(1);
    }

    CMusicScore m_song;
    // Collects a scope for each undo step the editor opens; an empty list means that no step was
    // made.
    nvtest::CUndoRecorder m_history;
    // Must stay declared before the selection, which is constructed with it, because members are
    // initialized in the order of their declaration.
    ScoreViewState m_view;
    CEditSelection m_selection{m_view};
};

struct DeleteCase {
    const char* name;
    // The four flags are, in order, events, symbols, durations (close the gap) and all tracks.
    DeleteChoices choices;
    // The pitch filter's range, when it is on.
    int lowest = -1;
    int highest = -1;
    // A null pointer means that the events are expected to stay exactly as they were.
    const char* events;
    const char* symbols;
    // Whether the tempo track loses its tempo change.
    bool tempoDeleted = false;
};

// The range includes its start and excludes its end: the symbol at 960 goes, the one at 2880
// stays. Note 62 goes with its note-off at 3840, past the range, while note 60 began earlier and
// keeps its end at 1440. Closing the gap moves symbols by the full 1920 ticks, so 3000-3500
// becomes 1080-1580. Note 64 would land on 960 too, but the kept note-off at 1440 holds it there,
// and its own end follows from 3360 to 1920.
TEST_F(RangeEditor, DeletesByTheRules) {
    // These events at tick 0 lie before the range and begin the description in each case. The
    // trailing space is part of the prefix, so that the rest can be cut off by its length.
    const std::string head = "0:name 0:cc7=127 0:cc10=64 0:pc0 ";
    const DeleteCase cases[] = {
        {"events and symbols", {true, true, false, false}, -1, -1,
         "480:on60 1000:pc5 1000:cc7=90 1000:cc10=30 1200:text 1440:off60 2880:on64 3360:off64 3360:eot",
         "2880 3000-3500 "},
        {"the pitch filter keeps the high note", {true, true, false, false}, 55, 70,
         "480:on60 1000:pc5 1000:cc7=90 1000:cc10=30 1200:text 1440:off60 2400:on72 2640:off72 2880:on64 "
         "3360:off64 3360:eot",
         "2880 3000-3500 "},
        {"all tracks, the tempo track too", {true, true, false, true}, -1, -1,
         "480:on60 1000:pc5 1000:cc7=90 1000:cc10=30 1200:text 1440:off60 2880:on64 3360:off64 3360:eot",
         "2880 3000-3500 ", true},
        // The events move back as far as the ones kept in the range let them.
        {"durations close the gap", {true, true, true, false}, -1, -1,
         "480:on60 1000:pc5 1000:cc7=90 1000:cc10=30 1200:text 1440:off60 1440:on64 1920:off64 1920:eot",
         "960 1080-1580 "},
        {"symbols only", {false, true, true, false}, -1, -1, nullptr, "960 1080-1580 "},
        {"events only", {true, false, false, false}, -1, -1,
         "480:on60 1000:pc5 1000:cc7=90 1000:cc10=30 1200:text 1440:off60 2880:on64 3360:off64 3360:eot",
         "960 2880 3000-3500 "},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs the untouched song again, since the case before it has deleted from it.
        SetUp();
        // The highest key comes before the lowest in this call. With 55 to 70, note 62 is deleted
        // and 72 is kept; a lowest key of -1 turns the filter off.
        m_selection.SetPitchFilter(c.lowest >= 0 ? 1 : 0, c.highest, c.lowest);
        const std::string before = Describe(*m_song.GetTrack(1));
        const std::string tempoBefore = Describe(*m_song.GetTrack(0));
        // Holding the track keeps the old one alive after the song has replaced it, so that its
        // content can still be compared.
        const CMusicScore::SharedTrack own = m_song.ShareTrack(1);

        const RangeEditResult result = CRangeEditor(m_song, m_history).DeleteRange(m_selection, c.choices);

        EXPECT_EQ(result.outcome, RangeEditResult::kChanged);
        EXPECT_NE(m_song.ShareTrack(1), own) << "the track is edited as a copy";
        EXPECT_EQ(Describe(*own), before) << "the old track stays as it was";
        EXPECT_EQ(Describe(*m_song.GetTrack(1)), head + (c.events != nullptr ? c.events : before.substr(head.size())));
        EXPECT_EQ(SymbolSpans(*m_song.GetTrack(1)), c.symbols);
        const std::string tempo = Describe(*m_song.GetTrack(0));
        // The tempo change at 1920 may vanish only when all tracks are chosen; the text at the
        // same tick stays even then.
        EXPECT_EQ(tempo.find("1920:tempo") == std::string::npos, c.tempoDeleted) << tempo;
        EXPECT_EQ(tempo.find("1920:text") != std::string::npos, tempoBefore.find("1920:text") != std::string::npos)
            << "a text stays";
        // The selection keeps its range, even when the time it covered has been closed up.
        EXPECT_EQ(m_selection.GetStart(), 960);
        EXPECT_EQ(m_selection.GetEnd(), 2880);
    }
}

// Closing the gap and taking all tracks only qualify a deletion. Without events or symbols to
// delete they do nothing, and the track is still the same object afterwards.
TEST_F(RangeEditor, WithoutEventsOrSymbolsChosenNothingIsTouched) {
    for (const DeleteChoices choices : {DeleteChoices{false, false, false, false}, DeleteChoices{false, false, true, false},
                                        DeleteChoices{false, false, true, true}}) {
        const CMusicScore::SharedTrack own = m_song.ShareTrack(1);
        const RangeEditResult result = CRangeEditor(m_song, m_history).DeleteRange(m_selection, choices);
        EXPECT_EQ(result.outcome, RangeEditResult::kUnchanged);
        EXPECT_EQ(m_song.ShareTrack(1), own) << "not even copied";
    }
}

TEST_F(RangeEditor, AnEmptyRangeOrNoTrackChangesNothing) {
    // Start and end are equal, so the range holds no tick. The default choices do delete events,
    // as the test of the current track shows, so it is the range that stops this call.
    m_selection.SetRange(1, 960, 960);
    EXPECT_EQ(CRangeEditor(m_song, m_history).DeleteRange(m_selection, {}).outcome, RangeEditResult::kUnchanged);

    m_selection.SetRange(-1, 960, 2880);
    m_song.ClearCurrentTrack();
    EXPECT_EQ(CRangeEditor(m_song, m_history).DeleteRange(m_selection, {}).outcome, RangeEditResult::kUnchanged);
    // With no current track to fall back on, the selection's track stays at -1.
    EXPECT_EQ(m_selection.GetTrack(), -1);
}

TEST_F(RangeEditor, ASelectionWithoutATrackTakesTheCurrentOne) {
    m_selection.SetRange(-1, 960, 2880);
    const RangeEditResult result = CRangeEditor(m_song, m_history).DeleteRange(m_selection, {});
    EXPECT_EQ(result.outcome, RangeEditResult::kChanged);
    // The track that was used is written back into the selection, replacing the -1.
    EXPECT_EQ(m_selection.GetTrack(), 1);
    EXPECT_EQ(Describe(*m_song.GetTrack(1)).find("1920:on62"), std::string::npos);
}

TEST_F(RangeEditor, AFailureMidwayPutsTheSongsOwnTracksBack) {
    // This becomes track 2. Its line at 3000 lies after the range, so closing the gap has to move
    // it, and that is where the edit fails.
    auto& other = nvtest::AddTrack(m_song);
    other.InsertNote(1000, nvtest::NoteOnEvent(1, 50, 100, 100));
    other.InsertSymbol(std::make_unique<nvtest::CUnmovableLine>(3000));
    std::vector<CMusicScore::SharedTrack> own;
    std::vector<std::string> before;
    for (int i = 0; i < m_song.GetTrackCount(); ++i) {
        own.push_back(m_song.ShareTrack(i));
        before.push_back(Describe(*own.back()));
    }

    // Tracks 0 and 1 are done when track 2's line refuses to move.
    const RangeEditResult result = CRangeEditor(m_song, m_history).DeleteRange(m_selection, {true, true, true, true});

    EXPECT_EQ(result.outcome, RangeEditResult::kFailed);
    EXPECT_FALSE(result.box.has_value()) << "the caller tells it";
    EXPECT_TRUE(m_history.scopes.empty()) << "no undo step";
    for (int i = 0; i < m_song.GetTrackCount(); ++i) {
        // Comparing the shared tracks shows that the very objects are back, not copies of equal
        // content; the description then shows that they were not altered on the way.
        EXPECT_EQ(m_song.ShareTrack(i), own[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(Describe(*m_song.GetTrack(i)), before[static_cast<std::size_t>(i)]) << i;
    }
}

TEST_F(RangeEditor, InsertingTimeMovesWhatFollowsLater) {
    const CMusicScore::SharedTrack tempo = m_song.ShareTrack(0);
    // The values are all tracks, position and length. What lies at the position itself moves too:
    // note 64 goes from 2880 to 3360. Note 62 starts before it at 1920 and stays, but its end
    // moves from 3840 to 4320.
    const RangeEditResult result = CRangeEditor(m_song, m_history).InsertDuration({false, 2880, 480});
    EXPECT_EQ(result.outcome, RangeEditResult::kChanged);
    const std::string events = Describe(*m_song.GetTrack(1));
    // A note held over the position is held the longer.
    EXPECT_NE(events.find("1920:on62 2400:on72 2640:off72 3360:on64 3840:off64 4320:off62 4320:eot"),
              std::string::npos)
        << events;
    EXPECT_EQ(SymbolSpans(*m_song.GetTrack(1)), "960 3360 3480-3980 ");
    EXPECT_EQ(m_song.ShareTrack(0), tempo) << "only the current track";

    // Inserting no time is no change, even with all tracks chosen, and it adds nothing to the
    // steps counted at the end.
    EXPECT_EQ(CRangeEditor(m_song, m_history).InsertDuration({true, 0, 0}).outcome, RangeEditResult::kUnchanged);
    // With all tracks chosen the tempo track is edited as well: its change at 1920 lies after 1500
    // and moves to 2400.
    EXPECT_EQ(CRangeEditor(m_song, m_history).InsertDuration({true, 1500, 480}).outcome, RangeEditResult::kChanged);
    EXPECT_NE(m_song.ShareTrack(0), tempo);
    EXPECT_NE(Describe(*m_song.GetTrack(0)).find("2400:tempo"), std::string::npos) << Describe(*m_song.GetTrack(0));
    EXPECT_EQ(m_history.scopes.size(), 2u) << "one undo step for each change";
}

} // namespace
