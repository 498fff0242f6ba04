#include "fileio/JpFileReader.h"

#include "layout/SongPages.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "shell/Global.h"
#include "symbols/LabelCtrl.h"
#include "tests/fileio/JpFixture.h"
#include "tests/fileio/ScoreFileTest.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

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

const QString kReadFailure = QStringLiteral("读乐谱参数时出错!");
const QString kTrackFailure = QStringLiteral("读文件时发现错误，请打开后另存文件！");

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

class JpFileReader : public nvtest::ScoreFileTest {
protected:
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
        ASSERT_EQ(Read(TwoTrackFile(file, MelodySettings(file)), song), 1);
        EXPECT_TRUE(m_boxes.Shown().empty());
        EXPECT_EQ(Global::Instance().ReadVersion(), c.version);
        EXPECT_EQ(Global::Instance().VariantFile(), c.variant ? 1 : 0);

        ASSERT_EQ(song.GetTrackCount(), 2);
        const midi::CMidiTrack& melody = *song.GetTrack(1);
        EXPECT_EQ(nvtest::Describe(melody), "0:on60 96:off60 96:eot");
        EXPECT_EQ(melody.GetTrackClef(), c.trackClef);
        // Before the stored clef list, the list is the track's clef from measure 0.
        ASSERT_EQ(melody.GetClefs().GetItems().size(), 1u);
        EXPECT_EQ(melody.GetClefs().GetItems()[0].kind, 1);
        EXPECT_EQ(melody.GetTranspose().GetIntervalPreset(), c.transpose);
        EXPECT_EQ(melody.GetShowBarLines(), c.showBarLines);
        EXPECT_EQ(melody.GetBankMode(), 1);
        ASSERT_EQ(melody.GetSymbols().size(), 1u);
        EXPECT_EQ(melody.GetSymbols()[0]->GetKind(), kSymbolLabel);
        EXPECT_EQ(melody.GetSymbols()[0]->GetTick(), 96);
        EXPECT_EQ(dynamic_cast<const CLabelCtrl&>(*melody.GetSymbols()[0]).GetLabelText(), QStringLiteral("词"));
        EXPECT_EQ(song.GetTrack(1)->GetLoadedVerseTexts(),
                  (std::vector<QString>{QStringLiteral("啊/哦/"), QStringLiteral("la/")}));
        // The verse settings words exist from 960.
        EXPECT_EQ(melody.GetVerses()[1].settings, c.version >= 960 ? 4 : 0);

        EXPECT_EQ(song.GetTitle().GetText(CTitleTexts::kTitle), QStringLiteral("小河"));
        EXPECT_EQ(SongPages(song).GetPageNumber().GetFirstPageNumber(), 7);
        EXPECT_EQ(SongPages(song).GetTrackName().GetNameOffsetY(), -3);
        EXPECT_EQ(song.GetVisibleTracks(), std::vector<int>{1});
        EXPECT_EQ(m_paper.GetOrientation(), 1);
        EXPECT_EQ(Global::Instance().ScoreType(), c.scoreType);
        EXPECT_FLOAT_EQ(Global::Instance().HorizontalZoom(), 2.0f);
        EXPECT_EQ(song.GetPPQ(), 96);
    }
}

TEST_F(JpFileReader, Utf16VersesFollowTheLyricFontFrom950) {
    for (int version : {940, 950}) {
        SCOPED_TRACE(version);
        CFileBytes file(version);
        TrackSettings settings;
        settings.verses = {QStringLiteral("竖/排/")};
        settings.verticalLyricFont = true;
        CMusicScore song;
        ASSERT_EQ(Read(TwoTrackFile(file, settings), song), 1);
        EXPECT_EQ(song.GetTrack(1)->GetLoadedVerseTexts(), std::vector<QString>{QStringLiteral("竖/排/")});
    }
}

TEST_F(JpFileReader, LoadedVersesArePlacedOnTheNotesInStoredOrder) {
    CFileBytes file(1200);
    TrackSettings settings;
    settings.verses = {QStringLiteral("一/"), QStringLiteral("三/")};
    ASSERT_EQ(Read(TwoTrackFile(file, settings), m_song), 1);
    m_song.PrepareLoadedSong(1);
    m_song.ApplyLoadedVerseTexts();
    EXPECT_EQ(m_song.GetTrack(1)->GetVerseText(0), QStringLiteral("一/"));
    EXPECT_EQ(m_song.GetTrack(1)->GetVerseText(1), QStringLiteral("三/"));
    EXPECT_TRUE(m_song.GetTrack(1)->GetLoadedVerseTexts().empty());
}

