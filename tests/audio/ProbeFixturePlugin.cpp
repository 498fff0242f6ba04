// Libraries the plug-in probe is asked about, one source built in several kinds
// (NV_PROBE_KIND):
//   1 exports no entry point;
//   2 returns a structure without the plug-in magic;
//   3 an instrument with inputs, exported as "main" only: it answers only a
//     host of version 2400, calls the host's idle twice and traces on standard
//     output every call of its dispatcher;
//   4 crashes in its entry point;
//   5 never returns from its entry point;
//   6 a shell of several plug-ins (category 10), an effect by its flags; its
//     unique ID is the one the host names while it is made, if any;
//   7 a slow but sound instrument: its entry point takes kSlowSeconds before
//     it answers, longer than the tests' short limit for a first try and far
//     shorter than their limit for a try alone.

#include "audio/vst2/Vst2Abi.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int kSlowSeconds = 2;

vst2::AEffect g_effect{};

vst2::PtrInt Dispatch(vst2::AEffect*, std::int32_t opcode, std::int32_t, vst2::PtrInt, void*, float) {
    if (NV_PROBE_KIND == 3) {
        std::printf("fixture> dispatcher opcode %d\n", opcode);
        std::fflush(stdout);
    }
    if (NV_PROBE_KIND == 6 && opcode == vst2::effGetPlugCategory)
        return vst2::kPlugCategShell;
    return 0;
}

vst2::AEffect* Make(vst2::HostCallback host) {
    if (NV_PROBE_KIND == 3) {
        if (host(nullptr, vst2::audioMasterVersion, 0, 0, nullptr, 0.0f) != 2400)
            return nullptr;
        host(nullptr, vst2::audioMasterIdle, 0, 0, nullptr, 0.0f);
        host(nullptr, vst2::audioMasterIdle, 0, 0, nullptr, 0.0f);
    }
    if (NV_PROBE_KIND == 4) {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    }
    while (NV_PROBE_KIND == 5)
        std::this_thread::sleep_for(std::chrono::seconds(1));
    if (NV_PROBE_KIND == 7)
        std::this_thread::sleep_for(std::chrono::seconds(kSlowSeconds));
    g_effect.magic = NV_PROBE_KIND == 2 ? 0x12345678 : vst2::kEffectMagic;
    g_effect.dispatcher = &Dispatch;
    g_effect.numInputs = NV_PROBE_KIND == 3 ? 2 : 0;
    g_effect.numOutputs = 2;
    g_effect.flags = NV_PROBE_KIND == 3 || NV_PROBE_KIND == 7 ? vst2::effFlagsIsSynth | vst2::effFlagsCanReplacing
                                                             : vst2::effFlagsCanReplacing;
    g_effect.uniqueID = 0x4E765072; // "NvPr"
    // A shell makes the plug-in whose ID the host names while it is made.
    if (NV_PROBE_KIND == 6) {
        const vst2::PtrInt shellId = host(nullptr, vst2::audioMasterCurrentId, 0, 0, nullptr, 0.0f);
        if (shellId != 0)
            g_effect.uniqueID = static_cast<std::int32_t>(shellId);
    }
    return &g_effect;
}

} // namespace

#if NV_PROBE_KIND == 1
extern "C" __attribute__((visibility("default"))) vst2::AEffect* NotAnEntryPoint(vst2::HostCallback host) {
    return Make(host);
}
#elif NV_PROBE_KIND == 3
// The old entry point's name, which C++ keeps for the program's own.
extern "C" __attribute__((visibility("default"))) vst2::AEffect* OldEntryPoint(vst2::HostCallback host) __asm__("main");
extern "C" vst2::AEffect* OldEntryPoint(vst2::HostCallback host) { return Make(host); }
#else
extern "C" __attribute__((visibility("default"))) vst2::AEffect* VSTPluginMain(vst2::HostCallback host) {
    return Make(host);
}
#endif
