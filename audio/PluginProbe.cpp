/*
 * Loads a library into the current process, makes its plug-in object and reads from the flags
 * whether it is an instrument or an effect. Probe wraps the questioning, so that a C++ exception
 * counts as no plug-in and the library is unloaded afterwards in either case. While the plug-in is
 * being made it may already call back into ProbeHostCallback. The two developer aids work on a
 * plug-in the caller has made and share the null-checked dispatcher call with the probe; they do
 * not close it.
 */
#include "audio/PluginProbe.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Whether an idle call has been traced in this process.
std::atomic<bool>& IdleReported() {
    static std::atomic<bool> reported{false};
    return reported;
}

void PrintBuildBanner() {
    std::printf("*** This is a %d Bit Build! ***\n", static_cast<int>(sizeof(void*) * 8));
    std::printf("VstIntPtr = %d Bytes, VstInt32 = %d Bytes, Pointer = %d Bytes, AEffect = %d Bytes\n\n",
                static_cast<int>(sizeof(vst2::PtrInt)), static_cast<int>(sizeof(std::int32_t)),
                static_cast<int>(sizeof(void*)), static_cast<int>(sizeof(vst2::AEffect)));
}

// A missing dispatcher yields 0, so callers cannot tell it from a plug-in that answered 0.
vst2::PtrInt Dispatch(vst2::AEffect& effect, std::int32_t opcode, std::int32_t index = 0, vst2::PtrInt value = 0,
                      void* ptr = nullptr, float opt = 0.0f) {
    return effect.dispatcher != nullptr ? effect.dispatcher(&effect, opcode, index, value, ptr, opt) : 0;
}

// A text the plug-in writes into a zeroed buffer of the size hosts give.
struct TextBuffer {
    char text[256] = {};
};

TextBuffer AskText(vst2::AEffect& effect, std::int32_t opcode, std::int32_t index = 0) {
    TextBuffer buffer;
    Dispatch(effect, opcode, index, 0, buffer.text);
    // The library may have filled the buffer to its last byte, so the end is set after the call;
    // the zeroing before it covers a library that writes nothing.
    buffer.text[sizeof(buffer.text) - 1] = '\0';
    return buffer;
}

const char* CanDoAnswer(vst2::PtrInt answer) {
    switch (answer) {
    case 1:
        return "yes";
    case -1:
        return "definitely not!";
    case 0:
        return "don't know";
    default:
        return "?????";
    }
}

} // namespace

vst2::PtrInt ProbeHostCallback(vst2::AEffect*, std::int32_t opcode, std::int32_t index, vst2::PtrInt value, void* ptr,
                               float opt) {
    if (opcode == vst2::audioMasterIdle) {
        // The exchange sets the flag and returns its former value in one step, so of several
        // threads calling at once just one prints the notice and the trace.
        if (IdleReported().exchange(true))
            return 0;
        std::printf("(Future idle calls will not be displayed!)\n");
    }
    std::printf("PLUG> HostCallback (opcode %d)\n index = %d, value = %p, ptr = %p, opt = %f\n", opcode, index,
                reinterpret_cast<void*>(value), ptr, static_cast<double>(opt));
    // The usual VST 2 entry function asks for the host version first and makes no plug-in when it
    // gets 0, so this opcode needs a real answer.
    return opcode == vst2::audioMasterVersion ? vst2::kHostVersion : 0;
}

CPluginProbe::~CPluginProbe() { FreeLibrary(); }

// Clearing the handle lets this run again without closing the library twice: Probe calls it at its
// end and the destructor once more.
void CPluginProbe::FreeLibrary() {
    if (m_library != nullptr)
        dlclose(m_library);
    m_library = nullptr;
}

PluginProbeResult CPluginProbe::Probe(const std::string& path) {
    PrintBuildBanner();
    PluginProbeResult result = kProbeNotAPlugin;
    try {
        // The catch covers exceptions only; a signal raised by the library's code still ends the
        // process.
        result = AskLibrary(path);
    } catch (...) {
        result = kProbeNotAPlugin;
    }
    FreeLibrary();
    std::fflush(stdout);
    return result;
}

PluginProbeResult CPluginProbe::AskLibrary(const std::string& path) {
    FreeLibrary();
    // RTLD_NOW resolves the functions at load, so a library with missing symbols fails here
    // instead of ending the process at a later call. RTLD_LOCAL keeps its symbols out of the
    // lookups of libraries loaded after it.
    m_library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_library == nullptr)
        return kProbeNotAPlugin;
    vst2::EntryProc entry = nullptr;
    // The first name the library exports wins, in the order of the list.
    for (const char* name : vst2::kEntryNames) {
        entry = reinterpret_cast<vst2::EntryProc>(dlsym(m_library, name));
        if (entry != nullptr)
            break;
    }
    if (entry == nullptr)
        return kProbeNotAPlugin;
    vst2::AEffect* effect = entry(&ProbeHostCallback);
    // Without the magic the structure is not one whose dispatcher may be called.
    if (effect == nullptr || effect->magic != vst2::kEffectMagic)
        return kProbeNotAPlugin;
    // Read before effClose, because a plug-in normally deletes its own structure when it is
    // closed.
    const std::int32_t flags = effect->flags;
    Dispatch(*effect, vst2::effClose);
    return (flags & vst2::effFlagsIsSynth) != 0 ? kProbeInstrument : kProbeEffect;
}