// The sections after the list are always written, so an empty list no longer
// loses the paper size, the application state, the groups and the accompaniment.
TEST_F(JpFileReader, EmptyVisibleListShowsEveryTrackAndReadsOn) {
    CFileBytes file(1200);
    ASSERT_EQ(Read(TwoTrackFile(file, {}, {}), m_song), 1);
    EXPECT_EQ(m_song.GetVisibleTracks(), std::vector<int>{1});
    EXPECT_EQ(m_paper.GetOrientation(), 1);
    EXPECT_EQ(Global::Instance().ScoreType(), 2);
}

TEST_F(JpFileReader, VisibleIndicesOutsideTheSongAreDropped) {
    CFileBytes file(1200);
    ASSERT_EQ(Read(TwoTrackFile(file, {}, {1, 7, -1, 0}), m_song), 1);
    EXPECT_EQ(m_song.GetVisibleTracks(), (std::vector<int>{1, 0}));
}

TEST_F(JpFileReader, DeltasBeyondTheLimitCountOneAndANegativeDeltaEndsTheEvents) {
    CFileBytes file(1200);
    const ByteVector melody =
        Join({NoteOn(file, 1500000001u, 0, 60, 100, 1, 5), ChannelEvent(1500000000u, 0x80, 0, 60, 0),
              NoteOn(file, 0x80000000u, 0, 62, 100, 2, 5), Settings(file, {})});
    ASSERT_EQ(Read(TwoTrackFile(file, {}, {1}, melody), m_song), 1);
    EXPECT_EQ(Events(1), "1:on60 1500000001:off60 1500000001:eot");
}

TEST_F(JpFileReader, TrackWithoutSettingsKeepsItsDefaults) {
    CFileBytes file(1200);
    const ByteVector melody = Join({NoteOn(file, 0, 0, 60, 100, 1, 5), EndOfTrack(96)});
    ASSERT_EQ(Read(TwoTrackFile(file, {}, {1}, melody), m_song), 1);
    EXPECT_EQ(Events(1), "0:on60 96:eot");
    EXPECT_EQ(m_song.GetTrack(1)->GetTrackClef(), -1);
    EXPECT_EQ(m_song.GetTrack(1)->GetNotation().spacingAbove, m_song.GetDefaultNotation().spacingAbove);
}

TEST_F(JpFileReader, MissingTrackChunksLeaveEmptyTracks) {
    CFileBytes file(1200);
    file.Header(1, 3, 96).Mana();
    file.Track(Join({EndOfTrack(0), Settings(file, {})}));
    file.Track(Join({NoteOn(file, 0, 0, 60, 100, 1, 5), EndOfTrack(10), Settings(file, {})}));
    file.Sections({1, 2});
    ASSERT_EQ(Read(file.Bytes(), m_song), 1);
    ASSERT_EQ(m_song.GetTrackCount(), 3);
    EXPECT_EQ(Events(1), "0:on60 10:eot");
    EXPECT_EQ(Events(2), "0:eot");
    EXPECT_EQ(m_progress, (std::vector<int>{166, 332}));
}

// Chunk lengths lead from chunk to chunk, so tag bytes inside data are never
// taken for a chunk; a damaged length falls back to looking for the tag.
TEST_F(JpFileReader, ChunksAreFoundByTheirLengths) {
    CFileBytes file(1200);
    const ByteVector melody = Join({MetaEvent(0, 0x01, "MTrkTRVAMTrk"), NoteOn(file, 0, 0, 64, 90, 3, 5),
                                    EndOfTrack(0), Settings(file, MelodySettings(file))});
    ASSERT_EQ(Read(TwoTrackFile(file, {}, {1}, melody), m_song), 1);
    EXPECT_EQ(Events(1), "0:text 0:on64 0:eot");
    EXPECT_EQ(m_song.GetTrack(1)->GetTrackClef(), 1);

    ByteVector damaged = file.Bytes();
    const auto mana = std::search(damaged.begin(), damaged.end(), std::begin("MANA"), std::end("MANA") - 1);
    *(mana + 4) = 0x7F; // the bar grid's length now points past the file
    CMusicScore song;
    ASSERT_EQ(Read(damaged, song), 1);
    EXPECT_EQ(nvtest::Describe(*song.GetTrack(0)), "0:tempo 0:eot");
}

