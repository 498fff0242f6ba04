// The engine's plug-in folders and lists, and its operations on single plug-ins.
#include "audio/VstManager.h"

#include "audio/PluginBanks.h"
#include "audio/PluginFolders.h"
#include "model/FileOperater.h"
#include "platform/DebugLog.h"
#include "platform/PathUtils.h"
#include "platform/RegularFile.h"
#include "platform/SafeSave.h"
#include "platform/TextCodec.h"
#include "texts/LangTexts.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QSettings>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>

namespace {

// A shell that never ends its list is asked no further.
constexpr int kMaxShellPlugins = 4096;

QString FromPlugin(const char* text) {
    return midi::CFileOperater::AnsiUpToNul(
        midi::ConstBytes(reinterpret_cast<const std::uint8_t*>(text), std::strlen(text)), platform::kDefaultAnsiCodePage);
}

using NameBuffer = std::array<char, CVstManager::kNameBufferBytes>;

} // namespace

// The folders and the lists.

void CVstManager::LoadPluginFolders() {
    const QString path = m_services.foldersPath.isEmpty() ? GetPluginFoldersPath() : m_services.foldersPath;
    std::string bytes;
    PluginFoldersRead read = PluginFoldersRead::kForeign;
    if (platform::ReadRegularFile(NativePath(path), bytes) == platform::FileReadFault::kNone) {
        std::vector<QString> folders;
        read = ReadPluginFolders(bytes, folders);
        if (read == PluginFoldersRead::kFolders)
            m_folders = std::move(folders);
    }
    if (read == PluginFoldersRead::kForeign)
        m_folders = DefaultPluginFolders();
}

bool CVstManager::SavePluginFolders() {
    const QString path = m_services.foldersPath.isEmpty() ? GetPluginFoldersPath() : m_services.foldersPath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return platform::SaveFileSafely(NativePath(path), WritePluginFolders(m_folders));
}

bool CVstManager::AddPluginFolder(const QString& path) {
    const bool known = std::any_of(m_folders.begin(), m_folders.end(), [&path](const QString& folder) {
        return folder.compare(path, Qt::CaseInsensitive) == 0;
    });
    if (known)
        return false;
    m_folders.push_back(path);
    return true;
}

int CVstManager::RemovePluginFolder(const QString& path) {
    const auto found = std::find_if(m_folders.begin(), m_folders.end(), [&path](const QString& folder) {
        return folder.compare(path, Qt::CaseInsensitive) == 0;
    });
    if (found != m_folders.end())
        m_folders.erase(found);
    return 1;
}

void CVstManager::FillFolderList(QListWidget& list) const {
    list.clear();
    for (std::size_t i = 0; i < m_folders.size(); ++i)
        list.insertItem(static_cast<int>(i), m_folders[i]);
}

CVstManager::FolderScanJob CVstManager::FolderScan() const {
    return [folders = m_folders, probe = m_services.probe, rules = m_services.scanRules](
               const std::atomic<bool>* cancel, const PluginScanProgress& progress) {
        return ScanPluginFolders(folders, probe, rules, cancel, progress);
    };
}

int CVstManager::RescanPlugins() {
    // Never beside the start-up's scan, whose lists would then replace these.
    FinishPluginListing();
    AddScannedLists(FolderScan()(nullptr, {}));
    return 1;
}

void CVstManager::AddScannedLists(PluginLists found) {
    FinishPluginListing();
    for (VstPluginInfo& info : found.instruments)
        m_lists.instruments.push_back(std::move(info));
    for (VstPluginInfo& info : found.effects)
        m_lists.effects.push_back(std::move(info));
    m_lists.dropped = std::move(found.dropped);
    LogDroppedPlugins(m_lists.dropped);
    ListsIn();
}

void CVstManager::LogDroppedPlugins(const std::vector<DroppedPlugin>& dropped) const {
    const PluginScanRules& rules = m_services.scanRules;
    for (const DroppedPlugin& library : dropped) {
        const std::string why =
            library.reason == kProbeTimedOut
                ? "its probe timed out (no answer within " + std::to_string(rules.limitMs) +
                      " ms beside other probes, nor within " + std::to_string(rules.aloneLimitMs) + " ms alone)"
            : library.reason == kProbeCrashed ? std::string("its probe crashed, also when probed alone")
                                              : std::string("its probe could not be started, also alone");
        WriteDebugLog("plug-in scan: left out " + NativePath(library.path) + ": " + why);
    }
}

int CVstManager::RemoveScannedPlugins() {
    const auto scanned = [](const VstPluginInfo& info) { return info.scanned == 1; };
    m_lists.dropped.clear();
    return static_cast<int>(std::erase_if(m_lists.instruments, scanned) + std::erase_if(m_lists.effects, scanned));
}

