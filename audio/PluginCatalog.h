#pragma once

#include "audio/PluginScan.h"
#include "platform/gui/UiPoster.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// The plug-in folders and the plug-in lists (instruments and effects) the
// engine offers: the folders file, the list file, the scans of the folders and
// the start-up's listing on a worker. It loads nothing and fills no widget: it
// tells whoever offers the lists when they changed (listsChanged).
//
// Threads:
// - The user-interface thread (the one that built it) calls every member but
//   FolderScan's job and WaitForPluginListing.
// - The listing worker (StartPluginListing) reads the list file or scans the
//   folders (FolderScan), with the probes in child processes on threads of its
//   own; it touches nothing but the hand-over box, and hands the lists it made
//   to the user-interface thread through the poster, which puts them in.
//   FinishPluginListing takes them at once, waiting for the worker. The
//   catalog's destruction stops it (the running probes' children are killed,
//   probes not yet begun are left out, and it hands nothing over) and waits
//   for it.
// - Every scan (the start-up's, RescanPlugins, the plug-in settings dialog's
//   Update Plugins) is FolderScan: the same folders, probe and rules give the
//   same lists. Its job holds copies of them and runs on any thread.
class CPluginCatalog {
public:
    struct Services {
        // What a library is; any thread. Null: the start-up leaves the lists
        // empty and a scan finds nothing.
        PluginProbeFunction probe;
        // How every scan probes.
        PluginScanRules scanRules;
        // The folders file; empty: GetPluginFoldersPath().
        QString foldersPath;
        // Whether the start-up scans the folders even when the list file exists
        // ("VST_AUTO_CHECK"); null: it does.
        std::function<bool()> autoCheck;
        // The list file; empty: GetVstListPath().
        QString listPath;
        // Reads the list file into the lists (on the listing worker; the reader
        // shows its own failures on the user-interface thread).
        std::function<void(PluginLists&)> readPluginList;
        // Writes the lists to the list file; whether it was written.
        std::function<bool(const PluginLists&)> writePluginList;
        // Runs on the user-interface thread whenever the lists changed, so that
        // what offers them is filled again; null tells no one.
        std::function<void()> listsChanged;
    };

    // The folders are read from the folders file.
    explicit CPluginCatalog(Services services);
    ~CPluginCatalog();
    CPluginCatalog(const CPluginCatalog&) = delete;
    CPluginCatalog& operator=(const CPluginCatalog&) = delete;

    const std::vector<VstPluginInfo>& InstrumentList() const { return m_lists.instruments; }
    const std::vector<VstPluginInfo>& EffectList() const { return m_lists.effects; }
    // Who is told that the lists changed, once the frame is there.
    void SetListsChanged(std::function<void()> changed) { m_services.listsChanged = std::move(changed); }
    // Tells whoever offers the lists to fill them again.
    void NotifyListsChanged();

    // The plug-in folders.
    const std::vector<QString>& GetPluginFolders() const { return m_folders; }
    // The folders file into the folder list: the default folders when it is
    // missing or foreign, the list as it was when it holds no folder.
    void LoadPluginFolders();
    // The folder list into the folders file, replaced only once wholly written.
    bool SavePluginFolders();
    // False when the list holds the path already (in any case).
    bool AddPluginFolder(const QString& path);
    // Removes the first folder equal to the path in any case. Returns 1.
    int RemovePluginFolder(const QString& path);

    // The start-up's lists, made on the worker: the list file when
    // "VST_AUTO_CHECK" is off and the file exists, else a scan. Once.
    void StartPluginListing();
    // Whether the listing worker has not handed its lists over yet.
    bool IsListingPlugins() const { return m_listing; }
    // Whether lists are in and no worker is making new ones.
    bool HasPluginLists() const { return m_listsIn && !m_listing; }
    // Waits for the listing worker, if one was started and not yet waited
    // for; any one thread (the user-interface thread may wait for it from a
    // worker of its own while it shows a progress window).
    void WaitForPluginListing();
    // Puts in the worker's lists now, waiting for the worker if it still runs;
    // nothing when they were handed over already.
    void FinishPluginListing();
    // Runs `then` once the lists are in (handed over by the worker, read from
    // the list file or added by a scan): at once when they are, else when the
    // worker hands them over. Only the latest waits; an empty function drops it.
    void WhenPluginListsIn(std::function<void()> then);

    // Scans every folder and adds what it finds to the lists (whose earlier
    // records stay; the start-up's lists are put in first, waited for if need
    // be). Returns 1.
    int RescanPlugins();
    // Removes the records of scans and of the list file; the number removed.
    int RemoveScannedPlugins();
    // What a scan found, added to the lists (after the start-up's, waited for
    // if need be), and its report kept as the last scan's.
    void AddScannedLists(PluginLists found);
    // The scan of the folders as they are now, with the probe and rules; it
    // gives the lists with their report.
    using FolderScanJob =
        std::function<PluginLists(const std::atomic<bool>* cancel, const PluginScanProgress& progress)>;
    FolderScanJob FolderScan() const;
    // What the last scan left out and why (none after lists read from the list
    // file or RemoveScannedPlugins).
    const std::vector<DroppedPlugin>& DroppedPlugins() const { return m_lists.dropped; }
    // Appends the libraries of the folder (and, with recursive 1, of its
    // sub-folders) to the paths; the number of paths afterwards.
    int ScanFolder(const QString& folder, std::vector<QString>& paths, int recursive);
    // Probes the library by the scan's rules and files it in its list; false
    // when it is no plug-in or gave no answer.
    bool AddScannedPlugin(const QString& path, int scanned);
    // What a library is, asked by the scan's rules (a second time alone when
    // the first try got no answer).
    PluginProbeResult ProbePlugin(const QString& path) const;
    bool SavePluginList();
    // Reads the list file into empty lists.
    void ReloadPluginList();
    // Every instrument named by its file title.
    void NameInstrumentsByFile();

private:
    // The lists the worker left in the hand-over box, if still there.
    void TakeListedPlugins();
    // What a scan left out, named in the debug log with why.
    void LogDroppedPlugins(const std::vector<DroppedPlugin>& dropped) const;
    // The lists are in: whoever offers them is told, and what waits for them runs.
    void ListsIn();
    void RunWhenListsIn();

    Services m_services;
    PluginLists m_lists;
    std::vector<QString> m_folders;
    bool m_listing = false;
    bool m_listsIn = false;
    // What waits for the lists (WhenPluginListsIn).
    std::function<void()> m_whenListsIn;
    // The worker's outcome reaches the user-interface thread through it.
    std::unique_ptr<platform::CUiPoster> m_poster;
    std::atomic<bool> m_stopListing{false};
    // The worker's lists until the user-interface thread takes them.
    std::mutex m_listedLock;
    std::optional<PluginLists> m_listed;
    // Joined by the destructor.
    std::thread m_listWorker;
};
