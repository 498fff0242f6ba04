#include "fileio/MidiFileWriter.h"
#include "model/SongBuilder.h"

#include "fileio/MidiFileReader.h"
#include "model/MetaMessage.h"
#include "model/MidiMessage.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "tests/support/Bytes.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nvtest::ByteVector;

// The data of each chunk after the header, found by the chunk lengths; an empty
// list when a length runs past the end.
std::vector<ByteVector> TrackChunks(const ByteVector& file) {
    std::vector<ByteVector> chunks;
    std::size_t at = 14;
    while (at + 8 <= file.size()) {
        const std::size_t length = static_cast<std::size_t>(file[at + 4]) << 24 | file[at + 5] << 16 |
                                   file[at + 6] << 8 | file[at + 7];
        if (std::string(file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at) + 4) != "MTrk" ||
            at + 8 + length > file.size())
            return {};
        chunks.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                            file.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        at += 8 + length;
    }
    return chunks;
}

// A new song (tempo track and track 1 with its header events) and a second
// instrument track on channel 2 with two notes struck together in bar 0 and
// one in bar 1.
class MidiFileWriter : public ::testing::Test {
protected:
    void SetUp() override {
        CSongBuilder(m_song).NewSong();
        CSongBuilder(m_song).Track(1)->InsertNote(0, nvtest::NoteOnEvent(0, 67, 90, 96));
        midi::CMidiTrack& second = nvtest::AddTrack(m_song);
        second.AssignChannel(1);
        second.InsertNote(0, nvtest::NoteOnEvent(1, 60, 100, 96));
        second.InsertNote(0, nvtest::NoteOnEvent(1, 62, 100, 96));
        second.InsertNote(384, nvtest::NoteOnEvent(1, 64, 100, 96));
        CSongBuilder(m_song).MeasureInfo().UpdateMeasureCount(1, 4);
    }

    // Reads a written file back into a fresh song.
    std::unique_ptr<CMusicScore> ReadBack(const std::filesystem::path& path) {
        auto song = std::make_unique<CMusicScore>();
        midi::CMidiFileReader reader(*song);
        reader.SetPath(path);
        EXPECT_EQ(reader.ReadFile().status, fileio::ReadStatus::kRead);
        return song;
    }

    nvtest::CScriptedMessageBoxes m_boxes;
    CMusicScore m_song;
};

