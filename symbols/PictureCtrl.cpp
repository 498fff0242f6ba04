/*
 * Draws a picture symbol either whole into a given rectangle or row by row across a score. Both
 * ways go through one routine that shows the cached image or the placeholder, and both add the
 * handles last when the symbol is selected. For a row, the symbol's bounds are first compared with
 * the row's bars to decide whether it is skipped, drawn whole or clipped.
 */
#include "symbols/PictureCtrl.h"

#include "model/SymbolScene.h"
#include "platform/QtRect.h"
#include "platform/gdi/DcState.h"
#include "platform/picture/PictureCache.h"

#include <QPainterPath>

namespace {

// The placeholder of a picture that shows no image: a grey frame with its
// diagonals.
constexpr QRgb kPlaceholderGrey = 0xFF808080;

} // namespace

CPictureCtrl::CPictureCtrl(std::int32_t pageRole, const QString& imagePath, std::int32_t placement,
                           const NewSymbolStyle& style)
    : CRecordSymbol(pageRole, placement, kSymbolPicture, style), m_imagePath(imagePath) {
    SizeLimits().SetMinSize(30, 30);
}

void CPictureCtrl::CopyClassFrom(const CPictureCtrl& picture) {
    CopySharedFrom(picture);
    m_imagePath = picture.m_imagePath;
}

int CPictureCtrl::EditProperties(const CSymbolScene& scene, QObject* parent, int) {
    return scene.OpenPropertyDialog(*this, parent);
}

void CPictureCtrl::DrawPicture(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) const {
    picture::CPictureCache* pictures = scene.GetPictures();
    // With no cache the load stays empty and takes the same placeholder path as a file that gives
    // no image.
    const picture::PictureLoad load = pictures != nullptr ? pictures->Load(m_imagePath) : picture::PictureLoad{};
    if (load.image != nullptr) {
        dc.DrawImage(platform::ToQRect(rect), *load.image);
        return;
    }
    QPainterPath box;
    box.addRect(QRectF(platform::ToQRect(rect)));
    box.moveTo(rect.left, rect.top);
    box.lineTo(rect.right, rect.bottom);
    box.moveTo(rect.right, rect.top);
    box.lineTo(rect.left, rect.bottom);
    dc.StrokePath(box, QPen(QColor::fromRgba(kPlaceholderGrey), 1.0));
}

void CPictureCtrl::DrawInRect(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) {
    DrawPicture(scene, dc, rect);
    if (IsSelected(scene))
        DrawHandles(scene, dc, rect);
}

void CPictureCtrl::Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) {
    const platform::Rect rect = GetBounds(scene, row);
    const std::optional<RowBars> bars = RowBarExtent(scene, row);
    double cut = -1.0;
    // A row without a bar extent counts the picture as inside, so it is drawn without a clip.
    const int piece =
        bars ? ClassifySpanInRow(rect.left, rect.right, bars->left, bars->right, cut) : static_cast<int>(kSpanInside);
    if (piece == kSpanOutside)
        return;
    if (piece == kSpanInside) {
        DrawPicture(scene, dc, rect);
    } else {
        // An edge lying in another row is replaced by the bar edge: a picture from 100 to 900 that
        // starts in a row with bars from 50 to 500 gets the share 100 to 500.
        const int left = piece == kSpanStartsHere ? rect.left : bars->left;
        const int right = piece == kSpanEndsHere ? rect.right : bars->right;
        const QRect share(left, rect.top, right - left, rect.bottom - rect.top);
        const std::optional<QRect> previousClip = dc.Clip();
        // The share only narrows a clip already set, and the full rectangle is still drawn, so the
        // image keeps its scale in every row.
        dc.SetClip(previousClip ? previousClip->intersected(share) : share);
        DrawPicture(scene, dc, rect);
        if (previousClip)
            dc.SetClip(*previousClip);
        else
            dc.ClearClip();
    }
    // The handles come after the old clip is back, otherwise the share would cut them off.
    if (IsSelected(scene))
        DrawHandles(scene, dc, rect);
}
