#pragma once

#include "playback/MidiInputDevice.h"
#include "playback/MidiOutputDevice.h"

#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace midi {

// One device of a list read and opened on a worker ahead of its use, held with
// the names read alongside until it is taken. Opening a device can take a long
// time (the synthesizer loads its SoundFont, a sound-server client connects), so
// the window thread starts it early and takes the device when it is ready.
//
// Threads: the owner's thread calls every function; the worker only fills the
// held device and names and then calls `done`, on the worker. Joining the
// worker hands them over.
template <class Device> class CHeldDevice {
public:
    using NamesReader = std::function<std::vector<QString>()>;
    using Opener = std::function<std::unique_ptr<Device>(int)>;

    CHeldDevice() = default;
    ~CHeldDevice() { Join(); }
    CHeldDevice(const CHeldDevice&) = delete;
    CHeldDevice& operator=(const CHeldDevice&) = delete;

    // Reads the names and opens the device at the index (the first when the
    // index is past the names) on a worker, then calls done there. What was held
    // before is dropped.
    void Start(int index, NamesReader read, Opener open, std::function<void()> done) {
        Drop();
        m_busy = true;
        m_worker = std::thread([this, index, read = std::move(read), open = std::move(open), done = std::move(done)] {
            try {
                Held held{read(), 0, nullptr};
                held.index = index < static_cast<int>(held.names.size()) ? index : 0;
                if (!held.names.empty())
                    held.device = open(held.index);
                m_held = std::move(held);
            } catch (const std::exception&) {
                // Nothing is held: the list is read again where it is asked for,
                // and its failure is met there.
            }
            m_busy = false;
            if (done)
                done();
        });
    }
    // True from Start until the worker is done.
    bool IsBusy() const { return m_busy.load(); }
    // Closes what is held once the worker is done.
    void Drop() {
        Join();
        m_held.reset();
    }
    // The names read with the held device once the worker is done; null when
    // nothing is held.
    const std::vector<QString>* Names() {
        Join();
        return m_held ? &m_held->names : nullptr;
    }
    // The outcome of opening the device at the index once the worker is done
    // (null when it failed), which is no longer held; nothing when the device
    // held is another one or none is, and then whatever was held is dropped.
    std::optional<std::unique_ptr<Device>> Take(int index) {
        Join();
        std::optional<Held> held = std::exchange(m_held, std::nullopt);
        if (!held || held->index != index)
            return std::nullopt;
        return std::move(held->device);
    }

private:
    struct Held {
        std::vector<QString> names;
        int index;
        std::unique_ptr<Device> device;
    };

    void Join() {
        if (m_worker.joinable())
            m_worker.join();
    }

    std::thread m_worker;
    std::atomic<bool> m_busy{false};
    std::optional<Held> m_held;
};

// The outputs of a list, one of which can be prepared on a worker: while it is
// held, the list's names are those read with it, and opening it hands it over.
// Any other open goes to the list. A name read or an open asked for while the
// worker runs waits for it.
class CPreparedMidiOutputs : public CMidiOutputDeviceList {
public:
    explicit CPreparedMidiOutputs(CMidiOutputDeviceList& devices) : m_devices(devices) {}

    void Prepare(int index, std::function<void()> done);
    bool IsPreparing() const { return m_held.IsBusy(); }
    // The prepared device closes unused (its port opened without it meanwhile).
    void DropPrepared() { m_held.Drop(); }

    std::vector<QString> GetNames() override;
    std::unique_ptr<CMidiOutputDevice> Open(int index) override;

private:
    CMidiOutputDeviceList& m_devices;
    CHeldDevice<CMidiOutputDevice> m_held;
};

// An input opened before the handler of its messages is known: what it receives
// goes to the handler bound to it, and is dropped while none is.
class CRelayedMidiInput : public CMidiInputDevice, private CMidiInputHandler {
public:
    // The device is opened on the relay, which outlives it.
    explicit CRelayedMidiInput(const std::function<std::unique_ptr<CMidiInputDevice>(CMidiInputHandler&)>& open)
        : m_device(open(*this)) {}
    bool IsOpen() const { return m_device != nullptr; }
    void Bind(CMidiInputHandler& handler) { m_handler = &handler; }
    bool Start() override { return m_device->Start(); }
    void Stop() override { m_device->Stop(); }

private:
    void OnDeviceMessage(const std::uint8_t* data, std::size_t size) override {
        if (CMidiInputHandler* handler = m_handler.load())
            handler->OnDeviceMessage(data, size);
    }

    std::atomic<CMidiInputHandler*> m_handler{nullptr};
    std::unique_ptr<CMidiInputDevice> m_device;
};

// The inputs of a list, one of which can be prepared likewise; the prepared
// input sends what it receives to the handler it is opened with.
class CPreparedMidiInputs : public CMidiInputDeviceList {
public:
    explicit CPreparedMidiInputs(CMidiInputDeviceList& devices) : m_devices(devices) {}

    void Prepare(int index, std::function<void()> done);
    bool IsPreparing() const { return m_held.IsBusy(); }
    void DropPrepared() { m_held.Drop(); }

    std::vector<QString> GetNames() override;
    std::unique_ptr<CMidiInputDevice> Open(int index, CMidiInputHandler& handler) override;

private:
    CMidiInputDeviceList& m_devices;
    CHeldDevice<CRelayedMidiInput> m_held;
};

} // namespace midi
