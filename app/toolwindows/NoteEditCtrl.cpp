#include "app/toolwindows/NoteEditCtrl.h"

#include "app/toolwindows/CandidateRowPainter.h"
#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DcState.h"
#include "shell/NoteCodeParser.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace {

constexpr int kCandidateX = 18;
// The main row's origin lies this far above the client bottom.
constexpr int kCandidateRise = 72;
const QColor kBackground(250, 250, 250);
const QColor kFrame(218, 218, 218);

} // namespace

CNoteEditCtrl::CNoteEditCtrl(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_colour(MakeColorRef(60, 200, 200)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedHeight(GetHeight());
}

void CNoteEditCtrl::SetShowHints(int show) {
    m_showHints = show;
    setFixedHeight(GetHeight());
    update();
}

void CNoteEditCtrl::SetColor(std::uint32_t colour) {
    m_colour = colour;
    update();
}

void CNoteEditCtrl::SetCode(const QString& code) {
    if (code == m_code)
        return;
    m_code = code;
    RefreshCandidates();
}

void CNoteEditCtrl::RefreshCandidates() {
    m_services.parser.BuildHints(m_code, m_hintLines);
    update();
}

void CNoteEditCtrl::Paint(gdi::CDcState& dc) {
    const int bottom = height();
    dc.FillRect(rect(), ColorRefFromColor(kBackground));
    dc.SelectPen(QPen(kFrame));
    dc.DrawLine(0, 0, width() - 1, 0);
    dc.DrawLine(width() - 1, 0, width() - 1, bottom - 1);
    dc.DrawLine(width() - 1, bottom - 1, 0, bottom - 1);
    dc.DrawLine(0, bottom - 1, 0, 0);
    CCandidateRowPainter rows({m_services.painter, m_services.parser, m_services.numberFont}, dc, width());
    rows.DrawCandidates();
    if (m_showHints != 0)
        rows.DrawChoiceHint(kCandidateX, bottom - kCandidateRise, m_services.choiceMode());
    else
        rows.DrawVariants();
}

void CNoteEditCtrl::paintEvent(QPaintEvent*) {
    // Drawn off screen first and shown in one block, so the rows never flicker.
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter offscreen(&image);
        gdi::CDcState dc(&offscreen);
        Paint(dc);
    }
    QPainter(this).drawImage(0, 0, image);
}

void CNoteEditCtrl::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    m_services.parser.Candidates().HitTestCandidates(at.x(), at.y());
    update();
    m_services.pressed(at);
}

void CNoteEditCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    CRhythmCandidateEngine& engine = m_services.parser.Candidates();
    engine.HitTestCandidates(at.x(), at.y());
    update();
    m_services.commit(engine.SelectedCandidateCode() + QStringLiteral("\r\n"));
}
