/*
 * Keeps the program's settings in memory and carries them to and from a profile file chosen by the
 * product variant. Loading replaces the settings as a whole and then reads the instrument script
 * they name. The methods that change the script keep its stored path in step with it, but do not
 * write the file themselves. Changing the score type and saving on exit do write it.
 */
#include "shell/AppSettings.h"

#include "model/FileContext.h"
#include "model/InstrumentGroups.h"
#include "platform/AppPaths.h"
#include "platform/PathUtils.h"
#include "platform/ProfileFile.h"
#include "shell/SettingsFile.h"
#include "shell/SongDocument.h"
#include "accomp/library/DefaultPatternFiles.h"
#include "symbols/catalogue/DefaultCatalogueFiles.h"
#include "texts/LangTexts.h"

#include <algorithm>

namespace {

// The run counter starts again from 0 outside this range.
constexpr std::int32_t kMaxRunCount = 100000;

platform::CProfileFile SettingsProfile(std::int32_t productVariant) {
    return platform::CProfileFile(GetSettingsPath(productVariant).toStdString());
}

} // namespace

// Entry 0 is the general velocity, and beat 0 uses entry 1. Mode 0 and beats outside the table
// fall back to entry 0, so a beat number out of range is allowed.
int CAppSettings::TableVelocity(const VelocityTable& table, std::int32_t mode, int beat) {
    const int entry = beat + 1;
    if (mode == 0 || entry < 1 || entry >= kVelocityEntries)
        return table[0];
    return table[static_cast<std::size_t>(entry)];
}

int CAppSettings::BeatVelocity(int beat) const {
    return TableVelocity(m_values.settings.velocityTable, m_values.settings.velocityMode, beat);
}

// Type 0 sets the document's one-group flag even when the type stays the same. The document is
// marked modified only on a real change, while the settings are saved each time.
void CAppSettings::ApplyScoreType(std::int32_t type, CSongDocument* document) {
    const bool changed = type != ScoreType();
    SetScoreType(type);
    if (document != nullptr) {
        if (type == 0)
            document->Groups().SetOneGroupFlag(1);
        if (changed)
            document->SetModified(true);
    }
    SaveSettings();
}

// Stores the tag in the settings as well as returning it.
QString CAppSettings::MakeWebVersionTag() {
    const QString format = m_values.productVariant == 1 ? QStringLiteral("ssfw%1x") : QStringLiteral("snv%1x");
    m_values.settings.webVersionTag = format.arg(midi::kWriteVersion);
    return m_values.settings.webVersionTag;
}

QString CAppSettings::GetOnlinePageAnchor() const {
    const std::int32_t runs = m_values.settings.runCount;
    // Run counts up to 4 stand for themselves; above that 5 to 19 give 5, 20 to 49 give 20, and 50
    // or more give 50.
    const std::int32_t bucket = runs <= 4 ? runs : runs < 20 ? 5 : runs < 50 ? 20 : 50;
    return QStringLiteral("#%1%2").arg(m_values.settings.webVersionTag).arg(bucket);
}

void CAppSettings::InitDefaults() {
    m_values.stylesFolder = GetStylesFolder();
    m_values.settings.RestoreDefaultColours();
    m_values.secondDialogColor = 0x00F0F0F0;
}

platform::Reported<int> CAppSettings::LoadSettings() {
    SettingsDefaults defaults;
    defaults.appDir = GetAppDir();
    // Passed along as a default because the next line replaces all the settings, including the tag
    // just stored there.
    defaults.webVersionTag = MakeWebVersionTag();
    m_values.settings = settings_file::Read(SettingsProfile(m_values.productVariant), defaults);
    platform::CreateProgramFolders();
    if (m_values.settings.instrumentScriptFile.isEmpty())
        return {1, std::nullopt};
    // The value is 1 even if the script cannot be read; only the message box from the reading is
    // passed on.
    return {1, m_values.instrumentScript.ReadInstrumentScript(m_values.settings.instrumentScriptFile).box};
}

void CAppSettings::InstallDefaultFiles() {
    default_catalogue::InstallMissing(
        QString::fromStdString(platform::ProgramSubFolder(platform::kConfigFolder).string()));
    default_patterns::InstallMissing(
        QString::fromStdString(platform::ProgramSubFolder(platform::kStylesFolder).string()));
}

platform::Reported<int> CAppSettings::ReadInstrumentScript(const QString& path) {
    platform::Reported<int> read = m_values.instrumentScript.ReadInstrumentScript(path);
    // The path is kept only after a reading with a result other than 0, so a failed one leaves the
    // earlier path in the settings.
    if (read.value != 0)
        m_values.settings.instrumentScriptFile = path;
    return read;
}

void CAppSettings::ClearPatchList() {
    m_values.instrumentScript.ClearPatchList();
    m_values.settings.instrumentScriptFile.clear();
}

void CAppSettings::SetInstrumentScript(const CInstrumentScript& script) {
    m_values.instrumentScript = script;
    m_values.settings.instrumentScriptFile = script.IsLoaded() ? script.ScriptPath() : QString();
}

void CAppSettings::SaveSettings() const {
    platform::CProfileFile profile = SettingsProfile(m_values.productVariant);
    // Without a callback for the shown view, 0 is written for it.
    settings_file::Write(profile, m_values.settings, m_shownView ? m_shownView() : 0);
    profile.Save();
}

void CAppSettings::SaveSettingsOnExit() {
    std::int32_t& runs = m_values.settings.runCount;
    // The check comes before the count: 100000 still becomes 100001, and the next exit starts
    // again and stores 1.
    if (runs < 0 || runs > kMaxRunCount)
        runs = 0;
    ++runs;
    SaveSettings();
}

// Changes the list in memory only; AddRecentFile is the form that also saves it.
void CAppSettings::AddRecentFileNoSave(const QString& path) { m_values.recentFiles.AddFile(path); }

void CAppSettings::AddRecentFile(const QString& path) {
    AddRecentFileNoSave(path);
    m_values.recentFiles.Save();
}
