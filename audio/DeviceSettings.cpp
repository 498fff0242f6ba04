/*
 * Reads and writes the audio device settings in one group of the program's settings, through a
 * QSettings object made anew for each call.
 */
#include "audio/DeviceSettings.h"

#include <QSettings>

namespace device_settings {

QString Read(const char* key, const QString& fallback) {
    // The program's settings, where every other part keeps its own.
    QSettings settings(QStringLiteral("notavera"));
    settings.beginGroup(QString::fromLatin1(kSection));
    const QVariant value = settings.value(QString::fromLatin1(key));
    // Only an absent key gives the fallback; a key stored with an empty text returns that empty
    // text.
    if (!value.isValid())
        return fallback;
    return value.toString().left(kSettingChars - 1);
}

void WriteDevices(const QString& output, const QString& input) {
    QSettings settings(QStringLiteral("notavera"));
    settings.beginGroup(QString::fromLatin1(kSection));
    settings.setValue(QString::fromLatin1(kWaveOutKey), output);
    settings.setValue(QString::fromLatin1(kWaveInKey), input);
}

} // namespace device_settings
