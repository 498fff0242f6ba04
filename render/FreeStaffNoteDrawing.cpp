// Free staff-note groups drawn as their layout placed them: heads or rests
// with stems, accidentals, ledger lines and dots, then each group's beams,
// hooks or flags.
#include "render/NotationPainter.h"

#include "model/MidiTrack.h"
#include "model/NoteOnMessage.h"
#include "model/StaffPosition.h"
#include "model/SymbolScene.h"
#include "platform/gdi/ColorRef.h"
#include "render/PainterBracket.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Draws free staff-note symbols as glyphs, pen lines and filled beams. DrawFreeStaffNote walks the
// symbol's groups and rows, refills one StaffNoteHead for each row and passes it to
// DrawFreeStaffNoteHead, which draws that note or rest. DrawBeamGroup works from a list of beam
// points and draws either flags or up to five levels of bars. Both place things four pixels a step
// upwards from a middle y and put up stems at the head's right edge; change one without the other
// and stems no longer meet their beams.
constexpr int kStepPixels = 4;
constexpr int kWholeHead = 8;
constexpr int kGraceHeadWidth = 6;
// A rest's staff step by its octave: higher above, lower below.
int RestStep(std::int32_t octave) {
    // Steps count upwards, so 2 puts the rest 8 pixels above the middle and -4 puts it 16 pixels
    // below.
    if (octave < StaffNoteRow::kNoOctave)
        return 2;
    return octave == StaffNoteRow::kNoOctave ? 0 : -4;
}

// Hand-built rests go down to the hundred-twenty-eighth.
int FreeRestGlyph(int code) {
    constexpr int kSixtyFourthRest = 244;
    constexpr int kHundredTwentyEighthRest = 229;
    if (code == 4)
        return kSixtyFourthRest;
    if (code == 5)
        return kHundredTwentyEighthRest;
    return CNotationPainter::GetRestGlyph(code);
}

constexpr std::uint32_t kSelectionFrame = MakeColorRef(0, 0, 255);
// Grace notes hidden from print stay visible on screen, paled.
constexpr std::uint32_t kHiddenGraceColour = MakeColorRef(160, 160, 180);

// The part of a level's beam still open: from one point to another.
struct OpenBar {
    float x1;
    float y1;
    float x2;
    float y2;
    // Index of the point that opened the bar, from which the side of a hook is chosen.
    std::size_t first;
};

} // namespace

void CNotationPainter::DrawFreeStaffNote(gdi::CDcState& graphics, const CSymbolScene& scene,
                                         CFreeStaffNoteCtrl& symbol, const CSymbolRow* row) {
    const std::uint32_t colour = symbol.GetFontDrawColor(symbol.GetTextFont(), scene);
    if (symbol.GetGroups().empty())
        return;
    const CBracketIfNone bracket(*this, graphics);
    const midi::CMidiTrack* track = symbol.GetTrack(scene);
    if (track == nullptr)
        return;
    gdi::CDcState* dc = &bracket.Dc();
    const platform::Rect bounds = symbol.GetBounds(scene, row);
    if (symbol.IsSelected(scene))
        DrawRectFrame(dc, bounds.left, bounds.top, bounds.right, bounds.bottom, kSelectionFrame, 1);
    const int x0 = static_cast<int>(SymbolTickX(scene, symbol.GetTick(), row) + symbol.GetXOffset());
    const int clef = CFreeStaffNoteCtrl::StaffClef(*track);
    StaffNoteHead head;
    head.middleY = symbol.GetRowBaseY(scene, row);
    head.colour = colour;
    head.grace = symbol.GetGrace() != 0;
    head.headWidth = scene.GetNoteHeadWidth();
    head.printing = scene.IsPrintPreview();
    for (const StaffNoteGroup& group : symbol.GetGroups()) {
        // Grace groups carry a stem direction of their own; full-size groups share the symbol's.
        head.stemUp = (head.grace ? group.stemDirection : symbol.GetStemDirection()) != 0;
        for (const StaffNoteRow& note : group.rows) {
            const std::unique_ptr<midi::CNoteOnMessage> record = symbol.MakeNoteRecord(scene, note, *track);
            // Borrowed from record, so it is valid only until this pass ends. A null record makes
            // the row draw as a rest.
            head.note = record.get();
            head.step = record ? NoteStaffLine(clef, track, head.note) : 0;
            head.x = x0 + static_cast<int>(note.x);
            DrawFreeStaffNoteHead(dc, note, head);
        }
    }
}

