#include "fileio/JpFileReader.h"
#include "fileio/ReadResult.h"

#include "layout/SongPages.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"
#include "symbols/LabelCtrl.h"
#include "tests/fileio/JpFixture.h"
#include "tests/fileio/ScoreFileTest.h"
#include "tests/support/TrackBuilder.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

using nvtest::ByteVector;
using nvtest::jp::CFileBytes;
using nvtest::jp::ChannelEvent;
using nvtest::jp::EndOfTrack;
using nvtest::jp::Join;
using nvtest::jp::MetaEvent;
using nvtest::jp::NoteOn;
using nvtest::jp::Settings;
using nvtest::jp::TrackSettings;

const QString kScoreReadFailure = QStringLiteral("读乐谱参数时出错!");
const QString kTrackFailure = QStringLiteral("读文件时发现错误，请打开后另存文件！");
const QString kNotAScoreFile = QStringLiteral("不能打开所选文件!\n不是Notavera的.jp格式类型,不能读取!");
// The line a damaged file's message ends with: where the reading stopped.
const QRegularExpression kDamageLine(QStringLiteral("\n文件在第 \\d+ 字节处已损坏。$"));

// The message without its damage line, which it must have.
QString WithoutDamageLine(const QString& text) {
    EXPECT_TRUE(kDamageLine.match(text).hasMatch()) << text.toStdString();
    return QString(text).remove(kDamageLine);
}

// A tempo track and a melody track with one note, two verses, a label at tick 96,
// then every section; `melody` replaces the melody track's body when given.
ByteVector TwoTrackFile(CFileBytes& file, const TrackSettings& settings, const std::vector<int>& visible = {1},
                        const ByteVector& melody = {}) {
    file.Header(1, 2, 96).Mana(2.0f);
    file.Track(Join({MetaEvent(0, 0x51, std::string("\x07\xA1\x20", 3)), EndOfTrack(0), Settings(file, {})}));
    file.Track(melody.empty() ? Join({NoteOn(file, 0, 0, 60, 100, 1, 5), ChannelEvent(96, 0x80, 0, 60, 0),
                                      EndOfTrack(0), Settings(file, settings)})
                              : melody);
    file.Sections(visible);
    return file.Bytes();
}

TrackSettings MelodySettings(const CFileBytes& file) {
    TrackSettings settings;
    settings.verses = {QStringLiteral("啊/哦/"), QStringLiteral("la/")};
    settings.symbols = {nvtest::jp::LabelRecord(file, 0, 96, QStringLiteral("词"))};
    settings.trackClef = 1;
    settings.showBarLines = 0;
    settings.bankMode = 1;
    settings.transposeInterval = 3;
    return settings;
}

using fileio::ReadStatus;

class JpFileReader : public nvtest::ScoreFileTest {
protected:
    // The reader reports; only the window layer shows boxes.
    void TearDown() override { EXPECT_TRUE(m_boxes.Shown().empty()); }

    std::string Events(int track) const { return nvtest::Describe(*m_song.GetTrack(track)); }

    CMusicScore m_song;
};

