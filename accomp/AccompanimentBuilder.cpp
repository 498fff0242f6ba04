// The accompaniment builder: the part tracks written from the plan and the loaded style.
#include "accomp/AccompanimentBuilder.h"

#include "accomp/ChordManagerHost.h"
#include "accomp/MelodyChords.h"
#include "accomp/MeterStyles.h"
#include "accomp/PartTrackHost.h"
#include "accomp/PartTrackUtil.h"
#include "accomp/PartTracks.h"
#include "accomp/StyleGroupPatterns.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace midi {

using parttracks::BarStartTick;

namespace {

bool IsMainKind(int kind) { return kind == kSectionMainA || kind == kSectionMainB; }

// The group's pattern of the part for the variation and chord mode.
const CChord* GroupPattern(const StyleSectionGroup& group, int variation, int mode, int part,
                           std::type_identity<CChord>) {
    return stylegroups::GetPartPattern(group, variation, mode, part);
}

const CDrum* GroupPattern(const StyleSectionGroup& group, int variation, int mode, int,
                          std::type_identity<CDrum>) {
    return stylegroups::GetDrumPattern(group, variation, mode);
}

// The copy of a style pattern placed at a bar: the chord it plays there. A
// major pattern that stands in for a missing minor version plays minor notes.
template <class Pattern>
Pattern PlacedCopy(const Pattern& source, int chordMode, int degree, int root, int startTick, int sectionKind) {
    Pattern copy(source);
    copy.nChordKind = chordMode;
    if (chordMode == CChordBase::kMinorMode && copy.header.nMode != CChordBase::kMinorMode)
        copy.header.nMode = CChordBase::kMinorMode;
    copy.header.nRoot = static_cast<std::int8_t>(root);
    copy.header.nDegree = static_cast<std::int8_t>(degree);
    copy.header.nStartTick = startTick;
    copy.header.nSectionKind = sectionKind;
    return copy;
}

} // namespace

int CAccompanimentBuilder::IsFixedChordBar(int bar, int melodyBars) const {
    int introBars = 0;
    int endingBars = 0;
    if (m_hosts.song != nullptr) {
        introBars = m_hosts.song->SongAccompaniment().nIntroBars;
        endingBars = m_hosts.song->SongAccompaniment().nEndingBars;
    }
    const bool inIntro = introBars > 0 && bar >= 0 && bar < introBars;
    const bool inEnding = endingBars > 0 && bar >= melodyBars - endingBars;
    return inIntro || inEnding || bar == 0 || bar == melodyBars - 1 ? 1 : 0;
}

int CAccompanimentBuilder::OtherSectionDegree(const CMidiTrack& melody, int bar, int melodyBars, int majorKey) const {
    return IsFixedChordBar(bar, melodyBars) != 0 ? 1 : melodychords::DetectBarChord(melody, bar, majorKey);
}

struct CAccompanimentBuilder::Placement {
    const CMidiTrack& melody;
    int melodyBars;
    int majorKey;
};

template <class Pattern>
void CAccompanimentBuilder::PlaceSection(const Placement& where, SectionPlanEntry& entry,
                                         std::vector<Pattern>& placed, int part) const {
    constexpr bool drums = std::is_same_v<Pattern, CDrum>;
    if (!stylegroups::IsGroupKind(entry.kind))
        return;
    const CMusicScore& song = *where.melody.GetSong();
    const bool main = IsMainKind(entry.kind);
    // A main section never starts before the song.
    int bar = main ? std::max(entry.firstBar, 0) : entry.firstBar;
    const int end = bar + entry.barCount;
    while (bar < end) {
        const StyleMeterSet* set = m_styles.FindMeterSetOfBar(bar);
        if (set == nullptr) {
            ++bar;
            continue;
        }
        if constexpr (drums)
            m_styles.NormaliseVariation(*set, entry);
        const StyleSectionGroup& group = set->groups[static_cast<std::size_t>(entry.kind)];
        if (main) {
            const int bars = stylegroups::GetVariationBars(group, entry.variation);
            if (bars < 1) {
                ++bar;
                continue;
            }
            // A multi-bar main pattern plays its bars in turn, each on its own chord.
            const int runEnd = std::min(bar + bars, end);
            for (int barIndex = 0; bar < runEnd; ++bar, ++barIndex) {
                const int degree = melodychords::DetectBarChord(where.melody, bar, where.majorKey);
                const int mode = melodychords::DegreeMode(degree, where.majorKey);
                const Pattern* pattern = GroupPattern(group, entry.variation, mode, part, std::type_identity<Pattern>());
                if (pattern == nullptr)
                    continue;
                // Drums play no chord.
                Pattern copy = PlacedCopy(*pattern, drums ? 0 : mode, degree,
                                          melodychords::DegreeToRoot(degree, where.majorKey), BarStartTick(song, bar),
                                          entry.kind);
                copy.header.nLevel = CChordBase::kCurrentLevel;
                copy.header.nBarIndex = static_cast<std::int8_t>(barIndex);
                copy.header.nLength = 0;
                copy.strName = copy.GetDisplayName(entry.variation);
                placed.push_back(std::move(copy));
            }
            continue;
        }
        const int degree = OtherSectionDegree(where.melody, bar, where.melodyBars, where.majorKey);
        const int mode = melodychords::DegreeMode(degree, where.majorKey);
        const Pattern* pattern = GroupPattern(group, entry.variation, mode, part, std::type_identity<Pattern>());
        if (pattern == nullptr) {
            ++bar;
            continue;
        }
        const int tick = BarStartTick(song, bar);
        // A drum fill, intro or ending keeps the chord it was written with.
        Pattern copy = drums ? Pattern(*pattern)
                             : PlacedCopy(*pattern, mode, degree, melodychords::DegreeToRoot(degree, where.majorKey),
                                          tick, entry.kind);
        copy.header.nSectionKind = entry.kind;
        copy.header.nStartTick = tick;
        if (copy.header.nBars == 0)
            copy.header.nBars = 1;
        // A fill, intro or ending is placed once and covers its bars.
        bar += std::max<int>(copy.header.nBars, 1);
        placed.push_back(std::move(copy));
    }
}

