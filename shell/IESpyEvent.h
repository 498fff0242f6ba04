#pragma once

#include "shell/WebDownload.h"

#include <QString>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

// The online score library's downloads: a click on a link to a song or style
// file fetches it into the program's folders instead of showing it. Songs go
// to the web files folder and are handed on to be opened, styles go to the
// styles folder; the web settings file is fetched for the version check.
//
// What arrives is kept only when the link's own address may be fetched
// (https, plain http only from the loopback), its local name is a plain file
// name of a song or style kind, the body is within kMaxFileBytes and begins as
// its kind must; it is written under a temporary name and renamed to the next
// free name, so no file is ever replaced. Nothing downloaded is run.
//
// Threads: made, used and destroyed on the user-interface thread. Each
// download is one reply of Qt's network access, at most one per address at a
// time; its result comes back through the poster with its own path, and the
// replies still running end when the sink goes.
class CIESpyEvent {
public:
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

    // Why a download gave no file.
    enum class Failure {
        kNone,
        kRefused,      // the address or a redirect may not be fetched
        kBadName,      // the address gives no plain file name of its kind
        kTooLarge,     // over the cap
        kFailed,       // no answer, an error status or the time-out
        kNotSaved,     // the file could not be written
        kWrongContent, // the bytes are not a file of the kind
        kBusy          // the address is being fetched already
    };
    // A finished download: the kind, the local path (empty on failure) and why
    // it failed.
    struct Outcome {
        int kind = 0;
        QString path;
        Failure failure = Failure::kNone;
    };
    struct Hooks {
        std::function<void(const Outcome&)> songArrived;
        std::function<void(const Outcome&)> styleArrived;
        std::function<void(const Outcome&)> webSettingsArrived;
        std::function<void(const Outcome&)> failed;
    };
    struct Folders {
        std::filesystem::path songs;
        std::filesystem::path styles;
        // The web settings file, replaced by each fetch of it.
        std::filesystem::path webSettingsFile;
    };

    CIESpyEvent(platform::CUiPoster& poster, Folders folders, Hooks hooks, int timeoutMs = CWebDownload::kTimeoutMs);
    ~CIESpyEvent();
    CIESpyEvent(const CIESpyEvent&) = delete;
    CIESpyEvent& operator=(const CIESpyEvent&) = delete;

    // A click on a link with its own address: the kind is kept; a song kind
    // starts DownloadSongThread, a style DownloadStyleThread, anything else
    // nothing. Returns the kind.
    int OnClick(const QString& address);
    // The same classification and start for the link text given.
    int StartDownload(const QString& linkText) { return OnClick(linkText); }
    // The web settings file fetched afresh from the address.
    void DownloadWebSettings(const QUrl& address);

    void DownloadSongThread(const QString& address);
    void DownloadStyleThread(const QString& address);
    void DownloadWebSettingsThread(const QString& address);

    // The file at the address into the folder under its plain name; done gets
    // the outcome later, also for a download refused at once.
    using Done = std::function<void(const Outcome&)>;
    void DownloadToFolder(const std::filesystem::path& folder, const QString& address, int kind, Done done);
    // The encoded address fetched; the body, once checked for the kind, written
    // to the next free path of the name in the folder.
    void DownloadUrlToFile(const std::filesystem::path& folder, const QString& name, const QString& address, int kind,
                           Done done);

    static Failure FailureOf(CWebDownload::Result result);

    // The time-out of the downloads started from now on.
    void SetTimeoutMs(int timeoutMs) { m_timeoutMs = timeoutMs; }

    // The kind of the last click.
    int Kind() const { return m_kind; }
    // Whether the address is being fetched.
    bool IsDownloading(const QString& address) const { return m_running.count(address) != 0; }
    std::size_t RunningCount() const { return m_running.size(); }

private:
    void Report(const Outcome& outcome, const std::function<void(const Outcome&)>& arrived) const;
    // The outcome posted, so that it always comes after the call that started it.
    void Post(Done done, Outcome outcome);

    platform::CUiPoster& m_poster;
    Folders m_folders;
    Hooks m_hooks;
    int m_timeoutMs;
    int m_kind = 0;
    std::map<QString, std::unique_ptr<CWebDownload>> m_running;
    std::unique_ptr<CWebDownload> m_webSettings;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
