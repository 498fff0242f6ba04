#pragma once

#include "shell/Global.h"

namespace nvtest {

// Puts the application state back as it was on scope exit.
class CGlobalStateGuard {
public:
    CGlobalStateGuard() : m_state(Global::Instance().GetState()) {}
    ~CGlobalStateGuard() { Global::Instance().SetState(m_state); }
    CGlobalStateGuard(const CGlobalStateGuard&) = delete;
    CGlobalStateGuard& operator=(const CGlobalStateGuard&) = delete;

private:
    Global::State m_state;
};

} // namespace nvtest
