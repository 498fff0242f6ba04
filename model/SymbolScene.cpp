#include "model/SymbolScene.h"

#include "model/NotationLayout.h"

namespace {

// The scene before the window layer installs its own.
class CEmptyScene final : public CSymbolScene {
public:
    CMusicScore* GetLiveSong() const override { return nullptr; }
    GridXScale GetXScale() const override { return {}; }
    int GetScrollViewTop() const override { return 0; }
    bool IsPrintPreview() const override { return false; }
};

const CEmptyScene kEmptyScene;
// The one place symbols find the live song: they are made and read deep inside
// the model, where no caller could hand it to them.
const CSymbolScene* g_scene = nullptr;

} // namespace

const NotationLayout& CSymbolScene::GetNotationLayout() const {
    static const NotationLayout kStartingLayout;
    return kStartingLayout;
}

const CSymbolScene& CSymbolScene::Current() { return g_scene != nullptr ? *g_scene : kEmptyScene; }

void CSymbolScene::Install(const CSymbolScene* scene) { g_scene = scene; }
