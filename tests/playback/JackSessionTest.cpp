// The program's one JACK client, shared by its users, on JACK servers of the
// test's own with the dummy driver.
#include "playback/JackSession.h"
#include "tests/support/DeviceFakes.h"
#include "tests/support/JackHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace {

constexpr int kSessionSampleRate = 44100;
// At 44,100 frames a second a cycle of 256 frames lasts about 5.8 ms, so the waits for three
// cycles below need some 17 ms.
constexpr int kCycleFrames = 256;

// A user that counts its cycles.
class CCountingUser : public midi::CJackCycleUser {
public:
    // Runs on JACK's process thread while the test reads the count, hence the atomic. It takes no
    // lock, since nothing in a cycle may block.
    void RunCycle(jack_nframes_t, jack_nframes_t) override { m_cycles.fetch_add(1); }
    std::uint64_t Cycles() const { return m_cycles.load(); }

private:
    std::atomic<std::uint64_t> m_cycles{0};
};

class JackSession : public ::testing::Test {
protected:
    // Without jackd, GTEST_SKIP returns before a server is started, and the test's body does not
    // run.
    void SetUp() override {
        m_jackd = nvtest::FindJackd();
        if (m_jackd.empty())
            GTEST_SKIP() << "jackd is not installed (package jackd2); the JACK tests need it";
        StartServer();
    }
    // Also used in the middle of a test, after StopServer: emplace then builds a new server object
    // in the empty optional. A failed ASSERT leaves only this function, not a test body that
    // called it.
    void StartServer() {
        m_server.emplace();
        ASSERT_TRUE(m_server->Start(m_jackd, kSessionSampleRate, kCycleFrames)) << "the JACK server did not start";
    }
    void StopServer() { m_server.reset(); }

    std::string m_jackd;
    std::optional<nvtest::CJackServer> m_server;
};

TEST_F(JackSession, UsersShareOneClientWithPortsOfTheirOwnAndADetachedUserRunsNoMore) {
    midi::CJackSession session("nvsession");
    ASSERT_TRUE(session.IsServerRunning());
    jack_port_t* first = session.RegisterPort("out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
    jack_port_t* second = session.RegisterPort("out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(jack_port_name(first), "nvsession:out");
    EXPECT_STREQ(jack_port_name(second), "nvsession:out-2") << "a second user's port of the same name is renamed";
    EXPECT_EQ(session.Ports(JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput).size(), 2u) << "listed through the same client";

    CCountingUser staying;
    CCountingUser leaving;
    ASSERT_TRUE(session.Attach(staying));
    ASSERT_TRUE(session.Attach(leaving));
    ASSERT_TRUE(nvtest::WaitUntil([&] { return staying.Cycles() > 2 && leaving.Cycles() > 2; }))
        << "both users' cycles run";

    session.Detach(leaving);
    // Both counts are taken after Detach has returned. If staying stands at 10, the test waits
    // until it reaches 13, which gives leaving three cycles in which a wrong call would show.
    const std::uint64_t left = leaving.Cycles();
    const std::uint64_t stayed = staying.Cycles();
    ASSERT_TRUE(nvtest::WaitUntil([&] { return staying.Cycles() > stayed + 2; })) << "the other user's cycles go on";
    EXPECT_EQ(leaving.Cycles(), left) << "no cycle runs the user once Detach has returned";

    session.Detach(staying);
    session.UnregisterPort(first);
    session.UnregisterPort(second);
    EXPECT_TRUE(session.Ports(JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput).empty());
}

TEST_F(JackSession, APortGivenBackIsDisconnectedAndHandedOutAgainForItsKindAndAllGoWithTheClient) {
    midi::CJackSession session("nvsession");
    jack_port_t* out = session.RegisterPort("out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
    jack_port_t* in = session.RegisterPort("in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput);
    ASSERT_NE(out, nullptr);
    ASSERT_NE(in, nullptr);
    CCountingUser user;
    ASSERT_TRUE(session.Attach(user));
    // JACK connects only ports of active clients, so a user is attached first. The other end is
    // the session's own input port, given by its full name.
    ASSERT_TRUE(session.Connect(out, "nvsession:in"));
    session.UnregisterPort(out);
    EXPECT_TRUE(session.Connections("nvsession:in").empty()) << "a port given back keeps no connection";

    // Asked for before the next MIDI output, while the port given back is still free: a session
    // that ignored the type would hand it out here.
    jack_port_t* wave = session.RegisterPort("wave", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
    ASSERT_NE(wave, nullptr);
    EXPECT_NE(wave, out) << "a port of another type is a port of its own";
    jack_port_t* thru = session.RegisterPort("thru", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
    EXPECT_EQ(thru, out) << "the port given back serves the next of its kind";
    EXPECT_STREQ(jack_port_name(thru), "nvsession:thru");

    session.Detach(user);
    // The list leaves out "out" because thru is the same port; naming both would give it back
    // twice.
    for (jack_port_t* port : {in, wave, thru})
        session.UnregisterPort(port);
    EXPECT_TRUE(session.Ports(nullptr, 0, "^nvsession:").empty()) << "no port stays once nothing of the client is used";
}

TEST_F(JackSession, AServerThatShutsDownEndsTheClientForEveryUserAndTheNextServerGetsAFreshOne) {
    midi::CJackSession session("nvsession");
    // The bare pointer is read only while the user and the port still hold the client; once they
    // are let go below, it must not be used.
    midi::CJackClient* client = session.Client();
    ASSERT_NE(client, nullptr);
    jack_port_t* port = session.RegisterPort("out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
    CCountingUser user;
    ASSERT_TRUE(session.Attach(user));
    ASSERT_TRUE(nvtest::WaitUntil([&] { return user.Cycles() > 0; }));

    StopServer();
    EXPECT_TRUE(nvtest::WaitUntil([&] { return !client->IsAlive(); })) << "the users learn that the server has gone";
    EXPECT_FALSE(session.IsServerRunning()) << "no fresh client while a user still holds the old one";
    session.Detach(user);
    session.UnregisterPort(port);

    StartServer();
    EXPECT_TRUE(session.IsServerRunning()) << "a fresh client of the new server";
    jack_port_t* fresh = session.RegisterPort("out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
    ASSERT_NE(fresh, nullptr);
    // A new user starts at zero, so a count above zero can only come from the fresh client.
    CCountingUser next;
    ASSERT_TRUE(session.Attach(next));
    EXPECT_TRUE(nvtest::WaitUntil([&] { return next.Cycles() > 0; })) << "the fresh client runs its users' cycles";
    session.Detach(next);
    session.UnregisterPort(fresh);
}

} // namespace
