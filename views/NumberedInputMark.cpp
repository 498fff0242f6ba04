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

} // namespace

void DrawNumberedInputMark(CShellServices& services, QPainter& painter, const CDrawContext& context,
                           const NumberedMarkStyle& style) {
    if (services.NoteInput().InputY() == 0)
        return;
    services.NoteInput().SetInputPitch(services.NoteInput().InputPitch());
    const int pitch = services.NoteInput().InputPitch();
    const int x = services.NoteInput().InputX();
    const int drumKey = midi::CNoteOnMessage::MovableDoToKeyPitch(CGridQueries(context).GetKeyAtX(x), pitch);
    gdi::CDcState dc(&painter);
    DrawNumberedMark(services, dc, style, QPoint(x, services.NoteInput().InputY()), pitch, drumKey);
}

void DrawNumberedMark(CShellServices& services, gdi::CDcState& dc, const NumberedMarkStyle& style, QPoint at,
                      int writtenPitch, int drumKey) {
    midi::CMidiTrack* track = services.Song().Document() != nullptr ? services.Song().GetCurrentTrack() : nullptr;
    if (track == nullptr)
        return;
    const int x = at.x();
    const int y = at.y();
    int octave = 0;
    int step = 0;
    int accidental = 0;
    midi::CNoteOnMessage::PitchToNotation(writtenPitch, services.Song().GetMusicScore().GetOptions().spelling, octave,
                                          step, accidental);

    CNotationPainter& notation = g_NotationPainter();
    dc.SetBkMode(gdi::kTransparent);
    const QPoint accidentalAt = at + (accidental == kDoubleFlat ? style.doubleFlat : style.accidental);
    notation.DrawAccidental(&dc, accidentalAt.x(), accidentalAt.y(), 0, accidental, track->GetNotation().noteFont, 0,
                            0);
    QFont digitFont(notation.DefaultNumberedFace());
    digitFont.setPixelSize(kDigitHeight);
    const gdi::CDcState::SelectedFont oldFont = dc.SelectFont(digitFont);
    const std::uint32_t oldColour = dc.SetTextColor(0);
    dc.TextOut(x, y - 14, QString::number(step));
    const QPen oldPen = dc.SelectPen(QPen(Qt::black, 1));

    // Shorter than a quarter: underlines; longer: dashes after the digit.
    const int duration = services.NoteInput().InputDuration();
    for (int line = 0; line < 3 - duration; ++line)
        dc.DrawLine(x, y + 3 * (line + 1), x + 8, y + 3 * (line + 1));
    int lastDash = x;
    for (int dash = 0; dash < duration - 3; ++dash) {
        lastDash = x + 9 + 9 * dash;
        dc.DrawLine(lastDash, y - 7, lastDash + 6, y - 7);
    }
    const auto dot = [&dc](int cx, int cy) { dc.FillEllipse(QRect(cx - 1, cy - 1, 3, 3), 0); };
    for (int d = 0; d < std::clamp(services.NoteInput().InputDurationModifier(), 0, 2); ++d)
        dot(lastDash + style.firstDot + style.dotGap * d, y - 7);
    // Under the underlines of the short values.
    const int below = duration < 3 ? 3 * (3 - duration) : 0;
    for (int d = 0; d < 5 - octave; ++d)
        dot(x + 3, y + style.firstDotBelow + below + style.octaveDotGap * d);
    for (int d = 0; d < octave - 5; ++d)
        dot(x + 3, y - style.firstDotAbove - style.octaveDotGap * d);

    if (services.Song().IsCurrentTrackDrum())
        dc.TextOut(x + 12, y - 14, CMusicScore::GetDrumKeyLabel(drumKey));
    dc.SelectPen(oldPen);
    dc.SetTextColor(oldColour);
    dc.SelectFont(oldFont);
}
