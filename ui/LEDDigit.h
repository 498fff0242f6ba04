#pragma once

#include "ui/BaseCtrl.h"

#include <QString>

// A display of a short text such as a time: bright green on black, in a
// 16-pixel font. The karaoke panel shows its clock with it.
class CLEDDigit : public CBaseCtrl {
public:
    // The colour of the text, RGB(78, 239, 37) as a COLORREF.
    static constexpr std::uint32_t kTextColour = 0x0025EF4E;
    static constexpr int kFontHeight = 16;

    explicit CLEDDigit(QWidget* parent = nullptr);

    // Stores the text and repaints at once.
    void SetText(const QString& text);
    const QString& GetText() const { return m_text; }

protected:
    void OnDrawForeground(QPainter& painter) override;

private:
    QString m_text;
};
