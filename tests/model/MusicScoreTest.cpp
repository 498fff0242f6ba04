/*
 * Tests a song as the holder of shared tracks: building, copying, reordering, splitting, merging,
 * rescaling, and reading titles, tempo and markers from the events. CSongBuilder changes a song's
 * content directly, while CSongEdit first replaces a track by a copy, so that other songs holding
 * the same track do not see the change. Several tests keep a snapshot song or a track pointer from
 * before a step to prove this. The observer in the fixture counts what the song reports, which
 * fixes how often a change is told. Unless a test sets another resolution, a quarter has 96 ticks
 * and a 4/4 bar 384.
 */
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "model/SongEdit.h"

#include "model/MetaMessage.h"
#include "model/MidiTrack.h"
#include "model/NoteOnMessage.h"
#include "tests/support/ChangeCounter.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/UndoRecorder.h"
#include "texts/LangTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace {

using nvtest::Describe;
using nvtest::MetaEvent;

class Song : public ::testing::Test {
protected:
    void SetUp() override { m_song.SetObserver(&m_observer); }

    // Declared before the song, so the observer is destroyed after it and the song's pointer to it
    // stays valid throughout.
    nvtest::CChangeCounter m_observer;
    CMusicScore m_song;
};

TEST_F(Song, NewSongHasATempoTrackAndTrackOne) {
    // The returned track is the first one for music, at index 1; index 0 belongs to the tempo
    // track.
    midi::CMidiTrack* first = CSongBuilder(m_song).NewSong();
    ASSERT_EQ(m_song.GetTrackCount(), 2);
    EXPECT_EQ(first, m_song.GetTrack(1));
    // Track 0 begins with the six title texts in a fixed order, followed by tempo, meter and key.
    // With the End of Track that makes ten events.
    EXPECT_EQ(Describe(*m_song.GetTrack(0)),
              "0:name 0:name 0:text 0:text 0:other 0:text 0:tempo 0:meter 0:key 0:eot");
    EXPECT_EQ(m_song.GetTrack(0)->GetName(), QString::fromUtf8("未命名"));
    EXPECT_EQ(Describe(*first), "0:name 0:cc7=127 0:cc10=64 0:pc0 0:eot");
    EXPECT_EQ(first->GetName(), QString::fromUtf8("音轨 1"));
    EXPECT_EQ(first->GetChannel(), 0);
    EXPECT_EQ(m_song.GetPPQ(), 96);
    EXPECT_EQ(m_song.GetFormat(), 1);
    EXPECT_TRUE(m_song.GetMeasureInfo().IsMeterKeyFromEvents());
    ASSERT_EQ(m_song.GetMeasureInfo().GetBarLines().size(), 1u);
    EXPECT_EQ(m_song.GetMeasureInfo().GetBarLines()[0].kind, kBarLineFinal);
    EXPECT_EQ(m_song.GetTempoMap().GetBpmAt(0, true), 120);
    // Building the song takes many inserts but is told as one change.
    EXPECT_EQ(m_observer.changes, 1);
}

TEST_F(Song, CopySharesTracksUntilOneIsCopiedForEditing) {
    CSongBuilder(m_song).NewSong();
    // CurrentTrack below works on this index, and a new song has no current track until one is
    // set.
    m_song.SetCurrentTrack(1);
    CMusicScore snapshot;
    CSongBuilder(snapshot).CopyFrom(m_song);
    EXPECT_EQ(snapshot.GetTrack(0), m_song.GetTrack(0));
    EXPECT_EQ(snapshot.GetTrack(1), m_song.GetTrack(1));
    nvtest::CUndoRecorder history;
    CSongEdit edit(m_song, history);
    // Asking for the track is what separates the two songs: m_song now holds a copy and the
    // snapshot keeps the original. Tracks nobody asked for, here track 0, stay shared.
    midi::CMidiTrack* copy = edit.CurrentTrack();
    ASSERT_NE(copy, nullptr);
    copy->InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
    EXPECT_NE(snapshot.GetTrack(1), m_song.GetTrack(1));
    EXPECT_EQ(snapshot.GetTrack(0), m_song.GetTrack(0));
    EXPECT_EQ(snapshot.GetTrack(1)->GetEventCount(), 5) << "the snapshot's track is untouched";
    // A note adds two events, note on and note off, so 5 becomes 7.
    EXPECT_EQ(m_song.GetTrack(1)->GetEventCount(), 7);
}

TEST_F(Song, CopyForEditRefusesIndicesOutsideTheSong) {
    nvtest::CUndoRecorder history;
    {
        CSongEdit edit(m_song, history);
        // With no tracks there is nothing to copy, and the edit must not count as a change.
        edit.AllTracks();
        EXPECT_EQ(edit.CurrentTrack(), nullptr);
        EXPECT_FALSE(edit.HasChanges()) << "a song without tracks";
    }
    CSongBuilder(m_song).NewSong();
    CSongEdit edit(m_song, history);
    // The new song has tracks 0 and 1, so 2 is the first index outside it.
    EXPECT_EQ(edit.Track(2), nullptr);
    const midi::CMidiTrack* before = m_song.GetTrack(0);
    // Here each track is replaced by a copy. The pointer changes while the ten events are all
    // there.
    edit.AllTracks();
    EXPECT_NE(m_song.GetTrack(0), before);
    EXPECT_EQ(m_song.GetTrack(0)->GetEventCount(), 10);
}

