// The markers of a style song: the section kinds they name, the sections they
// mark, and their insertion, lookup and removal.
#include "fileio/MidiFileReader.h"
#include "model/SongBuilder.h"
#include "model/MarkerList.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongEdit.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SongTicks.h"
#include "tests/support/StandardStyleFixture.h"
#include "tests/support/UndoRecorder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// A style song of 20 bars or so at 96 ticks a quarter with the markers given.
std::unique_ptr<CMusicScore> SongWithMarkers(const std::vector<nvtest::StyleMarker>& markers) {
    // A copy of the shared style, so the markers set here do not carry over to other tests.
    nvtest::StandardStyleSpec spec = nvtest::SharedStyle();
    spec.markers = markers;
    spec.trailer.clear();
    const nvtest::ByteVector bytes = nvtest::StandardStyleBytes(spec);
    nvtest::CScratchFolder folder;
    const auto path = folder.Path() / "song.mid";
    // The stream is a temporary, closed at the end of this statement. The file is thus complete on
    // disk before the reader opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    auto song = std::make_unique<CMusicScore>();
    midi::CMidiFileReader reader(*song);
    reader.SetPath(path);
    EXPECT_TRUE(reader.ReadFile().Usable());
    // The song is prepared only after the file is read, and its measures are counted last, because
    // the tests compare sections with the bar count.
    CSongBuilder(*song).PrepareLoadedSong(0);
    CSongBuilder(*song).MeasureInfo().UpdateMeasureCount(1, 0);
    return song;
}

using nvtest::kBar;

TEST(MarkerSectionsTest, KindsOfMarkerTexts) {
    struct Case {
        const char* text;
        int kind;
    };
    // The spaced and the joined spelling are told apart by more than the blank: "Main D" and
    // "MainB4" are both the second main. Case matters, so "maina3" names nothing, and neither does
    // a letter past D.
    const Case cases[] = {{"Main A", midi::kSectionMainA},  {"MainA3", midi::kSectionMainA}, {"maina3", -1},
                          {"Main D", midi::kSectionMainB},  {"MainB4", midi::kSectionMainB}, {"Fill In BA", midi::kSectionFill},
                          {"Fill5", midi::kSectionFill},    {"Intro D", midi::kSectionIntro}, {"Ending4", midi::kSectionEnding},
                          {"Main E", -1},                   {"", -1},                         {"SFF1", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(SectionKindOfMarker(QString::fromLatin1(c.text)), c.kind) << c.text;
}

// Each section runs to the next one; mains are cut to 4 bars, fills to 1.
TEST(MarkerSectionsTest, SectionsFromTheMarkers) {
    const auto song = SongWithMarkers(
        {{0, "SFF1"}, {0, "Main A"}, {8 * kBar, "Fill In AA"}, {10 * kBar, "Main B"}, {12 * kBar, "remark"}});
    // The last main starts at bar 10, so with 20 bars or more it has to be cut to reach its 4
    // bars.
    ASSERT_GE(song->GetBarCount(), 20);
    CMarkerList list;
    // Collecting takes all five markers, also "SFF1" and "remark", which name no section; only
    // building the sections leaves those out.
    EXPECT_EQ(list.Collect(*song), 5);
    EXPECT_EQ(list.BuildSections(*song), 3);
    // Marker index, first bar, bars and kind. Main A has 8 bars to the fill and is cut to 4, the
    // fill has 2 and is cut to 1. "remark" at bar 12 does not end Main B, which would otherwise
    // have 2 bars. The spaced "Main B" counts as kSectionMainA.
    const std::vector<MarkerSection> expected = {
        {1, 0, 4, midi::kSectionMainA}, {2, 8, 1, midi::kSectionFill}, {3, 10, 4, midi::kSectionMainA}};
    EXPECT_EQ(list.GetSections(), expected);

    // The same list is used again, so collecting must replace the first song's markers. Intros and
    // endings are not cut: the intro keeps its 12 bars and the ending runs to the song's last bar.
    const auto intro = SongWithMarkers({{0, "Intro A"}, {12 * kBar, "Ending1"}});
    EXPECT_EQ(list.Collect(*intro), 2);
    EXPECT_EQ(list.BuildSections(*intro), 2);
    EXPECT_EQ(list.GetSections(),
              (std::vector<MarkerSection>{{0, 0, 12, midi::kSectionIntro}, {1, 12, intro->GetBarCount() - 12, midi::kSectionEnding}}));
}

TEST(MarkerSectionsTest, InsertLookUpAndRemove) {
    const auto song = SongWithMarkers({{0, "SFF1"}, {2 * kBar, "Main A"}});
    CMarkerList list;
    list.Collect(*song);
    const int track = list.GetMarkers()[1].track;
    // A marker on a tick that has one goes after it.
    EXPECT_EQ(InsertMarkerEvent(*CSongBuilder(*song).Track(track), 2 * kBar, QStringLiteral("Main B")), 3);
    // The tick itself is included: at bar 2 the count takes in SFF1 and both mains, and one tick
    // earlier only SFF1. A track number the song does not have counts 0.
    EXPECT_EQ(CountMarkersUpTo(2 * kBar, track, *song), 3);
    EXPECT_EQ(CountMarkersUpTo(2 * kBar - 1, track, *song), 1);
    EXPECT_EQ(CountMarkersUpTo(0, 99, *song), 0);
    // The list is filled by Collect, so it is collected again after the insertion to take in the
    // new marker.
    list.Collect(*song);
    ASSERT_EQ(list.GetMarkers().size(), 3U);
    EXPECT_EQ(list.GetMarkers()[2].text, QStringLiteral("Main B"));
    EXPECT_EQ(list.GetMarkerTick(2, *song), 2 * kBar);
    EXPECT_EQ(list.GetMarkerTick(0, *song), 0);
    // An index outside the list, one past the end or negative, gives -1, which no marker's tick
    // can be mistaken for.
    EXPECT_EQ(list.GetMarkerTick(3, *song), -1);
    EXPECT_EQ(list.GetMarkerTick(-1, *song), -1);

    // Counted after the insertion, so the removal below has to take away exactly the three markers
    // and nothing else.
    const int events = static_cast<int>(song->GetTrack(track)->GetEvents().size());
    nvtest::CUndoRecorder history;
    CSongEdit edit(*song, history);
    RemoveMarkerEvents(edit);
    edit.Commit();
    EXPECT_EQ(list.Collect(*song), 0);
    // The track is asked from the song again, as an edit may put a copy of it in the place of the
    // old object.
    EXPECT_EQ(static_cast<int>(song->GetTrack(track)->GetEvents().size()), events - 3);
    // The end of track must still close the event list once the markers are gone.
    EXPECT_TRUE(song->GetTrack(track)->GetEvents().back().IsEndOfTrack());
}

// With a single marker standing on a tick, a second one there is number 2.
TEST(MarkerSectionsTest, SecondMarkerOnATick) {
    const auto song = SongWithMarkers({{4 * kBar, "Main A"}});
    CMarkerList list;
    list.Collect(*song);
    ASSERT_EQ(list.GetMarkers().size(), 1U);
    // The result is the new marker's number counted from 1, so it is 2 although its index in a
    // collected list would be 1.
    EXPECT_EQ(InsertMarkerEvent(*CSongBuilder(*song).Track(list.GetMarkers()[0].track), 4 * kBar, QStringLiteral("Fill1")), 2);
}

} // namespace
