/*
 * Holds the table that ties each listed layout parameter to a member of NotationLayout, and the
 * edits made through it. An edit object copies the current values, takes new ones through Set or
 * SetDefaults, which mark them as edited, and ApplyTo writes only the marked ones. Parse checks
 * typed text beforehand; Set itself checks no range.
 */
#include "dialogs/LayoutParameterEdits.h"

#include <cmath>
#include <utility>

namespace {

// The score file's reader holds these two to the same ranges.
constexpr std::pair<float, float> kFlatnessRange{0.01f, 0.50f};
constexpr std::pair<float, float> kHeightFactorRange{0.9f, 1.3f};

// A row's position is the index used for m_values and m_edited. The rows number 11 + 2 + 4 + 3 =
// 20; with fewer, the rest of the array would hold null member pointers.
const std::array<LayoutParameter, kLayoutParameterCount> kParameters = {{
    {0, 1077, &NotationLayout::durationLineWidth, {}},
    {0, 1078, &NotationLayout::shorteningLineSpacing, {}},
    {0, 1079, &NotationLayout::shorteningLineOffsetY, {}},
    {0, 1080, &NotationLayout::lengtheningLineOffsetY, {}},
    {0, 1081, &NotationLayout::dotOffsetX, {}},
    {0, 1082, &NotationLayout::dotOffsetY, {}},
    {0, 1083, &NotationLayout::doubleDotGap, {}},
    {0, 1084, &NotationLayout::octaveDotOffsetX, {}},
    {0, 1085, &NotationLayout::highOctaveDotOffsetY, {}},
    {0, 1086, &NotationLayout::lowOctaveDotOffsetY, {}},
    {0, 1087, &NotationLayout::octaveDotGap, {}},
    {1, 1088, &NotationLayout::chordNoteSpaceAbove, {}},
    {1, 1089, &NotationLayout::chordNoteSpaceBelow, {}},
    {2, 1090, &NotationLayout::slurLineWidth, {}},
    {2, 1091, &NotationLayout::slurFlatness, kFlatnessRange},
    {2, 1092, &NotationLayout::slurHeightFactor, kHeightFactorRange},
    {2, 1093, &NotationLayout::slurNoteGap, {}},
    {3, 1097, &NotationLayout::barNumberSizeRatio, {}},
    {3, 1098, &NotationLayout::barNumberOffsetX, {}},
    {3, 1099, &NotationLayout::barNumberOffsetY, {}},
}};

} // namespace

std::span<const LayoutParameter, kLayoutParameterCount> LayoutParameters() { return kParameters; }

CLayoutParameterEdits::CLayoutParameterEdits(const NotationLayout& current) {
    for (std::size_t i = 0; i < kLayoutParameterCount; ++i)
        m_values[i] = current.*kParameters[i].value;
}

std::optional<float> CLayoutParameterEdits::Parse(const LayoutParameter& parameter, const QString& text) {
    bool ok = false;
    const double read = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(read))
        return std::nullopt;
    // Narrowed before the range check, so that a typed bound passes: 1.3 as a double is slightly
    // above 1.3f, but as a float it equals it.
    const auto value = static_cast<float>(read);
    if (parameter.range && (value < parameter.range->first || value > parameter.range->second))
        return std::nullopt;
    return value;
}

void CLayoutParameterEdits::Set(std::size_t parameter, float value) {
    m_values.at(parameter) = value;
    m_edited.at(parameter) = true;
}

void CLayoutParameterEdits::SetDefaults() {
    const NotationLayout fresh;
    // Going through Set marks all parameters as edited, so ApplyTo writes even those that already
    // had their default.
    for (std::size_t i = 0; i < kLayoutParameterCount; ++i)
        Set(i, fresh.*kParameters[i].value);
}

bool CLayoutParameterEdits::ApplyTo(NotationLayout& layout) {
    const NotationLayout before = layout;
    for (std::size_t i = 0; i < kLayoutParameterCount; ++i) {
        if (m_edited[i])
            layout.*kParameters[i].value = m_values[i];
        // With the marks cleared, a second call without a new Set changes nothing and returns
        // false.
        m_edited[i] = false;
    }
    return !(layout == before);
}
