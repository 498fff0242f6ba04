// The layout of a free staff-note group: its rows divided into beam groups,
// each note given its x, its staff position and the stem end the beam line
// gives it, and the rows measured for the widths the layout adds up.
#include "symbols/FreeStaffNoteCtrl.h"

#include "model/Clef.h"
#include "model/MeasureAnalyzer.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NotationLayout.h"
#include "model/NoteCodeItem.h"
#include "model/NoteOnMessage.h"
#include "model/StaffPosition.h"
#include "model/SymbolScene.h"
#include "model/TextMeasure.h"
#include "model/TimeGrid.h"
#include "symbols/FreeNoteCtrl.h"
#include "symbols/NoteCodeRows.h"

#include <algorithm>
#include <memory>

namespace {

// Rows are told apart by their step: above 0 is a note, 0 a rest, below 0 a separator.
constexpr int kRestStep = 0;
constexpr int kQuarter = 0;

// A rest stands higher in the octaves above, lower in those below.
float RestStaffPosition(std::int32_t octave) {
    if (octave < StaffNoteRow::kNoOctave)
        return 2.0f;
    return octave == StaffNoteRow::kNoOctave ? 0.0f : -4.0f;
}

} // namespace

// The order matters. BuildGroups throws away the old groups, so positions never carry over from an
// earlier layout. The stem direction must be set before LayoutGroup, whose ComputeBeams reads it,
// and the vertical offset comes last because it reads the first row's finished positions. The
// results land in the groups' copies of the rows; the stored rows stay as they were.
void CFreeStaffNoteCtrl::Layout(const CSymbolScene* scene) {
    BuildGroups();
    float x = 0.0f;
    for (StaffNoteGroup& group : m_groups) {
        group.stemDirection = m_flags.stemDirection;
        x = LayoutGroup(scene, x, group);
    }
    UpdateVerticalOffset();
}

// Eighth, eighth, rest, quarter, chord member, eighth gives three groups: the two eighths with the
// rest, the quarter with its chord member, and the last eighth.
int CFreeStaffNoteCtrl::BuildGroups() {
    m_groups.clear();
    StaffNoteGroup working;
    // A quarter note stands alone with the chord members that follow it.
    bool quarterOpen = false;
    // Harmless with nothing open, so two separators in a row, or one at either end, leave no empty
    // group.
    const auto close = [&] {
        if (!working.rows.empty())
            m_groups.push_back(working);
        working.rows.clear();
        working.stemDirection = 0;
        quarterOpen = false;
    };
    for (const StaffNoteRow& row : m_group.rows) {
        const int step = row.GetStep();
        // An open quarter accepts chord members alone, so it is closed here before the row is
        // looked at. A rest after a quarter therefore finds no open group and stands alone.
        if (quarterOpen && !(step > kRestStep && row.chord == 1))
            close();
        if (step == kRestStep) {
            // Taken before the push, since afterwards the group is never empty. A rest inside an
            // open group leaves it open, so that the notes on both sides can share a beam.
            const bool alone = working.rows.empty();
            working.rows.push_back(row);
            if (alone)
                close();
        } else if (step < kRestStep) {
            close();
        } else if (row.duration != kQuarter || row.chord == 1) {
            working.rows.push_back(row);
        } else {
            close();
            working.rows.push_back(row);
            quarterOpen = true;
        }
    }
    // The last group has no separator to end it.
    close();
    return static_cast<int>(m_groups.size());
}

