/*
 * Provides an input device fed from memory instead of from hardware. Opening index 0 of the list
 * creates a device on a shared source, starting it registers its handler there, and Play passes
 * bytes to that handler on the calling thread. The source's lock guards the registered handler and
 * the open count.
 */
#include "playback/MidiInputDevice.h"

namespace midi {

class CMemoryMidiInput : public CMidiInputDevice {
public:
    CMemoryMidiInput(std::shared_ptr<CMemoryMidiSource> source, CMidiInputHandler& handler)
        : m_source(std::move(source)), m_handler(handler) {
        m_source->CountOpen(1);
    }
    ~CMemoryMidiInput() override {
        // Unregisters the handler before the device goes; harmless if it was never started.
        Stop();
        m_source->CountOpen(-1);
    }
    CMemoryMidiInput(const CMemoryMidiInput&) = delete;
    CMemoryMidiInput& operator=(const CMemoryMidiInput&) = delete;

    bool Start() override { return m_source->Attach(&m_handler); }
    void Stop() override { m_source->Detach(&m_handler); }

private:
    std::shared_ptr<CMemoryMidiSource> m_source;
    CMidiInputHandler& m_handler;
};

bool CMemoryMidiSource::Play(const std::vector<std::uint8_t>& bytes) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_started == nullptr)
        return false;
    // Called with the lock held, so a Detach on another thread waits for the delivery and the
    // handler is not called after it returns.
    m_started->OnDeviceMessage(bytes.data(), bytes.size());
    return true;
}

int CMemoryMidiSource::OpenCount() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_openCount;
}

bool CMemoryMidiSource::Attach(CMidiInputHandler* handler) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_refuseStart)
        return false;
    // The source has one handler at a time: a second device started on it takes over from the
    // first.
    m_started = handler;
    return true;
}

void CMemoryMidiSource::Detach(CMidiInputHandler* handler) {
    std::lock_guard<std::mutex> lock(m_lock);
    // A device that was replaced, or never started, must not cut off the one now receiving.
    if (m_started == handler)
        m_started = nullptr;
}

void CMemoryMidiSource::CountOpen(int change) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_openCount += change;
}

std::unique_ptr<CMidiInputDevice> CMemoryInputDeviceList::Open(int index, CMidiInputHandler& handler) {
    if (index != 0)
        return nullptr;
    return std::make_unique<CMemoryMidiInput>(m_source, handler);
}

} // namespace midi
