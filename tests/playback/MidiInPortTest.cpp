/*
 * Drives a MIDI input port from an in-memory source and compares what reaches the receiver with
 * expected text. A test plays hex bytes into the source; a started port turns them into receiver
 * calls, which the log stores as strings. Delivery is over when Play returns, so the log can be
 * read straight after it. System-exclusive bytes also need a buffer queued beforehand, or they are
 * lost. The later receivers requeue buffers, throw or block inside the callback to test the port
 * during a delivery.
 */
#include "playback/MidiInPort.h"

#include "platform/TextError.h"
#include "tests/support/Bytes.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using nvtest::Hex;

// Keeps every call as text: "short 643C90", "short error 003C90", "long F0 7E F7",
// "long error F0 7E".
class CReceiverLog : public midi::CMIDIReceiver {
public:
    void OnLongMsg(const std::uint8_t* data, std::uint32_t count, std::uint32_t) override {
        // The bytes become text at once, so the entry stays valid when the buffer is filled again.
        calls.push_back("long " + nvtest::ToHex(nvtest::ByteVector(data, data + count)));
    }
    void OnShortMsg(std::uint32_t message, std::uint32_t) override { calls.push_back("short " + Packed(message)); }
    void OnLongMsgError(const std::uint8_t* data, std::uint32_t count, std::uint32_t) override {
        calls.push_back("long error " + nvtest::ToHex(nvtest::ByteVector(data, data + count)));
    }
    void OnShortMsgError(std::uint32_t message, std::uint32_t) override {
        calls.push_back("short error " + Packed(message));
    }

    // Has no lock of its own: read it only after Play has returned or the delivering thread has
    // been joined.
    std::vector<std::string> calls;

private:
    static std::string Packed(std::uint32_t message) {
        // Six digits and the terminator take seven characters. The first MIDI byte sits lowest, so
        // 90 3C 64 arrives as 0x643C90 and prints in reverse order.
        char text[8];
        std::snprintf(text, sizeof text, "%06X", message);
        return text;
    }
};

class InPort : public ::testing::Test {
protected:
    void SetUp() override { m_port.SetReceiver(&m_receiver); }
    // A failed ASSERT_EQ returns from this helper only: Start is skipped, but the calling test
    // carries on.
    void OpenAndStart() {
        ASSERT_EQ(m_port.Open(0), 1);
        m_port.Start();
    }
    // The result tells whether the source could deliver: it is false while no port on it is
    // started.
    bool Play(const char* hex) { return m_source->Play(Hex(hex)); }

    // Members are destroyed in reverse order, so the port goes first, while its receiver and
    // device list still exist.
    std::shared_ptr<midi::CMemoryMidiSource> m_source = std::make_shared<midi::CMemoryMidiSource>();
    midi::CMemoryInputDeviceList m_devices{m_source};
    CReceiverLog m_receiver;
    midi::CMIDIInPort m_port{m_devices};
};

TEST_F(InPort, ReceivesOnlyWhileStarted) {
    EXPECT_FALSE(m_port.IsOpen());
    m_port.Start();
    EXPECT_FALSE(m_port.IsStarted()) << "a closed port does not start";

    ASSERT_EQ(m_port.Open(0), 1);
    EXPECT_TRUE(m_port.IsOpen());
    EXPECT_FALSE(m_port.IsStarted());
    EXPECT_EQ(m_port.GetID(), 0);
    EXPECT_FALSE(Play("90 3C 64")) << "an open port does not receive yet";

    m_port.Start();
    EXPECT_TRUE(m_port.IsStarted());
    EXPECT_TRUE(Play("90 3C 64"));

    m_port.Stop();
    EXPECT_TRUE(m_port.IsOpen());
    EXPECT_FALSE(m_port.IsStarted());
    EXPECT_FALSE(Play("80 3C 00"));

    m_port.Start();
    EXPECT_TRUE(Play("80 3C 00"));
    // Exactly the two messages played while started appear; the two refused ones are not delivered
    // late after a restart.
    EXPECT_EQ(m_receiver.calls, (std::vector<std::string>{"short 643C90", "short 003C80"}));
}

TEST_F(InPort, ClosingAStartedPortStopsItFirst) {
    OpenAndStart();
    m_port.Close();
    EXPECT_FALSE(m_port.IsOpen());
    EXPECT_FALSE(m_port.IsStarted());
    EXPECT_EQ(m_source->OpenCount(), 0);
    EXPECT_FALSE(Play("90 3C 64"));
    m_port.Close();
    EXPECT_FALSE(m_port.IsOpen()) << "closing a closed port changes nothing";
}

TEST_F(InPort, OpeningAgainOrDestroyingClosesTheDevice) {
    ASSERT_EQ(m_port.Open(0), 1);
    ASSERT_EQ(m_port.Open(0), 1);
    // The second Open replaced the first device; a count of 2 would mean the earlier one was left
    // open.
    EXPECT_EQ(m_source->OpenCount(), 1);
    {
        midi::CMIDIInPort other(m_devices);
        ASSERT_EQ(other.Open(0), 1);
        other.Start();
        EXPECT_EQ(m_source->OpenCount(), 2);
    }
    EXPECT_EQ(m_source->OpenCount(), 1);
    // m_port is open but was never started, so a true result could come only from the other port's
    // device.
    EXPECT_FALSE(Play("90 3C 64")) << "the destroyed port's device stopped";
}

