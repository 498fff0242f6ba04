/*
 * Plays the part of audio hardware for code that uses the wave classes: opening a device by id
 * keeps the caller's capture or render object, and the test then pushes blocks through it by hand.
 * A stream does no more than switch the shared running flag, so Record and Play reach the kept
 * object only between Start and Stop. Destroying a stream clears the flag and both kept objects,
 * so the system must outlive the streams it hands out.
 */
#pragma once

#include "playback/WaveDriver.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <vector>

namespace nvtest {

// A system of audio devices that the test drives: its streams record and play
// only when the test calls Record and Play, on the test's thread.
class CFakeWaveSystem : public mmsys::CWaveSystem {
public:
    std::vector<QString> inputs = {QStringLiteral("Mic")};
    std::vector<QString> outputs = {QStringLiteral("Speakers")};
    std::uint32_t support = mmsys::kWaveCapsVolume;
    std::atomic<std::uint32_t> now{1000};
    // Keeps this value until an open succeeds; a refused open leaves it alone.
    int openedId = -99;

    int CountInputs() override { return static_cast<int>(inputs.size()); }
    bool GetInputCaps(int id, mmsys::WaveInCaps& caps) override { return NameOf(inputs, id, caps.name); }
    int CountOutputs() override { return static_cast<int>(outputs.size()); }
    // The support bits are set before the id is checked, so they are filled in even when the call
    // returns false.
    bool GetOutputCaps(int id, mmsys::WaveOutCaps& caps) override {
        caps.support = support;
        return NameOf(outputs, id, caps.name);
    }
    std::unique_ptr<mmsys::CWaveStream> OpenInput(int id, const mmsys::WaveFormat&, mmsys::CWaveCapture& capture) override {
        QString name;
        if (!NameOf(inputs, id, name))
            return nullptr;
        openedId = id;
        m_capture = &capture;
        return std::make_unique<CStream>(*this);
    }
    std::unique_ptr<mmsys::CWaveStream> OpenOutput(int id, const mmsys::WaveFormat&, mmsys::CWaveRender& render) override {
        QString name;
        if (!NameOf(outputs, id, name))
            return nullptr;
        openedId = id;
        m_render = &render;
        return std::make_unique<CStream>(*this);
    }
    std::uint32_t NowMs() const override { return now.load(); }

    // Records 16-bit stereo frames of the given value, as a running input stream does.
    void Record(std::size_t frames, std::int16_t value = 1000) {
        std::vector<std::int16_t> samples(frames * 2, value);
        if (m_running && m_capture != nullptr)
            m_capture->Capture(reinterpret_cast<const std::uint8_t*>(samples.data()), frames);
    }
    // What a running output stream plays for that many frames.
    std::vector<std::int16_t> Play(std::size_t frames) {
        // Filled with 0x5555 (21845) first, so that samples no running stream has written stand
        // out from silence; LoudestOfNextBlocks returns 21845 for them.
        std::vector<std::int16_t> samples(frames * 2, 0x5555);
        if (m_running && m_render != nullptr)
            m_render->Render(reinterpret_cast<std::uint8_t*>(samples.data()), frames);
        return samples;
    }
    // The loudest left sample of the next blocks of 100 frames the output plays.
    int LoudestOfNextBlocks(int blocks) {
        int loudest = 0;
        for (int i = 0; i < blocks; ++i) {
            const std::vector<std::int16_t> played = Play(100);
            // Left and right samples alternate, hence the step of two. Widening to int before
            // std::abs lets -32768 become 32768.
            for (std::size_t s = 0; s < played.size(); s += 2)
                loudest = std::max(loudest, std::abs(static_cast<int>(played[s])));
        }
        return loudest;
    }

private:
    class CStream : public mmsys::CWaveStream {
    public:
        explicit CStream(CFakeWaveSystem& system) : m_system(system) {}
        ~CStream() override {
            m_system.m_running = false;
            m_system.m_capture = nullptr;
            m_system.m_render = nullptr;
        }
        bool Start() override { return m_system.m_running = true; }
        void Stop() override { m_system.m_running = false; }

    private:
        CFakeWaveSystem& m_system;
    };
    // The mapper id is accepted only while the list holds a device. Any other id must be an index
    // into the list; negative ones are refused before the cast to an unsigned index, and name is
    // left untouched on failure.
    static bool NameOf(const std::vector<QString>& names, int id, QString& name) {
        if (id == mmsys::kMapperId && !names.empty()) {
            name = QString::fromLatin1(mmsys::kWaveMapperName);
            return true;
        }
        if (id < 0 || id >= static_cast<int>(names.size()))
            return false;
        name = names[static_cast<std::size_t>(id)];
        return true;
    }
    // One flag for both directions: starting or stopping either stream switches Record and Play
    // alike.
    bool m_running = false;
    mmsys::CWaveCapture* m_capture = nullptr;
    mmsys::CWaveRender* m_render = nullptr;
};

} // namespace nvtest
