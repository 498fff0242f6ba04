// The chord of every bar, the section plan and the accompaniment builder, on
// songs and styles made here, each change recorded in an undo history of the
// test's own.
#include "accomp/ChordManager.h"
#include "model/SongBuilder.h"
#include "accomp/MelodyChords.h"
#include "accomp/StyleGroupPatterns.h"
#include "accomp/SongAccompaniment.h"
#include "model/MeasureAnalyzer.h"
#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "platform/gui/UiPoster.h"
#include "texts/LangTexts.h"
#include "tests/accomp/PreviewRecorders.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/UndoRecorder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using midi::CChord;
using midi::CDrum;
using midi::CMidiTrack;
using midi::SectionPlanEntry;

// Keys of the C major scale from MIDI note 60. The tests read them as do, re, mi and so on, so kA
// is la, the tonic of the relative minor. The chord roots checked below are semitones from kC: kF
// gives 5, while kG gives -5 and kA gives -3, the nearer way down.
constexpr int kC = 60, kD = 62, kE = 64, kF = 65, kG = 67, kA = 69, kB = 71;

// A pattern of a style: one note per bar of its length.
template <class Pattern>
Pattern StylePattern(int bars, int mode, int key = 48) {
    Pattern pattern;
    pattern.header.nBars = static_cast<std::int8_t>(bars);
    pattern.header.nMode = static_cast<std::int8_t>(mode);
    // Ticks here are the pattern's own, 384 to a bar whatever the song's PPQ is. The key rises by
    // one per bar, so the bars of a longer pattern can be told apart: with key 48 and two bars, 48
    // sounds at 0..96 and 49 at 384..480. On and off are pushed as a pair, which keeps the events
    // in tick order.
    for (int bar = 0; bar < bars; ++bar) {
        pattern.ArrDatas.push_back({midi::PatternEvent::kNoteOn, static_cast<std::uint8_t>(key + bar), 90, 0, 0,
                                    bar * 384});
        pattern.ArrDatas.push_back({midi::PatternEvent::kNoteOff, static_cast<std::uint8_t>(key + bar), 0, 0, 0,
                                    bar * 384 + 96});
    }
    return pattern;
}

// Adds a variation of the bar count to the group: its major version, and a
// minor one when asked, in the drums and in parts 1 (bass) and 2 (piano).
void AddVariation(midi::StyleSectionGroup& group, int bars, bool withMinor) {
    // The major version goes in before the minor one, and the three lists grow in step. Tests that
    // address patterns by index depend on this: after the two A main calls of TestStyle each list
    // holds two-bar major, two-bar minor, one-bar major, at 0, 1 and 2.
    for (const int mode : withMinor ? std::vector<int>{0, 3} : std::vector<int>{0}) {
        group.drums.push_back(StylePattern<CDrum>(bars, mode, 36));
        group.PartList(1).push_back(StylePattern<CChord>(bars, mode, 40));
        group.PartList(2).push_back(StylePattern<CChord>(bars, mode, 60));
    }
}

// The style of the tests: two A main variations (two bars with a minor
// version, one bar without), a fill, a B main, a four-bar intro and a
// two-bar ending.
midi::StyleMeterSet TestStyle() {
    // Groups are indexed by section kind. The meter is left at its default, which the lookups
    // below find as 4/4 and do not find as 3/4. The second A main lacks a minor version on
    // purpose, so that a bar on a minor chord has to make do with the major pattern.
    midi::StyleMeterSet set;
    AddVariation(set.groups[midi::kSectionMainA], 2, true);
    AddVariation(set.groups[midi::kSectionMainA], 1, false);
    AddVariation(set.groups[midi::kSectionFill], 1, true);
    AddVariation(set.groups[midi::kSectionMainB], 1, true);
    AddVariation(set.groups[midi::kSectionIntro], 4, true);
    AddVariation(set.groups[midi::kSectionEnding], 2, true);
    return set;
}

// Shared ground of the tests: one song with its accompaniment and undo history in m_host, and one
// engine working on it. A test writes notes, calls Finish, then runs the engine's planner, builder
// or lookups and reads back the plan, the part tracks and the number of undo steps. Song and plan
// can be renewed inside a test with NewSong, but the engine and its settings live on through the
// whole test.
class Accompaniment : public ::testing::Test {
protected:
    // The language is fixed because a test further down compares message texts in Chinese. Both
    // hosts are handed to the engine by address, so they have to stay alive as long as it does.
    Accompaniment() {
        g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
        m_engine.SetHost(&m_chordHost);
        m_engine.SetSongHost(&m_host);
        NewSong(96, 16);
    }

    // Starts over with a blank 4/4 song. The accompaniment is cleared along with it, so meter
    // sets, plan and bar counts from before are gone and must be set after this call. Recording
    // the step comes last, once the song is complete; tests therefore compare Steps() with a count
    // taken earlier, not with a fixed number.
    void NewSong(int ppq, int bars) {
        CMusicScore& song = Song();
        CSongBuilder(song).NewSong();
        CSongBuilder(song).SetPPQ(ppq);
        CSongBuilder(song).MeasureInfo().ResetMeterKey(0, 4, 4);
        CSongBuilder(song).MeasureInfo().UpdateMeasureCount(1, bars);
        m_host.accompaniment.Clear();
        m_host.recorder.undo.AddStep(song, QString());
    }
    CMusicScore& Song() { return m_host.song; }
    // Track 1 is the melody, which is why the planner and builder calls below are given 1. The
    // pointer is dereferenced unchecked, so the track has to exist, as it does after NewSong.
    CMidiTrack& Melody() { return *CSongBuilder(Song()).Track(1); }
    // Holds for 4/4 only, the meter NewSong sets: 384 ticks at PPQ 96, 480 at PPQ 120.
    int BarTicks() { return 4 * Song().GetPPQ(); }
    int Steps() const { return m_host.recorder.undo.GetCurrent(); }
    // A note of the melody from a quarter of the bar, lasting some quarters.
    void Note(int bar, double fromQuarter, double quarters, int key) {
        // Positions are given in quarters so that a test reads the same at each resolution. The
        // fractions in use are sixteenths of a quarter, which a double holds exactly, so the cast
        // to int loses nothing at PPQ 96: quarter 3.9375 is tick 378 and a length of 0.0625 is 6
        // ticks.
        const int ppq = Song().GetPPQ();
        const int tick = bar * BarTicks() + static_cast<int>(fromQuarter * ppq);
        Melody().InsertNote(tick, nvtest::NoteOnEvent(0, key, 100, static_cast<int>(quarters * ppq)));
    }
    // Four quarters of the keys in each bar from the first.
    void Quarters(int firstBar, std::initializer_list<std::initializer_list<int>> bars) {
        int bar = firstBar;
        for (const auto& keys : bars) {
            // Counting restarts with each bar, so a bar given fewer than four keys ends in rests.
            int quarter = 0;
            for (const int key : keys)
                Note(bar, quarter++, 1, key);
            ++bar;
        }
    }
    // The melody's notation and beat analysis, as the editor keeps them.
    void Finish() {
        // To be called after the last note goes in: the events are normalized first, the notation
        // is worked out from them, and the analysis comes last. The ASSERT leaves only this method
        // when it fails; the test itself carries on.
        Melody().Events().Normalize();
        Melody().Events().UpdateNotation();
        ASSERT_EQ(CMeasureAnalyzer(Song()).AnalyzeTrack(1), 1);
    }
    // A reference to the live plan, so tests can write entries straight into it and see what the
    // planner or builder made of them.
    std::vector<SectionPlanEntry>& Plan() { return m_host.accompaniment.GetSectionPlan(); }
    // Null when the part has no track, which is how the tests see that a part is switched off.
    const CMidiTrack* PartTrack(int part) { return m_engine.Parts().FindPartTrack(part); }
    // Bar of every chord pattern of the part's track.
    std::vector<int> PatternBars(const std::vector<CChord>& patterns) {
        std::vector<int> bars;
        for (const CChord& pattern : patterns)
            bars.push_back(pattern.header.nStartTick / BarTicks());
        return bars;
    }

