/*
 * Keeps the levels and mutes of the two output lines and the capture levels by device name in
 * memory, and mirrors them in one QSettings group. The constructor fills in defaults and Load then
 * overlays what is stored; each setter changes memory first and then has Save write the whole
 * group again. Getters and SynthGain read memory only. The levels and mutes are atomics because
 * SynthGain runs on audio threads, while the capture source and map are plain members and must
 * stay on one thread.
 */
#include "playback/mixer/OutputStage.h"

#include <QSettings>

#include <algorithm>

namespace {

// Indexed by Line, so the order must follow the enum. Each name is a key prefix, as in
// "MasterLeft" or "SynthMute"; changing one leaves the values stored under the old key unread.
const char* const kLineKeys[COutputStage::kLineCount] = {"Master", "Synth"};

QSettings ProgramSettings() { return QSettings(QStringLiteral("notavera")); }

} // namespace

COutputStage::COutputStage(QString settingsGroup) : m_group(std::move(settingsGroup)) {
    // The header gives these atomics no initial values, so they are set here before Load or a
    // getter can touch them.
    for (auto& line : m_levels) {
        for (auto& level : line)
            level = kMaxLevel;
    }
    for (auto& muted : m_muted)
        muted = false;
    if (!m_group.isEmpty())
        Load();
}

int COutputStage::Clamp(int level) { return std::clamp(level, 0, kMaxLevel); }

// The mask keeps the index within the two channels: 2 reads the left one, 3 the right.
int COutputStage::GetLevel(Line line, int channel) const { return m_levels[line][channel & 1].load(); }

void COutputStage::SetLevel(Line line, int channel, int level) {
    m_levels[line][channel & 1] = Clamp(level);
    Save();
}

bool COutputStage::IsMuted(Line line) const { return m_muted[line].load(); }

void COutputStage::SetMuted(Line line, bool muted) {
    m_muted[line] = muted;
    Save();
}

void COutputStage::SetCaptureSource(const QString& name) {
    m_captureSource = name;
    Save();
}

int COutputStage::GetCaptureLevel(const QString& name, int channel) const {
    const auto found = m_captureLevels.find(name);
    return found == m_captureLevels.end() ? kMaxLevel : found->second[channel & 1];
}

void COutputStage::SetCaptureLevel(const QString& name, int channel, int level) {
    // Inserts full levels only for a new name, so setting one side leaves the other at its earlier
    // value, or at the full level GetCaptureLevel gives for an unknown name.
    auto found = m_captureLevels.try_emplace(name, std::array<int, 2>{kMaxLevel, kMaxLevel}).first;
    found->second[channel & 1] = Clamp(level);
    Save();
}

float COutputStage::SynthGain(int channel) const {
    if (m_muted[kMaster].load() || m_muted[kSynth].load())
        return 0.0F;
    const int side = channel & 1;
    // Each level becomes a fraction before multiplying: two levels of 32768 give about 0.5 * 0.5 =
    // 0.25.
    return static_cast<float>(m_levels[kMaster][side].load()) / kMaxLevel *
           (static_cast<float>(m_levels[kSynth][side].load()) / kMaxLevel);
}

void COutputStage::Load() {
    QSettings settings = ProgramSettings();
    settings.beginGroup(m_group);
    for (int line = 0; line < kLineCount; ++line) {
        const QString key = QString::fromLatin1(kLineKeys[line]);
        // A missing key gives full level; a stored 70000 is held to 65535, and text that is no
        // number reads as 0.
        m_levels[line][0] = Clamp(settings.value(key + QStringLiteral("Left"), kMaxLevel).toInt());
        m_levels[line][1] = Clamp(settings.value(key + QStringLiteral("Right"), kMaxLevel).toInt());
        m_muted[line] = settings.value(key + QStringLiteral("Mute"), false).toBool();
    }
    m_captureSource = settings.value(QStringLiteral("CaptureSource")).toString();
    const int count = settings.beginReadArray(QStringLiteral("CaptureLevels"));
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        m_captureLevels[settings.value(QStringLiteral("Name")).toString()] = {
            Clamp(settings.value(QStringLiteral("Left"), kMaxLevel).toInt()),
            Clamp(settings.value(QStringLiteral("Right"), kMaxLevel).toInt())};
    }
    settings.endArray();
}

void COutputStage::Save() const {
    if (m_group.isEmpty())
        return;
    QSettings settings = ProgramSettings();
    settings.beginGroup(m_group);
    for (int line = 0; line < kLineCount; ++line) {
        const QString key = QString::fromLatin1(kLineKeys[line]);
        settings.setValue(key + QStringLiteral("Left"), m_levels[line][0].load());
        settings.setValue(key + QStringLiteral("Right"), m_levels[line][1].load());
        settings.setValue(key + QStringLiteral("Mute"), m_muted[line].load());
    }
    settings.setValue(QStringLiteral("CaptureSource"), m_captureSource);
    // The array's size is stored with it, and Load takes its count from there.
    settings.beginWriteArray(QStringLiteral("CaptureLevels"), static_cast<int>(m_captureLevels.size()));
    int i = 0;
    for (const auto& [name, levels] : m_captureLevels) {
        settings.setArrayIndex(i++);
        settings.setValue(QStringLiteral("Name"), name);
        settings.setValue(QStringLiteral("Left"), levels[0]);
        settings.setValue(QStringLiteral("Right"), levels[1]);
    }
    settings.endArray();
}
