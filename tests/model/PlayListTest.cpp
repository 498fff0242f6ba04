/*
 * Checks what is derived from a track's events: the merged play list, the exported MIDI bytes,
 * pitch updates, bar queries and row rectangles. One fixture supplies a fresh song whose second
 * track is edited; a second fixture adds a controller, two notes and a bar grid for the export
 * tests. A test edits the track first and then builds or queries, since the results reflect the
 * events present at that moment. Expected numbers rest on quarters of 96 ticks and bars of 384.
 */
#include "model/MidiTrack.h"

#include "model/MeasureAnalyzer.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongBuilder.h"
#include "model/TrackMidiExport.h"
#include "model/TrackPlayList.h"
#include "tests/support/Bytes.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using nvtest::Describe;

class TrackCaches : public ::testing::Test {
protected:
    void SetUp() override {
        // This first track is a placeholder that puts m_track at index 1, the index
        // BeatTableQueries passes to the analyzer.
        nvtest::AddTrack(m_song);
        m_track = &nvtest::AddTrack(m_song);
        m_track->AssignChannel(0);
    }

    CMusicScore m_song;
    midi::CMidiTrack* m_track = nullptr;
};

// The track's note covers ticks 0 to 96 and the symbol's 48 to 144. The merged list is in tick
// order and ends with an End of Track of its own at the later end, 144.
TEST_F(TrackCaches, PlayListSharesTheEditListAndAddsTheSymbolsNotes) {
    m_track->InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
    auto symbol = std::make_unique<nvtest::CTestSymbol>(1);
    symbol->SetSound(48, 72);
    m_track->GetSymbols().push_back(std::move(symbol));
    const auto list = midi::CTrackPlayList::Build(*m_track);
    EXPECT_EQ(Describe(list->List()), "0:on60 48:on72 96:off60 144:off72 144:eot");
    // Equal addresses mean the list points into the track's event storage, so a list built before
    // an edit should not be used after it.
    EXPECT_EQ(list->List()[0], &m_track->GetEvents()[0]) << "the track's own events are shared";
    EXPECT_EQ(m_track->GetEvents().back().GetTick(), 96) << "the track's End of Track stays where it was";
    EXPECT_EQ(Describe(midi::CTrackPlayList::Build(*m_track)->List()), Describe(list->List()))
        << "building again starts afresh";
}

TEST_F(TrackCaches, ASymbolsNoteOffGoesBeforeANoteStartingAtItsTick) {
    m_track->InsertNote(48, nvtest::NoteOnEvent(0, 60, 100, 48));
    auto symbol = std::make_unique<nvtest::CTestSymbol>(1);
    symbol->SetSound(0, 72);
    m_track->GetSymbols().push_back(std::move(symbol));
    // The symbol's note lasts 96 ticks; its note off comes before the track's at 96.
    EXPECT_EQ(Describe(midi::CTrackPlayList::Build(*m_track)->List()), "0:on72 48:on60 96:off72 96:off60 96:eot");
}

// A sixteenth of a 96-tick quarter is 6, so the limit 384 becomes 378. Of the events at 0, 100,
// 372, 380 and 500, the one at 372 is the last below it, which gives index 2.
TEST_F(TrackCaches, EventsInRangeLeadByASixteenthOfAQuarter) {
    for (int tick : {0, 100, 372, 380, 500})
        m_track->InsertEvent(tick, nvtest::ControllerEvent(0, 7, 1), 1);
    int first = 0;
    int last = 0;
    m_track->Events().FindEventsInRange(384, 0, first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 2) << "380 is at or past 384 - 6";
    // A search without a hit overwrites both outputs with -1, so the earlier 0 and 2 do not
    // linger.
    m_track->Events().FindEventsInRange(600, 700, first, last);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);
}

// The tests name events by index: controller 0 and note on 60 (1) at tick 0, its note off (2) at
// 96, note on 62 (3) at 384, its note off (4) and End of Track (5) at 480.
class Export : public TrackCaches {
protected:
    void SetUp() override {
        TrackCaches::SetUp();
        m_track->InsertEvent(0, nvtest::ControllerEvent(0, 7, 100), 1);
        m_track->InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
        m_track->InsertNote(384, nvtest::NoteOnEvent(0, 62, 100, 96));
        CSongBuilder(m_song).MeasureInfo().UpdateMeasureCount(0, 60);
    }
    // Bars 1 and 2, then bar 1 again.
    const std::vector<PlayRange> m_ranges = {{0, 2, 0, 768, 1}, {0, 1, 0, 384, 1}};
};

