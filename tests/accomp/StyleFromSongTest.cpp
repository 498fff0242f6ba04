// Styles made from songs: sections captured from the part tracks of songs made
// here, a style's groups rendered into tracks, the style written and read back
// through the own style files, and a style opened as a song.
#include "accomp/ChordManager.h"
#include "model/SongBuilder.h"
#include "accomp/StyleFileIo.h"
#include "fileio/StyleSongReader.h"
#include "model/MarkerList.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/TempoMap.h"
#include "platform/gui/UiPoster.h"
#include "texts/LangTexts.h"
#include "tests/accomp/PreviewRecorders.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SongTicks.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using midi::CChord;
using midi::CDrum;
using midi::CMidiTrack;
using midi::FuncMouldInfo;
using midi::StyleMeterSet;

using nvtest::kBar;
using nvtest::kQuarter;

constexpr int kStyleSongBars = 16;

// The frame's document road as the test sees it: the song installed, or a
// save prompt the user cancels.
class CStyleSongRecorder final : public midi::CStyleSongHost {
public:
    bool MayCloseDocument() override {
        ++asked;
        return mayClose;
    }
    void InstallSongAsDocument(std::unique_ptr<CMusicScore> installed, const QString& from) override {
        song = std::move(installed);
        source = from;
    }
    bool mayClose = true;
    int asked = 0;
    std::unique_ptr<CMusicScore> song;
    QString source;
};

FuncMouldInfo Row(int kind, int start, int bars, const char* mark) {
    return {kind, 0, start, bars, 4, QString::fromUtf8(mark), QStringLiteral("None")};
}

// Intros and endings play every bar of a pattern wherever they stand.
template <class Pattern>
Pattern Named(const char* name, int bars, int key, int kind = midi::kSectionIntro) {
    Pattern pattern;
    pattern.header.nSectionKind = kind;
    pattern.strName = QString::fromUtf8(name);
    pattern.strName2 = pattern.strName + QStringLiteral("-2");
    pattern.header.nBars = static_cast<std::int8_t>(bars);
    for (int bar = 0; bar < bars; ++bar) {
        pattern.ArrDatas.push_back({midi::PatternEvent::kNoteOn, static_cast<std::uint8_t>(key), 90, 0, 0, bar * kBar});
        pattern.ArrDatas.push_back(
            {midi::PatternEvent::kNoteOff, static_cast<std::uint8_t>(key), 0, 0, 0, bar * kBar + kQuarter});
    }
    return pattern;
}

class StyleFromSong : public ::testing::Test {
protected:
    StyleFromSong() {
        g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
        m_engine.SetHost(&m_chordHost);
        m_engine.SetSongHost(&m_host);
        m_engine.SetStyleSongHost(&m_documents);
        CMusicScore& song = Song();
        CSongBuilder(song).NewSong();
        CSongBuilder(song).RemoveTrack(1);
        CSongBuilder(song).MeasureInfo().ResetMeterKey(0, 4, 4);
        CSongBuilder(song).MeasureInfo().UpdateMeasureCount(1, kStyleSongBars);
        // Tracks 1 to 7 play parts 0 to 6, each a note at the start of every bar.
        CSongEdit edit = m_host.EditSong(QString());
        edit.Song();
        for (int part = 0; part < midi::kPartCount; ++part) {
            CMidiTrack* track = m_engine.Parts().AddPartTrack(edit, part, midi::kPartChannels[static_cast<std::size_t>(part)]);
            for (int bar = 0; bar < kStyleSongBars; ++bar)
                track->InsertNote(bar * kBar, nvtest::NoteOnEvent(track->GetChannel(), 40 + part, 100, kQuarter / 2));
            track->Events().Normalize();
        }
        edit.Commit();
    }

