/*
 * Supplies default notation proportions from one shared instance, built on first use.
 */
#include "model/SymbolScene.h"

#include "model/NotationLayout.h"

const NotationLayout& CSymbolScene::GetNotationLayout() const {
    static const NotationLayout kStartingLayout;
    return kStartingLayout;
}
