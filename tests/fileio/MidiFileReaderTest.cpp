#include "fileio/MidiFileReader.h"

#include "fileio/MidiFileWriter.h"
#include "model/Clef.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongBuilder.h"
#include "shell/SongDocument.h"
#include "tests/support/Bytes.h"
#include "tests/support/FileContents.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TrackBuilder.h"
#include "texts/LangTexts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using nvtest::ByteVector;
using nvtest::Hex;

// A track chunk around the given event bytes.
ByteVector Track(const std::string& events) {
    const ByteVector data = Hex(events);
    ByteVector chunk = Hex("4D 54 72 6B");
    for (int shift : {24, 16, 8, 0})
        chunk.push_back(static_cast<std::uint8_t>(data.size() >> shift));
    chunk.insert(chunk.end(), data.begin(), data.end());
    return chunk;
}

// A file header and the chunks that follow it.
ByteVector File(int format, int tracks, int division, const std::vector<ByteVector>& chunks) {
    ByteVector file = Hex("4D 54 68 64 00 00 00 06");
    for (int value : {format, tracks, division}) {
        file.push_back(static_cast<std::uint8_t>(value >> 8));
        file.push_back(static_cast<std::uint8_t>(value));
    }
    for (const ByteVector& chunk : chunks)
        file.insert(file.end(), chunk.begin(), chunk.end());
    return file;
}

const std::string kEnd = "00 FF 2F 00";

std::string Repeated(const std::string& bytes, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += bytes;
    return repeated;
}

using fileio::ReadStatus;

const QString kReadFailure = QStringLiteral("读文件时发现出错，请打开后另存文件！");

// The warning of a file found damaged at the byte.
QString DamagedAt(std::size_t byte) {
    return kReadFailure + QStringLiteral("\n文件在第 %1 字节处已损坏。").arg(byte);
}

// The track with its chunk length replaced.
ByteVector WithLength(ByteVector track, std::uint8_t length) {
    track[4] = track[5] = track[6] = 0;
    track[7] = length;
    return track;
}

// A note as the song holds it once prepared: its track, pitch, start and length in ticks.
struct Note {
    int track, pitch, start, length;
    friend bool operator==(const Note&, const Note&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Note& n) {
        return os << "{" << n.track << ", " << n.pitch << ", " << n.start << ", " << n.length << "}";
    }
};

std::vector<Note> NotesOf(const CMusicScore& song) {
    std::vector<Note> notes;
    for (int t = 0; t < song.GetTrackCount(); ++t) {
        for (const midi::CMidiEvent& event : song.GetTrack(t)->GetEvents()) {
            if (const midi::CNoteOnMessage* note = midi::NoteOnOf(event))
                notes.push_back({t, note->GetKey(), event.GetTick(), note->GetNoteLength()});
        }
    }
    return notes;
}

// Reads the file into the song and prepares it as the open road does.
fileio::ReadResult ReadPrepared(const std::filesystem::path& path, CMusicScore& song) {
    midi::CMidiFileReader reader(song);
    reader.SetPath(path);
    fileio::ReadResult result = reader.ReadFile();
    CSongBuilder(song).PrepareLoadedSong(0);
    return result;
}

class MidiFileReader : public ::testing::Test {
protected:
    // The reader reports; only the window layer shows boxes.
    void TearDown() override { EXPECT_TRUE(m_boxes.Shown().empty()); }

    // Reads the bytes as a file into the song on the reader's own thread; returns
    // how far it got and keeps its messages.
    ReadStatus Read(const ByteVector& bytes) {
        midi::CMidiFileReader reader(m_song);
        reader.SetPath(nvtest::SaveTestFile(bytes, ".mid"));
        reader.SetProgress([this](int progress) { m_progress.push_back(progress); });
        reader.Resume();
        reader.Wait(-1);
        m_messages = reader.GetResult().messages;
        return reader.GetResult().status;
    }
    std::string TrackText(int index) const { return nvtest::Describe(*m_song.GetTrack(index)); }

