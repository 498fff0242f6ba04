/*
 * Keeps the open song's styles by time signature and finds patterns in them. MakeStyleMeterFiles
 * proposes a style name for each meter, and LoadStyle turns the song's stored list of such names
 * into meter sets, in the same order. A lookup then goes from a bar to its time signature, to the
 * first set with that signature, and on to a section group and variation. The sets and the intro
 * and ending bars live in the song's accompaniment record, the part settings and the chosen intro
 * variation in the shared settings, so both must be kept in step.
 */
#include "accomp/MeterStyles.h"

#include "accomp/PartTrackHost.h"
#include "accomp/StyleGroupPatterns.h"

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "texts/LangTexts.h"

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

} // namespace

std::vector<MeterStyleRef> CMeterStyles::MakeStyleMeterFiles(CStyleHeaderList& headers) const {
    std::vector<MeterStyleRef> files;
    if (m_hosts.song == nullptr)
        return files;
    std::vector<std::pair<int, int>> meters;
    m_hosts.song->Song().GetMeasureInfo().GetMeterList(meters);
    std::vector<StyleHeaderInfo> found;
    for (const auto& [numerator, denominator] : meters) {
        headers.ReadHeadersForMeter(numerator, denominator, found);
        MeterStyleRef entry;
        entry.numerator = numerator;
        entry.denominator = denominator;
        if (!found.empty())
            entry.styleFile = StyleNameInFolder(StylesFolder(), found.front().pathname);
        // An entry goes in even when no style was found, so every meter keeps its place and
        // LoadStyle can still make a set for it.
        files.push_back(std::move(entry));
    }
    return files;
}

platform::Reported<int> CMeterStyles::LoadStyle() {
    if (m_hosts.song == nullptr)
        return {0};
    CSongAccompaniment& accompaniment = m_hosts.song->SongAccompaniment();
    // The sets are gathered aside and moved into the song together, so the record does not hold a
    // half-filled list while files are read.
    std::vector<StyleMeterSet> sets;
    std::optional<platform::MessageBoxRequest> refused;
    for (const MeterStyleRef& entry : accompaniment.GetStyleMeterFiles()) {
        StyleMeterSet set;
        const std::optional<std::filesystem::path> path = ResolveStyleName(StylesFolder(), entry.styleFile);
        const platform::Reported<bool> loaded =
            path ? LoadStyleMeterSet(*path, set) : platform::Reported<bool>{false};
        // Only the first box is kept: later refused files still give empty sets, but the user sees
        // one message.
        if (!refused)
            refused = loaded.box;
        // A style that did not load keeps the name the song asked for, beside the default part
        // settings, so the set still tells which style it stands for.
        if (!loaded.value) {
            set = StyleMeterSet();
            ResetMeterSetPartSettings(set);
            set.name = entry.styleFile;
        }
        // Set after the load, so the list's time signature wins over one that came with the file;
        // FindMeterSet compares these two numbers.
        set.numerator = entry.numerator;
        set.denominator = entry.denominator;
        sets.push_back(std::move(set));
    }
    accompaniment.GetMeterSets() = std::move(sets);
    // Needs the new sets in place, because it reads the last of them from the song.
    UpdateEndingBars();
    const std::vector<StyleMeterSet>& loaded = accompaniment.GetMeterSets();
    if (!loaded.empty()) {
        // With a pickup bar and the sets 1/4 and 4/4, the settings come from index 1, the 4/4 set.
        // A single set is used with or without a pickup.
        const bool pickup = m_hosts.song->Song().GetMeasureInfo().HasPickupMeasure() && loaded.size() >= 2;
        m_settings.PartSettings = loaded[pickup ? 1 : 0].partSettings;
    }
    return {static_cast<int>(loaded.size()), std::move(refused)};
}

void CMeterStyles::UpdateEndingBars() {
    if (m_hosts.song == nullptr)
        return;
    CSongAccompaniment& accompaniment = m_hosts.song->SongAccompaniment();
    const std::vector<StyleMeterSet>& sets = accompaniment.GetMeterSets();
    // Cleared first, so that both ways out below leave 0 and not the bars of a former style.
    accompaniment.nEndingBars = 0;
    if (sets.empty())
        return;
    // The last set in list order decides, without a look at the time signature of the song's final
    // bar.
    const std::vector<CDrum>& endings = sets.back().groups[kSectionEnding].drums;
    if (!endings.empty())
        accompaniment.nEndingBars = endings.front().header.nBars;
}

