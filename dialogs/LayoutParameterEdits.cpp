#include "dialogs/LayoutParameterEdits.h"

#include <cmath>
#include <utility>

namespace {

using L = NotationLayout;

// The score file's reader holds these two to the same ranges.
constexpr std::pair<float, float> kFlatnessRange{0.01f, 0.50f};
constexpr std::pair<float, float> kHeightFactorRange{0.9f, 1.3f};

const std::array<LayoutParameter, kLayoutParameterCount> kParameters = {{
    {0, 1077, &L::durationLineWidth, {}},
    {0, 1078, &L::shorteningLineSpacing, {}},
    {0, 1079, &L::shorteningLineOffsetY, {}},
    {0, 1080, &L::lengtheningLineOffsetY, {}},
    {0, 1081, &L::dotOffsetX, {}},
    {0, 1082, &L::dotOffsetY, {}},
    {0, 1083, &L::doubleDotGap, {}},
    {0, 1084, &L::octaveDotOffsetX, {}},
    {0, 1085, &L::highOctaveDotOffsetY, {}},
    {0, 1086, &L::lowOctaveDotOffsetY, {}},
    {0, 1087, &L::octaveDotGap, {}},
    {1, 1088, &L::chordNoteSpaceAbove, {}},
    {1, 1089, &L::chordNoteSpaceBelow, {}},
    {2, 1090, &L::slurLineWidth, {}},
    {2, 1091, &L::slurFlatness, kFlatnessRange},
    {2, 1092, &L::slurHeightFactor, kHeightFactorRange},
    {2, 1093, &L::slurNoteGap, {}},
    {3, 1097, &L::barNumberSizeRatio, {}},
    {3, 1098, &L::barNumberOffsetX, {}},
    {3, 1099, &L::barNumberOffsetY, {}},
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
    for (std::size_t i = 0; i < kLayoutParameterCount; ++i)
        Set(i, fresh.*kParameters[i].value);
}

bool CLayoutParameterEdits::ApplyTo(NotationLayout& layout) {
    const NotationLayout before = layout;
    for (std::size_t i = 0; i < kLayoutParameterCount; ++i) {
        if (m_edited[i])
            layout.*kParameters[i].value = m_values[i];
        m_edited[i] = false;
    }
    return !(layout == before);
}
