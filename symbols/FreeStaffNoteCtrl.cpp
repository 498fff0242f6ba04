/*
 * Places, draws and plays a hand-built group of staff notes. The rows in m_group give the note
 * values, from which the small code functions derive head, rest, stem and beam figures; m_groups
 * holds the beam groups, which are drawn after the notes from the same origin. SetBounds splits a
 * position into a tick and an x offset, and GetLeft adds them up again. Playing turns the rows
 * into note items and inserts them at the symbol's tick.
 */
#include "symbols/FreeStaffNoteCtrl.h"

#include "model/MusicScore.h"
#include "model/SymbolPainter.h"
#include "model/NoteCodeItem.h"
#include "model/SymbolRow.h"
#include "model/SymbolScene.h"
#include "symbols/NewSymbolDefaults.h"
#include "symbols/NoteCodeRows.h"
#include "symbols/NotePlay.h"

CFreeStaffNoteCtrl::CFreeStaffNoteCtrl(std::int32_t pageRole, std::int32_t placement, std::int32_t grace,
                                       const NewSymbolStyle& style) {
    SetPageRole(pageRole);
    SetRowBinding(placement);
    SetKind(kSymbolFreeStaffNote);
    m_group.words.catalogueCode = style.catalogueCode;
    SetColor(new_symbol::kTextColour);
    StaffNoteRow quarterC;
    quarterC.text = QStringLiteral("C");
    m_group.rows.push_back(quarterC);
    m_flags.grace = grace;
    Layout(nullptr);
    SizeLimits().SetMinSize(12, 12);
    SetSounds(1);
}

void CFreeStaffNoteCtrl::SetColor(std::uint32_t colour) {
    CSymbolBase::SetColor(colour);
    m_group.textFont.SetTextColor(colour);
    m_group.accidentalFont.SetTextColor(colour);
}

void CFreeStaffNoteCtrl::CopyClassFrom(const CFreeStaffNoteCtrl& source) {
    m_group = source.m_group;
    // The two reserved fields go back to a new row's values, so a copy does not carry over what
    // the source held there.
    const StaffNoteRow blank;
    for (StaffNoteRow& row : m_group.rows) {
        row.reserved24 = blank.reserved24;
        row.reserved26 = blank.reserved26;
    }
    m_flags = source.m_flags;
    m_groups = source.m_groups;
    // Must follow the copy of m_group, which brings the source's fonts: it sets both font colours
    // to the symbol's colour, even where the source's fonts differed.
    SetColor(source.GetColor());
}

// The code joins duration and dots: a half note gives 3 to 5, so one dot makes 4, and a whole note
// gives 8 whatever its dots. Other durations give just the dot count, 0 to 2, so an eighth and a
// quarter share a code. With dots outside 0 to 2 a half note gives 0 and the others 8.
int StaffNoteRow::GetValueCode() const {
    constexpr int kWhole = 6;
    constexpr int kHalf = 7;
    constexpr int kWholeHead = 8;
    if (duration == kWhole)
        return kWholeHead;
    if (duration == kHalf)
        return dots >= 0 && dots <= 2 ? 3 + dots : 0;
    return dots >= 0 && dots <= 2 ? dots : kWholeHead;
}

// Only the whole note is renumbered, from 6 to 8; a half note keeps 7.
int StaffNoteRow::GetRestCode() const {
    constexpr int kWhole = 6;
    if (duration == kWhole)
        return 8;
    return duration;
}

int StaffNoteRow::GetStemExtension(bool grace) const {
    if (single == 0)
        return 0;
    static constexpr std::array<int, 6> kNormal = {0, 0, 2, 8, 16, 20};
    static constexpr std::array<int, 6> kGrace = {0, 1, 3, 7, 12, 15};
    if (duration < 0 || duration >= static_cast<std::int32_t>(kNormal.size()))
        return 0;
    // The duration is the index: 3 gives 8, or 7 for a grace note. Half and whole notes (7 and 6)
    // lie past the tables and were answered with 0 above.
    return (grace ? kGrace : kNormal)[static_cast<std::size_t>(duration)];
}

int StaffNoteRow::GetBeamCount() const {
    constexpr int kEighth = 1;
    constexpr int kHundredTwentyEighth = 5;
    // From 1 to 5 the duration is itself the number of beams; quarter, half and whole notes have
    // none.
    return duration >= kEighth && duration <= kHundredTwentyEighth ? duration : 0;
}

