/*
 * Shows the tempo as two pieces in two fonts, a note sign and a number that is fetched from the
 * song's tempo map at each drawing, so a tempo change needs no update of the symbol. Placing goes
 * by the stored text instead, through the text symbol's own placing with extra room for the sign.
 */
#include "symbols/TempoCtrl.h"

#include "model/MusicScore.h"
#include "model/SymbolPainter.h"
#include "model/SymbolScene.h"
#include "model/TempoMap.h"
#include "platform/gdi/DcState.h"

namespace {

// The two numbers are the minimum width and height, which the text symbol's constructor passes to
// the size limits.
const CTextSymbol::Setup kTempoSetup{kSymbolTempo, "Tempo", 36, 20};

// The note sign of the symbol font, and where the number stands from it.
constexpr int kNoteSignGlyph = 233;
// Also the width added to the box when the mark is placed: a text 40 pixels wide gives a box of
// 66, with the number starting at 26.
constexpr int kNumberDx = 26;
constexpr int kNumberDy = 8;
// How much taller than its text the mark's box is on the page.
constexpr int kExtraHeight = 10;

// The beats per minute at the scene's song's start; 120 without a song.
int StartBpm(const CSymbolScene& scene) {
    CMusicScore* song = scene.GetLiveSong();
    return song != nullptr ? song->GetTempoMap().GetBpmAt(0, true) : CTempoMap::kDefaultBpm;
}

} // namespace

CTempoCtrl::CTempoCtrl(std::int32_t pageRole, std::int32_t placement)
    : CRecordSymbol(kTempoSetup, pageRole, placement, QStringLiteral("120 "),
                    MakePlainFont(QStringLiteral("宋体"), 16, 1.0f)),
      m_signFont(MakePlainFont(new_symbol::SymbolFace(), 28, 1.0f)) {}

// The base copies the text and the number font; the sign font belongs to this class and would keep
// its old value without the second line.
void CTempoCtrl::CopyClassFrom(const CTempoCtrl& tempo) {
    CTextSymbol::CopyClassFrom(tempo);
    m_signFont = tempo.m_signFont;
}

void CTempoCtrl::SetBounds(const CSymbolScene& scene, double left, double top, double right, double bottom,
                           const CSymbolRow* row) {
    PlaceByText(scene, left, top, right, bottom, row, {kNumberDx, kExtraHeight});
}

int CTempoCtrl::EditProperties(const CSymbolScene& scene, QObject* parent, int) {
    // The role itself is passed on, so the dialog can tell the title items apart.
    if (GetPageRole() > kOnPage)
        return scene.OpenTitleBlockDialog(GetPageRole(), parent);
    scene.RunSongInfoDialog(parent);
    return 1;
}

void CTempoCtrl::Draw(const CSymbolScene& scene, gdi::CDcState& graphics, const CSymbolRow* row) {
    const platform::Rect bounds = GetBounds(scene, row);
    if (IsSelected(scene))
        DrawHandles(scene, graphics, bounds);
    // From here on the drawing goes to the bracket's context, not to the one passed in. Its
    // colour, mode and font are put back before the bracket ends.
    const CSymbolDrawBracket bracket(scene.GetPainter(), graphics);
    gdi::CDcState& dc = bracket.Dc();
    const std::uint32_t previousColour = dc.SetTextColor(GetDrawColor(scene));
    const int previousMode = dc.SetBkMode(gdi::kTransparent);
    // Only this first call's result is kept for the restoring below; the second SelectFont would
    // give back the sign font.
    const auto previousFont = dc.SelectFont(m_signFont.Font(), m_signFont.GetDescription().escapement);
    bracket.DrawGlyph(bounds.left, bounds.top, kNoteSignGlyph);
    m_signFont.DeleteFont();
    CScoreFont& number = GetFont();
    dc.SelectFont(number.Font(), number.GetDescription().escapement);
    // With bounds at (100, 50) the sign is drawn from (100, 50) and the number from (126, 58).
    dc.TextOut(bounds.left + kNumberDx, bounds.top + kNumberDy, QString::number(StartBpm(scene)));
    number.DeleteFont();
    dc.SelectFont(previousFont);
    dc.SetBkMode(previousMode);
    dc.SetTextColor(previousColour);
}