    nvtest::CScriptedMessageBoxes m_boxes;
    CMusicScore m_song;
    std::vector<int> m_progress;
    std::vector<platform::MessageBoxRequest> m_messages;
};

TEST_F(MidiFileReader, FormatOneTracksInFileOrder) {
    const ByteVector file = File(1, 3, 96,
                                 {Track("00 FF 51 03 07 A1 20" + (" " + kEnd)),
                                  Track("00 C0 05 00 90 3C 40 60 80 3C 00" + (" " + kEnd)),
                                  Track("83 60 91 40 50 00 40 00 " + kEnd)});
    ASSERT_EQ(Read(file), ReadStatus::kRead);
    EXPECT_EQ(m_song.GetFormat(), 1);
    EXPECT_EQ(m_song.GetPPQ(), 96);
    ASSERT_EQ(m_song.GetTrackCount(), 3);
    EXPECT_EQ(TrackText(0), "0:tempo 0:eot");
    EXPECT_EQ(TrackText(1), "0:pc5 0:on60 96:off60 96:eot");
    EXPECT_EQ(TrackText(2), "480:on64 480:off64 480:eot") << "the first delta places the first event";
    EXPECT_EQ(m_progress, (std::vector<int>{166, 332, 498}));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(MidiFileReader, RunningStatus) {
    // Note-ons under running status, a meta event between them that does not end
    // it, then a program change under running status with its single data byte.
    const ByteVector file =
        File(0, 1, 96, {Track("00 90 3C 40 00 3E 40 00 FF 01 01 41 10 40 40 00 C1 07 10 09 " + kEnd)});
    ASSERT_EQ(Read(file), ReadStatus::kRead);
    EXPECT_EQ(TrackText(0), "0:on60 0:on62 0:text 16:on64 16:pc7 32:pc9 32:eot");
    EXPECT_EQ(m_song.GetTrack(0)->GetEvents()[5].AsChannelMessage()->GetChannel(), 1);
}

// A file that breaks off after its notes is kept in part, at the editor's resolution too.
TEST_F(MidiFileReader, FineResolutionsAreScaledDown) {
    struct Case {
        int division, ticksPerQuarter, noteTick;
        std::string after;
        ReadStatus status;
    };
    const std::string broken = "00 F4 ";
    for (const Case& c : {Case{480, 240, 240, "", ReadStatus::kRead}, Case{1920, 192, 48, "", ReadStatus::kRead},
                          Case{1000, 360, 173, "", ReadStatus::kRead}, Case{384, 384, 480, "", ReadStatus::kRead},
                          Case{960, 240, 120, broken, ReadStatus::kPartial},
                          Case{24950, 360, 7, broken, ReadStatus::kPartial}}) {
        // A note at tick 480 of the file, rounded to the nearest tick.
        ASSERT_EQ(Read(File(1, 1, c.division, {Track("83 60 90 3C 40 00 80 3C 00 " + c.after + kEnd)})), c.status);
        EXPECT_EQ(m_song.GetPPQ(), c.ticksPerQuarter) << c.division;
        EXPECT_EQ(m_song.GetTrack(0)->GetEvents()[0].GetTick(), c.noteTick) << c.division;
    }
}

// Small files, each read and prepared as the open road prepares it, note for
// note: the plain cases and those that once went wrong.
TEST_F(MidiFileReader, SmallFilesNoteForNote) {
    struct Case {
        const char* what;
        ByteVector file;
        std::vector<Note> notes;
    };
    // A note, then a meta event of a length its type does not take, then a note
    // after it: the meta event is skipped and its delta kept.
    const auto withMeta = [](const std::string& meta) {
        return File(1, 2, 96,
                    {Track("00 FF 51 03 07 A1 20 " + kEnd),
                     Track("00 90 3C 40 30 " + meta + " 30 80 3C 00 00 90 3E 40 60 80 3E 00 " + kEnd)});
    };
    const std::vector<Note> aroundMeta = {{1, 60, 0, 96}, {1, 62, 96, 96}};
    const Case cases[] = {
        {"two tracks", File(1, 2, 96, {Track("00 FF 51 03 07 A1 20 " + kEnd),
                                       Track("00 90 3C 40 60 80 3C 00 00 90 3E 50 83 00 80 3E 00 " + kEnd)}),
         {{1, 60, 0, 96}, {1, 62, 96, 384}}},
        {"note-offs by velocity 0 under running status",
         File(1, 1, 96, {Track("00 90 3C 40 60 3C 00 00 40 40 30 40 00 " + kEnd)}),
         {{1, 60, 0, 96}, {1, 64, 96, 48}}},
        {"format 0, one track per channel",
         File(0, 1, 96, {Track("00 90 3C 40 00 99 24 64 60 80 3C 00 00 89 24 00 " + kEnd)}),
         {{1, 60, 0, 96}, {2, 36, 0, 96}}},
        {"a tempo of two bytes", withMeta("FF 51 02 07 A1"), aroundMeta},
        {"a time signature of three bytes", withMeta("FF 58 03 03 02 18"), aroundMeta},
        {"a key signature of one byte", withMeta("FF 59 01 00"), aroundMeta},
        {"an SMPTE offset of four bytes", withMeta("FF 54 04 00 00 00 00"), aroundMeta},
        {"480 per quarter halved", File(1, 1, 480, {Track("83 60 90 3C 40 83 60 80 3C 00 " + kEnd)}),
         {{1, 60, 240, 240}}},
        {"1100 per quarter keeps its beats at 360",
         File(1, 1, 1100, {Track("88 4C 90 3C 40 88 4C 80 3C 00 00 90 3E 40 88 4C 80 3E 00 " + kEnd)}),
         {{1, 60, 360, 360}, {1, 62, 720, 360}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMusicScore song;
        const fileio::ReadResult result = ReadPrepared(nvtest::SaveTestFile(c.file, ".mid"), song);
        EXPECT_EQ(result.status, ReadStatus::kRead);
        EXPECT_TRUE(result.messages.empty());
        EXPECT_EQ(NotesOf(song), c.notes);
    }
}

// The clef of every track of a file read and prepared as the MIDI open does:
// a track on the drum channel (9, the tenth) takes the one-line percussion
// clef from measure 0; any other keeps the automatic clef that the analysis
// chooses by its notes. Each track as {track clef, clef of measure 0}.
TEST_F(MidiFileReader, DrumTracksTakeThePercussionClef) {
    struct Case {
        const char* what;
        ByteVector file;
        std::vector<std::pair<int, int>> clefs;
    };
    const std::string tempo = "00 FF 51 03 07 A1 20 " + kEnd;
    const std::pair<int, int> automatic{-1, ClefItem::kTreble};
    const std::pair<int, int> percussion{ClefItem::kPercussion, ClefItem::kPercussion};
    const Case cases[] = {
        {"a piano and a drum track",
         File(1, 3, 96, {Track(tempo), Track("00 90 30 40 60 80 30 00 " + kEnd), Track("00 99 24 64 60 89 24 00 " + kEnd)}),
         {automatic, automatic, percussion}},
        {"a drum track that starts with its program",
         File(1, 2, 96, {Track(tempo), Track("00 C9 00 00 99 2A 64 60 89 2A 00 " + kEnd)}),
         {automatic, percussion}},
        {"the eleventh channel is no drum channel",
         File(1, 2, 96, {Track(tempo), Track("00 9A 24 64 60 8A 24 00 " + kEnd)}),
         {automatic, automatic}},
        {"format 0 split by channels",
         File(0, 1, 96, {Track("00 90 3C 40 00 99 24 64 60 80 3C 00 00 89 24 00 " + kEnd)}),
         {automatic, automatic, percussion}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSongDocument document;
        midi::CMidiFileReader reader(document.Song());
        reader.SetPath(nvtest::SaveTestFile(c.file, ".mid"));
        ASSERT_EQ(reader.ReadFile().status, ReadStatus::kRead);
        document.PrepareReadMidiSong();
        std::vector<std::pair<int, int>> clefs;
        for (int t = 0; t < document.Song().GetTrackCount(); ++t) {
            const midi::CTrackScoreSettings& settings = document.Song().GetTrack(t)->Settings();
            clefs.emplace_back(settings.GetTrackClef(), settings.GetClefs().GetItems().front().kind);
        }
        EXPECT_EQ(clefs, c.clefs);
    }
}

// Tempo changes of other tracks are moved into the tempo track as the song is
// prepared. Every tempo track ends at tick 0 whatever it holds, so the song
// read and the song read from its export hold the same tracks.
TEST_F(MidiFileReader, TempoTracksEndAtTickZeroAndTheExportReadsBackTheSame) {
    struct Case {
        const char* what;
        ByteVector file;
    };
    const std::string tempoTrack = "00 FF 51 03 07 A1 20 " + kEnd;
    const std::string notes = "00 90 3C 40 60 80 3C 00 00 90 3E 40 60 80 3E 00 ";
    const Case cases[] = {
        {"a tempo change in an instrument track",
         File(1, 2, 96, {Track(tempoTrack), Track("00 90 3C 40 60 80 3C 00 00 FF 51 03 07 A1 3C 00 90 3E 40 60 80 3E 00 " + kEnd)})},
        {"a track of tempo changes alone after the instrument track",
         File(1, 3, 96, {Track(tempoTrack), Track(notes + kEnd), Track("30 FF 01 01 41 30 FF 51 03 07 A1 3C " + kEnd)})},
        {"no tempo track in the file",
         File(1, 1, 96, {Track("00 C0 05 00 FF 51 03 07 A1 20 " + notes + "00 FF 51 03 07 A1 3C " + kEnd)})},
        {"a tempo track cut short by a controller after its tempo",
         File(1, 2, 96, {Track("00 FF 51 03 07 A1 20 30 B0 07 5A " + kEnd),
                         Track(notes + "00 FF 51 03 07 A1 3C " + kEnd)})},
        {"format 0", File(0, 1, 96, {Track("00 FF 51 03 07 A1 20 " + notes + "00 FF 51 03 07 A1 3C " + kEnd)})},
    };
    const auto tracksOf = [](const CMusicScore& song) {
        std::vector<std::string> tracks;
        for (int t = 0; t < song.GetTrackCount(); ++t)
            tracks.push_back(nvtest::Describe(*song.GetTrack(t)));
        return tracks;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMusicScore read;
        ASSERT_EQ(ReadPrepared(nvtest::SaveTestFile(c.file, ".mid"), read).status, ReadStatus::kRead);
        ASSERT_EQ(read.GetTrack(0)->Properties().GetTempoTrackFlag(), 1);
        for (int t = 0; t < read.GetTrackCount(); ++t) {
            const midi::CMidiTrack& track = *read.GetTrack(t);
            if (track.Properties().GetTempoTrackFlag() == 1) {
                EXPECT_EQ(track.GetEvents().back().GetTick(), 0) << "track " << t;
            }
        }
        const std::filesystem::path exported = nvtest::TestFilePath(".exported.mid");
        ASSERT_TRUE(midi::CMidiFileWriter(read).WriteSong(exported, QStringLiteral("Notavera")).value);
        CMusicScore again;
        ASSERT_EQ(ReadPrepared(exported, again).status, ReadStatus::kRead);
        EXPECT_EQ(tracksOf(again), tracksOf(read));
    }
}

// Empty texts in track 0 give empty title lines.
TEST_F(MidiFileReader, EmptyTextEventsGiveEmptyTitleLines) {
    ASSERT_EQ(Read(File(1, 1, 96, {Track("00 FF 03 00 00 FF 02 00 00 FF 01 00 00 FF 01 00 00 FF 01 00 " + kEnd)})),
              ReadStatus::kRead);
    CSongBuilder(m_song).PrepareLoadedSong(0);
    const CTitleTexts& title = m_song.GetTitle();
    for (CTitleTexts::Item item : {CTitleTexts::kTitle, CTitleTexts::kRightsNotice, CTitleTexts::kComposer,
                                   CTitleTexts::kLyricist, CTitleTexts::kRemark})
        EXPECT_TRUE(title.GetText(item).isEmpty()) << item;
}

TEST_F(MidiFileReader, MissingTrackChunksKeepWhatWasFound) {
    const ByteVector file = File(1, 4, 96, {Track(kEnd), Track("00 90 3C 40 " + kEnd), Track(kEnd)});
    EXPECT_EQ(Read(file), ReadStatus::kRead);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, QString::fromUtf8("音轨数错误!"));
    EXPECT_TRUE(m_messages[0].caption.isEmpty());
    EXPECT_EQ(m_song.GetTrackCount(), 4);
    EXPECT_EQ(TrackText(1), "0:on60 0:eot");
    EXPECT_EQ(TrackText(3), "0:eot");
}

// A file of that many empty tracks, as the header says.
ByteVector EmptyTracks(int count) {
    return File(1, count, 96, std::vector<ByteVector>(static_cast<std::size_t>(count), Track(kEnd)));
}

// A song holds the tempo track and 64 more: a file of as many tracks is read,
// one that brings more is refused before a track is made, naming both counts
// in the interface's language, and the open song stays as it was.
TEST_F(MidiFileReader, AFileOfMoreTracksThanASongHoldsIsRefused) {
    const ByteVector full = EmptyTracks(CMusicScore::kTrackLimit);
    EXPECT_EQ(Read(full), ReadStatus::kRead);
    EXPECT_EQ(m_song.GetTrackCount(), 65);
    EXPECT_TRUE(m_messages.empty());

    struct Case {
        const char* what;
        ByteVector file;
        int tracks;
    };
    ByteVector promised = EmptyTracks(1);
    promised[10] = promised[11] = 0xFF;
    const Case cases[] = {{"one track more", EmptyTracks(66), 66},
                          {"10000 empty tracks", EmptyTracks(10000), 10000},
                          {"65535 tracks promised, one there", promised, 65535}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Read(c.file), ReadStatus::kFailed);
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0].text,
                  QStringLiteral("不能打开所选文件!\n该文件有 %1 个音轨,一首歌曲最多只能有 65 个音轨。").arg(c.tracks));
        EXPECT_EQ(m_messages[0].caption, QStringLiteral("错误"));
        EXPECT_EQ(m_song.GetTrackCount(), 65) << "the song read before";
        EXPECT_EQ(m_progress.size(), 65u) << "no track of the refused file was read";
    }

    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    Read(EmptyTracks(10000));
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text,
              QStringLiteral("Cannot open the chosen file!\nThe file has 10000 tracks; a song holds at most 65."));
}

