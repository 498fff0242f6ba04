#pragma once

#include <QString>

class CTreeCtrl;

namespace midi {
class CMeterStyles;
struct StyleMeterSet;
} // namespace midi

// The tree of a style's sections in the style windows: a root named as the
// meter set, under it the five groups "A段伴奏", "加花", "B段伴奏", "前间奏",
// "尾奏", under each its variations "伴奏n[m小节]".
namespace sectiontree {

// The tree filled; the item of the kind and variation given is selected.
// Nothing without a meter set.
void Fill(CTreeCtrl& tree, const midi::StyleMeterSet* meterSet, int selectKind, int selectVariation);

// The kind and variation of the tree's selected variation item under the
// root of the name; both -1 for any other selection.
struct Choice {
    int kind = -1;
    int variation = -1;
};
Choice Selected(const CTreeCtrl& tree, const QString& rootName);
// The same, an intro's variation becoming the styles' chosen intro variation.
Choice Choose(const CTreeCtrl& tree, const QString& rootName, midi::CMeterStyles& styles);

} // namespace sectiontree
