#include "playback/MidiInPort.h"
#include "playback/MidiOutPort.h"
#include "playback/PreparedDevices.h"

#include "tests/support/DeviceFakes.h"
#include "tests/support/NamedDevices.h"

#include <gtest/gtest.h>

#include <future>
#include <vector>

namespace {

const std::vector<QString> kNames = {QStringLiteral("Synth"), QStringLiteral("Port A"), QStringLiteral("Port B")};

// Prepares the device on the list's worker and waits until it is done.
template <class List> void PrepareAndWait(List& list, int index) {
    std::promise<void> done;
    list.Prepare(index, [&done] { done.set_value(); });
    ASSERT_EQ(done.get_future().wait_for(nvtest::kEventWaitLimit), std::future_status::ready);
    EXPECT_FALSE(list.IsPreparing());
}

// What the port opens on a list whose device at `prepared` was prepared first,
// and which opens the list itself was asked for.
TEST(PreparedMidiOutputs, ThePortTakesThePreparedDeviceAndAnyOtherOpensThroughTheList) {
    struct Case {
        const char* what;
        int prepared;
        std::vector<int> broken;
        int opened;
        bool opens;
        std::vector<int> listOpens;
    };
    const Case cases[] = {
        {"the prepared device is handed over, opened once", 1, {}, 1, true, {1}},
        {"a stored device past the list prepares the first", 7, {}, 0, true, {0}},
        {"a prepared device that failed is told without a second try", 1, {1}, 1, false, {1}},
        {"another device opens through the list", 0, {}, 2, true, {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto log = std::make_shared<midi::CLoopbackLog>();
        nvtest::CNamedOutputs list(kNames, log);
        list.broken = c.broken;
        midi::CPreparedMidiOutputs prepared(list);
        PrepareAndWait(prepared, c.prepared);
        midi::CMIDIOutPort port(prepared);
        EXPECT_EQ(port.GetDevices().GetNames(), kNames);
        EXPECT_EQ(port.Open(c.opened), c.opens ? 1 : 0);
        EXPECT_EQ(list.opened, c.listOpens);
        if (c.opens) {
            port.SendShortMsg(0x643C90, 0, 0);
            EXPECT_EQ(log->ShortMessages(), std::vector<std::uint32_t>{0x643C90});
        }
    }
}

// Once the prepared device is taken the list is read afresh, as the device
// dialog reads it; a list that cannot be read is met where it is read.
TEST(PreparedMidiOutputs, NamesAreReadAfreshOnceThePreparedDeviceIsTaken) {
    nvtest::CNamedOutputs list(kNames, std::make_shared<midi::CLoopbackLog>());
    midi::CPreparedMidiOutputs prepared(list);
    PrepareAndWait(prepared, 0);
    list.names = {QStringLiteral("Synth")};
    EXPECT_EQ(prepared.GetNames(), kNames) << "the names read with the device held";
    EXPECT_NE(prepared.Open(0), nullptr);
    EXPECT_EQ(prepared.GetNames(), list.names);

    list.unreadable = true;
    PrepareAndWait(prepared, 0);
    EXPECT_THROW(prepared.GetNames(), std::exception);
    EXPECT_EQ(list.opened, std::vector<int>{0}) << "nothing opened without its names";
}

// An input opened on the worker before its port existed delivers to the port
// that takes it.
TEST(PreparedMidiInputs, ThePreparedInputReachesThePortThatOpensIt) {
    const auto source = std::make_shared<midi::CMemoryMidiSource>();
    nvtest::CNamedInputs list({QStringLiteral("In A"), QStringLiteral("In B")}, source);
    midi::CPreparedMidiInputs prepared(list);
    PrepareAndWait(prepared, 1);
    EXPECT_EQ(source->OpenCount(), 1) << "opened ahead of the port";

    midi::CMIDIInPort port(prepared);
    nvtest::CShortMessages receiver;
    port.SetReceiver(&receiver);
    ASSERT_EQ(port.Open(1), 1);
    EXPECT_EQ(list.opened, std::vector<int>{1});
    EXPECT_EQ(source->OpenCount(), 1);
    port.Start();
    ASSERT_TRUE(source->Play({0x90, 60, 100}));
    EXPECT_EQ(receiver.received, std::vector<std::uint32_t>{0x643C90});
    port.Close();
    EXPECT_EQ(source->OpenCount(), 0);
}

// A prepared input that is never taken is closed with the list.
TEST(PreparedMidiInputs, AnInputNeverTakenClosesWithTheList) {
    const auto source = std::make_shared<midi::CMemoryMidiSource>();
    nvtest::CNamedInputs list({QStringLiteral("In A")}, source);
    {
        midi::CPreparedMidiInputs prepared(list);
        PrepareAndWait(prepared, 0);
        EXPECT_EQ(source->OpenCount(), 1);
    }
    EXPECT_EQ(source->OpenCount(), 0);
}

} // namespace
