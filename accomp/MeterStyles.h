#pragma once

#include "accomp/AccompanimentContext.h"
#include "accomp/SongAccompaniment.h"
#include "accomp/StyleFiles.h"
#include "accomp/StyleLoading.h"
#include "platform/Reported.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <vector>

namespace midi {

class CCasmManager;

// The style of every time signature of the open song: its style list made
// and loaded from the styles folder into the song's meter sets, and the
// patterns of a plan entry looked up in them. User-interface thread only.
class CMeterStyles final : public CStyleSummaryReader {
public:
    // The hosts and the settings outlive the styles.
    CMeterStyles(const AccompanimentHosts& hosts, AccompanimentSettings& settings)
        : m_hosts(hosts), m_settings(settings) {}

    // Style names are relative to this folder (set before styles are loaded):
    // a fixed one, or where the settings say at each ask.
    void SetStylesFolder(const std::filesystem::path& folder) {
        m_stylesFolder = [folder] { return folder; };
    }
    void SetStylesFolder(std::function<std::filesystem::path()> folder) { m_stylesFolder = std::move(folder); }
    std::filesystem::path StylesFolder() const { return m_stylesFolder ? m_stylesFolder() : std::filesystem::path(); }
    // Standard styles load through the frame's style manager.
    void SetStandardStyleManager(CCasmManager* manager) { m_styleLoader.SetStandardStyleManager(manager); }
    const CStyleFileLoader& StyleLoader() const { return m_styleLoader; }

    // A style list for the song, which is left as it is: for every distinct
    // time signature of its bar grid, the first style the header list holds
    // for it (its name relative to the styles folder), or an empty name.
    std::vector<MeterStyleRef> MakeStyleMeterFiles(CStyleHeaderList& headers) const;
    // The song's meter sets loaded again from its style list, one for each
    // entry: a style that does not load (a missing file, a name that leaves
    // the styles folder, a damaged file) gives an empty set with the default
    // part settings. Then the ending bars, and the part settings taken from
    // the first set (the second after a pickup bar, when there is one).
    // Returns the number of meter sets, with the box of the first style file
    // that is there but was refused, for the window to show.
    platform::Reported<int> LoadStyle();
    // The ending's bars: the first drum pattern of the last meter set's ending
    // group, 0 when that group has none.
    void UpdateEndingBars();
    // The style file into the meter set (see CStyleFileLoader); false, the set
    // unchanged, when it does not load, with the reader's box when the file
    // is there.
    platform::Reported<bool> LoadStyleMeterSet(const std::filesystem::path& path, StyleMeterSet& meterSet);
    // The header of a style file by its kind (the reader of the style lists).
    bool ReadStyleSummary(const std::filesystem::path& path, StyleHeaderInfo& header) const override;
    // The style of a name (relative to the styles folder) into the meter set,
    // which takes the time signature of the style list's last entry; 0 when
    // the list is empty or the style does not load, with the reader's box
    // when it refused the file.
    platform::Reported<int> LoadStyleForEachMeter(const QString& fileName, const std::vector<MeterStyleRef>& files,
                                                  StyleMeterSet& meterSet);
    // The intro variation chosen and the intro bars set from it; the bars, or
    // 0 (nothing changed) for a variation the intro group does not hold.
    int SetIntroVariation(const StyleMeterSet& meterSet, int variation);
    // A section chosen in a window: an intro's variation becomes the chosen
    // intro variation.
    void NoteChosenSection(int kind, int variation);
    // The style name of an entry of the song's style list; empty outside it.
    QString GetStyleMeterFileName(int index) const;
    // The file version (of the score file read) and the style names, for the
    // configuration window's title.
    QString FormatStyleFilesInfo(int fileVersion) const;
    // The format version of the loaded meter set of the time signature; 200
    // without one.
    int GetMeterSetLevel(int numerator, int denominator);
    static void ResetMeterSetPartSettings(StyleMeterSet& meterSet);
    // "[n小节]" with the variation's bars; empty without a meter set.
    static QString FormatSectionBars(const StyleMeterSet* meterSet, int kind, int variation);

    // The loaded meter set of a time signature (of the bar's); null when none.
    StyleMeterSet* FindMeterSet(int numerator, int denominator);
    StyleMeterSet* FindMeterSetOfBar(int bar);
    // The intro plays the chosen intro variation; another variation past the
    // group's count becomes the entry's ordinal modulo the count (0 without any).
    void NormaliseVariation(const StyleMeterSet& meterSet, SectionPlanEntry& entry) const;
    const CChord* GetChordPatternOfMeter(int numerator, int denominator, const SectionPlanEntry& entry, int mode,
                                         int part);
    const CDrum* GetDrumPatternOfMeter(int numerator, int denominator, const SectionPlanEntry& entry, int mode);
    // Bars of the variation in the group of the kind of the bar's time signature.
    int GetSectionBarCountAtBar(int bar, int kind, int variation);

private:
    const AccompanimentHosts& m_hosts;
    AccompanimentSettings& m_settings;
    std::function<std::filesystem::path()> m_stylesFolder;
    CStyleFileLoader m_styleLoader;
};

} // namespace midi