    platform::CUiPoster m_poster;
    nvtest::CRecordingChordHost m_chordHost;
    nvtest::CTickedSink m_sink;
    nvtest::CSongPartHost m_host;
    // Declared after the sink, poster and hosts it refers to. Members are destroyed in reverse
    // order, so the engine goes first and does not outlive them.
    midi::CChordManager m_engine{m_sink, m_poster};
};

// ---- The chord of a bar ----

TEST_F(Accompaniment, WholeDoAndHalfMiGiveTheTonicAtEveryResolution) {
    // The same music at three resolutions must give the same chord, so note lengths have to be
    // weighed relative to the PPQ. The second bar and a bar far beyond the two-bar song both
    // answer 0, the value for no chord found.
    for (const int ppq : {96, 120, 480}) {
        NewSong(ppq, 2);
        Note(0, 0, 4, kC);
        Note(0, 0, 2, kE);
        Finish();
        EXPECT_EQ(midi::melodychords::DetectBarChord(Melody(), 0, 1), 1) << ppq;
        EXPECT_EQ(midi::melodychords::DetectBarChord(Melody(), 1, 1), 0) << "no notes, PPQ " << ppq;
        EXPECT_EQ(midi::melodychords::DetectBarChord(Melody(), 40, 1), 0) << "past the song, PPQ " << ppq;
    }
}

TEST_F(Accompaniment, EqualEvidenceFollowsThePreferenceOrder) {
    struct Case {
        std::vector<int> keys;
        int degree;
    } const cases[] = {
        {{kC, kG, kD}, 1}, // I and V both 2.8 l
        {{kF, kG}, 5},     // V and IV both 2 l
        {{kF, kE}, 4},     // IV and iii both 2 l
        {{kA}, 6},         // a lone la
        {{kB, kD, kF}, 7}, // vii 2 l + l + 0.8 l against ii 2 l + l
    };
    for (const Case& c : cases) {
        // A new song per case, since the notes of the case before would otherwise still count in
        // bar 0.
        NewSong(120, 1);
        int quarter = 0;
        for (const int key : c.keys)
            Note(0, quarter++, 1, key);
        Finish();
        EXPECT_EQ(midi::melodychords::DetectBarChord(Melody(), 0, 1), c.degree) << c.keys.size() << " notes from " << c.keys[0];
    }
}

// In a minor key the degrees are counted from la. Degree 1 is then root -3 with mode 3, a minor
// chord on A, and degree 3 is root 0 with mode 0, the C major chord. The same bar of do, mi and
// sol is thus degree 1 in major and 3 in minor.
TEST_F(Accompaniment, MinorKeyDegreesRootsAndModes) {
    NewSong(96, 2);
    Quarters(0, {{kC, kE, kG, kE}, {kA, kA, kA, kA}});
    Finish();
    EXPECT_EQ(midi::melodychords::DetectKeyMode(Melody()), 0) << "ends on la";
    EXPECT_EQ(midi::melodychords::DetectBarChord(Melody(), 1, 0), 1);
    EXPECT_EQ(midi::melodychords::DegreeMode(1, 0), 3);
    EXPECT_EQ(midi::melodychords::DegreeToRoot(1, 0), -3);
    EXPECT_EQ(midi::melodychords::DetectBarChord(Melody(), 0, 0), 3) << "do mi sol is the relative major";
    struct Case {
        int degree, major, root, mode;
    } const cases[] = {{1, 1, 0, 0},  {2, 1, 2, 3},  {5, 1, -5, 0}, {7, 1, -1, 3}, {0, 1, 0, 0},
                       {3, 0, 0, 0},  {5, 0, 4, 3},  {7, 0, -5, 0}, {0, 0, -3, 3}, {9, 0, -3, 3}};
    // Degrees outside 1..7 fall back to the tonic of the key: 0 in major gives root 0, mode 0,
    // while 0 and 9 in minor give root -3, mode 3. The root of degree 7 also depends on the key:
    // -1 in major but -5 in minor, where the chord is G major.
    for (const Case& c : cases) {
        EXPECT_EQ(midi::melodychords::DegreeToRoot(c.degree, c.major), c.root) << c.degree << " " << c.major;
        EXPECT_EQ(midi::melodychords::DegreeMode(c.degree, c.major), c.mode) << c.degree << " " << c.major;
    }
}

TEST_F(Accompaniment, KeyModeFromTheLastBarWithNotes) {
    NewSong(96, 4);
    EXPECT_EQ(midi::melodychords::DetectKeyMode(Melody()), 1) << "no notes: major";
    // Bar 0 alone would speak for minor, but bar 1 ends on do and bars 2 and 3 are empty. The
    // answer has to come from bar 1, the last one with notes, neither from the song's opening nor
    // from its blank end.
    Quarters(0, {{kA, kA, kA, kA}, {kC, kE, kG, kC}});
    Finish();
    EXPECT_EQ(midi::melodychords::DetectKeyMode(Melody()), 1);
}

