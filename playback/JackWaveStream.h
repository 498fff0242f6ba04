#pragma once

#include "playback/JackSession.h"
#include "playback/RateConverter.h"
#include "playback/ResidentMemory.h"
#include "playback/SpscRing.h"
#include "playback/WaveDriver.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mmsys {

// A stream of 16-bit PCM between the program and one client of the JACK server
// through audio ports of the program's JACK session: an output plays into the
// client's first inputs, an input records from its first outputs, one port a
// channel. The ports run at the server's rate; the stream's own thread converts
// between it and the format's.
//
// Threads: opened, started, stopped and destroyed on one thread other than
// JACK's. The cycle, on JACK's process thread, only moves samples between the
// ports and a lock-free ring kept resident: an output plays silence when the
// ring holds too little, an input drops what finds the ring full; it never
// locks, allocates or waits. The stream's own thread,
// while started, keeps the ring filled from the render or drained into the
// capture every millisecond; it is the only thread that calls them, and it has
// ended when Stop returns. A stereo mix's thread also keeps its connections
// following the graph, through the session.
class CJackWaveStream : public CWaveStream, private midi::CJackCycleUser {
public:
    // How many times faster or slower than the server's a format's rate can be.
    static constexpr std::uint32_t kMaxRateRatio = 8;

    // Null when no server runs, the device has too few ports of the side, or
    // the format is not 16-bit PCM at a rate within kMaxRateRatio of the
    // server's. Exactly one of capture and render is given.
    static std::unique_ptr<CJackWaveStream> Open(std::shared_ptr<midi::CJackSession> session,
                                                 const std::string& device, const WaveFormat& format,
                                                 CWaveCapture* capture, CWaveRender* render);
    // An input that records what the system plays: each channel's port
    // follows every port that feeds the system's playback port of the same
    // number, as connections come and go. Null as Open.
    static std::unique_ptr<CJackWaveStream> OpenStereoMix(std::shared_ptr<midi::CJackSession> session,
                                                          const WaveFormat& format, CWaveCapture& capture);
    ~CJackWaveStream() override;

    bool Start() override;
    void Stop() override;

private:
    // Interleaved samples; room for many cycles of any server's buffer.
    using Ring = midi::CSpscRing<float, 1 << 15>;

    CJackWaveStream(std::shared_ptr<midi::CJackSession> session, std::string device, int channels,
                    std::uint32_t formatRate, std::uint32_t serverRate, CWaveCapture* capture, CWaveRender* render);
    // Whether the session's server runs and the format is one a stream takes at its rate.
    static bool Fits(midi::CJackSession& session, const WaveFormat& format);
    static std::unique_ptr<CJackWaveStream> Make(std::shared_ptr<midi::CJackSession> session,
                                                 const std::string& device, const WaveFormat& format,
                                                 CWaveCapture* capture, CWaveRender* render);
    // On the stream's thread: connects a stereo mix's ports to what feeds the
    // playback ports now, and ends the connections to what no longer does.
    void FollowPlayback();
    void RunCycle(jack_nframes_t first, jack_nframes_t frames) override;
    void Pump();
    // On the stream's thread: renders while the ring has less than a few
    // cycles queued, or captures every whole frame queued, converting the rate
    // in the thread's buffers.
    struct Buffers {
        std::vector<std::int16_t> pcm;
        std::vector<float> ring;
        std::vector<float> converted;
    };
    void FillRing(Buffers& buffers);
    void DrainRing(Buffers& buffers);
    // Frames the ring holds whole; on either thread.
    std::size_t QueuedFrames() const;

    std::shared_ptr<midi::CJackSession> m_session;
    const std::string m_device;
    const std::size_t m_channels;
    CWaveCapture* m_capture;
    CWaveRender* m_render;
    // From the ports' rate to the format's for an input, the other way for an output.
    CRateConverter m_converter;
    std::vector<jack_port_t*> m_ports;
    // How many frames an output keeps queued: two of the server's cycles and a render.
    std::size_t m_queueTarget = 0;

    std::unique_ptr<Ring> m_ring;
    midi::CResidentMemory m_resident{"audio stream ring"};
    // Whole frames written to and read from the ring since Start.
    std::atomic<std::size_t> m_framesIn{0};
    std::atomic<std::size_t> m_framesOut{0};

    bool m_followPlayback = false;
    std::mutex m_stopLock;
    std::condition_variable m_stopped;
    bool m_stopAsked = false;
    std::thread m_pump;
};

} // namespace mmsys
