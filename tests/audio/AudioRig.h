#pragma once

#include "audio/SmpVSTHost.h"
#include "audio/TrackRenderer.h"
#include "model/TrackPluginSlots.h"
#include "tests/support/TreePaths.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace nvtest {

// The engine's idle timer needs an application object; one is made for the
// whole run when the test program has none.
inline void EnsureCoreApplication() {
    if (QCoreApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char name[] = "nv_audio_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

// The plug-ins built from tests/audio/FixturePlugin.cpp, by shape.
inline std::string FixturePlugin(const std::string& name) {
    return nvtest::BuildPath(NV_TEST_PLUGIN_DIR) + "/" + name + ".so";
}

// Plug-ins of the Debian packages the project installs.
inline constexpr const char* kKars = "/usr/lib/vst/Kars-vst.so";
inline constexpr const char* kMaFreeverb = "/usr/lib/vst/MaFreeverb-vst.so";
inline constexpr const char* kDragonflyRoom = "/usr/lib/lxvst/DragonflyRoomReverb-vst.so";
inline constexpr const char* kLspDelayMono = "/usr/lib/vst/lsp-plugins/art-delay-mono.so";
inline constexpr const char* kNekobi = "/usr/lib/vst/Nekobi-vst.so";
inline constexpr const char* kPingPongPan = "/usr/lib/vst/PingPongPan-vst.so";
// The library the LSP plug-ins share: no entry point of its own.
inline constexpr const char* kLspCore = "/usr/lib/vst/lsp-plugins/lsp-plugins-vst2-1.2.5.so";

// Keeps every block written to it, both channels one after the other.
class CCapturedOutput : public CBlockOutput {
public:
    void WriteOutputBlock(const float* const* buffers, int frames) override {
        std::lock_guard lock(m_lock);
        m_blocks.push_back(frames);
        m_left.insert(m_left.end(), buffers[0], buffers[0] + frames);
        m_right.insert(m_right.end(), buffers[1], buffers[1] + frames);
    }
    std::vector<float> Left() const {
        std::lock_guard lock(m_lock);
        return m_left;
    }
    std::vector<float> Right() const {
        std::lock_guard lock(m_lock);
        return m_right;
    }
    std::vector<int> Blocks() const {
        std::lock_guard lock(m_lock);
        return m_blocks;
    }
    void Clear() {
        std::lock_guard lock(m_lock);
        m_left.clear();
        m_right.clear();
        m_blocks.clear();
    }

private:
    mutable std::mutex m_lock;
    std::vector<int> m_blocks;
    std::vector<float> m_left;
    std::vector<float> m_right;
};

// A host and a renderer over the plug-in slots of a song's tracks.
class CRenderRig {
public:
    static constexpr double kRate = 44100.0;
    // Where the rig's blocks begin on the clock its messages are timed by.
    static constexpr midi::ClockTime kStart{7, 1'000'000'000};

    explicit CRenderRig(int trackCount = 4, int blockSize = 100) : m_slots(static_cast<std::size_t>(trackCount)) {
        host.SetBlockSize(blockSize);
    }

    // Loads a plug-in into a track's slot; fails the test when it cannot be loaded.
    CSmpEffect* Put(int track, int slot, const std::string& path) {
        CSmpEffect* plugin = host.LoadPlugin(path);
        EXPECT_NE(plugin, nullptr) << path;
        m_slots[static_cast<std::size_t>(track)].GetSlot(slot).effect = HandleOf(plugin);
        return plugin;
    }
    // The chain table and the queues, as the engine builds them while stopped.
    void Build() {
        std::vector<const CTrackPluginSlots*> tracks;
        for (const CTrackPluginSlots& trackSlots : m_slots)
            tracks.push_back(&trackSlots);
        renderer.RebuildTrackQueues(static_cast<int>(m_slots.size()));
        renderer.BuildChainTable(tracks);
    }
    TrackEventQueue& Queue(int track) { return *renderer.GetQueue(track); }
    // The instant of a frame counted from the first block's start.
    static midi::ClockTime At(double frame) {
        return {kStart.clock, kStart.nanos + static_cast<std::int64_t>(frame * 1e9 / kRate)};
    }
    // Renders one block that begins at the frame.
    void Render(int frames, double atFrame = 0, const float* const* inputs = nullptr, int channels = 0) {
        renderer.ProcessTracks(inputs, frames, channels, At(atFrame));
    }

    CSmpVSTHost host;
    CCapturedOutput output;
    CTrackRenderer renderer{host, output};

private:
    std::vector<CTrackPluginSlots> m_slots;
};

} // namespace nvtest
