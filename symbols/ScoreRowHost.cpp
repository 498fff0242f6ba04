/*
 * An empty host answers with the notation proportions of its scene.
 */
#include "symbols/ScoreRowHost.h"

#include "model/SymbolScene.h"

const NotationLayout& CEmptyRowHost::GetNotationLayout() const { return m_scene.GetNotationLayout(); }