TEST_F(JpFileReader, HeaderAndGridFailuresAreReportedOnce) {
    struct Case {
        const char* name;
        std::size_t offset; // of the bytes replaced in a good file
        ByteVector bytes;
    };
    for (const Case& c : {Case{"not a score file", 0, {'N', 'V', 'J', 'Q'}}, Case{"header length", 7, {9}},
                          Case{"format 3", 8, {0, 3}}, Case{"format 0, two tracks", 8, {0, 0}},
                          Case{"no tracks", 10, {0, 0}}, Case{"SMPTE", 12, {0xE7, 0x28}},
                          Case{"four ticks per quarter", 12, {0, 4}}, Case{"no grid chunk", 16, {'m'}}}) {
        SCOPED_TRACE(c.name);
        CFileBytes file(1200);
        ByteVector bytes = TwoTrackFile(file, {});
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.offset));
        nvtest::CScriptedMessageBoxes boxes;
        CMusicScore song;
        EXPECT_EQ(Read(bytes, song), 0);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, kReadFailure);
        EXPECT_EQ(boxes.Shown()[0].caption, QStringLiteral("警告"));
    }
}

TEST_F(JpFileReader, MissingFileIsReported) {
    EXPECT_EQ(ReadPath(nvtest::TestFilePath(".none.jp"), m_song), 0);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, QStringLiteral("不能打开所选文件!"));
    EXPECT_EQ(m_boxes.Shown()[0].caption, QStringLiteral("错误:662"));
}

// A damaged track fails alone: the tracks after it are read, the sections after
// the tracks are not, and one box tells the user.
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
    for (const Case& c : {Case{"unknown symbol kind", Join({EndOfTrack(0), Settings(piece, withBadSymbol)})},
                          Case{"unknown status byte", Join({ChannelEvent(0, 0xF1, 0, 0, 0), EndOfTrack(0)})},
                          Case{"events cut short", truncated}}) {
        SCOPED_TRACE(c.name);
        CFileBytes file(1200);
        file.Header(1, 3, 96).Mana();
        file.Track(Join({EndOfTrack(0), Settings(file, {})}));
        file.Track(c.body);
        file.Track(Join({NoteOn(file, 0, 0, 67, 80, 5, 5), EndOfTrack(0), Settings(file, {})}));
        file.Sections({1, 2});
        nvtest::CScriptedMessageBoxes boxes;
        CMusicScore song;
        m_paper.SetOrientation(0);
        EXPECT_EQ(Read(file.Bytes(), song), 0);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, kTrackFailure);
        EXPECT_EQ(nvtest::Describe(*song.GetTrack(2)), "0:on67 0:eot");
        EXPECT_EQ(m_paper.GetOrientation(), 0);
    }
}

TEST_F(JpFileReader, NewerVersionAsksFirst) {
    for (platform::MsgResult answer : {platform::MsgResult::No, platform::MsgResult::Yes}) {
        CFileBytes file(1300);
        nvtest::CScriptedMessageBoxes boxes;
        boxes.QueueAnswer(answer);
        CMusicScore song;
        EXPECT_EQ(Read(TwoTrackFile(file, {}), song), answer == platform::MsgResult::Yes ? 1 : 0);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].caption, QStringLiteral("注意!"));
        EXPECT_TRUE(boxes.Shown()[0].text.startsWith(QStringLiteral("当前文件版本号为1300,")));
    }
}

TEST_F(JpFileReader, FileVersionIsTheStoredNumber) {
    CFileBytes variant(1100, true);
    EXPECT_EQ(midi::CJpFileReader::ReadFileVersion(nvtest::SaveTestFile(TwoTrackFile(variant, {}), ".jp")), 51100);
    EXPECT_TRUE(m_boxes.Shown().empty());

    EXPECT_EQ(midi::CJpFileReader::ReadFileVersion(nvtest::SaveTestFile(nvtest::Hex("4D 54 68 64"), ".jp")), 0);
    EXPECT_EQ(midi::CJpFileReader::ReadFileVersion(nvtest::TestFilePath(".none.jp")), 0);
    ASSERT_EQ(m_boxes.Shown().size(), 2u);
    EXPECT_EQ(m_boxes.Shown()[0].text, QStringLiteral("不是Notavera的.jp格式类型,不能读取!"));
    EXPECT_EQ(m_boxes.Shown()[0].caption, QStringLiteral("警告"));
    EXPECT_EQ(m_boxes.Shown()[1].caption, QStringLiteral("错误:1041"));
}

} // namespace
