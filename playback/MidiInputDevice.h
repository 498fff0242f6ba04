#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace midi {

// Takes the messages of an open input device, on the device's own thread.
class CMidiInputHandler {
public:
    virtual ~CMidiInputHandler() = default;
    // One complete message as the device received it.
    virtual void OnDeviceMessage(const std::uint8_t* data, std::size_t size) = 0;
};

// One open MIDI input of the system: a MIDI port of the ALSA sequencer or of
// JACK, or an in-memory input that tests feed. It hands what it receives to its
// handler between Start and Stop; destroying it closes it.
class CMidiInputDevice {
public:
    virtual ~CMidiInputDevice() = default;
    // False when the device cannot receive.
    virtual bool Start() = 0;
    virtual void Stop() = 0;
};

// The input devices a port can open, by index.
class CMidiInputDeviceList {
public:
    virtual ~CMidiInputDeviceList() = default;
    virtual std::vector<QString> GetNames() = 0;
    // Null when the device cannot be opened.
    virtual std::unique_ptr<CMidiInputDevice> Open(int index, CMidiInputHandler& handler) = 0;
};

// The far end of an in-memory input: a test plays messages into it, and they
// reach the handler of the device started on it, on the test's thread.
class CMemoryMidiSource {
public:
    // False when no device is started on the source.
    bool Play(const std::vector<std::uint8_t>& bytes);
    // A source that refuses makes its devices fail to start.
    void SetRefuseStart(bool refuse) { m_refuseStart = refuse; }
    // How many devices are open on the source.
    int OpenCount() const;

private:
    friend class CMemoryMidiInput;
    bool Attach(CMidiInputHandler* handler);
    void Detach(CMidiInputHandler* handler);
    void CountOpen(int change);

    mutable std::mutex m_lock;
    CMidiInputHandler* m_started = nullptr;
    int m_openCount = 0;
    bool m_refuseStart = false;
};

// A device list of one in-memory input on the source.
class CMemoryInputDeviceList : public CMidiInputDeviceList {
public:
    explicit CMemoryInputDeviceList(std::shared_ptr<CMemoryMidiSource> source) : m_source(std::move(source)) {}
    std::vector<QString> GetNames() override { return {QStringLiteral("Memory In")}; }
    std::unique_ptr<CMidiInputDevice> Open(int index, CMidiInputHandler& handler) override;

private:
    std::shared_ptr<CMemoryMidiSource> m_source;
};

} // namespace midi