// Files of each format version written from the tables, and one of the second
// product variant, whose real version is the stored one less 50000.
TEST_F(JpFileReader, ReadsEveryVersionByItsGates) {
    struct Case {
        int version;
        bool variant;
        int scoreType;    // the application state's last word, absent before 822 and in variants
        int trackClef;    // not stored before 821 or in variants
        int transpose;    // interval preset, stored from 901
        int showBarLines; // stored from 830
    };
    for (const Case& c : {Case{1200, false, 2, 1, 3, 0}, Case{950, false, 2, 1, 3, 0}, Case{860, false, 2, 1, 0, 0},
                          Case{1100, true, 0, -1, 3, 0}}) {
        SCOPED_TRACE(c.version);
        CFileBytes file(c.version, c.variant);
        CMusicScore song;
        ASSERT_EQ(Read(TwoTrackFile(file, MelodySettings(file)), song), ReadStatus::kRead);
        EXPECT_TRUE(m_messages.empty());
        EXPECT_EQ(m_readContext.version, c.version);
        EXPECT_EQ(m_readContext.variantFile, c.variant);

        ASSERT_EQ(song.GetTrackCount(), 2);
        const midi::CMidiTrack& melody = *song.GetTrack(1);
        EXPECT_EQ(nvtest::Describe(melody), "0:on60 96:off60 96:eot");
        EXPECT_EQ(melody.Settings().GetTrackClef(), c.trackClef);
        // Before the stored clef list, the list is the track's clef from measure 0.
        ASSERT_EQ(melody.Settings().GetClefs().GetItems().size(), 1u);
        EXPECT_EQ(melody.Settings().GetClefs().GetItems()[0].kind, 1);
        EXPECT_EQ(melody.GetTranspose().GetIntervalPreset(), c.transpose);
        EXPECT_EQ(melody.Settings().GetShowBarLines(), c.showBarLines);
        EXPECT_EQ(melody.Properties().GetBankMode(), 1);
        ASSERT_EQ(melody.GetSymbols().size(), 1u);
        EXPECT_EQ(melody.GetSymbols()[0]->GetKind(), kSymbolLabel);
        EXPECT_EQ(melody.GetSymbols()[0]->GetTick(), 96);
        EXPECT_EQ(dynamic_cast<const CLabelCtrl&>(*melody.GetSymbols()[0]).GetLabelText(), QStringLiteral("词"));
        EXPECT_EQ(song.GetTrack(1)->Lyrics().GetLoadedVerseTexts(),
                  (std::vector<QString>{QStringLiteral("啊/哦/"), QStringLiteral("la/")}));
        // The verse settings words exist from 960.
        EXPECT_EQ(melody.Lyrics().GetVerses()[1].settings, c.version >= 960 ? 4 : 0);

        EXPECT_EQ(song.GetTitle().GetText(CTitleTexts::kTitle), QStringLiteral("小河"));
        EXPECT_EQ(SongPages(song).GetPageNumber().GetFirstPageNumber(), 7);
        EXPECT_EQ(SongPages(song).GetTrackName().GetNameOffsetY(), -3);
        EXPECT_EQ(song.GetVisibleTracks(), std::vector<int>{1});
        EXPECT_EQ(m_paper.GetOrientation(), 1);
        EXPECT_EQ(m_appState.scoreType, c.scoreType);
        EXPECT_FLOAT_EQ(m_appState.zoom, 2.0f);
        EXPECT_EQ(song.GetPPQ(), 96);
    }
}

// A read touches no application state, so that it can run while the window
// thread works with it; what the file holds of it is handed to the caller.
TEST_F(JpFileReader, ReadingLeavesTheApplicationStateAsItWas) {
    Global& global = Global::Instance();
    NotationLayout layout;
    layout.slurNoteGap = 9.0f;
    global.Drawing().SetNotationLayout(layout);
    global.Settings().SetScoreType(1);
    // An open document, whose modified flag the read must leave alone.
    CSongDocument document;
    global.Song().SetDocument(&document);
    global.Song().SetModified(0);
    const Global::State before = global.GetState();

    CFileBytes file(1200);
    ASSERT_EQ(Read(TwoTrackFile(file, MelodySettings(file)), m_song), ReadStatus::kRead);
    const Global::State& after = global.GetState();
    EXPECT_EQ(after.drawing.notationLayout, before.drawing.notationLayout);
    EXPECT_EQ(after.settings.settings, before.settings.settings);
    EXPECT_EQ(global.Song().IsModified(), 0);
    global.Song().SetDocument(nullptr);
    EXPECT_FLOAT_EQ(m_appState.zoom, 2.0f);
    EXPECT_EQ(m_appState.scoreType, 2);
}

