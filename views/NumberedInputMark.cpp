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

#include <algorithm>

namespace {

constexpr int kDigitHeight = 16;
constexpr int kDoubleFlat = 0;

} // namespace

void DrawNumberedInputMark(CShellServices& services, QPainter& painter, const CDrawContext& context,
                           const NumberedMarkStyle& style) {
    midi::CMidiTrack* track = services.Song().Document() != nullptr ? services.Song().GetCurrentTrack() : nullptr;
    if (services.NoteInput().InputY() == 0 || track == nullptr)
        return;
    services.NoteInput().SetInputPitch(services.NoteInput().InputPitch());
    const int pitch = services.NoteInput().InputPitch();
    const int x = services.NoteInput().InputX();
    const int y = services.NoteInput().InputY();
    int octave = 0;
    int step = 0;
    int accidental = 0;
    midi::CNoteOnMessage::PitchToNotation(pitch, services.Song().GetMusicScore().GetOptions().spelling, octave, step,
                                          accidental);

    CNotationPainter& notation = g_NotationPainter();
    {
        gdi::CDcState dc(&painter);
        dc.SetBkMode(gdi::kTransparent);
        const QPoint at = QPoint(x, y) + (accidental == kDoubleFlat ? style.doubleFlat : style.accidental);
        notation.DrawAccidental(&dc, at.x(), at.y(), 0, accidental, track->GetNotation().noteFont, 0, 0);
        dc.Flush();
    }
    painter.setPen(QPen(Qt::black, 1));
    QFont digitFont(notation.DefaultNumberedFace());
    digitFont.setPixelSize(kDigitHeight);
    painter.setFont(digitFont);
    painter.drawText(QRect(x, y - 14, kDigitHeight, kDigitHeight), Qt::AlignLeft | Qt::AlignTop,
                     QString::number(step));

    // Shorter than a quarter: underlines; longer: dashes after the digit.
    const int duration = services.NoteInput().InputDuration();
    for (int line = 0; line < 3 - duration; ++line)
        painter.drawLine(x, y + 3 * (line + 1), x + 8, y + 3 * (line + 1));
    int lastDash = x;
    for (int dash = 0; dash < duration - 3; ++dash) {
        lastDash = x + 9 + 9 * dash;
        painter.drawLine(lastDash, y - 7, lastDash + 6, y - 7);
    }
    painter.setBrush(Qt::black);
    for (int dot = 0; dot < std::clamp(services.NoteInput().InputDurationModifier(), 0, 2); ++dot)
        painter.drawEllipse(QPoint(lastDash + style.firstDot + style.dotGap * dot, y - 7), 1, 1);
    // Under the underlines of the short values.
    const int below = duration < 3 ? 3 * (3 - duration) : 0;
    for (int dot = 0; dot < 5 - octave; ++dot)
        painter.drawEllipse(QPoint(x + 3, y + style.firstDotBelow + below + style.octaveDotGap * dot), 1, 1);
    for (int dot = 0; dot < octave - 5; ++dot)
        painter.drawEllipse(QPoint(x + 3, y - style.firstDotAbove - style.octaveDotGap * dot), 1, 1);

    if (services.Song().IsCurrentTrackDrum()) {
        const int key = midi::CNoteOnMessage::MovableDoToKeyPitch(CGridQueries(context).GetKeyAtX(x), pitch);
        painter.drawText(QPoint(x + 12, y - 14 + kDigitHeight), CMusicScore::GetDrumKeyLabel(key));
    }
}