platform::Reported<bool> CMeterStyles::LoadStyleMeterSet(const std::filesystem::path& path,
                                                          StyleMeterSet& meterSet) {
    platform::Reported<bool> loaded = m_styleLoader.LoadStyleMeterSet(path, meterSet);
    // A song may name a style this machine does not have: no news to tell.
    // A style that is there and cannot be read is.
    std::error_code error;
    // The overload with an error code does not throw: a path that cannot be examined counts as no
    // regular file, and its box is dropped too.
    if (!std::filesystem::is_regular_file(path, error))
        loaded.box.reset();
    return loaded;
}

bool CMeterStyles::ReadStyleSummary(const std::filesystem::path& path, StyleHeaderInfo& header) const {
    return m_styleLoader.ReadStyleSummary(path, header);
}

platform::Reported<int> CMeterStyles::LoadStyleForEachMeter(const QString& fileName,
                                                             const std::vector<MeterStyleRef>& files,
                                                             StyleMeterSet& meterSet) {
    if (files.empty())
        return {0};
    // Every entry would load the same file into the same set: the last one's
    // time signature is what stays.
    meterSet.numerator = files.back().numerator;
    meterSet.denominator = files.back().denominator;
    // The time signature is already in the set here, so it stays changed even when the name does
    // not resolve or the load fails.
    const std::optional<std::filesystem::path> path = ResolveStyleName(StylesFolder(), fileName);
    if (!path)
        return {0};
    const platform::Reported<bool> loaded = LoadStyleMeterSet(*path, meterSet);
    return {loaded.value ? 1 : 0, loaded.box};
}

int CMeterStyles::SetIntroVariation(const StyleMeterSet& meterSet, int variation) {
    const StyleSectionGroup& intros = meterSet.groups[kSectionIntro];
    // The range is that of the intro's drum patterns. It is checked before anything is written, so
    // a refused variation leaves the setting and the song's intro bars alone.
    if (variation < 0 || variation >= static_cast<int>(intros.drums.size()))
        return 0;
    m_settings.nIntroVariation = variation;
    const int bars = stylegroups::GetVariationBars(intros, variation);
    // Without a song the choice is still kept in the settings and the bars are returned; only the
    // record goes without them.
    if (m_hosts.song != nullptr)
        m_hosts.song->SongAccompaniment().nIntroBars = bars;
    return bars;
}

QString CMeterStyles::GetStyleMeterFileName(int index) const {
    if (m_hosts.song == nullptr)
        return QString();
    const std::vector<MeterStyleRef>& files = m_hosts.song->SongAccompaniment().GetStyleMeterFiles();
    if (index < 0 || index >= static_cast<int>(files.size()))
        return QString();
    return files[static_cast<std::size_t>(index)].styleFile;
}

QString CMeterStyles::FormatStyleFilesInfo(int fileVersion) const {
    QString text = g_LangTexts().Row(kStyleFilesInfoRow).arg(static_cast<double>(fileVersion / 100), 0, 'f', 2);
    // The style names are listed only when the song has a section plan; otherwise the text closes
    // right after the version row.
    if (m_hosts.song == nullptr || m_hosts.song->SongAccompaniment().GetSectionPlan().empty())
        return text + QStringLiteral("  ] ");
    for (const MeterStyleRef& entry : m_hosts.song->SongAccompaniment().GetStyleMeterFiles())
        text += entry.styleFile + QStringLiteral(" ; ");
    return text + QStringLiteral(" ] ");
}

int CMeterStyles::GetMeterSetLevel(int numerator, int denominator) {
    const StyleMeterSet* set = FindMeterSet(numerator, denominator);
    return set != nullptr ? set->version : kDefaultLevel;
}

void CMeterStyles::ResetMeterSetPartSettings(StyleMeterSet& meterSet) {
    for (int part = 0; part < kPartCount; ++part)
        meterSet.partSettings[static_cast<std::size_t>(part)] = DefaultPartSetting(part);
}