// The view block and the application-state section as the test file stores
// them; what the file leaves out keeps the values the read started from.
TEST_F(JpFileReader, TheApplicationStateReturnedIsWhatTheFileHolds) {
    ScoreFileAppState start;
    start.zoom = 0.3f;
    start.octaveShift = 7;
    start.durationIndex = 6;
    start.durationModifier = 2;
    start.workMode = 4;
    start.scoreType = 3;
    start.layout.barLineLengthRatio = 0.6f;
    start.layout.barNumberSizeRatio = 0.9f;
    for (int version : {1200, 700}) {
        SCOPED_TRACE(version);
        m_appState = start;
        CFileBytes file(version);
        ASSERT_EQ(Read(TwoTrackFile(file, {}), m_song), ReadStatus::kRead);
        EXPECT_FLOAT_EQ(m_appState.zoom, 2.0f);
        EXPECT_EQ(m_appState.octaveShift, 0);
        EXPECT_EQ(m_appState.durationIndex, 3);
        EXPECT_EQ(m_appState.durationModifier, 0);
        EXPECT_EQ(m_appState.workMode, 0);
        const NotationLayout& layout = m_appState.layout;
        EXPECT_FLOAT_EQ(layout.durationLineWidth, 0.25f);
        EXPECT_FLOAT_EQ(layout.chordNoteSpaceBelow, 3.25f);
        EXPECT_FLOAT_EQ(layout.slurFlatness, 0.5f) << "3.75 brought into its range";
        EXPECT_FLOAT_EQ(layout.slurNoteGap, 3.0f);
        if (version >= 822) {
            EXPECT_FLOAT_EQ(layout.slurHeightFactor, 1.2f);
            EXPECT_FLOAT_EQ(layout.barLineLengthRatio, 1.5f);
            EXPECT_FLOAT_EQ(layout.barNumberSizeRatio, 1.25f);
            EXPECT_EQ(m_appState.scoreType, 2);
        } else {
            EXPECT_FLOAT_EQ(layout.slurHeightFactor, 1.0f) << "files before 760 give the default";
            EXPECT_FLOAT_EQ(layout.barLineLengthRatio, 0.6f) << "files before 730 keep the bar values";
            EXPECT_FLOAT_EQ(layout.barNumberSizeRatio, 0.9f);
            EXPECT_EQ(m_appState.scoreType, 0) << "files before 822 give no score type";
        }
    }
}

// A paper row the table does not hold would leave the page without a size:
// the file reads as A4 and its pages can be laid out.
TEST_F(JpFileReader, AStalePaperIndexReadsAsA4) {
    for (int stored : {23, -1, 1000, 21}) {
        SCOPED_TRACE(stored);
        CFileBytes file(1200);
        file.Header(1, 1, 96).Mana();
        file.Track(Join({EndOfTrack(0), Settings(file, {})}));
        file.Sections({}, stored);
        m_paper.SetPaperIndex(2);
        CMusicScore song;
        ASSERT_EQ(Read(file.Bytes(), song), ReadStatus::kRead);
        EXPECT_EQ(m_paper.GetPaperIndex(), stored == 21 ? 21 : 4);
        EXPECT_EQ(m_paper.ApplyToPage(1.0f).page, (platform::Rect{0, 0, 1122, 793}));
    }
}

TEST_F(JpFileReader, TheZoomIsKeptWithinItsBounds) {
    for (const auto& [stored, read] : {std::pair{50.0f, 10.0f}, std::pair{0.01f, 0.05f}, std::pair{0.75f, 0.75f},
                                       std::pair{std::numeric_limits<float>::quiet_NaN(), 1.0f},
                                       std::pair{std::numeric_limits<float>::infinity(), 1.0f}}) {
        SCOPED_TRACE(stored);
        CFileBytes file(1200);
        file.Header(1, 1, 96).Mana(stored);
        file.Track(Join({EndOfTrack(0), Settings(file, {})}));
        file.Sections({});
        m_appState.zoom = 3.0f;
        ASSERT_EQ(Read(file.Bytes(), m_song), ReadStatus::kRead);
        EXPECT_FLOAT_EQ(m_appState.zoom, read);
    }
}