// The beam is built fresh and filled through CopyFrom, so the members are listed by hand. A new
// member must be added here and in the assignment below, or copies lose it.
StaffNoteGroup::StaffNoteGroup(const StaffNoteGroup& other)
    : rows(other.rows), beamPoints(other.beamPoints), stemDirection(other.stemDirection) {
    beam.CopyFrom(other.beam);
}

StaffNoteGroup& StaffNoteGroup::operator=(const StaffNoteGroup& other) {
    if (this != &other) {
        rows = other.rows;
        beamPoints = other.beamPoints;
        beam.CopyFrom(other.beam);
        stemDirection = other.stemDirection;
    }
    return *this;
}

void CFreeStaffNoteCtrl::SetBounds(const CSymbolScene& scene, double left, double, double, double,
                                   const CSymbolRow* row) {
    if (m_flags.grace != 0)
        SetExtent(10.0, 23.0);
    else
        SetExtent(15.0, 36.0);
    // A track index of -1 means no track yet; it takes the song's current one before the tick is
    // looked up, and stays -1 without a live song.
    if (GetTrackIndex() == -1) {
        if (const CMusicScore* song = scene.GetLiveSong())
            SetTrackIndex(song->GetCurrentTrack());
    }
    SetTick(SnapXToTick(scene, static_cast<int>(left), row != nullptr ? row->GetSystem() : nullptr));
    // The offset is what snapping left over: with left at 107 and the tick at x 100 it is 7, and
    // GetLeft gives 107 again for the same row.
    SetXOffset(left - SymbolTickX(scene, GetTick(), row));
    // The top passed in is not used.
    UpdateVerticalOffset();
}

double CFreeStaffNoteCtrl::GetLeft(const CSymbolScene& scene, const CSymbolRow* row) const {
    return SymbolTickX(scene, GetTick(), row) + GetXOffset();
}

int CFreeStaffNoteCtrl::HitTest(QPoint point, const platform::Rect& bounds) const {
    return bounds.Contains(point.x(), point.y()) ? kHitBody : kHitNone;
}

void CFreeStaffNoteCtrl::DrawGroups(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) {
    auto* painter = dynamic_cast<CFreeStaffNotePainter*>(scene.GetPainter());
    if (painter == nullptr)
        return;
    painter->DrawFreeStaffNote(dc, scene, *this, row);
    const int middleY = GetRowBaseY(scene, row);
    // The same place as GetLeft, cut to a whole pixel: 107.8 becomes 107. Every beam group is
    // drawn from this one origin.
    const int x0 = static_cast<int>(SymbolTickX(scene, GetTick(), row) + GetXOffset());
    for (const StaffNoteGroup& group : m_groups)
        painter->DrawBeamGroup(dc, scene, group.beamPoints, *this, middleY, x0, m_flags.grace != 0);
}

void CFreeStaffNoteCtrl::Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) {
    if (IsShownInPreview(scene) == 0)
        return;
    DrawGroups(scene, dc, row);
}

void CFreeStaffNoteCtrl::DrawInRect(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect&) {
    // A null row is passed on, and the preview test that Draw makes is skipped.
    DrawGroups(scene, dc, nullptr);
}

int CFreeStaffNoteCtrl::AppendPlayEvents(midi::CTrackPlayList& list, const midi::CMidiTrack& track,
                                     const CSymbolScene* scene) const {
    if (GetSounds() == 0 || scene == nullptr)
        return 0;
    const CMusicScore* song = scene->GetLiveSong();
    if (song == nullptr)
        return 0;
    std::vector<NoteCodeItem> items;
    StaffNoteRowsToNoteCodeItems(m_group.rows, items, song->GetPPQ());
    // This return also protects the tuplet step, which reads the first row.
    if (items.empty())
        return 0;
    if (GetTuplet() == 1)
        note_play::ShareTupletTicks(items, m_group.rows.front().duration, song->GetPPQ());
    note_play::InsertItems(*scene, track, list, items, GetTick(), GetPlayBefore() == 1, m_flags.fixedKey);
    return 1;
}

int CFreeStaffNoteCtrl::EditProperties(const CSymbolScene& scene, QObject* parent, int) {
    return scene.OpenPropertyDialog(*this, parent);
}
