#include "fileio/JpFileWriter.h"
#include "model/SongBuilder.h"

#include "layout/SongPages.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "shell/Global.h"
#include "symbols/ArcNCtrl.h"
#include "symbols/BarLineCtrls.h"
#include "symbols/FreeNoteCtrl.h"
#include "symbols/FreeStaffNoteCtrl.h"
#include "symbols/GraphCtrls.h"
#include "symbols/LabelCtrl.h"
#include "symbols/LineCtrl.h"
#include "symbols/MeterCtrl.h"
#include "symbols/MultBarCtrl.h"
#include "symbols/OrnamentCtrls.h"
#include "symbols/PictureCtrl.h"
#include "symbols/SelfSymbolCtrls.h"
#include "symbols/SymbolCtrls.h"
#include "symbols/TempoCtrl.h"
#include "tests/fileio/ScoreFileTest.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace {

using nvtest::ByteVector;

std::uint32_t BigEndianAt(const ByteVector& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

std::int32_t LittleEndianAt(const ByteVector& bytes, std::size_t at) {
    return static_cast<std::int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                     static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

std::size_t Find(const ByteVector& bytes, const std::string& text, std::size_t from = 0) {
    const ByteVector tag(text.begin(), text.end());
    const auto at = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), tag.begin(), tag.end());
    return static_cast<std::size_t>(at - bytes.begin());
}

class JpFileWriter : public nvtest::ScoreFileTest {
protected:
    void SetUp() override {
        CSongBuilder(m_song).NewSong();
        midi::CMidiTrack& melody = *CSongBuilder(m_song).Track(1);
        melody.InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
        melody.InsertNote(96, nvtest::NoteOnEvent(0, 62, 100, 96));
        melody.Events().Normalize();
    }

    // The words of the track's settings header, found after its tag.
    std::vector<std::int32_t> SettingsHeader(const ByteVector& bytes, int track) const {
        std::size_t at = 0;
        for (int i = 0; i <= track; ++i)
            at = Find(bytes, "TRVA", at) + 4;
        std::vector<std::int32_t> words;
        for (int i = 0; i < 11; ++i)
            words.push_back(LittleEndianAt(bytes, at + 4 * static_cast<std::size_t>(i)));
        return words;
    }

    CMusicScore m_song;
};

TEST_F(JpFileWriter, ChunkLengthsCountTheirContent) {
    const ByteVector bytes = Write(m_song);
    EXPECT_EQ(nvtest::ToHex(ByteVector(bytes.begin(), bytes.begin() + 16)),
              "4E 56 4A 50 00 00 00 08 00 01 00 02 00 60 04 B0");

    std::ostringstream grid;
    m_song.GetMeasureInfo().Write(grid, m_ranges, midi::FileContext());
    ASSERT_EQ(Find(bytes, "MANA"), 16u);
    EXPECT_EQ(BigEndianAt(bytes, 20), grid.str().size() + 32);

    // Each chunk's length leads to the next chunk, and each ends its events with
    // the End of Track record right before its settings part.
    std::size_t at = 24 + BigEndianAt(bytes, 20);
    for (int track = 0; track < 2; ++track) {
        ASSERT_EQ(Find(bytes, "MTrk", at), at);
        const std::size_t variables = Find(bytes, "TRVA", at);
        EXPECT_EQ(nvtest::ToHex(ByteVector(bytes.begin() + static_cast<std::ptrdiff_t>(variables) - 6,
                                           bytes.begin() + static_cast<std::ptrdiff_t>(variables))),
                  "FF 2F 00 00 00 00");
        at += 8 + BigEndianAt(bytes, at + 4);
    }
    // What follows the last chunk is the page layout record, which starts with its parameters.
    EXPECT_EQ(LittleEndianAt(bytes, at + 4), 4);
}