// A move returns the track's new index, or -1 when it is refused. Track 0 stays in front, track 1
// cannot take its place, and the last track cannot go down. Index 4 lies outside a song of four
// tracks.
TEST_F(Song, TracksZeroAndOneNeverMoveUp) {
    for (int i = 0; i < 4; ++i)
        nvtest::AddTrack(m_song);
    CSongBuilder(m_song).Track(2)->GetSymbols().push_back(std::make_unique<nvtest::CTestSymbol>(1));
    CSongBuilder(m_song).RenumberTrackSymbols();
    const std::pair<int, int> up[] = {{0, -1}, {1, -1}, {2, 1}, {3, 2}, {4, -1}};
    for (const auto& [index, result] : up) {
        // Each case gets a new song, since a successful move would change the order for the next
        // one.
        CMusicScore song;
        for (int i = 0; i < 4; ++i)
            nvtest::AddTrack(song);
        EXPECT_EQ(CSongBuilder(song).MoveTrackUp(index), result) << "up " << index;
    }
    const std::pair<int, int> down[] = {{0, -1}, {1, 2}, {2, 3}, {3, -1}};
    for (const auto& [index, result] : down) {
        CMusicScore song;
        for (int i = 0; i < 4; ++i)
            nvtest::AddTrack(song);
        EXPECT_EQ(CSongBuilder(song).MoveTrackDown(index), result) << "down " << index;
    }
    const midi::CMidiTrack* moved = m_song.GetTrack(2);
    // The move changes only the order of the tracks. Their symbols still carry the old track index
    // 2 until RenumberTrackSymbols writes the new one.
    EXPECT_EQ(CSongBuilder(m_song).MoveTrackDown(2), 3);
    EXPECT_EQ(m_song.GetTrack(3), moved);
    EXPECT_EQ(moved->GetSymbols().front()->GetTrackIndex(), 2) << "renumbered by the caller, on copies";
    CSongBuilder(m_song).RenumberTrackSymbols();
    EXPECT_EQ(moved->GetSymbols().front()->GetTrackIndex(), 3);
}

TEST_F(Song, ShowAllTracksShowsEveryTrackButTheTempoTrack) {
    nvtest::AddTrack(m_song);
    CSongBuilder(m_song).ShowAllTracks();
    // With the tempo track alone there is nothing to show, so no track becomes current.
    EXPECT_TRUE(m_song.GetVisibleTracks().empty());
    EXPECT_EQ(m_song.GetCurrentTrack(), -1);
    nvtest::AddTrack(m_song);
    nvtest::AddTrack(m_song);
    CSongBuilder(m_song).ShowAllTracks();
    EXPECT_EQ(m_song.GetVisibleTracks(), (std::vector<int>{1, 2}));
    // No track was current before, so the first visible one is chosen.
    EXPECT_EQ(m_song.GetCurrentTrack(), 1);
    EXPECT_EQ(m_song.SetCurrentTrack(2), 0);
    CSongBuilder(m_song).ShowAllTracks();
    EXPECT_EQ(m_song.GetCurrentTrack(), 2) << "the last track stays current";
    // An index outside the song comes back as the result and the current track stays; a valid one
    // gave 0 above.
    EXPECT_EQ(m_song.SetCurrentTrack(7), 7);
    EXPECT_EQ(m_song.GetCurrentTrack(), 2);
}

// A track list starts at track 1: each entry numbered, a hidden track marked.
TEST_F(Song, TrackListTextsNumberTheTracksAfterTheTempoTrackAndMarkHiddenOnes) {
    EXPECT_TRUE(CMusicScore().TrackListTexts().empty());
    CMusicScore song;
    // The first track added is the tempo track. It gets no entry, so the number in each text
    // equals the track's index.
    nvtest::AddTrack(song);
    // The empty name checks that such a track still has its entry, with the number alone.
    for (const char* name : {"Violin", "Viola", ""})
        nvtest::AddTrack(song).Properties().SetName(QString::fromUtf8(name));
    CSongBuilder(song).Track(2)->Settings().SetVisible(0);
    EXPECT_EQ(song.TrackListTexts(), (std::vector<QString>{QStringLiteral("1:Violin"), QStringLiteral("2:Viola(隐藏)"),
                                                          QStringLiteral("3:")}));
}