// Two files of different versions read at once, each on its reader's thread
// into its own song and parts: each read goes by its own file's version.
TEST_F(JpFileReader, TwoReadsAtOnceGoByTheirOwnVersions) {
    struct Reading {
        explicit Reading(int version) : file(version) {}
        CFileBytes file;
        CMusicScore song;
        midi::CPlayRanges ranges;
        CPageSize paper;
        CInstrumentGroups groups;
        midi::CSongAccompaniment accompaniment;
    };
    Reading older(860);
    Reading newer(1200);
    const std::filesystem::path olderPath =
        nvtest::SaveTestFile(TwoTrackFile(older.file, MelodySettings(older.file)), ".860.jp");
    const std::filesystem::path newerPath =
        nvtest::SaveTestFile(TwoTrackFile(newer.file, MelodySettings(newer.file)), ".1200.jp");
    midi::CJpFileReader olderReader(older.song, {older.ranges, older.paper, older.groups, older.accompaniment}, {});
    midi::CJpFileReader newerReader(newer.song, {newer.ranges, newer.paper, newer.groups, newer.accompaniment}, {});
    olderReader.SetPath(olderPath);
    newerReader.SetPath(newerPath);
    olderReader.Resume();
    newerReader.Resume();
    olderReader.Wait(-1);
    newerReader.Wait(-1);

    ASSERT_EQ(olderReader.GetResult().status, ReadStatus::kRead);
    ASSERT_EQ(newerReader.GetResult().status, ReadStatus::kRead);
    EXPECT_EQ(olderReader.GetContext().version, 860);
    EXPECT_EQ(newerReader.GetContext().version, 1200);
    EXPECT_EQ(older.song.GetTrack(1)->GetTranspose().GetIntervalPreset(), 0) << "860 stores no transposition";
    EXPECT_EQ(newer.song.GetTrack(1)->GetTranspose().GetIntervalPreset(), 3);
    EXPECT_EQ(older.song.GetTrack(1)->Lyrics().GetVerses()[1].settings, 0) << "860 stores no verse settings";
    EXPECT_EQ(newer.song.GetTrack(1)->Lyrics().GetVerses()[1].settings, 4);
}

TEST_F(JpFileReader, Utf16VersesFollowTheLyricFontFrom950) {
    for (int version : {940, 950}) {
        SCOPED_TRACE(version);
        CFileBytes file(version);
        TrackSettings settings;
        settings.verses = {QStringLiteral("竖/排/")};
        settings.verticalLyricFont = true;
        CMusicScore song;
        ASSERT_EQ(Read(TwoTrackFile(file, settings), song), ReadStatus::kRead);
        EXPECT_EQ(song.GetTrack(1)->Lyrics().GetLoadedVerseTexts(), std::vector<QString>{QStringLiteral("竖/排/")});
    }
}

TEST_F(JpFileReader, LoadedVersesArePlacedOnTheNotesInStoredOrder) {
    CFileBytes file(1200);
    TrackSettings settings;
    settings.verses = {QStringLiteral("一/"), QStringLiteral("三/")};
    ASSERT_EQ(Read(TwoTrackFile(file, settings), m_song), ReadStatus::kRead);
    CSongBuilder(m_song).PrepareLoadedSong(1);
    CSongBuilder(m_song).ApplyLoadedVerseTexts();
    EXPECT_EQ(m_song.GetTrack(1)->Lyrics().GetVerseText(0), QStringLiteral("一/"));
    EXPECT_EQ(m_song.GetTrack(1)->Lyrics().GetVerseText(1), QStringLiteral("三/"));
    EXPECT_TRUE(m_song.GetTrack(1)->Lyrics().GetLoadedVerseTexts().empty());
}

