#include "shell/Global.h"

Global& Global::Instance() {
    static Global global;
    return global;
}

int Global::FindInstrument(int program, int bankMsb, int bankLsb) const {
    for (std::size_t i = 0; i < m_state.m_instrumentTable.size(); ++i) {
        const InstrumentPatch& patch = m_state.m_instrumentTable[i];
        if (patch.program == program && patch.bankMsb == bankMsb && patch.bankLsb == bankLsb)
            return static_cast<int>(i);
    }
    return -1;
}