// The single track mixes a name, a tempo and events on channels 0, 3 and 9. Meta events go to
// track 0, and each channel in use gets a track in ascending order, which makes 4. Unused channels
// get none.
TEST_F(Song, SplitFormatZeroMakesOneTrackPerChannel) {
    CSongBuilder(m_song).SetFormat(0);
    midi::CMidiTrack& only = nvtest::AddTrack(m_song);
    only.InsertEvent(0, MetaEvent(0x03, "41 00"), 1);
    only.InsertEvent(0, nvtest::ProgramEvent(3, 5), 1);
    only.InsertNote(10, nvtest::NoteOnEvent(0, 60, 100, 20));
    only.InsertNote(20, nvtest::NoteOnEvent(9, 36, 100, 20));
    only.InsertEvent(50, MetaEvent(0x51, "07 A1 20"), 1);
    const platform::Reported<int> split = CSongBuilder(m_song).SplitFormat0();
    EXPECT_EQ(split.value, 4);
    EXPECT_EQ(split.box, std::nullopt);
    EXPECT_EQ(m_song.GetFormat(), 1);
    // Each new track ends at its own last event: 50 for the meta events, 30 for channel 0.
    EXPECT_EQ(Describe(*m_song.GetTrack(0)), "0:name 50:tempo 50:eot");
    EXPECT_EQ(Describe(*m_song.GetTrack(1)), "0:name 10:on60 30:off60 30:eot");
    // The names count channels from 1, so channels 0, 3 and 9 become 1, 4 and 10.
    EXPECT_EQ(m_song.GetTrack(1)->GetName(), QStringLiteral("F0Track1"));
    EXPECT_EQ(m_song.GetTrack(2)->GetName(), QStringLiteral("F0Track4"));
    EXPECT_EQ(Describe(*m_song.GetTrack(2)), "0:name 0:pc5 0:eot") << "a lone program change keeps its track";
    EXPECT_EQ(m_song.GetTrack(3)->GetName(), QStringLiteral("F0Track10"));
    // Events keep their ticks but get new neighbours, so each delta has to be worked out again
    // from the event now before it.
    for (int t = 0; t < 4; ++t)
        EXPECT_TRUE(nvtest::DeltasAreConsistent(m_song.GetTrack(t)->GetEvents())) << Describe(*m_song.GetTrack(t));
}

// Only a drum track whose clef is still the automatic one takes the percussion
// clef; a clef the track holds stays, and so does its clef list.
TEST_F(Song, DrumTracksWithAnAutomaticClefTakeThePercussionClef) {
    struct Case {
        int channel;
        int clef;
        int expected;
    };
    // Channels count from 0, so 9 is the General MIDI drum channel and 10 is an ordinary one. A
    // clef of -1 means automatic.
    const Case cases[] = {{9, -1, ClefItem::kPercussion}, {9, ClefItem::kBass, ClefItem::kBass},
                          {9, ClefItem::kTreble, ClefItem::kTreble}, {0, -1, -1}, {10, -1, -1}};
    for (const Case& c : cases) {
        midi::CMidiTrack& track = nvtest::AddTrack(m_song);
        track.Properties().SetChannel(c.channel);
        track.Settings().SetTrackClef(c.clef);
        // The clef list is set together with a chosen clef. For an automatic clef it keeps what a
        // new track has.
        if (c.clef >= 0)
            track.Settings().GetClefs().SetInitialClef(c.clef);
    }
    // Of the five tracks only the first meets both conditions, being on channel 9 with an
    // automatic clef.
    EXPECT_EQ(CSongBuilder(m_song).GiveDrumTracksPercussionClef(), 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const midi::CTrackScoreSettings& settings = m_song.GetTrack(static_cast<int>(i))->Settings();
        SCOPED_TRACE("track " + std::to_string(i));
        EXPECT_EQ(settings.GetTrackClef(), cases[i].expected);
        ASSERT_EQ(settings.GetClefs().GetItems().size(), 1u);
        // The largest of the expected clef and 0 turns the automatic -1 into 0, the kind the list
        // has at measure 0 for such a track.
        EXPECT_EQ(settings.GetClefs().GetItems().front().kind, std::max(cases[i].expected, 0))
            << "measure 0 has the track's clef, treble while automatic";
    }
}

TEST_F(Song, SplitFormatZeroRefusesOtherSongs) {
    // While this object lives it records message boxes, so a box shown by the song itself would be
    // found below.
    nvtest::CScriptedMessageBoxes boxes;
    nvtest::AddTrack(m_song);
    const platform::Reported<int> split = CSongBuilder(m_song).SplitFormat0();
    EXPECT_EQ(split.value, 0);
    // The refusal travels in the result next to the value 0, and the track is left unsplit.
    EXPECT_EQ(split.box, (platform::MessageBoxRequest{QString::fromUtf8("不是格式0的Midi文件不能作转换!"), QString(),
                                                      platform::MsgButtons::Ok, platform::MsgIcon::None}));
    EXPECT_TRUE(boxes.Shown().empty()) << "the caller shows the box";
    EXPECT_EQ(m_song.GetTrackCount(), 1);
}

