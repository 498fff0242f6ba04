// An effect of 40 programs whose program list the engine reads, built in two
// kinds (NV_PROGRAM_KIND):
//   1 names its programs only through the current program ("Preset 0" ...),
//     program 7 without a name; it names its product but neither itself nor
//     its vendor;
//   2 answers the indexed name question for every program ("Indexed 0" ...)
//     and names its vendor ("NvVendor").
// Both report as their vendor version how often a program was set, give an
// editor rectangle and call key n of a program "Key n".

#include "audio/vst2/Vst2Abi.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kPrograms = 40;

struct State {
    int current = 0;
    int programSets = 0;
};

State g_state;
vst2::AEffect g_effect{};
vst2::ERect g_rect{0, 0, 120, 200};

vst2::PtrInt Dispatch(vst2::AEffect*, std::int32_t opcode, std::int32_t index, vst2::PtrInt value, void* ptr, float) {
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
    case vst2::effSetProgram:
        ++g_state.programSets;
        if (value >= 0 && value < kPrograms)
            g_state.current = static_cast<int>(value);
        return 0;
    case vst2::effGetProgram:
        return g_state.current;
    case vst2::effGetProgramName:
        if (g_state.current != 7)
            std::snprintf(text, 24, "Preset %d", g_state.current);
        return 0;
    case vst2::effGetProgramNameIndexed:
        if (NV_PROGRAM_KIND != 2)
            return 0;
        std::snprintf(text, 24, "Indexed %d", index);
        return 1;
    case vst2::effGetProductString:
        std::strcpy(text, "NvPrograms");
        return 1;
    case vst2::effGetVendorString:
        if (NV_PROGRAM_KIND != 2)
            return 0;
        std::strcpy(text, "NvVendor");
        return 1;
    case vst2::effGetVendorVersion:
        return g_state.programSets;
    case vst2::effEditGetRect:
        *static_cast<vst2::ERect**>(ptr) = &g_rect;
        return 1;
    case vst2::effGetMidiKeyName: {
        auto* key = static_cast<vst2::MidiKeyName*>(ptr);
        std::snprintf(key->keyName, sizeof key->keyName, "Key %d ch %d", key->thisKeyNumber, index);
        return 1;
    }
    case vst2::effGetPlugCategory:
        return vst2::kPlugCategEffect;
    default:
        return 0;
    }
}

void Process(vst2::AEffect*, float**, float**, std::int32_t) {}

} // namespace

extern "C" __attribute__((visibility("default"))) vst2::AEffect* VSTPluginMain(vst2::HostCallback) {
    g_state = State{};
    g_effect.magic = vst2::kEffectMagic;
    g_effect.dispatcher = &Dispatch;
    g_effect.processReplacing = &Process;
    g_effect.process = &Process;
    g_effect.numPrograms = kPrograms;
    g_effect.numInputs = 2;
    g_effect.numOutputs = 2;
    g_effect.flags = vst2::effFlagsCanReplacing | vst2::effFlagsHasEditor;
    g_effect.uniqueID = 0x4E765067; // "NvPg"
    return &g_effect;
}
