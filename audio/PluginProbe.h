#pragma once

#include "audio/vst2/Vst2Abi.h"

#include <cstdint>
#include <string>

// What a library is to the plug-in lists; the values are the lists' plug-in types.
enum PluginProbeResult : int {
    kProbeNotAPlugin = 0,
    kProbeInstrument = 1,
    kProbeEffect = 2,
};

// Asks a library whether it is a VST 2 plug-in and of which kind: loads it for
// the moment of the question, makes its plug-in through a callback that answers
// almost nothing, reads its flags and closes it without ever opening it. The
// steps are traced on standard output.
//
// A library may crash or hang while it is asked, so the program never runs this
// in its own process: CPluginProbeRunner runs it in a child.
//
// Threads: one probe at a time, on the thread that owns the object.
class CPluginProbe {
public:
    CPluginProbe() = default;
    ~CPluginProbe();
    CPluginProbe(const CPluginProbe&) = delete;
    CPluginProbe& operator=(const CPluginProbe&) = delete;

    // The library is freed before this returns, whatever the answer.
    PluginProbeResult Probe(const std::string& path);

private:
    PluginProbeResult AskLibrary(const std::string& path);
    void FreeLibrary();

    void* m_library = nullptr;
};

// The callback a probed plug-in is given. It answers the host version and
// nothing else, and traces every call; idle calls only the first time in the
// process.
vst2::PtrInt ProbeHostCallback(vst2::AEffect* effect, std::int32_t opcode, std::int32_t index, vst2::PtrInt value,
                               void* ptr, float opt);

// Developer aids over a made plug-in, traced on standard output: its names,
// counts, programs, parameters and three capabilities.
void DumpPluginProperties(vst2::AEffect& effect);
// Switches the plug-in on, runs its replacing call five times over 512 frames of
// fresh buffers and switches it off again.
void RunPluginProcessingTest(vst2::AEffect& effect);