TEST_F(Song, PreparingALoadedSongAddsATempoTrackInFrontOfMusic) {
    midi::CMidiTrack& music = nvtest::AddTrack(m_song);
    music.InsertEvent(0, MetaEvent(0x58, "03 02 18 08"), 1);
    music.InsertEvent(0, MetaEvent(0x51, "06 1A 80"), 1);
    // The length -1 and the plain insert leave the note without a note off, so the preparation has
    // to close it.
    music.InsertEvent(0, nvtest::NoteOnEvent(2, 60, 100, -1), 1);
    // Track 0 holds a note and cannot serve as the tempo track. A new one goes in front, and the
    // music moves to index 1 as the same object, so the reference stays good.
    EXPECT_EQ(CSongBuilder(m_song).PrepareLoadedSong(0), 1);
    ASSERT_EQ(m_song.GetTrackCount(), 2);
    EXPECT_EQ(m_song.GetTrack(1), &music);
    EXPECT_EQ(music.GetChannel(), 2);
    EXPECT_EQ(m_song.GetMeasureInfo().GetChanges().front().numerator, 3);
    // 0x061A80 is 400000 microseconds per quarter note, and 60000000 / 400000 = 150.
    EXPECT_EQ(m_song.GetTempoMap().GetBpmAt(0, true), 150) << "the tempo moved into the new tempo track";
    // The meter stays in the music track, only the tempo leaves it. The note off comes two
    // quarters after the note on, at 192.
    EXPECT_EQ(Describe(music), "0:meter 0:on60 192:off60 192:eot");
}

TEST_F(Song, TitleMetasKeepAShortTracksName) {
    midi::CMidiTrack& track = nvtest::AddTrack(m_song);
    track.InsertEvent(0, MetaEvent(0x03, "4F 6C 64 00"), 1);
    CSongBuilder(m_song).Title().SetText(CTitleTexts::kTitle, QStringLiteral("Song"));
    // The six title events go in front, and the track's old name follows them as the seventh.
    m_song.WriteTitleMetas(track);
    EXPECT_EQ(Describe(track), "0:name 0:name 0:text 0:text 0:other 0:text 0:name 0:eot");
    // The second call finds a longer track and takes out the texts and names it holds before
    // writing the six again. The old name goes too, so 8 events become 7.
    m_song.WriteTitleMetas(track);
    EXPECT_EQ(track.GetEventCount(), 7) << "a longer track loses its old texts";
}

// Track 0 as an edit hands it: every text, notice and name goes, wherever it
// stands and however short the track, other events stay, and the edit is left
// to tell the change.
TEST_F(Song, TitleEventsReplaceEveryTitleTextOfTheTrack) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, midi::CMidiEvent>> events;
    };
    std::vector<Case> cases;
    // Events are move-only, and a braced list would have to copy them. Each case therefore starts
    // empty and its events are added one by one.
    cases.push_back({"a name alone", {}});
    cases.back().events.emplace_back(0, MetaEvent(0x03, "4F 6C 64 00"));
    cases.push_back({"texts later on", {}});
    cases.back().events.emplace_back(0, MetaEvent(0x01, "41 00"));
    cases.back().events.emplace_back(480, MetaEvent(0x01, "42 00"));
    cases.back().events.emplace_back(960, MetaEvent(0x02, "43 00"));
    cases.back().events.emplace_back(960, MetaEvent(0x51, "07 A1 20"));
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMusicScore song;
        song.SetObserver(&m_observer);
        midi::CMidiTrack& track = nvtest::AddTrack(song);
        for (auto& [tick, event] : c.events)
            track.InsertEvent(tick, std::move(event), 1);
        // Noted before the writing, so that the check below tells whether the tempo event was
        // kept.
        const bool withTempo = Describe(track).find("tempo") != std::string::npos;
        CSongBuilder(song).Title().SetText(CTitleTexts::kComposer, QStringLiteral("Ann"));
        // Taken after the setup, so only what WriteTitleEvents itself reports would change the
        // count.
        const int changes = m_observer.changes;
        song.WriteTitleEvents(track);
        const std::string described = Describe(track);
        EXPECT_EQ(described.rfind("0:name 0:name 0:text 0:text 0:other 0:text ", 0), 0u) << described;
        // The offsets lie behind the last match in the six new entries. The prefix is 43
        // characters long, with its last "text" at 38 and its last "name" at 9, so searches from
        // 40 and 20 find only titles left over from before.
        EXPECT_EQ(described.find("text", 40), std::string::npos) << described;
        EXPECT_EQ(described.find("name", 20), std::string::npos) << described;
        EXPECT_EQ(described.find("tempo") != std::string::npos, withTempo);
        // The third title event holds the composer.
        EXPECT_EQ(track.GetEvents()[2].AsMetaMessage()->GetText(), QStringLiteral("Ann"));
        // WriteTitleMetas reports a change to the observer, this call does not. A caller outside
        // an edit has to report it on its own.
        EXPECT_EQ(m_observer.changes, changes);
    }
}

