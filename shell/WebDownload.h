#pragma once

#include "shell/WebTransfer.h"

#include <QByteArray>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <memory>

namespace platform {
class CUiPoster;
}

// Fetches one file from the web, afresh (no cache answers), into a file of the
// program's or into memory. Only https addresses are fetched (plain http only
// from this machine's loopback, which tests serve); a redirect may not change
// the scheme, host or port; a body over the downloader's cap (kMaxBytes unless
// it is made with another) is refused, and a transfer that stalls longer than
// the time-out fails. The file is written, through platform::SaveFileSafely,
// only when the whole body arrived, so a failed fetch never leaves a file behind.
//
// The fetching itself is done by the program's web module (WebTransfer.h),
// loaded at the first fetch; without it a fetch fails.
//
// Threads: made, used and destroyed on the user-interface thread. Qt's network
// access moves the bytes apart from it, so nothing here waits; the result
// reaches the caller through the poster, after Qt's handling of the reply has
// ended, so the caller may open a modal window from it.
class CWebDownload {
public:
    static constexpr qint64 kMaxBytes = 64 * 1024;
    static constexpr int kTimeoutMs = 20000;

    enum class Result {
        kSaved,    // the file holds the body
        kRefused,  // an address or redirect that may not be fetched
        kTooLarge, // the body is over the cap
        kFailed,   // no answer, an error status, or the time-out
        kNotSaved  // the body arrived but the file could not be written
    };
    using Done = std::function<void(Result)>;
    // The body is empty unless the result is kSaved.
    using Fetched = std::function<void(Result, const QByteArray& body)>;

    explicit CWebDownload(platform::CUiPoster& poster, int timeoutMs = kTimeoutMs, qint64 maxBytes = kMaxBytes);
    ~CWebDownload();
    CWebDownload(const CWebDownload&) = delete;
    CWebDownload& operator=(const CWebDownload&) = delete;

    // Starts fetching the address into the file; done runs once, later, with
    // the result. A fetch still running is abandoned: its done never runs, nor
    // does the done of a fetch running when the downloader goes.
    void Start(const QUrl& address, const std::filesystem::path& target, Done done);
    // The same, with the whole body handed to fetched instead of a file (kSaved
    // then means the body arrived whole).
    void Fetch(const QUrl& address, Fetched fetched);
    bool IsRunning() const { return m_transfer != nullptr && m_transfer->IsRunning(); }

    // Whether the address may be fetched at all.
    static bool IsAllowedAddress(const QUrl& address);

private:
    void Finish(Result result, const QByteArray& body = {});

    platform::CUiPoster& m_poster;
    const int m_timeoutMs;
    const qint64 m_maxBytes;
    // Made at the first fetch.
    std::unique_ptr<CWebTransfer> m_transfer;
    Fetched m_done;
    // The posted results reach the caller only while this lives.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