// The second range begins where the first ends, so tick t of bar 1 comes out again at 768 + t:
// note on 60 at 768, its note off at 864. Controller 0 is not repeated, and End of Track moves to
// the last tick written, 864.
TEST_F(Export, TwoRangesRepeatNotesButNotControllers) {
    midi::CTrackMidiExport exporter(*m_track);
    exporter.Build(m_ranges);
    std::vector<std::pair<int, int>> entries;
    for (const midi::ExportEventRef& entry : exporter.List())
        entries.emplace_back(entry.tick, entry.event);
    const std::vector<std::pair<int, int>> expected = {{0, 0},   {0, 1},   {96, 2},  {384, 3},
                                                       {480, 4}, {768, 1}, {864, 2}, {864, 5}};
    EXPECT_EQ(entries, expected);
    // The repeated note on follows the note off at 480, and 768 - 480 = 288.
    EXPECT_EQ(exporter.List()[5].delta, 288);
    EXPECT_EQ(exporter.List()[7].delta, 0);

    std::ostringstream os;
    exporter.Write(os, m_ranges);
    // The delta 288 is 2 * 128 + 32, written as 82 20 in variable-length form. Status 90 appears
    // once because of running status, which note offs keep going by being note ons with velocity
    // 00.
    EXPECT_EQ(nvtest::ToHex(nvtest::BytesOf(os)),
              "00 B0 07 64 00 90 3C 64 60 3C 00 82 20 3E 64 60 3E 00 82 20 3C 64 60 3C 00 00 FF 2F 00");
    EXPECT_TRUE(exporter.List().empty()) << "the export list lives only while writing";
}

// A single range does not clip: the note at 384 lies at the range's end and is still written, as
// is End of Track at 480.
TEST_F(Export, OneRangeWritesTheEditListAsItIs) {
    std::ostringstream os;
    const std::vector<PlayRange> one = {{0, 1, 0, 384, 1}};
    midi::CTrackMidiExport(*m_track).Write(os, one);
    EXPECT_EQ(nvtest::ToHex(nvtest::BytesOf(os)),
              "00 B0 07 64 00 90 3C 64 60 3C 00 82 20 3E 64 60 3E 00 00 FF 2F 00");
}

TEST_F(Export, WithoutRangesTheWholeSongIsOneRange) {
    midi::CTrackMidiExport exporter(*m_track);
    exporter.Build(midi::PlayOrder({}, m_song));
    ASSERT_EQ(exporter.List().size(), 6u);
    EXPECT_EQ(exporter.List().back().tick, 480);
}

// Tick 192 falls inside both ranges, so an exported note would add entries in both passes; the
// count stays at the 8 of the two-range test.
TEST_F(Export, ANoteWithoutItsNoteOffIsLeftOut) {
    // Notes of score symbols are never paired, so their note offs are not found.
    midi::CMidiEvent symbolNote = nvtest::NoteOnEvent(0, 72, 100, 48);
    symbolNote.GetMessage()->SetSymbol(1);
    m_track->InsertNote(192, std::move(symbolNote));
    midi::CTrackMidiExport exporter(*m_track);
    exporter.Build(m_ranges);
    for (const midi::ExportEventRef& entry : exporter.List()) {
        // An entry's index refers to the exporter's own copy of the events, not to the track's
        // list.
        const midi::CMidiEvent& event = exporter.Events()[static_cast<std::size_t>(entry.event)];
        EXPECT_NE(event.AsChannelMessage() != nullptr ? event.AsChannelMessage()->GetData1() : -1, 72);
    }
    EXPECT_EQ(exporter.List().size(), 8u);
}

// Every event of the track as the export could change it: its message object,
// tick, delta, bytes, a note's length and a note off's pairing.
std::vector<std::string> EventStates(const midi::CMidiTrack& track) {
    std::vector<std::string> states;
    for (const midi::CMidiEvent& event : track.GetEvents()) {
        std::ostringstream out;
        out << event.GetMessage() << ' ' << event.GetTick() << ' ' << event.GetDelta() << ' '
            << int{event.GetMessage()->GetStatus()};
        if (const midi::CChannelMessage* channel = event.AsChannelMessage())
            out << ' ' << channel->GetData1() << ' ' << channel->GetData2() << " link" << channel->GetLink();
        if (const midi::CNoteOnMessage* note = midi::NoteOnOf(event))
            out << " len" << note->GetNoteLength();
        states.push_back(out.str());
    }
    return states;
}