TEST_F(Song, EachChangeReachesTheObserverOnceAndACopyHasNone) {
    midi::CMidiTrack& track = nvtest::AddTrack(m_song);
    m_song.WriteTitleMetas(track);
    // The count is 1 although a track was added first: adding it tells nothing, the titles do.
    EXPECT_EQ(m_observer.changes, 1) << "six texts written, one change";
    CMusicScore copy;
    // The copy gets the tracks and texts but not the observer, so its own two changes below leave
    // the count at 1.
    CSongBuilder(copy).CopyFrom(m_song);
    copy.WriteTitleMetas(*CSongBuilder(copy).Track(0));
    CSongBuilder(copy).ImportTitle(0);
    EXPECT_EQ(m_observer.changes, 1) << "copying the content leaves the observer behind";
    CSongBuilder(m_song).ImportTitle(0);
    EXPECT_EQ(m_observer.changes, 2);
    // A null observer is allowed and switches the reports off.
    m_song.SetObserver(nullptr);
    m_song.WriteTitleMetas(track);
    EXPECT_EQ(m_observer.changes, 2);
}

TEST_F(Song, EachChangeOfTheCurrentTrackIsToldOnce) {
    CSongBuilder(m_song).NewSong();
    nvtest::AddTrack(m_song);
    ASSERT_EQ(m_song.GetCurrentTrack(), -1);
    m_song.SetCurrentTrack(1);
    m_song.SetCurrentTrack(2);
    m_song.SetCurrentTrack(2);
    m_song.SetCurrentTrack(9);
    // Minus one counts as outside the song here, so it cannot clear the current track. Track 2
    // stays current until the next call.
    m_song.SetCurrentTrack(-1);
    m_song.SetCurrentTrack(1);
    EXPECT_EQ(m_observer.currentTracks, (std::vector<int>{1, 2, 1}))
        << "the same track again, or one outside the song, tells nothing";
    EXPECT_EQ(m_song.GetCurrentTrack(), 1);
}

TEST_F(Song, ImportTitleReadsTrackZero) {
    midi::CMidiTrack& tempo = nvtest::AddTrack(m_song);
    // Text events are used by their order: the first is the composer, the second the lyricist, and
    // the rest are joined into the remark, "c" and "d" giving "cd".
    for (const char* text : {"61", "62", "63", "64"})
        tempo.InsertEvent(0, MetaEvent(0x01, text), 1);
    // The name and the notice stand after the texts, which shows that their type decides where
    // they go and not their place in the track.
    tempo.InsertEvent(0, MetaEvent(0x03, "54 31 00"), 1);
    tempo.InsertEvent(0, MetaEvent(0x02, "A9 20 32 30 32 36 00"), 1);
    // Set beforehand to show that the import clears old texts: track 0 has no second name, so this
    // one ends up empty.
    CSongBuilder(m_song).Title().SetText(CTitleTexts::kSecondTitle, QStringLiteral("kept"));
    CSongBuilder(m_song).ImportTitle(0);
    const CTitleTexts& title = m_song.GetTitle();
    EXPECT_EQ(title.GetText(CTitleTexts::kTitle), QStringLiteral("T1"));
    EXPECT_EQ(title.GetText(CTitleTexts::kSecondTitle), QString()) << "defaults first, then no second name";
    EXPECT_EQ(title.GetText(CTitleTexts::kComposer), QStringLiteral("a"));
    EXPECT_EQ(title.GetText(CTitleTexts::kLyricist), QStringLiteral("b"));
    EXPECT_EQ(title.GetText(CTitleTexts::kRemark), QStringLiteral("cd"));
    // The first byte is not ASCII, so only the last four characters are compared, which do not
    // depend on how that byte is decoded.
    EXPECT_EQ(title.GetText(CTitleTexts::kRightsNotice).right(4), QStringLiteral("2026"));

    CSongBuilder(m_song).Title().SetText(CTitleTexts::kComposer, QStringLiteral("kept"));
    // The song has one track, so index 1 is outside it. Nothing is read, and the texts are not
    // reset either.
    CSongBuilder(m_song).ImportTitle(1);
    EXPECT_EQ(m_song.GetTitle().GetText(CTitleTexts::kComposer), QStringLiteral("kept"));

    CMusicScore empty;
    // A song without any track is treated differently: the import throws.
    EXPECT_THROW(CSongBuilder(empty).ImportTitle(0), std::invalid_argument);
}

TEST_F(Song, BarCountsOfThisSong) {
    EXPECT_EQ(m_song.GetLastTick(), 0);
    nvtest::AddTrack(m_song);
    midi::CMidiTrack& melody = nvtest::AddTrack(m_song);
    midi::CMidiTrack& accompaniment = nvtest::AddTrack(m_song);
    EXPECT_EQ(m_song.GetLastTick(), 0);
    // Two bars and 5 ticks, so the melody reaches into its third bar.
    melody.InsertEvent(384 * 2 + 5, nvtest::ControllerEvent(0, 7, 1), 1);
    accompaniment.Accompaniment().SetKind(1);
    accompaniment.InsertEvent(384 * 6, nvtest::ControllerEvent(0, 7, 1), 1);
    EXPECT_EQ(m_song.GetLastTick(), 384 * 6);
    // The bar count includes the bar in which the last tick falls: 2304 / 384 + 1 = 7.
    EXPECT_EQ(m_song.GetBarCount(), 7);
    // Used bars leave the accompaniment out and round up: 773 / 384 gives 3. With the
    // accompaniment it would have been 6.
    EXPECT_EQ(m_song.GetUsedBarCount(), 3);
    EXPECT_EQ(m_song.GetTrackBarCount(1), 1) << "the grid has no measures yet";
    // A track index outside the song counts 0 bars, while an existing track counts at least 1
    // here.
    EXPECT_EQ(m_song.GetTrackBarCount(9), 0);
}

