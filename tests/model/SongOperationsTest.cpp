/*
 * Runs song-wide operations on small songs built in memory and reads the results back: triplet
 * lengths and kinds, beat grouping, the choice of melody track, automatic key selection, channel
 * assignment and the event dump. Changes to the song mostly go through CSongBuilder, while
 * CMusicScore answers the queries. Two fixtures depend on their order of calls. Groups sets the
 * options and inserts notes before it lays out and analyses the measures, because the beat
 * grouping reads the triplet groups that the analysis leaves on the track. AutoKey loads meter and
 * key, counts the measures and spells the notes before a test selects the key.
 */
#include "model/MusicScore.h"
#include "model/SongBuilder.h"

#include "model/MetaMessage.h"
#include "model/MidiTrack.h"
#include "model/NoteOnMessage.h"
#include "model/TripletGroups.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The four lengths are 1/6, 1/3, 2/3 and 4/3 of a quarter, rounded down: 100 ticks give 16.7,
// 33.3, 66.7 and 133.3, kept as 16, 33, 66 and 133.
TEST(TripletLengths, FollowTheTicksPerQuarter) {
    EXPECT_EQ(TripletLengthsFor(96), (std::array<int, 4>{16, 32, 64, 128}));
    EXPECT_EQ(TripletLengthsFor(480), (std::array<int, 4>{80, 160, 320, 640}));
    EXPECT_EQ(TripletLengthsFor(100), (std::array<int, 4>{16, 33, 66, 133}));
}

// Entry 1 is a third of a quarter, so 32 shows a fresh song starting at 96 ticks and 160 belongs
// to 480. Resetting one song must not touch the other, which would fail if the lengths were
// shared.
TEST(TripletLengths, EachSongHasTheLengthsOfItsOwnTicksPerQuarter) {
    CMusicScore song;
    CMusicScore other;
    ASSERT_TRUE(CSongBuilder(other).SetPPQ(480));
    EXPECT_EQ(song.GetTripletLengths()[1], 32);
    EXPECT_EQ(other.GetTripletLengths()[1], 160);
    CSongBuilder(song).NewSong();
    EXPECT_EQ(other.GetTripletLengths()[1], 160) << "a new song elsewhere leaves this one";
}

// Durations 1 to 4 give the kind one below them; 0, 5 and 6 fall back to 4, one past the last
// index of the four triplet lengths. The kind is returned and also stored in the song.
TEST(TripletKind, FromTheInputDuration) {
    CMusicScore song;
    const std::pair<int, int> cases[] = {{0, 4}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 4}};
    for (const auto& [duration, kind] : cases) {
        EXPECT_EQ(song.UpdateTripletKind(duration), kind) << duration;
        EXPECT_EQ(song.GetTripletKind(), kind);
    }
}

// A track with a quarter-note triplet in bar 0, an eighth-note triplet in bar 1
// and a half-note triplet from bar 2: groups 0, 1 and 2 of kinds 2, 1 and 3.
class Groups : public ::testing::Test {
protected:
    void SetUp() override {
        SongOptions options;
        // Set before the analysis below, which is what fills the triplet groups.
        options.findTriplets = true;
        m_song.SetOptions(options);
        nvtest::AddTrack(m_song);
        m_track = &nvtest::AddTrack(m_song);
        // Three equal notes fill the space of two normal ones: 3 * 64 = 192 ticks for two
        // quarters, 3 * 32 = 96 for two eighths, 3 * 128 = 384 for two halves. Bars are 384 ticks
        // long, so the groups begin in bars 0, 1 and 2.
        for (int i = 0; i < 3; ++i) {
            m_track->InsertNote(i * 64, nvtest::NoteOnEvent(0, 60, 100, 64));
            m_track->InsertNote(384 + i * 32, nvtest::NoteOnEvent(0, 62, 100, 32));
            m_track->InsertNote(768 + i * 128, nvtest::NoteOnEvent(0, 64, 100, 128));
        }
        CSongBuilder(m_song).MeasureInfo().UpdateMeasureCount(1, 4);
        CSongBuilder(m_song).SetVisibleTracks({1});
        CSongBuilder(m_song).MeasureInfo().AnalyzeTracks(0, 0);
        // The tests name the groups by index, so they mean nothing unless exactly these three were
        // found.
        ASSERT_EQ(m_track->Analysis().GetTripletGroups().GetGroups().size(), 3u);
    }

