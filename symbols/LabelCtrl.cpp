/*
 * Places, draws and edits a text label whose size comes from its measured text rather than from
 * the rectangle it is given. Labels on a tick are treated apart from the others: they get a
 * minimum extent and have oversized horizontal offsets dropped. Both drawing entries choose a
 * colour and then share DrawText, which picks upright or turned output by the font.
 */
#include "symbols/LabelCtrl.h"

#include "model/SymbolPainter.h"
#include "model/SymbolScene.h"
#include "model/TextDraw.h"

#include <algorithm>
#include <cmath>

namespace {

const CTextSymbol::Setup kLabelSetup{kSymbolLabel, "Label", 12, 18};

// The glyph painter's label font, which new labels copy.
const QString kLabelFace = QStringLiteral("宋体");
constexpr int kLabelFontHeight = 18;
constexpr std::uint32_t kSelectedLabelColour = 0x00FF0000; // RGB(0, 0, 255)

} // namespace

CLabelCtrl::CLabelCtrl(std::int32_t pageRole, std::int32_t placement)
    : CRecordSymbol(kLabelSetup, pageRole, placement, QStringLiteral("TEXT "),
                    MakePlainFont(kLabelFace, kLabelFontHeight, 1.0f)) {
    SetLeadText(kLabelFace);
}

void CLabelCtrl::TakeNewStyle(const CSymbolScene& scene) {
    // Without a scene font the label keeps its own; the colour is set last, so the scene's text
    // colour applies in either case.
    if (const CScoreFont* font = scene.GetNewLabelFont())
        SetFont(*font);
    SetColor(scene.GetNewTextColour());
}

int CLabelCtrl::EditProperties(const CSymbolScene& scene, QObject* parent, int) {
    const std::int32_t role = GetPageRole();
    // This is a range test, so it relies on the title block roles staying contiguous between these
    // two constants.
    if (role >= kTitleItem && role <= kTempoItem)
        return scene.OpenTitleBlockDialog(role, parent);
    if (role == kPageNumberItem)
        return scene.OpenPageNumberDialog(parent);
    return scene.OpenPropertyDialog(*this, parent);
}

void CLabelCtrl::CopyClassFrom(const CLabelCtrl& label) {
    SetFaceName(label.GetFaceName());
    CTextSymbol::CopyClassFrom(label);
}

void CLabelCtrl::SetFont(const CScoreFont& font) {
    CTextSymbol::SetFont(font);
    // The face name is stored apart from the font and must be renewed with it, or the two would
    // disagree.
    SetFaceName(font.GetDescription().FaceName());
}

bool CLabelCtrl::IsTextWide(const CScoreFont& font, Record record, int version) const {
    return record == Record::kFile ? font.IsKoreanFont(version) : font.IsVertical() != 0;
}

double CLabelCtrl::GetLeft(const CSymbolScene& scene, const CSymbolRow* row) const {
    const double left = CTextSymbol::GetLeft(scene, row);
    // Subtracting the offset undoes it when it exceeds the limit in either direction: if the base
    // left is 500 and an offset of 300 is too large, the result is 200. An offset exactly at the
    // limit is kept.
    if (GetPageRole() == kOnTick && std::abs(GetXOffset()) > kMaxXOffset)
        return left - GetXOffset();
    return left;
}

void CLabelCtrl::SetBounds(const CSymbolScene& scene, double left, double top, double, double, const CSymbolRow* row) {
    const QSize text = MeasureText();
    const int w = text.width();
    const int h = text.height();
    if (GetPageRole() != kOnTick) {
        PlaceByText(scene, left, top, left + w, top + h, row);
        SetExtent(w, h);
        return;
    }
    SetPageRect({static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + w + 2),
                 static_cast<int>(top + h + 2)});
    PlaceByText(scene, left, top, left + w, top + h, row);
    // Tested after placing, so it judges the offset that is then in force. SetBounds clears by the
    // same limit that GetLeft ignores.
    if (row != nullptr && std::abs(GetXOffset()) > kMaxXOffset)
        SetXOffset(0.0);
    // Set last so that the minimum size wins, which keeps an empty or very short text from
    // shrinking the label to nothing.
    SetExtent(std::max(w, SizeLimits().minWidth), std::max(h, SizeLimits().minHeight));
}

void CLabelCtrl::DrawText(const CSymbolScene& scene, gdi::CDcState& graphics, const platform::Rect& rect,
                          std::uint32_t colour) {
    // The bracket must live until the text is out. QRect built from two corner points includes
    // both, so the turned branch takes 1 off right and bottom: 10 to 50 stays 40 wide.
    const CSymbolDrawBracket bracket(scene.GetPainter(), graphics);
    // The text's top stands at the rectangle's top, inside the label's bounds.
    if (GetFont().IsVertical() != 0)
        DrawTurnedScoreText(bracket.Dc(), QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)),
                            GetText(), GetFont(), colour);
    else
        DrawScoreText(bracket.Dc(), rect.left, rect.top, GetText(), GetFont(), colour, 0);
}

void CLabelCtrl::Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) {
    DrawText(scene, dc, GetBounds(scene, row), IsSelected(scene) ? kSelectedLabelColour : GetFont().GetTextColor());
}

void CLabelCtrl::DrawInRect(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) {
    // The colour comes from the font and scene together, and selection is not consulted here as it
    // is in Draw.
    DrawText(scene, dc, rect, GetFontDrawColor(GetFont(), scene));
}