// The x positions need the cell widths that MeasureRows stored. From x0 = 0, cells of 16, 20 (a
// chord member) and 16 get x 0, 0 and 20, and the returned 36 is the next group's x0.
float CFreeStaffNoteCtrl::LayoutGroup(const CSymbolScene* scene, float x0, StaffNoteGroup& group) {
    float running = x0;
    float anchor = x0;
    for (StaffNoteRow& row : group.rows) {
        if (row.chord == 1) {
            // The exact same float as the chord's first note: ComputeBeams finds the members of a
            // chord by comparing x for equality.
            row.x = anchor;
        } else {
            row.x = running;
            anchor = running;
        }
        running = row.x + static_cast<float>(row.cellWidth);
    }
    const midi::CMidiTrack* track = scene != nullptr ? GetTrack(*scene) : nullptr;
    // Without a track there is no clef or key to place notes by, so the staff positions stay 0 and
    // the group gets no beam points.
    if (track == nullptr)
        return running;
    const int clef = StaffClef(*track);
    for (StaffNoteRow& row : group.rows) {
        if (row.GetStep() == kRestStep) {
            row.staffPosition = RestStaffPosition(row.octave);
            row.beamPosition = row.staffPosition;
            continue;
        }
        const std::unique_ptr<midi::CNoteOnMessage> note = MakeNoteRecord(*scene, row, *track);
        // A note that note input refuses lands on the middle line.
        row.staffPosition = note ? static_cast<float>(NoteStaffLine(clef, track, note.get())) : 0.0f;
    }
    ComputeBeams(scene, group);
    return running;
}

int CFreeStaffNoteCtrl::StaffClef(const midi::CMidiTrack& track) {
    const int clef = track.Settings().GetTrackClef();
    return clef < 0 ? ClefItem::kTreble : clef;
}

std::unique_ptr<midi::CNoteOnMessage> CFreeStaffNoteCtrl::MakeNoteRecord(const CSymbolScene& scene,
                                                                         const StaffNoteRow& row,
                                                                         const midi::CMidiTrack& track) const {
    // Keeps rests and separators away from note input, which is asked about pitched rows alone.
    if (row.GetStep() <= kRestStep)
        return nullptr;
    constexpr int kNoteOnStatus = 0x90;
    auto note = std::make_unique<midi::CNoteOnMessage>(kNoteOnStatus, 0, 0, 0, 0);
    // Note input fills the blank note-on record in place. On any answer but 1 the record is
    // dropped, and callers must be ready for null.
    if (scene.MakeInputNoteMessage(GetTick(), StaffNoteRowToNoteCodeItem(row), track, *note, m_flags.fixedKey) != 1)
        return nullptr;
    return note;
}

// Works in three passes: one record for each chord or single row, then the beam line through those
// records, then its results handed back to the rows and turned into beam points. It needs the x
// and staff positions LayoutGroup has just set.
int CFreeStaffNoteCtrl::ComputeBeams(const CSymbolScene* scene, StaffNoteGroup& group) {
    if (group.rows.empty())
        return 0;
    // All records share the beat of the symbol's own tick; without a song it stays 0.
    int beat = 0;
    if (const CMusicScore* song = scene != nullptr ? scene->GetLiveSong() : nullptr) {
        int measure = 0;
        int step = 0;
        TickToMeasureBeatStep(song->GetMeasureInfo(), GetTick(), GridRounding::kNearest, measure, beat, step);
    }
    const bool up = group.stemDirection != 0;
    // Further in the stem's direction: higher with stems up.
    const auto further = [up](float a, float b) { return up ? a > b : a < b; };
    std::vector<CMeasureAnalyzer::StemRecord> records;
    for (std::size_t i = 0; i < group.rows.size(); ++i) {
        const StaffNoteRow& row = group.rows[i];
        CMeasureAnalyzer::StemRecord record;
        record.y = static_cast<std::int32_t>(row.staffPosition);
        record.x = static_cast<std::int32_t>(row.x);
        record.beat = beat;
        // The row's index leads from the record back to its row once the beam line is known.
        record.entry = static_cast<std::int32_t>(i);
        record.lines = row.GetBeamCount();
        record.up = group.stemDirection;
        // A chord is represented by its note nearest the beam. With stems up, members at 2, 5 and
        // 3 leave the record of 5. A chord flag on the group's first row has nothing to join, so
        // that row opens a record.
        if (row.chord == 1 && !records.empty()) {
            if (further(static_cast<float>(record.y), static_cast<float>(records.back().y)))
                records.back() = record;
        } else {
            records.push_back(record);
        }
    }
    CMeasureAnalyzer::BeamLine(records, m_flags.grace);

    // Rests have records too, so a note grouped with a rest does not count as single.
    const std::int32_t single = records.size() == 1 ? 1 : 0;
    for (const CMeasureAnalyzer::StemRecord& record : records) {
        StaffNoteRow& r = group.rows[static_cast<std::size_t>(record.entry)];
        r.beamPosition = record.result;
        const float x = r.x;
        // The search starts at the note nearest the beam and moves away from it. In the chord of
        // 2, 5 and 3 with stems up, the row at 2 ends as the owner and keeps stem 1, while the
        // others get 0.
        StaffNoteRow* stemOwner = &r;
        for (StaffNoteRow& member : group.rows) {
            if (member.x != x)
                continue;
            member.beamPosition = record.result;
            member.stem = 0;
            // The stem starts at the head farthest from the beam.
            if (further(stemOwner->staffPosition, member.staffPosition))
                stemOwner = &member;
        }
        stemOwner->stem = 1;
        stemOwner->single = single;
    }

    group.beamPoints.clear();
    for (const CMeasureAnalyzer::StemRecord& record : records) {
        const StaffNoteRow& row = group.rows[static_cast<std::size_t>(record.entry)];
        // Rests took part in the beam line but carry no stem, so they give no point.
        if (row.GetStep() == kRestStep)
            continue;
        group.beamPoints.push_back({row.beamPosition, static_cast<std::int32_t>(row.x), row.GetBeamCount(),
                                    group.stemDirection, single});
    }
    return 1;
}