TEST_F(InPort, FailuresCarryTheirTexts) {
    nvtest::CScriptedMessageBoxes boxes;
    // The list holds one source, at index 0, so index 1 cannot be opened. The failure comes back
    // as 0, not as an exception.
    EXPECT_EQ(m_port.Open(1), 0);
    EXPECT_TRUE(boxes.Shown().empty()) << "the window layer shows the box";
    EXPECT_FALSE(m_port.IsOpen());
    EXPECT_THROW(m_port.GetID(), midi::CMIDIInException);

    std::uint8_t buffer[4];
    // Returns the text of a CTextError, or "no error" so that a missing exception shows up as a
    // text mismatch. Other exception types pass through and fail the test.
    const auto textOf = [&](auto operation) -> std::string {
        try {
            operation();
        } catch (const platform::CTextError& error) {
            return error.what();
        }
        return "no error";
    };
    // The buffer itself is valid here; the closed port is the reason for the failure, and it has a
    // different text from a null or empty buffer on an open port.
    EXPECT_EQ(textOf([&] { m_port.AddSysExBuffer(buffer, sizeof buffer); }), "MIDIIn 加入缓冲错误!");
    ASSERT_EQ(m_port.Open(0), 1);
    EXPECT_EQ(textOf([&] { m_port.AddSysExBuffer(nullptr, 4); }), "MIDIIn添加缓冲出错!");
    EXPECT_EQ(textOf([&] { m_port.AddSysExBuffer(buffer, 0); }), "MIDIIn添加缓冲出错!");

    m_source->SetRefuseStart(true);
    EXPECT_EQ(textOf([&] { m_port.Start(); }), "MIDIIn录制开始时出错!");
    EXPECT_TRUE(m_port.IsOpen());
    EXPECT_FALSE(m_port.IsStarted());
}

TEST_F(InPort, TellsShortMessagesFromInvalidOnes) {
    struct Case {
        const char* bytes;
        const char* call;
    };
    // Short messages need a known status byte and exactly its number of data bytes below 80. The
    // errors are, in order: 90 with one data byte, no status byte, a data byte of 80, one byte too
    // many after C5, and the undefined status F4.
    const Case cases[] = {
        {"90 3C 64", "short 643C90"},       {"C5 07", "short 0007C5"},
        {"F8", "short 0000F8"},             {"FE", "short 0000FE"},
        {"F2 10 20", "short 2010F2"},       {"90 3C", "short error 003C90"},
        {"3C 64", "short error 00643C"},    {"90 80 10", "short error 108090"},
        {"C5 07 01", "short error 0107C5"}, {"F4", "short error 0000F4"},
    };
    OpenAndStart();
    for (const Case& c : cases) {
        // The port stays started for all cases, so the log is emptied to compare each one alone.
        m_receiver.calls.clear();
        Play(c.bytes);
        EXPECT_EQ(m_receiver.calls, (std::vector<std::string>{c.call})) << c.bytes;
    }
}

TEST_F(InPort, SystemExclusiveFillsTheBuffersGivenInOrder) {
    ASSERT_EQ(m_port.Open(0), 1);
    std::uint8_t first[4] = {};
    std::uint8_t second[8] = {};
    m_port.AddSysExBuffer(first, sizeof first);
    m_port.AddSysExBuffer(second, sizeof second);
    m_port.Start();
    // Six bytes meet a buffer of four: the first returns full with F0 7E 7F 09, the second returns
    // with the remaining 01 F7 although it has room for eight. The next two messages then find the
    // queue empty.
    Play("F0 7E 7F 09 01 F7");
    Play("F0 43 10 4C 00 00 7E 00 F7");
    Play("F0 7E 7F");
    EXPECT_EQ(m_receiver.calls, (std::vector<std::string>{"long F0 7E 7F 09", "long 01 F7"}))
        << "a message spans the buffers; what finds no buffer is lost";
    EXPECT_EQ(nvtest::ToHex(nvtest::ByteVector(first, first + 4)), "F0 7E 7F 09");

    m_receiver.calls.clear();
    // A returned buffer must be queued again before it can receive. With one in place, the
    // unfinished message is reported as an error rather than lost.
    m_port.AddSysExBuffer(second, sizeof second);
    Play("F0 7E 7F");
    EXPECT_EQ(m_receiver.calls, (std::vector<std::string>{"long error F0 7E 7F"})) << "no end byte";
}

TEST_F(InPort, StoppingHandsEveryBufferBack) {
    ASSERT_EQ(m_port.Open(0), 1);
    std::uint8_t buffer[8] = {};
    m_port.AddSysExBuffer(buffer, sizeof buffer);
    m_port.Start();
    // Stop empties the queue without calling the receiver, so after the restart the message has
    // nowhere to go. Buffers must be added again after each Stop.
    m_port.Stop();
    m_port.Start();
    Play("F0 7E 7F 09 01 F7");
    EXPECT_TRUE(m_receiver.calls.empty());
}