QString CMeterStyles::FormatSectionBars(const StyleMeterSet* meterSet, int kind, int variation) {
    if (meterSet == nullptr || kind < 0 || kind >= StyleMeterSet::kGroupCount)
        return QString();
    const int bars = stylegroups::GetVariationBars(meterSet->groups[static_cast<std::size_t>(kind)], variation);
    return g_LangTexts().Row(kSectionBarsRow).arg(bars);
}

void CMeterStyles::NormaliseVariation(const StyleMeterSet& meterSet, SectionPlanEntry& entry) const {
    if (!stylegroups::IsGroupKind(entry.kind))
        return;
    if (entry.kind == kSectionIntro) {
        // The choice kept by SetIntroVariation or NoteChosenSection replaces whatever variation
        // the entry held.
        entry.variation = m_settings.nIntroVariation;
        return;
    }
    // With 3 variations, an entry of ordinal 4 that asks for variation 5 gets 4 % 3 = 1, while one
    // that asks for 2 keeps it. Zero is handled first, since the modulo would divide by it.
    const int count = stylegroups::CountVariations(meterSet.groups[static_cast<std::size_t>(entry.kind)]);
    if (count == 0)
        entry.variation = 0;
    else if (entry.variation >= count)
        entry.variation = entry.ordinal % count;
}

// Points into the song's own vector, so a change made through it lands in the song, but the
// pointer is good only until LoadStyle replaces the sets. Of two sets with the same time signature
// the first is found.
StyleMeterSet* CMeterStyles::FindMeterSet(int numerator, int denominator) {
    if (m_hosts.song == nullptr)
        return nullptr;
    for (StyleMeterSet& set : m_hosts.song->SongAccompaniment().GetMeterSets()) {
        if (set.numerator == numerator && set.denominator == denominator)
            return &set;
    }
    return nullptr;
}

StyleMeterSet* CMeterStyles::FindMeterSetOfBar(int bar) {
    if (m_hosts.song == nullptr)
        return nullptr;
    const CMeasureInfo& grid = m_hosts.song->Song().GetMeasureInfo();
    if (bar < 0 || bar >= grid.GetMeasureCount())
        return nullptr;
    const MeasureStepInfo& measure = grid.GetMeasure(bar);
    return FindMeterSet(measure.numerator, measure.denominator);
}

const CChord* CMeterStyles::GetChordPatternOfMeter(int numerator, int denominator, const SectionPlanEntry& entry,
                                                    int mode, int part) {
    const StyleMeterSet* set = FindMeterSet(numerator, denominator);
    // The kind indexes the set's groups below, so one that names no group is turned away first.
    if (set == nullptr || !stylegroups::IsGroupKind(entry.kind))
        return nullptr;
    // The variation is used as the entry holds it; NormaliseVariation is a separate step for the
    // caller to take before.
    return stylegroups::GetPartPattern(set->groups[static_cast<std::size_t>(entry.kind)], entry.variation, mode, part);
}

const CDrum* CMeterStyles::GetDrumPatternOfMeter(int numerator, int denominator, const SectionPlanEntry& entry,
                                                  int mode) {
    const StyleMeterSet* set = FindMeterSet(numerator, denominator);
    if (set == nullptr || !stylegroups::IsGroupKind(entry.kind))
        return nullptr;
    return stylegroups::GetDrumPattern(set->groups[static_cast<std::size_t>(entry.kind)], entry.variation, mode);
}

int CMeterStyles::GetSectionBarCountAtBar(int bar, int kind, int variation) {
    const StyleMeterSet* set = FindMeterSetOfBar(bar);
    if (set == nullptr || !stylegroups::IsGroupKind(kind))
        return 0;
    return stylegroups::GetVariationBars(set->groups[static_cast<std::size_t>(kind)], variation);
}

// Unlike SetIntroVariation, this neither checks the variation against a group nor touches the
// song's intro bars; other kinds have no remembered choice.
void CMeterStyles::NoteChosenSection(int kind, int variation) {
    if (kind == kSectionIntro)
        m_settings.nIntroVariation = variation;
}

} // namespace midi
