#pragma once

#include <exception>

namespace midi {

// Runs a series of steps that must all be tried, such as the note-offs that
// silence the output: a failing step does not stop the others, and the first
// failure is thrown once they are done.
class CFirstFailure {
public:
    template <typename Step> void Try(Step step) {
        try {
            step();
        } catch (...) {
            if (!m_failure)
                m_failure = std::current_exception();
        }
    }
    void Rethrow() const {
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    std::exception_ptr m_failure;
};

} // namespace midi
