// The player's play lists beside the tracks the snapshots share: a list, once
// a snapshot holds it, never changes, and a song's lists are made again only
// when they are out of date.
#include "playback/SongSnapshot.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "model/SongEdit.h"
#include "model/SongPlayLists.h"
#include "model/TrackPlayList.h"
#include "playback/PlaybackEngine.h"
#include "tests/support/DeviceFakes.h"
#include "tests/support/LoopbackEngine.h"
#include "tests/support/NoteBalance.h"
#include "tests/support/TestScene.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/UndoRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using SharedList = midi::CSongSnapshot::SharedList;

// What a player reads of a play list: where each entry points and what it says.
struct ListPicture {
    std::vector<const midi::CMidiEvent*> events;
    std::string text;
    friend bool operator==(const ListPicture&, const ListPicture&) = default;
};

ListPicture PictureOf(const midi::CTrackPlayList& list) {
    return {{list.List().begin(), list.List().end()}, nvtest::Describe(list.List())};
}

std::vector<ListPicture> PicturesOf(const midi::CSongSnapshot& snapshot) {
    std::vector<ListPicture> pictures;
    for (const SharedList& list : snapshot.playLists)
        pictures.push_back(list != nullptr ? PictureOf(*list) : ListPicture{});
    return pictures;
}

// A tempo track and two tracks of notes, the first with a symbol that sounds
// the key 72 at its tick 48.
class SnapshotPlayLists : public ::testing::Test {
protected:
    void SetUp() override {
        nvtest::AddTrack(m_song).InsertEvent(0, nvtest::MetaEvent(0x51, "01 86 A0"), 1);
        midi::CMidiTrack& melody = nvtest::AddTrack(m_song);
        melody.AssignChannel(0);
        melody.InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
        melody.InsertNote(96, nvtest::NoteOnEvent(0, 62, 100, 96));
        auto symbol = std::make_unique<nvtest::CTestSymbol>(1);
        symbol->SetSound(48, 72);
        melody.GetSymbols().push_back(std::move(symbol));
        midi::CMidiTrack& bass = nvtest::AddTrack(m_song);
        bass.AssignChannel(1);
        bass.InsertNote(0, nvtest::NoteOnEvent(1, 48, 100, 192));
        CSongBuilder(m_song).MeasureInfo().UpdateMeasureCount(0, 60);
    }

    std::shared_ptr<const midi::CSongSnapshot> Take(const CSymbolScene* scene = nullptr, int leftOut = -1) {
        return midi::CSongSnapshot::Take(m_song, {}, leftOut, scene);
    }

    // The melody's first note gone and its symbol sounding the key 74 at 144,
    // recorded as the document records an edit.
    void EditTheMelody() {
        CSongEdit edit(m_song, m_history);
        midi::CMidiTrack* melody = edit.Track(1);
        melody->Events().DeleteNote(0);
        static_cast<nvtest::CTestSymbol&>(*melody->GetSymbols().front()).SetSound(144, 74);
        edit.Commit();
    }

    CMusicScore m_song;
    nvtest::CUndoRecorder m_history;
};

TEST_F(SnapshotPlayLists, AnEditAndANewSnapshotLeaveTheEarlierSnapshotsListsAsTheyWere) {
    const auto playing = Take();
    ASSERT_EQ(playing->playLists.size(), 3u);
    const std::vector<ListPicture> before = PicturesOf(*playing);
    ASSERT_EQ(before[1].text, "0:on60 48:on72 96:off60 96:on62 144:off72 192:off62 192:eot");

    EditTheMelody();
    EXPECT_TRUE(m_song.PlayListsDirty()) << "a recorded step puts the play lists out of date";
    const auto next = Take();

    EXPECT_EQ(PicturesOf(*playing), before) << "the playing snapshot's lists, event pointers and symbol notes alike";
    EXPECT_NE(next->playLists[1], playing->playLists[1]);
    EXPECT_EQ(nvtest::Describe(next->playLists[1]->List()), "96:on62 144:on74 192:off62 240:off74 240:eot");
    EXPECT_EQ(next->playLists[1]->List().front(), &m_song.GetTrack(1)->GetEvents()[0])
        << "the new list points into the edited copy";
    EXPECT_FALSE(m_song.PlayListsDirty());
}

