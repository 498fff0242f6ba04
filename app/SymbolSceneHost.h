#pragma once

#include "model/SymbolScene.h"

class CShellServices;

// The scene score symbols see while the program runs: the open document's song,
// the glyph painter's zoom, the preview flag and the notation proportions of
// the services, the glyph painter to draw through and the symbols'
// property dialogs (the title block's information dialog comes with the song
// information). It installs itself for its lifetime. The scroll view has no
// vertical scroll yet, so its position is 0. User-interface thread only.
class CSymbolSceneHost final : public CSymbolScene {
public:
    explicit CSymbolSceneHost(CShellServices& services) : m_services(services) { Install(this); }
    ~CSymbolSceneHost() override { Install(nullptr); }
    CSymbolSceneHost(const CSymbolSceneHost&) = delete;
    CSymbolSceneHost& operator=(const CSymbolSceneHost&) = delete;

    CMusicScore* GetLiveSong() const override;
    GridXScale GetXScale() const override;
    int GetScrollViewTop() const override { return 0; }
    bool IsPrintPreview() const override;
    const NotationLayout& GetNotationLayout() const override;
    CSymbolPainter* GetPainter() const override;
    int OpenPropertyDialog(CSymbolBase& symbol, QObject* parent) const override;
    // The glyph painter's label font and default text colour.
    const CScoreFont* GetNewLabelFont() const override;
    std::uint32_t GetNewTextColour() const override;
    void SetNewLabelStyle(const CScoreFont& font, std::uint32_t colour) const override;
    // The glyph painter's default line width and the symbol tools' default
    // symbol colour.
    void SetNewLineStyle(float width, std::uint32_t colour) const override;
    void SetNewShapeColour(std::uint32_t colour) const override;
    // The glyph painter's tuplet-number font.
    const CScoreFont* GetNewTupletFont() const override;
    void SetNewTupletFont(const CScoreFont& font) const override;

private:
    CShellServices& m_services;
};