// Staff steps count upwards and y grows downwards, hence the minus signs. Stems up with the first
// beam position at 7 gives -28; stems down with the first note at 3 gives -12 - 4 = -16.
void CFreeStaffNoteCtrl::UpdateVerticalOffset() {
    // Every row a separator: no note to tie the top to.
    if (m_groups.empty() || m_groups.front().rows.empty()) {
        SetYOffset(0.0);
        return;
    }
    const StaffNoteRow& first = m_groups.front().rows.front();
    constexpr double kStepPixels = 4.0;
    if (m_flags.stemDirection != 0)
        SetYOffset(-kStepPixels * first.beamPosition);
    else
        SetYOffset(-kStepPixels * first.staffPosition - kStepPixels);
}

// Changes the stored rows, not the groups' copies, so new widths reach the drawing only after
// another Layout.
QSize CFreeStaffNoteCtrl::MeasureRows(gdi::CDcState* dc, bool reset, int defaultWidth) {
    constexpr int kMinWidth = 16;
    int total = 0;
    int tallest = 0;
    for (StaffNoteRow& row : m_group.rows) {
        const int glyph = FreeNoteAccidentalGlyph(row.accidental);
        row.accidentalWidth =
            glyph < 0 ? 0 : MeasureScoreText(dc, m_group.accidentalFont, CharCodeToString(glyph), 0).width();
        const QSize text = MeasureTextExtent(dc, m_group.textFont.Font(), row.text);
        row.baseWidth = defaultWidth;
        row.textHeight = text.height();
        row.dotsWidth = static_cast<std::int32_t>(AugmentationDotsWidth(row.dots, static_cast<float>(text.width())));
        // The default width stands in for the text's own width. With a default of 16, an
        // accidental of 8 and dots of 5 the content is 29: a cell of 24 grows to 29, and one of 40
        // stays unless reset brings it down to 29.
        const std::int32_t content = row.accidentalWidth + row.dotsWidth + row.baseWidth;
        if (reset || row.cellWidth < content)
            row.cellWidth = content;
        total += row.cellWidth;
        tallest = std::max(tallest, static_cast<int>(row.textHeight));
    }
    return {std::max(total, kMinWidth), tallest};
}
