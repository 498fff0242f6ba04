/*
 * Draws the panel and turns mouse presses into a selected or committed candidate. A new code goes
 * through SetCode to RefreshCandidates, which has the parser rebuild its hints and, with the
 * combination off, the preview note; painting then only reads the results. Paint chooses between
 * two contents by the parser's combination state: the duration box with typing hints, or the
 * candidate rows. The hint flag sets the fixed height as well as what is drawn, so the two change
 * together.
 */
#include "app/toolwindows/NoteEditCtrl.h"

#include "app/toolwindows/CandidateRowPainter.h"
#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DcState.h"
#include "render/NotationPainter.h"
#include "shell/NoteCodeParser.h"
#include "texts/LangTexts.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <iterator>
#include <utility>

namespace {

constexpr int kCandidateX = 18;
// The main row's origin lies this far above the client bottom.
constexpr int kCandidateRise = 72;
const QColor kBackground(250, 250, 250);
const QColor kFrame(218, 218, 218);
constexpr int kHintLinesX = 8;
// Added to the top of the hint block. At the full height of 149 the block starts at 149 - 72 = 77,
// so the lines fall at 77, 96, 113 and 128.
constexpr int kHintLineOffsets[] = {0, 19, 36, 51};
constexpr QPoint kModeTextOffset(308, 53);
// The mode text: "和弦输入" between chord brackets, "正常输入" elsewhere.
constexpr int kChordInputRow = 1767;
constexpr int kNormalInputRow = 1768;
const QColor kDurationField(212, 212, 225);
const QColor kDurationFrame(144, 158, 178);
// The durations' glyphs of the score font, thirty-second to whole.
constexpr int kFirstDurationGlyph = 33;
constexpr int kDurationCount = 7;
// The note value each duration index stands for: 32 for a thirty-second, 2 for
// both halves.
constexpr int kDurationValues[kDurationCount] = {32, 16, 8, 4, 2, 2, 1};
constexpr QPoint kGlyphOffset(6, 4);
constexpr QPoint kNumberOffset(8, 34);

} // namespace

CNoteEditCtrl::CNoteEditCtrl(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_colour(MakeColorRef(60, 200, 200)) {
    m_scoreFont.setPixelSize(18);
    // Qt then does not clear the background, so a paint has to cover the whole widget; Paint does
    // so with its first fill.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedHeight(GetHeight());
}

void CNoteEditCtrl::SetShowHints(int show) {
    // Stored before the height is set, because GetHeight reads it: 149 with hints, 100 without.
    m_showHints = show;
    setFixedHeight(GetHeight());
    update();
}

void CNoteEditCtrl::SetColor(std::uint32_t colour) {
    m_colour = colour;
    update();
}

void CNoteEditCtrl::SetCode(const QString& code) {
    // An unchanged code costs no new parse. A changed dictionary therefore has to come in through
    // RefreshCandidates, as setting the same code again does nothing.
    if (code == m_code)
        return;
    m_code = code;
    RefreshCandidates();
}

void CNoteEditCtrl::RefreshCandidates() {
    CNoteCodeParser& parser = m_services.parser;
    parser.BuildHints(m_code, m_hintLines);
    // The preview parse counts the chord brackets the mode text follows.
    if (!parser.CombinationOn())
        parser.ParseForPreview(m_code, parser.PreviewNote());
    update();
}

void CNoteEditCtrl::DrawHintLines(gdi::CDcState& dc, int x, int y) {
    dc.SelectFont(m_hintFont);
    dc.SetTextColor(0);
    // Bounded by both the list and the offset table, so a shorter list draws fewer lines and a
    // longer one never reads past the table.
    for (int i = 0; i < m_hintLines.size() && i < static_cast<int>(std::size(kHintLineOffsets)); ++i)
        dc.TextOut(x, y + kHintLineOffsets[i], m_hintLines[i]);
    // Each bracket toggles the chord, so an odd count means one is still open: after one bracket
    // the chord text shows, after two the normal text.
    const bool chordOpen = m_services.parser.ChordBracketCount() % 2 != 0;
    dc.TextOut(x + kModeTextOffset.x(), y + kModeTextOffset.y(),
               g_LangTexts().Row(chordOpen ? kChordInputRow : kNormalInputRow));
}

void CNoteEditCtrl::DrawDurationBox(gdi::CDcState& dc) {
    dc.FillRect(kDurationBox, ColorRefFromColor(kDurationField));
    dc.SelectPen(QPen(kDurationFrame));
    const QRect& box = kDurationBox;
    // QRect's right and bottom are the last pixels inside, here 127 and 65, so the frame lies on
    // the filled area's edge.
    dc.DrawLine(box.left(), box.top(), box.right(), box.top());
    dc.DrawLine(box.right(), box.top(), box.right(), box.bottom());
    dc.DrawLine(box.right(), box.bottom(), box.left(), box.bottom());
    dc.DrawLine(box.left(), box.bottom(), box.left(), box.top());
    const int duration = m_services.inputDuration();
    // An index outside the table leaves out the glyph and number, but the preview below is still
    // drawn. Index 3 gives glyph 33 + 3 = 36 and the number 4.
    if (duration >= 0 && duration < kDurationCount) {
        dc.SetTextColor(0);
        dc.SelectFont(m_scoreFont);
        dc.TextOut(box.left() + kGlyphOffset.x(), box.top() + kGlyphOffset.y(),
                   GlyphCodeToString(kFirstDurationGlyph + duration));
        dc.SelectFont(m_hintFont);
        dc.TextOut(box.left() + kNumberOffset.x(), box.top() + kNumberOffset.y(),
                   QString::asprintf("%d", kDurationValues[duration]));
    }
    m_services.painter.DrawFreeNoteAt(dc, m_services.parser.PreviewNote(), box.topLeft() + kPreviewAt);
}

void CNoteEditCtrl::Paint(gdi::CDcState& dc) {
    const int bottom = height();
    dc.FillRect(rect(), ColorRefFromColor(kBackground));
    dc.SelectPen(QPen(kFrame));
    dc.DrawLine(0, 0, width() - 1, 0);
    dc.DrawLine(width() - 1, 0, width() - 1, bottom - 1);
    dc.DrawLine(width() - 1, bottom - 1, 0, bottom - 1);
    dc.DrawLine(0, bottom - 1, 0, 0);
    // Asked at each paint, so the content follows the parser's current state without a copy kept
    // here.
    if (!m_services.parser.CombinationOn()) {
        DrawDurationBox(dc);
        if (m_showHints != 0)
            DrawHintLines(dc, kHintLinesX, bottom - kCandidateRise);
        return;
    }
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
        // The inner block ends the painter and its drawing state before the image is read. The
        // image starts uninitialised, and Paint's fill covers it.
        QPainter offscreen(&image);
        gdi::CDcState dc(&offscreen);
        Paint(dc);
    }
    QPainter(this).drawImage(0, 0, image);
}

void CNoteEditCtrl::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // The selection is made before the handler is called, so the handler already finds the pressed
    // candidate selected.
    m_services.parser.Candidates().HitTestCandidates(at.x(), at.y());
    update();
    m_services.pressed(at);
}

void CNoteEditCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    CRhythmCandidateEngine& engine = m_services.parser.Candidates();
    // Qt sends the second press of a double click here and not to mousePressEvent, so the hit test
    // is repeated at this position, and the pressed handler runs only for the first press.
    engine.HitTestCandidates(at.x(), at.y());
    update();
    m_services.commit(engine.SelectedCandidateCode() + QStringLiteral("\r\n"));
}
