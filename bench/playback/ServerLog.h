#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace nvbench {

// What the JACK server itself reported of a stretch of its cycles: per client,
// the cycles it had not finished when the next began ("was not finished") and
// those it finished after the server had moved on ("finished after current
// callback"); and the cycles the server's own driver overran (its "XRun =
// N usec" lines), which are the machine's, not any client's.
struct ServerReports {
    std::map<std::string, int> notFinished;
    std::map<std::string, int> finishedLate;
    int driverOverruns = 0;
};

// The file the JACK server writes its output to.
class CServerLog {
public:
    explicit CServerLog(std::string path) : m_path(std::move(path)) {}
    const std::string& Path() const { return m_path; }
    // How far the server has written.
    std::size_t End() const;
    // What the server reported between the two places.
    ServerReports Count(std::size_t from, std::size_t to) const;

private:
    const std::string m_path;
};

} // namespace nvbench