TEST_F(JpFileWriter, SettingsHeaderCountsWhatFollows) {
    midi::CMidiTrack& melody = *CSongBuilder(m_song).Track(1);
    EXPECT_EQ(SettingsHeader(Write(m_song), 1), (std::vector<std::int32_t>{0, 50, 50, 10, 5, 3, 1, 0, -1, 0, 0}));

    // Verses 1 and 3 only: two entries, the first for verse 1, the second for verse 3.
    melody.Lyrics().SetVerseText(QStringLiteral("一/"), 0);
    melody.Lyrics().SetVerseText(QStringLiteral("三/"), 2);
    auto label = std::make_unique<CLabelCtrl>(0, 1);
    label->SetTick(96);
    melody.InsertSymbol(std::move(label));
    const ByteVector bytes = Write(m_song);
    const std::vector<std::int32_t> header = SettingsHeader(bytes, 1);
    EXPECT_EQ(header[0], 1);
    EXPECT_EQ(header[7], 2);
    const std::size_t first = Find(bytes, "\xD2\xBB/", Find(bytes, "TRVA", Find(bytes, "TRVA") + 4));
    EXPECT_LT(first, Find(bytes, "\xC8\xFD/"));
}

TEST_F(JpFileWriter, OlderFormGoesToTheJpNameWithVersion860) {
    midi::CMidiTrack& melody = *CSongBuilder(m_song).Track(1);
    melody.Lyrics().SetVerseText(QStringLiteral("一/"), 0);
    melody.Lyrics().GetVerses()[0].settings = 9;
    melody.GetTranspose().SetInterval(3);
    const std::filesystem::path chosen = nvtest::TestFilePath(".jp860");
    std::filesystem::path written = chosen;
    written.replace_extension(".jp");
    std::filesystem::remove(written);

    EXPECT_EQ(midi::CJpFileWriter::TargetPath(chosen), written);
    midi::CJpFileWriter writer(m_song, Parts(), m_appState);
    ASSERT_TRUE(writer.SaveScoreFile(chosen, QStringLiteral("Notavera")).value);
    EXPECT_FALSE(std::filesystem::exists(chosen));
    const ByteVector bytes = nvtest::LoadFile(written);
    ASSERT_GE(bytes.size(), 16u);
    EXPECT_EQ(bytes[14] << 8 | bytes[15], 860);
    EXPECT_EQ(Global::Instance().Song().OlderFormWriteVersion(), 0) << "the app's choice stays the app's";

    // Read back: what 860 cannot hold comes back as new, the rest as written.
    CMusicScore song;
    ASSERT_EQ(ReadPath(written, song), fileio::ReadStatus::kRead);
    EXPECT_EQ(m_readContext.version, 860);
    EXPECT_EQ(song.GetTrack(1)->GetTranspose().GetIntervalPreset(), 0);
    EXPECT_EQ(song.GetTrack(1)->Lyrics().GetVerses()[0].settings, 0);
    EXPECT_EQ(song.GetTrack(1)->Lyrics().GetLoadedVerseTexts(), std::vector<QString>{QStringLiteral("一/")});
    EXPECT_EQ(nvtest::Describe(*song.GetTrack(1)), nvtest::Describe(melody));
}

