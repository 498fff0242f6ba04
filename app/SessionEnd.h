#pragma once

#include <QObject>

#include <csignal>
#include <functional>

class QSocketNotifier;

// What ends the program's session from outside, told on the user-interface
// thread that makes this object: the signals SIGTERM and SIGHUP (the system or
// the terminal ending the run), and the desktop's session manager asking the
// program to keep its data before a logout. One object at a time; it puts the
// signals' earlier handling back when it goes. The signals are unblocked on the
// thread that makes it while it lives. A second signal that comes before the
// first was handled (the user-interface thread is busy) ends the process at
// once, as the signal would without this object.
class CSessionEnd : public QObject {
public:
    // onSaveRequest: the session manager asks, and the run may go on afterwards.
    // onSignal: a signal came (its number); the run is to end.
    CSessionEnd(std::function<void()> onSaveRequest, std::function<void(int signal)> onSignal);
    ~CSessionEnd() override;
    CSessionEnd(const CSessionEnd&) = delete;
    CSessionEnd& operator=(const CSessionEnd&) = delete;

private:
    void ReadSignals();

    std::function<void()> m_onSaveRequest;
    std::function<void(int)> m_onSignal;
    // The signal handler writes each signal's number into this pair of sockets;
    // the notifier reads them on the user-interface thread.
    int m_sockets[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
    // The signal mask of the thread before, which blocked the signals again when it did.
    sigset_t m_previousMask{};
};
