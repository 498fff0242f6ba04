#pragma once

#include "model/ScoreFont.h"

#include <array>
#include <cstdint>

namespace midi {

// The sizes the painter measures from a track's fonts: the note digit, the
// first two symbol fonts' metrics and a lyric line. Derived from the fonts, so
// the song keeps them beside the track (CMusicScore::FontMeasures); a track
// not measured yet has these.
struct TrackFontMeasures {
    std::int32_t noteHeight = 18;
    std::int32_t noteWidth = 10;
    std::int32_t symbolMetric = 9;
    std::int32_t secondSymbolMetric = 25;
    std::int32_t lyricHeight = 20;
    std::int32_t lyricWidth = 16;

    friend bool operator==(const TrackFontMeasures&, const TrackFontMeasures&) = default;
};

// How a track's rows are laid out: spacings and lyric settings (the settings
// part, which new tracks take from the song's defaults) and where the scroll
// view placed its numbered row.
struct NotationSettings {
    // The settings part.
    std::int32_t spacingAbove = 0;
    std::int32_t spacingBelow = 0;
    std::int32_t lyricDistance = 0;
    std::int32_t lyricLineSpacing = 0;
    CScoreFont lyricFont{1.0f};
    std::int32_t spareWord = 0;
    // The note font's text colour is the colour of the numbered-notation digits.
    CScoreFont noteFont{1.0f};
    CScoreFont symbolFont{1.0f};
    CScoreFont secondSymbolFont{1.0f};
    CScoreFont substituteFont{1.0f};
    CScoreFont furtherFont{1.0f};
    std::int32_t fontSetting = 0;
    CScoreFont lastFont{1.0f};
    std::int32_t lastFontSetting = 0;
    std::int32_t showLyrics = 0;
    // Show notes, show instrument names, and the accompaniment display mode (0
    // pattern names only, 3 names and notes, other values notes only).
    std::array<std::int32_t, 3> dialogSettings{};

    bool ShowNotes() const { return dialogSettings[0] != 0; }
    bool ShowInstrumentNames() const { return dialogSettings[1] != 0; }
    int AccompanimentDisplayMode() const { return dialogSettings[2]; }

    // The row metrics.
    std::int32_t numberedBaseline = 0;
    std::int32_t numberedAbove = 0;
    std::int32_t numberedBelow = 0;
    std::int32_t layoutValue = 1;

    // The settings part, fonts included.
    void CopySettingsFrom(const NotationSettings& other);
    // Frees the realised fonts but the two symbol fonts, which the painter keeps.
    void ReleaseFonts();
    void ResetRowMetrics();
    // The row metrics of another track.
    void CopyRowMetricsFrom(const NotationSettings& other);
};

} // namespace midi
