// The binary interface as compiled plug-ins of other projects read it: a fixture
// built from our own description would share its mistakes.
#include "AudioRig.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
// GCC tells of AddressSanitizer by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define NV_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NV_LEAK_CHECKED 1
#endif
#endif
#ifdef NV_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using nvtest::CRenderRig;

// The LSP library keeps a few allocations past its unload, where the leak
// checker can no longer tell whose they are: what is allocated in this scope
// is not reported.
struct LibraryLeaksIgnored {
#ifdef NV_LEAK_CHECKED
    LibraryLeaksIgnored() { __lsan_disable(); }
    ~LibraryLeaksIgnored() { __lsan_enable(); }
#endif
};

bool Exports(const char* path, const char* name) {
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return false;
    const bool found = dlsym(library, name) != nullptr;
    dlclose(library);
    return found;
}

float Peak(const std::vector<float>& samples, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float peak = 0.0f;
    for (std::size_t i = from; i < std::min(to, samples.size()); ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

constexpr std::int32_t FourCharCode(const char (&code)[5]) {
    return code[0] << 24 | code[1] << 16 | code[2] << 8 | code[3];
}

std::string Text(CSmpEffect& plugin, std::int32_t opcode) {
    char text[256] = {};
    plugin.Dispatcher(opcode, 0, 0, text);
    return text;
}

// Each plug-in's structure and dispatcher say what it is: the magic, its counts,
// its flags, its id, its category, its names and the interface's version.
TEST(RealPlugins, DescribeThemselvesThroughTheStructure) {
    struct Case {
        const char* path;
        const char* entry; // the one entry the library exports
        int inputs;
        int outputs;
        int params;
        std::int32_t flags; // the flags of bits 0 to 12
        std::int32_t uniqueID;
        vst2::PtrInt category;
        bool midi;
        const char* product;
    };
    const Case cases[] = {
        {nvtest::kKars, "main", 0, 1, 3, vst2::effFlagsIsSynth | vst2::effFlagsCanReplacing, FourCharCode("DKrs"),
         vst2::kPlugCategSynth, true, "Kars"},
        {nvtest::kMaFreeverb, "main", 1, 1, 4, vst2::effFlagsCanReplacing, FourCharCode("DMfv"),
         vst2::kPlugCategEffect, false, "MaFreeverb"},
        {nvtest::kDragonflyRoom, "main", 2, 2, 17,
         vst2::effFlagsHasEditor | vst2::effFlagsCanReplacing | vst2::effFlagsProgramChunks, FourCharCode("dfr2"),
         vst2::kPlugCategEffect, false, "Dragonfly Room Reverb"},
        {nvtest::kLspDelayMono, "VSTPluginMain", 1, 2, 580,
         vst2::effFlagsHasEditor | vst2::effFlagsCanReplacing | vst2::effFlagsProgramChunks, FourCharCode("vxll"),
         vst2::kPlugCategRoomFx, false, "LSP Artistic Delay Mono [VST]"},
    };
    for (const Case& c : cases) {
        [[maybe_unused]] const LibraryLeaksIgnored ignored;
        ASSERT_TRUE(Exports(c.path, c.entry)) << c.path;
        EXPECT_FALSE(Exports(c.path, std::strcmp(c.entry, "main") == 0 ? "VSTPluginMain" : "main")) << c.path;
        CSmpVSTHost host;
        CSmpEffect* plugin = host.LoadPlugin(c.path);
        ASSERT_NE(plugin, nullptr) << c.path;
        const vst2::AEffect& effect = *plugin->GetAEffect();
        EXPECT_EQ(effect.magic, vst2::kEffectMagic) << c.path;
        EXPECT_EQ(effect.numInputs, c.inputs) << c.path;
        EXPECT_EQ(effect.numOutputs, c.outputs) << c.path;
        EXPECT_EQ(effect.numParams, c.params) << c.path;
        EXPECT_EQ(effect.flags & 0x1FFF, c.flags) << c.path;
        EXPECT_EQ(effect.uniqueID, c.uniqueID) << c.path;
        EXPECT_EQ(plugin->Dispatcher(vst2::effGetPlugCategory), c.category) << c.path;
        EXPECT_EQ(plugin->Dispatcher(vst2::effGetVstVersion), vst2::kHostVersion) << c.path;
        EXPECT_EQ(Text(*plugin, vst2::effGetProductString), c.product) << c.path;
        EXPECT_EQ(plugin->ReceivesMidi(), c.midi) << c.path;
        EXPECT_EQ(plugin->GetOutputBufferCount(), std::max(c.outputs, 2)) << c.path;
        EXPECT_EQ(plugin->GetInputCount(), c.inputs) << c.path;
        EXPECT_EQ(reinterpret_cast<CSmpEffect*>(effect.hostReserved), plugin);
    }
}

TEST(RealPlugins, NameThemselvesThroughTheDispatcher) {
    CSmpVSTHost host;
    CSmpEffect* kars = host.LoadPlugin(nvtest::kKars);
    ASSERT_NE(kars, nullptr);
    EXPECT_EQ(Text(*kars, vst2::effGetEffectName), "Kars");
    CSmpEffect* reverb = host.LoadPlugin(nvtest::kMaFreeverb);
    ASSERT_NE(reverb, nullptr);
    EXPECT_EQ(Text(*reverb, vst2::effGetEffectName), "MaFreeverb");
    EXPECT_EQ(host.GetPluginCount(), 2);
    EXPECT_EQ(host.IndexOf(reverb), 1);
    host.RemovePlugin(kars);
    EXPECT_EQ(host.IndexOf(reverb), 0);
}

// Kars, one output, sounds on both sides from the frame of its note on; it reads
// the event list, the MIDI event and its frame as this host lays them out.
TEST(RealPlugins, KarsSoundsOnBothSidesFromTheFrameOfItsNote) {
    CRenderRig rig(2, 256);
    rig.Put(1, 0, nvtest::kKars);
    rig.Build();
    constexpr int kNoteFrame = 100;
    rig.Queue(1).SendAt(0x7F4590, CRenderRig::At(kNoteFrame));
    for (int block = 0; block < 8; ++block)
        rig.Render(256, 256 * block);
    const std::vector<float> left = rig.output.Left();
    EXPECT_EQ(Peak(left, 0, kNoteFrame), 0.0f);
    EXPECT_GT(Peak(left, kNoteFrame, kNoteFrame + 64), 0.01f);
    EXPECT_EQ(left, rig.output.Right());
}

// MaFreeverb, one input and one output, after Kars: the reverb changes the sound,
// on both sides alike.
TEST(RealPlugins, MaFreeverbProcessesTheInstrumentsOutput) {
    CRenderRig dry(2, 256);
    CRenderRig wet(2, 256);
    dry.Put(1, 0, nvtest::kKars);
    wet.Put(1, 0, nvtest::kKars);
    wet.Put(1, 1, nvtest::kMaFreeverb);
    for (CRenderRig* rig : {&dry, &wet}) {
        rig->Build();
        rig->Queue(1).SendAt(0x7F4590, CRenderRig::At(10));
        rig->Queue(1).SendAt(0x004580, CRenderRig::At(300));
        for (int block = 0; block < 64; ++block)
            rig->Render(256, 256 * block);
    }
    const std::vector<float> dryLeft = dry.output.Left();
    const std::vector<float> wetLeft = wet.output.Left();
    ASSERT_EQ(dryLeft.size(), wetLeft.size());
    EXPECT_NE(dryLeft, wetLeft);
    EXPECT_GT(Peak(wetLeft), 0.0f);
    EXPECT_EQ(wetLeft, wet.output.Right());
}

// Unloading closes the plug-in and frees its library; the object stays with its buffers.
TEST(RealPlugins, UnloadingKeepsThePlugInObject) {
    CSmpVSTHost host;
    CSmpEffect* reverb = host.LoadPlugin(nvtest::kDragonflyRoom);
    ASSERT_NE(reverb, nullptr);
    EXPECT_TRUE(reverb->Unload());
    EXPECT_FALSE(reverb->IsLoaded());
    EXPECT_EQ(reverb->GetOutputBufferCount(), 2);
    EXPECT_FALSE(reverb->Unload()) << "nothing left to unload";
    EXPECT_EQ(host.GetPluginCount(), 1);
}

} // namespace
