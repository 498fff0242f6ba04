/*
 * Copies, resets and releases a track's notation settings, keeping the settings part and the row
 * metrics apart so that either can change without the other.
 */
#include "model/NotationSettings.h"

namespace midi {

// Assigning the whole struct would overwrite the row metrics too, so a new settings field must be
// added here by hand.
void NotationSettings::CopySettingsFrom(const NotationSettings& other) {
    spacingAbove = other.spacingAbove;
    spacingBelow = other.spacingBelow;
    lyricDistance = other.lyricDistance;
    lyricLineSpacing = other.lyricLineSpacing;
    lyricFont = other.lyricFont;
    spareWord = other.spareWord;
    noteFont = other.noteFont;
    symbolFont = other.symbolFont;
    secondSymbolFont = other.secondSymbolFont;
    substituteFont = other.substituteFont;
    furtherFont = other.furtherFont;
    fontSetting = other.fontSetting;
    lastFont = other.lastFont;
    lastFontSetting = other.lastFontSetting;
    showLyrics = other.showLyrics;
    dialogSettings = other.dialogSettings;
}

void NotationSettings::ReleaseFonts() {
    // Pointers make DeleteFont act on the members, not on copies.
    for (CScoreFont* font : {&lyricFont, &noteFont, &substituteFont, &furtherFont, &lastFont})
        font->DeleteFont();
}

void NotationSettings::ResetRowMetrics() {
    // The header's initial values apply: layoutValue becomes 1, the other three 0.
    CopyRowMetricsFrom(NotationSettings{});
}

void NotationSettings::CopyRowMetricsFrom(const NotationSettings& other) {
    numberedBaseline = other.numberedBaseline;
    numberedAbove = other.numberedAbove;
    numberedBelow = other.numberedBelow;
    layoutValue = other.layoutValue;
}

} // namespace midi