TEST_F(Song, EachSongCountsBarsUpToItsOwnMeasureLimit) {
    CMusicScore other;
    for (CMusicScore* song : {&m_song, &other}) {
        nvtest::AddTrack(*song);
        // The event stands exactly on a bar line at 3456. It opens bar 10 for the bar count, but
        // only 9 bars before it are used.
        nvtest::AddTrack(*song).InsertEvent(384 * 9, nvtest::ControllerEvent(0, 7, 1), 1);
    }
    SongOptions limited;
    limited.measureLimit = 4;
    other.SetOptions(limited);
    EXPECT_EQ(m_song.GetBarCount(), 10);
    EXPECT_EQ(m_song.GetUsedBarCount(), 9);
    EXPECT_EQ(m_song.GetTrack(1)->Events().GetBarCount(), 1) << "the grid has no measures yet";
    // The limit of 4 caps the used bars at 4 and the bar count at one more, 5. The other song
    // keeps its 10 and 9.
    EXPECT_EQ(other.GetBarCount(), 5);
    EXPECT_EQ(other.GetUsedBarCount(), 4);
    // A track counts bars on its song's grid, so the counts of 1 above become 4 and 10 once the
    // grids are built.
    CSongBuilder(other).MeasureInfo().UpdateMeasureCount(0, 60);
    CSongBuilder(m_song).MeasureInfo().UpdateMeasureCount(0, 60);
    EXPECT_EQ(other.GetTrack(1)->Events().GetBarCount(), 4);
    EXPECT_EQ(m_song.GetTrack(1)->Events().GetBarCount(), 10);
}

TEST_F(Song, CopyingTheContentLeavesTheOptionsAndThePlayListsFlag) {
    SongOptions options;
    options.scoreType = 1;
    m_song.SetOptions(options);
    // Cleared first because the other song's flag is set: if the copy took the flag along, it
    // would be set here afterwards.
    m_song.ClearPlayListsDirty();
    CMusicScore other;
    EXPECT_TRUE(other.PlayListsDirty()) << "a new song's play lists are still to be built";
    CSongBuilder(m_song).CopyFrom(other);
    EXPECT_EQ(m_song.GetOptions(), options);
    EXPECT_FALSE(m_song.PlayListsDirty());
    other.ClearPlayListsDirty();
    m_song.SetPlayListsDirty();
    EXPECT_FALSE(other.PlayListsDirty()) << "each song has its own flag";
}

TEST_F(Song, RemovingAccompanimentLeavesSharedTracksIntact) {
    CSongBuilder(m_song).NewSong();
    midi::CMidiTrack& part = nvtest::AddTrack(m_song);
    // This kind marks the track as accompaniment, which is what the removal below looks for.
    part.Accompaniment().SetKind(0);
    part.InsertNote(0, nvtest::NoteOnEvent(9, 36, 100, 48));
    CMusicScore snapshot;
    CSongBuilder(snapshot).CopyFrom(m_song);
    // The song drops its hold on the track instead of emptying it, so the snapshot still has the
    // note on, note off and End of Track. The visible list is brought up to date as well.
    CSongBuilder(m_song).RemoveAccompanimentTracks();
    EXPECT_EQ(m_song.GetTrackCount(), 2);
    EXPECT_EQ(snapshot.GetTrack(2)->GetEventCount(), 3) << "the snapshot still plays the part";
    EXPECT_EQ(m_song.GetVisibleTracks(), (std::vector<int>{1}));
}

TEST_F(Song, RescaleTicksMovesEveryEvent) {
    midi::CMidiTrack& track = nvtest::AddTrack(m_song);
    track.InsertEvent(480, MetaEvent(0x06, "41"), 1);
    track.InsertEvent(960, nvtest::ControllerEvent(0, 7, 1), 1);
    // Going from 96 to 48 halves each tick, 480 to 240 and 960 to 480. The call also collects the
    // markers, so the list can be read without a separate Collect.
    CSongBuilder(m_song).RescaleTicks(48);
    EXPECT_EQ(m_song.GetPPQ(), 48);
    EXPECT_EQ(Describe(track), "240:other 480:cc7=1 480:eot");
    EXPECT_TRUE(nvtest::DeltasAreConsistent(track.GetEvents()));
    ASSERT_EQ(m_song.GetMarkers().GetMarkers().size(), 1u);
    EXPECT_EQ(m_song.GetMarkers().GetMarkers()[0].text, QStringLiteral("A"));
}

