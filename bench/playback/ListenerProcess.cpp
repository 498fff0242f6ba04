/*
 * Runs a MIDI catcher in a child process and drives it over two pipes with a line protocol. The
 * parent's side spawns the program again, waits for "ready", then sends one request at a time and
 * reads its whole answer before the next, since only their order ties answers to requests. The
 * child's side, RunListener, loops over standard input and prints the answers. What one side
 * prints the other parses field by field, so both must change together.
 */
#include "bench/playback/ListenerProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cinttypes>
#include <cstring>
#include <sstream>

extern char** environ;

namespace nvbench {
namespace {

// An empty line and the end of the file both come back as an empty string, which the reading loops
// take as the end, so no request or answer may be a blank line.
std::string ReadLine(std::FILE* file) {
    std::string line;
    for (int c = std::fgetc(file); c != EOF && c != '\n'; c = std::fgetc(file))
        line.push_back(static_cast<char>(c));
    return line;
}

} // namespace

bool CListenerProcess::Start(const std::string& self) {
    int requests[2];
    int answers[2];
    if (::pipe(requests) != 0)
        return false;
    if (::pipe(answers) != 0) {
        ::close(requests[0]);
        ::close(requests[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, requests[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, answers[1], STDOUT_FILENO);
    // The child drops the parent's ends: if it kept a write end of its own standard input, it
    // would never see that input end, and the destructor's wait would hang.
    posix_spawn_file_actions_addclose(&actions, requests[1]);
    posix_spawn_file_actions_addclose(&actions, answers[0]);
    std::string path = self;
    std::string flag = kListenFlag;
    char* argv[] = {path.data(), flag.data(), nullptr};
    const int spawned = ::posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(requests[0]);
    ::close(answers[1]);
    m_requests = ::fdopen(requests[1], "w");
    m_answers = ::fdopen(answers[0], "r");
    // posix_spawn reports failure by its return value and leaves the pid unspecified, so it is
    // reset to keep the destructor from waiting on it.
    if (spawned != 0)
        m_pid = -1;
    // A child that exits before it is ready closes its output, and the empty line read then makes
    // this false.
    return m_pid > 0 && m_requests != nullptr && m_answers != nullptr && ReadLine(m_answers) == "ready";
}

CListenerProcess::~CListenerProcess() {
    // Closing the requests ends the child's loop, so it must come before the wait, which would
    // otherwise block forever.
    if (m_requests != nullptr)
        std::fclose(m_requests);
    if (m_answers != nullptr)
        std::fclose(m_answers);
    if (m_pid > 0)
        ::waitpid(m_pid, nullptr, 0);
}

std::string CListenerProcess::Ask(const char* request) {
    std::fprintf(m_requests, "%s\n", request);
    std::fflush(m_requests);
    return ReadLine(m_answers);
}

bool CListenerProcess::WaitForConnection() { return Ask("connect") == "1"; }

void CListenerProcess::Clear() { Ask("clear"); }

CListenerProcess::Mark CListenerProcess::Now() {
    Mark mark;
    std::istringstream(Ask("mark")) >> mark.xruns >> mark.last.frame >> mark.last.monotonicNanos;
    return mark;
}

Hearing CListenerProcess::Take() {
    Hearing hearing;
    hearing.realTime = Ask("take") == "1";
    // "end" closes the list; an empty line means the child's output has ended, and what was read
    // so far is returned.
    for (std::string line = ReadLine(m_answers); !line.empty() && line != "end"; line = ReadLine(m_answers)) {
        std::istringstream fields(line.substr(2));
        if (line[0] == 'm') {
            Heard heard{};
            std::size_t length = 0;
            fields >> heard.monotonicNanos >> length;
            // The byte is read into a size_t so that its text is taken as a number, not a
            // character: "m 5000 3 144 60 100" gives the time 5000 and the bytes 144, 60 and 100.
            for (std::size_t i = 0, byte = 0; i < length && fields >> byte; ++i)
                heard.bytes.push_back(static_cast<unsigned char>(byte));
            hearing.messages.push_back(std::move(heard));
        } else if (line[0] == 'c') {
            nvtest::CMidiCatcher::Span span{};
            fields >> span.frame >> span.frames >> span.startNanos >> span.nextNanos;
            hearing.cycles.push_back(span);
        } else if (line[0] == 'x') {
            nvtest::CMidiCatcher::MissedRange range{};
            fields >> range.first >> range.end >> range.startNanos >> range.endNanos;
            hearing.missed.push_back(range);
        }
    }
    return hearing;
}

int RunListener() {
    // The requests come one at a time; the answers go out whole.
    nvtest::CMidiCatcher catcher;
    if (!catcher.Open())
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    for (std::string request = ReadLine(stdin); !request.empty(); request = ReadLine(stdin)) {
        if (request == "connect") {
            std::printf("%d\n", catcher.WaitForConnection() ? 1 : 0);
        } else if (request == "clear") {
            catcher.Clear();
            std::printf("ok\n");
        } else if (request == "mark") {
            const nvtest::CMidiCatcher::Cycle last = catcher.LastCycle();
            std::printf("%" PRIu64 " %u %" PRId64 "\n", catcher.Xruns(), last.frame, last.monotonicNanos);
        } else if (request == "take") {
            std::printf("%d\n", catcher.ProcessThreadIsRealTime() ? 1 : 0);
            for (const nvtest::CMidiCatcher::Received& message : catcher.Messages()) {
                std::printf("m %" PRId64 " %zu", message.monotonicNanos, message.bytes.size());
                for (unsigned char byte : message.bytes)
                    std::printf(" %u", byte);
                std::printf("\n");
            }
            for (const nvtest::CMidiCatcher::Span& span : catcher.Cycles())
                std::printf("c %u %u %" PRId64 " %" PRId64 "\n", span.frame, span.frames, span.startNanos, span.nextNanos);
            for (const nvtest::CMidiCatcher::MissedRange& range : catcher.MissedCycles())
                std::printf("x %u %u %" PRId64 " %" PRId64 "\n", range.first, range.end, range.startNanos, range.endNanos);
            std::printf("end\n");
        } else {
            std::printf("?\n");
        }
        // Output to a pipe is fully buffered, so without this flush the parent would wait for an
        // answer still held here.
        std::fflush(stdout);
    }
    return 0;
}

} // namespace nvbench
