#pragma once

#include "shell/Global.h"

namespace nvtest {

// Restores the format versions and the note-input state of Global on scope exit.
class CGlobalStateGuard {
public:
    CGlobalStateGuard();
    ~CGlobalStateGuard();

private:
    std::uint16_t m_readVersion;
    std::uint16_t m_writeVersion;
    std::int32_t m_variantFile;
    std::int32_t m_inputAccidental;
};

} // namespace nvtest
