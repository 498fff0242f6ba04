/*
 * Appends lines to a log file opened and closed within each call, keeping nothing buffered
 * between.
 */
#include "platform/DebugLog.h"

#include "platform/AppPaths.h"

#include <fstream>

void NvDebug::WriteLog(std::string_view text) {
    std::ofstream log(platform::ProgramFolder() / "logo.txt", std::ios::out | std::ios::app);
    log << text << '\n';
}

void WriteDebugLog(std::string_view text) { NvDebug::WriteLog(text); }