int CVstManager::ScanFolder(const QString& folder, std::vector<QString>& paths, int recursive) {
    std::set<QString> visited;
    return ScanPluginFolder(folder, paths, recursive, visited);
}

PluginProbeResult CVstManager::ProbePlugin(const QString& path) const {
    return ProbeAll({path}, m_services.probe, m_services.scanRules).front();
}

bool CVstManager::AddScannedPlugin(const QString& path, int scanned) {
    return FilePlugin(path, ProbePlugin(path), scanned, m_lists);
}

bool CVstManager::SavePluginList() {
    return m_services.writePluginList && m_services.writePluginList(m_lists);
}

void CVstManager::FillPluginSelectors() {
    if (!m_services.selectors)
        return;
    const std::vector<QComboBox*> selectors = m_services.selectors();
    for (std::size_t i = 0; i < selectors.size(); ++i) {
        QComboBox* selector = selectors[i];
        if (selector == nullptr)
            continue;
        const bool instrument = i == 0;
        const std::vector<VstPluginInfo>& list = instrument ? m_lists.instruments : m_lists.effects;
        selector->clear();
        const int none = instrument ? CLangTexts::kGeneralMidiRow : CLangTexts::kNoEffectRow;
        selector->insertItem(0, QStringLiteral("0: ") + g_LangTexts().Row(none));
        for (std::size_t k = 0; k < list.size(); ++k)
            selector->insertItem(static_cast<int>(k + 1),
                                 QString::asprintf("%d: ", static_cast<int>(k + 1)) + list[k].pluginname);
        selector->setCurrentIndex(0);
    }
}

int CVstManager::FindInstrumentByTitle(const QString& path) const {
    return CTrackPluginSlots::FindPluginByTitle(path, 0, this);
}

int CVstManager::FindEffectByTitle(const QString& path) const {
    return CTrackPluginSlots::FindPluginByTitle(path, 1, this);
}

void CVstManager::ReloadPluginList() {
    m_lists = {};
    if (m_services.readPluginList)
        m_services.readPluginList(m_lists);
    ListsIn();
}

void CVstManager::StartPluginListing() {
    if (m_listing || m_listWorker.joinable())
        return;
    const QString listPath = m_services.listPath.isEmpty() ? GetVstListPath() : m_services.listPath;
    const bool autoCheck = !m_services.autoCheck || m_services.autoCheck();
    const bool fromFile = !autoCheck && m_services.readPluginList && QFileInfo::exists(listPath);
    m_listing = true;
    Poster();
    m_listWorker = std::thread([this, fromFile, scan = FolderScan(), read = m_services.readPluginList] {
        PluginLists lists;
        if (fromFile)
            read(lists);
        else
            lists = scan(&m_stopListing, {});
        {
            const std::lock_guard lock(m_listedLock);
            m_listed = std::move(lists);
        }
        // Dropped with the poster when the engine goes first.
        m_poster->Post([this] { TakeListedPlugins(); });
    });
}

void CVstManager::WaitForPluginListing() {
    if (m_listWorker.joinable())
        m_listWorker.join();
}

void CVstManager::FinishPluginListing() {
    if (!m_listing)
        return;
    WaitForPluginListing();
    TakeListedPlugins();
}

void CVstManager::TakeListedPlugins() {
    std::optional<PluginLists> lists;
    {
        const std::lock_guard lock(m_listedLock);
        lists.swap(m_listed);
    }
    if (!lists)
        return;
    m_lists = std::move(*lists);
    m_listing = false;
    LogDroppedPlugins(m_lists.dropped);
    ListsIn();
}

void CVstManager::ListsIn() {
    FillPluginSelectors();
    m_listsIn = true;
    RunWhenListsIn();
}

void CVstManager::WhenPluginListsIn(std::function<void()> then) {
    m_whenListsIn = std::move(then);
    RunWhenListsIn();
}

void CVstManager::RunWhenListsIn() {
    if (HasPluginLists() && m_whenListsIn)
        std::exchange(m_whenListsIn, nullptr)();
}

// Loading and unloading.

CSmpEffect* CVstManager::PluginAt(int loadedIndex) const {
    if (loadedIndex < 0 || loadedIndex >= m_host.GetPluginCount())
        return nullptr;
    return m_host.GetPlugin(loadedIndex);
}

