/*
 * Measures a growing log file and counts three kinds of JACK report between two byte offsets: a
 * caller takes End before and after a stretch and passes both to Count.
 */
#include "bench/playback/ServerLog.h"

#include <fstream>
#include <regex>

namespace nvbench {

std::size_t CServerLog::End() const {
    std::ifstream file(m_path, std::ios::binary | std::ios::ate);
    return file ? static_cast<std::size_t>(file.tellg()) : 0;
}

ServerReports CServerLog::Count(std::size_t from, std::size_t to) const {
    // JACK 2's wording, as jackd prints it.
    static const std::regex notFinished(R"(client = (.+) was not finished)");
    static const std::regex finishedLate(R"(client (.+) finished after current callback)");
    static const std::regex driverOverrun(R"(Driver::Process XRun = )");
    ServerReports reports;
    std::ifstream file(m_path, std::ios::binary);
    file.seekg(static_cast<std::streamoff>(from));
    std::string line;
    // A line belongs to the stretch in which it starts, even if it ends past `to`. When the file
    // cannot be opened, tellg gives -1, which converts to the largest size_t and ends the loop
    // with empty reports.
    while (static_cast<std::size_t>(file.tellg()) < to && std::getline(file, line)) {
        std::smatch match;
        if (std::regex_search(line, match, notFinished))
            ++reports.notFinished[match[1]];
        else if (std::regex_search(line, match, finishedLate))
            ++reports.finishedLate[match[1]];
        else if (std::regex_search(line, driverOverrun))
            ++reports.driverOverruns;
    }
    return reports;
}

} // namespace nvbench
