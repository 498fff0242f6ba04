/*
 * Converts between the stage's master level, 0 to 65535, and a whole percentage, and passes the
 * master mute through as 0 or 1.
 */
#include "playback/mixer/SystemVolume.h"

#include "playback/mixer/OutputStage.h"

#include <algorithm>
#include <cmath>

int CSystemVolume::PercentOf(double scalar) { return static_cast<int>(std::trunc(std::clamp(scalar, 0.0, 1.0) * 100.0)); }

int CSystemVolume::GetVolume() const {
    const int level = std::max(m_stage->GetLevel(COutputStage::kMaster, 0), m_stage->GetLevel(COutputStage::kMaster, 1));
    return PercentOf(static_cast<double>(level) / COutputStage::kMaxLevel);
}

bool CSystemVolume::SetVolume(int percent) const {
    // The level whose percentage reads back as the one set.
    const int held = std::clamp(percent, 0, 100);
    // Rounding up offsets the truncation in PercentOf: 50 percent is 32767.5, kept as 32768, which
    // reads back as 50; 32767 would read back as 49.
    const int level = static_cast<int>(std::ceil(held * COutputStage::kMaxLevel / 100.0));
    for (int channel = 0; channel < 2; ++channel)
        m_stage->SetLevel(COutputStage::kMaster, channel, level);
    return true;
}

int CSystemVolume::GetMute() const { return m_stage->IsMuted(COutputStage::kMaster) ? 1 : 0; }

void CSystemVolume::SetMute(int flag) const { m_stage->SetMuted(COutputStage::kMaster, flag != 0); }
