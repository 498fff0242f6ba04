/*
 * Owns the loaded plug-ins in load order, keeps the clock they read, feeds them their audio blocks
 * and answers their callbacks. A block runs as BeginBlock, ProcessPlugin for the plug-ins that
 * play, then EndBlock, which moves the clock on. Callbacks arrive at a static function that finds
 * the plug-in and through it the host; the plug-in's own OnHostCall answers first, and the host
 * takes what is left. Indexes shift when a plug-in is removed, while handle IDs stay.
 */
#include "audio/SmpVSTHost.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// The host's own name and version, as plug-ins ask for them.
constexpr const char* kVendor = "Notavera";
constexpr vst2::PtrInt kVendorVersion = 1200;
// Strings a plug-in hands for them hold this much.
constexpr std::size_t kHostStringBytes = 64;

void CopyHostString(void* ptr, const char* text) {
    if (ptr != nullptr) {
        // strncpy fills the rest of the 63 bytes with zeros but adds no terminator to a text that
        // takes them all, hence the last byte set by hand. All 64 bytes are written, however short
        // the text.
        std::strncpy(static_cast<char*>(ptr), text, kHostStringBytes - 1);
        static_cast<char*>(ptr)[kHostStringBytes - 1] = '\0';
    }
}

} // namespace

CSmpVSTHost::CSmpVSTHost(CPluginMidiOutput* midiOutput)
    : m_midiOutput(midiOutput), m_silence(CSmpEffect::kOutputFrames, 0.0f) {
    m_timeInfo.sampleRate = m_sampleRate;
    m_timeInfo.tempo = kTempo;
    m_timeInfo.timeSigNumerator = 4;
    m_timeInfo.timeSigDenominator = 4;
    // Comes last, because it works out the bar position from the tempo, rate and time signature
    // set above.
    ResetTime();
}

CSmpVSTHost::~CSmpVSTHost() {
    // Newest first, so that no plug-in outlives one it was loaded after.
    while (!m_plugins.empty())
        m_plugins.pop_back();
}

CSmpEffect* CSmpVSTHost::LoadPlugin(const std::string& path, std::int32_t shellId) {
    auto plugin = std::make_unique<CSmpEffect>(*this);
    if (!plugin->Load(path, shellId))
        return nullptr;
    // Numbered only once loaded, so a failed load uses up no ID. The count only goes up, so a
    // handle to a removed plug-in doesn't match a later one.
    plugin->SetHandleId(++m_lastHandleId);
    m_plugins.push_back(std::move(plugin));
    // The pointer stays good while the list grows or shifts, since the list holds owning pointers
    // and not the plug-ins themselves.
    return m_plugins.back().get();
}

void CSmpVSTHost::RemovePlugin(CSmpEffect* plugin) {
    const int index = IndexOf(plugin);
    // Destroys the plug-in and so unloads it. Those behind it move down: with three loaded,
    // removing index 1 turns index 2 into 1. A plug-in this host doesn't hold is ignored.
    if (index >= 0)
        m_plugins.erase(m_plugins.begin() + index);
}

int CSmpVSTHost::IndexOf(const CSmpEffect* plugin) const {
    const auto found = std::find_if(m_plugins.begin(), m_plugins.end(),
                                    [plugin](const auto& loaded) { return loaded.get() == plugin; });
    return found == m_plugins.end() ? -1 : static_cast<int>(found - m_plugins.begin());
}

CSmpEffect* CSmpVSTHost::FindByHandle(std::uint64_t id) const {
    // 0 is the ID of a plug-in not yet numbered and stands for no plug-in.
    if (id == 0)
        return nullptr;
    const auto found = std::find_if(m_plugins.begin(), m_plugins.end(),
                                    [id](const auto& loaded) { return loaded->GetHandleId() == id; });
    return found == m_plugins.end() ? nullptr : found->get();
}