void CAccompanimentBuilder::BuildDrumTrack(const CMidiTrack& melody, CMidiTrack& drumTrack, int majorKey,
                                   std::vector<SectionPlanEntry>& plan) {
    if (m_hosts.song == nullptr || melody.GetSong() == nullptr)
        return;
    const int melodyBars = melody.GetSong()->GetMeasureInfo().GetTrackMeasureCount(melody);
    CTrackAccompaniment& parts = drumTrack.Accompaniment();
    parts.SetKind(kDrumPart);
    parts.GetDrumPatterns().clear();
    parts.GetChordPatterns().clear();
    const Placement where{melody, melodyBars, majorKey};
    for (SectionPlanEntry& entry : plan)
        PlaceSection(where, entry, parts.GetDrumPatterns(), kDrumPart);
    m_parts.RenderDrumPartTrack(drumTrack);
}

void CAccompanimentBuilder::BuildPartTrack(const CMidiTrack& melody, CMidiTrack& partTrack, int part, int melodyBars,
                                   int majorKey, const std::vector<SectionPlanEntry>& plan) {
    if (m_hosts.song == nullptr || melody.GetSong() == nullptr)
        return;
    CTrackAccompaniment& parts = partTrack.Accompaniment();
    parts.SetKind(part);
    parts.GetDrumPatterns().clear();
    parts.GetChordPatterns().clear();
    const Placement where{melody, melodyBars, majorKey};
    for (SectionPlanEntry entry : plan)
        PlaceSection(where, entry, parts.GetChordPatterns(), part);
    m_parts.RenderPartTrackWithProgram(partTrack, part);
}

int CAccompanimentBuilder::BuildAccompaniment(int melodyIndex) {
    if (m_hosts.song == nullptr)
        return 0;
    CMusicScore& live = m_hosts.song->Song();
    if (melodyIndex < 0 || melodyIndex >= live.GetTrackCount() || live.GetTrack(melodyIndex)->IsAccompaniment())
        return 0;
    // The song keeps the melody's track while the part tracks come and go.
    const CMidiTrack& melody = *live.GetTrack(melodyIndex);
    const int majorKey = melodychords::DetectKeyMode(melody);
    const int melodyBars = live.GetMeasureInfo().GetTrackMeasureCount(melody);
    CSongEdit edit = m_hosts.song->EditSong(QString());
    edit.Content().RemoveAccompanimentTracks();
    // The plan lives beside the song, outside the edit: the build normalises a
    // copy, which the song takes only with the edit, so a build that stops
    // halfway leaves the plan as it was.
    std::vector<SectionPlanEntry> plan = m_hosts.song->SongAccompaniment().GetSectionPlan();
    // The drums go first: they normalise the plan's variations for the rest.
    if (m_settings.PartSettings[kDrumPart].on != 0) {
        if (CMidiTrack* drums = m_parts.GetOrCreatePartTrack(edit, kDrumPart))
            BuildDrumTrack(melody, *drums, majorKey, plan);
    }
    for (int part = 1; part < kPartCount; ++part) {
        if (m_settings.PartSettings[static_cast<std::size_t>(part)].on == 0)
            continue;
        if (CMidiTrack* track = m_parts.GetOrCreatePartTrack(edit, part))
            BuildPartTrack(melody, *track, part, melodyBars, majorKey, plan);
    }
    m_hosts.song->SongAccompaniment().GetSectionPlan() = std::move(plan);
    edit.Commit();
    if (m_hosts.frame != nullptr)
        m_hosts.frame->RefreshViews();
    return 1;
}

} // namespace midi
