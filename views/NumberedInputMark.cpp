/*
 * Draws one note in numbered notation through three functions, each calling the next. The first
 * takes pitch and position from the input state, the second turns the pitch into octave, step and
 * accidental for the current track, and the last draws the parts from those plain numbers. The
 * last one needs no song or track, so a caller that already has the numbers can use it directly.
 */
#include "views/NumberedInputMark.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "platform/gdi/DcState.h"
#include "render/GridQueries.h"
#include "render/NotationPainter.h"
#include "shell/ShellServices.h"

#include <QFont>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kDigitHeight = 16;
constexpr int kDoubleFlat = 0;

QFont DigitFont(const CNotationPainter& painter) {
    QFont font(painter.DefaultNumberedFace());
    font.setPixelSize(kDigitHeight);
    return font;
}

} // namespace

void DrawNumberedInputMark(CShellServices& services, QPainter& painter, const CDrawContext& context,
                           const NumberedMarkStyle& style) {
    if (services.NoteInput().InputY() == 0)
        return;
    // The pitch is read back after this call, so the mark shows whatever the setter left.
    services.NoteInput().SetInputPitch(services.NoteInput().InputPitch());
    const int pitch = services.NoteInput().InputPitch();
    const int x = services.NoteInput().InputX();
    // Worked out for every track, but drawn only when the current one is a drum track.
    const int drumKey = midi::CNoteOnMessage::MovableDoToKeyPitch(CGridQueries(context).GetKeyAtX(x), pitch);
    gdi::CDcState dc(&painter);
    DrawNumberedMark(context.Painter(), services, dc, style, QPoint(x, services.NoteInput().InputY()), pitch, drumKey);
}

void DrawNumberedMark(CNotationPainter& painter, CShellServices& services, gdi::CDcState& dc,
                      const NumberedMarkStyle& style, QPoint at, int writtenPitch, int drumKey) {
    // The note font measures itself once, when first drawn.
    const midi::CMidiTrack* track = services.Song().Document() != nullptr ? services.Song().GetCurrentTrack() : nullptr;
    if (track == nullptr)
        return;
    // PitchToNotation fills in the three zeros; it takes them as octave, step, accidental, which
    // is not the struct's order.
    NumberedMarkNote note{0, 0, 0, services.NoteInput().InputDuration(),
                          services.NoteInput().InputDurationModifier()};
    midi::CNoteOnMessage::PitchToNotation(writtenPitch, services.Song().GetMusicScore().GetOptions().spelling,
                                          note.octave, note.step, note.accidental);
    DrawNumberedNote(painter, dc, style, at, note, track->GetNotation().noteFont);
    if (!services.Song().IsCurrentTrackDrum())
        return;
    const gdi::CDcState::SelectedFont oldFont = dc.SelectFont(DigitFont(painter));
    const std::uint32_t oldColour = dc.SetTextColor(0);
    // The label relies on the transparent background mode that DrawNumberedNote leaves set.
    dc.TextOut(at.x() + 12, at.y() - 14, CMusicScore::GetDrumKeyLabel(drumKey));
    dc.SetTextColor(oldColour);
    dc.SelectFont(oldFont);
}

void DrawNumberedNote(CNotationPainter& painter, gdi::CDcState& dc, const NumberedMarkStyle& style, QPoint at,
                      const NumberedMarkNote& note, const CScoreFont& accidentalFont) {
    const int x = at.x();
    const int y = at.y();
    dc.SetBkMode(gdi::kTransparent);
    const QPoint accidentalAt = at + (note.accidental == kDoubleFlat ? style.doubleFlat : style.accidental);
    painter.DrawAccidental(&dc, accidentalAt.x(), accidentalAt.y(), 0, note.accidental, accidentalFont, 0, 0);
    const gdi::CDcState::SelectedFont oldFont = dc.SelectFont(DigitFont(painter));
    const std::uint32_t oldColour = dc.SetTextColor(0);
    dc.TextOut(x, y - 14, QString::number(note.step));
    const QPen oldPen = dc.SelectPen(QPen(Qt::black, 1));

    // Shorter than a quarter: underlines; longer: dashes after the digit.
    const int duration = note.duration;
    // Index 2 gives one line at y + 3, index 0 three at y + 3, y + 6 and y + 9; from index 3 up
    // the loop does not run.
    for (int line = 0; line < 3 - duration; ++line)
        dc.DrawLine(x, y + 3 * (line + 1), x + 8, y + 3 * (line + 1));
    // Stays at the digit when there are no dashes, so the duration dots follow whichever comes
    // last. Index 6 puts dashes at x + 9, x + 18 and x + 27; with a firstDot of 9 the first dot is
    // then at x + 36.
    int lastDash = x;
    for (int dash = 0; dash < duration - 3; ++dash) {
        lastDash = x + 9 + 9 * dash;
        dc.DrawLine(lastDash, y - 7, lastDash + 6, y - 7);
    }
    const auto dot = [&dc](int cx, int cy) { dc.FillEllipse(QRect(cx - 1, cy - 1, 3, 3), 0); };
    for (int d = 0; d < std::clamp(note.dots, 0, 2); ++d)
        dot(lastDash + style.firstDot + style.dotGap * d, y - 7);
    // Under the underlines of the short values.
    const int below = duration < 3 ? 3 * (3 - duration) : 0;
    // At most one of the two octave loops runs. Octave 4 at index 1 has underlines at y + 3 and y
    // + 6, so below is 6 and a firstDotBelow of 3 puts the dot at y + 9. Octave 7 stacks two dots
    // upwards from y - firstDotAbove.
    for (int d = 0; d < 5 - note.octave; ++d)
        dot(x + 3, y + style.firstDotBelow + below + style.octaveDotGap * d);
    for (int d = 0; d < note.octave - 5; ++d)
        dot(x + 3, y - style.firstDotAbove - style.octaveDotGap * d);

    dc.SelectPen(oldPen);
    dc.SetTextColor(oldColour);
    dc.SelectFont(oldFont);
}
