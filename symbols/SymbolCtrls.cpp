#include "symbols/SymbolCtrls.h"

#include <QGuiApplication>

#include <algorithm>

namespace {

constexpr int kMinGlyphWidth = 6;
constexpr int kMinGlyphHeight = 10;

} // namespace

CSymbolCtrls::CSymbolCtrls(std::int32_t pageRole, std::int32_t placement)
    : CRecordSymbol(pageRole, placement, kSymbolSymbol, new_symbol::kToolGlyphCode) {
    UpdateGlyphSize();
}

void CSymbolCtrls::SetFontSize(int size) {
    SetPointSize(size);
    UpdateGlyphSize();
}

void CSymbolCtrls::UpdateGlyphSize() {
    // Without a display nothing can be measured: symbols made there (a file
    // converted without a window) keep their size until they are placed.
    if (qGuiApp == nullptr)
        return;
    const QSize glyph = MeasureGlyph();
    const int width = std::max(glyph.width(), kMinGlyphWidth);
    const int height = std::max(glyph.height(), kMinGlyphHeight);
    SetExtent(width, height);
    SizeLimits().SetMinSize(width, height);
}

void CSymbolCtrls::SetBoundsInt(const CSymbolScene& scene, int left, int top, int right, int bottom,
                                const CSymbolRow* row) {
    if (GetPageRole() == kOnTick)
        SetBounds(scene, left, top, right, bottom, row);
    else
        PlaceOnPage(left, top, MeasureGlyph());
}