// A file of as many tracks as a song holds, its first track carrying a note,
// gets no tempo track in front: the song it gives is written back as a file
// that reads again.
TEST_F(MidiFileReader, AFullSongWhoseFirstTrackPlaysIsWrittenBackReadable) {
    std::vector<ByteVector> tracks(CMusicScore::kTrackLimit, Track(kEnd));
    tracks.front() = Track("00 90 3C 40 60 80 3C 40 " + kEnd);
    CMusicScore read;
    ASSERT_EQ(ReadPrepared(nvtest::SaveTestFile(File(1, CMusicScore::kTrackLimit, 96, tracks), ".mid"), read).status,
              ReadStatus::kRead);
    EXPECT_EQ(read.GetTrackCount(), CMusicScore::kTrackLimit);
    const std::filesystem::path exported = nvtest::TestFilePath(".exported.mid");
    ASSERT_TRUE(midi::CMidiFileWriter(read).WriteSong(exported, QStringLiteral("Notavera")).value);
    CMusicScore again;
    ASSERT_EQ(ReadPrepared(exported, again).status, ReadStatus::kRead);
    ASSERT_EQ(again.GetTrackCount(), read.GetTrackCount());
    for (int t = 0; t < read.GetTrackCount(); ++t)
        EXPECT_EQ(nvtest::Describe(*again.GetTrack(t)), nvtest::Describe(*read.GetTrack(t))) << "track " << t;
}

