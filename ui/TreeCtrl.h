#pragma once

#include <QColor>
#include <QFont>
#include <QTreeWidget>

#include <array>
#include <cstdint>

namespace gdi {
class CDcState;
}

// The program's tree view: lines and buttons from the root, the selection
// always shown, no border but a thin static edge, drawn double-buffered (as
// every Qt widget is). It offers two things its owners switch on: selecting
// several items with Ctrl and Shift clicks and Shift+Up or Shift+Down, and a
// selection highlight of its own (rounded frames over a vertical gradient).
// Labels are not edited in place: nothing takes an edited label. Its colours
// and font follow the system's (made again on a palette, font or style
// change). User-interface thread only.
class CTreeCtrl : public QTreeWidget {
public:
    // The highlight's colours (COLORREF), focused and unfocused.
    struct HighlightColours {
        std::uint32_t outer;
        std::uint32_t inner;
        std::uint32_t gradientTop;
        std::uint32_t gradientBottom;
    };
    static const HighlightColours kFocusedColours;
    static const HighlightColours kUnfocusedColours;

    explicit CTreeCtrl(QWidget* parent = nullptr);

    // Off when built.
    void SetMultiSelect(bool on);
    bool MultiSelect() const { return m_multiSelect; }
    // Off when built: the style's own selection is drawn.
    void SetCustomHighlight(bool on);
    bool CustomHighlight() const { return m_customHighlight; }

    std::uint32_t WindowColour() const { return m_windowColour; }
    std::uint32_t WindowTextColour() const { return m_windowTextColour; }
    const QFont& TreeFont() const { return m_font; }

    // The highlight of a selected item over its text rectangle: the rectangle
    // in the window colour, an outer frame with corners of 5, an inner one of
    // 2, the gradient inside, and the text 3 pixels in from the left,
    // vertically centred on one line.
    void DrawHighlight(gdi::CDcState& dc, const QRect& textRect, bool focused, const QString& text) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    class CHighlightDelegate;
    // The colours and the font from the system's.
    void TakeSystemLook();

    bool m_multiSelect = false;
    bool m_customHighlight = false;
    std::uint32_t m_windowColour = 0xFFFFFF;
    std::uint32_t m_windowTextColour = 0;
    QFont m_font;
    QAbstractItemDelegate* m_standardDelegate = nullptr;
    CHighlightDelegate* m_highlightDelegate = nullptr;
};
