#pragma once

#include "audio/vst2/Vst2Abi.h"
#include "model/TrackPluginSlots.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CSmpVSTHost;

// What a shown plug-in editor offers the plug-in's own requests.
class CPluginEditorWindow {
public:
    virtual ~CPluginEditorWindow() = default;
    virtual void Resize(int width, int height) = 0;
    virtual void Close() = 0;
};

// One plug-in library loaded by the host: its structure, the buffers it renders
// into, and what the engine keeps about it.
//
// Threads: made, loaded, unloaded and destroyed on the user-interface thread
// while the engine is stopped; the renderer (one audio thread at a time) takes
// the plug-in's lock around its events and its audio call and reads its output
// buffers after it; the idle calls run on the user-interface thread without the
// lock, as plug-ins expect them alongside their audio calls.
class CSmpEffect {
public:
    // Each real output renders into a buffer of its own.
    static constexpr std::size_t kOutputBufferBytes = 96000;
    static constexpr int kOutputFrames = static_cast<int>(kOutputBufferBytes / sizeof(float));
    // Events one block may hand the plug-in (see TrackEventQueue).
    static constexpr int kMaxBlockEvents = 2100;

    explicit CSmpEffect(CSmpVSTHost& host);
    ~CSmpEffect();
    CSmpEffect(const CSmpEffect&) = delete;
    CSmpEffect& operator=(const CSmpEffect&) = delete;

    // Opens the library, makes and opens the plug-in at the host's rate and block
    // size, and makes its buffers; false, with nothing kept, when any step fails.
    // A shell of several plug-ins makes the one of the ID (0: its first).
    bool Load(const std::string& path, std::int32_t shellId = 0);
    std::int32_t GetShellId() const { return m_shellId; }
    // Closes the plug-in and frees the library; the object stays. False when the
    // plug-in raised an error on its way out.
    bool Unload();
    bool IsLoaded() const { return m_effect != nullptr; }

    vst2::PtrInt Dispatcher(std::int32_t opcode, std::int32_t index = 0, vst2::PtrInt value = 0,
                            void* ptr = nullptr, float opt = 0.0f);
    vst2::AEffect* GetAEffect() const { return m_effect; }
    const std::string& GetPath() const { return m_path; }
    CSmpVSTHost& GetHost() const { return m_host; }

    // Whether the plug-in asked for MIDI events when it was loaded.
    bool ReceivesMidi() const { return m_receivesMidi; }
    bool WantsIdle() const { return m_wantsIdle; }
    void SetWantsIdle(bool wants) { m_wantsIdle = wants; }
    // effIdle when asked for, then effEditIdle while the editor is open, never
    // nested (a plug-in may pump messages that lead back here).
    void Idle();

    // Bit c lets MIDI channel c through.
    std::uint16_t GetChannelMask() const { return m_channelMask; }
    void SetChannelMask(std::uint16_t mask) { m_channelMask = mask; }

    int GetInputCount() const { return m_inputCount; }
    int GetOutputBufferCount() const { return static_cast<int>(m_outputs.size()); }
    // The outputs as the renderer hands them on: max(outputs, 2) entries, those
    // past the plug-in's own outputs the first output again.
    float* const* GetOutputBuffers() { return m_outputs.data(); }
    const float* GetOutputBuffer(int index) const { return m_outputs.at(static_cast<std::size_t>(index)); }
    // The input pointer array, one per input, set before every call.
    float** GetInputPointers() { return m_inputs.data(); }
    // Room for the events a block hands the plug-in after its channel mask.
    vst2::VstEvents* GetFilteredEvents() { return reinterpret_cast<vst2::VstEvents*>(m_filtered.data()); }

    std::mutex& Lock() { return m_lock; }

    // The accumulating and the replacing audio calls, over the input pointers and
    // the output buffers.
    void Process(int frames);
    void ProcessReplacing(int frames);

    // The last bank file loaded into the plug-in.
    // The number the host gave the plug-in when it loaded it, never given again
    // by that host; what slots hold of it (PluginHandle).
    std::uint64_t GetHandleId() const { return m_handleId; }
    void SetHandleId(std::uint64_t id) { m_handleId = id; }
    const std::string& GetBankPath() const { return m_bankPath; }
    void SetBankPath(std::string path) { m_bankPath = std::move(path); }

    // Neighbours in a chain of plug-ins that play one after the other in load order.
    CSmpEffect* GetPrevious() const { return m_previous; }
    CSmpEffect* GetNext() const { return m_next; }
    // Links this plug-in after the other (null: unlinks it from its predecessor).
    void LinkAfter(CSmpEffect* previous);

    int GetProfileNumber() const { return m_profileNumber; }
    void SetProfileNumber(int number) { m_profileNumber = number; }

    bool IsEditorOpen() const { return m_editor != nullptr; }
    void SetEditorWindow(CPluginEditorWindow* window) { m_editor = window; }

    // The host callback's answers that concern this plug-in alone; none for the others.
    std::optional<vst2::PtrInt> OnHostCall(std::int32_t opcode, std::int32_t index, vst2::PtrInt value);
    // The plug-in a callback comes from: the one its structure names, else the
    // one this thread is making.
    static CSmpEffect* FromCallback(vst2::AEffect* effect);

private:
    struct Library;
    bool MakeBuffers();
    void FreeBuffers();
    void Unlink();

    CSmpVSTHost& m_host;
    std::unique_ptr<Library> m_library;
    vst2::AEffect* m_effect = nullptr;
    std::string m_path;
    std::int32_t m_shellId = 0;
    bool m_receivesMidi = false;
    bool m_wantsIdle = false;
    bool m_inIdle = false;

    std::uint16_t m_channelMask = 0xFFFF;
    int m_inputCount = 0;
    std::mutex m_lock;
    std::vector<float*> m_outputs;
    std::vector<std::unique_ptr<float[]>> m_outputStore;
    std::vector<float*> m_inputs;
    std::vector<std::byte> m_filtered;
    CPluginEditorWindow* m_editor = nullptr;
    std::string m_bankPath;
    std::uint64_t m_handleId = 0;
    CSmpEffect* m_previous = nullptr;
    CSmpEffect* m_next = nullptr;
    int m_profileNumber = -1;
};

// The handle a slot holds of the plug-in; none for null.
inline PluginHandle HandleOf(const CSmpEffect* plugin) {
    return plugin == nullptr ? PluginHandle() : PluginHandle{plugin->GetHandleId()};
}
