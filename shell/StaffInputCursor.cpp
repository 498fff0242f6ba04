/*
 * Turns the note-input y on the current track's staff into a key, and draws the note of the input
 * pitch and duration at a given x. Both directions share one scale, 4 pixels a diatonic step,
 * counted from the row's base at the clef's middle line. Position, pitch and duration are read
 * from the note input on each call, and drawing puts back the pen, font, text colour and
 * background mode it changes.
 */
#include "shell/StaffInputCursor.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "platform/gdi/DcState.h"
#include "render/HitTests.h"
#include "render/NotationPainter.h"
#include "shell/NoteGlyphPlaces.h"
#include "shell/NoteInput.h"
#include "shell/PageLayout.h"
#include "shell/SongAccess.h"
#include "shell/WorkState.h"
#include "symbols/RgnSelCtrl.h"

#include <algorithm>
#include <array>

namespace {

// Diatonic steps from C0 up to the middle line of the staff, per clef
// (treble, bass, alto, tenor, percussion).
constexpr std::array<int, 5> kMiddleLineSteps = {42, 30, 36, 34, 42};
constexpr int kPercussionClef = 4;
constexpr int kPercussionKey = 71;
// Every 4 pixels of a staff is one diatonic step.
constexpr int kPixelsPerStep = 4;

} // namespace

int CStaffInputCursor::GetKeyAtInputY(const CDrawContext& context, int useSelection) {
    // The rows are laid out before GetRowBaseY is asked for one, since without a selected row the
    // base comes from the scroll view.
    CScoreHitTests(context).LayoutScrollRows();
    const midi::CMidiTrack* track = m_song.GetCurrentTrack();
    if (track == nullptr)
        return m_input.InputPitch();
    const int clef = track->Settings().GetTrackClef();
    if (clef == kPercussionClef)
        return kPercussionKey;
    const CSymbolRow* row = useSelection != 0 ? m_pages.GetSelectedRow() : nullptr;
    const int base = GetRowBaseY(*track, CWorkState::kStaffRow, row);
    // Kept for a clef outside the table: 7 steps come out below as octave 0, step 7.
    int steps = 7;
    if (clef >= 0 && clef < static_cast<int>(kMiddleLineSteps.size()))
        steps = (base - m_input.InputY()) / kPixelsPerStep + kMiddleLineSteps[static_cast<std::size_t>(clef)];
    steps = std::clamp(steps, 0, 70);
    int octave = steps / 7;
    int step = steps % 7;
    // Notation steps run from 1 to 7, so a remainder of 0 is the seventh step of the octave
    // before. On a treble staff an input y at the base gives 42, thus 6 and 0, which becomes
    // octave 5, step 7; 12 pixels lower gives 39, octave 5, step 4.
    if (step == 0) {
        step = 7;
        --octave;
    }
    // At 0 steps the octave has become -1, so the key is held to 1 to 127.
    return std::clamp(midi::CNoteOnMessage::PitchFromNotation(octave, step, midi::CNoteOnMessage::kNatural), 1, 127);
}

void CStaffInputCursor::DrawInputCursor(const CDrawContext& context, gdi::CDcState& dc, int x, int useSelection) {
    if (m_work.GetWorkMode() != CWorkState::kWorkNoteInput || m_input.InputY() == 0)
        return;
    const midi::CMidiTrack* track = m_song.GetCurrentTrack();
    if (track == nullptr)
        return;
    const int pitch = std::clamp(m_input.InputPitch(), 0, 127);
    int octave = 0;
    int step = 0;
    int accidental = 0;
    midi::CNoteOnMessage::PitchToNotation(pitch, m_song.GetMusicScore().GetOptions().spelling, octave, step,
                                          accidental);
    CNotationPainter& painter = context.Painter();
    const int base = GetRowBaseY(*track, CWorkState::kStaffRow, useSelection != 0 ? m_pages.GetSelectedRow() : nullptr);
    const int duration = m_input.InputDuration();
    const int halfWidth = duration == CNoteInput::kWholeCode ? 15 : 10;
    const int inputY = m_input.InputY();

    const QPen previousPen = dc.SelectPen(QPen(Qt::black, 1));
    const int ledgerLeft = x - 5;
    const int ledgerRight = ledgerLeft + halfWidth + 6;
    // Ledger lines lie 8 pixels apart from 24 on, at most six on a side, and stop at the input y:
    // 42 pixels below the base gives lines at 24, 32 and 40.
    if (inputY - base >= 12) {
        for (int y = base + 24; y <= base + 64 && y <= inputY; y += 8)
            dc.DrawLine(ledgerLeft, y, ledgerRight, y);
    } else if (base - inputY >= 12) {
        for (int line = 0, y = base - 24; line < 6 && y >= inputY; ++line, y -= 8)
            dc.DrawLine(ledgerLeft, y, ledgerRight, y);
    }
    dc.SelectPen(previousPen);

    // The head sits on the line of the pitch in the track's clef, as the staff
    // draws its notes.
    const int clef = track->Settings().GetTrackClef();
    const int middle =
        clef >= 0 && clef < kPercussionClef ? kMiddleLineSteps[static_cast<std::size_t>(clef)] : kMiddleLineSteps[0];
    // The reverse of GetKeyAtInputY: octave 5, step 1 on a treble staff is 36, 6 short of 42, so
    // the head lies 24 pixels below the base.
    const int headY = base - (octave * 7 + step - middle) * kPixelsPerStep;
    static constexpr std::array<int, 7> kInputGlyphs = {120, 120, 101, 113, 104, 104, 119};
    const int glyph =
        duration >= 0 && duration <= CNoteInput::kWholeCode ? kInputGlyphs[static_cast<std::size_t>(duration)] : 113;
    CScoreFont& font = painter.Font(CNotationPainter::kStaffFont);
    const int ascent = painter.GetFontAscent(&dc, font);
    const int previousMode = dc.SetBkMode(gdi::kTransparent);
    const std::uint32_t previousColour = dc.SetTextColor(0x808080);
    const gdi::CDcState::SelectedFont previousFont = dc.SelectFont(font.Font());
    painter.DrawGlyph(&dc, x, headY - ascent - (duration == CNoteInput::kWholeCode ? 3 : 0), glyph);
    dc.SelectFont(previousFont);
    dc.SetTextColor(previousColour);
    dc.SetBkMode(previousMode);

    // One dot in a light grey, two in the darker one.
    const int dotX = x + halfWidth + 8;
    const int dotY = headY - 2;
    const int dots = m_input.InputDurationModifier();
    const auto dot = [&dc, dotY](int dotLeft, std::uint32_t colour) {
        dc.FillRect(QRect(dotLeft - 1, dotY - 1, 2, 2), colour);
    };
    if (dots == 1) {
        dot(dotX, 0x9E9E9E);
    } else if (dots == 2) {
        dot(dotX, 0x808080);
        dot(dotX + 4, 0x808080);
    }
}
