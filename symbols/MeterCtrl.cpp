/*
 * Draws a time signature as two numbers, one above the other, and stores, copies and places it.
 * The numbers come from the numerator and denominator fields, not from the text held by the base
 * class. Draw and DrawInRect pass through DrawMeterAt to DrawMeterText, which adds a bar between
 * the numbers; DrawStaffMeterText sets them without one. Hung on a tick, the bounds are the
 * base's; on the page they are sized from the measured text and pushed back when they fall off the
 * left edge.
 */
#include "symbols/MeterCtrl.h"

#include "model/SymbolPainter.h"
#include "model/SymbolScene.h"
#include "model/TextMeasure.h"
#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DcState.h"

#include <QPen>

#include <algorithm>

namespace {

const CTextSymbol::Setup kMeterSetup{kSymbolMeter, "Meter", 36, 20};

// The staff font's numbers stand this many times the given size high.
constexpr double kHeightPerSize = 3.3;

// A page rectangle whose right edge lies left of the page comes back to a left
// edge of 1, keeping its width.
platform::Rect OntoPage(platform::Rect rect) {
    // The right edge must be moved first, as it needs the old left: -50 to -20 becomes 1 to 31. A
    // rectangle that still reaches x = 0 or beyond is left alone, even with a negative left.
    if (rect.right < 0) {
        rect.right = rect.right - rect.left + 1;
        rect.left = 1;
    }
    return rect;
}

} // namespace

// The font size is cut to a whole number after scaling: 12 gives 39.6 and so 39.
CMeterCtrl::CMeterCtrl(int, int fontSize, float fontScale, std::int32_t placement)
    : CRecordSymbol(kMeterSetup, kMeterItem, placement, QStringLiteral("4"),
                    MakePlainFont(QStringLiteral("Notavera Staff"), static_cast<int>(fontSize * kHeightPerSize),
                                  fontScale)) {
    SetLeadText(CScoreFont::DefaultNumberedFace());
}

void CMeterCtrl::CopyClassFrom(const CMeterCtrl& meter) {
    m_titleFlag = meter.m_titleFlag;
    m_numerator = meter.m_numerator;
    m_denominator = meter.m_denominator;
    CTextSymbol::CopyClassFrom(meter);
    // Set after the base's copy, so that this face stands whatever the base did with it.
    SetLeadText(meter.GetLeadText());
}

// Three 32-bit words in this order; ReadClassWords must keep the same order, or stored meters
// would come back with their numbers swapped.
void CMeterCtrl::WriteClassWords(std::ostream& os) const {
    for (std::int32_t word : {m_titleFlag, m_numerator, m_denominator})
        WriteInt32(os, word);
}

void CMeterCtrl::ReadClassWords(std::istream& is) {
    // The list holds pointers because the elements of a braced list are constant copies and could
    // not be read into.
    for (std::int32_t* word : {&m_titleFlag, &m_numerator, &m_denominator})
        ReadInt32(is, *word);
}

// The caller must have selected the font already; here it is only used for measuring. The narrower
// number is centred on the wider: with x = 100 and widths 20 and 10, the numbers start at 102 and
// 107. The result is the wider width without the margin of 2.
int CMeterCtrl::DrawNumbers(gdi::CDcState& dc, int x, int numeratorTop, int denominatorTop, int numerator,
                            int denominator) {
    const QFont& font = GetFont().Font();
    const QString top = QString::asprintf("%d", numerator);
    const QString bottom = QString::asprintf("%d", denominator);
    const int topWidth = MeasureTextExtent(&dc, font, top).width();
    const int bottomWidth = MeasureTextExtent(&dc, font, bottom).width();
    const int width = std::max(topWidth, bottomWidth);
    const double left = x + 2;
    dc.TextOut(static_cast<int>((width - topWidth) * 0.5 + left), numeratorTop, top);
    dc.TextOut(static_cast<int>((width - bottomWidth) * 0.5 + left), denominatorTop, bottom);
    return width;
}

