/*
 * Keeps the user's plug-in folders and the lists of plug-ins, filled from a saved list or by a
 * scan that probes libraries. At start-up a worker builds the lists, leaves them in m_listed under
 * a lock and posts TakeListedPlugins, which moves them into m_lists; FinishPluginListing joins the
 * worker and takes them at once. New lists pass through ListsIn, which notifies the listener and
 * then runs the action waiting in m_whenListsIn. The worker touches neither m_lists nor m_folders,
 * so these need no lock against it.
 */
#include "audio/PluginCatalog.h"

#include "audio/PluginFolders.h"
#include "platform/DebugLog.h"
#include "platform/PathUtils.h"
#include "platform/RegularFile.h"
#include "platform/SafeSave.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <set>
#include <string>

CPluginCatalog::CPluginCatalog(Services services) : m_services(std::move(services)) { LoadPluginFolders(); }

CPluginCatalog::~CPluginCatalog() {
    // Raised before the join so that a running scan can stop early. The join must come before the
    // members the worker uses are destroyed.
    m_stopListing.store(true);
    WaitForPluginListing();
}

void CPluginCatalog::LoadPluginFolders() {
    const QString path = m_services.foldersPath.isEmpty() ? GetPluginFoldersPath() : m_services.foldersPath;
    std::string bytes;
    // Starting as kForeign makes an unreadable file end in the default folders too. A result that
    // is neither kForeign nor kFolders leaves m_folders untouched.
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

bool CPluginCatalog::SavePluginFolders() {
    const QString path = m_services.foldersPath.isEmpty() ? GetPluginFoldersPath() : m_services.foldersPath;
    // On a first save the directory may not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return platform::SaveFileSafely(NativePath(path), WritePluginFolders(m_folders));
}

bool CPluginCatalog::AddPluginFolder(const QString& path) {
    // Paths that differ only in case count as one folder, here and in RemovePluginFolder.
    const bool known = std::any_of(m_folders.begin(), m_folders.end(), [&path](const QString& folder) {
        return folder.compare(path, Qt::CaseInsensitive) == 0;
    });
    if (known)
        return false;
    m_folders.push_back(path);
    return true;
}

int CPluginCatalog::RemovePluginFolder(const QString& path) {
    const auto found = std::find_if(m_folders.begin(), m_folders.end(), [&path](const QString& folder) {
        return folder.compare(path, Qt::CaseInsensitive) == 0;
    });
    if (found != m_folders.end())
        m_folders.erase(found);
    return 1;
}

CPluginCatalog::FolderScanJob CPluginCatalog::FolderScan() const {
    // The job holds copies of the folders, probe and rules, so it can run on the worker while
    // m_folders is edited.
    return [folders = m_folders, probe = m_services.probe, rules = m_services.scanRules](
               const std::atomic<bool>* cancel, const PluginScanProgress& progress) {
        return ScanPluginFolders(folders, probe, rules, cancel, progress);
    };
}

int CPluginCatalog::RescanPlugins() {
    // Never beside the start-up's scan, whose lists would then replace these.
    FinishPluginListing();
    AddScannedLists(FolderScan()(nullptr, {}));
    return 1;
}

// Appends to the instruments and effects but replaces the dropped ones, which describe the latest
// scan only.
void CPluginCatalog::AddScannedLists(PluginLists found) {
    FinishPluginListing();
    for (VstPluginInfo& info : found.instruments)
        m_lists.instruments.push_back(std::move(info));
    for (VstPluginInfo& info : found.effects)
        m_lists.effects.push_back(std::move(info));
    m_lists.dropped = std::move(found.dropped);
    LogDroppedPlugins(m_lists.dropped);
    ListsIn();
}

void CPluginCatalog::LogDroppedPlugins(const std::vector<DroppedPlugin>& dropped) const {
    const PluginScanRules& rules = m_services.scanRules;
    for (const DroppedPlugin& library : dropped) {
        // Any reason other than a timeout or a crash is logged as a probe that could not be
        // started.
        const std::string why =
            library.reason == kProbeTimedOut
                ? "its probe timed out (no answer within " + std::to_string(rules.limitMs) +
                      " ms beside other probes, nor within " + std::to_string(rules.aloneLimitMs) + " ms alone)"
            : library.reason == kProbeCrashed ? std::string("its probe crashed, also when probed alone")
                                              : std::string("its probe could not be started, also alone");
        WriteDebugLog("plug-in scan: left out " + NativePath(library.path) + ": " + why);
    }
}

int CPluginCatalog::RemoveScannedPlugins() {
    const auto scanned = [](const VstPluginInfo& info) { return info.scanned == 1; };
    m_lists.dropped.clear();
    // Counts both lists together: 3 instruments and 5 effects removed give 8.
    return static_cast<int>(std::erase_if(m_lists.instruments, scanned) + std::erase_if(m_lists.effects, scanned));
}

int CPluginCatalog::ScanFolder(const QString& folder, std::vector<QString>& paths, int recursive) {
    std::set<QString> visited;
    return ScanPluginFolder(folder, paths, recursive, visited);
}

PluginProbeResult CPluginCatalog::ProbePlugin(const QString& path) const {
    return ProbeAll({path}, m_services.probe, m_services.scanRules).front();
}

bool CPluginCatalog::AddScannedPlugin(const QString& path, int scanned) {
    return FilePlugin(path, ProbePlugin(path), scanned, m_lists);
}

bool CPluginCatalog::SavePluginList() {
    return m_services.writePluginList && m_services.writePluginList(m_lists);
}

void CPluginCatalog::NotifyListsChanged() {
    if (m_services.listsChanged)
        m_services.listsChanged();
}

void CPluginCatalog::ReloadPluginList() {
    // Emptied first, so that without a reader the old entries do not linger.
    m_lists = {};
    if (m_services.readPluginList)
        m_services.readPluginList(m_lists);
    ListsIn();
}

void CPluginCatalog::StartPluginListing() {
    // The thread stays joinable after its lists are taken, until something joins it. Assigning a
    // new thread over a joinable one would terminate the program.
    if (m_listing || m_listWorker.joinable())
        return;
    const QString listPath = m_services.listPath.isEmpty() ? GetVstListPath() : m_services.listPath;
    const bool autoCheck = !m_services.autoCheck || m_services.autoCheck();
    // The saved list is used only when the automatic check is off, a reader is set and the file
    // exists; otherwise the folders are scanned. A missing autoCheck service counts as on.
    const bool fromFile = !autoCheck && m_services.readPluginList && QFileInfo::exists(listPath);
    m_listing = true;
    // Made before the worker starts, as the worker posts through it.
    m_poster = std::make_unique<platform::CUiPoster>();
    m_listWorker = std::thread([this, fromFile, scan = FolderScan(), read = m_services.readPluginList] {
        PluginLists lists;
        if (fromFile)
            read(lists);
        else
            lists = scan(&m_stopListing, {});
        // A stopped scan's lists lack what it never asked: handed over, they
        // could be saved as the user's list and lose plug-ins at the next start.
        if (m_stopListing.load())
            return;
        {
            const std::lock_guard lock(m_listedLock);
            m_listed = std::move(lists);
        }
        // Joined before the poster goes, so the call always arrives while the catalog lives.
        m_poster->Post([this] { TakeListedPlugins(); });
    });
}

// Joins without taking the lists, which is all the destructor needs; a second call does nothing.
void CPluginCatalog::WaitForPluginListing() {
    if (m_listWorker.joinable())
        m_listWorker.join();
}

void CPluginCatalog::FinishPluginListing() {
    if (!m_listing)
        return;
    WaitForPluginListing();
    TakeListedPlugins();
}

void CPluginCatalog::TakeListedPlugins() {
    std::optional<PluginLists> lists;
    {
        const std::lock_guard lock(m_listedLock);
        // The swap leaves m_listed empty, so the lists are taken once. After FinishPluginListing
        // has taken them, the call already posted finds nothing and returns.
        lists.swap(m_listed);
    }
    if (!lists)
        return;
    m_lists = std::move(*lists);
    // Cleared before ListsIn, so a callback that reaches FinishPluginListing returns at once.
    m_listing = false;
    LogDroppedPlugins(m_lists.dropped);
    ListsIn();
}

void CPluginCatalog::ListsIn() {
    NotifyListsChanged();
    m_listsIn = true;
    RunWhenListsIn();
}

// Holds one action: a later call replaces one still waiting. With the lists already in, the action
// runs before this returns.
void CPluginCatalog::WhenPluginListsIn(std::function<void()> then) {
    m_whenListsIn = std::move(then);
    RunWhenListsIn();
}

void CPluginCatalog::RunWhenListsIn() {
    // The member is emptied before the call, so the action runs once and may itself register the
    // next one.
    if (HasPluginLists() && m_whenListsIn)
        std::exchange(m_whenListsIn, nullptr)();
}

// Replaces whatever name each instrument had; effects keep theirs.
void CPluginCatalog::NameInstrumentsByFile() {
    for (VstPluginInfo& info : m_lists.instruments)
        info.pluginname = GetPathTitle(info.pathname);
}
