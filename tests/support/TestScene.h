#pragma once

#include "model/NotationLayout.h"
#include "model/SymbolScene.h"

class CMusicScore;

namespace nvtest {

// The scene of a test: its song, the scroll view at zoom 2 (so that x distances
// come in even pixels), a preview flag, the notation proportions and, when
// given, the painter symbols draw and measure with.
class CTestScene final : public CSymbolScene {
public:
    explicit CTestScene(CMusicScore* song, CSymbolPainter* painter = nullptr) : m_song(song), m_painter(painter) {}
    CTestScene(const CTestScene&) = delete;
    CTestScene& operator=(const CTestScene&) = delete;
    CMusicScore* GetLiveSong() const override { return m_song; }
    GridXScale GetXScale() const override { return {2.0f, true}; }
    int GetScrollViewTop() const override { return scrollTop; }
    bool IsPrintPreview() const override { return preview; }
    const NotationLayout& GetNotationLayout() const override { return layout; }
    CSymbolPainter* GetPainter() const override { return m_painter; }

    int scrollTop = 0;
    bool preview = false;
    NotationLayout layout;

private:
    CMusicScore* m_song;
    CSymbolPainter* m_painter;
};

} // namespace nvtest
