#include "app/SymbolSceneHost.h"

#include "model/MusicScore.h"
#include "render/NotationPainter.h"
#include "shell/ShellServices.h"
#include "shell/SongDocument.h"
#include "symbols/dialogs/SymbolPropertyDialogs.h"

CMusicScore* CSymbolSceneHost::GetLiveSong() const { return m_services.Song().OpenSong(); }

GridXScale CSymbolSceneHost::GetXScale() const {
    const CMusicScore* song = GetLiveSong();
    // Score rows begin with their lead-in unless they show numbered notation alone.
    return {m_services.Work().ViewState().scrollZoom, song == nullptr || song->GetOptions().scoreType != 0};
}

bool CSymbolSceneHost::IsPrintPreview() const { return m_services.Work().PreviewMode() != 0; }

const NotationLayout& CSymbolSceneHost::GetNotationLayout() const { return m_services.Drawing().GetNotationLayout(); }

CSymbolPainter* CSymbolSceneHost::GetPainter() const { return &g_NotationPainter(); }

int CSymbolSceneHost::OpenPropertyDialog(CSymbolBase& symbol, QObject* parent) const {
    return OpenSymbolPropertyDialog(symbol, parent);
}

const CScoreFont* CSymbolSceneHost::GetNewLabelFont() const {
    return &g_NotationPainter().Font(CNotationPainter::kLabelFont);
}

std::uint32_t CSymbolSceneHost::GetNewTextColour() const { return g_NotationPainter().DefaultTextColor(); }

void CSymbolSceneHost::SetNewLabelStyle(const CScoreFont& font, std::uint32_t colour) const {
    g_NotationPainter().Font(CNotationPainter::kLabelFont) = font;
    g_NotationPainter().SetDefaultTextColor(colour);
}

void CSymbolSceneHost::SetNewLineStyle(float width, std::uint32_t colour) const {
    g_NotationPainter().SetDefaultLineWidth(width);
    SetNewShapeColour(colour);
}

void CSymbolSceneHost::SetNewShapeColour(std::uint32_t colour) const {
    m_services.SymbolTools().SetDefaultSymbolColor(colour);
}

const CScoreFont* CSymbolSceneHost::GetNewTupletFont() const {
    return &g_NotationPainter().Font(CNotationPainter::kTupletFont);
}

void CSymbolSceneHost::SetNewTupletFont(const CScoreFont& font) const {
    g_NotationPainter().Font(CNotationPainter::kTupletFont) = font;
}
