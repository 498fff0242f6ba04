// The engine's part tracks and the patterns it places at bars, on songs made
// here, each change recorded in an undo history of the test's own.
#include "accomp/ChordManager.h"
#include "model/SongBuilder.h"
#include "accomp/SongAccompaniment.h"
#include "model/MeasureInfo.h"
#include "model/MidiMessage.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "platform/gui/UiPoster.h"
#include "texts/LangTexts.h"
#include "tests/accomp/PreviewRecorders.h"
#include "tests/support/SongTicks.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/UndoRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using midi::CChord;
using midi::CDrum;
using midi::CMidiTrack;

using nvtest::kBar;
using nvtest::kQuarter;

constexpr int kPartSongBars = 10;

// Sets up a ten-bar 4/4 song with the engine attached to recording hosts. Tests change the song
// through edits or the engine and compare the undo position before and after, so a refused or
// doubled step shows up.
class PartTracks : public ::testing::Test {
protected:
    PartTracks() {
        // Track names and style categories are compared with their Chinese texts, so the language
        // must be set before anything is named.
        g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
        m_engine.SetHost(&m_chordHost);
        m_engine.SetSongHost(&m_host);
        CMusicScore& song = Song();
        CSongBuilder(song).NewSong();
        // The patterns here count 96 ticks a quarter, and a 4/4 bar is 384 ticks; the song takes
        // the same resolution, so bar positions and pattern ticks agree.
        CSongBuilder(song).SetPPQ(kQuarter);
        CSongBuilder(song).MeasureInfo().ResetMeterKey(0, 4, 4);
        CSongBuilder(song).MeasureInfo().UpdateMeasureCount(1, kPartSongBars);
        // A melody note in the last bar makes the song ten bars long.
        CSongBuilder(song).Track(1)->InsertNote((kPartSongBars - 1) * kBar, nvtest::NoteOnEvent(0, 60, 100, kQuarter));
        CSongBuilder(song).Track(1)->Events().Normalize();
        // The starting state goes into the history first, so that the first change of a test has a
        // state to be undone to.
        m_host.recorder.undo.AddStep(song, QString());
    }

    CMusicScore& Song() { return m_host.song; }
    // The position in the history, not a number of changes made; tests take it before an action
    // and compare the difference.
    int Steps() const { return m_host.recorder.undo.GetCurrent(); }
    // A part track appended as the tracks window does it, made current.
    int AddPart(int part) {
        // Channel -1 leaves the choice of the channel to the engine. The track is appended, so
        // after the commit it is the last one; it is made current because patterns are placed on
        // the current track.
        CSongEdit edit = m_host.EditSong(QString());
        m_engine.Parts().AddPartTrack(edit, part, -1);
        edit.Commit();
        const int index = Song().GetTrackCount() - 1;
        Song().SetCurrentTrack(index);
        return index;
    }
    // An edit may replace the track object by a copy, so tests go by the index and fetch the track
    // again after a change instead of keeping this reference.
    CMidiTrack& Track(int index) { return *CSongBuilder(Song()).Track(index); }
    static int BarTick(int bar) { return bar * kBar; }
    // The bars at whose start the track's drum patterns stand.
    std::vector<int> DrumBars(int index) {
        // The bars come in the list's own order, so a comparison also checks that the patterns are
        // kept sorted.
        std::vector<int> bars;
        for (const CDrum& pattern : Track(index).Accompaniment().GetDrumPatterns())
            bars.push_back(pattern.header.nStartTick / kBar);
        return bars;
    }
    static std::vector<std::string> PatternNames(const std::vector<CDrum>& patterns) {
        std::vector<std::string> names;
        for (const CDrum& pattern : patterns)
            names.push_back(pattern.strName.toStdString());
        return names;
    }
    int NoteCount(int index) {
        // A note is counted by its note on alone; the note off is passed over, so four kicks give
        // 4 and not 8.
        int notes = 0;
        for (const midi::CMidiEvent& event : Track(index).GetEvents())
            notes += event.IsNote() && !event.IsNoteOff() ? 1 : 0;
        return notes;
    }

    // The engine is built from the sink and the poster, so both are declared before it: members
    // are constructed in this order and destroyed in reverse, which keeps them alive as long as
    // the engine.
    platform::CUiPoster m_poster;
    nvtest::CRecordingChordHost m_chordHost;
    nvtest::CTickedSink m_sink;
    nvtest::CSongPartHost m_host;
    midi::CChordManager m_engine{m_sink, m_poster};
};

