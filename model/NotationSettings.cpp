#include "model/NotationSettings.h"

namespace midi {

void NotationSettings::CopySettingsFrom(const NotationSettings& other) {
    spacingAbove = other.spacingAbove;
    spacingBelow = other.spacingBelow;
    lyricDistance = other.lyricDistance;
    lyricLineSpacing = other.lyricLineSpacing;
    spareWord = other.spareWord;
    fontSetting = other.fontSetting;
    lastFontSetting = other.lastFontSetting;
    showLyrics = other.showLyrics;
    dialogSettings = other.dialogSettings;
}

void NotationSettings::ResetRowMetrics() {
    const NotationSettings defaults;
    CopyRowMetricsFrom(defaults);
    symbolMetric = defaults.symbolMetric;
    secondSymbolMetric = defaults.secondSymbolMetric;
}

void NotationSettings::CopyRowMetricsFrom(const NotationSettings& other) {
    numberedBaseline = other.numberedBaseline;
    numberedAbove = other.numberedAbove;
    numberedBelow = other.numberedBelow;
    noteHeight = other.noteHeight;
    noteWidth = other.noteWidth;
    layoutValue = other.layoutValue;
    lyricHeight = other.lyricHeight;
    lyricWidth = other.lyricWidth;
    versesInUse = other.versesInUse;
}

} // namespace midi
