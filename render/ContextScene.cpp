/*
 * Answers the scene's questions by asking the drawing context at each call and storing none of the
 * answers, so symbols see whatever song, zoom and state it gives then.
 */
#include "render/ContextScene.h"

#include "render/DrawContext.h"
#include "render/NotationPainter.h"

CMusicScore* CContextScene::GetLiveSong() const { return m_context.Song(); }

GridXScale CContextScene::GetXScale() const { return m_context.XScale(); }

bool CContextScene::IsPrintPreview() const { return m_context.State().IsPrintPreview(); }

const NotationLayout& CContextScene::GetNotationLayout() const { return m_context.State().GetNotationLayout(); }

int CContextScene::GetNoteHeadWidth() const { return m_context.State().GetNoteHeadWidth(); }

CSymbolPainter* CContextScene::GetPainter() const { return &m_context.Painter(); }
