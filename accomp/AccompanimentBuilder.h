#pragma once

#include "accomp/AccompanimentContext.h"
#include "accomp/SongAccompaniment.h"

#include <vector>

namespace midi {

class CMeterStyles;
class CMidiTrack;
class CPartTracks;

// Writes the accompaniment of a melody into the part tracks from the plan and
// the loaded style, whose patterns it copies and never changes. The plan,
// the intro and ending bars are the song's (see CSongAccompaniment).
// User-interface thread only.
class CAccompanimentBuilder {
public:
    // Everything given outlives the builder.
    CAccompanimentBuilder(const AccompanimentHosts& hosts, const AccompanimentSettings& settings,
                          CMeterStyles& styles, CPartTracks& parts)
        : m_hosts(hosts), m_settings(settings), m_styles(styles), m_parts(parts) {}

    // Writes the accompaniment of the melody (a track index of the song) as
    // one undo step: every part track goes, then the drum part and parts 1..6
    // that are on get a new track each, filled from the plan and the loaded
    // style. 0, changing nothing, without a song, for an index outside it or
    // for a melody that is itself a part track.
    int BuildAccompaniment(int melodyIndex);
    // The drum step of the build on the given drum track, which the caller's
    // edit holds; the variations of the plan given, the build's own copy of the
    // song's, are normalised on the way.
    void BuildDrumTrack(const CMidiTrack& melody, CMidiTrack& drumTrack, int majorKey,
                        std::vector<SectionPlanEntry>& plan);
    // A melodic part's track rebuilt from the plan (the caller's edit holds it).
    void BuildPartTrack(const CMidiTrack& melody, CMidiTrack& partTrack, int part, int melodyBars, int majorKey,
                        const std::vector<SectionPlanEntry>& plan);
    // 1 for the bars whose degree fills, intros and endings force to 1: the
    // intro's and ending's bars, bar 0 and the melody's last bar.
    int IsFixedChordBar(int bar, int melodyBars) const;

private:
    struct Placement;
    // One plan entry's patterns of a part appended to its list: main sections
    // a pattern per bar, fills, intros and endings one placement per pattern.
    // The drums normalise the entry's variation first.
    template <class Pattern>
    void PlaceSection(const Placement& where, SectionPlanEntry& entry, std::vector<Pattern>& placed,
                      int part) const;
    // The degree of the bar as the fill, intro and ending builders take it.
    int OtherSectionDegree(const CMidiTrack& melody, int bar, int melodyBars, int majorKey) const;

    const AccompanimentHosts& m_hosts;
    const AccompanimentSettings& m_settings;
    CMeterStyles& m_styles;
    CPartTracks& m_parts;
};

} // namespace midi