// Hands its buffer back from inside the delivery, as a receiver that keeps
// listening for system-exclusive messages does.
class CRecyclingReceiver : public CReceiverLog {
public:
    explicit CRecyclingReceiver(midi::CMIDIInPort& port) : m_port(port) {}
    void OnLongMsg(const std::uint8_t* data, std::uint32_t count, std::uint32_t stamp) override {
        CReceiverLog::OnLongMsg(data, count, stamp);
        // The size must match the eight-byte buffer in the test below. The log entry is made
        // first, before the buffer can be filled again.
        m_port.AddSysExBuffer(const_cast<std::uint8_t*>(data), 8);
    }

private:
    midi::CMIDIInPort& m_port;
};

TEST_F(InPort, AReceiverMayHandABufferBackWhileItIsDelivered) {
    CRecyclingReceiver recycling(m_port);
    m_port.SetReceiver(&recycling);
    ASSERT_EQ(m_port.Open(0), 1);
    std::uint8_t buffer[8] = {};
    m_port.AddSysExBuffer(buffer, sizeof buffer);
    m_port.Start();
    Play("F0 01 F7");
    // Only one buffer was added by the test, so this message arrives only if the callback's
    // requeueing worked.
    Play("F0 02 F7");
    EXPECT_EQ(recycling.calls, (std::vector<std::string>{"long F0 01 F7", "long F0 02 F7"}));
}

TEST_F(InPort, WithoutAReceiverMessagesAndBuffersStay) {
    // SetReceiver returns the receiver it replaces, here the one installed by SetUp.
    EXPECT_EQ(m_port.SetReceiver(nullptr), &m_receiver);
    ASSERT_EQ(m_port.Open(0), 1);
    std::uint8_t buffer[8] = {};
    m_port.AddSysExBuffer(buffer, sizeof buffer);
    m_port.Start();
    Play("90 3C 64");
    // Dropped without using up the buffer: the single buffer added above still takes F0 02 F7 once
    // a receiver is back.
    Play("F0 01 F7");
    EXPECT_EQ(m_port.SetReceiver(&m_receiver), nullptr);
    Play("F0 02 F7");
    EXPECT_EQ(m_receiver.calls, (std::vector<std::string>{"long F0 02 F7"}));
}

class CThrowingReceiver : public CReceiverLog {
public:
    void OnShortMsg(std::uint32_t message, std::uint32_t stamp) override {
        // Logged before the throw, so the log counts calls that failed too.
        CReceiverLog::OnShortMsg(message, stamp);
        throw std::runtime_error("receiver failed");
    }
};

TEST_F(InPort, AFailingReceiverDoesNotEndTheInput) {
    CThrowingReceiver throwing;
    m_port.SetReceiver(&throwing);
    OpenAndStart();
    // The exception must be caught between the receiver and Play. The second message shows that
    // the port still delivers afterwards.
    EXPECT_NO_THROW(Play("90 3C 64"));
    EXPECT_NO_THROW(Play("80 3C 00"));
    EXPECT_EQ(throwing.calls.size(), 2u);
}

// Holds the first short message until released, on the device's thread.
class CBlockingReceiver : public CReceiverLog {
public:
    void OnShortMsg(std::uint32_t message, std::uint32_t stamp) override {
        std::unique_lock<std::mutex> lock(m_lock);
        m_entered = true;
        m_changed.notify_all();
        // Waiting gives up the lock, which lets Release take it from another thread. m_released is
        // never reset, so later messages pass straight through.
        m_changed.wait(lock, [this] { return m_released; });
        CReceiverLog::OnShortMsg(message, stamp);
    }
    void WaitUntilEntered() {
        std::unique_lock<std::mutex> lock(m_lock);
        // Testing the flag makes this work even when the callback was entered before the wait
        // began.
        m_changed.wait(lock, [this] { return m_entered; });
    }
    void Release() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_released = false;
};

TEST_F(InPort, ReplacingTheReceiverWaitsForADeliveryUnderWay) {
    CBlockingReceiver blocking;
    m_port.SetReceiver(&blocking);
    OpenAndStart();
    // Play does not return while the receiver blocks, so it needs a thread of its own.
    std::thread device([this] { Play("90 3C 64"); });
    blocking.WaitUntilEntered();
    std::atomic<bool> replaced{false};
    std::thread user([&] {
        m_port.SetReceiver(&m_receiver);
        replaced = true;
    });
    // Gives the user thread time to reach SetReceiver; without the pause the flag could be false
    // merely because the thread had not run yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(replaced) << "the old receiver is still being called";
    // Must come before the joins: the user thread waits for the delivery, and the delivery waits
    // for this call.
    blocking.Release();
    user.join();
    device.join();
    EXPECT_EQ(blocking.calls, (std::vector<std::string>{"short 643C90"}));
    Play("80 3C 00");
    EXPECT_EQ(m_receiver.calls, (std::vector<std::string>{"short 003C80"}));
}

} // namespace