// A marker goes in after the events of its tick and tells its place among the
// track's markers, from 1; the list collects it with its text.
TEST_F(Song, AMarkerGoesInAfterItsTickAndTellsItsPlace) {
    midi::CMidiTrack& track = nvtest::AddTrack(m_song);
    track.InsertEvent(96, nvtest::ControllerEvent(0, 7, 1), 1);
    struct Case {
        int tick;
        const char* text;
        int place;
    };
    // The rows are not in tick order. "Intro" at tick 0 goes in front of "Verse" and is again
    // place 1. "Again" at 96 follows both and gets 3. The last one lies beyond the track's end and
    // pushes the End of Track to 384.
    const Case cases[] = {{96, "Verse", 1}, {0, "Intro", 1}, {96, "Again", 3}, {384, "End", 4}};
    for (const Case& c : cases)
        EXPECT_EQ(InsertMarkerEvent(track, c.tick, QString::fromUtf8(c.text)), c.place) << c.text;
    EXPECT_EQ(Describe(track), "0:other 96:cc7=1 96:other 96:other 384:other 384:eot");
    EXPECT_TRUE(nvtest::DeltasAreConsistent(track.GetEvents()));
    // Inserting changes only the track; the song's marker list has to be collected again to show
    // it.
    m_song.GetMarkers().Collect(m_song);
    std::vector<QString> texts;
    for (const MarkerRef& marker : m_song.GetMarkers().GetMarkers())
        texts.push_back(marker.text);
    EXPECT_EQ(texts, (std::vector<QString>{"Intro", "Verse", "Again", "End"}));
    // Index 4 comes after "Intro", the controller, "Verse" and "Again". "End" has three letters
    // and the zero makes 4.
    const midi::CMetaMessage* end = track.GetEvents()[4].AsMetaMessage();
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->GetLength(), 4) << "the text keeps its terminating zero";
}

// Ticks are the reference: each goes to the nearest tick of the new resolution,
// so that an event on the beat stays on it, and the deltas follow from them.
TEST_F(Song, RescaledTicksAreRoundedAndTheDeltasFollow) {
    ASSERT_TRUE(CSongBuilder(m_song).SetPPQ(1100));
    midi::CMidiTrack& track = nvtest::AddTrack(m_song);
    // 549 * 360 / 1100 is 179.67, which must become 180; cutting off the fraction would give 179.
    // The other two fall exactly on 360 and 720.
    for (int tick : {549, 1100, 2200})
        track.InsertEvent(tick, nvtest::ControllerEvent(0, 7, 1), 1);
    // This delta is made wrong on purpose. A rescale that worked from the deltas would move the
    // events after it, one that works from the ticks is not affected.
    track.GetEvents()[1].SetDelta(0);
    CSongBuilder(m_song).RescaleTicks(360);
    EXPECT_EQ(Describe(track), "180:cc7=1 360:cc7=1 720:cc7=1 720:eot");
    EXPECT_TRUE(nvtest::DeltasAreConsistent(track.GetEvents()));
}

// The track count is a 16-bit number: a full song takes no more tracks, and its
// preparation puts no tempo track in front of a track 0 that holds music.
TEST_F(Song, AFullSongTakesNoMoreTracks) {
    for (int i = 0; i < CMusicScore::kMaxTrackCount; ++i)
        ASSERT_EQ(CSongBuilder(m_song).AppendTrack(std::make_shared<midi::CMidiTrack>(&m_song)), i);
    // With a note in track 0 the preparation would normally put a tempo track in front, so the
    // full song is the only thing that prevents it.
    CSongBuilder(m_song).Track(0)->InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
    // An append returns the new track's index, and -1 when the limit is reached.
    EXPECT_EQ(CSongBuilder(m_song).AppendTrack(std::make_shared<midi::CMidiTrack>(&m_song)), -1);
    EXPECT_EQ(m_song.GetTrackCount(), CMusicScore::kMaxTrackCount);
    // The preparation still reports 1 without the tempo track, and track 0 keeps its place and its
    // note.
    EXPECT_EQ(CSongBuilder(m_song).PrepareLoadedSong(0), 1);
    EXPECT_EQ(m_song.GetTrackCount(), CMusicScore::kMaxTrackCount);
    EXPECT_EQ(Describe(*m_song.GetTrack(0)), "0:on60 96:off60 96:eot");
}

