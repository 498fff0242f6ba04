#pragma once

#include "audio/vst2/Vst2Abi.h"

#include <cstdint>
#include <string>

// What a library is to the plug-in lists. The answers 0 to 2 are the lists'
// plug-in types; the others say why a probe got no answer at all, which only a
// probe in a child (CPluginProbeRunner) can tell: the library may well be a
// plug-in, so a scan tries it again alone and reports it when it leaves it out.
enum PluginProbeResult : int {
    kProbeNotAPlugin = 0,
    kProbeInstrument = 1,
    kProbeEffect = 2,
    // The child outlived the time limit and was killed.
    kProbeTimedOut = 3,
    // The child ended without an answer: a signal, an exit code, or an exit
    // before the answer line (the library crashed or ended the process).
    kProbeCrashed = 4,
    // The child could not be started: nothing was asked.
    kProbeNotStarted = 5,
};

// Whether the probe got no answer: the library timed out, crashed or was never asked.
constexpr bool IsUnanswered(PluginProbeResult result) {
    return result == kProbeTimedOut || result == kProbeCrashed || result == kProbeNotStarted;
}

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

    // The library is freed before this returns, whatever the answer; the answer
    // is kProbeNotAPlugin, kProbeInstrument or kProbeEffect.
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
