#pragma once

#include <QTimer>

#include <cstdint>
#include <functional>

namespace midi {
class CMidiOutSink;
class CNoteOnMessage;
} // namespace midi

// The note heard while notes are entered or clicked. A note-on sent alone
// sounds until its key is struck again, for ever on a sustained instrument, so
// the note sounding stops when the next one starts, and each stops on its own
// after kHoldMs. The stop goes through the output the source gives at that
// moment (none once the frame has closed it). The timer runs in the event loop
// of the thread that made the object; without an application object there is
// none and only the first rule holds. User-interface thread only.
class CPreviewSound {
public:
    static constexpr int kHoldMs = 1000;
    using PortSource = std::function<midi::CMidiOutSink*()>;

    explicit CPreviewSound(PortSource port);
    CPreviewSound(const CPreviewSound&) = delete;
    CPreviewSound& operator=(const CPreviewSound&) = delete;

    // The note-on for the track, after the note-off of the one before.
    void Sound(const midi::CNoteOnMessage& note, int track);
    // The note-off of the note sounding, if any.
    void Stop();
    // No note counts as sounding any more; nothing is sent.
    void Forget();

private:
    PortSource m_port;
    // The packed note-off of the note sounding; 0 when none sounds.
    std::uint32_t m_noteOff = 0;
    int m_track = 0;
    QTimer m_timer;
};
