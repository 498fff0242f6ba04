// An effect with an editor of 150 by 80 pixels that counts what its host asks
// of the editor, read back through its parameters: 0 the opens, 1 the closes,
// 2 the idle calls, 3 whether the last open was given a parent window. It has
// four programs and refuses program 2. Each plug-in made keeps its own counts.

#include "audio/vst2/Vst2Abi.h"

#include <cstdio>

namespace {

constexpr int kPrograms = 4;
constexpr int kRefusedProgram = 2;

struct State {
    vst2::AEffect effect{};
    vst2::ERect rect{0, 0, 80, 150};
    int current = 0;
    float counts[4] = {};
};

State* StateOf(vst2::AEffect* effect) { return static_cast<State*>(effect->object); }

vst2::PtrInt Dispatch(vst2::AEffect* effect, std::int32_t opcode, std::int32_t, vst2::PtrInt value, void* ptr, float) {
    State& state = *StateOf(effect);
    switch (opcode) {
    case vst2::effClose:
        delete &state;
        return 0;
    case vst2::effSetProgram:
        if (value >= 0 && value < kPrograms && value != kRefusedProgram)
            state.current = static_cast<int>(value);
        return 0;
    case vst2::effGetProgram:
        return state.current;
    case vst2::effGetProgramName:
        std::snprintf(static_cast<char*>(ptr), 24, "Sound %d", state.current);
        return 0;
    case vst2::effEditOpen:
        state.counts[0] += 1.0f;
        state.counts[3] = ptr != nullptr ? 1.0f : 0.0f;
        return 1;
    case vst2::effEditClose:
        state.counts[1] += 1.0f;
        return 0;
    case vst2::effEditIdle:
        state.counts[2] += 1.0f;
        return 0;
    case vst2::effEditGetRect:
        *static_cast<vst2::ERect**>(ptr) = &state.rect;
        return 1;
    case vst2::effGetPlugCategory:
        return vst2::kPlugCategEffect;
    default:
        return 0;
    }
}

float GetParameter(vst2::AEffect* effect, std::int32_t index) {
    return index >= 0 && index < 4 ? StateOf(effect)->counts[index] : 0.0f;
}

void SetParameter(vst2::AEffect*, std::int32_t, float) {}

void Process(vst2::AEffect*, float**, float**, std::int32_t) {}

} // namespace

extern "C" __attribute__((visibility("default"))) vst2::AEffect* VSTPluginMain(vst2::HostCallback) {
    auto* state = new State;
    vst2::AEffect& effect = state->effect;
    effect.magic = vst2::kEffectMagic;
    effect.object = state;
    effect.dispatcher = &Dispatch;
    effect.getParameter = &GetParameter;
    effect.setParameter = &SetParameter;
    effect.processReplacing = &Process;
    effect.process = &Process;
    effect.numPrograms = kPrograms;
    effect.numParams = 4;
    effect.numInputs = 2;
    effect.numOutputs = 2;
    effect.flags = vst2::effFlagsCanReplacing | vst2::effFlagsHasEditor;
    effect.uniqueID = 0x4E764564; // "NvEd"
    return &effect;
}
