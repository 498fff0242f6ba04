#include "shell/Global.h"

#include <algorithm>

Global& Global::Instance() {
    static Global global;
    return global;
}

int Global::BeatVelocity(int beat) const {
    if (m_state.m_velocityMode == 0)
        return m_state.m_velocityTable[0];
    const int entry = std::clamp(beat + 1, 1, kVelocityEntries - 1);
    return m_state.m_velocityTable[static_cast<std::size_t>(entry)];
}

int Global::FindInstrument(int program, int bankMsb, int bankLsb) const {
    for (std::size_t i = 0; i < m_state.m_instrumentTable.size(); ++i) {
        const InstrumentPatch& patch = m_state.m_instrumentTable[i];
        if (patch.program == program && patch.bankMsb == bankMsb && patch.bankLsb == bankLsb)
            return static_cast<int>(i);
    }
    return -1;
}
