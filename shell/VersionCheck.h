#pragma once

#include "shell/WebDownload.h"

#include <QUrl>

#include <cstdint>
#include <functional>

class CAppSettings;

// The look for a newer version of the program, which the user turns on with
// the setting "SHOW_NEW_VERSION" (off unless chosen): the web settings file is
// fetched again from the online score server, and when the version it names is
// above the threshold the user is offered the download page. The developer's
// own check and writing of that file go through here too.
//
// Threads: user-interface thread only. A check returns at once; its end comes
// later, posted to the same thread, so start-up never waits for the network.
class CVersionCheck {
public:
    // What the check asks of the windows: the offer of the newer version (true
    // when the user wants its page) and the opening of a page.
    struct Hooks {
        std::function<bool(std::int32_t version)> offerDownload;
        std::function<void(const QUrl& page)> openPage;
    };
    // The version read, or 0 when the check is off, the file did not arrive or
    // the product variant has no version key.
    using Done = std::function<void(std::int32_t version)>;

    // The developer's check offers any version above this one.
    static constexpr std::int32_t kDeveloperThreshold = 1100;

    CVersionCheck(CAppSettings& settings, platform::CUiPoster& poster, Hooks hooks,
                  int timeoutMs = CWebDownload::kTimeoutMs);

    // The start-up check against the program's own version; with the setting
    // off, nothing at all happens (done is not run).
    void CheckNewVersion(Done done = {});
    // The developer's check, against kDeveloperThreshold; done runs also when
    // the setting is off (with 0).
    void CheckWebVersion(Done done);
    // The developer writes the web settings file by hand; false when it could
    // not be written.
    bool WriteWebVersion(std::int32_t version) const;
    // From the start of a check until its offer is answered.
    bool IsRunning() const { return m_running; }

    // The program's download page with the online pages' anchor.
    QUrl DownloadPage() const;
    // Where the web settings file is fetched from.
    QUrl WebSettingsAddress() const;

private:
    // Fetches the file afresh; its reading follows when the fetch ends.
    void Run(std::int32_t threshold, Done done);
    void OnFetched(CWebDownload::Result result, std::int32_t threshold, const Done& done);

    CAppSettings& m_settings;
    Hooks m_hooks;
    CWebDownload m_download;
    bool m_running = false;
};
