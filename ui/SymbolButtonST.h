#pragma once

#include <QColor>
#include <QPushButton>
#include <QString>

// A push button whose face is a glyph of a music font: the owner sets the
// button's font and the glyph text. Flat, with the colours of its normal state
// and of its pointed or pressed state; in check-box mode (checkable) the glyph
// does not move when pressed.
class CSymbolButtonST : public QPushButton {
public:
    explicit CSymbolButtonST(QWidget* parent = nullptr);

    const QString& SymbolText() const { return m_symbolText; }
    // Stores the glyph text and repaints.
    void SetSymbolText(const QString& text);

    enum ColourSlot { kForegroundIn, kBackgroundIn, kForegroundOut, kBackgroundOut };
    // "In": pointed at or pressed; "out": the normal state.
    void SetColour(ColourSlot slot, const QColor& colour);
    const QColor& Colour(ColourSlot slot) const { return m_colours[slot]; }

    bool IsPointed() const { return m_pointed; }

    // Sized by its glyph's ink, not by the text a push button measures: a
    // bracket of a large font is narrow.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_symbolText;
    QColor m_colours[4];
    bool m_pointed = false;
};
