#pragma once

#include <string_view>

// A development log: each call appends one line of text (in the ANSI code page)
// to "logo.txt" in the program folder. Nothing is reported when the file cannot
// be written.
class NvDebug {
public:
    virtual ~NvDebug() = default;
    static void WriteLog(std::string_view text);
};

void WriteDebugLog(std::string_view text);
