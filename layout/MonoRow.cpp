/*
 * Represents one track within a system as a numbered row and a staff row, with a name label that
 * is made on first use. The host given to Attach leads to the song, and the visible index leads
 * from there to the track; without either, lookups give null and the name is left out. Whether
 * each half is shown is asked anew from the rows, with the blank-bars flag, by drawing, counting
 * and layout queries alike.
 */
#include "layout/MonoRow.h"

#include "layout/MultiRow.h"
#include "layout/SongPages.h"
#include "layout/TrackName.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SymbolScene.h"
#include "symbols/ScoreRowHost.h"

namespace {

// The staff row's name sits this much nearer its middle line than the
// numbered row's does to its base line.
constexpr int kStaffNameLift = 6;
// The numbered half reaches below its base line, the staff half either side
// of its middle line.
constexpr int kNumberedBelowBase = 5;
// Reach of the staff half on each side: a middle line at 100 spans 84 to 116.
constexpr int kStaffHalfHeight = 16;

} // namespace

CMonoRow::CMonoRow() = default;

// The host is kept as a plain pointer and is not owned, so it must outlive this row. Both halves
// get the same one.
void CMonoRow::Attach(CScoreRowHost& host) {
    m_host = &host;
    m_numberedRow.SetHost(&host);
    m_staffRow.SetHost(&host);
}

CMusicScore* CMonoRow::Song() const { return m_host != nullptr ? m_host->GetScene().GetLiveSong() : nullptr; }

QString CMonoRow::VisibleTrackName() const {
    const midi::CMidiTrack* track = GetVisibleTrack();
    return track != nullptr ? track->GetName() : QString();
}

CMonoRow::CMonoRow(const CMonoRow& other) {
    // Host and visible index have to be set before GetNameLabel runs below, since it finds the
    // font and the text through them.
    m_host = other.m_host;
    m_blankBars = other.m_blankBars;
    m_visibleIndex = other.m_visibleIndex;
    m_showName = other.m_showName;
    m_numberedRow.CopyLayout(other.m_numberedRow);
    m_staffRow.CopyLayout(other.m_staffRow);
    if (other.m_nameLabel == nullptr)
        return;
    // The copy makes a label of its own. Its text comes from the track, while role, font and place
    // are then taken over from the other label.
    CLabelCtrl& label = GetNameLabel();
    label.SetPageRole(other.m_nameLabel->GetPageRole());
    label.SetFont(other.m_nameLabel->GetFont());
    label.SetPageRect(other.m_nameLabel->GetPageRect());
}

CLabelCtrl& CMonoRow::GetNameLabel() {
    if (m_nameLabel != nullptr)
        return *m_nameLabel;
    m_nameLabel = std::make_unique<CLabelCtrl>(kOnTick, kNumberedRows);
    m_nameLabel->SetPageRole(kOnPage);
    m_nameLabel->SetPageRect({});
    if (CMusicScore* song = Song())
        m_nameLabel->SetFont(SongPages(*song).GetTrackName().GetFont());
    // Font and text are set only when the label is made; later calls return it as it stands.
    m_nameLabel->SetLabelText(VisibleTrackName());
    return *m_nameLabel;
}

// Empties the place but keeps the label. Draw takes a rectangle without width as not placed and
// works out a new one.
void CMonoRow::ForgetNamePlace() {
    if (m_nameLabel != nullptr)
        m_nameLabel->SetPageRect({});
}

platform::Rect CMonoRow::NamePlace() const {
    return m_nameLabel != nullptr ? m_nameLabel->GetPageRect() : platform::Rect{};
}

// Takes over the rows' layout but leaves host, name flag and label alone, unlike the copy
// constructor.
void CMonoRow::CopyLayout(const CMonoRow& other) {
    m_blankBars = other.m_blankBars;
    m_visibleIndex = other.m_visibleIndex;
    m_numberedRow.CopyLayout(other.m_numberedRow);
    m_staffRow.CopyLayout(other.m_staffRow);
}

// The visible index is a position in the song's list of visible tracks, not a track number: with
// visible tracks 0, 2 and 5, index 1 gives track 2 and index 3 gives null.
const midi::CMidiTrack* CMonoRow::GetVisibleTrack() const {
    CMusicScore* song = Song();
    if (song == nullptr)
        return nullptr;
    const std::vector<int>& visible = song->GetVisibleTracks();
    if (m_visibleIndex < 0 || m_visibleIndex >= static_cast<int>(visible.size()))
        return nullptr;
    const int track = visible[static_cast<std::size_t>(m_visibleIndex)];
    return track >= 0 && track < song->GetTrackCount() ? song->GetTrack(track) : nullptr;
}

bool CMonoRow::ShowsARow() { return ShownRowCount() > 0; }

int CMonoRow::ShownRowCount() {
    const bool numbered = m_numberedRow.IsShown(m_blankBars != 0);
    const bool staff = m_staffRow.IsShown(m_blankBars != 0);
    return (numbered ? 1 : 0) + (staff ? 1 : 0);
}