TEST_F(Accompaniment, BarNotesIncludeASixtyFourthBefore) {
    // At PPQ 96 a sixty-fourth is 6 ticks and bar 1 spans 384..768. Its notes are taken from 378
    // up to but not including 762, so a note played slightly early counts with the bar it leads
    // into. The four notes lie at 372, 378, 384 and 762, and the two in the middle remain.
    NewSong(96, 2);
    Note(0, 3.9375, 0.0625, kC); // a sixty-fourth before bar 1: belongs to bar 1
    Note(0, 3.875, 0.0625, kD);  // before that: bar 0
    Note(1, 0, 1, kE);
    Note(1, 3.9375, 0.0625, kG); // belongs to bar 2
    Finish();
    std::vector<int> notes;
    // The result holds indexes into the track's event list, not ticks or keys, so they are good
    // only while the events stay as they are.
    midi::melodychords::CollectBarNotes(Melody(), BarTicks(), 2 * BarTicks(), notes);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(Melody().GetEvents()[static_cast<std::size_t>(notes[0])].AsChannelMessage()->GetData1(), kC);
    EXPECT_EQ(Melody().GetEvents()[static_cast<std::size_t>(notes[0])].GetTick(), BarTicks() - 6);
    EXPECT_EQ(Melody().GetEvents()[static_cast<std::size_t>(notes[1])].GetTick(), BarTicks());
}

// ---- The section plan ----

std::vector<std::vector<int>> Described(const std::vector<SectionPlanEntry>& plan) {
    // Flattens entries to plain numbers, so plans can be compared with literal tables and gtest
    // can print them on a mismatch. The entry's fourth field is left out of the comparison.
    std::vector<std::vector<int>> rows;
    for (const SectionPlanEntry& entry : plan)
        rows.push_back({entry.kind, entry.ordinal, entry.variation, entry.firstBar, entry.barCount});
    return rows;
}

TEST_F(Accompaniment, SixteenBarPlans) {
    // Each plan covers the 16 bars without a gap. In the plain case A has bars 0..6, the fill bar
    // 7 and B bars 8..15. A whole note in bar 8 or a rest in bar 5 draws the fill to that bar and
    // the sections around it stretch or shrink. An intro of two bars shifts the fill from 7 to 9,
    // and an ending takes its two bars off B.
    struct Case {
        const char* what;
        int introBars, endingBars, longNoteBar, restBar;
        std::vector<std::vector<int>> plan; // kind, ordinal, variation, first bar, bars
    } const cases[] = {
        {"plain", 0, 0, -1, -1, {{0, 0, 0, 0, 7}, {1, 0, 0, 7, 1}, {2, 0, 0, 8, 8}}},
        {"a long note moves the fill", 0, 0, 8, -1, {{0, 0, 0, 0, 8}, {1, 0, 0, 8, 1}, {2, 0, 0, 9, 7}}},
        {"a rest run moves the fill", 0, 0, -1, 5, {{0, 0, 0, 0, 5}, {1, 0, 0, 5, 1}, {2, 0, 0, 6, 10}}},
        {"an intro", 2, 0, -1, -1, {{3, 0, 0, 0, 2}, {0, 0, 0, 2, 7}, {1, 0, 0, 9, 1}, {2, 0, 0, 10, 6}}},
        {"an ending", 0, 2, -1, -1, {{0, 0, 0, 0, 7}, {1, 0, 0, 7, 1}, {2, 0, 0, 8, 6}, {4, 0, 0, 14, 2}}},
    };
    for (const Case& c : cases) {
        NewSong(120, 16);
        for (int bar = 0; bar < 16; ++bar) {
            if (bar == c.longNoteBar)
                Note(bar, 0, 4, kC);
            else if (bar != c.restBar)
                Quarters(bar, {{kC, kD, kE, kF}});
        }
        Finish();
        // Written in each case, zero included, because the engine's settings survive NewSong. The
        // ending's length belongs to the accompaniment, which NewSong clears, so it has to be set
        // after that call.
        m_engine.Settings().nIntroOption = c.introBars > 0 ? 1 : 0;
        m_host.accompaniment.nEndingBars = c.endingBars;
        ASSERT_EQ(m_engine.Planner().MakeSectionPlan(1, c.introBars, 0, 0), 1);
        EXPECT_EQ(Described(Plan()), c.plan) << c.what;
        if (c.longNoteBar >= 0) {
            // The last argument is the threshold in percent. A note over the full bar scores 100
            // against 60, and the empty bar scores 100 against 50; a bar that does not qualify
            // gives -1, as checked after the loop.
            EXPECT_EQ(m_engine.Planner().FindLongNotePercent(Melody(), c.longNoteBar, 60), 100);
        }
        if (c.restBar >= 0) {
            EXPECT_EQ(m_engine.Planner().RestRunPercent(Melody(), c.restBar, 50), 100);
        }
    }
    // These look at the song left by the last case, where bar 3 is four plain quarters: neither a
    // rest nor a long note.
    EXPECT_EQ(m_engine.Planner().RestRunPercent(Melody(), 3, 50), -1);
    EXPECT_EQ(m_engine.Planner().FindLongNotePercent(Melody(), 3, 60), -1);
}

TEST_F(Accompaniment, AnAnalysisOnlyPlanStaysEmpty) {
    NewSong(96, 8);
    Note(2, 0, 4, kC);
    Quarters(3, {{kC, kC, kC, kC}});
    Finish();
    // A leftover entry, put in to show that the analysis-only run also empties the plan it finds
    // instead of just adding nothing to it.
    Plan().push_back({0, 0, 0, 0, 0, 8});
    // The third argument asks for the analysis only. The list of long-note bars is still filled,
    // here with bar 2 and not with the quarters of bar 3, while no section is planned.
    ASSERT_EQ(m_engine.Planner().MakeSectionPlan(1, 0, 1, 0), 1);
    EXPECT_TRUE(Plan().empty());
    ASSERT_EQ(m_engine.Planner().LongNoteBars().size(), 1u);
    EXPECT_EQ(m_engine.Planner().LongNoteBars()[0].bar, 2);
    EXPECT_EQ(m_engine.Planner().MakeSectionPlan(7, 0, 0, 0), 0) << "no such melody";
}

