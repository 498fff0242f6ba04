// A plug-in whose state the bank tests read back, built in two kinds
// (NV_BANK_KIND):
//   1 three programs of four parameters, kept per program; names longer than a
//     bank keeps; the values are not clamped, so a program may hold values
//     outside 0..1. Its vendor version counts the calls that named a program or
//     parameter it does not have.
//   2 keeps its state in a chunk but has none to give (a chunk of 0 bytes).

#include "audio/vst2/Vst2Abi.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kPrograms = 3;
constexpr int kParams = 4;

struct State {
    char names[kPrograms][64];
    float values[kPrograms][kParams];
    int current = 0;
    int strayCalls = 0;
};

State g_state;
vst2::AEffect g_effect{};

bool IsProgram(int program) { return program >= 0 && program < kPrograms; }

vst2::PtrInt Dispatch(vst2::AEffect*, std::int32_t opcode, std::int32_t index, vst2::PtrInt value, void* ptr, float) {
    switch (opcode) {
    case vst2::effSetProgram:
        if (!IsProgram(static_cast<int>(value))) {
            ++g_state.strayCalls;
            return 0;
        }
        g_state.current = static_cast<int>(value);
        return 0;
    case vst2::effGetProgram:
        return g_state.current;
    case vst2::effSetProgramName:
        std::snprintf(g_state.names[g_state.current], sizeof g_state.names[0], "%s", static_cast<const char*>(ptr));
        return 0;
    case vst2::effGetProgramName:
        std::strcpy(static_cast<char*>(ptr), g_state.names[g_state.current]);
        return 0;
    case vst2::effGetChunk:
        *static_cast<void**>(ptr) = nullptr;
        return 0;
    case vst2::effGetVendorVersion:
        return g_state.strayCalls;
    default:
        static_cast<void>(index);
        return 0;
    }
}

void SetParameter(vst2::AEffect*, std::int32_t index, float value) {
    if (index < 0 || index >= kParams) {
        ++g_state.strayCalls;
        return;
    }
    g_state.values[g_state.current][index] = value;
}

float GetParameter(vst2::AEffect*, std::int32_t index) {
    return index >= 0 && index < kParams ? g_state.values[g_state.current][index] : 0.0f;
}

} // namespace

extern "C" __attribute__((visibility("default"))) vst2::AEffect* VSTPluginMain(vst2::HostCallback) {
    g_state = State{};
    for (int program = 0; program < kPrograms; ++program) {
        std::snprintf(g_state.names[program], sizeof g_state.names[0], "Program %d of the fixture, a long name",
                      program);
        for (int param = 0; param < kParams; ++param)
            g_state.values[program][param] = 0.25f * static_cast<float>(param) + 0.1f * static_cast<float>(program);
    }
    // Outside the range a bank stores.
    g_state.values[1][3] = 1.5f;
    g_state.values[2][0] = -0.5f;
    g_effect = vst2::AEffect{};
    g_effect.magic = vst2::kEffectMagic;
    g_effect.dispatcher = &Dispatch;
    g_effect.setParameter = &SetParameter;
    g_effect.getParameter = &GetParameter;
    g_effect.numPrograms = NV_BANK_KIND == 1 ? kPrograms : 1;
    g_effect.numParams = kParams;
    g_effect.numOutputs = 2;
    g_effect.flags = vst2::effFlagsCanReplacing | (NV_BANK_KIND == 2 ? vst2::effFlagsProgramChunks : 0);
    g_effect.uniqueID = 0x4E76426B; // "NvBk"
    g_effect.version = 3;
    return &g_effect;
}