TEST_F(Song, RemovingATrackMovesTheLaterOnesDownAndLeavesItToItsOtherHolders) {
    CSongBuilder(m_song).NewSong();
    nvtest::AddTrack(m_song);
    nvtest::AddTrack(m_song);
    // A second owner is kept here, so the track outlives its removal and the count of owners can
    // be checked.
    const CMusicScore::SharedTrack removed = m_song.ShareTrack(1);
    const midi::CMidiTrack* later = m_song.GetTrack(2);
    // The song has four tracks, so these are the nearest indices outside it. Both are refused and
    // nothing is removed.
    for (const int outside : {-1, 4})
        EXPECT_FALSE(CSongBuilder(m_song).RemoveTrack(outside)) << outside;
    EXPECT_EQ(m_song.GetTrackCount(), 4);
    EXPECT_TRUE(CSongBuilder(m_song).RemoveTrack(1));
    EXPECT_EQ(m_song.GetTrackCount(), 3);
    EXPECT_EQ(m_song.GetTrack(1), later);
    EXPECT_EQ(removed.use_count(), 1) << "the song let go of it; the holder keeps it";
}

TEST_F(Song, MergedTrackHoldsCopiesOfEveryEventAndTheFirstName) {
    midi::CMidiTrack& tempo = nvtest::AddTrack(m_song);
    tempo.InsertEvent(0, MetaEvent(0x03, "41 00"), 1);
    midi::CMidiTrack& melody = nvtest::AddTrack(m_song);
    melody.AssignChannel(4);
    melody.InsertEvent(0, MetaEvent(0x03, "42 00"), 1);
    melody.InsertNote(10, nvtest::NoteOnEvent(4, 60, 100, 20));
    EXPECT_EQ(m_song.BuildMergedTrack(), 1);
    const midi::CMidiTrack* merged = m_song.GetMergedTrack();
    ASSERT_NE(merged, nullptr);
    // Both source tracks have a name, but the merged one carries just one, and one End of Track at
    // the latest tick. Its channel 4 comes from the melody.
    EXPECT_EQ(Describe(*merged), "0:name 10:on60 30:off60 30:eot");
    EXPECT_EQ(merged->GetChannel(), 4);
    // The messages are cloned, so the merged track can be changed or dropped without touching the
    // melody.
    EXPECT_NE(merged->GetEvents()[1].GetMessage(), melody.GetEvents()[1].GetMessage());
}

TEST_F(Song, MeterAndTempoTexts) {
    midi::CMidiTrack& tempo = nvtest::AddTrack(m_song);
    tempo.InsertEvent(0, MetaEvent(0x58, "03 02 18 08"), 1);
    tempo.InsertEvent(0, MetaEvent(0x51, "07 A1 20"), 1);
    // Two 3/4 bars of 288 ticks end at 576, so the new meter starts on a bar line. Its second byte
    // 3 means 2^3 = 8, hence 6/8.
    tempo.InsertEvent(576, MetaEvent(0x58, "06 03 0C 08"), 1);
    tempo.InsertEvent(576, MetaEvent(0x51, "06 1A 80"), 1);
    QString meters;
    QString tempos;
    EXPECT_EQ(m_song.GetMeterAndTempoText(meters, tempos), 1);
    EXPECT_EQ(meters, QStringLiteral("[3/4] [6/8] "));
    // Each entry is followed by a space, the last one too.
    EXPECT_EQ(tempos, QStringLiteral("[120] [150] "));
}

TEST_F(Song, SymbolsOfVisibleTracksAreDeselected) {
    nvtest::AddTrack(m_song);
    midi::CMidiTrack& track = nvtest::AddTrack(m_song);
    track.GetSymbols().push_back(std::make_unique<nvtest::CTestSymbol>(1));
    const CSymbolBase& symbol = *track.GetSymbols().front();
    m_song.Selection().Select(track, symbol, true);
    // The list of visible tracks is still empty, so the first call finds no track to work on and
    // the selection stays. After ShowAllTracks the same call clears it.
    m_song.DeselectVisibleSymbols();
    EXPECT_TRUE(m_song.Selection().IsSelected(symbol));
    CSongBuilder(m_song).ShowAllTracks();
    m_song.DeselectVisibleSymbols();
    EXPECT_FALSE(m_song.Selection().IsSelected(symbol));
}

TEST(DrumKeyLabel, NamesTheGeneralMidiPercussionKeysInTheInterfaceLanguage) {
    CLangTexts& texts = g_LangTexts();
    // The interface language is shared by the whole program. It is put back at the end, which
    // failed EXPECT checks do not prevent because they let the test run on.
    const std::int32_t language = texts.GetLanguage();
    texts.SetLanguage(CLangTexts::kEnglish);
    // 35 and 81 are the first and last keys with a label; 34 and 82 lie just outside and give an
    // empty text, as does -1.
    const struct {
        int key;
        QString label;
    } cases[] = {
        {34, QString()},
        {35, QStringLiteral("(35 35 Acoustic Bass Drum)")},
        {38, QStringLiteral("(38 38 Acoustic Snare)")},
        {81, QStringLiteral("(81 Open Triangle)")},
        {82, QString()},
        {-1, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMusicScore::GetDrumKeyLabel(c.key), c.label) << c.key;
    texts.SetLanguage(CLangTexts::kSimplifiedChinese);
    EXPECT_EQ(CMusicScore::GetDrumKeyLabel(35), QStringLiteral("(35 低音鼓)"));
    texts.SetLanguage(language);
}

} // namespace