void CMeterCtrl::DrawMeterText(gdi::CDcState* dc, int x, int y, int numerator, int denominator) {
    if (dc == nullptr)
        return;
    CScoreFont& font = GetFont();
    dc->SelectFont(font.Font(), font.GetDescription().escapement);
    const std::uint32_t previousColour = dc->SetTextColor(font.GetTextColor());
    // The ascent is that of the font just selected, so it must be read after SelectFont.
    const int ascent = dc->Ascent();
    const QPen previousPen = dc->SelectPen(QPen(ColorFromColorRef(font.GetTextColor()), 1));
    const int previousMode = dc->SetBkMode(gdi::kTransparent);
    const int line = y + 12;
    // Taking off the ascent turns baselines into text tops. With y = 100 the bar lies at 112 and
    // the baselines at 103 and 121.
    const int width = DrawNumbers(*dc, x, line - ascent - 9, line - ascent + 9, numerator, denominator);
    // The bar reaches 2 pixels past the wider number on both sides.
    dc->DrawLine(x, line, x + 2 + width + 2, line);
    dc->SelectPen(previousPen);
    dc->SetBkMode(previousMode);
    dc->SetTextColor(previousColour);
    font.DeleteFont();
}

void CMeterCtrl::DrawStaffMeterText(gdi::CDcState* dc, int x, int y, int numerator, int denominator) {
    if (dc == nullptr)
        return;
    CScoreFont& font = GetFont();
    const gdi::CDcState::SelectedFont previousFont = dc->SelectFont(font.Font(), font.GetDescription().escapement);
    const std::uint32_t previousColour = dc->SetTextColor(font.GetTextColor());
    const int ascent = dc->Ascent();
    const int previousMode = dc->SetBkMode(gdi::kTransparent);
    // Here y is the middle itself: with y = 100 the baselines lie at 92 and 108.
    DrawNumbers(*dc, x, y - ascent - 8, y - ascent + 8, numerator, denominator);
    dc->SetBkMode(previousMode);
    dc->SetTextColor(previousColour);
    // The dc gets its earlier font back before the score font is deleted.
    dc->SelectFont(previousFont);
    font.DeleteFont();
}

void CMeterCtrl::DrawMeterAt(const CSymbolScene& scene, gdi::CDcState& graphics, int x, int y, int numerator,
                             int denominator) {
    // The bracket has to last until the text is drawn; it closes when the function returns.
    const CSymbolDrawBracket bracket(scene.GetPainter(), graphics);
    DrawMeterText(&bracket.Dc(), x, y, numerator, denominator);
}

void CMeterCtrl::DrawInRect(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) {
    DrawMeterAt(scene, dc, rect.left, rect.top, m_numerator, m_denominator);
}

void CMeterCtrl::Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) {
    const platform::Rect bounds = GetBounds(scene, row);
    // The handles come first, so the numbers are painted over them.
    if (IsSelected(scene))
        DrawHandles(scene, dc, bounds);
    DrawMeterAt(scene, dc, bounds.left, bounds.top, m_numerator, m_denominator);
}

platform::Rect CMeterCtrl::GetBounds(const CSymbolScene& scene, const CSymbolRow* row) const {
    if (GetPageRole() == kOnTick)
        return CTextSymbol::GetBounds(scene, row);
    // Corrected on reading too, so a stored rectangle left of the page is shown on it without
    // being changed.
    return OntoPage(GetPageRect());
}

void CMeterCtrl::SetBounds(const CSymbolScene& scene, double left, double top, double right, double bottom,
                           const CSymbolRow* row) {
    if (GetPageRole() == kOnTick) {
        CTextSymbol::SetBounds(scene, left, top, right, bottom, row);
        return;
    }
    // On the page the given right and bottom are ignored. A text width of 10 at (50, 60) makes a
    // rectangle from there to (70, 92).
    const int w = MeasureText().width();
    const int x = static_cast<int>(left);
    const int y = static_cast<int>(top);
    SetPageRect(OntoPage({x, y, x + 2 * w, static_cast<int>(w * 3.2 + y)}));
}

int CMeterCtrl::EditProperties(const CSymbolScene& scene, QObject* parent, int) {
    // Both conditions are needed for the title block's dialog; a meter on a tick or without the
    // flag gets the property dialog. The answer is 1 either way, so it does not tell whether
    // something changed.
    if (GetPageRole() > kOnPage && m_titleFlag == 1)
        scene.OpenTitleBlockDialog(GetPageRole(), parent);
    else
        scene.OpenPropertyDialog(*this, parent);
    return 1;
}
