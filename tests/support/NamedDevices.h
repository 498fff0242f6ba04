#pragma once

#include "playback/MidiInPort.h"
#include "playback/MidiInputDevice.h"
#include "playback/MidiOutputDevice.h"
#include "platform/TextError.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace nvtest {

// A device list's names, the devices that cannot be opened, whether reading the
// list fails, and every index opened so far.
struct CNamedDeviceList {
    std::vector<QString> names;
    std::vector<int> broken;
    bool unreadable = false;
    std::vector<int> opened;

    bool Opens(int index) {
        opened.push_back(index);
        return index >= 0 && static_cast<std::size_t>(index) < names.size() &&
               std::find(broken.begin(), broken.end(), index) == broken.end();
    }
    std::vector<QString> ReadNames() const {
        if (unreadable)
            throw platform::CTextError("snd_seq_open failed");
        return names;
    }
};

// Output devices of the given names, each a loopback into the log.
class CNamedOutputs : public midi::CMidiOutputDeviceList, public CNamedDeviceList {
public:
    CNamedOutputs(std::vector<QString> deviceNames, std::shared_ptr<midi::CLoopbackLog> log)
        : CNamedDeviceList{std::move(deviceNames)}, m_log(std::move(log)) {}
    std::vector<QString> GetNames() override { return ReadNames(); }
    std::unique_ptr<midi::CMidiOutputDevice> Open(int index) override {
        if (!Opens(index))
            return nullptr;
        return std::make_unique<midi::CLoopbackMidiOutput>(m_log);
    }

private:
    std::shared_ptr<midi::CLoopbackLog> m_log;
};

// Input devices of the given names, each an in-memory input on the source.
class CNamedInputs : public midi::CMidiInputDeviceList, public CNamedDeviceList {
public:
    CNamedInputs(std::vector<QString> deviceNames, std::shared_ptr<midi::CMemoryMidiSource> source)
        : CNamedDeviceList{std::move(deviceNames)}, m_memory(std::move(source)) {}
    std::vector<QString> GetNames() override { return ReadNames(); }
    std::unique_ptr<midi::CMidiInputDevice> Open(int index, midi::CMidiInputHandler& handler) override {
        if (!Opens(index))
            return nullptr;
        return m_memory.Open(0, handler);
    }

private:
    midi::CMemoryInputDeviceList m_memory;
};

// A receiver of the caller's that takes every short message.
class CShortMessages : public midi::CMIDIReceiver {
public:
    void OnShortMsg(std::uint32_t message, std::uint32_t) override { received.push_back(message); }
    void OnLongMsg(const std::uint8_t*, std::uint32_t, std::uint32_t) override {}
    void OnLongMsgError(const std::uint8_t*, std::uint32_t, std::uint32_t) override {}
    void OnShortMsgError(std::uint32_t, std::uint32_t) override {}
    std::vector<std::uint32_t> received;
};

} // namespace nvtest
