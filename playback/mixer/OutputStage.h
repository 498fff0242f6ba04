#pragma once

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>

// The program's own output stage: the master level and mute of everything the
// program sounds, the built-in synthesizer's level and mute under it, and the
// recording input chosen among the capture devices with their levels. Levels
// are 0..65535 a channel. The program never changes the desktop's volume: this
// is where its volume controls end.
//
// Threads: the user-interface thread sets and reads everything; the audio
// threads read the synthesizer's gain (SynthGain), which is kept in atomics.
class COutputStage {
public:
    static constexpr int kMaxLevel = 65535;
    enum Line : int { kMaster = 0, kSynth = 1, kLineCount = 2 };

    // Full levels, nothing muted. With a settings group, the values are read
    // from the program's settings (QSettings) there and every change is kept.
    explicit COutputStage(QString settingsGroup = {});
    COutputStage(const COutputStage&) = delete;
    COutputStage& operator=(const COutputStage&) = delete;

    // channel 0 left, 1 right.
    int GetLevel(Line line, int channel) const;
    // Held to 0..65535.
    void SetLevel(Line line, int channel, int level);
    bool IsMuted(Line line) const;
    void SetMuted(Line line, bool muted);

    // The recording input, by the capture device's name; empty for none chosen.
    const QString& GetCaptureSource() const { return m_captureSource; }
    void SetCaptureSource(const QString& name);
    int GetCaptureLevel(const QString& name, int channel) const;
    void SetCaptureLevel(const QString& name, int channel, int level);

    // The factor a channel of the synthesizer's sound is played at: the master
    // level times the synthesizer's, 0 when either is muted. Any thread.
    float SynthGain(int channel) const;

private:
    static int Clamp(int level);
    void Load();
    void Save() const;

    QString m_group;
    std::array<std::array<std::atomic<int>, 2>, kLineCount> m_levels;
    std::array<std::atomic<bool>, kLineCount> m_muted;
    QString m_captureSource;
    std::map<QString, std::array<int, 2>> m_captureLevels;
};