// The sections after the list are always written, so an empty list no longer
// loses the paper size, the application state, the groups and the accompaniment.
TEST_F(JpFileReader, EmptyVisibleListShowsEveryTrackAndReadsOn) {
    CFileBytes file(1200);
    ASSERT_EQ(Read(TwoTrackFile(file, {}, {}), m_song), ReadStatus::kRead);
    EXPECT_EQ(m_song.GetVisibleTracks(), std::vector<int>{1});
    EXPECT_EQ(m_paper.GetOrientation(), 1);
    EXPECT_EQ(m_appState.scoreType, 2);
}

TEST_F(JpFileReader, VisibleIndicesOutsideTheSongAreDropped) {
    CFileBytes file(1200);
    ASSERT_EQ(Read(TwoTrackFile(file, {}, {1, 7, -1, 0}), m_song), ReadStatus::kRead);
    EXPECT_EQ(m_song.GetVisibleTracks(), (std::vector<int>{1, 0}));
}

// Deltas just below the limit place an event past a song's last tick, which
// damages the track (see DamagedTrackFailsTheReadButNotTheOtherTracks).
TEST_F(JpFileReader, DeltasBeyondTheLimitCountOneAndANegativeDeltaEndsTheEvents) {
    CFileBytes file(1200);
    const ByteVector melody =
        Join({NoteOn(file, 1500000001u, 0, 60, 100, 1, 5), ChannelEvent(1000, 0x80, 0, 60, 0),
              NoteOn(file, 0x80000000u, 0, 62, 100, 2, 5), Settings(file, {})});
    ASSERT_EQ(Read(TwoTrackFile(file, {}, {1}, melody), m_song), ReadStatus::kRead);
    EXPECT_EQ(Events(1), "1:on60 1001:off60 1001:eot");
}

// A note-on in a plain channel record (status 0x91 to 0x9F) is still a note:
// the song's preparation gives it the note-off it lacks.
TEST_F(JpFileReader, ANoteOnInAChannelRecordGetsItsNoteOff) {
    CFileBytes file(1200);
    const ByteVector melody = Join({ChannelEvent(0, 0x93, 3, 64, 90), EndOfTrack(0), Settings(file, {})});
    ASSERT_EQ(Read(TwoTrackFile(file, {}, {1}, melody), m_song), ReadStatus::kRead);
    CSongBuilder(m_song).PrepareLoadedSong(1);
    EXPECT_EQ(Events(1), "0:on64 192:off64 192:eot");
}

TEST_F(JpFileReader, TrackWithoutSettingsKeepsItsDefaults) {
    CFileBytes file(1200);
    const ByteVector melody = Join({NoteOn(file, 0, 0, 60, 100, 1, 5), EndOfTrack(96)});
    ASSERT_EQ(Read(TwoTrackFile(file, {}, {1}, melody), m_song), ReadStatus::kRead);
    EXPECT_EQ(Events(1), "0:on60 96:eot");
    EXPECT_EQ(m_song.GetTrack(1)->Settings().GetTrackClef(), -1);
    EXPECT_EQ(m_song.GetTrack(1)->GetNotation().spacingAbove, m_song.GetDefaultNotation().spacingAbove);
}

TEST_F(JpFileReader, MissingTrackChunksLeaveEmptyTracks) {
    CFileBytes file(1200);
    file.Header(1, 3, 96).Mana();
    file.Track(Join({EndOfTrack(0), Settings(file, {})}));
    file.Track(Join({NoteOn(file, 0, 0, 60, 100, 1, 5), EndOfTrack(10), Settings(file, {})}));
    file.Sections({1, 2});
    ASSERT_EQ(Read(file.Bytes(), m_song), ReadStatus::kRead);
    ASSERT_EQ(m_song.GetTrackCount(), 3);
    EXPECT_EQ(Events(1), "0:on60 10:eot");
    EXPECT_EQ(Events(2), "0:eot");
    EXPECT_EQ(m_progress, (std::vector<int>{166, 332}));
}