// The older form is written to a name the user did not choose: an existing file
// there is replaced only when the user says so. The writer gives the question;
// the caller asks it before the save, which itself asks nothing.
TEST_F(JpFileWriter, OlderFormGivesTheQuestionBeforeReplacingAFile) {
    const std::filesystem::path chosen = nvtest::TestFilePath(".JP860");
    std::filesystem::path written = chosen;
    written.replace_extension(".jp");
    std::filesystem::remove(written);
    EXPECT_EQ(midi::CJpFileWriter::ReplaceQuestion(chosen, QStringLiteral("Notavera")), std::nullopt)
        << "nothing to replace yet";

    nvtest::SaveTestFile(nvtest::Hex("01 02 03"), ".jp");
    const platform::MessageBoxRequest question{
        QStringLiteral("文件%1已存在,要用V8.60格式覆盖它吗?").arg(QString::fromStdString(written.string())),
        QStringLiteral("Notavera"), platform::MsgButtons::YesNo, platform::MsgIcon::Question};
    EXPECT_EQ(midi::CJpFileWriter::ReplaceQuestion(chosen, QStringLiteral("Notavera")), question);
    EXPECT_EQ(midi::CJpFileWriter::ReplaceQuestion(written, QStringLiteral("Notavera")), std::nullopt)
        << "a name the user chose is replaced without a question";

    midi::CJpFileWriter writer(m_song, Parts(), m_appState);
    ASSERT_TRUE(writer.SaveScoreFile(chosen, QStringLiteral("Notavera")).value);
    EXPECT_EQ(nvtest::LoadFile(written)[15], 860 & 0xFF);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(JpFileWriter, UnwritablePlaceIsReportedAndWritesNothing) {
    const std::filesystem::path path = nvtest::TestFilePath(".missing") / "song.jp";
    midi::CJpFileWriter writer(m_song, Parts(), m_appState);
    const platform::Reported<bool> failed = writer.WriteFile(path, QStringLiteral("标题"));
    EXPECT_FALSE(failed.value);
    EXPECT_EQ(failed.box, (platform::MessageBoxRequest{QStringLiteral("写Mid文件时出错!"), QStringLiteral("标题"),
                                                       platform::MsgButtons::Ok, platform::MsgIcon::Error}));
    EXPECT_TRUE(m_boxes.Shown().empty()) << "the caller shows the box";
    EXPECT_FALSE(std::filesystem::exists(path));
}

// A song read back and written again gives the same bytes: every record the
// writer puts out, the reader takes in whole.
TEST_F(JpFileWriter, ReadingBackGivesTheSameSong) {
    midi::CMidiTrack& melody = *CSongBuilder(m_song).Track(1);
    melody.Lyrics().SetVerseText(QStringLiteral("小/河/"), 0);
    melody.Lyrics().GetVerses()[0].offset = 12;
    melody.Settings().SetTrackClef(1);
    // An unset clef (-1) reads back as treble; every track has one here.
    CSongBuilder(m_song).Track(0)->Settings().SetTrackClef(0);
    melody.Settings().SetShowBarLines(0);
    melody.GetTranspose().SetInterval(5);
    melody.Settings().GetBarRecords().resize(3);
    melody.Settings().GetBarRecords()[2].rowOffset = 17;
    auto label = std::make_unique<CLabelCtrl>(0, 1);
    label->SetTick(96);
    label->SetLabelText(QStringLiteral("渐强"));
    melody.InsertSymbol(std::move(label));
    auto arc = std::make_unique<CArcNCtrl>(0, 1);
    arc->SetTick(0);
    arc->SetEndTick(192);
    melody.InsertSymbol(std::move(arc));
    CSongBuilder(m_song).Title().SetText(CTitleTexts::kTitle, QStringLiteral("小河淌水"));
    SongPages(m_song).GetPageNumber().SetFirstPageNumber(3);
    SongPages(m_song).GetPagesUndo().GetLines().push_back({0, 4, 1});
    CSongBuilder(m_song).SetVisibleTracks({1});
    m_paper.SetOrientation(1);
    m_appState.zoom = 1.5f;
    m_appState.layout.slurNoteGap = 5.0f;
    m_appState.scoreType = 1;
    m_appState.octaveShift = 6;
    m_appState.durationIndex = 2;
    m_appState.durationModifier = 1;
    m_appState.workMode = 4;
    const ScoreFileAppState written = m_appState;

    const ByteVector first = Write(m_song);
    // The reader starts from the defaults, so that what comes back is what the file holds.
    m_appState = ScoreFileAppState();
    CMusicScore song;
    ASSERT_EQ(Read(first, song), fileio::ReadStatus::kRead);
    EXPECT_EQ(m_appState, written);
    ASSERT_TRUE(m_boxes.Shown().empty());
    CSongBuilder(song).ApplyLoadedVerseTexts();
    EXPECT_EQ(Write(song), first);

    const midi::CMidiTrack& read = *song.GetTrack(1);
    EXPECT_EQ(nvtest::Describe(read), nvtest::Describe(melody));
    EXPECT_EQ(read.Lyrics().GetVerseText(0), QStringLiteral("小/河/"));
    EXPECT_EQ(read.Lyrics().GetVerses()[0].offset, 12);
    EXPECT_EQ(read.GetSymbols().size(), 2u);
    EXPECT_EQ(read.GetTranspose().GetIntervalPreset(), 5);
    EXPECT_EQ(song.GetTitle().GetText(CTitleTexts::kTitle), QStringLiteral("小河淌水"));
    EXPECT_EQ(SongPages(song).GetPagesUndo().GetLines().size(), 1u);
}

// A track keeps records only for the bars given settings; the file holds one
// per bar of the grid, each with the slur level the bar was last drawn with,
// and the song's own records stay as they were.
TEST_F(JpFileWriter, EveryBarOfTheGridIsSavedWithItsDrawnSlurLevel) {
    CMeasureInfo& grid = CSongBuilder(m_song).MeasureInfo();
    grid.UpdateMeasureCount(0, 5);
    const int bars = grid.GetMeasureCount();
    ASSERT_GT(bars, 4);
    midi::CTrackScoreSettings& melody = CSongBuilder(m_song).Track(1)->Settings();
    melody.SetBarWord(1, midi::TrackBarRecord::kHiddenWord, 1);
    melody.SetBarWord(1, midi::TrackBarRecord::kArcLevelWord, 4);
    m_song.SetDrawnArcLevel(1, 3, 2);

    CMusicScore song;
    ASSERT_EQ(Read(Write(m_song), song), fileio::ReadStatus::kRead);
    const std::vector<midi::TrackBarRecord>& read = song.GetTrack(1)->Settings().GetBarRecords();
    ASSERT_EQ(static_cast<int>(read.size()), bars);
    EXPECT_EQ(read[1].values[midi::TrackBarRecord::kHiddenWord], 1);
    EXPECT_EQ(read[1].values[midi::TrackBarRecord::kArcLevelWord], 4) << "a bar not drawn keeps its stored level";
    EXPECT_EQ(read[3].values[midi::TrackBarRecord::kArcLevelWord], 2) << "a drawn bar saves what it was drawn with";
    EXPECT_EQ(read[4].values, (std::array<std::int32_t, 4>{})) << "a bar without a record saves the zero record";
    EXPECT_EQ(melody.GetBarRecords().size(), 2u);
    EXPECT_EQ(melody.GetBarRecord(3).values[midi::TrackBarRecord::kArcLevelWord], 0);
}

// A drum track keeps the clef its score file holds, whichever it is, through
// the read and the preparation of the score-file open: only a MIDI file's drum
// tracks are given the percussion clef.
TEST_F(JpFileWriter, ADrumTrackKeepsItsStoredClef) {
    midi::CMidiTrack& drums = nvtest::AddTrack(m_song);
    drums.InsertNote(0, nvtest::NoteOnEvent(9, 42, 100, 96));
    drums.Events().Normalize();
    drums.Properties().UpdateChannel();
    ASSERT_EQ(drums.GetChannel(), 9);
    for (const int clef : {ClefItem::kTreble, ClefItem::kBass, ClefItem::kAlto, ClefItem::kPercussion}) {
        SCOPED_TRACE("clef " + std::to_string(clef));
        drums.Settings().SetTrackClef(clef);
        drums.Settings().GetClefs().SetInitialClef(clef);
        CMusicScore song;
        ASSERT_EQ(Read(Write(m_song), song), fileio::ReadStatus::kRead);
        CSongBuilder(song).PrepareLoadedSong(1);
        const midi::CTrackScoreSettings& read = song.GetTrack(2)->Settings();
        EXPECT_EQ(read.GetTrackClef(), clef);
        EXPECT_EQ(read.GetClefs().GetItems(), drums.Settings().GetClefs().GetItems());
    }
}

// Whatever the writer writes, the reader reads back whole: a track holding a
// symbol of each kind a track can hold, a tempo mark among them, then the
// sections after the tracks (page layout, title block, page numbers, track
// names, visible tracks, paper, application state, instrument groups and the
// accompaniment's section plan). Written again, the song read gives the same bytes.
TEST_F(JpFileWriter, EverySectionReadsBackWhole) {
    struct Kind {
        SymbolKind kind;
        std::function<std::unique_ptr<CSymbolBase>()> make;
    };
    const Kind kinds[] = {
        {kSymbolSelf, [] { return std::make_unique<CSelfSymbolCtrls>(); }},
        {kSymbolBarLine, [] { return std::make_unique<CBarLineCtrls>(); }},
        {kSymbolGraph, [] { return std::make_unique<CGraphCtrls>(); }},
        {kSymbolLine, [] { return std::make_unique<CLineCtrl>(); }},
        {kSymbolArc, [] { return std::make_unique<CArcNCtrl>(); }},
        {kSymbolLabel, [] { return std::make_unique<CLabelCtrl>(); }},
        {kSymbolFreeNote, [] { return std::make_unique<CFreeNoteCtrl>(); }},
        {kSymbolOrnament, [] { return std::make_unique<COrnamentCtrls>(); }},
        {kSymbolPicture, [] { return std::make_unique<CPictureCtrl>(); }},
        {kSymbolMultiBar, [] { return std::make_unique<CMultBarCtrl>(); }},
        {kSymbolSymbol, [] { return std::make_unique<CSymbolCtrls>(); }},
        // A time signature is made as the title block's; in a track it hangs on a tick.
        {kSymbolMeter,
         [] {
             auto meter = std::make_unique<CMeterCtrl>(kOnTick, 18, 0.8f, kNumberedRows);
             meter->SetPageRole(kOnTick);
             return meter;
         }},
        {kSymbolTempo, [] { return std::make_unique<CTempoCtrl>(); }},
        {kSymbolFreeStaffNote, [] { return std::make_unique<CFreeStaffNoteCtrl>(); }},
    };
    midi::CMidiTrack& melody = *CSongBuilder(m_song).Track(1);
    std::vector<int> written;
    for (const Kind& k : kinds) {
        std::unique_ptr<CSymbolBase> symbol = k.make();
        ASSERT_EQ(symbol->GetKind(), k.kind);
        symbol->SetTick(96 * static_cast<int>(written.size()));
        written.push_back(k.kind);
        melody.InsertSymbol(std::move(symbol));
    }
    CSongBuilder(m_song).Track(0)->Settings().SetTrackClef(0);
    melody.Settings().SetTrackClef(0);
    SongPages(m_song).GetPagesUndo().GetLines().push_back({0, 4, 1});
    SongPages(m_song).GetPageNumber().SetFirstPageNumber(3);
    CSongBuilder(m_song).SetVisibleTracks({1});
    m_paper.SetOrientation(1);
    m_appState.zoom = 1.5f;
    m_appState.workMode = 4;
    InstrumentGroup group;
    group.bracket = InstrumentGroup::kBrace;
    m_groups.AddGroup(group);
    m_accompaniment.GetSectionPlan().push_back({1, 0, 2, 0, 0, 8});
    const ScoreFileAppState appState = m_appState;
    const CInstrumentGroups groups = m_groups;
    const std::vector<midi::SectionPlanEntry> plan = m_accompaniment.GetSectionPlan();
    const ByteVector first = Write(m_song);

    // Each part starts from what a fresh document holds.
    m_appState = ScoreFileAppState();
    m_paper = CPageSize();
    m_groups = CInstrumentGroups();
    m_accompaniment.GetSectionPlan().clear();
    CMusicScore song;
    ASSERT_EQ(Read(first, song), fileio::ReadStatus::kRead);
    EXPECT_TRUE(m_messages.empty());
    std::vector<int> read;
    for (const auto& symbol : song.GetTrack(1)->GetSymbols())
        read.push_back(symbol->GetKind());
    EXPECT_EQ(read, written);
    EXPECT_EQ(SongPages(song).GetPagesUndo().GetLines().size(), 1u);
    EXPECT_EQ(SongPages(song).GetPageNumber().GetFirstPageNumber(), 3);
    EXPECT_EQ(song.GetVisibleTracks(), std::vector<int>{1});
    EXPECT_EQ(m_paper.GetOrientation(), 1);
    EXPECT_EQ(m_appState, appState);
    EXPECT_TRUE(m_groups == groups);
    EXPECT_EQ(m_accompaniment.GetSectionPlan(), plan);
    CSongBuilder(song).ApplyLoadedVerseTexts();
    EXPECT_EQ(Write(song), first);
}

// Files before version 950 hold their texts in the code page only: a vertical
// lyric font, which asks for the wide form, must not make an 860 save write
// UTF-16 that every reader of 860 files takes for code-page bytes.
TEST_F(JpFileWriter, OlderFormWritesVerticalLyricsInTheCodePage) {
    midi::CMidiTrack& melody = *CSongBuilder(m_song).Track(1);
    melody.GetNotation().lyricFont.SetVertical(1);
    melody.Lyrics().SetVerseText(QStringLiteral("一/二/"), 0);
    const std::filesystem::path chosen = nvtest::TestFilePath(".jp860");
    std::filesystem::path written = chosen;
    written.replace_extension(".jp");
    std::filesystem::remove(written);

    midi::CJpFileWriter writer(m_song, Parts(), m_appState);
    ASSERT_TRUE(writer.SaveScoreFile(chosen, QStringLiteral("Notavera")).value);
    CMusicScore song;
    ASSERT_EQ(ReadPath(written, song), fileio::ReadStatus::kRead);
    EXPECT_EQ(song.GetTrack(1)->Lyrics().GetLoadedVerseTexts(), std::vector<QString>{QStringLiteral("一/二/")});
}

} // namespace