// A header promising more tracks than the file has bytes for makes no more
// tracks than the bytes could hold.
TEST_F(MidiFileReader, ATrackCountPastTheFilesBytesMakesOnlyWhatTheyCouldHold) {
    const ByteVector file = File(1, CMusicScore::kTrackLimit, 96, {Track("00 90 3C 40 " + kEnd)});
    EXPECT_EQ(Read(file), ReadStatus::kRead);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, QString::fromUtf8("音轨数错误!"));
    EXPECT_EQ(m_song.GetTrackCount(), static_cast<int>((file.size() - 14) / 8));
    EXPECT_EQ(TrackText(0), "0:on60 0:eot");
}

TEST_F(MidiFileReader, ChunkLengthsAreFollowedWhileTheyAreSound) {
    // The first track carries "MTrk" inside a system-exclusive message, and an
    // unknown chunk stands between the tracks.
    const ByteVector unknown = Hex("58 59 5A 57 00 00 00 02 4D 54");
    const ByteVector file = File(1, 2, 96,
                                 {Track("00 F0 05 4D 54 72 6B F7 " + kEnd), unknown, Track("00 90 3E 40 " + kEnd)});
    ASSERT_EQ(Read(file), ReadStatus::kRead);
    EXPECT_EQ(TrackText(0), "0:other 0:eot");
    EXPECT_EQ(TrackText(1), "0:on62 0:eot");
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(MidiFileReader, DamagedLengthsAndTruncatedTracksEndTheTrack) {
    // The first chunk claims more bytes than the file holds: it is read up to its
    // End of Track, and the next track is found after it.
    ByteVector first = Track("00 90 3C 40 10 80 3C 00 " + kEnd);
    first[7] = 0x7F;
    ASSERT_EQ(Read(File(1, 2, 96, {first, Track("00 90 3E 40 " + kEnd)})), ReadStatus::kRead);
    EXPECT_EQ(TrackText(0), "0:on60 16:off60 16:eot");
    EXPECT_EQ(TrackText(1), "0:on62 0:eot");

    // A file that ends inside an event keeps the events before it, and says
    // where the cut event starts.
    ByteVector truncated = File(1, 1, 96, {Track("00 90 3C 40 10 80 3C")});
    ASSERT_EQ(Read(truncated), ReadStatus::kPartial);
    EXPECT_EQ(TrackText(0), "0:on60 0:eot");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, DamagedAt(26));
}

