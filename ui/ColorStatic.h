#pragma once

#include <QFrame>

#include <cstdint>

// A static control that shows a colour (COLORREF) as a filled swatch, as the
// property dialogs show the colour being edited.
class CColorStatic : public QFrame {
public:
    explicit CColorStatic(QWidget* parent = nullptr);

    std::uint32_t GetColor() const { return m_colour; }
    // Shows the colour at once, inside a one-pixel black frame.
    void SetColor(std::uint32_t colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::uint32_t m_colour = 0;
};