TEST_F(MidiFileWriter, EveryTrackIsAChunkEndingWithEndOfTrack) {
    const std::filesystem::path path = nvtest::TestFilePath(".mid");
    ASSERT_TRUE(midi::CMidiFileWriter(m_song).WriteSong(path, "Export").value);
    const ByteVector file = nvtest::LoadFile(path);
    EXPECT_EQ(nvtest::ToHex(ByteVector(file.begin(), file.begin() + 14)), "4D 54 68 64 00 00 00 06 00 01 00 03 00 60");
    const std::vector<ByteVector> chunks = TrackChunks(file);
    ASSERT_EQ(chunks.size(), 3u);
    for (const ByteVector& chunk : chunks)
        EXPECT_EQ(nvtest::ToHex(ByteVector(chunk.end() - 3, chunk.end())), "FF 2F 00");
    EXPECT_NE(nvtest::ToHex(chunks[2]).find("00 91 3C 64 00 3E 64"), std::string::npos)
        << "two note-ons write their status once: " << nvtest::ToHex(chunks[2]);

    const std::unique_ptr<CMusicScore> back = ReadBack(path);
    ASSERT_EQ(back->GetTrackCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(nvtest::Describe(*back->GetTrack(i)), nvtest::Describe(*m_song.GetTrack(i))) << "track " << i;
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(MidiFileWriter, EachChunkStartsWithoutRunningStatus) {
    midi::CMidiTrack track(&m_song);
    track.InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
    std::ostringstream os;
    midi::CMidiFileWriter(m_song).WriteTrackChunk(os, track);
    EXPECT_EQ(nvtest::ToHex(nvtest::BytesOf(os)), "4D 54 72 6B 00 00 00 0B 00 90 3C 64 60 3C 00 00 FF 2F 00");
}

// The song keeps its texts with an ending NUL; a text event in a standard MIDI
// file holds the characters alone, as other programs write and show them.
TEST_F(MidiFileWriter, TextEventsAreWrittenWithoutEndingNuls) {
    struct Case {
        const char* what;
        std::function<void(midi::CMidiTrack&)> fill;
        const char* chunk;
    };
    const Case cases[] = {
        {"a name given to an unnamed track", [](midi::CMidiTrack& track) { track.Properties().SetName("Track 1"); },
         "4D 54 72 6B 00 00 00 0F 00 FF 03 07 54 72 61 63 6B 20 31 00 FF 2F 00"},
        {"a marker",
         [](midi::CMidiTrack& track) {
             track.InsertEvent(0, midi::CMidiEvent(midi::CMetaMessage::CreateText(midi::CMetaMessage::kMarker, "A"), 0, 0),
                               0);
         },
         "4D 54 72 6B 00 00 00 09 00 FF 06 01 41 00 FF 2F 00"},
        {"a text ending in several NULs",
         [](midi::CMidiTrack& track) {
             const std::uint8_t text[4] = {'A', 0, 0, 0};
             track.InsertEvent(
                 0, midi::CMidiEvent(std::make_unique<midi::CMetaMessage>(midi::CMetaMessage::kText, text, 4), 0, 0), 0);
         },
         "4D 54 72 6B 00 00 00 09 00 FF 01 01 41 00 FF 2F 00"},
        {"an empty text", [](midi::CMidiTrack& track) { track.Properties().SetName(""); },
         "4D 54 72 6B 00 00 00 08 00 FF 03 00 00 FF 2F 00"},
    };
    for (const Case& c : cases) {
        midi::CMidiTrack track(&m_song);
        c.fill(track);
        std::ostringstream os;
        midi::CMidiFileWriter(m_song).WriteTrackChunk(os, track);
        EXPECT_EQ(nvtest::ToHex(nvtest::BytesOf(os)), c.chunk) << c.what;
    }
}

// Ticks are the reference of what is written: a file read at a fine resolution
// and written at once, without the open road's preparation, keeps its onsets,
// and a delta out of step with the ticks is not what is written.
TEST_F(MidiFileWriter, TheTicksAreWrittenWhateverTheDeltasSay) {
    // 1100 ticks per quarter: notes on beats 1 and 2, each a quarter long.
    const ByteVector fine = nvtest::Hex("4D 54 68 64 00 00 00 06 00 01 00 01 04 4C 4D 54 72 6B 00 00 00 17 "
                                        "88 4C 90 3C 40 88 4C 80 3C 00 00 90 3E 40 88 4C 80 3E 00 00 FF 2F 00");
    CMusicScore read;
    midi::CMidiFileReader reader(read);
    reader.SetPath(nvtest::SaveTestFile(fine, ".mid"));
    ASSERT_EQ(reader.ReadFile().status, fileio::ReadStatus::kRead);
    const std::filesystem::path path = nvtest::TestFilePath(".mid");
    ASSERT_TRUE(midi::CMidiFileWriter(read).WriteSong(path, "Export").value);
    EXPECT_EQ(nvtest::Describe(*ReadBack(path)->GetTrack(0)), "360:on60 720:off60 720:on62 1080:off62 1080:eot");

    midi::CMidiTrack track(&m_song);
    track.InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
    track.GetEvents()[1].SetDelta(5);
    std::ostringstream os;
    midi::CMidiFileWriter(m_song).WriteTrackChunk(os, track);
    EXPECT_EQ(nvtest::ToHex(nvtest::BytesOf(os)), "4D 54 72 6B 00 00 00 0B 00 90 3C 64 60 3C 00 00 FF 2F 00");
}

// The tempo track ends at tick 0 whatever it holds; in the file its end of
// track follows its last event, as no delta can go back.
TEST_F(MidiFileWriter, TheTempoTracksEndFollowsItsLastEvent) {
    midi::CMidiTrack& tempo = *CSongBuilder(m_song).Track(0);
    tempo.InsertEvent(96, nvtest::MetaEvent(0x51, "07 A1 20", 96), 1);
    ASSERT_NE(tempo.Properties().IsTempoTrack(), 0);
    ASSERT_EQ(tempo.GetEvents().back().GetTick(), 0);
    std::ostringstream os;
    midi::CMidiFileWriter(m_song).WriteTrackChunk(os, tempo);
    const std::string chunk = nvtest::ToHex(nvtest::BytesOf(os));
    EXPECT_TRUE(chunk.ends_with("FF 51 03 07 A1 20 00 FF 2F 00")) << chunk;
}

TEST_F(MidiFileWriter, SingleTrackHoldsEveryEventInTickOrder) {
    const std::filesystem::path path = nvtest::TestFilePath(".mid");
    ASSERT_TRUE(midi::CMidiFileWriter(m_song).WriteSingleTrack(path, "Export").value);
    const ByteVector file = nvtest::LoadFile(path);
    EXPECT_EQ(nvtest::ToHex(ByteVector(file.begin() + 8, file.begin() + 12)), "00 00 00 01");
    ASSERT_EQ(TrackChunks(file).size(), 1u);

    const std::unique_ptr<CMusicScore> back = ReadBack(path);
    const std::string events = nvtest::Describe(*back->GetTrack(0));
    EXPECT_EQ(events.find("name"), events.rfind("name")) << events;
    EXPECT_NE(events.find("0:on67 0:on60 0:on62"), std::string::npos) << events;
    EXPECT_NE(events.find("384:on64"), std::string::npos) << events;
    int previous = 0;
    for (const midi::CMidiEvent& event : back->GetTrack(0)->GetEvents()) {
        EXPECT_GE(event.GetTick(), previous);
        previous = event.GetTick();
    }
}

TEST_F(MidiFileWriter, TwoPlayRangesWriteTheOrderTheyPlay) {
    midi::CPlayRanges ranges;
    ranges.Add({1, 2, 384, 768, 1});
    ranges.Add({0, 1, 0, 384, 1});
    const std::filesystem::path path = nvtest::TestFilePath(".mid");
    ASSERT_TRUE(midi::CMidiFileWriter(m_song, &ranges).WriteSong(path, "Export").value);
    const std::string events = nvtest::Describe(*ReadBack(path)->GetTrack(2));
    EXPECT_TRUE(events.starts_with("0:on64")) << "bar 1 plays first: " << events;
    EXPECT_LT(events.find("on64"), events.find("on60")) << events;
}

// The song's tracks are the ones the undo history and the player share: an
// export in play order pairs a note on left without its note off (as a file
// may leave one) in its own copy, and the tracks stay the same objects with
// the same events.
TEST_F(MidiFileWriter, AnExportInPlayOrderLeavesTheSongsTracksAsTheyWere) {
    CSongBuilder(m_song).Track(2)->InsertEvent(192, nvtest::NoteOnEvent(1, 65, 100, 0), 1);
    std::vector<CMusicScore::SharedTrack> held;
    std::vector<std::string> before;
    for (int t = 0; t < m_song.GetTrackCount(); ++t) {
        held.push_back(m_song.ShareTrack(t));
        before.push_back(nvtest::Describe(*m_song.GetTrack(t)));
    }
    midi::CPlayRanges ranges;
    ranges.Add({1, 2, 384, 768, 1});
    ranges.Add({0, 1, 0, 384, 1});
    const std::filesystem::path path = nvtest::TestFilePath(".mid");
    ASSERT_TRUE(midi::CMidiFileWriter(m_song, &ranges).WriteSong(path, "Export").value);

    for (int t = 0; t < m_song.GetTrackCount(); ++t) {
        EXPECT_EQ(m_song.GetTrack(t), held[static_cast<std::size_t>(t)].get()) << t;
        EXPECT_EQ(nvtest::Describe(*m_song.GetTrack(t)), before[static_cast<std::size_t>(t)]) << t;
    }
    const std::string events = nvtest::Describe(*ReadBack(path)->GetTrack(2));
    EXPECT_NE(events.find("off65"), std::string::npos) << "written with a note off: " << events;
}

TEST_F(MidiFileWriter, AFailedWriteIsReportedAndKeepsTheOldFile) {
    const std::filesystem::path missing = nvtest::TestFilePath("") / "no-folder" / "song.mid";
    const platform::Reported<bool> failed = midi::CMidiFileWriter(m_song).WriteSong(missing, "Export");
    EXPECT_FALSE(failed.value);
    EXPECT_EQ(failed.box, (platform::MessageBoxRequest{QString::fromUtf8("写Mid文件时出错!"), "Export",
                                                       platform::MsgButtons::Ok, platform::MsgIcon::Error}));
    EXPECT_TRUE(m_boxes.Shown().empty()) << "the caller shows the box";
    EXPECT_FALSE(std::filesystem::exists(missing));

    // A save over a longer file replaces it whole.
    const std::filesystem::path path = nvtest::SaveTestFile(ByteVector(100000, 0xEE), ".mid");
    ASSERT_TRUE(midi::CMidiFileWriter(m_song).WriteSong(path, "Export").value);
    EXPECT_EQ(TrackChunks(nvtest::LoadFile(path)).size(), 3u);
}

} // namespace