// Each damaged file is read as far as it is whole and names the first byte of
// what is damaged: an event cut short by its delta, an event that is no MIDI by
// its status, a block by its length. The first track's data starts at byte 22.
TEST_F(MidiFileReader, DamagedFilesNameWhereTheDamageWasFound) {
    struct Case {
        const char* what;
        ByteVector file;
        std::size_t byte;
    };
    const std::string note = "00 90 3C 40 ";
    const Case cases[] = {
        {"a chunk length that ends inside an event",
         File(1, 2, 96, {WithLength(Track(note + "10 80 3C 00 " + kEnd), 6), Track("00 90 3E 40 " + kEnd)}), 26},
        {"a chunk length past the end of a file cut inside an event",
         File(1, 1, 96, {WithLength(Track(note + "10 80 3C"), 0x7F)}), 26},
        {"a data byte with no running status before it",
         File(1, 2, 96, {Track(note + kEnd), Track("00 3E 40 " + kEnd)}), 39},
        {"a delta that runs past the chunk", File(1, 1, 96, {Track(note + "81 80")}), 26},
        {"a delta of five bytes", File(1, 1, 96, {Track(note + "FF FF FF FF 7F 80 3C 00 " + kEnd)}), 26},
        {"a meta length that runs past the chunk", File(1, 1, 96, {Track(note + "00 FF 01 81")}), 29},
        {"a meta length of five bytes", File(1, 1, 96, {Track(note + "00 FF 01 FF FF FF FF 7F 41 " + kEnd)}), 29},
        {"a track that ends after a delta", File(1, 1, 96, {Track(note + "10")}), 26},
        {"a track that ends after a meta status", File(1, 1, 96, {Track(note + "00 FF")}), 26},
        {"a track that ends inside a note-off", File(1, 1, 96, {Track(note + "10 80 3C")}), 26},
        {"a meta event longer than the chunk", File(1, 1, 96, {Track(note + "00 FF 01 05 41 42")}), 29},
        {"a system-exclusive message longer than the chunk", File(1, 1, 96, {Track(note + "00 F0 05 7E 7F")}),
         28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Read(c.file), ReadStatus::kPartial);
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0].text, DamagedAt(c.byte));
        EXPECT_EQ(m_messages[0].caption, QString::fromUtf8("警告"));
        EXPECT_EQ(TrackText(0).rfind("0:on60 ", 0), 0u) << "the note before the damage was kept";
    }
    // A chunk cut short ends only its track: the next one is read.
    Read(cases[0].file);
    EXPECT_EQ(TrackText(1), "0:on62 0:eot");
}

