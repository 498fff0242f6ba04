#pragma once

#include <cstdint>

// The proportions and offsets with which numbered notation draws its duration
// lines, dots, octave dots, chord notes, slurs, bar lines and bar numbers. "H"
// and "W" mark multiples of a note digit's height and width.
struct NotationLayout {
    float durationLineWidth = 0.05f;     // (*H)
    float shorteningLineSpacing = 0.18f; // (*H)
    float shorteningLineOffsetY = 0.0f;
    float lengtheningLineOffsetY = 0.0f;
    float dotOffsetX = 0.3f;             // (*W)
    float dotOffsetY = 0.45f;            // (*H)
    float doubleDotGap = 0.3f;           // (*W)
    float octaveDotOffsetX = 0.0f;
    float highOctaveDotOffsetY = 0.15f;  // (*H)
    float lowOctaveDotOffsetY = 0.0f;    // (*H)
    float octaveDotGap = 0.25f;          // (*H)
    float chordNoteSpaceAbove = 0.2f;    // (*H)
    float chordNoteSpaceBelow = 0.2f;    // (*H)
    float slurLineWidth = 0.07f;         // (*H)
    float slurFlatness = 0.2f;           // 0.01 to 0.50
    float slurHeightFactor = 1.0f;       // 0.9 to 1.3
    float slurNoteGap = 3.0f;
    float barLineLengthRatio = 1.0f;     // 0.5 to 2.0
    float barLineWidthRatio = 1.0f;      // 0.5 to 2.0
    std::int32_t barLineStyle = 1;       // across a system's parts: 0 separate, 1 joined
    float barNumberSizeRatio = 1.0f;
    float barNumberOffsetX = 0.0f;       // pixels
    float barNumberOffsetY = 0.0f;       // pixels
    // How steeply a beam's stub follows the beam's slope.
    float beamSlopeFactor = 1.0f;

    friend bool operator==(const NotationLayout&, const NotationLayout&) = default;
};

// The room augmentation dots take after a note of the width: one dot the
// width, two dots one and a half times it, none otherwise.
constexpr float AugmentationDotsWidth(int count, float width) {
    if (count == 1)
        return width;
    return count == 2 ? 1.5f * width : 0.0f;
}
