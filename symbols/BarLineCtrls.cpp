/*
 * Draws an ending mark over a stretch of bars: a line along the top, a hook down at either end and
 * a text such as "1." under it. SetBounds stores the edges as ticks plus pixel offsets; GetLeft
 * and GetRight turn them back into x, but take the bar line instead of the offset where a tick
 * falls at a bar's edge. Draw has PieceInRow cut the mark to the row and hands the resulting Piece
 * to DrawPiece. Marks whose catalogue code is not kEndingCode draw nothing but their handles.
 */
#include "symbols/BarLineCtrls.h"

#include "model/MusicScore.h"
#include "model/SymbolPainter.h"
#include "model/SymbolRow.h"
#include "model/SymbolScene.h"
#include "model/TextDraw.h"
#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DcState.h"
#include "symbols/NewSymbolDefaults.h"
#include "symbols/SymbolGrid.h"

#include <QPen>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The text font of new marks: SimSun, 12 pixels high.
const QString kTextFace = QStringLiteral("宋体");
// HasDefaultFont compares with this too: after a change, marks that hold a 12 pixel font would
// count as having a font of their own.
constexpr int kTextHeight = 12;
// The default font draws this much higher than the slur thickness.
constexpr int kDrawnHeightOverThickness = 11;
constexpr std::uint32_t kSelectedTextColour = 0x00FF0000; // RGB(0, 0, 255)
// The hooks stop this far above the bracket's bottom; the text stands this far
// (plus the pen width) above it.
constexpr int kHookGap = 4;
constexpr int kTextLift = 13;
constexpr int kTextIndent = 3;
constexpr int kCentredLine = 1;

} // namespace

CBarLineCtrls::CBarLineCtrls(std::int32_t pageRole, std::int32_t placement, const NewSymbolStyle& style)
    : m_catalogueCode(style.catalogueCode), m_text(QStringLiteral("1.")),
      m_font(MakePlainFont(kTextFace, kTextHeight, 1.0f)) {
    SetPageRole(pageRole);
    SetRowBinding(placement);
    SetKind(kSymbolBarLine);
    // Only the catalogue code comes from the style; the colour is this fixed one, and SetColor
    // passes it on to the font.
    SetColor(new_symbol::kTextColour);
    SizeLimits().SetMinSize(6, 15);
}

void CBarLineCtrls::SetColor(std::uint32_t colour) {
    CSymbolBase::SetColor(colour);
    m_font.SetTextColor(colour);
}

void CBarLineCtrls::CopyClassFrom(const CBarLineCtrls& mark) {
    m_spare = mark.m_spare;
    m_font = mark.m_font;
    m_catalogueCode = mark.m_catalogueCode;
    m_text = mark.m_text;
    CopySpanFrom(mark);
    m_borderStyle = mark.m_borderStyle;
}

// Decides in DrawPiece whether the text height follows the line thickness. A different face,
// height or scale makes the mark keep its own font.
bool CBarLineCtrls::HasDefaultFont() const {
    return m_font.GetScale() == 1.0f && m_font.GetDescription() == CScoreFont::PlainDescription(kTextFace, kTextHeight);
}

double CBarLineCtrls::GetLeft(const CSymbolScene& scene, const CSymbolRow* row) const {
    if (GetPageRole() != kOnTick)
        return GetPageRect().left;
    const CSymbolGrid grid(scene, row);
    const double x = grid.TickToX(GetTick());
    const MeasurePos pos = grid.TickToPos(GetTick());
    // A start on a bar's first point moves to the bar line, whatever offset is stored: with the
    // tick at x 120 and the bar line at 100 the offset is -20 and the left edge 101. Elsewhere an
    // offset of 6 gives 127.
    const double offset = pos.beat == 0 && pos.split == 0 && !grid.IsEmpty() ? grid.MeasureToX(pos.measure) - x
                                                                             : GetXOffset();
    return x + offset + 1;
}

double CBarLineCtrls::GetRight(const CSymbolScene& scene, const CSymbolRow* row) const {
    if (GetPageRole() != kOnTick)
        return GetPageRect().right;
    const CSymbolGrid grid(scene, row);
    const double x = grid.TickToX(GetEndTick());
    const MeasurePos pos = grid.TickToPos(GetEndTick());
    double offset = GetEndXOffset();
    if (!grid.IsEmpty() && pos.beat == 0 && pos.split == 0)
        offset = grid.MeasureToX(pos.measure) - x;
    // Tested last, so it wins over the two offsets above. With the next bar line at 300 the edge
    // is 299, and a mark starting at that bar line begins at 301, so neighbours do not touch.
    if (grid.IsMeasureEnd(pos))
        offset = grid.MeasureToX(pos.measure + 1) - x;
    return x + offset - 1;
}

