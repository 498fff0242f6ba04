/*
 * Draws the note described by the input state into a pixmap kept between paints, then copies that
 * to the window. paintEvent sizes the pixmap and hands it to DrawNote, which reads the input state
 * afresh each time, so a change of that state appears only at the next paint.
 */
#include "views/NotePreviewCtrl.h"

#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DcState.h"
#include "render/NotationPainter.h"
#include "shell/NoteInput.h"
#include "texts/LangTexts.h"
#include "views/NumberedInputMark.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr std::uint32_t kBackground = MakeColorRef(250, 250, 250);
// The digit's place in the control.
constexpr QPoint kNoteAt{26, 30};
// Offsets count from kNoteAt: an accidental goes to (26 - 9, 30 - 17) = (17, 13), a double flat to
// x 13.
constexpr NumberedMarkStyle kPreviewStyle{{-9, -17}, {-13, -17}, 9, 3, 17, 3, 3};
// The velocity line's left end and its distance above the bottom.
constexpr int kVelocityX = 8;
constexpr int kVelocityAboveBottom = 18;
// "力度=%1".
constexpr int kVelocityRow = 1615;

} // namespace

CNotePreviewCtrl::CNotePreviewCtrl(const CNoteInput& input, CNotationPainter& painter, QWidget* parent)
    : QWidget(parent), m_input(input), m_painter(painter), m_velocityFont(1.0f) {
    m_velocityFont.Describe(CScoreFont::PlainDescription(QStringLiteral("宋体"), 12));
    // The surface covers every pixel: nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CNotePreviewCtrl::DrawNote(gdi::CDcState& dc) {
    // The fill comes first and covers everything, since a new pixmap starts uninitialised and a
    // kept one still holds the last note.
    dc.FillRect(rect(), kBackground);
    dc.SetBkMode(gdi::kTransparent);
    const NumberedMarkNote note{m_input.PaletteDigit(), m_input.InputAccidental(), m_input.InputOctaveShift(),
                                m_input.InputDuration(), m_input.InputDurationModifier()};
    DrawNumberedNote(m_painter, dc, kPreviewStyle, kNoteAt, note, m_painter.Font(CNotationPainter::kAccidentalFont));
    const gdi::CDcState::SelectedFont oldFont = dc.SelectFont(m_velocityFont.Font());
    const std::uint32_t oldColour = dc.SetTextColor(0);
    dc.TextOut(kVelocityX, rect().bottom() - kVelocityAboveBottom,
               g_LangTexts().Row(kVelocityRow).arg(m_input.PaletteVelocity()));
    dc.SetTextColor(oldColour);
    dc.SelectFont(oldFont);
}

void CNotePreviewCtrl::paintEvent(QPaintEvent*) {
    // Device pixels: 100 by 60 at ratio 1.5 needs 150 by 90. The ratio set on the pixmap lets
    // DrawNote stay in logical coordinates.
    const QSize pixels = size() * devicePixelRatioF();
    if (m_surface.size() != pixels) {
        m_surface = QPixmap(pixels);
        m_surface.setDevicePixelRatio(devicePixelRatioF());
    }
    {
        // The block ends this painter before the pixmap is drawn to the window.
        QPainter painter(&m_surface);
        gdi::CDcState dc(&painter);
        DrawNote(dc);
    }
    QPainter(this).drawPixmap(0, 0, m_surface);
}

void CNotePreviewCtrl::mousePressEvent(QMouseEvent* event) { event->accept(); }

void CNotePreviewCtrl::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