CSmpEffect* CVstManager::LoadLibrary(const QString& path, int shellId, bool refuseShells,
                                     std::optional<EngineMessage>& message) {
    CSmpEffect* plugin = nullptr;
    WhileStopped([&] {
        plugin = m_host.LoadPlugin(NativePath(path), shellId);
        if (plugin == nullptr || !refuseShells || plugin->Dispatcher(vst2::effGetPlugCategory) != vst2::kPlugCategShell)
            return;
        // Its plug-ins are listed, though none can be chosen here.
        NameBuffer name{};
        for (int i = 0; i < kMaxShellPlugins && plugin->Dispatcher(vst2::effShellGetNextPlugin, 0, 0, name.data()) != 0;
             ++i)
            name.fill('\0');
        m_host.RemovePlugin(plugin);
        plugin = nullptr;
        message = EngineMessage{g_LangTexts().Row(kShellRefusalRow), g_LangTexts().Row(kShellRefusalCaptionRow)};
    });
    return plugin;
}

std::optional<EngineMessage> CVstManager::LoadEffect(const QString& path, PluginHandle& plugin, int& loadedIndex) {
    std::optional<EngineMessage> message;
    CSmpEffect* loaded = LoadLibrary(path, 0, true, message);
    plugin = loaded == nullptr ? PluginHandle() : PluginHandle{loaded->GetHandleId()};
    loadedIndex = loaded == nullptr ? -1 : m_host.IndexOf(loaded);
    return message;
}

bool CVstManager::LoadPlugin(const QString& path, int& loadedIndex, int shellId,
                             std::optional<EngineMessage>* message) {
    std::optional<EngineMessage> refusal;
    CSmpEffect* plugin = LoadLibrary(path, shellId, shellId == 0, refusal);
    loadedIndex = plugin == nullptr ? -1 : m_host.IndexOf(plugin);
    if (message != nullptr)
        *message = refusal;
    return loadedIndex >= 0;
}

void CVstManager::DropPlugins(const std::vector<CSmpEffect*>& plugins) {
    // No slot keeps a plug-in that is gone, and no chain plays one.
    for (CTrackPluginSlots* track : SongTracks()) {
        for (int slot = 0; slot < CTrackPluginSlots::kSlotCount; ++slot) {
            PluginSlot& place = track->GetSlot(slot);
            if (std::find(plugins.begin(), plugins.end(), ResolvePlugin(place.effect)) != plugins.end())
                place.effect = {};
        }
    }
    for (CSmpEffect* plugin : plugins)
        m_host.RemovePlugin(plugin);
    BuildTables();
}

int CVstManager::UnloadEffect(PluginSlot& slot) {
    CSmpEffect* plugin = ResolvePlugin(slot.effect);
    if (plugin == nullptr)
        return 0;
    WhileStopped([&] { DropPlugins({plugin}); });
    slot.effect = {};
    return 1;
}

void CVstManager::UnloadAllPlugins() {
    if (m_host.GetPluginCount() == 0)
        return;
    std::vector<CSmpEffect*> plugins;
    for (int i = m_host.GetPluginCount() - 1; i >= 0; --i)
        plugins.push_back(m_host.GetPlugin(i));
    WhileStopped([&] { DropPlugins(plugins); });
}

std::vector<CTrackPluginSlots*> CVstManager::SongTracks() const {
    std::vector<CTrackPluginSlots*> tracks = m_services.tracks ? m_services.tracks() : std::vector<CTrackPluginSlots*>{};
    std::erase(tracks, nullptr);
    return tracks;
}

void CVstManager::RebindTrackSlots() {
    for (CTrackPluginSlots* track : SongTracks()) {
        for (int slot = 0; slot < CTrackPluginSlots::kSlotCount; ++slot) {
            PluginSlot& place = track->GetSlot(slot);
            // A handle of a plug-in no longer loaded names none.
            const CSmpEffect* plugin = ResolvePlugin(place.effect);
            if (plugin == nullptr) {
                place.effect = {};
                place.program = 0;
                place.loadedIndex = -1;
                continue;
            }
            place.loadedIndex = m_host.IndexOf(plugin);
        }
    }
}

// Programs.

bool CVstManager::SetEffectProgram(int loadedIndex, int program) {
    return SetPluginProgram(PluginAt(loadedIndex), program);
}

bool CVstManager::SetPluginProgram(CSmpEffect* plugin, int program) {
    if (plugin == nullptr || !plugin->IsLoaded())
        return program == 0;
    std::lock_guard lock(plugin->Lock());
    plugin->Dispatcher(vst2::effSetProgram, 0, program);
    return plugin->Dispatcher(vst2::effGetProgram) == program;
}

