// The analysis after an edit: run over the measures around the edited ticks
// alone, it leaves the track exactly as an analysis of the whole track does,
// and after its undo too.
#include "model/MeasureAnalyzer.h"

#include "model/ChordLayerSpacing.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NotationLayout.h"
#include "model/NoteOnMessage.h"
#include "model/SongBuilder.h"
#include "model/SongDifference.h"
#include "model/SongEdit.h"
#include "model/UndoManager.h"

#include "tests/support/TrackBuilder.h"
#include "tests/support/UndoRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>

namespace {

constexpr int kBars = 480;
constexpr int kBar = 384;
constexpr int kBeat = 96;
constexpr int kMelody = 1;
constexpr int kAccompaniment = 2;

// Everything the analysis leaves in a track, as text: the notation structure
// with every field (each note's rank in its chord is its entry's, 0, or its
// member's layer), the chord size, the triplet groups, the clef and the fields
// it writes into the notes.
std::string Analysed(const midi::CMidiTrack& track) {
    std::ostringstream text;
    text << "chord " << track.Analysis().GetMaxChordSize() << " clef " << track.Settings().GetTrackClef()
         << " triplets " << track.Analysis().GetTripletGroups().GetGroups().size() << "\n";
    const midi::NotationStructure& structure = track.GetNotationStructure();
    for (std::size_t m = 0; m < structure.size(); ++m) {
        const midi::AnalysisMeasure& measure = structure[m];
        text << "m" << m << " " << measure.key << " " << measure.TopExtent << " " << measure.BottomExtent << "\n";
        for (const midi::AnalysisBeat& beat : measure.beats) {
            text << " |";
            for (const midi::AnalysisNote& e : beat.entries) {
                text << " [" << e.StartSplit << " " << e.DurSplit << " " << e.EvIndex << " " << e.reserved << " "
                     << e.X << " " << e.StemEnd << " " << e.nY1hStf << " " << int(e.bTwoStf) << " " << int(e.DurX)
                     << " " << int(e.Lines) << " " << int(e.DrawCode) << " " << int(e.DrawLines) << " "
                     << int(e.DotShift) << " " << int(e.StemUp) << " " << int(e.BeamAlone) << " "
                     << int(e.TripletAlone);
                for (const midi::AnalysisChordNote& c : e.members)
                    text << " (" << c.UpLayer << " " << c.DurSplit << " " << c.EvIndex << " " << int(c.DurX) << " "
                         << int(c.DrawCode) << " " << int(c.Lines) << " " << int(c.DotShift) << " " << c.nY1hStf
                         << " " << int(c.bTwoStf) << ")";
                text << "]";
            }
            text << "\n";
        }
    }
    const midi::EventList& events = track.GetEvents();
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (const midi::CNoteOnMessage* note = midi::NoteOnOf(events[i]))
            text << "n" << i << " " << note->GetEntryKey() << " "
                 << note->GetKeyShift() << " " << note->GetDisplayKey() << " " << note->GetOctaveCorrection() << " "
                 << note->GetOctave() << " " << note->GetStep() << " " << note->GetAccidental() << "\n";
    }
    return text.str();
}

// What the track keeps of its chords' reach and its staff extent, as text.
std::string Reach(const midi::CMidiTrack& track) {
    const midi::CChordLayerSpacing spacing(16, NotationLayout{}, midi::NumberedGlyphInk{2.0f, 16.0f, 3.0f});
    std::ostringstream text;
    const midi::CTrackAnalysis& analysis = track.Analysis();
    const std::vector<midi::CTrackAnalysis::BarChordReach>& bars = analysis.GetBarChordReach(spacing);
    for (std::size_t bar = 0; bar < bars.size(); ++bar)
        text << "bar " << bar << " " << bars[bar].reach << " " << bars[bar].layers << "\n";
    for (const std::size_t end : {bars.size(), bars.size() / 2}) {
        const midi::CTrackAnalysis::BarChordReach most = analysis.GetChordReachBefore(end, spacing);
        const midi::CTrackAnalysis::StaffExtent staff = analysis.GetStaffExtentBefore(end);
        text << "before " << end << " " << most.reach << " " << most.layers << " staff " << staff.top << " "
             << staff.bottom << "\n";
    }
    return text.str();
}

// The first line where the texts part, with its number; empty when they are alike.
std::string FirstDifferingLine(const std::string& a, const std::string& b) {
    std::istringstream first(a);
    std::istringstream second(b);
    std::string x;
    std::string y;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(first, x));
        const bool moreB = static_cast<bool>(std::getline(second, y));
        if (!moreA && !moreB)
            return {};
        if (moreA != moreB || x != y)
            return "line " + std::to_string(line) + ": " + (moreA ? x : "(end)") + " | " + (moreB ? y : "(end)");
    }
}

void AddNote(midi::CMidiTrack& track, int tick, int length, int key) {
    track.InsertNote(tick, nvtest::NoteOnEvent(0, key, 100, length));
}

