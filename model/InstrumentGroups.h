#pragma once

#include "model/FileContext.h"
#include "model/FileOperater.h"
#include "model/TrackRowSpan.h"

#include <QString>

#include <cstdint>
#include <iosfwd>
#include <vector>

class CMusicScore;

// How far a group's bracket stands left of its system unless the user moves it.
inline constexpr std::int32_t kDefaultBracketDistance = -8;

// A run of adjacent score rows that the score joins with a bracket or brace, a
// group name and bar lines drawn through the group. Score row r shows track r + 1.
struct InstrumentGroup {
    enum Bracket : std::int32_t { kNoBracket, kThickLine, kBracket, kBrace, kSecondBracket, kThirdBracket };

    std::int32_t topRow = 0;
    std::int32_t bottomRow = 0; // either order
    std::int32_t layout2 = 0;
    std::int32_t layout3 = 0;
    std::int32_t barRangeMode = 0; // 0 all bars, 1 firstBar to lastBar
    std::int32_t firstBar = 0;
    std::int32_t lastBar = 0;
    QString fullName = QStringLiteral("新建组");
    QString shortName = QStringLiteral("新建组");
    std::int32_t showName = 0;
    std::int32_t nameOffsetX = -50;
    std::int32_t nameOffsetY = 8;
    std::int32_t layout12 = 1;
    std::int32_t barLineMode = 1;
    std::int32_t layout14 = 0;
    std::int32_t bracket = kSecondBracket;
    std::int32_t bracketDistance = kDefaultBracketDistance;
    std::int32_t bracketTopAdjust = 0;
    std::int32_t bracketBottomAdjust = 0;
    std::int32_t bracketForSingleRow = 0;

    friend bool operator==(const InstrumentGroup&, const InstrumentGroup&) = default;
};


// The spans of a group's tracks, and the group's outer edges.
struct GroupSpanList {
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    std::int32_t singleRow = 0;
    std::vector<TrackRowSpan> spans;
};

// What the groups need of a system of the page layout: which of its rows show a
// run of tracks, and each row's extents.
class CScoreSystemRows {
public:
    virtual ~CScoreSystemRows() = default;
    // The system's rows that show tracks firstTrack to lastTrack; false when none.
    virtual bool GetRowRange(int firstTrack, int lastTrack, int& firstRow, int& lastRow) const = 0;
    virtual void GetRowSpan(int row, TrackRowSpan& span) const = 0;
};

// The song's instrument groups and the visible tracks that belong to none.
class CInstrumentGroups : public midi::CFileOperater {
public:
    // Names the group after its number from 1 and appends it; returns its index.
    int AddGroup(InstrumentGroup group);
    // The song's visible tracks, in their order, without those any group covers.
    void UpdateUngroupedTracks(const CMusicScore& song);
    void Clear();
    // The groups' full names, a group's at its index.
    std::vector<QString> FullNames() const;

    // The spans of the group's visible tracks in the scroll view; 0 for a song
    // without tracks. The colour is the first track's note colour.
    int CollectGroupSpans(const CMusicScore& song, int group, GroupSpanList& list, std::uint32_t& colour) const;
    // The same within one system of the page view; 0 also when the system shows
    // none of the group's tracks.
    int CollectGroupSpansInSystem(const CMusicScore& song, int group, GroupSpanList& list,
                                  const CScoreSystemRows& system, std::uint32_t& colour) const;
    // The span of the ungrouped track of entry n; 0 when there is none.
    int GetUngroupedTrackSpan(const CMusicScore& song, int n, TrackRowSpan& span) const;

    // The smaller top of the valid halves, 5000 when none is valid.
    static int GetSpanTop(const TrackRowSpan& span);
    // The larger bottom of the valid halves, 0 when none is valid.
    static int GetSpanBottom(const TrackRowSpan& span);

    // From format version 851 on; files of the second product variant and older
    // files hold no section. Group names are stored in the ANSI form.
    void Write(std::ostream& os, const midi::FileContext& context) const;
    int Read(std::istream& is, const midi::FileContext& context);

    // When no group is defined, all tracks count as one group.
    int GetOneGroupFlag() const { return m_oneGroup; }
    void SetOneGroupFlag(int flag) { m_oneGroup = flag; }
    const std::vector<InstrumentGroup>& GetGroups() const { return m_groups; }
    std::vector<InstrumentGroup>& GetGroups() { return m_groups; }
    const std::vector<int>& GetUngroupedTracks() const { return m_ungrouped; }

    // The same groups and flag; the ungrouped tracks follow from the song.
    friend bool operator==(const CInstrumentGroups& a, const CInstrumentGroups& b) {
        return a.m_oneGroup == b.m_oneGroup && a.m_groups == b.m_groups;
    }

private:
    std::int32_t m_oneGroup = 0;
    std::vector<int> m_ungrouped;
    std::vector<InstrumentGroup> m_groups;
};