// A file of one track that promises as many as a song holds: its grid and one
// track take more bytes than the chunk heads of those tracks, so every promised
// track is made, the missing ones empty.
TEST_F(JpFileReader, ATrackCountPastTheFilesChunksMakesEveryPromisedTrack) {
    CFileBytes file(1200);
    file.Header(1, CMusicScore::kTrackLimit, 96).Mana();
    file.Track(Join({NoteOn(file, 0, 0, 60, 100, 1, 5), EndOfTrack(10), Settings(file, {})}));
    file.Sections({1});
    const auto bytes = file.Bytes();
    ASSERT_GT((bytes.size() - 16) / 8, static_cast<std::size_t>(CMusicScore::kTrackLimit));
    ASSERT_EQ(Read(bytes, m_song), ReadStatus::kRead);
    EXPECT_EQ(m_song.GetTrackCount(), CMusicScore::kTrackLimit);
    EXPECT_EQ(Events(0), "0:on60 10:eot");
    EXPECT_EQ(Events(CMusicScore::kTrackLimit - 1), "0:eot");
}

// Chunk lengths lead from chunk to chunk, so tag bytes inside data are never
// taken for a chunk; a damaged length falls back to looking for the tag.
TEST_F(JpFileReader, ChunksAreFoundByTheirLengths) {
    CFileBytes file(1200);
    const ByteVector melody = Join({MetaEvent(0, 0x01, "MTrkTRVAMTrk"), NoteOn(file, 0, 0, 64, 90, 3, 5),
                                    EndOfTrack(0), Settings(file, MelodySettings(file))});
    ASSERT_EQ(Read(TwoTrackFile(file, {}, {1}, melody), m_song), ReadStatus::kRead);
    EXPECT_EQ(Events(1), "0:text 0:on64 0:eot");
    EXPECT_EQ(m_song.GetTrack(1)->Settings().GetTrackClef(), 1);

    ByteVector damaged = file.Bytes();
    const auto mana = std::search(damaged.begin(), damaged.end(), std::begin("MANA"), std::end("MANA") - 1);
    *(mana + 4) = 0x7F; // the bar grid's length now points past the file
    CMusicScore song;
    ASSERT_EQ(Read(damaged, song), ReadStatus::kRead);
    EXPECT_EQ(nvtest::Describe(*song.GetTrack(0)), "0:tempo 0:eot");
}

// Before the tracks nothing is worth keeping: the open song stays. A file that
// is no score file at all is refused as such; any other says where it failed.
TEST_F(JpFileReader, HeaderAndGridFailuresAreReportedOnce) {
    struct Case {
        const char* name;
        std::size_t offset; // of the bytes replaced in a good file
        ByteVector bytes;
        bool noScoreFile = false;
    };
    for (const Case& c : {Case{"not a score file", 0, {'N', 'V', 'J', 'Q'}, true}, Case{"header length", 7, {9}, true},
                          Case{"format 3", 8, {0, 3}}, Case{"format 0, two tracks", 8, {0, 0}},
                          Case{"no tracks", 10, {0, 0}},
                          Case{"SMPTE", 12, {0xE7, 0x28}},
                          Case{"four ticks per quarter", 12, {0, 4}}, Case{"no grid chunk", 16, {'m'}}}) {
        SCOPED_TRACE(c.name);
        CFileBytes file(1200);
        ByteVector bytes = TwoTrackFile(file, {});
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.offset));
        CMusicScore song;
        EXPECT_EQ(Read(bytes, song), ReadStatus::kFailed);
        ASSERT_EQ(m_messages.size(), 1u);
        if (c.noScoreFile)
            EXPECT_EQ(m_messages[0].text, kNotAScoreFile);
        else
            EXPECT_EQ(WithoutDamageLine(m_messages[0].text), kScoreReadFailure);
        EXPECT_EQ(m_messages[0].caption, QStringLiteral("警告"));
        EXPECT_EQ(m_messages[0].icon, c.noScoreFile ? platform::MsgIcon::Error : platform::MsgIcon::Warning);
    }
}

