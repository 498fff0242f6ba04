/*
 * Connects a song's time signatures with style files and offers the sections of the loaded styles
 * for choosing. MakeStyleMeterFiles proposes a file name per time signature, and LoadStyle turns
 * the song's stored list of such names into meter sets in the same order. From these sets come the
 * ending length and the part settings, so the list must be filled before loading. The section tree
 * is filled from one meter set and its selection is read back by matching item texts, which ties
 * the two tree methods to the same three-level layout.
 */
#include "accomp/ChordManager.h"

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "texts/LangTexts.h"
#include "ui/TreeCtrl.h"

#include <array>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

namespace midi {
namespace {

constexpr int kSectionBarsRow = 1522;
constexpr int kStyleFilesInfoRow = 1523;
constexpr int kDefaultLevel = 200;
// The tree's group names by kind, and its variation name.
// ("A段伴奏", "加花", "B段伴奏", "前间奏", "尾奏"; "伴奏%1").
constexpr std::array<int, StyleMeterSet::kGroupCount> kGroupNameRows = {1551, 1552, 1553, 1623, 1624};
constexpr int kVariationNameRow = 1625;

} // namespace

// Takes the first style found for each time signature of the song. A time signature without a
// style still gets an entry with an empty name, so none is missing from the list.
std::vector<MeterStyleRef> CChordManager::MakeStyleMeterFiles(CStyleHeaderList& headers) const {
    std::vector<MeterStyleRef> files;
    if (m_songHost == nullptr)
        return files;
    std::vector<std::pair<int, int>> meters;
    m_songHost->Song().GetMeasureInfo().GetMeterList(meters);
    std::vector<StyleHeaderInfo> found;
    for (const auto& [numerator, denominator] : meters) {
        headers.ReadHeadersForMeter(numerator, denominator, found);
        MeterStyleRef entry;
        entry.numerator = numerator;
        entry.denominator = denominator;
        if (!found.empty())
            entry.styleFile = StyleNameInFolder(StylesFolder(), found.front().pathname);
        files.push_back(std::move(entry));
    }
    return files;
}

// Makes one meter set per list entry, even where loading fails, so the sets stay parallel to the
// names. The result counts the sets, including the default ones, and is therefore no proof that a
// file was read.
platform::Reported<int> CChordManager::LoadStyle() {
    if (m_songHost == nullptr)
        return {0};
    CSongAccompaniment& accompaniment = m_songHost->SongAccompaniment();
    std::vector<StyleMeterSet> sets;
    std::optional<platform::MessageBoxRequest> refused;
    for (const MeterStyleRef& entry : accompaniment.GetStyleMeterFiles()) {
        StyleMeterSet set;
        const std::optional<std::filesystem::path> path = ResolveStyleName(StylesFolder(), entry.styleFile);
        const platform::Reported<bool> loaded =
            path ? LoadStyleMeterSet(*path, set) : platform::Reported<bool>{false};
        // Only the first message is kept, so several unreadable files lead to a single box.
        if (!refused)
            refused = loaded.box;
        // A failed load may have left the set partly filled, so it is replaced by a new one with
        // default part settings that keeps the wanted name.
        if (!loaded.value) {
            set = StyleMeterSet();
            ResetMeterSetPartSettings(set);
            set.name = entry.styleFile;
        }
        // The entry's time signature replaces whatever the load stored, so the set stands for the
        // song's meter.
        set.numerator = entry.numerator;
        set.denominator = entry.denominator;
        sets.push_back(std::move(set));
    }
    // The old sets are replaced only after the loop, and this has to come before UpdateEndingBars,
    // which reads them.
    accompaniment.GetMeterSets() = std::move(sets);
    UpdateEndingBars();
    const std::vector<StyleMeterSet>& loaded = accompaniment.GetMeterSets();
    if (!loaded.empty()) {
        // With a pickup measure and at least two sets, the part settings come from the second set;
        // otherwise the first one supplies them.
        const bool pickup = m_songHost->Song().GetMeasureInfo().HasPickupMeasure() && loaded.size() >= 2;
        PartSettings = loaded[pickup ? 1 : 0].partSettings;
    }
    return {static_cast<int>(loaded.size()), std::move(refused)};
}

// The ending length is that of the first ending pattern in the last meter set. It is set to 0
// beforehand, so a song without sets or a style without endings gets no ending in MakeSectionPlan.
void CChordManager::UpdateEndingBars() {
    if (m_songHost == nullptr)
        return;
    CSongAccompaniment& accompaniment = m_songHost->SongAccompaniment();
    const std::vector<StyleMeterSet>& sets = accompaniment.GetMeterSets();
    accompaniment.nEndingBars = 0;
    if (sets.empty())
        return;
    const std::vector<CDrum>& endings = sets.back().groups[kSectionEnding].drums;
    if (!endings.empty())
        accompaniment.nEndingBars = endings.front().header.nBars;
}

platform::Reported<bool> CChordManager::LoadStyleMeterSet(const std::filesystem::path& path,
                                                          StyleMeterSet& meterSet) {
    platform::Reported<bool> loaded = m_styleLoader.LoadStyleMeterSet(path, meterSet);
    // A song may name a style this machine does not have: no news to tell.
    // A style that is there and cannot be read is.
    std::error_code error;
    // The error code form does not throw, and a path that cannot be examined counts as no file.
    // Only the message is dropped; the result still says that loading failed.
    if (!std::filesystem::is_regular_file(path, error))
        loaded.box.reset();
    return loaded;
}

bool CChordManager::ReadStyleSummary(const std::filesystem::path& path, StyleHeaderInfo& header) const {
    return m_styleLoader.ReadStyleSummary(path, header);
}

platform::Reported<int> CChordManager::LoadStyleForEachMeter(const QString& fileName,
                                                             const std::vector<MeterStyleRef>& files,
                                                             StyleMeterSet& meterSet) {
    if (files.empty())
        return {0};
    // Every entry would load the same file into the same set: the last one's
    // time signature is what stays.
    meterSet.numerator = files.back().numerator;
    meterSet.denominator = files.back().denominator;
    const std::optional<std::filesystem::path> path = ResolveStyleName(StylesFolder(), fileName);
    if (!path)
        return {0};
    const platform::Reported<bool> loaded = LoadStyleMeterSet(*path, meterSet);
    return {loaded.value ? 1 : 0, loaded.box};
}

// Stores the intro choice and its length together. A variation out of range returns 0 and changes
// neither. MakeSectionPlan overwrites nIntroBars with its own argument, so the returned length is
// what it should be given to keep this choice.
int CChordManager::SetIntroVariation(const StyleMeterSet& meterSet, int variation) {
    const StyleSectionGroup& intros = meterSet.groups[kSectionIntro];
    if (variation < 0 || variation >= static_cast<int>(intros.drums.size()))
        return 0;
    nIntroVariation = variation;
    const int bars = GetVariationBars(intros, variation);
    if (m_songHost != nullptr)
        m_songHost->SongAccompaniment().nIntroBars = bars;
    return bars;
}

QString CChordManager::GetStyleMeterFileName(int index) {
    if (m_songHost == nullptr)
        return QString();
    const std::vector<MeterStyleRef>& files = m_songHost->SongAccompaniment().GetStyleMeterFiles();
    if (index < 0 || index >= static_cast<int>(files.size()))
        return QString();
    return files[static_cast<std::size_t>(index)].styleFile;
}

QString CChordManager::FormatStyleFilesInfo(int fileVersion) {
    QString text = g_LangTexts().Row(kStyleFilesInfoRow).arg(static_cast<double>(fileVersion / 100), 0, 'f', 2);
    // Style names are listed only when a plan exists; otherwise the bracket closes at once.
    if (m_songHost == nullptr || m_songHost->SongAccompaniment().GetSectionPlan().empty())
        return text + QStringLiteral("  ] ");
    for (const MeterStyleRef& entry : m_songHost->SongAccompaniment().GetStyleMeterFiles())
        text += entry.styleFile + QStringLiteral(" ; ");
    return text + QStringLiteral(" ] ");
}

// The level is the version of the meter set for this time signature, or the default when there is
// none.
int CChordManager::GetMeterSetLevel(int numerator, int denominator) {
    const StyleMeterSet* set = FindMeterSet(numerator, denominator);
    return set != nullptr ? set->version : kDefaultLevel;
}

void CChordManager::ResetMeterSetPartSettings(StyleMeterSet& meterSet) {
    for (int part = 0; part < kPartCount; ++part)
        meterSet.partSettings[static_cast<std::size_t>(part)] = DefaultPartSetting(part);
}

QString CChordManager::FormatSectionBars(const StyleMeterSet* meterSet, int kind, int variation) {
    if (meterSet == nullptr || kind < 0 || kind >= StyleMeterSet::kGroupCount)
        return QString();
    const int bars = GetVariationBars(meterSet->groups[static_cast<std::size_t>(kind)], variation);
    return g_LangTexts().Row(kSectionBarsRow).arg(bars);
}

// Builds three levels: the style name, one group per kind, and the variations with their bar
// counts. Groups without variations are added too, so a group's position equals its kind. A null
// meter set leaves the tree as it was.
void CChordManager::FillSectionTree(CTreeCtrl& tree, const StyleMeterSet* meterSet, int selectKind,
                                    int selectVariation) {
    if (meterSet == nullptr)
        return;
    tree.clear();
    // Each item is handed to its parent, which owns it and deletes it when the tree is cleared.
    auto* root = new QTreeWidgetItem(&tree, {meterSet->name});
    QTreeWidgetItem* selected = nullptr;
    for (int kind = 0; kind < StyleMeterSet::kGroupCount; ++kind) {
        auto* group = new QTreeWidgetItem(root, {g_LangTexts().Row(kGroupNameRows[static_cast<std::size_t>(kind)])});
        const StyleSectionGroup& patterns = meterSet->groups[static_cast<std::size_t>(kind)];
        const int count = CountVariations(patterns);
        for (int variation = 0; variation < count; ++variation) {
            // The label counts from 1 while the index counts from 0: variation 0 is shown as
            // number 1.
            const QString name = g_LangTexts().Row(kVariationNameRow).arg(variation + 1) +
                                 g_LangTexts().Row(kSectionBarsRow).arg(GetVariationBars(patterns, variation));
            auto* item = new QTreeWidgetItem(group, {name});
            if (kind == selectKind && variation == selectVariation)
                selected = item;
        }
    }
    tree.expandAll();
    if (selected != nullptr)
        tree.setCurrentItem(selected);
}

// Only a variation item has a grandparent, so selecting the style name, a group or nothing leaves
// both outputs at -1. The same happens when the root's text is not rootName.
void CChordManager::ReadSectionTreeSelection(const CTreeCtrl& tree, const QString& rootName, int& kind,
                                             int& variation) {
    kind = -1;
    variation = -1;
    const QList<QTreeWidgetItem*> items = tree.selectedItems();
    QTreeWidgetItem* item = items.isEmpty() ? nullptr : items.front();
    QTreeWidgetItem* parent = item != nullptr ? item->parent() : nullptr;
    QTreeWidgetItem* grandparent = parent != nullptr ? parent->parent() : nullptr;
    if (grandparent == nullptr || grandparent->text(0) != rootName)
        return;
    // By text, as the tree was filled: the first item of the text counts.
    const auto position = [](const QTreeWidgetItem& owner, const QString& text) {
        for (int i = 0; i < owner.childCount(); ++i) {
            if (owner.child(i)->text(0) == text)
                return i;
        }
        return -1;
    };
    // The group's position serves directly as the kind, which holds because FillSectionTree adds
    // the groups in that order.
    kind = position(*grandparent, parent->text(0));
    variation = position(*parent, item->text(0));
    // Choosing an intro here stores only the variation; nIntroBars is set by SetIntroVariation.
    if (kind == kSectionIntro)
        nIntroVariation = variation;
}

} // namespace midi
