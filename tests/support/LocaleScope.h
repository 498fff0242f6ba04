#pragma once

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

namespace nvtest {

// Sets the locale variables the interface language follows for one test and
// puts them back afterwards.
class CLocaleScope {
public:
    // LC_ALL is set to the name (an empty name unsets it); LC_MESSAGES and LANG
    // are unset, so the name alone decides.
    explicit CLocaleScope(const std::string& name) {
        for (std::size_t i = 0; i < kVariables.size(); ++i) {
            if (const char* value = std::getenv(kVariables[i]))
                m_saved[i] = value;
            ::unsetenv(kVariables[i]);
        }
        Set("LC_ALL", name);
    }
    ~CLocaleScope() {
        for (std::size_t i = 0; i < kVariables.size(); ++i) {
            if (m_saved[i])
                ::setenv(kVariables[i], m_saved[i]->c_str(), 1);
            else
                ::unsetenv(kVariables[i]);
        }
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

    static void Set(const char* variable, const std::string& value) {
        if (value.empty())
            ::unsetenv(variable);
        else
            ::setenv(variable, value.c_str(), 1);
    }

private:
    static constexpr std::array<const char*, 3> kVariables{"LC_ALL", "LC_MESSAGES", "LANG"};
    std::array<std::optional<std::string>, kVariables.size()> m_saved;
};

} // namespace nvtest