// A song holds the tempo track and 64 more: a header that promises more is
// refused before a track is made, naming both counts.
TEST_F(JpFileReader, AFileOfMoreTracksThanASongHoldsIsRefused) {
    for (const int tracks : {66, 65535}) {
        SCOPED_TRACE(tracks);
        CFileBytes file(1200);
        ByteVector bytes = TwoTrackFile(file, {});
        bytes[10] = static_cast<std::uint8_t>(tracks >> 8);
        bytes[11] = static_cast<std::uint8_t>(tracks);
        CMusicScore song;
        EXPECT_EQ(Read(bytes, song), ReadStatus::kFailed);
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0].text,
                  QStringLiteral("不能打开所选文件!\n该文件有 %1 个音轨,一首歌曲最多只能有 65 个音轨。").arg(tracks));
        EXPECT_EQ(m_messages[0].caption, QStringLiteral("警告"));
        EXPECT_EQ(song.GetTrackCount(), 0);
    }
}

TEST_F(JpFileReader, MissingFileIsReported) {
    const std::filesystem::path path = nvtest::TestFilePath(".none.jp");
    EXPECT_EQ(ReadPath(path, m_song), ReadStatus::kFailed);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text,
              QStringLiteral("不能打开所选文件!\n文件 %1 不存在!").arg(QString::fromStdString(path.string())));
    EXPECT_EQ(m_messages[0].caption, QStringLiteral("错误"));
}

// A file far larger than any song is refused unread, with the reason and the
// bound (the file is sparse: it takes no room on the disk).
TEST_F(JpFileReader, AFileLargerThanAnySongIsRefusedUnread) {
    CFileBytes file(1200);
    const ByteVector bytes = TwoTrackFile(file, MelodySettings(file));
    const std::filesystem::path path = nvtest::SaveTestFile(bytes, ".jp");
    std::filesystem::resize_file(path, fileio::kMaxSongFileBytes + 1);
    EXPECT_EQ(ReadPath(path, m_song), ReadStatus::kFailed);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, QStringLiteral("不能打开所选文件!\n文件 %1 大于 256 MB,远大于任何乐曲,未读取。")
                                      .arg(QString::fromStdString(path.string())));
    EXPECT_EQ(m_song.GetTrackCount(), 0);
    // Within the bound the same file is read.
    std::filesystem::resize_file(path, bytes.size());
    EXPECT_EQ(ReadPath(path, m_song), ReadStatus::kRead);
}