// A one-bar drum pattern: kick on every beat.
CDrum Groove(const char* name) {
    CDrum pattern;
    pattern.strName = QString::fromLatin1(name);
    for (int beat = 0; beat < 4; ++beat) {
        // The last value is the tick. Each kick ends half a beat after it starts, at 48, 144, 240
        // and 336, so the events are in time order and the bar's last note ends inside it.
        pattern.ArrDatas.push_back({midi::PatternEvent::kNoteOn, 36, 100, 0, 0, beat * 96});
        pattern.ArrDatas.push_back({midi::PatternEvent::kNoteOff, 36, 0, 0, 0, beat * 96 + 48});
    }
    return pattern;
}

// A chord pattern of a single note, key 60 for one beat, so a rendered pattern adds one note and a
// transposition can be read off its key.
CChord Chord(const char* name) {
    CChord pattern;
    pattern.strName = QString::fromLatin1(name);
    pattern.ArrDatas = {{midi::PatternEvent::kNoteOn, 60, 100, 0, 0, 0}, {midi::PatternEvent::kNoteOff, 60, 0, 0, 0, 96}};
    return pattern;
}

TEST_F(PartTracks, AddedPartTracksChooseTheirChannel) {
    struct Case {
        int tracksBefore;
        int part;
        int channel;
        int expected;
    } const cases[] = {
        {16, 5, -1, 15}, // the track count - 1
        {17, 5, -1, -1}, // none from 17 tracks on
        {3, 0, -1, 9},   // the drums always on 9
        {10, 2, -1, 10}, // a melodic part never on 9
        {3, 1, 9, 10},
        {3, 0, 12, 12},
    };
    // Each case starts from a new song and adds tracks up to the count wanted. With 10 tracks the
    // count less one would be 9, the drum channel, so the melodic part gets 10; a channel of 9
    // asked for by part 1 moves on in the same way.
    for (const Case& c : cases) {
        CSongBuilder(Song()).NewSong();
        while (Song().GetTrackCount() < c.tracksBefore)
            nvtest::AddTrack(Song());
        CSongEdit edit = m_host.EditSong(QString());
        const CMidiTrack* track = m_engine.Parts().AddPartTrack(edit, c.part, c.channel);
        edit.Commit();
        // The track is made even when no channel is left for it; it then carries channel -1.
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->GetChannel(), c.expected) << c.tracksBefore << " tracks, part " << c.part;
        EXPECT_EQ(track->Accompaniment().GetKind(), c.part);
        // The host is told the row of the new track, which equals the number of tracks before it.
        EXPECT_EQ(m_host.rows.back(), c.tracksBefore);
    }
}

TEST_F(PartTracks, AddedPartTrackTakesThePartsSettings) {
    // Set before the track is made, because the settings are read when the part track is added.
    m_engine.Settings().PartSettings[1].pan = 20;
    const int steps = Steps();
    const int index = AddPart(1);
    EXPECT_EQ(Steps(), steps + 1);
    CMidiTrack& track = Track(index);
    EXPECT_EQ(track.GetChannel(), index - 1);
    EXPECT_EQ(track.Properties().GetFirstProgram(), 33);
    EXPECT_EQ(track.GetName(), QStringLiteral("指弹电贝..."));
    // The engine starts with bMaxVolume on, which gives 127 whatever the part's own volume is.
    // With it off, the drums below take their setting of 90.
    EXPECT_EQ(track.Properties().GetVolume(), 127);
    EXPECT_EQ(track.Properties().GetPan(), 20);

    m_engine.Settings().bMaxVolume = 0;
    m_engine.Settings().PartSettings[0].volume = 90;
    CMidiTrack& drums = Track(AddPart(0));
    EXPECT_EQ(drums.GetName(), QStringLiteral("鼓"));
    EXPECT_EQ(drums.Properties().GetVolume(), 90);
    EXPECT_EQ(drums.Properties().GetFirstProgram(), 0);
}

