#pragma once

#include "playback/DriverTypes.h"
#include "playback/MidiOutputDevice.h"
#include "tests/support/EventWait.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace nvtest {

// The instance data of an open that asks for the device's own.
inline constexpr std::uintptr_t kOwn = mmsys::kDefaultInstance;

// Polls until the condition holds; false when it did not within the limit.
inline bool WaitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + kEventWaitLimit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A gate that threads wait at until the test opens it.
class CGate {
public:
    void Open() {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    void Pass() {
        std::unique_lock lock(m_mutex);
        ++m_waiting;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    // Whether anybody has come to the gate.
    bool Reached() {
        std::lock_guard lock(m_mutex);
        return m_waiting > 0;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    int m_waiting = 0;
};

// One output device that logs what it takes, as the loopback does, and fails on
// the short messages a rule picks, as a broken device would: it refuses them or
// throws.
class CFaultyOutputs : public midi::CMidiOutputDeviceList {
public:
    enum Fault { kRefuse, kThrow };
    using Rule = std::function<bool(std::uint32_t)>;

    CFaultyOutputs(std::shared_ptr<midi::CLoopbackLog> log, Rule picks, Fault fault)
        : m_log(std::move(log)), m_picks(std::move(picks)), m_fault(fault) {}

    std::vector<QString> GetNames() override { return {QStringLiteral("Faulty")}; }
    std::unique_ptr<midi::CMidiOutputDevice> Open(int) override { return std::make_unique<CDevice>(*this); }

private:
    struct CDevice : midi::CMidiOutputDevice {
        explicit CDevice(const CFaultyOutputs& owner) : list(owner) {}
        bool SendShort(std::uint32_t message) override {
            if (list.m_picks(message)) {
                if (list.m_fault == kThrow)
                    throw std::runtime_error("the device broke down");
                return false;
            }
            list.m_log->AddShort(message);
            return true;
        }
        bool SendLong(const std::uint8_t*, std::size_t) override { return true; }
        const CFaultyOutputs& list;
    };

    std::shared_ptr<midi::CLoopbackLog> m_log;
    Rule m_picks;
    Fault m_fault;
};

// The rule that picks the note-ons of a key.
inline CFaultyOutputs::Rule NoteOnOf(int key) {
    return [key](std::uint32_t message) {
        return (message & 0xF0) == 0x90 && static_cast<int>((message >> 8) & 0x7F) == key && (message >> 16) != 0;
    };
}

} // namespace nvtest