// The track is the one the snapshots share and a player may be reading: the
// export pairs the notes in its own copy. A note on without its note off (as a
// file may leave one) is written as if it had one two quarters on, and the
// track keeps it unpaired.
TEST_F(Export, TheTrackIsLeftAsItWasAndAnUnpairedNoteIsWrittenWithItsNoteOff) {
    m_track->InsertEvent(96, nvtest::NoteOnEvent(0, 64, 100, 0), 1);
    // The reference track has the same notes, with key 64 paired by hand: 2 * 96 = 192 ticks puts
    // its note off at 288.
    midi::CMidiTrack& paired = nvtest::AddTrack(m_song);
    paired.AssignChannel(0);
    paired.InsertEvent(0, nvtest::ControllerEvent(0, 7, 100), 1);
    paired.InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
    paired.InsertNote(96, nvtest::NoteOnEvent(0, 64, 100, 2 * m_song.GetPPQ()));
    paired.InsertNote(384, nvtest::NoteOnEvent(0, 62, 100, 96));
    // Taken after the last edit of m_track, so a difference later can only stem from the export.
    const std::vector<std::string> before = EventStates(*m_track);

    std::ostringstream written;
    midi::CTrackMidiExport(*m_track).Write(written, m_ranges);

    EXPECT_EQ(EventStates(*m_track), before);
    std::ostringstream expected;
    midi::CTrackMidiExport(paired).Write(expected, m_ranges);
    EXPECT_EQ(nvtest::ToHex(nvtest::BytesOf(written)), nvtest::ToHex(nvtest::BytesOf(expected)));
}

// The events lie at 0, 96, 200 and 296, so index 1 is the first note's note off and index 2 the
// second note on. Moving the entry key from 0 to 2 turns do from 60 into 62, in the note on and
// its note off alike.
TEST_F(TrackCaches, PitchesFollowNotationOnlyForPairedNotes) {
    m_track->InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
    m_track->InsertNote(200, nvtest::NoteOnEvent(0, 64, 100, 96));
    midi::CNoteOnMessage& first = *midi::NoteOnOf(m_track->GetEvents()[0]);
    midi::CNoteOnMessage& second = *midi::NoteOnOf(m_track->GetEvents()[2]);
    first.UpdateNotationFromPitch(0, PitchSpelling::kDefault);
    first.SetEntryKey(2);
    second.UpdateNotationFromPitch(0, PitchSpelling::kDefault);
    second.SetEntryKey(2);
    // The note off is still 96 ticks away while the length now says 50, so the update skips this
    // note.
    second.SetNoteLength(50);
    m_track->Events().UpdatePitchesFromNotation();
    EXPECT_EQ(first.GetKey(), 62) << "do in D";
    EXPECT_EQ(m_track->GetEvents()[1].AsChannelMessage()->GetData1(), 62);
    EXPECT_EQ(second.GetKey(), 64) << "its note off lies at another distance";
}

