/*
 * Tests the rebuild that follows a change of key or meter in a song's grid. The fixture builds and
 * analyses a two-note song and records it as an undo step, so that undoing has a state to return
 * to. Each test then changes the grid, runs the rebuild inside a document edit and reads the
 * outcome from the notes, the tempo track, the undo position or the title. The grid has to be
 * changed before the rebuild, because the edit carries no key or meter of its own.
 */
#include "shell/MeterKeyRebuild.h"
#include "model/SongBuilder.h"

#include "layout/SongPages.h"
#include "model/EventList.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "shell/SongDocument.h"

#include "tests/support/EditObserver.h"
#include "tests/support/SongTicks.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using nvtest::kQuarter;
// Channels count from 0, so 9 is channel 10 of General MIDI, the percussion channel.
constexpr int kDrumChannel = 9;

// Pitch and spelling are kept side by side so that a transposed note (new pitch, same step) can be
// told from a respelled one (same pitch, new step).
struct WrittenNote {
    int pitch;
    int step;
    int accidental;
    friend bool operator==(const WrittenNote&, const WrittenNote&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WrittenNote; without it a failure would print raw bytes.
void PrintTo(const WrittenNote& note, std::ostream* os) {
    *os << "{pitch " << note.pitch << ", step " << note.step << ", accidental " << note.accidental << "}";
}

// A tempo track and one shown track with C (60) and E (64), written in C major
// over eight 4/4 measures.
class MeterKeyRebuild : public ::testing::Test {
protected:
    void SetUp() override {
        nvtest::AddTrack(song);
        midi::CMidiTrack& track = nvtest::AddTrack(song);
        track.InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, kQuarter));
        track.InsertNote(kQuarter, nvtest::NoteOnEvent(0, 64, 100, kQuarter, kQuarter));
        CSongBuilder(song).SetVisibleTracks({1});
        song.SetCurrentTrack(1);
        Grid().ResetMeterKey(0, 4, 4);
        Analyse();
        // Recorded after the analysis, so the state an undo returns to already has its notes
        // spelled.
        document.Undo().AddStep(song, QString());
    }

    void Analyse() {
        Grid().UpdateMeterKeyTicks();
        Grid().UpdateMeasureCount(1, 8);
        Grid().ApplyMeterKey();
        Grid().AnalyzeTracks(0, 0);
        Track().Events().UpdateNotation();
    }

    // The edit lives only for this call; the undo test relies on its step being recorded by the
    // time this returns.
    void Rebuild() {
        CSongEdit edit = document.Edit();
        RebuildMeterKey(edit);
    }
    CMeasureInfo& Grid() { return CSongBuilder(song).MeasureInfo(); }
    midi::CMidiTrack& Track() { return *CSongBuilder(song).Track(1); }
    std::vector<WrittenNote> Notes() {
        std::vector<WrittenNote> notes;
        for (const midi::CMidiEvent& event : Track().GetEvents()) {
            if (const midi::CNoteOnMessage* note = midi::NoteOnOf(event))
                notes.push_back({note->GetKey(), note->GetStep(), note->GetAccidental()});
        }
        return notes;
    }
    // The first data byte of a note-off is its key number. It must move with the note-on, or the
    // old pitch would never be released.
    std::vector<int> NoteOffPitches() {
        std::vector<int> pitches;
        for (const midi::CMidiEvent& event : Track().GetEvents()) {
            if (event.IsNoteOff())
                pitches.push_back(event.AsChannelMessage()->GetData1());
        }
        return pitches;
    }

    // Must stay above the reference below, which is bound to its song; members are initialized in
    // the order of declaration.
    CSongDocument document;
    CMusicScore& song = document.Song();
};

constexpr int kNatural = midi::CNoteOnMessage::kNatural;
constexpr int kFlat = midi::CNoteOnMessage::kFlat;

// The key counts sharps as positive and flats as negative: 2 is D, -1 is F. The name becomes part
// of the test name, so it may hold only letters and digits.
struct KeyChangeCase {
    const char* name;
    int channel;
    int accompanimentKind;
    int newKey;
    std::vector<WrittenNote> notes;
};

class KeyRebuild : public MeterKeyRebuild, public ::testing::WithParamInterface<KeyChangeCase> {};

TEST_P(KeyRebuild, FollowsTheNewKeyAsTheTrackKindSays) {
    const KeyChangeCase& c = GetParam();
    Track().Properties().SetChannel(c.channel);
    Track().Accompaniment().SetKind(c.accompanimentKind);
    Grid().SetKeyOfAllChanges(c.newKey);
    Rebuild();
    EXPECT_EQ(Notes(), c.notes);
    // The second note starts where the first ends, so the note-offs come in the same order as the
    // note-ons and one list of pitches serves for both.
    std::vector<int> pitches;
    for (const WrittenNote& note : c.notes)
        pitches.push_back(note.pitch);
    EXPECT_EQ(NoteOffPitches(), pitches);
}

