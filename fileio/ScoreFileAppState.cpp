/*
 * Stores and restores the notation layout and the score type as a bare run of values without tags
 * or lengths. The writer and the reader walk the same member-pointer tables and test the same
 * versions, so both must change together, or later values are read from the wrong place. The
 * reader works on copies, brings the limited values into range and hands the result to the state
 * only when the stream is still good.
 */
#include "fileio/ScoreFileAppState.h"

#include "model/FileOperater.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <istream>
#include <ostream>

namespace {

using midi::CFileOperater;
using Layout = NotationLayout;

// Format versions from which the later parts of the section are stored.
constexpr int kSlurHeightVersion = 760;
// The bar values start at a lower version than the slur height factor, although they come after it
// in the section: a file of version 740 has them but no slur height factor.
constexpr int kBarParametersVersion = 730;
constexpr int kScoreTypeVersion = 822;

// What older files give the slur height factor.
constexpr float kDefaultSlurHeight = 1.0f;

// The values in their stored order, grouped as the versions gate them.
constexpr std::array<float Layout::*, 15> kLeadingValues = {
    &Layout::durationLineWidth,   &Layout::shorteningLineSpacing, &Layout::shorteningLineOffsetY,
    &Layout::lengtheningLineOffsetY, &Layout::dotOffsetX,         &Layout::dotOffsetY,
    &Layout::doubleDotGap,        &Layout::octaveDotOffsetX,      &Layout::highOctaveDotOffsetY,
    &Layout::lowOctaveDotOffsetY, &Layout::octaveDotGap,          &Layout::chordNoteSpaceAbove,
    &Layout::chordNoteSpaceBelow, &Layout::slurLineWidth,         &Layout::slurFlatness};
constexpr std::array<float Layout::*, 2> kBarLineValues = {&Layout::barLineLengthRatio, &Layout::barLineWidthRatio};
constexpr std::array<float Layout::*, 3> kBarNumberValues = {&Layout::barNumberSizeRatio, &Layout::barNumberOffsetX,
                                                             &Layout::barNumberOffsetY};

// The ranges the layout dialog allows; values outside them, from damaged or
// foreign files, would draw slurs and bar lines out of all proportion.
struct FloatRange {
    float Layout::*value;
    float low;
    float high;
};
constexpr std::array<FloatRange, 4> kRanges = {{{&Layout::slurFlatness, 0.01f, 0.50f},
                                                {&Layout::slurHeightFactor, 0.9f, 1.3f},
                                                {&Layout::barLineLengthRatio, 0.5f, 2.0f},
                                                {&Layout::barLineWidthRatio, 0.5f, 2.0f}}};
constexpr std::int32_t kLastScoreType = 3;

void BringIntoRange(Layout& layout, std::int32_t& scoreType) {
    for (const FloatRange& range : kRanges) {
        float& value = layout.*range.value;
        // std::clamp would return a NaN unchanged, because its comparisons are all false, so a NaN
        // takes the value of a fresh Layout instead. Any other value outside the range moves to
        // the nearest limit: a slurHeightFactor of 2.0 becomes 1.3.
        value = std::isnan(value) ? Layout{}.*range.value : std::clamp(value, range.low, range.high);
    }
    layout.barLineStyle = std::clamp(layout.barLineStyle, 0, 1);
    // A stored 7 becomes 3 and a negative type becomes 0.
    scoreType = std::clamp(scoreType, 0, kLastScoreType);
}

template <std::size_t N>
void WriteValues(std::ostream& os, const Layout& layout, const std::array<float Layout::*, N>& values) {
    for (float Layout::*value : values)
        CFileOperater::WriteFloat(os, layout.*value);
}

// Overwrites the layout value by value as it reads, so the caller passes a copy.
template <std::size_t N>
void ReadValues(std::istream& is, Layout& layout, const std::array<float Layout::*, N>& values) {
    for (float Layout::*value : values)
        CFileOperater::ReadFloat(is, layout.*value);
}

} // namespace

namespace fileio {

void WriteAppStateSection(std::ostream& os, const ScoreFileAppState& state, const midi::FileContext& context) {
    const Layout& layout = state.layout;
    WriteValues(os, layout, kLeadingValues);
    if (context.Holds(kSlurHeightVersion))
        CFileOperater::WriteFloat(os, layout.slurHeightFactor);
    CFileOperater::WriteFloat(os, layout.slurNoteGap);
    if (context.Holds(kBarParametersVersion)) {
        WriteValues(os, layout, kBarLineValues);
        CFileOperater::WriteInt32(os, layout.barLineStyle);
        WriteValues(os, layout, kBarNumberValues);
    }
    if (context.Holds(kScoreTypeVersion))
        CFileOperater::WriteInt32(os, state.scoreType);
}

void ReadAppStateSection(std::istream& is, ScoreFileAppState& state, const midi::FileContext& context) {
    // Read into a copy, so that a damaged section changes nothing.
    Layout layout = state.layout;
    // Starts from 0, not from the state's score type, so a file that stores none resets it.
    std::int32_t scoreType = 0;
    ReadValues(is, layout, kLeadingValues);
    // Without a stored factor the state's own is replaced by 1.0, unlike the bar values below,
    // which then keep what the state had.
    if (context.Holds(kSlurHeightVersion))
        CFileOperater::ReadFloat(is, layout.slurHeightFactor);
    else
        layout.slurHeightFactor = kDefaultSlurHeight;
    CFileOperater::ReadFloat(is, layout.slurNoteGap);
    if (context.Holds(kBarParametersVersion)) {
        ReadValues(is, layout, kBarLineValues);
        CFileOperater::ReadInt32(is, layout.barLineStyle);
        ReadValues(is, layout, kBarNumberValues);
    }
    // Files of the second product variant carry no score type.
    if (context.Holds(kScoreTypeVersion) && !context.variantFile)
        CFileOperater::ReadInt32(is, scoreType);
    // A stream's failure stays set until it is cleared, so one test after the last read covers
    // them all.
    if (!is)
        return;
    BringIntoRange(layout, scoreType);
    state.layout = layout;
    state.scoreType = scoreType;
}

} // namespace fileio