    CMusicScore& Song() { return m_host.song; }
    CMidiTrack& Track(int index) { return *CSongBuilder(Song()).Track(index); }
    const StyleMeterSet& Made() const { return m_engine.Settings().DefaultMeterSets[0]; }
    int NoteCount(const CMidiTrack& track) const {
        int notes = 0;
        for (const midi::CMidiEvent& event : track.GetEvents())
            notes += event.IsNote() && !event.IsNoteOff() ? 1 : 0;
        return notes;
    }
    // The song's markers as {bar, text}, for bars of the ticks given.
    static std::vector<std::pair<int, std::string>> Markers(CMusicScore& song, int barTicks = kBar) {
        CMarkerList list;
        list.Collect(song);
        std::vector<std::pair<int, std::string>> markers;
        for (int i = 0; i < static_cast<int>(list.GetMarkers().size()); ++i)
            markers.emplace_back(list.GetMarkerTick(i, song) / barTicks,
                                 list.GetMarkers()[static_cast<std::size_t>(i)].text.toStdString());
        return markers;
    }
    static std::vector<int> RowStarts(const std::vector<FuncMouldInfo>& rows) {
        std::vector<int> starts;
        for (const FuncMouldInfo& row : rows)
            starts.push_back(row.mstart);
        return starts;
    }

    platform::CUiPoster m_poster;
    nvtest::CRecordingChordHost m_chordHost;
    nvtest::CTickedSink m_sink;
    nvtest::CSongPartHost m_host;
    CStyleSongRecorder m_documents;
    midi::CChordManager m_engine{m_sink, m_poster};
    nvtest::CScratchFolder m_folder;
};

// Each row gives each list of its group one pattern per part, in row order;
// a row whose start bar lies outside the song (an empty cell reads as -1) is
// skipped.
TEST_F(StyleFromSong, CaptureFilesAPatternPerRowAndPart) {
    m_engine.Settings().AdaptToMode = false;
    const std::vector<FuncMouldInfo> rows = {Row(midi::kSectionMainA, 2, 2, "A_Main1_Maj3_2"),
                                             Row(midi::kSectionMainA, -1, 1, "A_Main2_Maj3"),
                                             Row(midi::kSectionMainA, 7, 1, "A_Main3_Maj3"),
                                             Row(midi::kSectionFill, 5, 1, "Fill1_Maj3"),
                                             Row(midi::kSectionFill, 5000, 1, "Fill2_Maj3"),
                                             Row(9, 3, 1, "other")};
    // The drum track's pattern at bar 2 lends its second name.
    CDrum placed = Named<CDrum>("placed", 1, 36);
    placed.strName2 = QStringLiteral("groove");
    placed.header.nStartTick = 2 * kBar;
    Track(1).Accompaniment().GetDrumPatterns().push_back(placed);
    ASSERT_EQ(m_engine.StyleFromSong().CaptureStyleFromSong(rows), 1);
    for (int kind = 0; kind < StyleMeterSet::kGroupCount; ++kind) {
        const midi::StyleSectionGroup& group = Made().groups[static_cast<std::size_t>(kind)];
        const std::size_t expected = kind == midi::kSectionMainA ? 2 : kind == midi::kSectionFill ? 1 : 0;
        EXPECT_EQ(group.drums.size(), expected) << kind;
        for (int part = 1; part < midi::kPartCount; ++part)
            EXPECT_EQ(group.PartList(part).size(), expected) << kind << " " << part;
    }
    const CDrum& drums = Made().groups[midi::kSectionMainA].drums.front();
    EXPECT_EQ(drums.strName.toStdString(), "A_Main1_Maj3_2");
    EXPECT_EQ(Made().groups[midi::kSectionMainA].PartList(3).back().strName.toStdString(), "A_Main3_Maj3");
    EXPECT_EQ(drums.strName2.toStdString(), "groove");
    EXPECT_TRUE(Made().groups[midi::kSectionMainA].PartList(1).front().strName2.isEmpty());
    EXPECT_EQ(drums.header.bFixed, 1);
    EXPECT_EQ(drums.header.nBars, 2);
    EXPECT_EQ(drums.header.nSectionKind, midi::kSectionMainA);
    EXPECT_EQ(drums.header.nTempo, CTempoMap::kDefaultBpm);
    // Two bars of the drum track: a note at each bar's start.
    ASSERT_EQ(drums.ArrDatas.size(), 4u);
    EXPECT_EQ(drums.ArrDatas[2].nTicks, kBar);
    EXPECT_EQ(drums.ArrDatas[0].nData1, 40);
    const CChord& bass = Made().groups[midi::kSectionFill].PartList(1).front();
    EXPECT_EQ(bass.header.bFixed, 0);
    ASSERT_EQ(bass.ArrDatas.size(), 2u);
    EXPECT_EQ(bass.ArrDatas[0].nData1, 41);
    // The last part comes from track 7.
    EXPECT_EQ(Made().groups[midi::kSectionFill].PartList(6).front().ArrDatas[0].nData1, 46);
}

