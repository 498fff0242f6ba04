// A plug-in the tests load through the host. Its shape comes from the build:
// NV_FIXTURE_INPUTS and NV_FIXTURE_OUTPUTS, NV_FIXTURE_MIDI (whether it asks for
// MIDI events), NV_FIXTURE_EFFECT (an effect doubles each input on the output
// of its number; an instrument sums them all and marks its events), NV_FIXTURE_REPLACING (whether it offers the
// replacing call; without it only the accumulating one).
//
// An instrument marks each event of a block on every output at the event's
// frame: (its place in the list + 1) × 1000 plus its velocity, negative for a
// note-off; a system-exclusive event adds 500 plus its length instead of a
// velocity.
//
// It asks for idle calls when it is opened, and reports those it got as its
// vendor version: the effIdle calls plus 1000 for each effEditIdle call.

#include "audio/vst2/Vst2Abi.h"

#include <algorithm>
#include <cstring>
#include <vector>

// "NvFx" unless the build names another.
#ifndef NV_FIXTURE_UNIQUE_ID
#define NV_FIXTURE_UNIQUE_ID 0x4E764678
#endif

namespace {

struct Mark {
    int frame;
    float value;
};

struct Fixture {
    vst2::AEffect effect{};
    vst2::HostCallback host = nullptr;
    std::vector<Mark> marks;
    int idleCalls = 0;
    int editIdleCalls = 0;
};

Fixture& Of(vst2::AEffect* effect) {
    return *static_cast<Fixture*>(effect->object);
}

void TakeEvents(Fixture& fixture, const vst2::VstEvents& events) {
    fixture.marks.clear();
    for (int i = 0; i < events.numEvents; ++i) {
        const vst2::VstEvent* event = vst2::EventSlots(events)[i];
        const float place = static_cast<float>((i + 1) * 1000);
        if (event->type == vst2::kVstMidiType) {
            const auto* midi = reinterpret_cast<const vst2::VstMidiEvent*>(event);
            const bool off = (midi->midiData[0] & 0xF0) == 0x80;
            const float value = place + midi->midiData[2];
            fixture.marks.push_back({midi->deltaFrames, off ? -value : value});
        } else if (event->type == vst2::kVstSysExType) {
            const auto* sysex = reinterpret_cast<const vst2::VstMidiSysexEvent*>(event);
            fixture.marks.push_back({sysex->deltaFrames, place + 500 + static_cast<float>(sysex->dumpBytes)});
        }
    }
}

vst2::PtrInt Dispatch(vst2::AEffect* effect, std::int32_t opcode, std::int32_t, vst2::PtrInt, void* ptr, float) {
    Fixture& fixture = Of(effect);
    switch (opcode) {
    case vst2::effOpen:
        fixture.host(effect, vst2::audioMasterNeedIdle, 0, 0, nullptr, 0.0f);
        return 0;
    case vst2::effIdle:
        ++fixture.idleCalls;
        return 0;
    case vst2::effEditIdle:
        ++fixture.editIdleCalls;
        return 0;
    case vst2::effGetVendorVersion:
        return fixture.idleCalls + 1000 * fixture.editIdleCalls;
    case vst2::effClose:
        delete &fixture;
        return 1;
    case vst2::effProcessEvents:
        TakeEvents(fixture, *static_cast<const vst2::VstEvents*>(ptr));
        return 1;
    case vst2::effCanDo:
        return NV_FIXTURE_MIDI && std::strcmp(static_cast<const char*>(ptr), "receiveVstMidiEvent") == 0 ? 1 : -1;
    case vst2::effGetPlugCategory:
        return NV_FIXTURE_EFFECT ? vst2::kPlugCategEffect : vst2::kPlugCategSynth;
    default:
        return 0;
    }
}

void Render(vst2::AEffect* effect, float** inputs, float** outputs, std::int32_t frames, bool replace) {
    Fixture& fixture = Of(effect);
    for (int c = 0; c < NV_FIXTURE_OUTPUTS; ++c) {
        for (int i = 0; i < frames; ++i) {
            float value = 0.0f;
#if NV_FIXTURE_EFFECT
            value = 2.0f * inputs[c % NV_FIXTURE_INPUTS][i];
#else
            for (int k = 0; k < NV_FIXTURE_INPUTS; ++k)
                value += inputs[k][i];
#endif
            outputs[c][i] = replace ? value : outputs[c][i] + value;
        }
        for (const Mark& mark : fixture.marks) {
            if (!NV_FIXTURE_EFFECT && mark.frame >= 0 && mark.frame < frames)
                outputs[c][mark.frame] += mark.value;
        }
    }
    fixture.marks.clear();
}

void Process(vst2::AEffect* effect, float** inputs, float** outputs, std::int32_t frames) {
    Render(effect, inputs, outputs, frames, false);
}

void ProcessReplacing(vst2::AEffect* effect, float** inputs, float** outputs, std::int32_t frames) {
    Render(effect, inputs, outputs, frames, true);
}

} // namespace

extern "C" __attribute__((visibility("default"))) vst2::AEffect* VSTPluginMain(vst2::HostCallback host) {
    if (host(nullptr, vst2::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    auto* fixture = new Fixture;
    fixture->host = host;
    vst2::AEffect& effect = fixture->effect;
    effect.magic = vst2::kEffectMagic;
    effect.dispatcher = &Dispatch;
    effect.process = &Process;
    effect.numInputs = NV_FIXTURE_INPUTS;
    effect.numOutputs = NV_FIXTURE_OUTPUTS;
    effect.flags = (NV_FIXTURE_EFFECT ? 0 : vst2::effFlagsIsSynth) | (NV_FIXTURE_REPLACING ? vst2::effFlagsCanReplacing : 0);
    effect.processReplacing = NV_FIXTURE_REPLACING ? &ProcessReplacing : nullptr;
    effect.object = fixture;
    effect.uniqueID = NV_FIXTURE_UNIQUE_ID;
    effect.version = 1;
    fixture->marks.reserve(4096);
    return &effect;
}
