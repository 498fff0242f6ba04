/*
 * Keeps a user-chosen glyph symbol's box in step with its glyph. A change of font size, or of the
 * whole glyph and colour, ends in the same reset to the nominal box, since a size measured for the
 * old glyph no longer fits. Equality looks at the glyph specification alone.
 */
#include "symbols/SelfSymbolCtrls.h"

#include "model/SymbolScene.h"

namespace {

constexpr int kBoxWidth = 12;
constexpr int kBoxHeight = 30;

} // namespace

CSelfSymbolCtrls::CSelfSymbolCtrls(std::int32_t pageRole, std::int32_t placement)
    : CRecordSymbol(pageRole, placement, kSymbolSelf, new_symbol::kToolUserGlyphCode) {
    ResetBox();
}

int CSelfSymbolCtrls::IsEqual(const CSymbolBase& other) const {
    const auto* glyph = dynamic_cast<const CSelfSymbolCtrls*>(&other);
    return glyph != nullptr && glyph->GetGlyphSpec() == GetGlyphSpec() ? 1 : 0;
}

void CSelfSymbolCtrls::SetFontSize(int size) {
    SetPointSize(size);
    ResetBox();
}

void CSelfSymbolCtrls::SetGlyphSpec(const GlyphFontSpec& spec, std::uint32_t colour) {
    SetSpec(spec);
    SetColor(colour);
    ResetBox();
}

void CSelfSymbolCtrls::SetBoundsInt(const CSymbolScene& scene, int left, int top, int right, int bottom,
                                    const CSymbolRow* row) {
    if (GetPageRole() == kOnTick)
        SetBounds(scene, left, top, right, bottom, row);
    else
        PlaceOnPage(left, top, QSize(kBoxWidth, kBoxHeight));
}

int CSelfSymbolCtrls::EditProperties(const CSymbolScene& scene, QObject* parent, int) {
    return scene.OpenPropertyDialog(*this, parent);
}

// Sets the minimum size along with the extent, so both start again from 12 x 30.
void CSelfSymbolCtrls::ResetBox() {
    SetExtent(kBoxWidth, kBoxHeight);
    SizeLimits().SetMinSize(kBoxWidth, kBoxHeight);
}