// One row, one part at a time: what a single capture refuses.
TEST_F(StyleFromSong, CapturePatternRefusesWhatIsNotThere) {
    struct Case {
        int track, kind, start, type;
        bool filed;
    } const cases[] = {{1, midi::kSectionIntro, 0, 1, true},   {2, midi::kSectionEnding, 3, 2, true},
                       {8, midi::kSectionMainA, 0, 1, false},  {-1, midi::kSectionMainA, 0, 1, false},
                       {1, midi::kSectionMainA, -1, 1, false}, {1, midi::kSectionMainA, 100000, 1, false},
                       {1, 5, 0, 1, false},                    {1, midi::kSectionMainA, 0, 8, false}};
    for (const Case& c : cases) {
        m_engine.Settings().DefaultMeterSets[0].Reset();
        EXPECT_EQ(m_engine.StyleFromSong().CapturePattern(c.track, Row(c.kind, c.start, 1, "x"), c.type), c.filed)
            << c.track << " " << c.kind << " " << c.start << " " << c.type;
        std::size_t patterns = 0;
        for (const midi::StyleSectionGroup& group : Made().groups) {
            patterns += group.drums.size();
            for (const std::vector<CChord>& part : group.parts)
                patterns += part.size();
        }
        EXPECT_EQ(patterns, c.filed ? 1u : 0u);
    }
}

// With the chord-mode switch the song's visible tracks stand for the parts.
TEST_F(StyleFromSong, CaptureTakesThePartsFromTheVisibleTracks) {
    m_engine.Settings().AdaptToMode = true;
    CSongBuilder(Song()).SetVisibleTracks({3, 1});
    m_engine.StyleFromSong().CaptureStyleFromSong({Row(midi::kSectionMainA, 0, 1, "a")});
    const midi::StyleSectionGroup& group = Made().groups[midi::kSectionMainA];
    // Track 3 plays on channel 11: no drum pattern, but its notes in list 1.
    ASSERT_EQ(group.drums.size(), 1u);
    EXPECT_EQ(group.drums.front().header.bFixed, 0);
    EXPECT_EQ(group.drums.front().ArrDatas.front().nData1, 42);
    EXPECT_EQ(group.PartList(1).front().ArrDatas.front().nData1, 40);
    // The rest of the map stays: part 2 from track 3.
    EXPECT_EQ(group.PartList(2).front().ArrDatas.front().nData1, 42);
}