void CSmpVSTHost::SetSampleRate(double rate) {
    // Kept in two places that must agree: BeginBlock and plug-ins loaded later use m_sampleRate,
    // while plug-ins read the one in the time info.
    m_sampleRate = rate;
    m_timeInfo.sampleRate = rate;
    for (const auto& plugin : m_plugins)
        plugin->Dispatcher(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
}

void CSmpVSTHost::SetBlockSize(int frames) {
    m_blockSize = frames;
    for (const auto& plugin : m_plugins) {
        // VST2 plug-ins expect a new block size only while switched off, so each is switched off,
        // told and switched on again.
        plugin->Dispatcher(vst2::effMainsChanged, 0, 0);
        plugin->Dispatcher(vst2::effSetBlockSize, 0, frames);
        plugin->Dispatcher(vst2::effMainsChanged, 0, 1);
    }
}

void CSmpVSTHost::IdleAll() {
    for (const auto& plugin : m_plugins)
        plugin->Idle();
}

// Takes the clock back to sample 0. The transport-changed flag lasts through the first block,
// until EndBlock clears it.
void CSmpVSTHost::ResetTime() {
    m_timeInfo.samplePos = 0.0;
    m_timeInfo.flags = vst2::kVstTransportChanged | vst2::kVstNanosValid | vst2::kVstPpqPosValid |
                       vst2::kVstTempoValid | vst2::kVstBarsValid | vst2::kVstTimeSigValid;
    BeginBlock(0);
}

// Turns the sample position into quarter notes. At 44100 Hz and a tempo of 120, sample 220500 is 5
// seconds or 10 quarters; in 4/4 a bar has 4, so the bar in progress began at floor(10 / 4) * 4 =
// 8.
void CSmpVSTHost::BeginBlock(std::int64_t systemNanos) {
    m_timeInfo.nanoSeconds = static_cast<double>(systemNanos);
    const double quarters = m_timeInfo.samplePos / m_sampleRate * kTempo / 60.0;
    const double barQuarters = 4.0 * m_timeInfo.timeSigNumerator / m_timeInfo.timeSigDenominator;
    m_timeInfo.ppqPos = quarters;
    m_timeInfo.barStartPos = std::floor(quarters / barQuarters) * barQuarters;
}

void CSmpVSTHost::EndBlock(int frames) {
    // Done after the block's plug-ins have read the time; moving the position earlier would show
    // them the next block's.
    m_timeInfo.flags &= ~vst2::kVstTransportChanged;
    m_timeInfo.samplePos += frames;
}

// Collects the events this plug-in may have. Only pointers are copied, so the source events must
// outlive the call that hands them on. Sysex passes whatever the mask, and types other than MIDI
// and sysex are left out.
int CSmpVSTHost::FilterEvents(CSmpEffect& plugin, const vst2::VstEvents& events) {
    vst2::VstEvents* filtered = plugin.GetFilteredEvents();
    int count = 0;
    // The plug-in's list has room for 2100 events; those past that in a block are dropped.
    const int limit = std::min(events.numEvents, CSmpEffect::kMaxBlockEvents);
    for (int i = 0; i < limit; ++i) {
        vst2::VstEvent* event = vst2::EventSlots(events)[i];
        if (event->type == vst2::kVstMidiType) {
            const auto* midi = reinterpret_cast<const vst2::VstMidiEvent*>(event);
            // The low four bits of the status byte are the channel: 0x93 is channel 3, so a mask
            // of 0xFFF7, with bit 3 clear, stops it.
            if ((plugin.GetChannelMask() >> (midi->midiData[0] & 0x0F) & 1) == 0)
                continue;
        } else if (event->type != vst2::kVstSysExType) {
            continue;
        }
        vst2::EventSlots(*filtered)[count++] = event;
    }
    filtered->numEvents = count;
    return count;
}

void CSmpVSTHost::ProcessPlugin(CSmpEffect& plugin, const float* const* inputs, int frames, int channels,
                                const vst2::VstEvents* events, bool replacing) {
    if (!plugin.IsLoaded())
        return;
    // The output buffers and the silence buffer hold kOutputFrames each, so a longer block is cut
    // to that.
    frames = std::clamp(frames, 0, CSmpEffect::kOutputFrames);
    std::lock_guard lock(plugin.Lock());
    if (plugin.ReceivesMidi()) {
        if (events != nullptr)
            FilterEvents(plugin, *events);
        else
            plugin.GetFilteredEvents()->numEvents = 0;
        try {
            plugin.Dispatcher(vst2::effProcessEvents, 0, 0, plugin.GetFilteredEvents());
        } catch (...) {
            // A plug-in that fails on its events still renders the block.
        }
    }
    float** pointers = plugin.GetInputPointers();
    bool silenceUsed = false;
    for (int i = 0; i < plugin.GetInputCount(); ++i) {
        // Inputs past the given channels, or with a null channel, read silence, so a plug-in with
        // four inputs fed stereo gets two real and two silent ones. The silent ones share one
        // buffer.
        if (inputs != nullptr && i < channels && inputs[i] != nullptr) {
            // The plug-in's interface takes writable pointers; it only reads its inputs.
            pointers[i] = const_cast<float*>(inputs[i]);
        } else {
            pointers[i] = m_silence.data();
            silenceUsed = true;
        }
    }
    if (silenceUsed) // a plug-in may have written into it
        std::fill_n(m_silence.begin(), frames, 0.0f);
    float* const* outputs = plugin.GetOutputBuffers();
    // Leaves out the padding entries, which repeat the first output, and stays within the buffers
    // made at load even if the plug-in reports more outputs since.
    const int realOutputs = std::min(plugin.GetAEffect()->numOutputs, plugin.GetOutputBufferCount());
    for (int i = 0; i < realOutputs; ++i)
        std::fill_n(outputs[i], frames, 0.0f);
    // The replacing call is used only when it is asked for and the plug-in's flag says it has one.
    if (replacing && (plugin.GetAEffect()->flags & vst2::effFlagsCanReplacing) != 0)
        plugin.ProcessReplacing(frames);
    else
        plugin.Process(frames);
}

vst2::PtrInt CSmpVSTHost::Callback(vst2::AEffect* effect, std::int32_t opcode, std::int32_t index, vst2::PtrInt value,
                                   void* ptr, float opt) {
    // The VST2 callback carries no host pointer, so the host is reached through the plug-in.
    CSmpEffect* plugin = CSmpEffect::FromCallback(effect);
    // The version is answered even so, because a VST2 entry point commonly gives up when it gets
    // 0.
    if (plugin == nullptr) // a library that calls before it is asked for its plug-in
        return opcode == vst2::audioMasterVersion ? vst2::kHostVersion : 0;
    return plugin->GetHost().OnCallback(plugin, opcode, index, value, ptr, opt);
}

vst2::PtrInt CSmpVSTHost::OnCallback(CSmpEffect* plugin, std::int32_t opcode, std::int32_t index, vst2::PtrInt value,
                                     void* ptr, float /*opt*/) {
    if (plugin != nullptr) {
        // An answer of 0 is still an answer and ends the call here; only an empty optional goes on
        // to the switch.
        if (const auto answer = plugin->OnHostCall(opcode, index, value))
            return *answer;
    }
    switch (opcode) {
    case vst2::audioMasterVersion:
        return vst2::kHostVersion;
    case vst2::audioMasterCurrentId:
        // While a shell makes its plug-in, the ID of the one asked for.
        if (plugin == nullptr)
            return 0;
        // The structure is not yet known while the entry point runs, so the ID given to Load
        // answers then; afterwards the plug-in's own ID does.
        return plugin->GetAEffect() != nullptr ? plugin->GetAEffect()->uniqueID : plugin->GetShellId();
    case vst2::audioMasterGetTime:
        // Points into the host itself: BeginBlock and EndBlock change the same structure in place
        // from block to block.
        return reinterpret_cast<vst2::PtrInt>(&m_timeInfo);
    case vst2::audioMasterGetSampleRate:
        return static_cast<vst2::PtrInt>(m_sampleRate);
    case vst2::audioMasterGetBlockSize:
        return m_blockSize;
    case vst2::audioMasterGetAutomationState:
        return vst2::kVstAutomationReadWrite;
    case vst2::audioMasterCanDo:
        return CanDo(static_cast<const char*>(ptr));
    case vst2::audioMasterProcessEvents:
        return SendMidiOutput(static_cast<const vst2::VstEvents*>(ptr));
    case vst2::audioMasterCloseFileSelector:
        // Frees the path only when the structure is marked with 1, then clears both fields, so
        // closing it a second time does nothing. The path must come from malloc.
        if (auto* select = static_cast<vst2::VstFileSelect*>(ptr); select != nullptr && select->reserved == 1) {
            std::free(select->returnPath);
            select->returnPath = nullptr;
            select->reserved = 0;
        }
        return 0;
    case vst2::audioMasterGetChunkFile:
        return plugin != nullptr && !plugin->GetBankPath().empty() ? 1 : 0;
    case vst2::audioMasterGetVendorString:
    case vst2::audioMasterGetProductString:
        CopyHostString(ptr, kVendor);
        return 1;
    case vst2::audioMasterGetVendorVersion:
        return kVendorVersion;
    default:
        // audioMasterIdle, audioMasterAutomate and audioMasterOpenFileSelector
        // among them: nothing to do.
        return 0;
    }
}

vst2::PtrInt CSmpVSTHost::CanDo(const char* question) const {
    if (question == nullptr)
        return 0;
    static constexpr std::string_view kAnswered[] = {
        "openFileSelector", "closeFileSelector", "shellCategory", "supplyIdle", "sendVstEvents",
        "sendVstMidiEvent", "sendVstTimeInfo", "receiveVstEvents", "receiveVstMidiEvent", "sizeWindow",
    };
    // Compares whole texts, upper and lower case apart; a question not in the list gets 0.
    return std::find(std::begin(kAnswered), std::end(kAnswered), std::string_view(question)) != std::end(kAnswered)
               ? 1
               : 0;
}

// Sends each MIDI and sysex event to the MIDI output. The answer is 1 only if all were sent, so an
// empty list gives 1 and a missing output gives 0 as soon as there is something to send. Other
// event types are passed over and don't change the answer.
vst2::PtrInt CSmpVSTHost::SendMidiOutput(const vst2::VstEvents* events) {
    if (events == nullptr)
        return 0;
    bool allSent = true;
    for (int i = 0; i < events->numEvents; ++i) {
        const vst2::VstEvent* event = vst2::EventSlots(*events)[i];
        if (event->type == vst2::kVstMidiType) {
            const auto* midi = reinterpret_cast<const vst2::VstMidiEvent*>(event);
            // The status goes into the lowest byte and the data bytes above it: 0x90, 0x3C, 0x64
            // become 0x643C90.
            const std::uint32_t message = midi->midiData[0] | midi->midiData[1] << 8 | midi->midiData[2] << 16;
            // allSent stands last so that the send still happens after an earlier failure; in
            // front, it would stop the rest from being sent.
            allSent = m_midiOutput != nullptr && m_midiOutput->SendShort(message) && allSent;
        } else if (event->type == vst2::kVstSysExType) {
            const auto* sysex = reinterpret_cast<const vst2::VstMidiSysexEvent*>(event);
            allSent = m_midiOutput != nullptr &&
                      m_midiOutput->SendLong(sysex->sysexDump, static_cast<std::size_t>(sysex->dumpBytes)) && allSent;
        }
    }
    return allSent ? 1 : 0;
}