TEST_F(TrackCaches, BeatTableQueries) {
    EXPECT_EQ(m_track->Analysis().IsBarEmpty(0), 0) << "no table yet";
    EXPECT_EQ(m_track->RowExtents().GetStaffExtent(0, 3, true), 21);
    m_track->InsertNote(384, nvtest::NoteOnEvent(0, 60, 100, 96));
    m_track->InsertNote(384, nvtest::NoteOnEvent(0, 67, 100, 96));
    CSongBuilder(m_song).MeasureInfo().UpdateMeasureCount(1, 3);
    CSongBuilder(m_song).SetVisibleTracks({1});
    CMeasureAnalyzer(m_song).AnalyzeTrack(1);
    EXPECT_EQ(m_track->Analysis().IsBarEmpty(0), 1);
    EXPECT_EQ(m_track->Analysis().IsBarEmpty(1), 0);
    EXPECT_EQ(m_track->Analysis().IsBarEmpty(99), 0);
    // The end bar counts: 0 to 1 is not empty because bar 1 holds the chord. Equal ends give 0
    // even for bar 2, which lies in the empty range 2 to 3, so 0 does not prove that notes are
    // there.
    EXPECT_EQ(m_track->Analysis().AreBarsEmpty(2, 3), 1);
    EXPECT_EQ(m_track->Analysis().AreBarsEmpty(0, 1), 0);
    EXPECT_EQ(m_track->Analysis().AreBarsEmpty(2, 2), 0);
    const midi::CNoteOnMessage probe(0x90, 0, 67, 1, 0);
    EXPECT_EQ(m_track->Analysis().BeatHasPitch(1, 0, 0, probe), 1) << "the chord member";
    EXPECT_EQ(m_track->Analysis().BeatHasPitch(1, 0, 1, probe), 0);
    EXPECT_EQ(m_track->Analysis().BeatHasPitch(50, 0, 0, probe), 0);

    // This writes into the analysed table itself. Bar 1 then decides the range 0 to 10: 4 * 9 + 5
    // = 41 above and 4 * 7.5 + 2 = 32 below. Bars 2 to 3 leave it out and keep 21.
    midi::AnalysisMeasure& bar = m_track->GetNotationStructure()[1];
    bar.TopExtent = 9.0f;
    bar.BottomExtent = -7.5f;
    EXPECT_EQ(m_track->RowExtents().GetStaffExtent(0, 10, true), 4 * 9 + 5);
    EXPECT_EQ(m_track->RowExtents().GetStaffExtent(0, 10, false), 30 + 2);
    EXPECT_EQ(m_track->RowExtents().GetStaffExtent(2, 3, true), 4 * 4 + 5);
}

// The member with the larger UpLayer, 2 against 1, supplies the result.
TEST(ChordNoteY, TheHighestMemberOrMinusOne) {
    std::vector<midi::AnalysisChordNote> members(2);
    members[0].UpLayer = 2;
    members[0].nY1hStf = 7;
    members[1].UpLayer = 1;
    EXPECT_EQ(midi::FindChordNoteY(members), 7);
    EXPECT_EQ(midi::FindChordNoteY({}), -1);
}

TEST_F(TrackCaches, RowRectanglesFollowTheScoreTypeOfTheTracksSong) {
    // A song that shows numbered notation above the staff beside the fixture's
    // song, which shows the staff above numbered notation.
    CMusicScore other;
    SongOptions numberedAbove;
    numberedAbove.scoreType = 2;
    other.SetOptions(numberedAbove);
    nvtest::AddTrack(other);
    midi::CMidiTrack* twin = &nvtest::AddTrack(other);
    for (midi::CMidiTrack* track : {m_track, twin}) {
        track->GetNotation().numberedBaseline = 30;
        track->GetNotation().numberedAbove = 20;
        track->GetNotation().numberedBelow = 10;
    }
    // Staff: baseline 112, 30 above and below (score types 2 and 3).
    const platform::Rect source{5, 0, 600, 0};
    // Row 1 runs from 30 - 20 = 10 to 30 + 10 = 40 and row 2 from 112 - 30 = 82 to 112 + 30 = 142,
    // whatever the score type.
    for (midi::CMidiTrack* track : {m_track, twin}) {
        EXPECT_EQ(track->Settings().GetRowRect(source, 1), (platform::Rect{5, 10, 600, 40}));
        EXPECT_EQ(track->Settings().GetRowRect(source, 2), (platform::Rect{5, 82, 600, 142}));
    }
    // Row 0 takes its top from the upper notation and its bottom from the lower one. Here the
    // staff is the upper one, and 82 to 40 comes out inverted because both songs were given the
    // same baselines.
    EXPECT_EQ(m_track->Settings().GetRowRect(source, 0), (platform::Rect{5, 82, 600, 40}));
    EXPECT_EQ(twin->Settings().GetRowRect(source, 0), (platform::Rect{5, 10, 600, 142}));
    EXPECT_EQ(twin->Settings().GetRowHeaderRect(source, 0).right, 100);
    EXPECT_EQ(twin->Settings().GetRowBodyRect(source, 0).left, 100);
    twin->Accompaniment().SetKind(0);
    EXPECT_EQ(twin->Settings().GetRowRect(source, 0), (platform::Rect{5, 10, 600, 40}));
    EXPECT_EQ(m_track->Settings().GetBarYOffset(3, 0), 0);
    EXPECT_THROW(m_track->Settings().GetBarYOffset(3, 1), std::invalid_argument);
}

} // namespace