// Takes out the note of the key that starts at the tick.
void DeleteNote(midi::CMidiTrack& track, int tick, int key) {
    const midi::EventList& events = track.GetEvents();
    for (std::size_t i = 0; i < events.size(); ++i) {
        const midi::CNoteOnMessage* note = midi::NoteOnOf(events[i]);
        if (note != nullptr && events[i].GetTick() == tick && note->GetKey() == key) {
            track.Events().DeleteNote(static_cast<int>(i));
            return;
        }
    }
    FAIL() << "no note " << key << " at " << tick;
}

struct EditCase {
    const char* name;
    int track;
    // The bars the edit changes; the analysis must take in no more than a bar
    // on either side of them.
    int firstBar;
    int lastBar;
    std::function<void(midi::CMidiTrack&)> change;
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

// A tempo track, a melody and an accompaniment part of kBars 4/4 bars at 96
// ticks a quarter: eighths with chords on the beats and a note tied across each
// bar's middle; every tenth bar a triplet of eighths and a note held over the
// two empty bars after it.
class EditedSong : public ::testing::Test {
protected:
    void SetUp() override {
        nvtest::AddTrack(m_song);
        for (int t = kMelody; t <= kAccompaniment; ++t) {
            midi::CMidiTrack& track = nvtest::AddTrack(m_song);
            track.AssignChannel(t - 1);
            for (int bar = 0; bar < kBars; ++bar)
                FillBar(track, bar);
        }
        CSongBuilder(m_song).Track(kAccompaniment)->Accompaniment().SetKind(0);
        CSongBuilder(m_song).SetVisibleTracks({kMelody, kAccompaniment});
        CMeasureInfo& grid = CSongBuilder(m_song).MeasureInfo();
        grid.AnalyzeAndPlace();
        // Once more on the widths laid out, which the test leaves as they are.
        grid.AnalyzeTracks(0, 0);
        // The rows have asked for the reach, as the views do.
        for (int t = kMelody; t <= kAccompaniment; ++t)
            Reach(*m_song.GetTrack(t));
        m_history.undo.AddStep(m_song, QString());
    }

    static void FillBar(midi::CMidiTrack& track, int bar) {
        const int start = bar * kBar;
        if (bar % 10 == 6 || bar % 10 == 7)
            return;
        if (bar % 10 == 5) {
            for (int i = 0; i < 3; ++i)
                AddNote(track, start + i * 32, 32, 64 + i);
            AddNote(track, start + 2 * kBeat, 2 * kBeat + 2 * kBar, 55);
            return;
        }
        for (int eighth = 0; eighth < 8; ++eighth) {
            AddNote(track, start + eighth * 48, eighth == 3 ? kBeat : 48, 60 + (eighth + bar) % 12);
            if (eighth % 2 == 0)
                AddNote(track, start + eighth * 48, 48, 67 + eighth % 5);
        }
    }

    // Analyses the track after the scope's change as a refresh does; checks that
    // it covered the bars and little more, and that an analysis of the whole
    // track leaves the very same, the reach the rows ask for among it.
    void ExpectSameAsWholeAnalysis(const SongEditScope& scope, const EditCase& c) {
        ASSERT_EQ(scope.tracks, std::vector<int>{c.track});
        ASSERT_TRUE(scope.ticks.has_value());
        CMeasureAnalyzer partial(m_song);
        ASSERT_EQ(partial.AnalyzeTrackWithin(c.track, *scope.ticks), 1);
        const CMeasureAnalyzer::MeasureRange range = partial.AnalysedMeasures();
        EXPECT_LE(range.first, c.firstBar);
        EXPECT_GE(range.first, c.firstBar - 1);
        EXPECT_GE(range.first + range.count - 1, c.lastBar);
        EXPECT_LE(range.first + range.count - 1, c.lastBar + 1);
        const std::string kept = Analysed(*m_song.GetTrack(c.track));
        const std::string keptReach = Reach(*m_song.GetTrack(c.track));

        CMeasureAnalyzer whole(m_song);
        ASSERT_EQ(whole.AnalyzeTrack(c.track), 1);
        ASSERT_EQ(whole.AnalysedMeasures().count, m_song.GetMeasureInfo().GetMeasureCount());
        EXPECT_EQ(FirstDifferingLine(kept, Analysed(*m_song.GetTrack(c.track))), "");
        EXPECT_EQ(FirstDifferingLine(keptReach, Reach(*m_song.GetTrack(c.track))), "");
    }

    CMusicScore m_song;
    nvtest::CUndoRecorder m_history;
};

class EditAnalysis : public EditedSong, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditAnalysis, TheMeasuresAroundTheEditAloneGiveTheWholeTracksAnalysis) {
    const EditCase& c = GetParam();
    {
        CSongEdit edit(m_song, m_history);
        c.change(*edit.Track(c.track, false));
        edit.Commit();
    }
    ASSERT_EQ(m_history.scopes.size(), 1u);
    SCOPED_TRACE("the edit");
    ExpectSameAsWholeAnalysis(m_history.scopes.back(), c);

