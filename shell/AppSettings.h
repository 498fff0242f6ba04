#pragma once

#include "platform/Reported.h"
#include "shell/InstrumentScript.h"
#include "shell/RecentFileList.h"
#include "shell/UserSettings.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <tuple>

class CSongDocument;

// The user's settings with what the program keeps beside them: the settings
// file of the product variant, the external keyboard's instrument script, the
// recent files and the program's own folders. User-interface thread only.
class CAppSettings {
public:
    // The editing view the settings file records as the one to start in.
    using ShownView = std::function<std::int32_t()>;
    explicit CAppSettings(ShownView shownView) : m_shownView(std::move(shownView)) {}

    // The settings of the settings file.
    UserSettings& User() { return m_values.settings; }
    const UserSettings& User() const { return m_values.settings; }

    // The program's product variant: 0 this program, 1 the second product variant,
    // whose settings and default symbols have files of their own.
    std::int32_t ProductVariant() const { return m_values.productVariant; }
    void SetProductVariant(std::int32_t variant) { m_values.productVariant = variant; }

    // Which window note input opens (setting "NOTE_INPUT_MODE").
    void SetNoteInputMode(std::int32_t mode) { m_values.settings.noteInputMode = mode; }
    // The velocity of new notes: with velocity mode 0 every note takes entry 0 of
    // the table, otherwise a note takes the entry of its beat in the measure
    // (entry 1 for the first beat). Settings "SAME_VELOCITY_DATA" and
    // "BEAT_VELOCITY_0" to "BEAT_VELOCITY_16".
    using VelocityTable = decltype(UserSettings::velocityTable);
    static constexpr int kVelocityEntries = static_cast<int>(std::tuple_size_v<VelocityTable>);
    std::int32_t VelocityMode() const { return m_values.settings.velocityMode; }
    void SetVelocityMode(std::int32_t mode) { m_values.settings.velocityMode = mode; }
    const VelocityTable& GetVelocityTable() const { return m_values.settings.velocityTable; }
    void SetVelocityTable(const VelocityTable& table) { m_values.settings.velocityTable = table; }
    // The velocity of a note on the beat (0 the first) by the table and mode; a
    // beat the table has no entry for takes the constant velocity (entry 0).
    static int TableVelocity(const VelocityTable& table, std::int32_t mode, int beat);
    // That velocity by the settings' table and mode.
    int BeatVelocity(int beat) const;
    // SMART_KEY: the automatic key choice for imported MIDI files runs only when 1.
    std::int32_t SmartKey() const { return m_values.settings.smartKey; }
    void SetSmartKey(std::int32_t flag) { m_values.settings.smartKey = flag; }

    // Which notations the score rows show (UserSettings::scoreType).
    std::int32_t ScoreType() const { return m_values.settings.scoreType; }
    void SetScoreType(std::int32_t type) { m_values.settings.scoreType = type; }
    // The score type dialog's choice: numbered notation alone (0) also makes
    // all tracks of the document's song one instrument group when none is
    // defined; the settings file is written at once. A changed type marks the
    // document modified, as its score file keeps the type. The caller
    // refreshes the score.
    void ApplyScoreType(std::int32_t type, CSongDocument* document);
    // The most measures a song's content is counted to.
    std::int32_t MeasureLimit() const { return m_values.settings.measureLimit; }
    void SetMeasureLimit(std::int32_t limit) { m_values.settings.measureLimit = limit; }
    int LimitMeasureCount(int count) const {
        return count < m_values.settings.measureLimit ? count : m_values.settings.measureLimit;
    }

    // The styles folder as start-up found it (GetStylesFolder): where the style
    // scans look and the pattern libraries' file choosers open.
    const QString& StylesFolder() const { return m_values.stylesFolder; }
    // The background of dialogs that the skin does not set, not stored.
    ColorRef SecondDialogColor() const { return m_values.secondDialogColor; }
    // The start-up values that the settings file does not hold.
    void InitDefaults();
    // Reads the settings file (every missing or damaged key takes its default),
    // creates the program's data folders and reads the instrument script. Returns
    // 1, with the box to show when the instrument script is damaged.
    platform::Reported<int> LoadSettings();
    // Copies the shipped symbol catalogue and accompaniment styles into the
    // program's folders where they are missing, for the windows that read
    // them; a print without a window needs neither. A failed copy shows later,
    // as the palette or the pattern windows cannot read their files.
    void InstallDefaultFiles();
    // Writes every setting; a failure is not reported and leaves the file as it was.
    void SaveSettings() const;
    // Counts this run and saves; the counter restarts outside 0..100000.
    void SaveSettingsOnExit();
    // The version tag of the online pages, built from the write version; also
    // stored as the setting.
    QString MakeWebVersionTag();
    // The anchor of the online pages: "#", the version tag and the run count
    // put in a bucket (up to 4 as it is, then 5, 20 and 50 from those counts on).
    QString GetOnlinePageAnchor() const;

    // The patches of the external keyboard's instrument script; empty until one is
    // read. Reading one and clearing it also set the script the settings name.
    const CInstrumentScript& InstrumentScript() const { return m_values.instrumentScript; }
    platform::Reported<int> ReadInstrumentScript(const QString& path);
    void ClearPatchList();
    // Takes the script as it stands, loaded or cleared, with the setting that
    // names it (none for a script that is not loaded).
    void SetInstrumentScript(const CInstrumentScript& script);

    // The files opened and saved, most recent first.
    RecentFileList& RecentFiles() { return m_values.recentFiles; }
    // Puts the file at the front of the list and saves the list (the second
    // form does not save).
    void AddRecentFile(const QString& path);
    void AddRecentFileNoSave(const QString& path);

    // Everything above as one value, saved and restored as a whole.
    struct Values {
        UserSettings settings;
        std::int32_t productVariant = 0;
        QString stylesFolder;
        ColorRef secondDialogColor = 0x00F0F0F0;
        CInstrumentScript instrumentScript;
        RecentFileList recentFiles;
    };
    const Values& GetValues() const { return m_values; }
    void SetValues(const Values& values) { m_values = values; }

private:
    ShownView m_shownView;
    Values m_values;
};