// What other programs write and the reader has always taken is read whole,
// without a word.
TEST_F(MidiFileReader, ToleratedFilesAreReadWhole) {
    struct Case {
        const char* what;
        ByteVector file;
        std::string track;
    };
    const std::string notes = "00 90 3C 40 10 80 3C 00 ";
    const Case cases[] = {
        {"no End of Track", File(1, 1, 96, {Track(notes)}), "0:on60 16:off60 16:eot"},
        {"junk after the last track", File(1, 1, 96, {Track(notes + kEnd), Hex("00 01 02 FF 90")}),
         "0:on60 16:off60 16:eot"},
        {"a chunk length that ends between events", File(1, 1, 96, {WithLength(Track(notes + kEnd), 4)}),
         "0:on60 0:eot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Read(c.file), ReadStatus::kRead);
        EXPECT_TRUE(m_messages.empty());
        EXPECT_EQ(TrackText(0), c.track);
    }
}

// A file that fails before its tracks gives nothing to keep; one that fails in a
// track keeps what was read before it. Either way the one warning is reported,
// and a failure in a track names the byte it was found at.
TEST_F(MidiFileReader, FailuresAreReported) {
    struct Case {
        const char* what;
        ByteVector file;
        ReadStatus status;
        std::optional<std::size_t> byte;
    };
    ByteVector wrongMagic = File(1, 1, 96, {Track(kEnd)});
    wrongMagic[0] = 'X';
    const Case cases[] = {
        {"format 3", File(3, 1, 96, {Track(kEnd)}), ReadStatus::kFailed},
        {"format 0 with two tracks", File(0, 2, 96, {Track(kEnd), Track(kEnd)}), ReadStatus::kFailed},
        {"SMPTE timing", File(1, 1, 0xE728, {Track(kEnd)}), ReadStatus::kFailed},
        {"no tracks", File(1, 0, 96, {}), ReadStatus::kFailed},
        {"four ticks per quarter", File(1, 1, 4, {Track(kEnd)}), ReadStatus::kFailed},
        {"system common byte", File(1, 1, 96, {Track("00 F4 " + kEnd)}), ReadStatus::kPartial, 23},
        {"data without running status", File(1, 1, 96, {Track("00 3C 40 " + kEnd)}), ReadStatus::kPartial, 23},
        {"endless quantity", File(1, 1, 96, {Track("FF FF FF FF FF 90 3C 40 " + kEnd)}), ReadStatus::kPartial, 22},
        {"key 200", File(1, 1, 96, {Track("00 90 C8 40 " + kEnd)}), ReadStatus::kPartial, 23},
        {"controller 246", File(1, 1, 96, {Track("00 B0 F6 40 " + kEnd)}), ReadStatus::kPartial, 23},
        {"velocity 0x80 under running status", File(1, 1, 96, {Track("00 90 3C 40 00 3E 80 " + kEnd)}),
         ReadStatus::kPartial, 27},
        {"program 0x90", File(1, 1, 96, {Track("00 C0 90 " + kEnd)}), ReadStatus::kPartial, 23},
        // A song's last tick is the largest delta a file can hold, so every song can be written back.
        {"deltas summed past a song's ticks", File(1, 1, 96, {Track(Repeated("FF FF FF 7F B0 07 40 ", 2) + kEnd)}),
         ReadStatus::kPartial, 29},
        {"an End of Track past a song's ticks", File(1, 1, 96, {Track("FF FF FF 7F B0 07 40 01 FF 2F 00")}),
         ReadStatus::kPartial, 29},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Read(c.file), c.status) << c.what;
        ASSERT_EQ(m_messages.size(), 1u) << c.what;
        EXPECT_EQ(m_messages[0].text, c.byte ? DamagedAt(*c.byte) : kReadFailure) << c.what;
        EXPECT_EQ(m_messages[0].caption, QString::fromUtf8("警告")) << c.what;
        EXPECT_EQ(m_messages[0].icon, platform::MsgIcon::Warning) << c.what;
    }
    // A file that is no MIDI file at all is refused as such.
    EXPECT_EQ(Read(wrongMagic), ReadStatus::kFailed);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, QString::fromUtf8("不能打开所选文件!\n文件类型不正确!"));
    EXPECT_EQ(m_messages[0].caption, QString::fromUtf8("错误"));
    EXPECT_EQ(m_messages[0].icon, platform::MsgIcon::Error);
}

