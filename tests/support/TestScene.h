#pragma once

#include "model/NotationLayout.h"
#include "model/SymbolScene.h"

class CMusicScore;

namespace nvtest {

// The scene of a test: its song, the scroll view at zoom 2 (so that x distances
// come in even pixels), a preview flag and the notation proportions.
class CTestScene final : public CSymbolScene {
public:
    explicit CTestScene(CMusicScore* song) : m_song(song) {}
    CTestScene(const CTestScene&) = delete;
    CTestScene& operator=(const CTestScene&) = delete;
    CMusicScore* GetLiveSong() const override { return m_song; }
    GridXScale GetXScale() const override { return {2.0f, true}; }
    int GetScrollViewTop() const override { return scrollTop; }
    bool IsPrintPreview() const override { return preview; }
    const NotationLayout& GetNotationLayout() const override { return layout; }

    int scrollTop = 0;
    bool preview = false;
    NotationLayout layout;

private:
    CMusicScore* m_song;
};

} // namespace nvtest
