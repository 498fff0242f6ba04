/*
 * Keeps the song's instrument groups, works out which tracks and screen extents each one covers,
 * and stores them in the song file. Groups hold score rows while the song is asked for tracks, so
 * the row-to-track step goes through one pair of helpers. Both span collectors fill a caller's
 * list from top to bottom and then derive its outer edges. The list of ungrouped tracks is a
 * cache: adding or reading groups does not refresh it, so UpdateUngroupedTracks has to run after
 * such a change.
 */
#include "model/InstrumentGroups.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"

#include <algorithm>
#include <array>
#include <istream>
#include <ostream>

namespace {

constexpr int kGroupsVersion = 851;
// Each group takes at least its eighteen words and two empty string counts.
constexpr int kMinGroupRecordSize = 18 * 4 + 2 * 4;

// The words before the names and after them, in file order.
template <class Group>
auto WordsBeforeNames(Group& g) {
    // The order of this list is the file format, shared by Write and Read, so a member moved here
    // changes both. Group is deduced const when writing, which makes these pointers to const. The
    // 7 words here and the 11 after the names make up the 18 of the minimum record size, 80 bytes
    // with the two counts.
    return std::array{&g.topRow, &g.bottomRow, &g.layout2, &g.layout3, &g.barRangeMode, &g.firstBar, &g.lastBar};
}
template <class Group>
auto WordsAfterNames(Group& g) {
    return std::array{&g.showName,  &g.nameOffsetX, &g.nameOffsetY,     &g.layout12,         &g.barLineMode,
                      &g.layout14,  &g.bracket,     &g.bracketDistance, &g.bracketTopAdjust, &g.bracketBottomAdjust,
                      &g.bracketForSingleRow};
}

bool IsValid(const TrackRowSpan::Half& half) { return half.shown != 0; }

// Score row r shows track r + 1.
int FirstTrack(const InstrumentGroup& g) { return std::min(g.topRow, g.bottomRow) + 1; }
// The two rows may come in either order: topRow 4 and bottomRow 2 give tracks 3 to 5, both ends
// included.
int LastTrack(const InstrumentGroup& g) { return std::max(g.topRow, g.bottomRow) + 1; }

void FillTrackSpan(const midi::CMidiTrack& track, int index, TrackRowSpan& span) {
    track.Settings().FillRowGeometry(span, track.IsAccompaniment() ? 1 : 0, index);
}

void SetOuterEdges(GroupSpanList& list) {
    // Looks only at the first and last span, so the spans must already be in top-to-bottom order.
    // An empty list gets 0 for both edges instead of the 5000 that GetSpanTop starts from.
    list.top = list.spans.empty() ? 0 : CInstrumentGroups::GetSpanTop(list.spans.front());
    list.bottom = list.spans.empty() ? 0 : CInstrumentGroups::GetSpanBottom(list.spans.back());
}

} // namespace

int CInstrumentGroups::AddGroup(InstrumentGroup group) {
    // Replaces whatever full name the caller set. The size is taken before the append, so the
    // third group is named 3 and gets index 2.
    group.fullName = QString::number(m_groups.size() + 1);
    m_groups.push_back(std::move(group));
    return static_cast<int>(m_groups.size()) - 1;
}

void CInstrumentGroups::UpdateUngroupedTracks(const CMusicScore& song) {
    m_ungrouped.clear();
    for (int track : song.GetVisibleTracks()) {
        const bool grouped = std::any_of(m_groups.begin(), m_groups.end(), [track](const InstrumentGroup& g) {
            return track >= FirstTrack(g) && track <= LastTrack(g);
        });
        if (!grouped)
            m_ungrouped.push_back(track);
    }
}

std::vector<QString> CInstrumentGroups::FullNames() const {
    std::vector<QString> names;
    names.reserve(m_groups.size());
    for (const InstrumentGroup& group : m_groups)
        names.push_back(group.fullName);
    return names;
}

void CInstrumentGroups::Clear() {
    m_ungrouped.clear();
    m_groups.clear();
}

int CInstrumentGroups::CollectGroupSpans(const CMusicScore& song, int group, GroupSpanList& list,
                                         std::uint32_t& colour) const {
    list.spans.clear();
    if (song.GetTrackCount() == 0)
        return 0;
    // An index outside the groups raises std::out_of_range, but only for a song that has tracks,
    // since the check above returns first.
    const InstrumentGroup& g = m_groups.at(static_cast<std::size_t>(group));
    for (int i = FirstTrack(g); i <= LastTrack(g); ++i) {
        const midi::CMidiTrack* track = song.GetTrack(i);
        if (track == nullptr || track->Settings().GetVisible() == 0)
            continue;
        // Taken only while the list is still empty, so hidden tracks at the start of the group are
        // passed over. With no visible track the caller's colour stays as it was.
        if (list.spans.empty())
            colour = track->Settings().GetNoteColor();
        FillTrackSpan(*track, i, list.spans.emplace_back());
    }
    SetOuterEdges(list);
    return 1;
}

