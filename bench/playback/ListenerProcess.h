#pragma once

#include "tests/support/JackHarness.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/types.h>
#include <vector>

namespace nvbench {

// A note-on or other message the listener heard, placed on CLOCK_MONOTONIC
// where the cycle that received it began plus its offset in the cycle.
struct Heard {
    std::int64_t monotonicNanos;
    std::vector<unsigned char> bytes;
};

// Everything the listener kept since it was last cleared.
struct Hearing {
    bool realTime = false;
    std::vector<Heard> messages;
    std::vector<nvtest::CMidiCatcher::Span> cycles;
    std::vector<nvtest::CMidiCatcher::MissedRange> missed;
};

// The benchmark's listener, "nvcatcher:in", in a process of its own (this
// program started again with kListenFlag): it shares nothing with the program
// under test but the JACK server, so what it counts is what reached it. It is
// driven over its standard input and output, one line a request.
//
// Threads: one, the one that starts it.
class CListenerProcess {
public:
    static constexpr const char* kListenFlag = "--listen";

    CListenerProcess() = default;
    CListenerProcess(const CListenerProcess&) = delete;
    CListenerProcess& operator=(const CListenerProcess&) = delete;
    // Ends the listener and waits for it.
    ~CListenerProcess();

    // Starts the program at `self` as the listener on the running server;
    // false when it does not come up.
    bool Start(const std::string& self);
    // Waits until an output is connected to the listener's input.
    bool WaitForConnection();
    // Forgets what was heard so far.
    void Clear();
    struct Mark {
        std::uint64_t xruns = 0;
        nvtest::CMidiCatcher::Cycle last;
    };
    // The xruns the listener was told of and the last cycle it ran.
    Mark Now();
    Hearing Take();

private:
    // Sends the request; its answer's first line.
    std::string Ask(const char* request);

    pid_t m_pid = -1;
    std::FILE* m_requests = nullptr;
    std::FILE* m_answers = nullptr;
};

// The listener's own main: answers the requests on standard input until it ends.
int RunListener();

} // namespace nvbench
