#include "shell/Global.h"

#include "model/FileContext.h"
#include "platform/AppPaths.h"
#include "platform/PathUtils.h"
#include "platform/ProfileFile.h"
#include "shell/DocumentObserver.h"
#include "shell/SongDocument.h"
#include "shell/SettingsFile.h"
#include "shell/TransportControl.h"
#include "symbols/catalogue/DefaultCatalogueFiles.h"
#include "texts/LangTexts.h"

#include <algorithm>

namespace {

// The run counter starts again from 0 outside this range.
constexpr std::int32_t kMaxRunCount = 100000;

platform::CProfileFile SettingsProfile() {
    return platform::CProfileFile(GetSettingsPath(Global::Instance().ProductVariant()).toStdString());
}

} // namespace

Global& Global::Instance() {
    static Global global;
    return global;
}

int Global::BeatVelocity(int beat) const {
    const VelocityTable& table = m_state.m_settings.velocityTable;
    if (m_state.m_settings.velocityMode == 0)
        return table[0];
    const int entry = std::clamp(beat + 1, 1, kVelocityEntries - 1);
    return table[static_cast<std::size_t>(entry)];
}

void Global::SetBatchMode(std::int32_t state) {
    m_state.m_batchState = state;
    if (state != kBatchImport)
        return;
    SetEditingView(kScrollView);
}

void Global::SetWorkMode(std::int32_t mode) {
    if (mode >= kWorkNormal && mode <= kWorkDelete) {
        StoreWorkMode(mode);
        if (m_state.m_observer != nullptr)
            m_state.m_observer->WorkModeChanged(mode);
    }
    if (mode != kWorkNormal)
        m_state.m_previewMode = 0;
}

void Global::TogglePlayback() const {
    if (m_state.m_transport != nullptr)
        m_state.m_transport->TogglePlayback();
}

void Global::SetEditingView(std::int32_t view) {
    if (view == kScrollView || view == kPageView)
        m_state.m_editingView = view;
    if (m_state.m_observer != nullptr)
        m_state.m_observer->EditingViewChanged(view);
}

std::int32_t Global::IsModified() const { return Document() != nullptr && Document()->IsModified() ? 1 : 0; }

void Global::SetModified(std::int32_t flag) {
    if (Document() != nullptr)
        Document()->SetModified(flag != 0);
}

int Global::GetFileKind(const QString& path) {
    struct Ending {
        const char* text;
        int kind;
    };
    static constexpr Ending kEndings[] = {
        {".mid", kFileMidi}, {".midi", kFileMidi}, {".jp", kFileScore}, {".jpx", kFileScoreX}, {".sy", kFileStyle}};
    for (const Ending& ending : kEndings) {
        if (path.endsWith(QLatin1String(ending.text), Qt::CaseSensitive))
            return ending.kind;
    }
    return kFileOther;
}

platform::Rect Global::GetPageContentRect() const {
    const platform::Rect& page = m_state.m_pageRect;
    const platform::Rect& margins = m_state.m_pageMargins;
    return {page.left + margins.left, page.top + margins.top, page.right - margins.right,
            page.bottom - margins.bottom};
}

QString Global::MakeWebVersionTag() {
    const QString format = m_state.m_productVariant == 1 ? QStringLiteral("ssfw%1x") : QStringLiteral("snv%1x");
    m_state.m_settings.webVersionTag = format.arg(midi::kWriteVersion);
    return m_state.m_settings.webVersionTag;
}

void Global::InitDefaults() {
    m_state.m_stylesFolder = JoinPath(GetAppDir(), QString::fromLatin1(platform::kStylesFolder)) + QLatin1Char('/');
    m_state.m_notationLayout = NotationLayout{};
    m_state.m_beamScale = 1.0f;
    m_state.m_textGap = 10.0f;
    const UserSettings fresh;
    m_state.m_settings.dialogColor = fresh.dialogColor;
    m_state.m_settings.customColors = fresh.customColors;
    m_state.m_secondDialogColor = 0x00F0F0F0;
    m_state.m_quantiseOptions = {1, 0, 1, 0, 0, 0};
    m_state.m_olderFormWriteVersion = 0;
    // Without groups of its own, a song's systems bracket all its tracks.
    if (Document() != nullptr)
        Document()->Groups().SetOneGroupFlag(1);
}

platform::Reported<int> Global::LoadSettings() {
    SettingsDefaults defaults;
    defaults.appDir = GetAppDir();
    defaults.webVersionTag = MakeWebVersionTag();
    defaults.systemLanguage = CLangTexts::DetectLanguage();
    m_state.m_settings = settings_file::Read(SettingsProfile(), defaults);
    platform::CreateProgramFolders();
    // A failed copy shows later, as the palette cannot read the catalogue.
    default_catalogue::InstallMissing(
        QString::fromStdString(platform::ProgramSubFolder(platform::kConfigFolder).string()));
    if (m_state.m_settings.instrumentScriptFile.isEmpty())
        return {1, std::nullopt};
    return {1, m_state.m_instrumentScript.ReadInstrumentScript(m_state.m_settings.instrumentScriptFile).box};
}

platform::Reported<int> Global::ReadInstrumentScript(const QString& path) {
    platform::Reported<int> read = m_state.m_instrumentScript.ReadInstrumentScript(path);
    if (read.value != 0)
        m_state.m_settings.instrumentScriptFile = path;
    return read;
}

void Global::ClearPatchList() {
    m_state.m_instrumentScript.ClearPatchList();
    m_state.m_settings.instrumentScriptFile.clear();
}

void Global::SetInstrumentScript(const CInstrumentScript& script) {
    m_state.m_instrumentScript = script;
    m_state.m_settings.instrumentScriptFile = script.IsLoaded() ? script.ScriptPath() : QString();
}

void Global::SaveSettings() const {
    platform::CProfileFile profile = SettingsProfile();
    settings_file::Write(profile, m_state.m_settings, m_state.m_editingView);
    profile.Save();
}

void Global::SaveSettingsOnExit() {
    std::int32_t& runs = m_state.m_settings.runCount;
    if (runs < 0 || runs > kMaxRunCount)
        runs = 0;
    ++runs;
    SaveSettings();
}

void Global::AddRecentFileNoSave() { RecentFiles().AddFile(CurrentFile()); }

void Global::AddRecentFile() {
    AddRecentFileNoSave();
    RecentFiles().Save();
}
