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
