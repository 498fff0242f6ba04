/*
 * Builds the tree of a style's sections and translates a selected item back into a kind and a
 * variation. The items carry no data besides their text, so the way back compares texts and relies
 * on the three levels that the fill creates: root, group, variation. Choosing also reports the
 * result to the meter styles.
 */
#include "app/patterns/SectionTree.h"

#include "accomp/MeterStyles.h"
#include "accomp/StyleGroupPatterns.h"
#include "texts/LangTexts.h"
#include "ui/TreeCtrl.h"

#include <array>

namespace sectiontree {
namespace {

constexpr int kSectionBarsRow = 1522;
// The group names by kind, and the variation name.
// ("A段伴奏", "加花", "B段伴奏", "前间奏", "尾奏"; "伴奏%1").
constexpr std::array<int, midi::StyleMeterSet::kGroupCount> kGroupNameRows = {1551, 1552, 1553, 1623, 1624};
constexpr int kVariationNameRow = 1625;

} // namespace

void Fill(CTreeCtrl& tree, const midi::StyleMeterSet* meterSet, int selectKind, int selectVariation) {
    // Without a meter set the tree keeps whatever it showed before, as the return comes ahead of
    // the clear.
    if (meterSet == nullptr)
        return;
    tree.clear();
    auto* root = new QTreeWidgetItem(&tree, {meterSet->name});
    QTreeWidgetItem* selected = nullptr;
    for (int kind = 0; kind < midi::StyleMeterSet::kGroupCount; ++kind) {
        auto* group = new QTreeWidgetItem(root, {g_LangTexts().Row(kGroupNameRows[static_cast<std::size_t>(kind)])});
        const midi::StyleSectionGroup& patterns = meterSet->groups[static_cast<std::size_t>(kind)];
        const int count = midi::stylegroups::CountVariations(patterns);
        for (int variation = 0; variation < count; ++variation) {
            // Variations count from 0 in the code and from 1 on screen: variation 0 is shown as
            // number 1, followed by its bar count.
            const QString name = g_LangTexts().Row(kVariationNameRow).arg(variation + 1) +
                                 g_LangTexts().Row(kSectionBarsRow).arg(midi::stylegroups::GetVariationBars(patterns, variation));
            auto* item = new QTreeWidgetItem(group, {name});
            if (kind == selectKind && variation == selectVariation)
                selected = item;
        }
    }
    tree.expandAll();
    // A kind or variation that matches no item, such as -1, leaves this call out.
    if (selected != nullptr)
        tree.setCurrentItem(selected);
}

Choice Selected(const CTreeCtrl& tree, const QString& rootName) {
    const QList<QTreeWidgetItem*> items = tree.selectedItems();
    QTreeWidgetItem* item = items.isEmpty() ? nullptr : items.front();
    QTreeWidgetItem* parent = item != nullptr ? item->parent() : nullptr;
    QTreeWidgetItem* grandparent = parent != nullptr ? parent->parent() : nullptr;
    // An item needs two ancestors to count as a variation, so a root, a group or an empty
    // selection gives -1 for both.
    if (grandparent == nullptr || grandparent->text(0) != rootName)
        return {};
    // By text, as the tree was filled: the first item of the text counts.
    const auto position = [](const QTreeWidgetItem& owner, const QString& text) {
        for (int i = 0; i < owner.childCount(); ++i) {
            if (owner.child(i)->text(0) == text)
                return i;
        }
        return -1;
    };
    // The group's place under the root is the kind and the item's place in the group the
    // variation: the second item of the third group gives 2 and 1.
    return {position(*grandparent, parent->text(0)), position(*parent, item->text(0))};
}

Choice Choose(const CTreeCtrl& tree, const QString& rootName, midi::CMeterStyles& styles) {
    const Choice choice = Selected(tree, rootName);
    // The styles are told of every result, including -1 and -1 when no variation is selected.
    styles.NoteChosenSection(choice.kind, choice.variation);
    return choice;
}

} // namespace sectiontree
