#pragma once

#include "audio/capture/WaveDevices.h"
#include "audio/soundfiles/Wave.h"

#include <QString>
#include <QStringList>

#include <filesystem>
#include <memory>

// A small karaoke recorder and player of sound files: records 8,000 Hz mono
// 16-bit sound from the default input, saves it as a WAV file, and plays,
// pauses and resumes a sound file. Failures are shown in boxes captioned
// "Notavera 卡拉OK". Only WAV files play: the player is our wave output, which
// has no decoders of other kinds. Nothing in the program makes one yet.
//
// Threads: user-interface thread; the devices' stream threads are described
// in WaveDevices.h.
class CKaraokeManager {
public:
    static constexpr const char* kTitle = "Notavera 卡拉OK";
    static constexpr const char* kPlayFailed = "播放文件时出错!";
    static constexpr std::size_t kRecordBufferBytes = 4096;

    explicit CKaraokeManager(std::shared_ptr<mmsys::CWaveSystem> system);

    // Records from the default input once it is known to take the format;
    // false, after a box with the device's text, when it cannot.
    bool StartRecording();
    bool StopRecording();
    // The recording so far as a sound image.
    audio::CWave GetRecording() const { return m_in.MakeWave(); }
    // The recording written to the file; a failure is shown.
    bool SaveRecording(const std::filesystem::path& path);

    // Plays the file from its start; "播放文件时出错!" when it cannot be read or played.
    bool PlayFile(const std::filesystem::path& path);
    bool Pause() { return m_out.Pause(); }
    bool Resume() { return m_out.Restart(); }
    bool StopPlaying() { return m_out.Stop(); }
    bool IsPlayDone() const { return m_out.IsDone(); }

    // Whether the name ends in "MID" or "MIDI", in any letter case.
    static bool IsMidiFile(const QString& name);
    // "%02d:%02d" of the minutes and seconds.
    static QString FormatTime(int seconds);
    // The names of the wave inputs and outputs, by index.
    QStringList InputNames() const;
    QStringList OutputNames() const;

private:
    void ShowError(const QString& text) const;

    std::shared_ptr<mmsys::CWaveSystem> m_system;
    audio::CWaveDevice m_device;
    audio::CWave m_format;
    audio::CWaveIn m_in;
    audio::CWaveOut m_out;
};