    // Each element of starts belongs to one beat and holds the index of the triplet group that
    // begins there, or -1. The result lists how many beats go together, in order.
    std::vector<int> GroupsOf(int numerator, int unit, const std::vector<int>& starts) const {
        std::vector<int> groups;
        m_song.GetBeatGroupsWithTriplets(*m_track, groups, numerator, unit, starts);
        return groups;
    }

    CMusicScore m_song;
    midi::CMidiTrack* m_track = nullptr;
};

TEST_F(Groups, BeatGroupsKeepTripletsTogether) {
    EXPECT_EQ(GroupsOf(4, 4, {-1, 0, -1, -1}), (std::vector<int>{1, 2, 1}));
    // The half-note triplet spans four quarters and keeps that length, although only two beats of
    // the bar are left from its start.
    EXPECT_EQ(GroupsOf(4, 4, {-1, -1, 2, -1}), (std::vector<int>{1, 1, 4}));
    // The eighth-note triplet takes two eighths. The third eighth of that half bar is left on its
    // own, and the second half stays a group of three.
    EXPECT_EQ(GroupsOf(6, 8, {1, -1, -1, -1, -1, -1}), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(GroupsOf(3, 8, {-1, -1, 1}), (std::vector<int>{2, 1}));
    EXPECT_EQ(GroupsOf(3, 4, {}), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(GroupsOf(4, 4, {-1}), (std::vector<int>{1, 1, 1, 1})) << "a short start list means no triplets";
    EXPECT_TRUE(GroupsOf(4, 3, {}).empty());
}

class SongOperations : public ::testing::Test {
protected:
    CMusicScore m_song;
};

TEST_F(SongOperations, MelodyIsTheTrackWithMostNotesOffTheDrums) {
    nvtest::AddTrack(m_song);
    midi::CMidiTrack& drums = nvtest::AddTrack(m_song);
    // Channel 9, counted from 0, is the General MIDI percussion channel, so the only track with
    // notes is no candidate and the search returns -1.
    drums.InsertNote(0, nvtest::NoteOnEvent(9, 36, 100, 10));
    drums.Properties().UpdateChannel();
    EXPECT_EQ(m_song.FindMelodyTrack(), -1);
    midi::CMidiTrack& a = nvtest::AddTrack(m_song);
    midi::CMidiTrack& b = nvtest::AddTrack(m_song);
    for (int i = 0; i < 3; ++i) {
        a.InsertNote(i * 10, nvtest::NoteOnEvent(0, 60, 100, 5));
        b.InsertNote(i * 10, nvtest::NoteOnEvent(1, 60, 100, 5));
    }
    EXPECT_EQ(m_song.FindMelodyTrack(), 2) << "a tie goes to the lower index";
    // A fourth note against three breaks the tie in favour of track 3.
    b.InsertNote(100, nvtest::NoteOnEvent(1, 60, 100, 5));
    EXPECT_EQ(m_song.FindMelodyTrack(), 3);
}

// A song as read from a MIDI file without key signatures, with a melody.
class AutoKey : public SongOperations {
protected:
    // Puts one quarter note of 96 ticks per key, back to back, on the track after the tempo track.
    // The notes are spelled last, when the meter, key and measures are in place.
    void Build(const std::vector<int>& keys) {
        nvtest::AddTrack(m_song);
        m_melody = &nvtest::AddTrack(m_song);
        m_melody->AssignChannel(0);
        for (std::size_t i = 0; i < keys.size(); ++i)
            m_melody->InsertNote(static_cast<int>(i) * 96, nvtest::NoteOnEvent(0, keys[i], 100, 96));
        CSongBuilder(m_song).MeasureInfo().LoadMeterKeyFromSong();
        CSongBuilder(m_song).MeasureInfo().UpdateMeasureCount(1, 60);
        CSongBuilder(m_song).ShowAllTracks();
        m_melody->Events().UpdateNotation();
    }
    // Collects the pitches of the note-on events in event order, so a test can tell whether
    // respelling the notes has altered any of them.
    std::vector<int> Keys() const {
        std::vector<int> keys;
        for (const midi::CMidiEvent& event : m_melody->GetEvents())
            if (event.IsNoteOn())
                keys.push_back(event.AsChannelMessage()->GetData1());
        return keys;
    }
    midi::CMidiTrack* m_melody = nullptr;
};

TEST_F(AutoKey, ADMajorMelodyGetsTheKeyOfD) {
    const std::vector<int> scale = {62, 64, 66, 67, 69, 71, 73, 74};
    Build(scale);
    EXPECT_EQ(CSongBuilder(m_song).AutoSelectKey(), 2);
    for (const MeterKeyEntry& entry : m_song.GetMeasureInfo().GetChanges())
        EXPECT_EQ(entry.key, 2);
    EXPECT_EQ(Keys(), scale) << "the pitches come back from the notation in D";
    // The first note is a D, step 1, and needs no accidental in the new key.
    const auto* first = midi::NoteOnOf(m_melody->GetEvents()[0]);
    EXPECT_EQ(first->GetStep(), 1);
    EXPECT_EQ(first->GetAccidental(), midi::CNoteOnMessage::kNatural);
    // The key must also reach track 0 as a key signature event. Without one, key would stay 0 and
    // the check below would fail.
    int key = 0;
    int mode = 0;
    for (const midi::CMidiEvent& event : m_song.GetTrack(0)->GetEvents())
        if (event.IsKeySignature())
            event.AsMetaMessage()->GetKeySignature(key, mode);
    EXPECT_EQ(key, 2);
}

TEST_F(AutoKey, AMelodyWithoutAccidentalsChangesNothing) {
    Build({60, 62, 64, 65});
    EXPECT_EQ(CSongBuilder(m_song).AutoSelectKey(), 0);
    EXPECT_EQ(m_melody->Properties().GetTransposition(), 0);
    EXPECT_EQ(m_song.GetMeasureInfo().GetChanges()[0].key, 0);
}

TEST_F(AutoKey, OffWithKeysFromTheFile) {
    Build({62, 66, 73});
    CSongBuilder(m_song).Track(0)->InsertEvent(0, nvtest::MetaEvent(0x59, "00 00"), 1);
    // Build has already read the song, so it is loaded again to take in the new event. A signature
    // without sharps or flats still counts as a key, and the melody's F sharp and C sharp no
    // longer lead to another one.
    CSongBuilder(m_song).MeasureInfo().LoadMeterKeyFromSong();
    EXPECT_EQ(CSongBuilder(m_song).AutoSelectKey(), 0);
}

TEST_F(SongOperations, ChannelsGoToTracksWithoutOne) {
    nvtest::AddTrack(m_song);
    nvtest::AddTrack(m_song).AssignChannel(4);
    EXPECT_EQ(CSongBuilder(m_song).AssignTrackChannels(), 0);
    // This track joins without a channel, so the second call has one to hand out.
    midi::CMidiTrack& third = nvtest::AddTrack(m_song);
    EXPECT_EQ(CSongBuilder(m_song).AssignTrackChannels(), 1);
    EXPECT_EQ(third.GetChannel(), 1);
}

TEST_F(SongOperations, MidiInfoDumpListsEveryTrack) {
    nvtest::AddTrack(m_song).InsertEvent(0, nvtest::MetaEvent(0x51, "07 A1 20"), 1);
    // The process id keeps test runs going on at the same time from sharing a file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() / ("nv-midiinfo-" + std::to_string(::getpid()) + ".txt");
    EXPECT_EQ(m_song.DumpEditLists(path), std::nullopt);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(path);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the dump begins with the header.
    EXPECT_EQ(text.str().rfind("\n--------------------------Track0 begin--------------------------\n", 0), 0u);
    EXPECT_NE(text.str().find("Meta:Tempo"), std::string::npos);
    EXPECT_NE(text.str().find("Track0 end---\n\n"), std::string::npos);

    // In place before the failing call, so that a box shown by the dump itself would be recorded.
    nvtest::CScriptedMessageBoxes boxes;
    EXPECT_EQ(m_song.DumpEditLists("/nonexistent-folder/MidiInfo.txt"),
              (platform::MessageBoxRequest{QStringLiteral("Can't open file"), QString(), platform::MsgButtons::Ok,
                                           platform::MsgIcon::None}));
    EXPECT_TRUE(boxes.Shown().empty()) << "the caller shows the box";
}

} // namespace