void CMonoRow::GetLayoutInfo(TrackRowSpan& info) {
    const int track = m_staffRow.GetTrackIndex();
    // The result is reset first, so without a song or a valid track the caller gets the track
    // number in both halves and defaults elsewhere.
    info = TrackRowSpan{};
    info.numbered.track = track;
    info.staff.track = track;
    const CMusicScore* song = Song();
    if (song == nullptr || track < 0 || track >= song->GetTrackCount())
        return;
    const midi::CMidiTrack& owner = *song->GetTrack(track);
    const auto colour = static_cast<std::int32_t>(owner.Settings().GetNoteColor());

    TrackRowSpan::Half& numbered = info.numbered;
    numbered.baseline = m_numberedRow.BaseLineY();
    numbered.top = numbered.baseline - owner.FontMeasures().noteHeight;
    numbered.bottom = numbered.baseline + kNumberedBelowBase;
    // Halfway between top and bottom, cut to a whole number. With a base line of 100 and a note
    // height of 20, top is 80, bottom is 105 and the middle is 92.
    numbered.middle = static_cast<int>((numbered.baseline + numbered.top + kNumberedBelowBase) * 0.5);
    numbered.kind = 0;
    numbered.shown = m_numberedRow.IsShown(m_blankBars != 0) ? 1 : 0;
    numbered.colour = colour;

    TrackRowSpan::Half& staff = info.staff;
    staff.baseline = m_staffRow.BaseLineY();
    staff.top = staff.baseline - kStaffHalfHeight;
    staff.bottom = staff.baseline + kStaffHalfHeight;
    staff.middle = staff.baseline;
    staff.kind = 1;
    staff.shown = m_staffRow.IsShown(m_blankBars != 0) ? 1 : 0;
    staff.colour = colour;
}

void CMonoRow::Draw(gdi::CDcState& dc, const CMultiRow& system) {
    const bool numbered = m_numberedRow.IsShown(m_blankBars != 0);
    const bool staff = m_staffRow.IsShown(m_blankBars != 0);
    if (numbered)
        m_numberedRow.DrawRow(dc);
    if (staff)
        m_staffRow.DrawRow(dc);

    if (!ShowsNameBeside(numbered || staff))
        return;
    CMusicScore* song = Song();
    // The host needs no check here: ShowsNameBeside was true, which requires a song, and a song is
    // found only through a host.
    const CSymbolScene& scene = m_host->GetScene();
    // In print preview a system that begins at or after the end of the music gets no name. With 40
    // measures of music, one whose first bar is 40 is left without.
    if (scene.IsPrintPreview() && system.GetFirstBar() >= song->GetMeasureInfo().GetSongMeasureCount())
        return;
    const midi::CMidiTrack* track = GetVisibleTrack();
    if (track == nullptr)
        return;
    CLabelCtrl& label = GetNameLabel();
    // The colour is set at each drawing, so the name follows a change of the track's note colour.
    CScoreFont font = label.GetFont();
    font.SetTextColor(track->Settings().GetNoteColor());
    label.SetFont(font);
    platform::Rect rect = label.GetPageRect();
    // A rectangle narrower than 1, or ending left of 1, counts as not placed; any other is used as
    // it is.
    if (rect.right - rect.left < 1 || rect.right < 1)
        rect = ComputeNameRect(system);
    label.DrawInRect(scene, dc, rect);
}

bool CMonoRow::ShowsNameBeside(bool rowShown) const {
    CMusicScore* song = Song();
    // The order matters: the song is tested before SongPages dereferences it.
    return rowShown && m_showName != 0 && song != nullptr && SongPages(*song).GetTrackName().GetShowTrackNames() != 0;
}

CPageRowAccess* CMonoRow::ShownNumberedRow() {
    return m_numberedRow.IsShown(m_blankBars != 0) ? &m_numberedRow : nullptr;
}

CPageRowAccess* CMonoRow::ShownStaffRow() { return m_staffRow.IsShown(m_blankBars != 0) ? &m_staffRow : nullptr; }

// Asking for the label creates it when the name is to be shown and none exists yet.
CSymbolBase* CMonoRow::ShownNameLabel() { return ShowsNameBeside(ShowsARow()) ? &GetNameLabel() : nullptr; }

platform::Rect CMonoRow::ComputeNameRect(const CMultiRow& system) {
    CMusicScore* song = Song();
    CRgnSelCtrl* row = &m_numberedRow;
    int lower = m_numberedRow.GetBaseLineMargin();
    // For this score type the name is aligned with the staff row, otherwise with the numbered row.
    // A staff margin of 30 is passed on as 24.
    if (song != nullptr && song->GetOptions().scoreType == 1) {
        row = &m_staffRow;
        lower = m_staffRow.GetBaseLineMargin() - kStaffNameLift;
    }
    // Without a song there may be no host either, so the present place is returned before the host
    // is used.
    if (song == nullptr)
        return NamePlace();
    return SongPages(*song).GetTrackName().PlaceNameLabel(m_host->GetScene(), GetNameLabel(), row->GetPageRect(), lower,
                                                          system.GetTrackRowCount());
}
