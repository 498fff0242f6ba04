#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// The error that readers, ports and the tick chain raise: it carries one of the
// program's own fixed texts (UTF-8), which the operation's entry point shows.
class CTextError : public std::runtime_error {
public:
    explicit CTextError(const std::string& text) : std::runtime_error(text) {}
    explicit CTextError(const char* text) : std::runtime_error(text) {}
};

} // namespace platform