// A style channel without a volume or a pan of its own (-1, or anything no
// controller holds) leaves the track's: every controller of the part track
// stays a MIDI data byte, which a MIDI file and the output take.
TEST_F(PartTracks, ASettingNoControllerHoldsLeavesTheTracksValue) {
    // With bMaxVolume on, the volume of each case would be replaced by 127 and not be tried at
    // all.
    m_engine.Settings().bMaxVolume = 0;
    // MIDI data bytes run from 0 to 127, so -1, 128 and 255 lie outside on either side, and the
    // last case takes both ends of the range.
    const struct {
        int volume;
        int pan;
    } cases[] = {{-1, -1}, {90, -1}, {-1, 30}, {128, 255}, {0, 127}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volume << "," << c.pan);
        m_engine.Settings().PartSettings[2].volume = c.volume;
        m_engine.Settings().PartSettings[2].pan = c.pan;
        CMidiTrack& track = Track(AddPart(2));
        for (const midi::CMidiEvent& event : track.GetEvents()) {
            if (const midi::CChannelMessage* message = event.AsChannelMessage()) {
                EXPECT_TRUE(midi::CChannelMessage::IsDataByte(message->GetData1()));
                EXPECT_TRUE(midi::CChannelMessage::IsDataByte(message->GetData2()));
            }
        }
        // A value is compared only where the case gives one a controller can hold; for the others
        // the check of the data bytes above is what counts.
        if (midi::CChannelMessage::IsDataByte(c.volume)) {
            EXPECT_EQ(track.Properties().GetVolume(), c.volume);
        }
        if (midi::CChannelMessage::IsDataByte(c.pan)) {
            EXPECT_EQ(track.Properties().GetPan(), c.pan);
        }
    }
}

TEST_F(PartTracks, GetOrCreateEmptiesACopyAndTheUndoSnapshotKeepsTheNotes) {
    const int index = AddPart(0);
    ASSERT_EQ(m_engine.Placed().ApplyDrumPatternAtBar(Groove("g"), 0, 0), 1);
    ASSERT_EQ(NoteCount(index), 4);
    // Kept only to compare addresses: the edit must work on another object than the one the song
    // held before.
    const CMidiTrack* before = Song().GetTrack(index);
    const int count = Song().GetTrackCount();

    CSongEdit edit = m_host.EditSong(QString());
    // The first call puts an emptied copy in the track's place. The second one, within the same
    // edit, must return that copy instead of making another.
    CMidiTrack* first = m_engine.Parts().GetOrCreatePartTrack(edit, 0);
    CMidiTrack* second = m_engine.Parts().GetOrCreatePartTrack(edit, 0);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, before);
    EXPECT_EQ(Song().GetTrackCount(), count);
    EXPECT_TRUE(first->Accompaniment().GetDrumPatterns().empty());
    // The song shows the emptied track before the commit, so the copy already stands at the same
    // index.
    EXPECT_EQ(NoteCount(index), 0);
    // The host hears of added tracks only, and this one was found, not made.
    EXPECT_TRUE(m_host.added.empty());
    edit.Commit();

    // The commit added a step, so the one before it holds the state in which the pattern was
    // placed. Its four notes are still there only because the edit emptied a copy.
    const CMusicScore& snapshot = m_host.recorder.undo.GetSnapshot(Steps() - 1);
    EXPECT_EQ(snapshot.GetTrack(index)->Accompaniment().GetDrumPatterns().size(), 1u);
    int snapshotNotes = 0;
    for (const midi::CMidiEvent& event : snapshot.GetTrack(index)->GetEvents())
        snapshotNotes += event.IsNote() && !event.IsNoteOff() ? 1 : 0;
    EXPECT_EQ(snapshotNotes, 4);
}