// A file far larger than any song is refused unread, with the reason and the
// bound (the file is sparse: it takes no room on the disk).
TEST_F(MidiFileReader, AFileLargerThanAnySongIsRefusedUnread) {
    const std::filesystem::path path = nvtest::SaveTestFile(File(1, 1, 96, {Track(kEnd)}), ".mid");
    std::filesystem::resize_file(path, fileio::kMaxSongFileBytes + 1);
    midi::CMidiFileReader reader(m_song);
    reader.SetPath(path);
    const fileio::ReadResult result = reader.ReadFile();
    EXPECT_EQ(result.status, ReadStatus::kFailed);
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0].text,
              QStringLiteral("不能打开所选文件!\n文件 %1 大于 256 MB,远大于任何乐曲,未读取。").arg(QString::fromStdString(path.string())));
    EXPECT_EQ(m_song.GetTrackCount(), 0);
    // Within the bound the same file is read.
    std::filesystem::resize_file(path, 26);
    EXPECT_EQ(Read(nvtest::LoadFile(path)), ReadStatus::kRead);
}

// The box's caption holds no number, which would tell the user nothing; the
// place that failed goes to the development log, with the file.
TEST_F(MidiFileReader, AFileThatCannotBeOpened) {
    const nvtest::CProgramFolderScope programFolder;
    midi::CMidiFileReader reader(m_song);
    const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "no-such-folder" / "song.mid";
    reader.SetPath(path);
    const fileio::ReadResult result = reader.ReadFile();
    EXPECT_EQ(result.status, ReadStatus::kFailed);
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0].text,
              QStringLiteral("不能打开所选文件!\n文件 %1 不存在!").arg(QString::fromStdString(path.string())));
    EXPECT_EQ(result.messages[0].caption, QString::fromUtf8("错误"));
    EXPECT_EQ(nvtest::FileBytes(programFolder.Folder() / "logo.txt"), "error 390: " + path.string() + "\n");
    EXPECT_EQ(m_song.GetTrackCount(), 0);
}

} // namespace
