/*
 * Checks that quantising chosen tracks is all or nothing. A successful run changes only those
 * tracks, reports one edit to the observer and adds one undo step. A run that throws leaves
 * tracks, history and observer as they were. The fixture records its song as an undo step before
 * each test, so that there is a state to return to.
 */
#include "shell/ScoreQuantizer.h"
#include "model/SongBuilder.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/UndoManager.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"

#include "tests/support/EditObserver.h"
#include "tests/support/GlobalStateGuard.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A song of a tempo track and two note tracks over eight 4/4 measures at 96
// ticks per quarter; each note track starts with a note one 32nd short of a
// quarter, which the default options make a quarter.
class ScoreQuantizer : public ::testing::Test {
protected:
    // A quarter has 96 ticks and a 32nd 12, so this is 84 ticks.
    static constexpr int kShortQuarter = 7 * 12;
    // 95 ticks: a quantised quarter ends one tick before the next beat.
    static constexpr int kQuantisedQuarter = 8 * 12 - 1;

    void SetUp() override {
        global.Song().SetDocument(&document);
        document.SetObserver(&observer);
        global.Quantization().SetQuantiseOptions({1, 0, 1, 0, 0, 0});
        nvtest::AddTrack(song);
        for (int t = 1; t <= 2; ++t) {
            nvtest::AddTrack(song);
            Track(t).InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, kShortQuarter));
        }
        CSongBuilder(song).MeasureInfo().UpdateMeasureCount(0, 8);
        nvtest::SettleTracks(song);
        // Comes last, so that undoing a quantisation leads back to the finished song and not to a
        // half-built one.
        document.Undo().AddStep(song, QString());
    }

    // Looks the track up on every call, so a read after quantising or undoing sees the track the
    // song holds then.
    midi::CMidiTrack& Track(int index) { return *CSongBuilder(song).Track(index); }
    int FirstLength(int track) { return midi::NoteOnOf(Track(track).GetEvents().front())->GetNoteLength(); }

    // Declared first, so it is constructed before the document and destroyed after it.
    nvtest::CGlobalStateGuard guard;
    Global& global = Global::Instance();
    CSongDocument document;
    // Refers to the song inside document, which therefore has to be declared earlier.
    CMusicScore& song = document.Song();
    nvtest::CEditObserver observer;
    CScoreQuantizer quantizer{global.Quantization(), document};
};

TEST_F(ScoreQuantizer, QuantisesTheChosenTracksAsOneStepAfterTheRefresh) {
    const int steps = document.Undo().GetLast();
    quantizer.Quantize({2});
    EXPECT_EQ(FirstLength(2), kQuantisedQuarter);
    EXPECT_EQ(FirstLength(1), kShortQuarter) << "a track not chosen";
    ASSERT_EQ(observer.edits.size(), 1u);
    EXPECT_EQ(observer.edits[0].tracks, std::vector<int>{2}) << "the score refreshes the quantised track";
    EXPECT_EQ(document.Undo().GetLast(), steps + 1);

    document.Undo().Undo(song, 1);
    EXPECT_EQ(FirstLength(2), kShortQuarter) << "the step undoes the quantisation";
}

// A failure on a later track puts back every track the song had, the earlier
// quantised one too, and records nothing.
TEST_F(ScoreQuantizer, AFailureLeavesTheSongAndItsHistoryAsTheyWere) {
    struct Case {
        const char* name;
        std::vector<int> tracks;
    };
    // Track 1 is valid and comes first in both cases, so it is already quantised when the second
    // track fails.
    const Case cases[] = {
        {"a note beyond the bar grid", {1, 2}},
        {"a track the song does not have", {1, 9}},
    };
    // A 4/4 measure has 384 ticks, so this note starts 20 measures in, well past the eight of the
    // song.
    Track(2).InsertNote(20 * 384, nvtest::NoteOnEvent(0, 62, 100, kShortQuarter));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares addresses: the song must hold the same track objects again, not equal copies.
        // The description of track 1 covers its contents, which an address cannot show.
        const std::vector<const midi::CMidiTrack*> before = {&Track(0), &Track(1), &Track(2)};
        const std::string described = nvtest::Describe(Track(1));
        const int steps = document.Undo().GetLast();

        EXPECT_ANY_THROW(quantizer.Quantize(c.tracks));

        EXPECT_EQ((std::vector<const midi::CMidiTrack*>{&Track(0), &Track(1), &Track(2)}), before);
        EXPECT_EQ(nvtest::Describe(Track(1)), described);
        EXPECT_EQ(document.Undo().GetLast(), steps);
        EXPECT_TRUE(observer.edits.empty());
    }
}

// Asking uses the warning up: the first call answers true and later ones false, so a caller has to
// act on that first answer.
TEST_F(ScoreQuantizer, WarnsOfTheBackupOncePerRun) {
    EXPECT_TRUE(quantizer.TakeBackupWarning());
    EXPECT_FALSE(quantizer.TakeBackupWarning());
    EXPECT_FALSE(quantizer.TakeBackupWarning());
}

} // namespace