TEST_F(PartTracks, GetOrCreateMakesTheMissingPartOnItsChannel) {
    CSongEdit edit = m_host.EditSong(QString());
    CMidiTrack* strings = m_engine.Parts().GetOrCreatePartTrack(edit, 4);
    // Part 9 lies outside the parts 0 to 6 and is taken as part 2, which shows in the kind and the
    // channel below.
    CMidiTrack* other = m_engine.Parts().GetOrCreatePartTrack(edit, 9);
    edit.Commit();
    ASSERT_NE(strings, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(strings->GetChannel(), 13);
    EXPECT_EQ(other->GetChannel(), 11);
    EXPECT_EQ(other->Accompaniment().GetKind(), 2);
    // The song has tracks 0 and 1 from the start, so the two new parts are reported as 2 and 3.
    EXPECT_EQ(m_host.added, (std::vector<int>{2, 3}));
    EXPECT_EQ(m_engine.Parts().FindPartTrackIndex(4), 2);
    EXPECT_EQ(m_engine.Parts().FindPartTrack(2), other);
    EXPECT_EQ(m_engine.Parts().FindPartTrack(3), nullptr);
}

TEST_F(PartTracks, TracksNamedForPartsAreFoundByExactName) {
    // These become tracks 2, 3 and 4. "NV_03" stands for part 2 and "NV_BASS" for part 1, while
    // the lower-case name matches no part.
    for (const char* name : {"NV_03", "nv_03", "NV_BASS"}) {
        CMidiTrack& track = nvtest::AddTrack(Song());
        track.Properties().SetName(QString::fromLatin1(name));
    }
    Track(4).Properties().SetProgramAt(0, 35, -1, -1);
    // Filled with 0, which is a valid track index, so the -1 of a part without a track must be
    // written by the mapping itself.
    std::array<int, midi::kPartCount> indices{};
    m_engine.Parts().MapPartTracksByName(indices);
    EXPECT_EQ(indices, (std::array<int, midi::kPartCount>{-1, 4, 2, -1, -1, -1, -1}));
    EXPECT_EQ(m_engine.Settings().PartSettings[2].on, 1);
    EXPECT_EQ(m_engine.Settings().PartSettings[3].on, 0);
    // No track is named for the drums, and their index is -1, yet the part stays on, unlike part
    // 3.
    EXPECT_EQ(m_engine.Settings().PartSettings[0].on, 1);
    EXPECT_EQ(m_engine.Settings().PartSettings[1].program, 35);
    // The tracks are listed in the order of the parts, so part 1 on track 4 comes before part 2 on
    // track 2.
    EXPECT_EQ(Song().GetVisibleTracks(), (std::vector<int>{4, 2}));
    EXPECT_EQ(m_host.playing, (std::vector<int>{4, 2}));
}

TEST_F(PartTracks, ProgramsGiveKindsAndOtherProgramsKeepThem) {
    // Program 40 belongs to no part, so the first two tracks keep their kind, 5 or none. On
    // channel 9 the same program gives the drums, since there the channel decides.
    struct Case {
        int channel;
        int program;
        int kindBefore;
        int kindAfter;
    } const cases[] = {{0, 40, 5, 5}, {0, 40, -1, -1}, {1, 33, -1, 1}, {9, 40, -1, 0},
                       {2, 5, -1, 2}, {3, 30, -1, 3}, {4, 50, -1, 4}};
    for (const Case& c : cases) {
        CMidiTrack& track = nvtest::AddTrack(Song());
        track.Properties().SetChannel(c.channel);
        track.Properties().SetProgramAt(0, c.program, -1, -1);
        track.Accompaniment().SetKind(c.kindBefore);
    }
    CSongEdit edit = m_host.EditSong(QString());
    m_engine.Parts().ClassifyTracksByProgram(edit, false);
    edit.Commit();
    // The two tracks of the starting song come first, so case i stands on track i + 2.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Track(static_cast<int>(i) + 2).Accompaniment().GetKind(), cases[i].kindAfter) << i;

    CSongEdit clearing = m_host.EditSong(QString());
    // With the flag set, a program that gives no kind clears the old one: the first track loses
    // its 5, which the run before had kept.
    m_engine.Parts().ClassifyTracksByProgram(clearing, true);
    clearing.Commit();
    EXPECT_EQ(Track(2).Accompaniment().GetKind(), -1);
}

TEST_F(PartTracks, DrumPatternAtABarReplacesTheOneStartingThereElseGoesInInOrder) {
    const int index = AddPart(0);
    const int steps = Steps();
    ASSERT_EQ(m_engine.Placed().ApplyDrumPatternAtBar(Groove("a"), 5, 0), 1);
    ASSERT_EQ(m_engine.Placed().ApplyDrumPatternAtBar(Groove("b"), 2, 0), 1);
    ASSERT_EQ(m_engine.Placed().ApplyDrumPatternAtBar(Groove("c"), 7, 2), 1);
    ASSERT_EQ(m_engine.Placed().ApplyDrumPatternAtBar(Groove("d"), 5, 0), 1);
    EXPECT_EQ(Steps(), steps + 4);
    const std::vector<CDrum>& patterns = Track(index).Accompaniment().GetDrumPatterns();
    // "a" at bar 5 is followed by "b" at bar 2, which goes in front, and "c" at bar 7, which goes
    // last; "d" then takes the place of "a" and the list stays at three.
    EXPECT_EQ(PatternNames(patterns), (std::vector<std::string>{"b", "d", "c"}));
    // Bar 7, third beat: 7 * 384 + 2 * 96 = 2880.
    EXPECT_EQ(patterns[2].header.nStartTick, BarTick(7) + 2 * kQuarter);
    // The pattern placed on the third beat sounds to the end of its bar.
    EXPECT_EQ(NoteCount(index), 4 + 4 + 2);
    int exact = 0;
    // The result is the index of the first pattern at or after the position, and exact tells
    // whether it starts right there. Bar 3 gives 1, the place for a new pattern, and bar 9 gives
    // 3, the end of the list. A track that is no part track gives -1.
    EXPECT_EQ(m_engine.Placed().FindPatternAtBar(Track(index), 5, 0, exact), 1);
    EXPECT_EQ(exact, 1);
    exact = 0;
    EXPECT_EQ(m_engine.Placed().FindPatternAtBar(Track(index), 3, 0, exact), 1);
    EXPECT_EQ(exact, 0);
    EXPECT_EQ(m_engine.Placed().FindPatternAtBar(Track(index), 9, 0, exact), 3);
    EXPECT_EQ(m_engine.Placed().FindPatternAtBar(Track(1), 0, 0, exact), -1);

    // One undo step takes the last pattern back out.
    ASSERT_EQ(m_host.recorder.undo.Undo(Song(), 1), 0);
    // As "d" had replaced "a", undoing it brings "a" back to its place in the middle instead of
    // leaving a gap at bar 5.
    EXPECT_EQ(PatternNames(Track(index).Accompaniment().GetDrumPatterns()),
              (std::vector<std::string>{"b", "a", "c"}));
}

TEST_F(PartTracks, PatternsGoOnlyToATrackOfTheirKind) {
    const int steps = Steps();
    // Track 1 is the melody, which has no part kind, so it refuses drum and chord patterns alike.
    Song().SetCurrentTrack(1);
    EXPECT_EQ(m_engine.Placed().ApplyDrumPatternAtBar(Groove("a"), 0, 0), 0);
    EXPECT_EQ(m_engine.Placed().ApplyChordPatternAtBar(Chord("c"), 0, 0), 0);
    EXPECT_EQ(m_engine.Placed().FillDrumPatternToEnd(Groove("a"), 0), 0);
    // Without a current track there is nothing to place on or delete from, and the calls return 0.
    Song().ClearCurrentTrack();
    EXPECT_EQ(m_engine.Placed().ApplyDrumPatternAtBar(Groove("a"), 0, 0), 0);
    EXPECT_EQ(m_engine.Placed().DeletePatternAtBar(0, 0), 0);
    const int piano = AddPart(2);
    const int afterAdding = Steps();
    EXPECT_EQ(m_engine.Placed().ApplyDrumPatternAtBar(Groove("a"), 0, 0), 0);
    // A refused pattern must not leave an empty undo step; the one step since the start is that of
    // adding the piano track.
    EXPECT_EQ(Steps(), afterAdding);
    EXPECT_EQ(afterAdding, steps + 1);
    EXPECT_EQ(m_engine.Placed().ApplyChordPatternAtBar(Chord("c"), 1, 0), 1);
    ASSERT_EQ(Track(piano).Accompaniment().GetChordPatterns().size(), 1u);
    EXPECT_EQ(NoteCount(piano), 1);
}

TEST_F(PartTracks, FillsStopAtTheSongsLastBar) {
    const int index = AddPart(0);
    // The arguments are the first bar and a number of bars: 8 bars from bar 4 would reach bar 11,
    // and the song ends with bar 9, so six patterns are placed.
    ASSERT_EQ(m_engine.Placed().FillDrumPatternRange(Groove("f"), 4, 8), 1);
    EXPECT_EQ(DrumBars(index), (std::vector<int>{4, 5, 6, 7, 8, 9}));
    ASSERT_EQ(m_engine.Placed().FillDrumPatternRange(Groove("g"), 1, 2), 1);
    EXPECT_EQ(DrumBars(index), (std::vector<int>{1, 2, 4, 5, 6, 7, 8, 9}));
    const int steps = Steps();
    ASSERT_EQ(m_engine.Placed().FillDrumPatternToEnd(Groove("h"), 0), 1);
    // The whole fill is a single undo step, however many bars it covers.
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(DrumBars(index), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Ten patterns for ten bars, so those standing at a bar were replaced and not doubled.
    EXPECT_EQ(PatternNames(Track(index).Accompaniment().GetDrumPatterns()), std::vector<std::string>(10, "h"));
}

TEST_F(PartTracks, DeletingWithoutAPatternAtTheBarChangesNothing) {
    const int index = AddPart(0);
    ASSERT_EQ(m_engine.Placed().ApplyDrumPatternAtBar(Groove("a"), 3, 1), 1);
    const int steps = Steps();
    const int notes = NoteCount(index);
    // The pattern starts on the bar's second beat, not at the bar.
    EXPECT_EQ(m_engine.Placed().DeletePatternAtBar(3, 1), 0);
    EXPECT_EQ(m_engine.Placed().DeletePatternAtBar(4, 0), 0);
    EXPECT_EQ(Steps(), steps);
    ASSERT_EQ(m_engine.Placed().ApplyDrumPatternAtBar(Groove("b"), 4, 0), 1);
    // The beat given does not matter here: the pattern starting at the bar itself is deleted,
    // though beat 2 is passed.
    EXPECT_EQ(m_engine.Placed().DeletePatternAtBar(4, 2), 1);
    EXPECT_EQ(PatternNames(Track(index).Accompaniment().GetDrumPatterns()), (std::vector<std::string>{"a"}));
    // With "b" gone the track is rendered again from "a" alone and has its earlier number of
    // notes.
    EXPECT_EQ(NoteCount(index), notes);
}

TEST_F(PartTracks, ChordOfAPatternAtABarIsSetAndRendered) {
    const int piano = AddPart(2);
    ASSERT_EQ(m_engine.Placed().ApplyChordPatternAtBar(Chord("c"), 2, 0), 1);
    const int steps = Steps();
    // Track 1 is no part track, so the call returns 0 and changes nothing.
    EXPECT_EQ(m_engine.Placed().SetPatternChordAt(1, 2, 0, 5, 3), 0);
    EXPECT_EQ(m_engine.Placed().SetPatternChordAt(piano, 2, 0, 5, 3), 1);
    EXPECT_EQ(Steps(), steps + 1);
    const CChord& pattern = Track(piano).Accompaniment().GetChordPatterns()[0];
    EXPECT_EQ(pattern.header.nRoot, 5);
    EXPECT_EQ(pattern.header.nMode, 3);
    // The chord kind follows the mode given, and the name gets a suffix marking the pattern as
    // adjusted.
    EXPECT_EQ(pattern.nChordKind, 3);
    EXPECT_TRUE(pattern.strName.endsWith(QStringLiteral("调整")));
    // Starts at -1, so a track rendered without notes fails the comparison below.
    int key = -1;
    for (const midi::CMidiEvent& event : Track(piano).GetEvents()) {
        if (event.IsNote() && !event.IsNoteOff())
            key = event.AsChannelMessage()->GetData1();
    }
    // The pattern's key 60 is moved up by the root 5.
    EXPECT_EQ(key, 65);
    // No pattern at the bar: nothing to change.
    EXPECT_EQ(m_engine.Placed().SetPatternChordAt(piano, 3, 0, 5, 3), 1);
    // The call returned 1 as for a change, so only the undo position shows that nothing was done.
    EXPECT_EQ(Steps(), steps + 1);
}

TEST_F(PartTracks, StepsMoveTheCursorBarByBar) {
    int bar = 5;
    int beat = 2;
    EXPECT_EQ(m_engine.Cursor().StepToNextBar(bar, beat), 6 * 384);
    EXPECT_EQ(bar, 6);
    EXPECT_EQ(beat, 0);
    // From inside bar 0 there is no bar before, so the step goes to the start of bar 0 and the
    // beat becomes 0.
    bar = 0;
    beat = 3;
    EXPECT_EQ(m_engine.Cursor().StepToPreviousBar(bar, beat), 0);
    EXPECT_EQ(bar, 0);
    EXPECT_EQ(beat, 0);
    // The host is asked to move the cursor once for each step, with the tick the step returned: 6
    // * 384 = 2304, then 0.
    EXPECT_EQ(m_chordHost.calls, (std::vector<std::string>{"MoveCursor(2304,1)", "MoveCursor(0,1)"}));
}

TEST_F(PartTracks, AllPartTracksInOneStepDetachedOrNot) {
    const int steps = Steps();
    m_engine.Parts().CreateAllPartTracks(false);
    EXPECT_EQ(Steps(), steps + 1);
    // Two tracks of the starting song and seven parts make nine.
    ASSERT_EQ(Song().GetTrackCount(), 2 + midi::kPartCount);
    for (int part = 0; part < midi::kPartCount; ++part) {
        EXPECT_EQ(Track(2 + part).Accompaniment().GetKind(), part);
        EXPECT_EQ(Track(2 + part).GetChannel(), midi::kPartChannels[static_cast<std::size_t>(part)]);
    }
    // Asked again, the parts' tracks are found and none is added.
    m_engine.Parts().CreateAllPartTracks(false);
    EXPECT_EQ(Song().GetTrackCount(), 2 + midi::kPartCount);

    // The melody on track 1 goes and track 0 stays, so the parts move down by one and the drums
    // are now track 1.
    CSongEdit edit = m_host.EditSong(QString());
    m_engine.Parts().RemoveOrdinaryTracks(edit);
    edit.Commit();
    EXPECT_EQ(Song().GetTrackCount(), 1 + midi::kPartCount);
    EXPECT_EQ(Track(1).Accompaniment().GetKind(), 0);

    // Detaching reuses the tracks found and takes away only their mark as accompaniment: the count
    // stays the same, and the track of part 1 still has its program 33.
    m_engine.Parts().CreateAllPartTracks(true);
    EXPECT_EQ(Song().GetTrackCount(), 1 + midi::kPartCount);
    for (int i = 1; i < Song().GetTrackCount(); ++i)
        EXPECT_FALSE(Track(i).IsAccompaniment()) << i;
    EXPECT_EQ(Track(2).Properties().GetFirstProgram(), 33);
}

TEST_F(PartTracks, RenderingWithTheProgramSetsThePartsProgram) {
    const int piano = AddPart(3);
    ASSERT_EQ(m_engine.Placed().ApplyChordPatternAtBar(Chord("c"), 0, 0), 1);
    // The track was made with the old program, so 29 can reach it only through the rendering
    // below.
    m_engine.Settings().PartSettings[3].program = 29;
    CSongEdit edit = m_host.EditSong(QString());
    CMidiTrack& track = *edit.Track(piano);
    m_engine.Parts().RenderPartTrackWithProgram(track, 3);
    edit.Commit();
    EXPECT_EQ(Track(piano).Properties().GetFirstProgram(), 29);
    // Rendering replaces the notes of the track, so the pattern's one note is not there twice.
    EXPECT_EQ(NoteCount(piano), 1);
    // An ordinary track has no patterns to render from, and the call returns 0.
    EXPECT_EQ(m_engine.Parts().RenderPartTrack(Track(1), false), 0);
}

TEST_F(PartTracks, EngineDefaults) {
    EXPECT_EQ(m_engine.Settings().StyleCategories.size(), 16u);
    EXPECT_EQ(m_engine.Settings().StyleCategories.front(), QStringLiteral("流行"));
    EXPECT_EQ(m_engine.Settings().StyleCategories.back(), QStringLiteral("演艺者"));
    EXPECT_EQ(m_engine.Settings().PartSettings[1], (midi::StyleChannelSetting{1, 33, 100, 64, -1, -1}));
    // The drums have no program of their own, which is why their track reads program 0.
    EXPECT_EQ(m_engine.Settings().PartSettings[0].program, -1);
    EXPECT_EQ(m_engine.Settings().bMaxVolume, 1);
    EXPECT_EQ(m_engine.Settings().nIntroOption, 0);
    EXPECT_EQ(m_engine.Settings().DefaultMeterSets[1].name, QStringLiteral("无路径"));
    EXPECT_EQ(midi::CPartTracks::PartTrackName(4), QStringLiteral("弦乐"));
    // Part 5 has no fixed name, and the result is an empty string.
    EXPECT_EQ(midi::CPartTracks::PartTrackName(5), QString());
}

} // namespace
