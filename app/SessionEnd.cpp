#include "app/SessionEnd.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP};

// A signal handler reaches nothing but static data: the socket it writes to and
// whether a signal waits to be handled, set while a CSessionEnd exists, and the
// handling it replaced.
std::atomic<int> g_signalSocket{-1};
std::atomic<bool> g_signalPending{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "used from a signal handler");
struct sigaction g_previous[std::size(kSignals)];

void OnSignal(int signal) {
    if (g_signalPending.exchange(true)) {
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // Nothing more can be done here when the socket is full: the run ends anyway.
    [[maybe_unused]] const ssize_t written = ::write(g_signalSocket.load(), &number, 1);
    errno = saved;
}

// The set of those of our signals that the pick accepts.
template <class Pick>
sigset_t SignalSet(const Pick& pick) {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kSignals) {
        if (pick(signal))
            sigaddset(&set, signal);
    }
    return set;
}

} // namespace

CSessionEnd::CSessionEnd(std::function<void()> onSaveRequest, std::function<void(int signal)> onSignal)
    : m_onSaveRequest(std::move(onSaveRequest)), m_onSignal(std::move(onSignal)) {
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
            if (m_onSaveRequest)
                m_onSaveRequest();
        });
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_sockets) != 0)
        return;
    g_signalSocket.store(m_sockets[0]);
    m_notifier = new QSocketNotifier(m_sockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { ReadSignals(); });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
    // A run started with the signals blocked (a launcher's mask is inherited)
    // would never hear them; one that came meanwhile is handled now.
    const sigset_t ours = SignalSet([](int) { return true; });
    ::pthread_sigmask(SIG_UNBLOCK, &ours, &m_previousMask);
}

CSessionEnd::~CSessionEnd() {
    if (m_sockets[0] < 0)
        return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    const sigset_t blocked = SignalSet([this](int signal) { return sigismember(&m_previousMask, signal) == 1; });
    ::pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
    g_signalSocket.store(-1);
    g_signalPending.store(false);
    delete m_notifier;
    ::close(m_sockets[0]);
    ::close(m_sockets[1]);
}

void CSessionEnd::ReadSignals() {
    unsigned char number = 0;
    while (::read(m_sockets[1], &number, 1) == 1) {
        g_signalPending.store(false);
        if (m_onSignal)
            m_onSignal(number);
    }
}