void CNotationPainter::DrawFreeStaffNoteHead(gdi::CDcState* dc, const StaffNoteRow& row, const StaffNoteHead& head) {
    const int ascent = GetFontAscent(dc, Font(head.grace ? kSmallStaffFont : kStaffFont));
    std::uint32_t colour = head.colour;
    const bool rest = row.GetStep() == 0 || head.note == nullptr;
    const int step = rest ? RestStep(row.octave) : head.step;
    const int x = head.x;
    const int y0 = head.middleY - kStepPixels * step;
    const int glyphY = y0 - ascent;
    if (!rest) {
        const int value = row.GetValueCode();
        const int width = (head.grace ? kGraceHeadWidth : head.headWidth) + (value == kWholeHead ? 3 : 0);
        // In print a hidden note returns before anything is drawn, so its stem, accidental, ledger
        // lines and dots go with the head.
        if (head.note->GetShowNote() == 0) {
            if (head.printing)
                return;
            if (head.grace)
                colour = kHiddenGraceColour;
        }
        dc->SetTextColor(colour);
        const int glyph = GetNoteheadGlyph(head.grace ? 0 : row.noteHead, value);
        // The x part moves just the head and the y part just the start of the stem; accidental,
        // ledger lines and dots keep to the unshifted position.
        const QPoint offset = head.grace ? QPoint() : GetNoteheadOffset(glyph, head.stemUp);
        DrawGlyph(dc, x + offset.x(), glyphY, glyph);
        SelectLinePen(dc, colour, 1);
        if (row.stem == 1 && value != kWholeHead) {
            // The stem runs to the beam position and then on by the extension. With middleY 100,
            // beam position 7 and extension 5, an up stem ends at 100 - 28 - 5 = 67.
            const int extension = row.GetStemExtension(head.grace);
            const float beamY = static_cast<float>(head.middleY) - kStepPixels * row.beamPosition;
            const int end = static_cast<int>(head.stemUp ? beamY - static_cast<float>(extension)
                                                         : beamY + static_cast<float>(extension));
            const int stemX = head.stemUp ? x + width : x;
            dc->DrawLine(stemX, y0 + offset.y(), stemX, end);
        }
        DrawAccidental(dc, x, y0 - 5, 10, row.accidental, Font(kAccidentalFont), colour,
                       head.note->GetAccidentalDisplay());
        DrawLedgerLines(dc, x, width, y0, step);
    } else {
        dc->SetTextColor(colour);
        const int code = row.GetRestCode();
        DrawGlyph(dc, x, GetRestY(0, y0, code, kRestLineGap), FreeRestGlyph(code));
    }
    // An even step lifts the dot 4 pixels, an odd one leaves it at glyphY. The test is against 0
    // because -3 % 2 is -1, so a test for 1 would miss odd steps below the middle.
    const int dotY = glyphY - 4 + (step % 2 != 0 ? 4 : 0);
    if (row.dots == 1) {
        DrawGlyph(dc, x + (head.grace ? 11 : 15), dotY, kDotGlyph);
    } else if (row.dots == 2) {
        const int first = x + (head.grace ? 10 : 14);
        DrawGlyph(dc, first, dotY, kDotGlyph);
        DrawGlyph(dc, static_cast<int>(static_cast<float>(first) + m_metrics.DoubleDotSpace), dotY, kDotGlyph);
    }
}

