#pragma once

#include "model/SymbolScene.h"
#include "platform/picture/PictureCache.h"

class CDrawContext;

// The scene of a drawing context: symbols see the context's song at its zoom,
// its state's preview flag and notation proportions, and draw through the
// context's glyph painter, with the pictures it decoded. The scroll view's rows are
// laid out less its vertical scroll already, so symbols take none off. It opens no dialogs and keeps no style
// for new symbols; the window layer's scene adds those. User-interface thread
// only.
class CContextScene : public CSymbolScene {
public:
    explicit CContextScene(const CDrawContext& context) : m_context(context) {}
    CContextScene(const CContextScene&) = delete;
    CContextScene& operator=(const CContextScene&) = delete;

    CMusicScore* GetLiveSong() const override;
    GridXScale GetXScale() const override;
    int GetScrollViewTop() const override { return 0; }
    bool IsPrintPreview() const override;
    const NotationLayout& GetNotationLayout() const override;
    int GetNoteHeadWidth() const override;
    CSymbolPainter* GetPainter() const override;
    // The pictures this context's drawings decoded.
    picture::CPictureCache* GetPictures() const override { return &m_pictures; }

protected:
    const CDrawContext& Context() const { return m_context; }

private:
    const CDrawContext& m_context;
    mutable picture::CPictureCache m_pictures;
};
