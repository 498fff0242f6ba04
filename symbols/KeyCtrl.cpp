/*
 * Shows a key as "1=" followed by its tonic, for the song's first measure when drawn as a symbol.
 * Draw looks the key up on each call and passes it through DrawKeyAt, which opens the painter's
 * bracket, to DrawKeyText, which measures and places the pieces. GetKeyName does the naming and
 * needs no symbol, so other code can call it alone.
 */
#include "symbols/KeyCtrl.h"

#include "model/MusicScore.h"
#include "model/SymbolPainter.h"
#include "model/SymbolScene.h"
#include "model/TextMeasure.h"
#include "platform/gdi/DcState.h"

namespace {

const CTextSymbol::Setup kKeySetup{kSymbolLabel, "Key", 36, 20};

// The key of the scene's song's first measure; C without a song.
int FirstMeasureKey(const CSymbolScene& scene) {
    // Zero is the key without sharps or flats, so a scene without a song still shows a valid
    // marking.
    const CMusicScore* song = scene.GetLiveSong();
    return song != nullptr ? song->GetMeasureInfo().GetKey(0) : 0;
}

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
    // Adding 7 maps -7..7 onto indices 0..14. Key -3 reads index 4, E, and gets a flat; key 2
    // reads index 9, D, and stays plain.
    letter = QString(QChar::fromLatin1(kLetters[key + 7]));
    if (key <= -2)
        accidental = QStringLiteral("b");
    else if (key >= 6)
        accidental = QStringLiteral("#");
    return accidental.isEmpty() ? 1 : 2;
}

void CKeyCtrl::DrawKeyText(gdi::CDcState* dc, int x, int y, int key) {
    if (dc == nullptr)
        return;
    CScoreFont& font = GetFont();
    dc->SelectFont(font.Font(), font.GetDescription().escapement);
    const std::uint32_t previousColour = dc->SetTextColor(font.GetTextColor());
    const int previousMode = dc->SetBkMode(gdi::kTransparent);
    QString accidental;
    QString letter;
    GetKeyName(key, accidental, letter);
    const QString one = QStringLiteral("1=");
    // Each piece is measured in the selected font so that x can advance by its width; the extra
    // pixel in every TextOut is not accumulated.
    const QSize oneSize = MeasureTextExtent(dc, font.Font(), one);
    dc->TextOut(x + 1, y, one);
    x += oneSize.width();
    if (!accidental.isEmpty()) {
        // The raise uses whole-number halving: with y 100 and a height of 20 the accidental starts
        // at 91.
        dc->TextOut(x + 1, y - oneSize.height() / 2 + 1, accidental);
        x += MeasureTextExtent(dc, font.Font(), accidental).width();
    }
    dc->TextOut(x + 1, y, letter);
    // Background mode and text colour go back to what the caller had, as the context is shared
    // with other drawing.
    dc->SetBkMode(previousMode);
    dc->SetTextColor(previousColour);
    font.DeleteFont();
}

void CKeyCtrl::DrawKeyAt(const CSymbolScene& scene, gdi::CDcState& graphics, int x, int y, int key) {
    const CSymbolDrawBracket bracket(scene.GetPainter(), graphics);
    DrawKeyText(&bracket.Dc(), x, y, key);
}

void CKeyCtrl::Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) {
    const platform::Rect bounds = GetBounds(scene, row);
    if (IsSelected(scene))
        DrawHandles(scene, dc, bounds);
    DrawKeyAt(scene, dc, bounds.left, bounds.top, FirstMeasureKey(scene));
}

void CKeyCtrl::SetBounds(const CSymbolScene& scene, double left, double top, double right, double bottom,
                         const CSymbolRow* row) {
    PlaceByText(scene, left, top, right, bottom, row);
}

int CKeyCtrl::EditProperties(const CSymbolScene& scene, QObject* parent, int) {
    // Roles above the plain page role are title block items and open that block's dialog; any
    // other role edits the song's information.
    if (GetPageRole() > kOnPage)
        return scene.OpenTitleBlockDialog(GetPageRole(), parent);
    scene.RunSongInfoDialog(parent);
    return 1;
}
