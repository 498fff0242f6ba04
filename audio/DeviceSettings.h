#pragma once

#include <QString>

// The audio devices' settings as the program's settings keep them: the
// "Settings" section and its keys. Any thread on which QSettings may be used.
namespace device_settings {

inline constexpr const char* kSection = "Settings";
inline constexpr const char* kWaveOutKey = "WaveOut";
inline constexpr const char* kWaveInKey = "WaveIn";
inline constexpr const char* kWaveOutBufSizeKey = "WaveOutBufSize";
inline constexpr const char* kAsioInKey = "AsioChnIn";
inline constexpr const char* kAsioOutKey = "AsioChnOut";
// A setting is read into a buffer of this many characters, its end included.
inline constexpr int kSettingChars = 1024;

// A "Settings" value cut to what its buffer holds; the default when absent.
QString Read(const char* key, const QString& fallback);
// "WaveOut" and "WaveIn" written.
void WriteDevices(const QString& output, const QString& input);

} // namespace device_settings