    // Undo puts back the track as it was before the edit, with its analysis.
    const midi::CMidiTrack* edited = m_song.GetTrack(c.track);
    ASSERT_TRUE(m_history.undo.CanUndo());
    m_history.undo.Undo(m_song, 1);
    SongEditScope undone;
    undone.tracks = {c.track};
    undone.ticks = ChangedNotationTicks({{edited, m_song.GetTrack(c.track)}});
    SCOPED_TRACE("its undo");
    ExpectSameAsWholeAnalysis(undone, c);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EditAnalysis,
    ::testing::Values(
        EditCase{"NoteAtTheStart", kMelody, 0, 0, [](auto& track) { AddNote(track, 24, 24, 50); }},
        EditCase{"NoteInTheMiddleOfALongSong", kMelody, 400, 400, [](auto& track) { AddNote(track, 400 * kBar + 24, 24, 50); }},
        EditCase{"NoteInTheLastBar", kMelody, kBars - 1, kBars - 1,
                 [](auto& track) { AddNote(track, (kBars - 1) * kBar + 3 * kBeat, kBeat, 50); }},
        EditCase{"NoteAcrossABarLine", kMelody, 200, 201,
                 [](auto& track) { AddNote(track, 200 * kBar + 3 * kBeat + 48, 2 * kBeat, 50); }},
        EditCase{"NoteTakenOut", kMelody, 250, 250, [](auto& track) { DeleteNote(track, 250 * kBar + 3 * 48, 60 + 253 % 12); }},
        // The lower note takes the chord's rhythm from the note held over the
        // two bars after, which no longer reaches into them.
        EditCase{"NoteUnderANoteHeldPastTheEdit", kMelody, 305, 307,
                 [](auto& track) { AddNote(track, 305 * kBar + 2 * kBeat, 48, 40); }},
        // The note held over the two bars after the triplet is analysed with them.
        EditCase{"TripletNoteTakenOut", kMelody, 105, 107, [](auto& track) { DeleteNote(track, 105 * kBar + 32, 65); }},
        EditCase{"TripletPutIn", kMelody, 300, 300,
                 [](auto& track) {
                     for (int i = 0; i < 3; ++i)
                         AddNote(track, 300 * kBar + kBeat + i * 32, 32, 40 + i);
                 }},
        EditCase{"AccompanimentNote", kAccompaniment, 400, 400,
                 [](auto& track) { AddNote(track, 400 * kBar + 24, 24, 50); }}),
    [](const auto& instance) { return std::string(instance.param.name); });

// A copy made for an edit reads its source's analysis, keeping the source
// alive for it, until anything asks to change the structure: then it is a copy
// of its own and lets the source go.
TEST_F(EditedSong, ACopyForAnEditReadsItsSourcesAnalysisWhileItKeepsTheSource) {
    std::shared_ptr<const midi::CMidiTrack> source = m_song.ShareTrack(kMelody);
    const std::string analysed = Analysed(*source);
    const std::string reach = Reach(*source);
    std::weak_ptr<const midi::CMidiTrack> watched = source;
    midi::CMidiTrack copy(&m_song);
    copy.CopyForEdit(source, true);
    const midi::NotationStructure* read = &std::as_const(copy).GetNotationStructure();
    EXPECT_EQ(read, &source->GetNotationStructure());

    // The song and its history let the source go (a full history drops its
    // oldest steps); the copy still holds it.
    source.reset();
    CSongBuilder builder(m_song);
    builder.PutTrackBack(kMelody, builder.NewTrack());
    for (int step = 0; step < 2 * CUndoManager::kCapacity; ++step)
        m_history.undo.AddStep(m_song, QString());
    ASSERT_FALSE(watched.expired());
    EXPECT_EQ(FirstDifferingLine(analysed, Analysed(copy)), "");
    EXPECT_EQ(FirstDifferingLine(reach, Reach(copy)), "");

    copy.GetNotationStructure();
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(FirstDifferingLine(analysed, Analysed(copy)), "");
}

// An analysis that a copy took over from its track knows nothing of an edit
// made to the copy before it: an edit of that copy, as two edits told together
// make, analyses the whole track.
TEST_F(EditedSong, ASecondEditBeforeTheAnalysisAnalysesTheWholeTrack) {
    for (const int bar : {100, 400}) {
        CSongEdit edit(m_song, m_history);
        AddNote(*edit.Track(kMelody, false), bar * kBar + 24, 24, 50);
        edit.Commit();
    }
    SongEditScope both = m_history.scopes[0];
    both.Merge(m_history.scopes[1]);
    CMeasureAnalyzer analyzer(m_song);
    ASSERT_EQ(analyzer.AnalyzeTrackWithin(kMelody, *both.ticks), 1);
    EXPECT_EQ(analyzer.AnalysedMeasures().count, m_song.GetMeasureInfo().GetMeasureCount());
}

} // namespace
