#pragma once

#include <QByteArray>
#include <QUrl>

#include <functional>

// One fetch over the network at a time, made by the program's web module
// (libnv_web_transfer.so), which the web downloads load when they first fetch:
// Qt Network and the libraries it needs (Kerberos, the proxy resolver) are then
// loaded by the runs that go to the web instead of at every start.
//
// Threads: made, used and destroyed on the user-interface thread; Qt's network
// access moves the bytes apart from it.
class CWebTransfer {
public:
    enum class Outcome {
        kArrived,  // the whole body, within the cap
        kRefused,  // a redirect that may not be followed
        kTooLarge, // the body is over the cap
        kFailed    // no answer, an error status, or the time-out
    };
    // The body is empty unless it arrived.
    using Finished = std::function<void(Outcome, const QByteArray& body)>;
    // Whether a redirect to the address may be followed.
    using RedirectCheck = std::function<bool(const QUrl& to)>;

    virtual ~CWebTransfer() = default;

    // Fetches the address afresh (no cache answers); finished runs once, from
    // Qt's handling of the reply. A fetch still running is abandoned first: its
    // finished never runs, nor does that of a fetch running when this goes.
    virtual void Get(const QUrl& address, int timeoutMs, qint64 maxBytes, RedirectCheck mayRedirect,
                     Finished finished) = 0;
    // Abandons the running fetch, if any; its finished never runs.
    virtual void Abandon() = 0;
    virtual bool IsRunning() const = 0;
};

// The module's one entry point: a new transfer, which the caller owns.
using MakeWebTransferEntry = CWebTransfer* (*)();
inline constexpr const char* kMakeWebTransferEntryName = "NvMakeWebTransfer";
