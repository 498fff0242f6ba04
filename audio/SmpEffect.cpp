/*
 * Loads one VST2 library with dlopen, makes its plug-in and drives it through the function
 * pointers of its AEffect. Load goes from the entry point through opening, rate, block size and
 * buffers to switching the plug-in on; Unload switches it off, closes it and then lets the library
 * go. A non-null m_effect is what counts as loaded throughout. The chain links are plain pointers
 * that own nothing, so the destructor takes the plug-in out of its chain.
 */
#include "audio/SmpEffect.h"

#include "audio/SmpVSTHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The plug-in being made on this thread: its callbacks come before its
// structure is known to the host.
thread_local CSmpEffect* t_loading = nullptr;

// Restores the earlier value instead of null, so a load started inside another one on this thread,
// and each early return from Load, leaves the right plug-in current.
struct LoadingScope {
    explicit LoadingScope(CSmpEffect* plugin) : previous(std::exchange(t_loading, plugin)) {}
    ~LoadingScope() { t_loading = previous; }
    CSmpEffect* previous;
};

} // namespace

// Owns the dlopen handle, so that Load's early returns close the library without further steps.
struct CSmpEffect::Library {
    void* handle = nullptr;
    ~Library() {
        if (handle != nullptr)
            dlclose(handle);
    }
};

CSmpEffect* CSmpEffect::FromCallback(vst2::AEffect* effect) {
    // The field is zero until Load fills it after the entry point returns; callbacks made before
    // that fall back to t_loading, which is null outside a load.
    if (effect != nullptr && effect->hostReserved != 0)
        return reinterpret_cast<CSmpEffect*>(effect->hostReserved);
    return t_loading;
}

CSmpEffect::CSmpEffect(CSmpVSTHost& host) : m_host(host) {}

CSmpEffect::~CSmpEffect() {
    // Done before the lock is taken, because unloading runs the plug-in's own code. The lock then
    // waits for an audio call in progress before the buffers go.
    if (IsLoaded())
        Unload();
    std::lock_guard lock(m_lock);
    Unlink();
    FreeBuffers();
}

bool CSmpEffect::Load(const std::string& path, std::int32_t shellId) {
    if (IsLoaded())
        return false;
    // Set before the entry point runs: a shell asks the host for this ID while it makes its
    // plug-in.
    m_shellId = shellId;
    auto library = std::make_unique<Library>();
    // RTLD_NOW makes a library with missing symbols fail here and not in a later call; RTLD_LOCAL
    // keeps its symbols from being used to resolve those of libraries loaded later.
    library->handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library->handle == nullptr)
        return false;
    vst2::EntryProc entry = nullptr;
    for (const char* name : vst2::kEntryNames) {
        entry = reinterpret_cast<vst2::EntryProc>(dlsym(library->handle, name));
        if (entry != nullptr)
            break;
    }
    if (entry == nullptr)
        return false;

    LoadingScope loading(this);
    vst2::AEffect* effect = entry(&CSmpVSTHost::Callback);
    if (effect == nullptr || effect->magic != vst2::kEffectMagic)
        return false;
    effect->hostReserved = reinterpret_cast<vst2::PtrInt>(this);
    // Must be set before the first Dispatcher call, which answers 0 without a structure.
    m_effect = effect;
    m_library = std::move(library);
    m_path = path;
    Dispatcher(vst2::effOpen);
    Dispatcher(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(m_host.GetSampleRate()));
    Dispatcher(vst2::effSetBlockSize, 0, m_host.GetBlockSize());
    char question[] = "receiveVstMidiEvent";
    // Only a plain yes, 1, counts; 0 (don't know) and negative answers mean no events are sent.
    m_receivesMidi = Dispatcher(vst2::effCanDo, 0, 0, question) == 1;
    // Made after effOpen, so input and output counts the plug-in settles while opening are the
    // ones used.
    if (!MakeBuffers()) {
        Unload();
        return false;
    }
    Dispatcher(vst2::effMainsChanged, 0, 1);
    return true;
}

bool CSmpEffect::Unload() {
    if (!IsLoaded())
        return false;
    bool closed = true;
    try {
        Dispatcher(vst2::effMainsChanged, 0, 0);
        // Skipped if switching off throws. The object is cleared below in either case, and the
        // error only shows in the result.
        Dispatcher(vst2::effClose);
    } catch (...) {
        closed = false;
    }
    // Cleared before the library goes, since the structure and its functions belong to the
    // library.
    m_effect = nullptr;
    m_library.reset();
    m_path.clear();
    return closed;
}

