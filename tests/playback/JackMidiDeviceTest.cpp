// Receives from and sends to JACK MIDI clients of the test through the MIDI
// device layer, on a JACK server with the dummy driver.
#include "playback/MidiDevice.h"
#include "tests/support/Bytes.h"
#include "tests/support/DeviceFakes.h"
#include "tests/support/JackHarness.h"
#include "tests/support/JackServerTest.h"

#include <gtest/gtest.h>

#include <jack/jack.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace {

using nvtest::ByteVector;
using nvtest::Hex;

class JackMidiDevices : public nvtest::CJackServerTest {};

// The first name in a freshly filled device list that holds the text.
template <typename List> QString NameHolding(const QString& text) {
    List list;
    list.Fill();
    const auto found = std::find_if(list.GetNames().begin(), list.GetNames().end(),
                                    [&](const QString& name) { return name.contains(text); });
    // An empty string means no match; both tests check for it before they open a device by the
    // name.
    return found != list.GetNames().end() ? *found : QString();
}

// Notes each call it overrides as a line of text, so that a test can compare the calls and their
// order in one go. The lock lets the test poll the list while messages are still coming in.
class CKeptMidiIn : public CMidiInDevice {
public:
    // Closes while m_calls, m_lock and the overrides still exist; by the time the base destructor
    // ran, a message still arriving would find them gone. It also covers a test that an ASSERT
    // ends early.
    ~CKeptMidiIn() override { Close(); }
    std::vector<std::string> Calls() {
        std::lock_guard lock(m_lock);
        return m_calls;
    }
    void OnShortData(CMidiDeviceMsg& message) override {
        // A message with a header is a long one and is noted here; a short one shows up in
        // OnNoteOn or OnNoteOff, which it reaches by way of the base class. The call to the base
        // must therefore stay.
        if (message.GetHeader() != nullptr)
            Add("Long " + nvtest::ToHex(ByteVector(message.GetData(), message.GetData() + message.GetLength())));
        CMidiInDevice::OnShortData(message);
    }
    void OnNoteOn(int channel, int key, int velocity) override {
        Add("NoteOn " + std::to_string(channel) + " " + std::to_string(key) + " " + std::to_string(velocity));
    }
    void OnNoteOff(int channel, int key, int velocity) override {
        Add("NoteOff " + std::to_string(channel) + " " + std::to_string(key) + " " + std::to_string(velocity));
    }

private:
    void Add(const std::string& call) {
        std::lock_guard lock(m_lock);
        m_calls.push_back(call);
    }
    std::mutex m_lock;
    std::vector<std::string> m_calls;
};

TEST_F(JackMidiDevices, AnInputDeviceHandsOnWhatAJackPortPlays) {
    nvtest::CMidiSender keys("nvkeys");
    ASSERT_TRUE(keys.Open());

    const QString name = NameHolding<CMidiInDeviceList>(QStringLiteral("nvkeys:out"));
    ASSERT_FALSE(name.isEmpty()) << "the test's port is listed as an input";
    CKeptMidiIn device;
    ASSERT_EQ(device.OpenByName(name, nullptr, mmsys::kDefaultInstance, mmsys::kCallbackFunction), 1);
    // What is sent before the ports are connected reaches nobody, so the test waits first.
    ASSERT_TRUE(nvtest::WaitUntil([&] { return keys.IsConnected(); }));
    keys.Send(Hex("90 3C 64"));
    keys.Send(Hex("F0 7E 7F 06 01 F7"));
    keys.Send(Hex("80 3C 00"));
    ASSERT_TRUE(nvtest::WaitUntil([&] { return device.Calls().size() == 3; }));
    // The velocity byte sent with the note-off is 00, yet the call is expected to carry 64: the
    // device layer does not hand on the 0.
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"NoteOn 0 60 100", "Long F0 7E 7F 06 01 F7", "NoteOff 0 60 64"}));
    EXPECT_EQ(device.Close(), 1);
}

TEST_F(JackMidiDevices, AnOutputDeviceSendsShortAndLongMessagesToAJackPort) {
    nvtest::CMidiCatcher catcher;
    ASSERT_TRUE(catcher.Open());

    const QString name = NameHolding<CMidiOutDeviceList>(QStringLiteral("nvcatcher:in"));
    ASSERT_FALSE(name.isEmpty()) << "the catcher's port is listed as an output";
    CMidiOutDevice device;
    ASSERT_EQ(device.OpenByName(name, nullptr, mmsys::kDefaultInstance, mmsys::kCallbackFunction), 1);
    ASSERT_TRUE(catcher.WaitForConnection());
    EXPECT_EQ(device.NoteOn(0, 60, 100), 1);
    const ByteVector sysex = Hex("F0 43 10 4C 00 00 7E 00 F7");
    CMidiDeviceMsg message(sysex.data(), sysex.size());
    EXPECT_EQ(device.SendMsg(message, true), 1);
    // The velocity of 30 is lost on the way: the bytes expected below are 90 3C 00, a note-on
    // whose velocity 0 means release.
    EXPECT_EQ(device.NoteOff(0, 60, 30), 1);
    ASSERT_TRUE(nvtest::WaitUntil([&] { return catcher.Messages().size() == 3; }));
    std::vector<std::string> received;
    for (const nvtest::CMidiCatcher::Received& one : catcher.Messages())
        received.push_back(nvtest::ToHex(one.bytes));
    EXPECT_EQ(received, (std::vector<std::string>{"90 3C 64", "F0 43 10 4C 00 00 7E 00 F7", "90 3C 00"}))
        << "the note-off goes out in the running status of its note-on";
    EXPECT_EQ(device.Close(), 1);
}

} // namespace