int CInstrumentGroups::CollectGroupSpansInSystem(const CMusicScore& song, int group, GroupSpanList& list,
                                                 const CScoreSystemRows& system, std::uint32_t& colour) const {
    list.spans.clear();
    if (song.GetTrackCount() == 0)
        return 0;
    const InstrumentGroup& g = m_groups.at(static_cast<std::size_t>(group));
    int firstRow = 0;
    int lastRow = 0;
    if (!system.GetRowRange(FirstTrack(g) - 1, LastTrack(g) - 1, firstRow, lastRow))
        return 0;
    for (int row = firstRow; row <= lastRow; ++row) {
        TrackRowSpan span;
        system.GetRowSpan(row, span);
        if (IsValid(span.numbered) || IsValid(span.staff))
            list.spans.push_back(span);
    }
    SetOuterEdges(list);
    list.singleRow = 0;
    if (list.spans.empty())
        return 1;
    colour = static_cast<std::uint32_t>(list.spans.front().numbered.colour);
    const TrackRowSpan& only = list.spans.front();
    // A single track that shows both its numbered and its staff half does not count as a single
    // row; one span with just one valid half does.
    list.singleRow = list.spans.size() == 1 && (!IsValid(only.numbered) || !IsValid(only.staff)) ? 1 : 0;
    return 1;
}

int CInstrumentGroups::GetUngroupedTrackSpan(const CMusicScore& song, int n, TrackRowSpan& span) const {
    if (n < 0 || n >= static_cast<int>(m_ungrouped.size()))
        return 0;
    const int index = m_ungrouped[static_cast<std::size_t>(n)];
    const midi::CMidiTrack* track = song.GetTrack(index);
    if (track == nullptr)
        return 0;
    FillTrackSpan(*track, index, span);
    return 1;
}

int CInstrumentGroups::GetSpanTop(const TrackRowSpan& span) {
    int top = 5000;
    for (const TrackRowSpan::Half* half : {&span.numbered, &span.staff}) {
        if (IsValid(*half))
            top = std::min(top, half->top);
    }
    return top;
}

int CInstrumentGroups::GetSpanBottom(const TrackRowSpan& span) {
    int bottom = 0;
    bool any = false;
    for (const TrackRowSpan::Half* half : {&span.numbered, &span.staff}) {
        if (IsValid(*half)) {
            // The first valid half sets the value outright, so a negative bottom survives: a lone
            // half ending at -20 gives -20, where a maximum against the initial 0 would give 0.
            bottom = any ? std::max(bottom, half->bottom) : half->bottom;
            any = true;
        }
    }
    return bottom;
}

void CInstrumentGroups::Write(std::ostream& os, const midi::FileContext& context) const {
    if (!context.Holds(kGroupsVersion))
        return;
    WriteInt32(os, m_oneGroup);
    WriteInt32(os, static_cast<std::int32_t>(m_groups.size()));
    for (const InstrumentGroup& group : m_groups) {
        for (const std::int32_t* word : WordsBeforeNames(group))
            WriteInt32(os, *word);
        WriteString(os, group.fullName, false, context.codePage);
        WriteString(os, group.shortName, false, context.codePage);
        for (const std::int32_t* word : WordsAfterNames(group))
            WriteInt32(os, *word);
    }
}

int CInstrumentGroups::Read(std::istream& is, const midi::FileContext& context) {
    m_groups.clear();
    if (!context.Holds(kGroupsVersion) || context.variantFile)
        return 1;
    ReadInt32(is, m_oneGroup);
    const std::uint32_t count = ReadLittleEndian32(is);
    // Checked before the loop, so a damaged count is refused up front: 10 groups need at least 800
    // bytes left in the stream. The return value is 1 here as well; a caller learns of the failure
    // from the stream's state.
    if (!is || !CountFits(is, count, kMinGroupRecordSize))
        return 1;
    for (std::uint32_t i = 0; i < count && is; ++i) {
        InstrumentGroup group;
        for (std::int32_t* word : WordsBeforeNames(group))
            ReadInt32(is, *word);
        group.fullName = ReadString(is, false, context.codePage);
        group.shortName = ReadString(is, false, context.codePage);
        for (std::int32_t* word : WordsAfterNames(group))
            ReadInt32(is, *word);
        // A group whose record broke off is dropped, while the complete ones before it are kept.
        if (is)
            m_groups.push_back(std::move(group));
    }
    return 1;
}