// A damaged track fails alone: the tracks after it are read, the sections after
// the tracks are not, and one message tells the user; the song holds what was read.
TEST_F(JpFileReader, DamagedTrackFailsTheReadButNotTheOtherTracks) {
    struct Case {
        const char* name;
        ByteVector body;
    };
    CFileBytes piece(1200);
    ByteVector unknownKind = nvtest::jp::LabelRecord(piece, 0, 0, QStringLiteral("x"));
    unknownKind[0] = 10;
    TrackSettings withBadSymbol;
    withBadSymbol.symbols = {unknownKind};
    ByteVector truncated = Join({NoteOn(piece, 0, 0, 60, 100, 1, 5)});
    truncated.resize(truncated.size() - 3);
    const std::uint32_t largest = midi::kMaxTick;
    for (const Case& c :
         {Case{"unknown symbol kind", Join({EndOfTrack(0), Settings(piece, withBadSymbol)})},
          Case{"unknown status byte", Join({ChannelEvent(0, 0xF1, 0, 0, 0), EndOfTrack(0)})},
          Case{"events cut short", truncated},
          // Before the check, this record packed into status 0xFF and was taken for a meta event.
          Case{"a channel byte of 0x4F", Join({ChannelEvent(0, 0xB0, 0x4F, 0x2F, 0), EndOfTrack(0)})},
          Case{"a note on channel 16", Join({NoteOn(piece, 0, 16, 60, 100, 1, 5), EndOfTrack(0)})},
          Case{"key 200", Join({NoteOn(piece, 0, 0, 200, 100, 1, 5), EndOfTrack(0)})},
          Case{"controller 246", Join({ChannelEvent(0, 0xB0, 0, 246, 64), EndOfTrack(0)})},
          Case{"a delta just below the limit", Join({ChannelEvent(1500000000u, 0xB0, 0, 7, 64), EndOfTrack(0)})},
          Case{"deltas summed past a song's ticks",
               Join({ChannelEvent(largest, 0xB0, 0, 7, 64), ChannelEvent(largest, 0xB0, 0, 7, 65), EndOfTrack(0)})},
          Case{"an End of Track past a song's ticks", Join({ChannelEvent(largest, 0xB0, 0, 7, 64), EndOfTrack(1)})}}) {
        SCOPED_TRACE(c.name);
        CFileBytes file(1200);
        file.Header(1, 3, 96).Mana();
        file.Track(Join({EndOfTrack(0), Settings(file, {})}));
        file.Track(c.body);
        file.Track(Join({NoteOn(file, 0, 0, 67, 80, 5, 5), EndOfTrack(0), Settings(file, {})}));
        file.Sections({1, 2});
        CMusicScore song;
        m_paper.SetOrientation(0);
        EXPECT_EQ(Read(file.Bytes(), song), ReadStatus::kPartial);
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(WithoutDamageLine(m_messages[0].text), kTrackFailure);
        EXPECT_EQ(nvtest::Describe(*song.GetTrack(2)), "0:on67 0:eot");
        EXPECT_EQ(m_paper.GetOrientation(), 0);
    }
}

// Whether a newer file is read at all is asked by the window layer before the
// read; the reader itself asks nothing and reads what it can.
TEST_F(JpFileReader, NewerVersionsAreReadWithoutAsking) {
    CFileBytes file(1300);
    CMusicScore song;
    EXPECT_EQ(Read(TwoTrackFile(file, {}), song), ReadStatus::kRead);
    EXPECT_EQ(m_readContext.version, 1300);

    const platform::MessageBoxRequest question = midi::CJpFileReader::NewerVersionQuestion(1300);
    EXPECT_EQ(question.caption, QStringLiteral("注意!"));
    EXPECT_EQ(question.buttons, platform::MsgButtons::YesNo);
    EXPECT_TRUE(question.text.startsWith(QStringLiteral("当前文件版本号为1300,")));
}

TEST_F(JpFileReader, FileVersionIsTheStoredNumber) {
    CFileBytes variant(1100, true);
    const auto stored = midi::CJpFileReader::ReadFileVersion(nvtest::SaveTestFile(TwoTrackFile(variant, {}), ".jp"));
    EXPECT_EQ(stored.version, 51100);
    EXPECT_FALSE(stored.failure.has_value());

    const auto notScore = midi::CJpFileReader::ReadFileVersion(nvtest::SaveTestFile(nvtest::Hex("4D 54 68 64"), ".jp"));
    EXPECT_EQ(notScore.version, 0);
    ASSERT_TRUE(notScore.failure.has_value());
    EXPECT_EQ(notScore.failure->text, kNotAScoreFile);
    EXPECT_EQ(notScore.failure->caption, QStringLiteral("警告"));

    const auto missing = midi::CJpFileReader::ReadFileVersion(nvtest::TestFilePath(".none.jp"));
    ASSERT_TRUE(missing.failure.has_value());
    EXPECT_EQ(missing.failure->caption, QStringLiteral("错误"));
}

} // namespace
