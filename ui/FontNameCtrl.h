#pragma once

#include "model/ScoreFont.h"
#include "ui/BaseCtrl.h"

#include <QString>

// The font sample of the dialogs: shows a score font by its face name or by the
// sample "1234567", in the font and its colour. It keeps a copy of the font,
// which the dialogs read back; their colour buttons take the font's colour.
// Choosing another font is the owner's: the font dialog lives above this layer.
class CFontNameCtrl : public CBaseCtrl {
public:
    // The font starts as the system's default interface font.
    explicit CFontNameCtrl(QWidget* parent = nullptr);
    // A sample made in the parent and put where the placeholder sits
    // (CreateInPlaceOf); null, and nothing left made, when it cannot be placed.
    static CFontNameCtrl* MakeInPlaceOf(QWidget& parent, QWidget* placeholder);

    // sample 1 shows "1234567", 0 the face name.
    void SetScoreFont(const CScoreFont& font, int sample);
    const CScoreFont& GetScoreFont() const { return m_font; }
    void SetText(const QString& text);
    const QString& Text() const { return m_text; }

protected:
    void OnDrawForeground(QPainter& painter) override;

private:
    CScoreFont m_font{1.0f};
    QString m_text;
};