// Two 2-bar drum patterns from bar 4 are marked at bars 4 and 6 and add rows
// starting there; render-only leaves the tracks' pattern arrays alone.
TEST_F(StyleFromSong, RenderingAGroupMarksItsDrumPatterns) {
    midi::StyleSectionGroup group;
    group.kind = midi::kSectionIntro;
    group.drums = {Named<CDrum>("FillA", 2, 36), Named<CDrum>("FillB", 2, 38)};
    group.PartList(1) = {Named<CChord>("bass", 3, 40)};
    group.PartList(5) = {Named<CChord>("extra", 9, 40)};
    for (const bool renderOnly : {false, true}) {
        CSongBuilder(Song()).NewSong();
        CSongBuilder(Song()).RemoveTrack(1);
        CSongBuilder(Song()).MeasureInfo().UpdateMeasureCount(1, kStyleSongBars);
        for (int i = 1; i <= 3; ++i) {
            auto track = std::make_shared<CMidiTrack>(&Song());
            track->Properties().SetChannel(i == 1 ? 9 : 9 + i);
            CSongBuilder(Song()).AppendTrack(track);
        }
        std::vector<FuncMouldInfo> rows = {Row(midi::kSectionMainA, 0, 1, "kept")};
        int bar = 4;
        ASSERT_EQ(m_engine.StyleFromSong().RenderGroupIntoTracks(Song(), bar, group, renderOnly, rows), 1);
        // The drums reach bar 8, the bass bar 7.
        EXPECT_EQ(bar, 8);
        EXPECT_EQ(Markers(Song()), (std::vector<std::pair<int, std::string>>{{4, "FillA"}, {6, "FillB"}}));
        EXPECT_EQ(RowStarts(rows), (std::vector<int>{0, 4, 6}));
        EXPECT_EQ(rows[1], (FuncMouldInfo{midi::kSectionIntro, 0, 4, 2, 4, QStringLiteral("FillA"),
                                          QStringLiteral("FillA-2")}));
        EXPECT_EQ(NoteCount(Track(1)), 4);
        EXPECT_EQ(NoteCount(Track(2)), 3);
        EXPECT_EQ(NoteCount(Track(3)), 0);
        const auto& drumArray = Track(1).Accompaniment().GetDrumPatterns();
        const auto& bassArray = Track(2).Accompaniment().GetChordPatterns();
        if (renderOnly) {
            EXPECT_TRUE(drumArray.empty());
            EXPECT_TRUE(bassArray.empty());
        } else {
            ASSERT_EQ(drumArray.size(), 2u);
            EXPECT_EQ(drumArray[1].header.nStartTick, 6 * kBar);
            ASSERT_EQ(bassArray.size(), 1u);
            EXPECT_EQ(bassArray[0].header.nStartTick, 4 * kBar);
        }
    }
    // The group's own patterns are not moved.
    EXPECT_EQ(group.drums[0].header.nStartTick, -1);
}

TEST_F(StyleFromSong, AChordListStopsAtTheEndOfTheBarGrid) {
    const std::vector<CChord> list = {Named<CChord>("one", 2, 40), Named<CChord>("two", 20, 40),
                                      Named<CChord>("three", 1, 40)};
    CMidiTrack& track = Track(2);
    track.Accompaniment().GetChordPatterns().clear();
    int bar = 1;
    const int grid = Song().GetMeasureInfo().GetMeasureCount();
    ASSERT_LT(3, grid);
    ASSERT_LT(grid, 23);
    EXPECT_EQ(m_engine.StyleFromSong().RenderChordList(bar, list, track, false), 23);
    EXPECT_EQ(bar, 23);
    // The third would start past the grid.
    EXPECT_EQ(track.Accompaniment().GetChordPatterns().size(), 2u);
}

// A style made from the song reads back through the own style reader, in the
// form of version 100.
TEST_F(StyleFromSong, ExportedStyleReadsBack) {
    const std::vector<FuncMouldInfo> rows = {Row(midi::kSectionMainA, 0, 2, "A_Main1_Maj3_2"),
                                             Row(midi::kSectionIntro, 4, 4, "PreInt1_Maj3_4"),
                                             Row(midi::kSectionEnding, -1, 2, "End1_Maj3_2")};
    const auto path = m_folder.Path() / "made.sy";
    midi::StyleHeaderInfo header;
    header.stylename = QStringLiteral("44拍_流行Ballad1");
    header.bpm = 96;
    const platform::Reported<int> written = m_engine.StyleFromSong().ExportStyle(path, header, rows);
    ASSERT_EQ(written.value, 1);
    EXPECT_FALSE(written.box.has_value());
    EXPECT_EQ(header.styversion, 100);

    StyleMeterSet read;
    midi::StyleHeaderInfo readHeader;
    midi::StyleFileIo reader;
    ASSERT_EQ(reader.LoadOwnStyle(path, read, readHeader).value, 1);
    EXPECT_EQ(readHeader.stylename, header.stylename);
    EXPECT_EQ(readHeader.bpm, 96);
    EXPECT_EQ(readHeader.styversion, 100);
    for (int kind = 0; kind < StyleMeterSet::kGroupCount; ++kind) {
        const midi::StyleSectionGroup& made = Made().groups[static_cast<std::size_t>(kind)];
        const midi::StyleSectionGroup& back = read.groups[static_cast<std::size_t>(kind)];
        EXPECT_EQ(back.drums.size(), kind == midi::kSectionMainA || kind == midi::kSectionIntro ? 1u : 0u);
        ASSERT_EQ(back.drums.size(), made.drums.size());
        for (std::size_t i = 0; i < made.drums.size(); ++i) {
            EXPECT_EQ(back.drums[i].ArrDatas, made.drums[i].ArrDatas);
            EXPECT_EQ(back.drums[i].strName, made.drums[i].strName);
        }
        for (int part = 1; part <= 4; ++part)
            EXPECT_EQ(back.PartList(part).size(), made.PartList(part).size());
        // Version 100 keeps no parts 5 and 6.
        EXPECT_TRUE(back.PartList(5).empty());
        EXPECT_TRUE(back.PartList(6).empty());
    }

    // At a level of 200 the extra parts and the part settings are kept.
    m_engine.Settings().PartSettings[1].volume = 77;
    ASSERT_EQ(m_engine.StyleFromSong().ExportStyleAtLevel(path, 200, header, rows).value, 1);
    midi::StylePartSettings settings = midi::AccompanimentSettings::DefaultPartSettings();
    ASSERT_EQ(reader.ReadOwnStyleGroups(path, read, settings).value, 1);
    EXPECT_EQ(read.version, 200);
    EXPECT_EQ(read.groups[midi::kSectionMainA].PartList(6).size(), 1u);
    EXPECT_EQ(settings[1].volume, 77);
}

