/*
 * Reads four values of the application's Global instance when constructed and sets them again when
 * destroyed, so that a test that changes them leaves them as it found them, also when it returns
 * early.
 */
#include "tests/support/GlobalStateGuard.h"

namespace nvtest {

CGlobalStateGuard::CGlobalStateGuard()
    : m_readVersion(Global::Instance().ReadVersion()),
      m_writeVersion(Global::Instance().WriteVersion()),
      m_variantFile(Global::Instance().VariantFile()),
      m_inputAccidental(Global::Instance().InputAccidental()) {}

CGlobalStateGuard::~CGlobalStateGuard() {
    Global& global = Global::Instance();
    global.SetReadVersion(m_readVersion);
    global.SetWriteVersion(m_writeVersion);
    global.SetVariantFile(m_variantFile);
    global.SetInputAccidental(m_inputAccidental);
}

} // namespace nvtest