// Which lists a second snapshot shares with the first, by what happened between them.
TEST_F(SnapshotPlayLists, ATrackKeepsItsListUntilTheListsAreOutOfDate) {
    nvtest::CTestScene scene(&m_song);
    struct Case {
        const char* what;
        std::function<void()> between;
        const CSymbolScene* scene;
        std::vector<bool> shared;
    };
    const Case cases[] = {
        {"nothing", [] {}, nullptr, {true, true, true}},
        {"marked out of date", [this] { m_song.SetPlayListsDirty(); }, nullptr, {false, false, false}},
        {"the symbols sound through a scene", [] {}, &scene, {false, false, false}},
        {"a recorded edit", [this] { EditTheMelody(); }, nullptr, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto first = Take();
        c.between();
        const auto second = Take(c.scene);
        std::vector<bool> shared;
        for (std::size_t t = 0; t < second->playLists.size(); ++t)
            shared.push_back(second->playLists[t] == first->playLists[t]);
        EXPECT_EQ(shared, c.shared);
        EXPECT_EQ(m_song.PlayLists().Find(m_song.GetTrack(1)), second->playLists[1]) << "the store keeps the lists";
    }
}

TEST_F(SnapshotPlayLists, TheTrackBeingRecordedIntoIsLeftOutButKeepsItsList) {
    const auto recording = Take(nullptr, 1);
    EXPECT_EQ(recording->tracks[1], nullptr);
    EXPECT_EQ(recording->playLists[1], nullptr);
    ASSERT_NE(recording->playLists[2], nullptr);
    const auto after = Take();
    EXPECT_EQ(after->playLists[1], m_song.PlayLists().Find(m_song.GetTrack(1)));
    EXPECT_EQ(after->playLists[2], recording->playLists[2]);
}

// The engine plays one snapshot on its timer thread while this thread, the
// user-interface thread, edits the song and hands it the next: the clock runs
// on, and the list being played is not touched meanwhile.
TEST_F(SnapshotPlayLists, ASnapshotTakenWhileTheEnginePlaysRebuildsNothingItReads) {
    // Far notes keep the song playing while this thread works.
    CSongBuilder(m_song).Track(2)->InsertNote(400 * 384, nvtest::NoteOnEvent(1, 50, 100, 96));
    m_song.SetPlayListsDirty();
    nvtest::CLoopbackEngine output;
    midi::CPlaybackEngine& engine = output.engine;
    engine.SetSpeedFactor(4.0f);
    engine.SetSong(&m_song, 0);
    ASSERT_EQ(engine.Play(), midi::PlaybackFault::kNone);
    ASSERT_TRUE(nvtest::WaitUntil([&] { return !nvtest::NoteOnKeys(output.log->ShortMessages()).empty(); }));

    const SharedList played = m_song.PlayLists().Find(m_song.GetTrack(1));
    const CMusicScore::SharedTrack playedTrack = m_song.ShareTrack(1);
    ASSERT_NE(played, nullptr);
    const ListPicture before = PictureOf(*played);
    EditTheMelody();
    engine.SetSong(&m_song, engine.GetCurrentTick());
    EXPECT_TRUE(engine.IsClockRunning()) << "nothing paused the clock";
    EXPECT_EQ(PictureOf(*played), before);
    EXPECT_NE(m_song.PlayLists().Find(m_song.GetTrack(1)), played);
    engine.Stop();
    EXPECT_TRUE(nvtest::SoundingNotes(output.log->ShortMessages()).empty());
}

} // namespace