// Rows that make no section (none starts at a bar of the song, or none is of
// a section kind) write no file at any level: the box tells the user so. A
// single row that does make a section is enough for the file.
TEST_F(StyleFromSong, AStyleWithoutASectionIsNotWritten) {
    const FuncMouldInfo noStart = Row(midi::kSectionMainA, -1, 1, "A_Main1_Maj3");
    const FuncMouldInfo pastTheSong = Row(midi::kSectionIntro, 5000, 4, "PreInt1_Maj3_4");
    const FuncMouldInfo noKind = Row(9, 0, 1, "other");
    const auto path = m_folder.Path() / "empty.sy";
    const std::vector<std::vector<FuncMouldInfo>> tables = {{}, {noStart}, {noStart, pastTheSong, noKind}};
    for (const std::vector<FuncMouldInfo>& rows : tables) {
        SCOPED_TRACE(rows.size());
        EXPECT_EQ(m_engine.StyleFromSong().CountStyleSections(rows), 0);
        midi::StyleHeaderInfo header;
        for (const platform::Reported<int>& written :
             {m_engine.StyleFromSong().ExportStyle(path, header, rows), m_engine.StyleFromSong().ExportStyleAtLevel(path, 200, header, rows)}) {
            EXPECT_EQ(written.value, 0);
            ASSERT_TRUE(written.box.has_value());
            EXPECT_EQ(written.box->text.toStdString(),
                      "没有可生成的风格段落:表中没有一行的起始小节在乐曲之内。请填写各行的起始小节后再生成风格。");
            EXPECT_EQ(written.box->caption.toStdString(), "提示");
            EXPECT_FALSE(std::filesystem::exists(path));
        }
    }
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    const platform::Reported<int> english = m_engine.StyleFromSong().CheckStyleSections({noStart});
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    EXPECT_EQ(english.value, 0);
    ASSERT_TRUE(english.box.has_value());
    EXPECT_EQ(english.box->text.toStdString(), "The style has no section to export: no row of the table starts at a "
                                               "bar of the song. Give each row a start bar, then export again.");

    const std::vector<FuncMouldInfo> rows = {noStart, Row(midi::kSectionFill, 3, 1, "Fill1_Maj3"), pastTheSong};
    EXPECT_EQ(m_engine.StyleFromSong().CountStyleSections(rows), 1);
    const platform::Reported<int> checked = m_engine.StyleFromSong().CheckStyleSections(rows);
    EXPECT_EQ(checked.value, 1);
    EXPECT_FALSE(checked.box.has_value());
    midi::StyleHeaderInfo header;
    const platform::Reported<int> written = m_engine.StyleFromSong().ExportStyle(path, header, rows);
    EXPECT_EQ(written.value, 1);
    EXPECT_FALSE(written.box.has_value());
    StyleMeterSet read;
    ASSERT_EQ(midi::StyleFileIo().LoadOwnStyle(path, read, header).value, 1);
    EXPECT_EQ(read.groups[midi::kSectionFill].drums.size(), 1u);
}