void CNotationPainter::DrawBeamGroup(gdi::CDcState& graphics, const CSymbolScene& scene,
                                     const std::vector<StaffBeamPoint>& points, const CFreeStaffNoteCtrl& symbol,
                                     int middleY, int x0, bool grace) {
    if (points.empty())
        return;
    const std::uint32_t colourRef = symbol.GetDrawColor(scene);
    const std::uint32_t colour = OpaqueArgbFromColorRef(colourRef);
    const int headWidth = grace ? kGraceHeadWidth : scene.GetNoteHeadWidth();
    const int span = points.back().x - points.front().x;
    // Seven tenths of the head width in whole pixels, but no more than the group's span: a grace
    // head gives 4, or 3 when the outer notes lie 3 apart.
    const float hook = static_cast<float>(std::min(static_cast<int>(0.7f * static_cast<float>(headWidth)), span));
    const float levelGap = grace ? 4.0f : 6.0f;
    const float thickness = grace ? 2.4f : 4.0f;
    const bool up = points.front().stemDirection == 1;
    const auto beamX = [&](const StaffBeamPoint& p) {
        return static_cast<float>(x0 + p.x + (up ? headWidth : 0));
    };
    // Further levels stack towards the heads: at full size, level 2 lies 12 pixels lower for up
    // stems and 12 higher for down stems.
    const auto beamY = [&](const StaffBeamPoint& p, int level) {
        const float shift = static_cast<float>(level) * levelGap;
        return static_cast<float>(middleY) - kStepPixels * p.beamPosition + (up ? shift : -shift);
    };

    // A group marked single gets flags and returns before the bar code. Its y moves 10 pixels
    // towards the head, and the previous text colour is put back.
    if (points.front().single != 0) {
        const CBracketIfNone bracket(*this, graphics);
        gdi::CDcState& dc = bracket.Dc();
        const std::uint32_t previous = dc.SetTextColor(colourRef);
        const StaffBeamPoint& p = points.front();
        const int y = static_cast<int>(beamY(p, 0)) + (up ? 10 : -10);
        DrawNoteFlags(&dc, static_cast<int>(beamX(p)), y, p.beamCount, up, grace, symbol.GetShortGrace() != 0);
        dc.SetTextColor(previous);
        return;
    }

    const float first = beamY(points.front(), 0);
    const float last = beamY(points.back(), 0);
    const float sign = last > first ? 1.0f : (last < first ? -1.0f : 0.0f);
    // Used just for hooks, as longer bars run between their own ends. Gap 6, factor 0.5 and span
    // 60 give 0.05, so an 8-pixel hook rises or falls 0.4. The test avoids dividing by a zero
    // span.
    const float slope =
        span != 0 ? sign * levelGap * scene.GetNotationLayout().beamSlopeFactor / static_cast<float>(span) : 0.0f;
    const auto drawBar = [&](const OpenBar& bar, bool leftHook) {
        if (bar.x1 != bar.x2) {
            FillBeamLine(graphics, bar.x1, bar.y1, bar.x2, bar.y2, thickness, colour);
            return;
        }
        const float dx = leftHook ? -hook : hook;
        FillBeamLine(graphics, bar.x1, bar.y1, bar.x1 + dx, bar.y1 + slope * dx, thickness, colour);
    };
    constexpr int kLevels = 5;
    // Each pass joins runs of neighbouring notes that have more than level beams. Counts 1, 2, 2,
    // 1 give a bar over all four at level 0 and one from the second note to the third at level 1,
    // closed on reaching the fourth.
    for (int level = 0; level < kLevels; ++level) {
        std::optional<OpenBar> open;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const StaffBeamPoint& p = points[i];
            if (p.beamCount > level) {
                if (!open)
                    open = OpenBar{beamX(p), beamY(p, level), beamX(p), beamY(p, level), i};
                open->x2 = beamX(p);
                open->y2 = beamY(p, level);
                continue;
            }
            if (!open)
                continue;
            // A lone short note inside the group hooks back to the notes
            // before it when they are at least as short.
            const std::size_t at = open->first;
            drawBar(*open, at >= 2 && points[at - 2].beamCount >= points[at].beamCount);
            open.reset();
        }
        // A run that reaches the last note is closed here; if it holds that note alone, its hook
        // points left, into the group.
        if (open)
            drawBar(*open, true);
    }
}
