#pragma once

#include "audio/PendingMidi.h"
#include "audio/SmpEffect.h"
#include "audio/vst2/Vst2Abi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Where a plug-in's own MIDI output goes.
class CPluginMidiOutput {
public:
    virtual ~CPluginMidiOutput() = default;
    virtual bool SendShort(std::uint32_t message) = 0;
    virtual bool SendLong(const std::uint8_t* data, std::size_t length) = 0;
};

// The program's VST 2 host: the loaded plug-ins in load order, the sample rate
// and block size they run at, the time information they read (120 beats a
// minute in 4/4, counted from the samples rendered), the answers to their
// callbacks, and the call that runs one plug-in for one block.
//
// Threads: the user-interface thread loads and unloads plug-ins, sets the rate
// and the block size and resets the time, all while the engine is stopped; the
// audio thread that renders (one at a time) advances the time and runs the
// plug-ins. Plug-ins call back on either thread; the answers read only what
// changes while the engine is stopped, and the time information, which the
// audio thread alone writes while it renders.
class CSmpVSTHost {
public:
    static constexpr double kDefaultSampleRate = 44100.0;
    static constexpr int kDefaultBlockSize = 1024;
    static constexpr double kTempo = 120.0;

    explicit CSmpVSTHost(CPluginMidiOutput* midiOutput = nullptr);
    ~CSmpVSTHost();
    CSmpVSTHost(const CSmpVSTHost&) = delete;
    CSmpVSTHost& operator=(const CSmpVSTHost&) = delete;

    // Loads the library at the path as a new plug-in at the end of the list;
    // null when it cannot be loaded. A shell makes the plug-in of the ID (0: its first).
    CSmpEffect* LoadPlugin(const std::string& path, std::int32_t shellId = 0);
    // Unloads and destroys the plug-in.
    void RemovePlugin(CSmpEffect* plugin);
    int GetPluginCount() const { return static_cast<int>(m_plugins.size()); }
    CSmpEffect* GetPlugin(int index) const { return m_plugins.at(static_cast<std::size_t>(index)).get(); }
    // The plug-in's position in the list; -1 when it is not there.
    int IndexOf(const CSmpEffect* plugin) const;
    // The loaded plug-in of the handle number; null when none is loaded with it.
    CSmpEffect* FindByHandle(std::uint64_t id) const;

    double GetSampleRate() const { return m_sampleRate; }
    // Tells every loaded plug-in.
    void SetSampleRate(double rate);
    int GetBlockSize() const { return m_blockSize; }
    // Tells every loaded plug-in and switches it on again.
    void SetBlockSize(int frames);

    // The idle calls of every loaded plug-in, in load order.
    void IdleAll();

    // Starts the time over at sample 0, with the transport-changed flag.
    void ResetTime();
    // Before a block: the system time, and the musical position of the sample position.
    void BeginBlock(std::int64_t systemNanos);
    // After a block of the frames: the flag cleared, the position moved on.
    void EndBlock(int frames);
    const vst2::VstTimeInfo& GetTimeInfo() const { return m_timeInfo; }

    // Runs one plug-in for one block: its events through its channel mask (an
    // empty list when none pass) when it takes MIDI, its inputs from `inputs`
    // (a silent buffer for those beyond `channels`), its outputs silenced, then
    // its replacing call when asked and offered, else its accumulating one.
    void ProcessPlugin(CSmpEffect& plugin, const float* const* inputs, int frames, int channels,
                       const vst2::VstEvents* events, bool replacing);

    // MIDI from an input of the engine's own, for the load-order renderer.
    void QueueIncomingMessage(const CMidiDeviceMsg& message) { m_pending.Queue(message); }
    CPendingMidi& GetPendingMidi() { return m_pending; }

    // The callback every plug-in is given; the plug-in is found through its structure.
    static vst2::PtrInt Callback(vst2::AEffect* effect, std::int32_t opcode, std::int32_t index, vst2::PtrInt value,
                                 void* ptr, float opt);
    // The answer to one call of the plug-in (null while it is being made).
    vst2::PtrInt OnCallback(CSmpEffect* plugin, std::int32_t opcode, std::int32_t index, vst2::PtrInt value,
                            void* ptr, float opt);

private:
    vst2::PtrInt CanDo(const char* question) const;
    vst2::PtrInt SendMidiOutput(const vst2::VstEvents* events);
    // Fills the plug-in's list of events after its channel mask; the count.
    static int FilterEvents(CSmpEffect& plugin, const vst2::VstEvents& events);

    CPluginMidiOutput* m_midiOutput;
    std::vector<std::unique_ptr<CSmpEffect>> m_plugins;
    // The last handle number given; 0 names no plug-in.
    std::uint64_t m_lastHandleId = 0;
    double m_sampleRate = kDefaultSampleRate;
    int m_blockSize = kDefaultBlockSize;
    vst2::VstTimeInfo m_timeInfo{};
    // The inputs of a plug-in beyond those the caller has.
    std::vector<float> m_silence;
    CPendingMidi m_pending;
};
