#pragma once

#include "accomp/AccompanimentContext.h"
#include "accomp/SongAccompaniment.h"

#include <vector>

namespace midi {

class CMeterStyles;
class CMidiTrack;

// The song's section plan: proposed from the melody's long notes and rests,
// and changed by the section edits. The plan is the song's own record (see
// CSongAccompaniment), reached through the song host. User-interface thread
// only.
class CSectionPlanner {
public:
    // Everything given outlives the planner.
    CSectionPlanner(const AccompanimentHosts& hosts, const AccompanimentSettings& settings, CMeterStyles& styles)
        : m_hosts(hosts), m_settings(settings), m_styles(styles) {}

    // Proposes the plan from the melody's long notes and rests: chunks of 8
    // bars (4 for short melodies), a fill before each main section, an intro
    // and an ending when their bars are set. With analyseOnly only the bar
    // analyses are made. 0 without a song or melody, else 1.
    int MakeSectionPlan(int melodyIndex, int introBars, int analyseOnly, int variationMode);
    void AddPlanEntry(const SectionPlanEntry& entry);
    void AddIntroEntry(int firstBar, int barCount, int variation);
    // Nothing at bar 0.
    void AddEndingEntry(int firstBar, int barCount);
    // A one-bar fill at the bar when past the intro, then an A (mode 1) or B
    // main section from the next bar.
    void AddMainEntry(int bar, int ignored, int mode);
    // reset 0: ordinals (and with setVariation the variations) count the
    // earlier entries of the kind; else every ordinal and variation is 0.
    void NumberPlanEntries(int reset, int setVariation);
    // Empties the plan and the style of every time signature.
    void ClearPlan();
    // The best of the bar and its neighbours to start a main section at (see
    // the weights in the source); the section is added. Returns the bar.
    int ChooseSectionStart(int bar, int mode, int direction);
    // The section edit: the kind and variation from the bar on, as a one-bar
    // fill, a split or a change of the entry there; neighbours of the same
    // kind and variation merge.
    void SetSectionAtBar(int bar, int kind, int variation);
    // The meter set of the bar (1 with nothing else when none) and the kind and
    // variation of the last entry starting at or before it; returns 1.
    int GetPlanEntryAtBar(int bar, StyleMeterSet*& meterSet, int& kind, int& variation);
    // The song's plan to read; null before the song host is set.
    const std::vector<SectionPlanEntry>* SectionPlan() const;
    // The end bar after a section edit: the chosen melody's bars, the song's
    // used bars or the end of a closing ending, whichever is largest.
    int GetLastUsedBar();
    // The first percentage of the bar that one of its notes lasts, reaching
    // minPercent; -1 when none does.
    int FindLongNotePercent(const CMidiTrack& track, int bar, int minPercent) const;
    // The percentage of the bar's beats the beat analysis finds resting, as
    // the planner counts them; -1 below minPercent.
    int RestRunPercent(const CMidiTrack& track, int bar, int minPercent) const;

    // The planner's bar analyses: {bar, percent}.
    struct BarPercent {
        int bar = 0;
        int percent = 0;
    };
    const std::vector<BarPercent>& LongNoteBars() const { return m_longNoteBars; }
    const std::vector<BarPercent>& RestBars() const { return m_restBars; }

private:
    // The planner's thresholds: a long note lasts more than 59 % of its bar, a
    // resting bar rests on more than 49 % of its beats.
    static constexpr int kLongNotePercent = 60;
    static constexpr int kRestPercent = 50;
    // Bars per chunk of the plan, for long and short melodies.
    static constexpr int kLongChunk = 8;
    static constexpr int kShortChunk = 4;
    static constexpr int kShortMelodyBars = 12;
    // The weights of a section start: bar 0, a time or key change at the section's bar.
    static constexpr int kFirstBarWeight = 9;
    static constexpr int kChangeWeight = 15;

    // The song's plan; the song host must be set.
    std::vector<SectionPlanEntry>& Plan();
    // Bar counts from the last entry to the first: up to the next entry, the
    // last up to endBar.
    void UpdatePlanBarCounts(int endBar);
    // Weighted choice of the bar to start a section at.
    int WeighSectionStart(int bar, int direction) const;

    const AccompanimentHosts& m_hosts;
    const AccompanimentSettings& m_settings;
    CMeterStyles& m_styles;
    std::vector<BarPercent> m_longNoteBars;
    std::vector<BarPercent> m_restBars;
};

} // namespace midi
