#pragma once

#include "accomp/StyleRecords.h"

#include <QString>

#include <array>
#include <vector>

namespace midi {

class CChordManagerHost;
class CPartTrackHost;
class CStyleSongHost;

// The accompaniment's settings that the configuration windows change and the
// engine's parts read. The engine owns one; user-interface thread only.
struct AccompanimentSettings {
    // The settings of parts 0..6, each {1, the part's program, 100, 64, -1, -1}.
    std::array<StyleChannelSetting, kPartCount> PartSettings = DefaultPartSettings();
    // Whether rendered and captured chord patterns fit their keys to the
    // chord's mode (a fixed pattern never does).
    bool AdaptToMode = true;
    // A part track's volume is written as 127 instead of the part's.
    int bMaxVolume = 1;
    // The melody track chosen in the configuration dialog; -1 none.
    int nMelodyTrack = -1;
    // The meter sets of a new style: the first the style being made, the
    // second the style opened as a song.
    std::array<StyleMeterSet, 2> DefaultMeterSets;
    // The settings' "ACC_AUTO_PRE": 1 starts the plan with an intro.
    int nIntroOption = 0;
    // The intro variation chosen for the plan.
    int nIntroVariation = 0;
    // The reset argument when the plan is renumbered after an edit.
    int nPlanNumbering = 0;
    // The 16 style categories, in the interface language at construction.
    std::vector<QString> StyleCategories = StyleCategoryTexts();

    static std::array<StyleChannelSetting, kPartCount> DefaultPartSettings();
    static std::vector<QString> StyleCategoryTexts();
};

// What the engine reaches of the program above it; each is set by the main
// frame before it is used (not owned; null while not set).
struct AccompanimentHosts {
    CChordManagerHost* frame = nullptr;
    CPartTrackHost* song = nullptr;
    CStyleSongHost* styleSong = nullptr;
};

} // namespace midi
