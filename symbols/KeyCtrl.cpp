#include "symbols/KeyCtrl.h"

namespace {

const CTextSymbol::Setup kKeySetup{kSymbolLabel, "Key", 36, 20};

} // namespace

CKeyCtrl::CKeyCtrl(int, int fontHeight, float fontScale, std::int32_t placement)
    : CRecordSymbol(kKeySetup, kKeyItem, placement, QStringLiteral("1=C"),
                    MakePlainFont(CScoreFont::DefaultNumberedFace(), fontHeight, fontScale)) {}

int CKeyCtrl::GetKeyName(int key, QString& accidental, QString& letter) {
    // Tonics from seven flats to seven sharps, along the circle of fifths.
    static constexpr char kLetters[] = "CGDAEBFCGDAEBFC";
    accidental.clear();
    if (key < -7 || key > 7) {
        letter = QStringLiteral("C");
        return 1;
    }
    letter = QString(QChar::fromLatin1(kLetters[key + 7]));
    if (key <= -2)
        accidental = QStringLiteral("b");
    else if (key >= 6)
        accidental = QStringLiteral("#");
    return accidental.isEmpty() ? 1 : 2;
}

void CKeyCtrl::DrawKeyText(gdi::CDcState& dc, int x, int y, int key) {
    CScoreFont& font = GetFont();
    const gdi::CDcState::SelectedFont previousFont = dc.SelectFont(font.Font(), font.GetDescription().escapement);
    const std::uint32_t previousColour = dc.SetTextColor(font.GetTextColor());
    const int previousMode = dc.SetBkMode(gdi::kTransparent);
    const QString head = QStringLiteral("1=");
    const QSize headSize = dc.TextExtent(head);
    dc.TextOut(x + 1, y, head);
    x += headSize.width();
    QString accidental;
    QString letter;
    if (GetKeyName(key, accidental, letter) == 2) {
        dc.TextOut(x + 1, y - headSize.height() / 2 + 1, accidental);
        x += dc.TextExtent(accidental).width();
    }
    dc.TextOut(x + 1, y, letter);
    dc.SetBkMode(previousMode);
    dc.SetTextColor(previousColour);
    dc.SelectFont(previousFont);
    font.DeleteFont();
}