void DumpPluginProperties(vst2::AEffect& effect) {
    std::printf("HOST> Gathering properties...\n");
    const TextBuffer name = AskText(effect, vst2::effGetEffectName);
    const TextBuffer vendor = AskText(effect, vst2::effGetVendorString);
    const TextBuffer product = AskText(effect, vst2::effGetProductString);
    std::printf("Name = %s\nVendor = %s\nProduct = %s\n\n", name.text, vendor.text, product.text);
    std::printf("numPrograms = %d\nnumParams = %d\nnumInputs = %d\nnumOutputs = %d\n\n", effect.numPrograms,
                effect.numParams, effect.numInputs, effect.numOutputs);
    for (std::int32_t program = 0; program < effect.numPrograms; ++program) {
        TextBuffer programName;
        // An answer of 0 is taken as no name by index. The program is then selected and asked for
        // its current name, which leaves the plug-in on that program afterwards.
        if (Dispatch(effect, vst2::effGetProgramNameIndexed, program, 0, programName.text) == 0) {
            Dispatch(effect, vst2::effSetProgram, 0, program);
            programName = AskText(effect, vst2::effGetProgramName);
        }
        programName.text[sizeof(programName.text) - 1] = '\0';
        std::printf("Program %03d: %s\n", program, programName.text);
    }
    for (std::int32_t param = 0; param < effect.numParams; ++param) {
        const TextBuffer paramName = AskText(effect, vst2::effGetParamName, param);
        const TextBuffer label = AskText(effect, vst2::effGetParamLabel, param);
        const TextBuffer display = AskText(effect, vst2::effGetParamDisplay, param);
        const float value = effect.getParameter != nullptr ? effect.getParameter(&effect, param) : 0.0f;
        std::printf("Param %03d: %s [%s %s] (normalized = %f)\n", param, paramName.text, display.text, label.text,
                    static_cast<double>(value));
    }
    for (const char* capability : {"receiveVstEvents", "receiveVstMidiEvent", "midiProgramNames"}) {
        // The dispatcher takes a writable pointer, so the literal is copied together with its
        // ending zero: 17 bytes for receiveVstEvents.
        std::vector<char> question(capability, capability + std::char_traits<char>::length(capability) + 1);
        std::printf("Can do %s... ", capability);
        std::printf("%s\n", CanDoAnswer(Dispatch(effect, vst2::effCanDo, 0, 0, question.data())));
    }
    std::fflush(stdout);
}

void RunPluginProcessingTest(vst2::AEffect& effect) {
    constexpr int kFrames = 512;
    constexpr int kCalls = 5;
    // Each channel gets its own block of 512 floats, which make_unique zeroes, so the inputs are
    // silence. The stores own the memory and must outlive the pointer arrays handed to the
    // plug-in.
    const auto buffers = [](std::int32_t count) {
        std::vector<std::unique_ptr<float[]>> store;
        for (std::int32_t i = 0; i < count; ++i)
            store.push_back(std::make_unique<float[]>(kFrames));
        return store;
    };
    // A negative channel count is taken as no channels.
    std::vector<std::unique_ptr<float[]>> inputStore = buffers(std::max(0, effect.numInputs));
    std::vector<std::unique_ptr<float[]>> outputStore = buffers(std::max(0, effect.numOutputs));
    std::vector<float*> inputs;
    std::vector<float*> outputs;
    for (auto& buffer : inputStore)
        inputs.push_back(buffer.get());
    for (auto& buffer : outputStore)
        outputs.push_back(buffer.get());

    std::printf("HOST> Resume effect...\n");
    Dispatch(effect, vst2::effMainsChanged, 0, 1);
    for (int call = 0; call < kCalls; ++call) {
        std::printf("HOST> Process Replacing...\n");
        // Flushed before the call, so the trace shows which call was running if the plug-in brings
        // the process down.
        std::fflush(stdout);
        if (effect.processReplacing != nullptr)
            effect.processReplacing(&effect, inputs.data(), outputs.data(), kFrames);
    }
    std::printf("HOST> Suspend effect...\n");
    Dispatch(effect, vst2::effMainsChanged, 0, 0);
    std::fflush(stdout);
}