// The visible tracks are named for the parts their channels play in the
// standard style's "Main A": "NV_0n" for style channel 8 + n, "_min" for a
// minor table; a channel the style does not route keeps its name.
TEST_F(StyleFromSong, TracksNamedByTheStandardStylesRoutes) {
    fileio::CMidiStyleSongReader reader;
    midi::CCasmManager standard(reader);
    const auto entry = [](int source, int destination, int chordType) {
        midi::CasmChannelEntry table;
        table.bytes[0] = static_cast<std::uint8_t>(source);
        table.bytes[9] = static_cast<std::uint8_t>(destination);
        table.bytes[24] = static_cast<std::uint8_t>(chordType);
        return table;
    };
    midi::CCasmFile casm;
    casm.FindSection(QStringLiteral("Main A"))->entries = {entry(9, 9, 0), entry(10, 10, 8), entry(11, 3, 0)};
    standard.TakeReadData(std::move(casm));
    m_engine.Styles().SetStandardStyleManager(&standard);
    // Tracks 1 to 4 play on channels 9 to 12; track 4 is not shown.
    CSongBuilder(Song()).SetVisibleTracks({1, 2, 3});
    const QString hidden = Track(4).GetName();
    const int stepsBefore = m_host.recorder.undo.GetCurrent();
    EXPECT_EQ(m_engine.StyleFromSong().NameTracksForStyle(), 2);
    EXPECT_EQ(Track(1).GetName().toStdString(), "NV_01");
    EXPECT_EQ(Track(2).GetName().toStdString(), "NV_02_min");
    EXPECT_NE(Track(3).GetName().left(3).toStdString(), "NV_");
    EXPECT_EQ(Track(4).GetName(), hidden);
    EXPECT_EQ(m_host.recorder.undo.GetCurrent(), stepsBefore + 1);
    // Named once, the names stand: no further step.
    EXPECT_EQ(m_engine.StyleFromSong().NameTracksForStyle(), 0);
    EXPECT_EQ(m_host.recorder.undo.GetCurrent(), stepsBefore + 1);
    // The part tracks are found by their new names.
    std::array<int, midi::kPartCount> found{};
    m_engine.Parts().MapPartTracksByName(found);
    EXPECT_EQ(found[0], 1);
    m_engine.Styles().SetStandardStyleManager(nullptr);
}

class StyleAsSong : public StyleFromSong {
protected:
    // A style in 3/4 at 90 whose groups hold a named drum pattern and bass
    // pattern each, written by the own style writer.
    std::filesystem::path WriteStyle() {
        StyleMeterSet style;
        const char* names[] = {"MainA", "Fill", "MainB", "Intro", "Ending"};
        const int bars[] = {2, 1, 2, 4, 2};
        for (int kind = 0; kind < StyleMeterSet::kGroupCount; ++kind) {
            midi::StyleSectionGroup& group = style.groups[static_cast<std::size_t>(kind)];
            group.drums.push_back(Named<CDrum>(names[kind], bars[kind], 36, kind));
            group.PartList(1).push_back(Named<CChord>(names[kind], bars[kind], 40, kind));
        }
        midi::StyleHeaderInfo header;
        header.beatsper = 3;
        header.beats = 4;
        header.bpm = 90;
        header.stylename = QStringLiteral("三拍");
        const auto path = m_folder.Path() / "style.sy";
        EXPECT_EQ(midi::StyleFileIo().WriteOwnStyle(path, style, header, 200, style.partSettings).value, 1);
        return path;
    }
    midi::StyleMakingState m_state;
};