TEST_F(Accompaniment, SectionEdits) {
    // A fill takes a single bar, and what is left of the section resumes after it: set at bar 3 of
    // an eight-bar A, it leaves A on 0..2 and a second A, ordinal 1, on 4..7. On the section's
    // last bar nothing is left to resume. A main kind instead runs from the bar to the end of the
    // section it hits, and joins its neighbour if kind and variation agree: A set at bar 4 gives
    // one A of eight bars.
    struct Case {
        const char* what;
        std::vector<std::vector<int>> before; // kind, ordinal, variation, first bar, bars
        int bar, kind, variation;
        std::vector<std::vector<int>> after;
    } const cases[] = {
        {"a fill at a B start", {{0, 0, 0, 0, 4}, {2, 0, 0, 4, 4}}, 4, 1, 0,
         {{0, 0, 0, 0, 4}, {1, 0, 0, 4, 1}, {2, 0, 0, 5, 3}}},
        {"the same kind", {{0, 0, 0, 0, 4}, {2, 0, 0, 4, 4}}, 5, 2, 0, {{0, 0, 0, 0, 4}, {2, 0, 0, 4, 4}}},
        {"neighbours merge", {{0, 0, 0, 0, 4}, {2, 0, 0, 4, 4}}, 4, 0, 0, {{0, 0, 0, 0, 8}}},
        {"a fill splits a section", {{0, 0, 0, 0, 8}}, 3, 1, 0, {{0, 0, 0, 0, 3}, {1, 0, 0, 3, 1}, {0, 1, 0, 4, 4}}},
        {"a fill on a section's last bar", {{0, 0, 0, 0, 8}}, 7, 1, 0, {{0, 0, 0, 0, 7}, {1, 0, 0, 7, 1}}},
        {"another variation inside", {{0, 0, 0, 0, 8}}, 6, 0, 1, {{0, 0, 0, 0, 6}, {0, 1, 1, 6, 2}}},
    };
    for (const Case& c : cases) {
        NewSong(96, 8);
        // Notes in bar 7 make the melody reach the end of the song, the bar on which each plan in
        // the table ends.
        Quarters(7, {{kC, kC, kC, kC}});
        Finish();
        Plan().clear();
        for (const auto& row : c.before)
            Plan().push_back({row[0], row[1], row[2], 0, row[3], row[4]});
        m_engine.Planner().SetSectionAtBar(c.bar, c.kind, c.variation);
        EXPECT_EQ(Described(Plan()), c.after) << c.what;
    }
}

TEST_F(Accompaniment, PlanEntriesNumberedAndFound) {
    m_host.accompaniment.GetMeterSets().push_back(TestStyle());
    // Main entries bring their own fill, one bar long, and begin the bar after it. They are left
    // with a count of -1, open until the next entry, while intro, fill and ending know their
    // length. The ending asked for at bar 0 leaves no trace in the plan.
    m_engine.Planner().AddIntroEntry(0, 4, 1);
    m_engine.Planner().AddMainEntry(4, 0, 1);  // past no intro bars: a fill at 4, A from 5
    m_engine.Planner().AddMainEntry(9, 0, 0);  // a fill at 9, B from 10
    m_engine.Planner().AddEndingEntry(0, 2);   // never at bar 0
    m_engine.Planner().AddEndingEntry(14, 2);
    // Ordinals count per kind, so the second fill gets 1 although it is the fourth entry. With
    // these arguments the variation follows the ordinal; the call with them swapped further down
    // sets both back to 0 throughout.
    m_engine.Planner().NumberPlanEntries(0, 1);
    EXPECT_EQ(Described(Plan()), (std::vector<std::vector<int>>{
                                     {3, 0, 0, 0, 4}, {1, 0, 0, 4, 1}, {0, 0, 0, 5, -1}, {1, 1, 1, 9, 1},
                                     {2, 0, 0, 10, -1}, {4, 0, 0, 14, 2}}));
    midi::StyleMeterSet* set = nullptr;
    int kind = -1, variation = -1;
    // The set comes back as a pointer into the accompaniment's own list, not a copy, so it must
    // not be kept across changes to that list.
    EXPECT_EQ(m_engine.Planner().GetPlanEntryAtBar(9, set, kind, variation), 1);
    EXPECT_EQ(set, &m_host.accompaniment.GetMeterSets().front());
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(variation, 1);
    // The ending's last bar: the two-bar ending of the style from bar 14.
    EXPECT_EQ(m_engine.Planner().GetLastUsedBar(), 16);
    m_engine.Planner().NumberPlanEntries(1, 0);
    for (const SectionPlanEntry& entry : Plan())
        EXPECT_EQ(entry.ordinal + entry.variation, 0);
    m_host.accompaniment.GetStyleMeterFiles().push_back({});
    // Clearing the plan drops the style meter files as well, not just the entries.
    m_engine.Planner().ClearPlan();
    EXPECT_TRUE(Plan().empty());
    EXPECT_TRUE(m_host.accompaniment.GetStyleMeterFiles().empty());
}

// ---- The builder ----

class Builder : public Accompaniment {
protected:
    // Runs after the base constructor, whose song it replaces with one at PPQ 120. The bars cycle
    // through the chords of degrees 1, 4, 5 and 6, so bar 3 would be A minor, as would 7 and 11;
    // bar 15 would be too, but is written as G. The style goes in after NewSong, which clears the
    // meter sets. Drums, bass and piano are on and the other parts off, so a missing track can be
    // told from a failed one.
    Builder() {
        NewSong(120, 16);
        // C F G C ... with a G-major bar at the melody's last bar.
        for (int bar = 0; bar < 15; ++bar) {
            // Static, because copying an initializer_list copies a reference to its array and not
            // the keys themselves.
            static const std::initializer_list<int> kBars[] = {
                {kC, kE, kG, kC}, {kF, kA, kC, kF}, {kG, kB, kD, kG}, {kA, kC, kE, kA}};
            Quarters(bar, {kBars[bar % 4]});
        }
        Quarters(15, {{kG, kB, kD, kG}});
        Finish();
        m_host.accompaniment.GetMeterSets().push_back(TestStyle());
        for (auto& setting : m_engine.Settings().PartSettings)
            setting.on = 0;
        m_engine.Settings().PartSettings[0].on = 1;
        m_engine.Settings().PartSettings[1].on = 1;
        m_engine.Settings().PartSettings[2].on = 1;
    }
    const midi::StyleMeterSet& Style() { return m_host.accompaniment.GetMeterSets().front(); }
    static std::vector<int> Degrees(const std::vector<CChord>& patterns) {
        std::vector<int> degrees;
        for (const CChord& pattern : patterns)
            degrees.push_back(pattern.header.nDegree);
        return degrees;
    }
};