vst2::PtrInt CSmpEffect::Dispatcher(std::int32_t opcode, std::int32_t index, vst2::PtrInt value, void* ptr, float opt) {
    if (m_effect == nullptr || m_effect->dispatcher == nullptr)
        return 0;
    return m_effect->dispatcher(m_effect, opcode, index, value, ptr, opt);
}

// One output gives one buffer and two pointers to it, so a mono plug-in reads as stereo; two
// outputs give two buffers; none leaves the pointer list empty. Each buffer holds 96000 / 4 =
// 24000 frames. When memory runs out, what was made so far is freed again.
bool CSmpEffect::MakeBuffers() {
    try {
        FreeBuffers();
        m_inputCount = std::max(0, m_effect->numInputs);
        m_inputs.assign(static_cast<std::size_t>(m_inputCount), nullptr);
        const int outputs = std::max(0, m_effect->numOutputs);
        if (outputs > 0) {
            for (int i = 0; i < outputs; ++i)
                m_outputStore.push_back(std::make_unique<float[]>(kOutputFrames));
            for (int i = 0; i < std::max(outputs, 2); ++i)
                m_outputs.push_back(m_outputStore[static_cast<std::size_t>(i < outputs ? i : 0)].get());
        }
        m_filtered.assign(vst2::EventListBytes(kMaxBlockEvents), std::byte{0});
        return true;
    } catch (const std::bad_alloc&) {
        FreeBuffers();
        return false;
    }
}

void CSmpEffect::FreeBuffers() {
    m_inputs.clear();
    m_outputs.clear();
    m_outputStore.clear();
    m_filtered.clear();
    m_inputCount = 0;
}

void CSmpEffect::Process(int frames) {
    // The accumulating call adds to what the output buffers hold, so the caller clears them first
    // and keeps frames within kOutputFrames.
    if (m_effect != nullptr && m_effect->process != nullptr)
        m_effect->process(m_effect, m_inputs.data(), m_outputs.data(), frames);
}

void CSmpEffect::ProcessReplacing(int frames) {
    if (m_effect != nullptr && m_effect->processReplacing != nullptr)
        m_effect->processReplacing(m_effect, m_inputs.data(), m_outputs.data(), frames);
}

void CSmpEffect::Idle() {
    if (!IsLoaded() || m_inIdle)
        return;
    m_inIdle = true;
    if (m_wantsIdle)
        Dispatcher(vst2::effIdle);
    if (IsEditorOpen())
        Dispatcher(vst2::effEditIdle);
    m_inIdle = false;
}

// Inserts directly behind the other plug-in: with A, C in a chain, B.LinkAfter(A) gives A, B, C.
// The plug-in first leaves its old place, whose neighbours are joined. The argument must not be
// the plug-in itself.
void CSmpEffect::LinkAfter(CSmpEffect* previous) {
    Unlink();
    if (previous == nullptr)
        return;
    m_next = std::exchange(previous->m_next, this);
    if (m_next != nullptr)
        m_next->m_previous = this;
    m_previous = previous;
}

void CSmpEffect::Unlink() {
    if (m_previous != nullptr)
        m_previous->m_next = m_next;
    if (m_next != nullptr)
        m_next->m_previous = m_previous;
    m_previous = nullptr;
    m_next = nullptr;
}

std::optional<vst2::PtrInt> CSmpEffect::OnHostCall(std::int32_t opcode, std::int32_t index, vst2::PtrInt value) {
    switch (opcode) {
    case vst2::audioMasterSizeWindow:
        if (m_editor == nullptr)
            return 0;
        // Width and height; room for the window's own controls under the editor.
        m_editor->Resize(index, static_cast<int>(value) + 50);
        return 1;
    case vst2::audioMasterUpdateDisplay:
    case vst2::audioMasterOpenWindow:
        return 0;
    case vst2::audioMasterCloseWindow:
        if (m_editor == nullptr)
            return 0;
        // Forgotten before it is closed, so a request the plug-in makes during the closing finds
        // no editor.
        std::exchange(m_editor, nullptr)->Close();
        return 1;
    case vst2::audioMasterNeedIdle:
        m_wantsIdle = true;
        return 1;
    default:
        // No answer here passes the question on to the host.
        return std::nullopt;
    }
}