// The sections come in the order A main, B main, fill, intro, ending, one
// after the other, in the style's time signature and tempo.
TEST_F(StyleAsSong, SectionsInOrder) {
    m_state.rows = {Row(midi::kSectionMainA, 0, 1, "old")};
    const auto path = WriteStyle();
    const platform::Reported<int> opened = m_engine.StyleFromSong().OpenStyleAsSong(path, m_state);
    ASSERT_EQ(opened.value, 1);
    ASSERT_NE(m_documents.song, nullptr);
    EXPECT_EQ(m_documents.source.toStdString(), path.string());
    CMusicScore& song = *m_documents.song;
    ASSERT_EQ(song.GetTrackCount(), 1 + midi::kPartCount);
    EXPECT_EQ(song.GetTrack(1)->GetChannel(), 9);
    EXPECT_EQ(song.GetTrack(1)->Accompaniment().GetKind(), 0);
    EXPECT_EQ(song.GetTempoMap().GetBpmAt(0, true), 90);
    EXPECT_EQ(song.GetMeasureInfo().GetMeasure(0).numerator, 3);
    EXPECT_EQ(m_state.songSettings, (midi::StyleSongSettings{3, 4, 90, false}));
    EXPECT_EQ(m_state.header.stylename, QStringLiteral("三拍"));

    EXPECT_EQ(Markers(song, 3 * kQuarter), (std::vector<std::pair<int, std::string>>{
                           {0, "MainA"}, {2, "MainB"}, {4, "Fill"}, {5, "Intro"}, {9, "Ending"}}));
    // The old rows gave way to the style's.
    ASSERT_EQ(m_state.rows.size(), 5u);
    const int kinds[] = {midi::kSectionMainA, midi::kSectionMainB, midi::kSectionFill, midi::kSectionIntro,
                         midi::kSectionEnding};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(m_state.rows[i].funcindex, kinds[i]);
    EXPECT_EQ(RowStarts(m_state.rows), (std::vector<int>{0, 2, 4, 5, 9}));
    EXPECT_EQ(m_state.rows[3].strinfo, QStringLiteral("Intro-2"));
    // The patterns are the part tracks' own, so they render again.
    EXPECT_EQ(song.GetTrack(1)->Accompaniment().GetDrumPatterns().size(), 5u);
    const auto& bass = song.GetTrack(2)->Accompaniment().GetChordPatterns();
    ASSERT_EQ(bass.size(), 5u);
    // Each placement sounds from its bar.
    for (const CChord& pattern : bass) {
        const auto& events = song.GetTrack(2)->GetEvents();
        EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&pattern](const midi::CMidiEvent& event) {
            return event.IsNote() && !event.IsNoteOff() && event.GetTick() == pattern.header.nStartTick;
        })) << pattern.strName.toStdString();
    }
}

TEST_F(StyleAsSong, DetachedPartTracksAreOrdinary) {
    m_state.songSettings.detach = true;
    ASSERT_EQ(m_engine.StyleFromSong().OpenStyleAsSong(WriteStyle(), m_state).value, 1);
    for (int i = 1; i <= midi::kPartCount; ++i)
        EXPECT_EQ(m_documents.song->GetTrack(i)->Accompaniment().GetKind(), -1) << i;
    EXPECT_EQ(m_documents.song->GetTrack(1)->GetChannel(), 9);
}

// Nothing changes when the style does not read or the user keeps the song.
TEST_F(StyleAsSong, NothingChangesWithoutANewSong) {
    m_state.rows = {Row(midi::kSectionMainA, 3, 1, "kept")};
    const auto notStyle = m_folder.Path() / "not.sy";
    {
        std::ofstream(notStyle) << "plain text";
    }
    const platform::Reported<int> refused = m_engine.StyleFromSong().OpenStyleAsSong(notStyle, m_state);
    EXPECT_EQ(refused.value, 0);
    EXPECT_TRUE(refused.box.has_value());
    EXPECT_EQ(m_documents.asked, 0);

    m_documents.mayClose = false;
    const platform::Reported<int> kept = m_engine.StyleFromSong().OpenStyleAsSong(WriteStyle(), m_state);
    EXPECT_EQ(kept.value, 0);
    EXPECT_FALSE(kept.box.has_value());
    EXPECT_EQ(m_documents.asked, 1);
    EXPECT_EQ(m_documents.song, nullptr);
    EXPECT_EQ(RowStarts(m_state.rows), (std::vector<int>{3}));
    EXPECT_EQ(m_state.songSettings, midi::StyleSongSettings{});
    for (const midi::StyleSectionGroup& group : m_engine.Settings().DefaultMeterSets[1].groups)
        EXPECT_TRUE(group.drums.empty());
}

} // namespace