TEST_F(Builder, SectionsPlaceTheirPatterns) {
    m_host.accompaniment.nIntroBars = 4;
    m_host.accompaniment.nEndingBars = 2;
    // The fields are kind, ordinal, variation, one the tests keep at 0, first bar and bar count.
    // The entries add up to the 16 bars: intro 0..3, A 4..8, fill 9, A 10..13, ending 14..15. The
    // intro and ending counts set above match the plan.
    Plan() = {{3, 0, 0, 0, 0, 4}, {0, 0, 0, 0, 4, 5}, {1, 0, 0, 0, 9, 1}, {0, 1, 0, 0, 10, 4}, {4, 0, 0, 0, 14, 2}};
    const int steps = Steps();
    ASSERT_EQ(m_engine.Builder().BuildAccompaniment(1), 1);
    EXPECT_EQ(Steps(), steps + 1) << "one undo step";
    const CMidiTrack* bass = PartTrack(1);
    ASSERT_NE(bass, nullptr);
    const std::vector<CChord>& placed = bass->Accompaniment().GetChordPatterns();
    // The intro once, a pattern per main bar, the fill, the ending once.
    EXPECT_EQ(PatternBars(placed), (std::vector<int>{0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    // Intro and ending are placed as one copy over their whole length, while a main section gets a
    // copy per bar. From here on an index into the placed patterns is therefore not a bar number:
    // bar 4 is pattern 1, and in general bar n of 4..14 is pattern n - 3.
    EXPECT_EQ(placed[0].header.nBars, 4);
    EXPECT_EQ(placed[0].header.nSectionKind, midi::kSectionIntro);
    EXPECT_EQ(placed[0].header.nDegree, 1);
    // A two-bar main pattern alternates its bars, each on its own chord.
    std::vector<int> barIndices;
    // The index counts from the start of the section, not of the song, and wraps at the pattern's
    // two bars: bars 4..8 give 0, 1, 0, 1, 0.
    for (std::size_t i = 1; i <= 5; ++i)
        barIndices.push_back(placed[i].header.nBarIndex);
    EXPECT_EQ(barIndices, (std::vector<int>{0, 1, 0, 1, 0}));
    // Bars 4..8 play C F G Am C: degrees 1 4 5 6 1; la's bar is minor.
    EXPECT_EQ(Degrees(placed), (std::vector<int>{1, 1, 4, 5, 6, 1, 4, 5, 6, 1, 4, 1}));
    // Pattern 4 lies at bar 7, the A minor bar: root three semitones below C, with both chord kind
    // and mode at 3.
    EXPECT_EQ(placed[4].header.nRoot, -3);
    EXPECT_EQ(placed[4].nChordKind, 3);
    EXPECT_EQ(placed[4].header.nMode, 3);
    // The melody's last bar is G, but an ending forces the tonic.
    EXPECT_EQ(placed.back().header.nSectionKind, midi::kSectionEnding);
    EXPECT_EQ(placed.back().header.nDegree, 1);
    // Every part track rendered its notes; the drums got theirs too.
    ASSERT_NE(PartTrack(0), nullptr);
    EXPECT_EQ(PartTrack(0)->Accompaniment().GetDrumPatterns().size(), placed.size());
    EXPECT_EQ(PartTrack(3), nullptr) << "a part that is off";
    int notes = 0;
    for (const midi::CMidiEvent& event : bass->GetEvents())
        notes += event.IsNoteOn() ? 1 : 0;
    EXPECT_GT(notes, 0);
}

// Drums and chords are placed section by section alike, but a drum copy plays
// no chord, and a drum fill, intro or ending keeps the degree it was written
// with where the chord parts take the bar's.
TEST_F(Builder, DrumCopiesFollowTheChordCopiesButPlayNoChord) {
    m_host.accompaniment.nIntroBars = 4;
    m_host.accompaniment.nEndingBars = 2;
    Plan() = {{3, 0, 0, 0, 0, 4}, {0, 0, 0, 0, 4, 5}, {1, 0, 0, 0, 9, 1}, {0, 1, 0, 0, 10, 4}, {4, 0, 0, 0, 14, 2}};
    ASSERT_EQ(m_engine.Builder().BuildAccompaniment(1), 1);
    ASSERT_NE(PartTrack(0), nullptr);
    const std::vector<CDrum>& drums = PartTrack(0)->Accompaniment().GetDrumPatterns();
    const std::vector<CChord>& chords = PartTrack(1)->Accompaniment().GetChordPatterns();
    ASSERT_EQ(drums.size(), chords.size());
    for (std::size_t i = 0; i < drums.size(); ++i) {
        const bool main = chords[i].header.nSectionKind == midi::kSectionMainA ||
                          chords[i].header.nSectionKind == midi::kSectionMainB;
        EXPECT_EQ(drums[i].header.nStartTick, chords[i].header.nStartTick) << i;
        EXPECT_EQ(drums[i].header.nSectionKind, chords[i].header.nSectionKind) << i;
        EXPECT_EQ(drums[i].header.nBars, chords[i].header.nBars) << i;
        EXPECT_EQ(drums[i].nChordKind, 0) << i;
        // The style's patterns were written with degree 0, so 0 in a drum fill, intro or ending
        // means the builder left it alone. In the main sections the drum copy carries the bar's
        // degree like the chord copy does.
        EXPECT_EQ(drums[i].header.nDegree, main ? chords[i].header.nDegree : 0) << i;
        EXPECT_EQ(drums[i].header.nMode, chords[i].header.nMode) << "the minor version where the bar is minor, " << i;
    }
    EXPECT_EQ(chords[4].nChordKind, midi::CChordBase::kMinorMode) << "la's bar";
    EXPECT_EQ(chords[0].header.nDegree, 1) << "the intro's chord";
}

TEST_F(Builder, TheFillsFirstAndLastBarsPlayTheTonic) {
    // The fill sits on bar 15, where the melody spells G and would give degree 5. Being the last
    // bar it gets the tonic instead. Bar 2 spells G too and keeps its 5, so the forcing depends on
    // section and position and not on the chord found.
    Plan() = {{0, 0, 0, 0, 0, 15}, {1, 0, 0, 0, 15, 1}};
    ASSERT_EQ(m_engine.Builder().BuildAccompaniment(1), 1);
    const std::vector<CChord>& placed = PartTrack(1)->Accompaniment().GetChordPatterns();
    ASSERT_EQ(placed.size(), 16u);
    EXPECT_EQ(placed[15].header.nSectionKind, midi::kSectionFill);
    EXPECT_EQ(placed[15].header.nDegree, 1) << "the melody's last bar";
    EXPECT_EQ(placed[2].header.nDegree, 5) << "a main bar is not forced";
    EXPECT_EQ(m_engine.Builder().IsFixedChordBar(0, 16), 1);
    EXPECT_EQ(m_engine.Builder().IsFixedChordBar(7, 16), 0);
}

// The part tracks a build adds are shown with the others in the build's one
// step, which undo takes back with the list it showed before.
TEST_F(Builder, ThePartTracksAreShownInTheBuildsStepAndUndoHidesThemAgain) {
    Plan() = {{0, 0, 5, 0, 0, 8}, {0, 1, 7, 0, 8, 8}};
    // Taken by value, so that it still holds the old list after the build has changed the song.
    const std::vector<int> shownBefore = Song().GetVisibleTracks();
    const int tracksBefore = Song().GetTrackCount();
    const int steps = Steps();
    ASSERT_EQ(m_engine.Builder().BuildAccompaniment(1), 1);
    ASSERT_GT(Song().GetTrackCount(), tracksBefore) << "part tracks were added";
    EXPECT_EQ(Steps(), steps + 1);
    std::vector<int> every;
    // Counting starts at 1: track 0 is not among the visible ones, while the melody and the new
    // part tracks are.
    for (int t = 1; t < Song().GetTrackCount(); ++t)
        every.push_back(t);
    EXPECT_EQ(Song().GetVisibleTracks(), every);

    EXPECT_EQ(m_host.recorder.undo.Undo(Song(), 1), 1) << "the track count changed back";
    EXPECT_EQ(Song().GetTrackCount(), tracksBefore);
    EXPECT_EQ(Song().GetVisibleTracks(), shownBefore);
}

TEST_F(Builder, VariationsPastTheStyleTakeTheOrdinal) {
    // The style has two A variations, so 5 and 7 do not exist. They are replaced by the ordinals 0
    // and 1, and the plan itself is corrected. The difference shows in the patterns: the first
    // section plays copies of the two-bar variation and the second of the one-bar one, still one
    // copy per bar.
    Plan() = {{0, 0, 5, 0, 0, 8}, {0, 1, 7, 0, 8, 8}};
    ASSERT_EQ(m_engine.Builder().BuildAccompaniment(1), 1);
    EXPECT_EQ(Plan()[0].variation, 0);
    EXPECT_EQ(Plan()[1].variation, 1);
    const std::vector<CChord>& placed = PartTrack(1)->Accompaniment().GetChordPatterns();
    ASSERT_EQ(placed.size(), 16u);
    EXPECT_EQ(placed[1].header.nBars, 2) << "variation 0 has two bars";
    EXPECT_EQ(placed[9].header.nBars, 1) << "variation 1 has one";
}

TEST_F(Builder, ABuildThatFailsAfterTheDrumsLeavesThePlanAndSong) {
    // Variations 5 and 7 are chosen because a successful build rewrites them to 0 and 1. If the
    // plan were changed before the failure and not put back, the comparison with the copy would
    // show it.
    Plan() = {{0, 0, 5, 0, 0, 8}, {0, 1, 7, 0, 8, 8}};
    const std::vector<SectionPlanEntry> before = Plan();
    const int tracks = Song().GetTrackCount();
    const int steps = Steps();
    // The drums are built and normalise first; the bass track's arrival fails.
    m_host.onPartTrackAdded = [this](int) {
        if (m_host.added.size() == 2)
            throw std::runtime_error("no room for the bass");
    };
    // The exception reaches the caller, and by then the plan, the track count and the undo history
    // are as they were, although the drum track had already been added when the bass one threw.
    EXPECT_THROW(m_engine.Builder().BuildAccompaniment(1), std::runtime_error);
    EXPECT_EQ(Plan(), before);
    EXPECT_EQ(Song().GetTrackCount(), tracks);
    EXPECT_EQ(Steps(), steps);
}

TEST_F(Builder, WithoutDrumsAVariationPastTheStyleFindsNothing) {
    // Correcting variations is part of building the drums. With them off, variation 5 stays in the
    // plan and finds no pattern, so bars 0..7 remain empty; the build still answers 1. The second
    // section names variation 1, which exists, and fills bars 8..15.
    m_engine.Settings().PartSettings[0].on = 0;
    Plan() = {{0, 0, 5, 0, 0, 8}, {0, 1, 1, 0, 8, 8}};
    ASSERT_EQ(m_engine.Builder().BuildAccompaniment(1), 1);
    EXPECT_EQ(Plan()[0].variation, 5);
    EXPECT_EQ(PartTrack(0), nullptr);
    EXPECT_EQ(PatternBars(PartTrack(1)->Accompaniment().GetChordPatterns()),
              (std::vector<int>{8, 9, 10, 11, 12, 13, 14, 15}));
}

TEST_F(Builder, AMajorStandInPlaysMinor) {
    // Variation 1 of the A mains has no minor version.
    Plan() = {{0, 0, 1, 0, 0, 16}};
    ASSERT_EQ(m_engine.Builder().BuildAccompaniment(1), 1);
    // Pattern 3 is bar 3, the A minor bar, as this plan has no intro and each bar has its own
    // copy. The one-bar major pattern is used there, and the copy's mode is switched to 3 so that
    // its notes follow the chord.
    const CChord& la = PartTrack(1)->Accompaniment().GetChordPatterns()[3];
    EXPECT_EQ(la.header.nDegree, 6);
    EXPECT_EQ(la.nChordKind, 3);
    EXPECT_EQ(la.header.nMode, 3) << "renders its notes in minor";
}

TEST_F(Builder, TheStyleStaysAsLoaded) {
    // A deep copy is needed, as Style() refers to the very set the build reads from. Placing a
    // pattern sets root, degree, mode and bar index; that has to happen on copies, or a second
    // build would start from altered patterns.
    const midi::StyleMeterSet before = Style();
    Plan() = {{3, 0, 0, 0, 0, 4}, {0, 0, 0, 0, 4, 12}};
    m_host.accompaniment.nIntroBars = 4;
    ASSERT_EQ(m_engine.Builder().BuildAccompaniment(1), 1);
    for (std::size_t g = 0; g < before.groups.size(); ++g) {
        for (int part = 1; part <= 2; ++part) {
            const auto& was = before.groups[g].PartList(part);
            const auto& now = Style().groups[g].PartList(part);
            ASSERT_EQ(was.size(), now.size());
            for (std::size_t i = 0; i < was.size(); ++i) {
                EXPECT_EQ(was[i].header, now[i].header) << g << " " << part << " " << i;
                EXPECT_EQ(was[i].nChordKind, now[i].nChordKind);
                EXPECT_EQ(was[i].strName, now[i].strName);
            }
        }
    }
}

TEST_F(Builder, AMelodyThatIsAPartTrackBuildsNothing) {
    Plan() = {{0, 0, 0, 0, 0, 16}};
    ASSERT_EQ(m_engine.Builder().BuildAccompaniment(1), 1);
    const int steps = Steps();
    // The first build is there to create the bass track, whose index is then offered as the
    // melody. That and an index past the tracks are both refused with 0 and without an undo step.
    const int part = m_engine.Parts().FindPartTrackIndex(1);
    EXPECT_EQ(m_engine.Builder().BuildAccompaniment(part), 0);
    EXPECT_EQ(m_engine.Builder().BuildAccompaniment(99), 0);
    EXPECT_EQ(Steps(), steps);
}

TEST_F(Builder, PatternsByVariationAndMode) {
    const midi::StyleSectionGroup& mains = Style().groups[midi::kSectionMainA];
    EXPECT_EQ(midi::stylegroups::CountVariations(mains), 2);
    EXPECT_EQ(midi::stylegroups::GetVariationBars(mains, 0), 2);
    EXPECT_EQ(midi::stylegroups::GetVariationBars(mains, 1), 1);
    EXPECT_EQ(midi::stylegroups::GetVariationBars(mains, 2), 0);
    // The arguments are variation, mode and part. Variation 0 has a minor version, at index 1.
    // Variation 1 has none, so asking it for mode 3 gives its major pattern at index 2 and not
    // null. An unfilled part or a variation past the last does give null.
    EXPECT_EQ(midi::stylegroups::GetPartPattern(mains, 0, 3, 1), &mains.PartList(1)[1]);
    EXPECT_EQ(midi::stylegroups::GetPartPattern(mains, 1, 3, 2), &mains.PartList(2)[2]);
    EXPECT_EQ(midi::stylegroups::GetPartPattern(mains, 0, 0, 7), nullptr);
    EXPECT_EQ(midi::stylegroups::GetDrumPattern(mains, 0, 3), &mains.drums[1]);
    EXPECT_EQ(midi::stylegroups::GetDrumPattern(mains, 2, 0), nullptr);
    EXPECT_EQ(m_engine.Styles().FindMeterSetOfBar(3), &Style());
    EXPECT_EQ(m_engine.Styles().FindMeterSet(3, 4), nullptr);
    EXPECT_EQ(m_engine.Styles().FindMeterSetOfBar(-1), nullptr);
    EXPECT_EQ(m_engine.Styles().GetSectionBarCountAtBar(0, midi::kSectionIntro, 0), 4);
    // The kind doubles as the index of the group, so this ending is looked up in groups[4]. The
    // meter must fit as well: the same entry asked for in 3/4 finds nothing.
    const SectionPlanEntry entry{midi::kSectionEnding, 0, 0, 0, 14, 2};
    EXPECT_EQ(m_engine.Styles().GetChordPatternOfMeter(4, 4, entry, 0, 1), &Style().groups[4].PartList(1)[0]);
    EXPECT_EQ(m_engine.Styles().GetDrumPatternOfMeter(3, 4, entry, 0), nullptr);
}

// ---- Chords of part tracks ----

TEST_F(Builder, BarChordsAreThoseOfThePatternAtTheBar) {
    m_host.accompaniment.nIntroBars = 4;
    Plan() = {{3, 0, 0, 0, 0, 4}, {0, 0, 0, 0, 4, 12}};
    ASSERT_EQ(m_engine.Builder().BuildAccompaniment(1), 1);
    int root = -1, mode = -1, kind = -1;
    // The bar is looked up by position and not used as an index: the four-bar intro is one
    // pattern, so bar 5 is pattern 2, on F, and its root is 5.
    m_engine.Placed().GetBarChordInfo(5, root, mode, kind);
    EXPECT_EQ(root, 5) << "bar 5 plays F, though pattern 5 lies at bar 8";
    EXPECT_EQ(mode, 0);
    const int steps = Steps();
    // The arguments after the bar are root, minor flag and chord kind: the flag 1 becomes mode 3,
    // and 4 is stored as the kind. Both melodic parts change in one undo step. A bar where no
    // pattern starts is refused with 0 and records none.
    EXPECT_EQ(m_engine.Placed().SetBarChord(6, 2, 1, 4), 1);
    EXPECT_EQ(Steps(), steps + 1);
    for (const int part : {1, 2}) {
        const CChord& changed = PartTrack(part)->Accompaniment().GetChordPatterns()[3];
        EXPECT_EQ(changed.header.nStartTick, 6 * BarTicks());
        EXPECT_EQ(changed.header.nRoot, 2);
        EXPECT_EQ(changed.header.nMode, 3);
        EXPECT_EQ(changed.nChordKind, 4);
    }
    m_engine.Placed().GetBarChordInfo(6, root, mode, kind);
    EXPECT_EQ(root, 2);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(kind, 4);
    EXPECT_EQ(m_engine.Placed().SetBarChord(2, 0, 0, 0), 0) << "inside the intro no pattern starts";
    EXPECT_EQ(Steps(), steps + 1);
    m_host.recorder.undo.Undo(Song(), 1);
    EXPECT_EQ(PartTrack(1)->Accompaniment().GetChordPatterns()[3].header.nRoot, -5);
}

TEST_F(Builder, ASectionChordGoesToEveryMelodicPartAsOneStep) {
    m_host.accompaniment.nIntroBars = 4;
    Plan() = {{3, 0, 0, 0, 0, 4}, {0, 0, 0, 0, 4, 12}};
    ASSERT_EQ(m_engine.Builder().BuildAccompaniment(1), 1);
    // A copy, since the track's own pattern is what the call might change.
    const CDrum drumBefore = PartTrack(0)->Accompaniment().GetDrumPatterns()[2];
    const int steps = Steps();
    // Here the last argument goes into both chord kind and mode, unlike SetBarChord, which derives
    // the mode from a flag. The answer 2 matches the two melodic parts. The neighbours show that a
    // single pattern is touched: pattern 3 still has kind 0 and pattern 1 still has root 0.
    EXPECT_EQ(m_engine.Placed().SetPatternChordAtAllParts(5, -5, 4), 2);
    EXPECT_EQ(Steps(), steps + 1);
    for (const int part : {1, 2}) {
        const std::vector<CChord>& placed = PartTrack(part)->Accompaniment().GetChordPatterns();
        EXPECT_EQ(placed[2].header.nRoot, -5);
        EXPECT_EQ(placed[2].nChordKind, 4);
        EXPECT_EQ(placed[2].header.nMode, 4);
        EXPECT_EQ(placed[3].header.nRoot, -5) << "bar 6 was G already";
        EXPECT_EQ(placed[3].nChordKind, 0);
        EXPECT_EQ(placed[1].header.nRoot, 0);
    }
    EXPECT_EQ(PartTrack(0)->Accompaniment().GetDrumPatterns()[2].header, drumBefore.header) << "drums keep theirs";
    EXPECT_EQ(m_engine.Placed().SetPatternChordAtAllParts(2, -5, 4), 0) << "no pattern starts inside the intro";
    EXPECT_EQ(Steps(), steps + 1);
    m_host.recorder.undo.Undo(Song(), 1);
    EXPECT_EQ(PartTrack(1)->Accompaniment().GetChordPatterns()[2].header.nRoot, 5);
}

TEST_F(Accompaniment, LibraryPairs) {
    const auto pattern = [](const char* name, int mode) {
        CChord chord;
        chord.strName = QString::fromLatin1(name);
        chord.header.nMode = static_cast<std::int8_t>(mode);
        return chord;
    };
    // Modes and names are mixed so that each way of pairing turns up. "Pop" and "pop" find each
    // other from either side, ignoring case. "x" has no namesake and gets the entry after it as
    // its minor. "lonely", "odd" and "last" find no partner and stand for both versions
    // themselves.
    m_engine.Libraries().ChordLibrary = {pattern("lonely", 3), pattern("Pop", 0), pattern("x", 1), pattern("pop", 4),
                             pattern("odd", 7), pattern("last", 2)};
    struct Case {
        int index, major, minor;
    } const cases[] = {{0, 0, 0}, {1, 1, 3}, {3, 1, 3}, {2, 2, 3}, {4, 4, 4}, {5, 5, 5}};
    for (const Case& c : cases) {
        int major = 9, minor = 9;
        ASSERT_EQ(m_engine.Libraries().FindLibraryPair(c.index, major, minor), 1);
        EXPECT_EQ(major, c.major) << c.index;
        EXPECT_EQ(minor, c.minor) << c.index;
    }
    // Preset to 9, which is no index in this library, so the last check shows that a failed lookup
    // leaves the output alone.
    int major = 9, minor = 9;
    EXPECT_EQ(m_engine.Libraries().FindLibraryPair(6, major, minor), 0);
    EXPECT_EQ(m_engine.Libraries().FindLibraryPair(-1, major, minor), 0);
    EXPECT_EQ(major, 9);
}

TEST_F(Builder, LibraryChordsFillATrackBarByBar) {
    CChord major = StylePattern<CChord>(1, 0, 60);
    major.strName = QStringLiteral("pop");
    CChord minor = StylePattern<CChord>(1, 3, 60);
    minor.strName = QStringLiteral("Pop");
    // The two names differ in case only, which is enough to make them a major and minor pair. The
    // copy below keeps the library as it was, for the comparison at the end.
    m_engine.Libraries().ChordLibrary = {major, minor};
    const std::vector<CChord> library = m_engine.Libraries().ChordLibrary;
    nvtest::AddTrack(Song());
    const int track = Song().GetTrackCount() - 1;
    // The new track gets a step of its own before the count is taken. Undoing the fill then goes
    // back to a song that still has the track, and the final check can look it up by index.
    m_host.recorder.undo.AddStep(Song(), QString());
    const int steps = Steps();

    // Library index 5 is past the two entries. The refusal comes back as a value with a message to
    // show, and neither the track nor the undo history has changed. The ASSERT on the box is
    // needed before its text is read.
    const platform::Reported<int> refused = m_engine.Placed().FillTrackWithLibraryChords(1, track, 5, 0, 4, false);
    EXPECT_EQ(refused.value, 0);
    ASSERT_TRUE(refused.box.has_value());
    EXPECT_EQ(refused.box->text, QStringLiteral("没有正确选择和弦,请重新选择!"));
    EXPECT_EQ(refused.box->caption, QStringLiteral("出错"));
    EXPECT_EQ(Steps(), steps);
    EXPECT_FALSE(Song().GetTrack(track)->IsAccompaniment());

    // The arguments name melody, target track, library index, then first and last bar, the last
    // one included. Bar 3 of the melody is A minor, yet its root comes out as 0, because the end
    // of the filled range is treated like the end of a song.
    const platform::Reported<int> filled = m_engine.Placed().FillTrackWithLibraryChords(1, track, 0, 1, 3, false);
    EXPECT_EQ(filled.value, 1);
    EXPECT_FALSE(filled.box.has_value());
    EXPECT_EQ(Steps(), steps + 1);
    const CMidiTrack& part = *Song().GetTrack(track);
    EXPECT_EQ(part.Accompaniment().GetKind(), 2);
    const std::vector<CChord>& placed = part.Accompaniment().GetChordPatterns();
    EXPECT_EQ(PatternBars(placed), (std::vector<int>{1, 2, 3}));
    std::vector<int> roots;
    for (const CChord& each : placed)
        roots.push_back(each.header.nRoot);
    // F, G, then the range's last bar forced to the tonic.
    EXPECT_EQ(roots, (std::vector<int>{5, -5, 0}));
    for (std::size_t i = 0; i < library.size(); ++i) {
        EXPECT_EQ(m_engine.Libraries().ChordLibrary[i].header, library[i].header) << "the library stays as loaded";
    }
    m_host.recorder.undo.Undo(Song(), 1);
    EXPECT_FALSE(Song().GetTrack(track)->IsAccompaniment());
}

} // namespace