// In D step 1 is 62 and step 3 is 62 + 4 = 66; in F they are 65 and 69. Where pitches are kept, 60
// lies one below 61, the seventh of D, and 64 is its second.
INSTANTIATE_TEST_SUITE_P(
    Tracks, KeyRebuild,
    ::testing::Values(
        // Steps 1 and 3 stay written: the tonic and the third of the new key.
        KeyChangeCase{"WrittenStepsKeptInD", 0, -1, 2, {{62, 1, kNatural}, {66, 3, kNatural}}},
        KeyChangeCase{"WrittenStepsKeptInF", 0, -1, -1, {{65, 1, kNatural}, {69, 3, kNatural}}},
        // C and E sound on: in D they are the flat seventh and the second.
        KeyChangeCase{"DrumsKeepPitches", kDrumChannel, -1, 2, {{60, 7, kFlat}, {64, 2, kNatural}}},
        // The engine's notes are not rewritten; the analysis spells them anew.
        KeyChangeCase{"AccompanimentKeepsPitches", 0, 1, 2, {{60, 7, kFlat}, {64, 2, kNatural}}}),
    [](const ::testing::TestParamInfo<KeyChangeCase>& param) { return param.param.name; });

TEST_F(MeterKeyRebuild, WritesTheKeyIntoTheTempoTrackAndRecordsOneStep) {
    const int stepsBefore = document.Undo().GetCurrent();
    // Stays -1 if the refresh never comes, which the comparison below then reports.
    int stepsAtRefresh = -1;
    Grid().SetKeyOfAllChanges(2);
    nvtest::CEditObserver observer;
    observer.onEdit = [&] { stepsAtRefresh = document.Undo().GetCurrent(); };
    document.SetObserver(&observer);
    Rebuild();
    // The observer is a local and dies before the document, which must not keep a pointer to it.
    document.SetObserver(nullptr);

    // The refresh comes before the step, which then holds the refreshed song.
    EXPECT_EQ(stepsAtRefresh, stepsBefore);
    EXPECT_EQ(document.Undo().GetCurrent(), stepsBefore + 1);
    EXPECT_EQ(Grid().GetKey(0), 2);
    int keySignatures = 0;
    for (const midi::CMidiEvent& event : song.GetTrack(0)->GetEvents())
        keySignatures += event.IsKeySignature() ? 1 : 0;
    EXPECT_EQ(keySignatures, 1);

    document.Undo().Undo(song, 1);
    EXPECT_EQ(Notes(), (std::vector<WrittenNote>{{60, 1, kNatural}, {64, 3, kNatural}}));
}

struct MeterCase {
    const char* name;
    std::vector<std::pair<int, MeterKeyEntry>> changes;  // measure, entry
    int titleNumerator;
    int titleDenominator;
};

class TitleMeter : public MeterKeyRebuild, public ::testing::WithParamInterface<MeterCase> {};

TEST_P(TitleMeter, ShowsTheMeterAfterAnyPickup) {
    const MeterCase& c = GetParam();
    // The first change covers the song from measure 0, and only its numerator and denominator are
    // used. The list must not be empty.
    Grid().ResetMeterKey(0, c.changes.front().second.numerator, c.changes.front().second.denominator);
    for (std::size_t i = 1; i < c.changes.size(); ++i) {
        MeterKeyEntry entry = c.changes[i].second;
        // The measure comes from the pair and replaces whatever start the entry held.
        entry.nMeasureStart = c.changes[i].first;
        Grid().SetMeterKey(entry, 0);
    }
    Rebuild();
    CMeterCtrl& meter = SongPages(song).GetTitle().GetMeter();
    EXPECT_EQ(meter.GetNumerator(), c.titleNumerator);
    EXPECT_EQ(meter.GetDenominator(), c.titleDenominator);
}

// In Pickup a 1/4 measure 0 is followed by 3/4 from measure 1, and the title must show 3/4.
INSTANTIATE_TEST_SUITE_P(
    Songs, TitleMeter,
    ::testing::Values(MeterCase{"OneMeter", {{0, {6, 8, 1}}}, 6, 8},
                      MeterCase{"Pickup", {{0, {1, 4, 1}}, {1, {3, 4, 1}}}, 3, 4}),
    [](const ::testing::TestParamInfo<MeterCase>& param) { return param.param.name; });

} // namespace
