// Global's section of the score file: the notation layout and the score type.
// It is defined here because Global sits below the stream base.

#include "model/FileOperater.h"
#include "shell/Global.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <istream>
#include <ostream>

namespace {

using midi::CFileOperater;
using Layout = Global::NotationLayout;

// Format versions from which the later parts of the section are stored.
constexpr int kSlurHeightVersion = 760;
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
        value = std::isnan(value) ? Layout{}.*range.value : std::clamp(value, range.low, range.high);
    }
    layout.barLineStyle = std::clamp(layout.barLineStyle, 0, 1);
    scoreType = std::clamp(scoreType, 0, kLastScoreType);
}

template <std::size_t N>
void WriteValues(std::ostream& os, const Layout& layout, const std::array<float Layout::*, N>& values) {
    for (float Layout::*value : values)
        CFileOperater::WriteFloat(os, layout.*value);
}

template <std::size_t N>
void ReadValues(std::istream& is, Layout& layout, const std::array<float Layout::*, N>& values) {
    for (float Layout::*value : values)
        CFileOperater::ReadFloat(is, layout.*value);
}

} // namespace

void Global::WriteScoreSection(std::ostream& os) const {
    const Layout& layout = m_state.m_notationLayout;
    const int version = WriteVersion();
    WriteValues(os, layout, kLeadingValues);
    if (version >= kSlurHeightVersion)
        CFileOperater::WriteFloat(os, layout.slurHeightFactor);
    CFileOperater::WriteFloat(os, layout.slurNoteGap);
    if (version >= kBarParametersVersion) {
        WriteValues(os, layout, kBarLineValues);
        CFileOperater::WriteInt32(os, layout.barLineStyle);
        WriteValues(os, layout, kBarNumberValues);
    }
    if (version >= kScoreTypeVersion)
        CFileOperater::WriteInt32(os, m_state.m_settings.scoreType);
}

void Global::ReadScoreSection(std::istream& is) {
    // Read into a copy, so that a damaged section changes nothing.
    Layout layout = m_state.m_notationLayout;
    std::int32_t scoreType = 0;
    const int version = ReadVersion();
    ReadValues(is, layout, kLeadingValues);
    if (version >= kSlurHeightVersion)
        CFileOperater::ReadFloat(is, layout.slurHeightFactor);
    else
        layout.slurHeightFactor = kDefaultSlurHeight;
    CFileOperater::ReadFloat(is, layout.slurNoteGap);
    if (version >= kBarParametersVersion) {
        ReadValues(is, layout, kBarLineValues);
        CFileOperater::ReadInt32(is, layout.barLineStyle);
        ReadValues(is, layout, kBarNumberValues);
    }
    // Files of the second product variant carry no score type.
    if (version >= kScoreTypeVersion && VariantFile() == 0)
        CFileOperater::ReadInt32(is, scoreType);
    if (!is)
        return;
    BringIntoRange(layout, scoreType);
    m_state.m_notationLayout = layout;
    m_state.m_settings.scoreType = scoreType;
}