QString CVstManager::GetProgramName(CSmpEffect* plugin) {
    if (plugin == nullptr || !plugin->IsLoaded())
        return {};
    NameBuffer name{};
    std::lock_guard lock(plugin->Lock());
    plugin->Dispatcher(vst2::effGetProgramName, 0, 0, name.data());
    name.back() = '\0';
    return FromPlugin(name.data());
}

void CVstManager::FillProgramList(int loadedIndex, QComboBox& combo, QString& channelText) {
    std::vector<QString> names;
    CSmpEffect* plugin = PluginAt(loadedIndex);
    if (plugin != nullptr && plugin->GetAEffect()->numPrograms > 1) {
        std::lock_guard lock(plugin->Lock());
        const vst2::AEffect& effect = *plugin->GetAEffect();
        const vst2::PtrInt current = plugin->Dispatcher(vst2::effGetProgram);
        const int category = (effect.flags & vst2::effFlagsIsSynth) != 0 ? 2 : 0;
        bool switched = false;
        for (int i = 0; i < effect.numPrograms; ++i) {
            NameBuffer name{};
            if (plugin->Dispatcher(vst2::effGetProgramNameIndexed, i, category, name.data()) == 0) {
                plugin->Dispatcher(vst2::effSetProgram, 0, i);
                switched = true;
                name.fill('\0');
                plugin->Dispatcher(vst2::effGetProgramName, 0, 0, name.data());
            }
            name.back() = '\0';
            names.push_back(name[0] == '\0' ? QString::asprintf("Program %d", i) : FromPlugin(name.data()));
        }
        if (switched)
            plugin->Dispatcher(vst2::effSetProgram, 0, current);
    }
    combo.clear();
    const int channel = m_services.currentChannel ? m_services.currentChannel() : 0;
    channelText = g_LangTexts().Row(kChannelRow).arg(channel + 1);
    if (names.empty()) {
        combo.insertItem(0, g_LangTexts().Row(kNoProgramsRow));
        combo.setCurrentIndex(0);
        combo.setEnabled(false);
        return;
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        combo.insertItem(static_cast<int>(i), names[i]);
    combo.setEnabled(true);
    combo.setCurrentIndex(0);
}

// The test panel.

void CVstManager::ShowEffectEditor(int loadedIndex) {
    m_testPluginIndex = loadedIndex;
    CSmpEffect* plugin = PluginAt(loadedIndex);
    if (plugin == nullptr)
        return;
    vst2::ERect* rect = nullptr;
    plugin->Dispatcher(vst2::effEditGetRect, 0, 0, &rect);
    if (rect == nullptr || !m_services.makeEditorWindow)
        return;
    // The window of the last editor shown is let go only now.
    m_editorWindow = m_services.makeEditorWindow();
    if (m_editorWindow != nullptr)
        m_editorWindow->RunModal(*plugin, loadedIndex);
}

QString CVstManager::GetEffectDisplayName(int loadedIndex) {
    CSmpEffect* plugin = PluginAt(loadedIndex);
    if (plugin == nullptr)
        return {};
    // One buffer for the three answers: a plug-in that gives none of a text
    // leaves the one before it.
    NameBuffer name{};
    std::lock_guard lock(plugin->Lock());
    for (const vst2::EffectOpcode question : {vst2::effGetProductString, vst2::effGetEffectName, vst2::effGetVendorString}) {
        plugin->Dispatcher(question, 0, 0, name.data());
        name.back() = '\0';
    }
    return FromPlugin(name.data());
}

EngineMessage CVstManager::ShowLoadedPlugins() const {
    QString text;
    for (int i = 0; i < m_host.GetPluginCount(); ++i) {
        const CSmpEffect& plugin = *m_host.GetPlugin(i);
        // The address as the system's "%p" gives it: 16 hexadecimal digits in capitals.
        const QString address =
            QString::number(static_cast<qulonglong>(reinterpret_cast<std::uintptr_t>(plugin.GetAEffect())), 16)
                .toUpper()
                .rightJustified(16, QLatin1Char('0'));
        text += QString::asprintf("%d:", i + 1) + QFile::decodeName(plugin.GetPath().c_str()) +
                g_LangTexts().Row(kPluginAddressRow).arg(address) + QStringLiteral("\r\n");
    }
    return {text, g_LangTexts().Row(kLoadedPluginsCaptionRow)};
}

void CVstManager::LoadAllInstruments() {
    for (const VstPluginInfo& info : m_lists.instruments) {
        int loadedIndex = -1;
        if (info.plugintype > 0)
            LoadPlugin(info.pathname, loadedIndex, 0);
    }
    for (VstPluginInfo& info : m_lists.instruments)
        info.pluginname = GetPathTitle(info.pathname);
    FillPluginSelectors();
    RebuildTrackQueues();
}

QString CVstManager::QueryTrackKeyNames() {
    const std::vector<CTrackPluginSlots*> tracks = SongTracks();
    for (CTrackPluginSlots* track : tracks) {
        for (const PluginSlot& slot : track->GetSlots())
            static_cast<void>(GetProgramName(ResolvePlugin(slot.effect)));
    }
    if (tracks.empty())
        return {};
    CTrackPluginSlots& last = *tracks.back();
    CSmpEffect* instrument = ResolvePlugin(last.GetSlot(0).effect);
    if (instrument == nullptr || !instrument->IsLoaded())
        return {};
    const int channel = m_services.trackChannel ? m_services.trackChannel(last.GetTrackIndex()) : 0;
    vst2::MidiKeyName key{};
    std::lock_guard lock(instrument->Lock());
    key.thisProgramIndex = static_cast<std::int32_t>(instrument->Dispatcher(vst2::effGetProgram));
    instrument->Dispatcher(vst2::effGetMidiKeyName, channel, 0, &key);
    key.keyName[sizeof key.keyName - 1] = '\0';
    return FromPlugin(key.keyName);
}

void CVstManager::ToggleTestWindow() {
    if (m_testWindow != nullptr)
        m_testWindow->setVisible(!m_testWindow->isVisible());
}

bool CVstManager::SetTestPluginProgram(int program) { return SetEffectProgram(m_testPluginIndex, program); }

// Loaders no window calls.

int CVstManager::LoadProfilePlugins(QSettings& profile) {
    profile.beginGroup(QString::fromLatin1(kLoadSection));
    // Each plug-in needs its file key: a count past the keys names nothing more.
    const int count = static_cast<int>(
        std::min<qsizetype>(profile.value(QStringLiteral("NumLoaded"), 0).toInt(), profile.childKeys().size()));
    const auto key = [](const char* format, int i) { return QString::asprintf(format, i); };
    std::map<int, CSmpEffect*> byNumber;
    std::vector<std::pair<CSmpEffect*, int>> chains;
    for (int i = 0; i < count; ++i) {
        const int shellId = profile.value(key("FX%d_ID", i), 0).toInt();
        const QString file = profile.value(key("FX%d_File", i)).toString();
        int loadedIndex = -1;
        if (file.isEmpty() || !LoadPlugin(file, loadedIndex, shellId))
            continue;
        CSmpEffect* plugin = m_host.GetPlugin(loadedIndex);
        plugin->SetProfileNumber(i);
        byNumber[i] = plugin;
        plugin->SetChannelMask(static_cast<std::uint16_t>(profile.value(key("FX%d_Channels", i), 0xffff).toUInt()));
        const QString bank = profile.value(key("FX%d_Bank", i)).toString();
        if (!bank.isEmpty())
            LoadBankFile(*plugin, NativePath(bank));
        const int program = profile.value(key("FX%d_Program", i), -1).toInt();
        if (program >= 0)
            SetPluginProgram(plugin, program);
        chains.emplace_back(plugin, profile.value(key("FX%d_ChainTo", i), -1).toInt());
    }
    profile.endGroup();
    for (const auto& [plugin, previous] : chains) {
        const auto found = byNumber.find(previous);
        if (previous >= 0 && found != byNumber.end() && found->second != plugin)
            plugin->LinkAfter(found->second);
    }
    return static_cast<int>(byNumber.size());
}

void CVstManager::LoadTrackSlotPluginsByName(int track) {
    const std::vector<CTrackPluginSlots*> tracks = SongTracks();
    if (track < 0 || track >= static_cast<int>(tracks.size()))
        return;
    for (int slot = 0; slot < CTrackPluginSlots::kSlotCount; ++slot) {
        PluginSlot& place = tracks[static_cast<std::size_t>(track)]->GetSlot(slot);
        const int index = CTrackPluginSlots::FindPluginByTitle(place.path, slot, this);
        if (place.path.isEmpty() || index < 0)
            continue;
        const std::vector<VstPluginInfo>& list = slot == 0 ? m_lists.instruments : m_lists.effects;
        static_cast<void>(LoadEffect(list[static_cast<std::size_t>(index)].pathname, place.effect, place.loadedIndex));
        if (place.effect.IsSet())
            ShowTrackPluginWindow(track, slot);
    }
}

std::vector<QString> CVstManager::ListSlotPaths() const {
    std::vector<QString> paths;
    for (const CTrackPluginSlots* track : SongTracks()) {
        for (const PluginSlot& slot : track->GetSlots())
            paths.push_back(slot.path);
    }
    return paths;
}
