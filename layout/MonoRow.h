#pragma once

#include "model/TrackRowSpan.h"
#include "platform/Rect.h"
#include "render/PageLayoutAccess.h"
#include "symbols/JpuRow.h"
#include "symbols/LabelCtrl.h"
#include "symbols/StaffRow.h"

#include <QString>

#include <cstdint>
#include <memory>

class CMultiRow;
class CMusicScore;
class CScoreRowHost;
namespace gdi {
class CDcState;
}
namespace midi {
class CMidiTrack;
}

// One track's rows on one line of the page layout: its numbered-notation row,
// its staff row and the label with its name left of them. Either row may be
// hidden. The label is made when first asked for (drawn, placed or hit-tested):
// most rows of a long song are never drawn. The layout builds one per visible
// track and line at every layout and copies it into its per-line arrays; a
// system points at it without owning it. User-interface thread only.
class CMonoRow : public CPageTrackRow {
public:
    CMonoRow();
    ~CMonoRow() override = default;
    // Takes the other track row's layout and label, with the current name of
    // its track; a visible index the song no longer has gives an empty name.
    CMonoRow(const CMonoRow& other);
    CMonoRow& operator=(const CMonoRow&) = delete;

    // The layout attaches a new track row to the host of its program (not
    // owned): both rows take it. Before, the track row sees no song.
    void Attach(CScoreRowHost& host);
    // Takes the other track row's blank-bars flag, visible index and both rows'
    // layouts.
    void CopyLayout(const CMonoRow& other);

    // Where the two rows stand: numbered half first, staff half second, each with
    // the track (from the staff row), base line, top, bottom, middle, kind, shown
    // flag and the track's note colour. Only the tracks are set for a track the
    // song does not have.
    void GetLayoutInfo(TrackRowSpan& info);
    // The shown rows, then the name left of them while the song shows names.
    void Draw(gdi::CDcState& dc, const CMultiRow& system);
    // Places the name label left of the row that carries it (the staff row when
    // the score shows staves alone) and returns its rectangle.
    platform::Rect ComputeNameRect(const CMultiRow& system);
    // The rows moved to another page geometry (zoom, paper, printing): the name
    // is placed beside them again when it is next drawn.
    void ForgetNamePlace();
    // Where the name was last placed; empty while it has not been.
    platform::Rect NamePlace() const;

    // The track row as the painter's hit tests walk it: only what it shows.
    CPageRowAccess* ShownNumberedRow() override;
    CPageRowAccess* ShownStaffRow() override;
    CSymbolBase* ShownNameLabel() override;

    CJpuRow& GetNumberedRow() { return m_numberedRow; }
    const CJpuRow& GetNumberedRow() const { return m_numberedRow; }
    CStaffRow& GetStaffRow() { return m_staffRow; }
    const CStaffRow& GetStaffRow() const { return m_staffRow; }
    // The name label, made on first use with the font of the song's track
    // names and the current name of the track.
    CLabelCtrl& GetNameLabel();
    std::int32_t HasBlankBars() const { return m_blankBars; }
    void SetBlankBars(std::int32_t blank) { m_blankBars = blank; }
    std::int32_t GetVisibleIndex() const { return m_visibleIndex; }
    void SetVisibleIndex(std::int32_t index) { m_visibleIndex = index; }
    std::int32_t ShowsName() const { return m_showName; }
    void SetShowName(std::int32_t show) { m_showName = show; }
    // Whether either row is shown, and how many are.
    bool ShowsARow();
    int ShownRowCount();
    // The song's track at the visible index; null when the song has no such index.
    const midi::CMidiTrack* GetVisibleTrack() const;
    // Its name; empty without such a track.
    QString VisibleTrackName() const;

private:
    // Whether the name stands beside the rows: the song shows names, this row
    // does, and a row is shown.
    bool ShowsNameBeside(bool rowShown) const;
    // The song of the host's scene; null before the row is attached.
    CMusicScore* Song() const;

    CScoreRowHost* m_host = nullptr;
    CJpuRow m_numberedRow;
    CStaffRow m_staffRow;
    std::int32_t m_blankBars = 0;
    std::int32_t m_visibleIndex = 0;
    std::unique_ptr<CLabelCtrl> m_nameLabel;
    std::int32_t m_showName = 1;
};
