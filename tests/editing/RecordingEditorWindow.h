#pragma once

#include "editing/SymbolEditorWindow.h"

#include <QCursor>

#include <algorithm>
#include <optional>

class CDrawContext;

namespace nvtest {

// The window of a view as the editor sees it: a client area of the scroll
// window's size that scrolls only when told, with what the editor asked of it.
class CRecordingWindow final : public CSymbolEditorWindow {
public:
    QSize GetClientSize() const override { return client; }
    int GetHScrollPos() const override { return hScroll; }
    int GetVScrollPos() const override { return vScroll; }
    void SetHScrollPos(int pos) override { hScroll = std::min(pos, maxScroll); }
    void SetVScrollPos(int pos) override { vScroll = std::min(pos, maxScroll); }
    bool CanScrollHorizontally() const override { return maxScroll > 0; }
    bool CanScrollVertically() const override { return maxScroll > 0; }
    void Redraw() override { ++redraws; }
    void SetCursor(const QCursor& shown) override { cursor = shown.shape(); }
    void ShowBand(const QRect& rect) override { band = rect; }
    void HideBand() override { band.reset(); }
    QObject* DialogParent() override { return nullptr; }
    CDrawContext& DrawContext() const override { return *context; }

    // The context of the views the window stands for.
    CDrawContext* context = nullptr;
    QSize client{1400, 500};
    int hScroll = 0;
    int vScroll = 0;
    int maxScroll = 0;
    int redraws = 0;
    std::optional<Qt::CursorShape> cursor;
    std::optional<QRect> band;
};

} // namespace nvtest
