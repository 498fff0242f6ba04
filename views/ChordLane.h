#pragma once

#include "render/ChordLane.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

class CScrollViewCtrl;
class QWidget;
namespace midi {
class CChordManager;
}

// The section-edit toolbar as the scroll view places and opens it.
class CStyleToolbarWindow {
public:
    virtual ~CStyleToolbarWindow() = default;
    // The window the view moves under the strip.
    virtual QWidget& ToolbarWidget() = 0;
    // 1 fills it for the bar under the view's x and shows it; anything else hides it.
    virtual void ShowForBar(int show, int x, int y) = 0;
};

// The chord strip above the scroll view's rows: a header with the fold button,
// and, while it is unfolded, a cell for every visible bar with the chord the
// accompaniment plays from that bar and the labels of the sections where they
// start. The content is read from the song and the engine at every paint. A
// click in the strip opens the section-edit toolbar over the bar. The main
// frame owns the one strip and hands it to the scroll view, which draws it in
// its ruler and gives it its clicks first. User-interface thread only.
class CChordLane final : public CChordLanePainter {
public:
    // The button and the strip (left, top, right, bottom; right and bottom
    // outside).
    static constexpr int kButtonLeft = 70, kButtonTop = 32, kButtonRight = 100, kButtonBottom = 59;
    static constexpr int kStripRight = 1920;
    // The cells' band.
    static constexpr int kCellTop = 33, kCellBottom = 59;
    // The texts' row: the new-system row of the original's two.
    static constexpr int kTextRowY = 40;
    static constexpr int kHeaderLeft = 101;
    static constexpr int kCellMinX = 100;
    static constexpr int kFoldTextX = 77;
    static constexpr int kChordOffset = 50;
    // COLORREF values.
    static constexpr unsigned kHeaderColour = 0xC1BE50;
    static constexpr unsigned kCellColour = 0xDDDCDC;
    static constexpr unsigned kTextColour = 0xA67144;
    // The toolbar below the strip.
    static constexpr int kToolbarGap = 3;
    static constexpr int kToolbarWidth = 195;
    static constexpr int kToolbarRightRoom = 300;

    // A text the last drawing placed: its cell's top-left corner and the text.
    struct PlacedText {
        QPoint pos;
        QString text;
        friend bool operator==(const PlacedText&, const PlacedText&) = default;
    };
    // Where a point lies.
    enum Hover : int { kHoverNone = 0, kHoverButton = 1, kHoverStrip = 2 };

    // The engine outlives the strip.
    explicit CChordLane(midi::CChordManager& engine) : m_engine(engine) {}

    // The view that draws the strip and takes its clicks (not owned; null for none).
    void SetView(CScrollViewCtrl* view) { m_view = view; }

    // CChordLanePainter: the time ruler's call, with the grid's x origin; the
    // strip takes room only once the song has a section plan.
    void Paint(gdi::CDcState& graphics, int indent) override;
    // The header with the fold mark and, unfolded, the strip.
    void Draw(gdi::CDcState& graphics, int origin);
    void DrawStrip(gdi::CDcState& graphics, int origin);
    // 1 when the click was used (the button toggled, the toolbar opened) or
    // the flag is 0; else 0, a click outside the strip hiding the toolbar.
    int OnClick(int x, int y, int flag);
    // Whether the song has a section plan.
    bool HasChords() const;
    // What lies under the point for the hand cursor: the button, the unfolded
    // strip, or nothing.
    Hover HoverAt(QPoint point) const;

    bool IsExpanded() const { return m_expanded != 0; }
    // Folded: only the header with its mark shows until the button opens it again.
    void Fold() { m_expanded = 0; }
    bool ButtonHit() const { return m_buttonHit != 0; }
    bool StripHit() const { return m_stripHit != 0; }
    QRect ButtonRect() const { return m_button; }
    QRect StripRect() const { return m_strip; }
    // The strip reaches the view's right edge.
    void SetStripRight(int right) { m_strip.setRight(right - 1); }
    // The texts of the last drawing, in the order they were written.
    const std::vector<PlacedText>& PlacedTexts() const { return m_placed; }

private:
    void Write(gdi::CDcState& graphics, int x, const QString& text);

    midi::CChordManager& m_engine;
    CScrollViewCtrl* m_view = nullptr;
    int m_expanded = 1;
    QRect m_button{QPoint(kButtonLeft, kButtonTop), QPoint(kButtonRight - 1, kButtonBottom - 1)};
    int m_buttonHit = 0;
    QRect m_strip{QPoint(kButtonLeft, kButtonTop), QPoint(kStripRight - 1, kButtonBottom - 1)};
    int m_stripHit = 0;
    std::vector<PlacedText> m_placed;
};