void CBarLineCtrls::SetBounds(const CSymbolScene& scene, double left, double top, double right, double bottom,
                              const CSymbolRow* row) {
    if (GetPageRole() != kOnTick) {
        CSymbolBase::SetBounds(scene, left, top, right, bottom, row);
        return;
    }
    // A mark without a track joins the song's current one; without a live song it stays at -1.
    if (GetTrackIndex() == -1) {
        if (const CMusicScore* song = scene.GetLiveSong())
            SetTrackIndex(song->GetCurrentTrack());
    }
    const CSymbolGrid grid(scene, row);
    SetTick(grid.XToTick(static_cast<int>(left)));
    SetEndTick(grid.XToTick(static_cast<int>(right)));
    // Offsets are measured from the ticks just stored, so the ticks have to be set first.
    SetXOffset(left - grid.TickToX(GetTick()));
    SetEndXOffset(right - grid.TickToX(GetEndTick()));
    SetYOffset(top - GetRowBaseY(scene, row));
    SetExtent(std::max(std::abs(right - left), static_cast<double>(SizeLimits().minWidth)),
              std::max(std::abs(bottom - top), static_cast<double>(SizeLimits().minHeight)));
}

int CBarLineCtrls::EditProperties(const CSymbolScene& scene, QObject* parent, int) {
    // Other catalogue codes have no dialog and report 0.
    if (m_catalogueCode != kEndingCode)
        return 0;
    return scene.OpenPropertyDialog(*this, parent);
}

CBarLineCtrls::Piece CBarLineCtrls::WholePiece(const platform::Rect& bounds) const {
    // The values go by position: the line's two ends, the left hook and its x, the right hook and
    // its x, then the text. Reordering the fields of Piece would mix them up.
    return {bounds.left, bounds.right, m_borderStyle != kNoLeftHook, bounds.left, m_borderStyle != kNoRightHook,
            bounds.right, true};
}

void CBarLineCtrls::DrawPiece(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& bounds,
                              const Piece& piece) {
    const CSymbolDrawBracket bracket(scene.GetPainter(), dc);
    gdi::CDcState& target = bracket.Dc();
    const float thickness = bracket.ArcLineWidth();
    // The added 1 keeps the pen at least one pixel wide even at thickness 0; thickness 4 gives
    // 3.2, cut to 3.
    const int p = static_cast<int>(thickness * 0.55f + 1.0f);
    const int y1 = bounds.top;
    const int y2 = bounds.bottom;
    const QPen previous = target.SelectPen(QPen(ColorFromColorRef(GetColor()), p));
    if (piece.leftHook)
        target.DrawLine(piece.leftHookX, y1 - p / 2, piece.leftHookX, y2 - kHookGap);
    target.DrawLine(piece.lineFrom, y1, piece.lineTo, y1);
    if (piece.rightHook)
        target.DrawLine(piece.rightHookX, y1 - p / 2, piece.rightHookX, y2 - kHookGap);
    // Restored before the early return, so a piece without text also gives the pen back.
    target.SelectPen(previous);
    if (!piece.text)
        return;
    // Selection recolours only the text; the line and hooks keep the mark's colour.
    const std::uint32_t colour = IsSelected(scene) ? kSelectedTextColour : m_font.GetTextColor();
    // At thickness 2 the default font is drawn 13 pixels high instead of 12.
    CScoreFont shown = HasDefaultFont()
                           ? MakePlainFont(kTextFace, static_cast<int>(thickness) + kDrawnHeightOverThickness, 1.0f)
                           : m_font;
    DrawScoreText(target, bounds.left + kTextIndent, y2 - p - kTextLift, m_text, shown, colour, kCentredLine);
}

std::optional<CBarLineCtrls::Piece> CBarLineCtrls::PieceInRow(const CSymbolScene& scene, const platform::Rect& bounds,
                                                              const CSymbolRow& row) const {
    const CSymbolGrid grid(scene, &row);
    const int rowLeft = grid.MeasureToX(row.GetFirstBar());
    const int rowRight = grid.MeasureToX(row.GetEndBar());
    Piece piece = WholePiece(bounds);
    double cut = -1.0;
    // With a row from 50 to 500, a mark from 300 to 700 shows its text, the left hook and a line
    // from 300 to 500. In the row where it ends, with bounds from -150 to 250, it shows a line
    // from 50 to 250 and the right hook.
    switch (ClassifySpanInRow(bounds.left, bounds.right, rowLeft, rowRight, cut)) {
    case kSpanInside:
        return piece;
    case kSpanStartsHere:
        piece.lineTo = rowRight;
        piece.leftHookX = std::max(bounds.left, rowLeft);
        piece.rightHook = false;
        return piece;
    case kSpanThrough:
        // A row in the middle of the mark gets the bare line from edge to edge.
        return Piece{rowLeft, rowRight, false, 0, false, 0, false};
    case kSpanEndsHere:
        piece.lineFrom = rowLeft;
        piece.leftHook = false;
        piece.rightHookX = std::min(bounds.right, rowRight);
        piece.text = false;
        return piece;
    default:
        // No piece at all: Draw then skips DrawPiece.
        return std::nullopt;
    }
}

void CBarLineCtrls::Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) {
    const platform::Rect bounds = GetBounds(scene, row);
    if (m_catalogueCode == kEndingCode) {
        // Without a row there is nothing to cut by, so the whole mark is drawn.
        if (const std::optional<Piece> piece = row != nullptr ? PieceInRow(scene, bounds, *row) : WholePiece(bounds))
            DrawPiece(scene, dc, bounds, *piece);
    }
    if (IsSelected(scene))
        DrawHandles(scene, dc, bounds);
}

void CBarLineCtrls::DrawInRect(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) {
    if (m_catalogueCode == kEndingCode)
        DrawPiece(scene, dc, rect, WholePiece(rect));
    if (IsSelected(scene))
        DrawHandles(scene, dc, rect);
}
