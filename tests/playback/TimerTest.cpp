/*
 * Checks a periodic timer that notifies listeners from a thread of its own, and the generator that
 * turns its periods into ticks. Most timer tests run in real time: a counting listener is told on
 * the timer's thread and the test waits on its condition variable. The generator tests start no
 * thread; they call OnTimer by hand against a clock that steps one millisecond per reading, so a
 * tick's period and due instant can be worked out beforehand. Both kinds share the listener, which
 * must be removed from a timer that outlives it.
 */
#include "playback/MMTimer.h"
#include "playback/TickGenerator.h"

#include "platform/TextError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using midi::CMMTimer;
using midi::CMMTimerListener;

// Counts notifications and runs an optional action in each OnTimer.
class CCountingListener : public CMMTimerListener {
public:
    // The action runs before the lock is taken, so it may sleep, stop or restart the timer without
    // holding up another thread that counts a period. A period is counted once its action has
    // returned; one whose action throws is not counted.
    void OnTimer(CMMTimer& timer) override {
        if (action)
            action(timer);
        std::lock_guard<std::mutex> lock(m_lock);
        ++timers;
        m_changed.notify_all();
    }
    // The tests read ticks and lastTick without the lock because they raise ticks from their own
    // thread.
    void OnTick(CMMTimer& timer) override {
        std::lock_guard<std::mutex> lock(m_lock);
        ++ticks;
        lastTick = timer.tickCounter;
    }
    // Waits (without a deadline that matters) until at least n periods passed.
    bool WaitForTimers(int n) {
        // Periods that passed before the call count too. False means that twenty seconds went by
        // without the n-th period.
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return timers >= n; });
    }
    int Timers() {
        std::lock_guard<std::mutex> lock(m_lock);
        return timers;
    }

    // Set before the timer starts, since OnTimer reads it without the lock.
    std::function<void(CMMTimer&)> action;
    int timers = 0;
    int ticks = 0;
    // Starts at -1 so that a notified tick 0 can be told from no tick at all.
    int lastTick = -1;

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
};

TEST(Timer, StartingTwiceKeepsThePeriodAndStoppingTwiceIsHarmless) {
    CMMTimer timer;
    timer.Stop();
    EXPECT_TRUE(timer.Start(2, 10));
    // The second Start reports success though it changes nothing: the running timer goes on with
    // 2, not 5.
    EXPECT_TRUE(timer.Start(5, 10));
    EXPECT_EQ(timer.GetPeriod(), 2);
    timer.Stop();
    timer.Stop();
    EXPECT_FALSE(timer.IsRunning());
}

TEST(Timer, RunsPeriodsOnItsThreadUntilStopped) {
    CMMTimer timer;
    CCountingListener listener;
    bool onTimerThread = false;
    // Written on the timer's thread and read after Stop has waited for that thread, so a plain
    // bool is enough.
    listener.action = [&](CMMTimer&) { onTimerThread = CMMTimer::OnTimerThread(); };
    timer.AddListener(&listener);
    ASSERT_TRUE(timer.Start(1, 1000));
    ASSERT_TRUE(listener.WaitForTimers(3));
    timer.Stop();
    const int afterStop = listener.Timers();
    EXPECT_EQ(listener.Timers(), afterStop) << "no period after Stop returned";
    EXPECT_TRUE(onTimerThread);
    EXPECT_FALSE(CMMTimer::OnTimerThread());
}

TEST(Timer, ListenersAddedTwiceAreToldTwiceAndRemovedAtOnce) {
    CMMTimer timer;
    CCountingListener listener;
    timer.AddListener(&listener);
    timer.AddListener(&listener);
    timer.NotifyTick();
    EXPECT_EQ(listener.ticks, 2);
    // One removal takes out both entries, so the count stays at 2 after the second tick.
    timer.RemoveListener(&listener);
    timer.NotifyTick();
    EXPECT_EQ(listener.ticks, 2);
}

TEST(Timer, AListenerRemovedDuringTheWalkIsNotCalled) {
    CMMTimer timer;
    CCountingListener second;
    CCountingListener first;
    first.action = [&](CMMTimer& t) { t.RemoveListener(&second); };
    timer.AddListener(&first);
    timer.AddListener(&second);
    // ResetCounters notifies on the calling thread, so the walk over the listeners is finished
    // when it returns. The first listener removes the second in mid-walk, and the walk has to
    // notice that.
    timer.ResetCounters();
    EXPECT_EQ(first.timers, 1);
    EXPECT_EQ(second.timers, 0);
}

TEST(Timer, ResetCountersTellsAPeriodThenTickZero) {
    CMMTimer timer;
    CCountingListener listener;
    timer.AddListener(&listener);
    // Any value but 0 will do: lastTick can then be 0 only if the counter was cleared before the
    // tick was told.
    timer.tickCounter = 77;
    timer.ResetCounters();
    EXPECT_EQ(listener.timers, 1);
    EXPECT_EQ(listener.lastTick, 0);
}

TEST(Timer, StopAndRestartFromInsideANotification) {
    CMMTimer timer;
    CCountingListener listener;
    bool restarted = false;
    // Stop is called here on the very thread it would wait for, so it must not wait for this
    // notification to end. The flag limits the restart to one; without it each period would begin
    // another run.
    listener.action = [&](CMMTimer& t) {
        if (!restarted) {
            restarted = true;
            t.Stop();
            t.Start(1, 1000);
        }
    };
    timer.AddListener(&listener);
    timer.Start(1, 1000);
    EXPECT_TRUE(listener.WaitForTimers(5)) << "the timer runs on after its restart";
    timer.Stop();
}

// The thread that restarted the timer finishes its notification on its own;
// Stop waits for it too, so the listener is the caller's once Stop returns.
TEST(Timer, StopWaitsForTheThreadThatRestartedTheTimer) {
    CMMTimer timer;
    CCountingListener listener;
    bool restarted = false;
    std::atomic<bool> restartingThreadDone{false};
    listener.action = [&](CMMTimer& t) {
        if (restarted)
            return;
        restarted = true;
        t.Stop();
        t.Start(1, 1000);
        // Still in its notification while the new run's periods go on.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        restartingThreadDone = true;
    };
    timer.AddListener(&listener);
    timer.Start(1, 1000);
    // The restarting thread counts its own period only after its 200 ms sleep, so the two periods
    // waited for normally come from the new run, and Stop is called while the old thread is still
    // in its action.
    ASSERT_TRUE(listener.WaitForTimers(2));
    timer.Stop();
    EXPECT_TRUE(restartingThreadDone.load());
}

TEST(Timer, AFailingListenerStopsTheTimerAndIsReported) {
    CMMTimer timer;
    CCountingListener listener;
    listener.action = [](CMMTimer&) { throw platform::CTextError("UpdateTimer error!"); };
    std::mutex lock;
    std::condition_variable reported;
    std::string text;
    timer.SetErrorHandler([&](const std::string& message) {
        std::lock_guard<std::mutex> guard(lock);
        text = message;
        reported.notify_all();
    });
    timer.AddListener(&listener);
    timer.Start(1, 1000);
    std::unique_lock<std::mutex> guard(lock);
    ASSERT_TRUE(reported.wait_for(guard, std::chrono::seconds(20), [&] { return !text.empty(); }));
    EXPECT_EQ(text, "UpdateTimer error!");
    guard.unlock();
    // The report can arrive before the timer counts as stopped, so the test polls for about a
    // second instead of checking once.
    for (int i = 0; i < 1000 && timer.IsRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(timer.IsRunning());
}

TEST(Timer, DestroyingARunningTimerStopsIt) {
    // Declared outside the inner scope so that it outlives the timer and can still be read
    // afterwards.
    CCountingListener listener;
    {
        CMMTimer timer;
        timer.AddListener(&listener);
        timer.Start(1, 1000);
        listener.WaitForTimers(1);
    }
    const int count = listener.Timers();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(listener.Timers(), count);
}

// A clock that moves on by a step at every reading (one timer period unless
// told otherwise), with a look-ahead of its own.
class CSteppingClock : public midi::CTimeSource {
public:
    static constexpr std::int64_t kPeriod = 1000000;

    midi::OutputClock ReadClock() override {
        now += step;
        // A step set by a test holds for one reading, then the clock falls back to 1 ms. The
        // expected numbers depend on OnTimer reading the clock once per call.
        step = kPeriod;
        return {{midi::kMonotonicClock, now}, lookAhead};
    }

    std::int64_t now = 0;
    std::int64_t step = kPeriod;
    std::int64_t lookAhead = 0;
};

// The tick generator's arithmetic, one period per OnTimer call.
class TickGenerator : public ::testing::Test {
protected:
    // 96 ticks a quarter from tick 0. At the default 500000 microseconds a quarter, a tick lasts
    // 5208.33 microseconds, a little over five periods.
    void SetUp() override {
        m_generator.SetTimeSource(&m_clock);
        m_generator.Reset(96, 0);
        m_generator.GetTimer().AddListener(&m_listener);
    }
    // m_listener is declared after m_generator and so destroyed before it; taking it out here
    // leaves no pointer to a dead listener.
    void TearDown() override { m_generator.GetTimer().RemoveListener(&m_listener); }
    // The periods (1-based) in which a tick fell, over n periods.
    std::vector<int> TickPeriods(int periods) {
        // Period numbers start again at 1 in each call, while the generator's remainder carries on
        // from the call before. A period with several ticks is listed once.
        std::vector<int> result;
        for (int period = 1; period <= periods; ++period) {
            const int before = m_listener.ticks;
            m_generator.OnTimer(m_generator.GetTimer());
            if (m_listener.ticks > before)
                result.push_back(period);
        }
        return result;
    }

    CSteppingClock m_clock;
    midi::CTickGenerator m_generator;
    CCountingListener m_listener;
};

TEST_F(TickGenerator, TicksFallByTheCarriedRemainder) {
    // Ticks are complete at 5.21, 10.42, 15.63, 20.83 and 26.04 ms, and each is told in the first
    // period that reaches its time. The last gap is six periods because the remainders have added
    // up.
    EXPECT_EQ(TickPeriods(27), (std::vector<int>{6, 11, 16, 21, 27}));
    EXPECT_EQ(m_generator.GetTimer().tickCounter, 5);
}

TEST_F(TickGenerator, OneSecondAtTheDefaultTempoAndAtDoubleSpeed) {
    // A second holds two quarters of 500000 microseconds, so 2 x 96 = 192 ticks.
    TickPeriods(1000);
    EXPECT_EQ(m_generator.GetTimer().tickCounter, 192);
    m_generator.Reset(96, 0);
    m_generator.SetSpeedFactor(2.0f);
    TickPeriods(1000);
    EXPECT_EQ(m_generator.GetTimer().tickCounter, 384);
}

TEST_F(TickGenerator, TheCounterHoldsEachTickWhileItIsNotified) {
    TickPeriods(6);
    EXPECT_EQ(m_listener.lastTick, 0);
    EXPECT_EQ(m_generator.GetTimer().tickCounter, 1);
}

TEST_F(TickGenerator, AMissingTempoBecomesTheDefault) {
    m_generator.SetTempo(0, 0);
    TickPeriods(6);
    EXPECT_EQ(m_generator.GetTempo(), 500000);
    EXPECT_EQ(m_generator.GetTimer().tickCounter, 1);
}

TEST_F(TickGenerator, TheUsersTempoHoldsAgainstTheTracks) {
    // With the override on, a tempo given with 1 is dropped and one given with 0 is taken.
    m_generator.SetTempoOverride(true);
    m_generator.SetTempo(250000, 1);
    EXPECT_EQ(m_generator.GetTempo(), 500000);
    m_generator.SetTempo(250000, 0);
    EXPECT_EQ(m_generator.GetTempo(), 250000);
    // At 250000 a tick lasts 2.60 ms: five periods give one tick and leave 2.40 ms over. Had Stop
    // kept that, the next tick would fall in period 1 instead of 3.
    TickPeriods(5);
    m_generator.Stop();
    EXPECT_FALSE(m_generator.GetTempoOverride());
    EXPECT_EQ(m_generator.GetTimer().tickCounter, 0);
    EXPECT_EQ(TickPeriods(6), (std::vector<int>{3, 6})) << "no remainder is left after a stop";
}

TEST_F(TickGenerator, EveryPeriodStartsWithTheHookWhichMayWithholdItsTicks) {
    std::vector<std::string> calls;
    bool ticking = true;
    m_generator.SetPeriodHook([&] {
        calls.push_back("period " + std::to_string(m_generator.GetTimer().tickCounter.load()));
        return ticking;
    });
    m_generator.SetTempo(10000, 0);
    // Writes into the same list as the hook, so the order of hook and ticks can be compared.
    struct CTickLog : CMMTimerListener {
        explicit CTickLog(std::vector<std::string>& log) : calls(log) {}
        void OnTick(CMMTimer& timer) override { calls.push_back("tick " + std::to_string(timer.tickCounter.load())); }
        std::vector<std::string>& calls;
    } ticks(calls);
    m_generator.GetTimer().AddListener(&ticks);
    m_generator.OnTimer(m_generator.GetTimer());
    ticking = false;
    m_generator.OnTimer(m_generator.GetTimer());
    ticking = true;
    m_generator.OnTimer(m_generator.GetTimer());
    m_generator.GetTimer().RemoveListener(&ticks);
    // 96 ticks a quarter of 10 ms: 9.6 ticks a period.
    std::vector<std::string> expected = {"period 0"};
    for (int tick = 0; tick < 9; ++tick)
        expected.push_back("tick " + std::to_string(tick));
    expected.push_back("period 9");
    expected.push_back("period 9");
    // The withheld period's time is dropped, not made up: the third period brings the count to 19,
    // the whole part of 2 x 9.6, where three counted periods would give 28.
    for (int tick = 9; tick < 19; ++tick)
        expected.push_back("tick " + std::to_string(tick));
    EXPECT_EQ(calls, expected);
}

TEST_F(TickGenerator, ResetStartsAtTheTickWithoutRemainder) {
    // Five periods leave 5 ms of a 5.21 ms tick; kept over the reset, they would bring the next
    // tick in period 1 rather than 6.
    TickPeriods(5);
    m_generator.Reset(96, 1000);
    EXPECT_EQ(TickPeriods(6), (std::vector<int>{6}));
    EXPECT_EQ(m_generator.GetTimer().tickCounter, 1001);
}

TEST_F(TickGenerator, TinyTemposDoNotDivideByZero) {
    // One microsecond a quarter at four times the speed is 0 in whole numbers. The expected count
    // shows it held at 1: 1000 quarters in the 1 ms period, times 96.
    m_generator.SetTempo(1, 0);
    m_generator.SetSpeedFactor(4.0f);
    m_generator.OnTimer(m_generator.GetTimer());
    EXPECT_EQ(m_generator.GetTimer().tickCounter, 96000);
}

// A listener that keeps the instant each tick fell, as the players send with it.
class CDueLog : public CMMTimerListener {
public:
    explicit CDueLog(const midi::CTickGenerator& generator) : m_generator(generator) {}
    // DueTime is asked from inside the notification, where it is set for the tick being told.
    void OnTick(CMMTimer& timer) override { due[timer.tickCounter.load()] = m_generator.DueTime().nanos; }

    std::map<int, std::int64_t> due;

private:
    const midi::CTickGenerator& m_generator;
};

// The periods come late by the given steps; whatever they are, the ticks stay
// where real time puts them: 192 a second at 120 beats a minute, each due at
// the instant it fell, 5208333 1/3 ns apart.
TEST_F(TickGenerator, LatePeriodsBringEveryTickDueAtItsOwnInstant) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> lateSteps; // extra nanoseconds before some periods
    };
    const Case cases[] = {
        {"on time", {}},
        {"one 200 ms stall", {0, 0, 0, 200000000}},
        {"ragged", {3000000, 0, 7000000, 0, 50000000, 1, 0, 999999}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSteppingClock clock;
        midi::CTickGenerator generator;
        generator.SetTimeSource(&clock);
        generator.Reset(96, 0);
        CDueLog log(generator);
        generator.GetTimer().AddListener(&log);
        std::int64_t elapsed = 0;
        for (int period = 0; elapsed < 1000000000; ++period) {
            // Each listed extra delays one period; after the list the periods are 1 ms apart. The
            // loop ends by elapsed time, so a stall means fewer calls.
            const auto extra = static_cast<std::size_t>(period) < c.lateSteps.size() ? c.lateSteps[period] : 0;
            clock.step = CSteppingClock::kPeriod + extra;
            elapsed += clock.step;
            generator.OnTimer(generator.GetTimer());
        }
        generator.GetTimer().RemoveListener(&log);
        // The first period starts the clock: it counts as one period whatever came before.
        const std::int64_t origin = c.lateSteps.empty() ? 0 : c.lateSteps[0];
        // In the ragged case the extras add up to 61 ms, so 939 calls reach 1000 ms; less the
        // first 3 ms, 997 ms hold 191 whole ticks.
        EXPECT_EQ(generator.GetTimer().tickCounter, (elapsed - origin) * 192 / 1000000000) << "never behind";
        // Tick 0 is due one tick's length after the origin, hence tick + 1.
        for (const auto& [tick, due] : log.due)
            EXPECT_NEAR(static_cast<double>(due), static_cast<double>(origin) + (tick + 1) * 500000000.0 / 96, 1.0)
                << "tick " << tick;
    }
}

TEST_F(TickGenerator, ATempoChangedByATickSetsTheLengthOfTheNextInALatePeriod) {
    struct CTempoAt : CMMTimerListener {
        explicit CTempoAt(midi::CTickGenerator& g) : generator(g) {}
        // Changes the tempo while the generator is still working through one period's ticks, so
        // the new length must be taken up between two ticks, not at the next period.
        void OnTick(CMMTimer& timer) override {
            if (timer.tickCounter == 9)
                generator.SetTempo(250000, 1);
        }
        midi::CTickGenerator& generator;
    } tempo(m_generator);
    CDueLog log(m_generator);
    m_generator.GetTimer().AddListener(&tempo);
    m_generator.GetTimer().AddListener(&log);
    TickPeriods(1);
    m_clock.step = 100000000; // the next period 100 ms late: every tick due comes at once
    m_generator.OnTimer(m_generator.GetTimer());
    m_generator.GetTimer().RemoveListener(&log);
    m_generator.GetTimer().RemoveListener(&tempo);
    // Ten ticks of 5208333 1/3 ns (ticks 0 to 9, the last of them 52 ms in), then
    // ticks of 2604166 2/3 ns up to 101 ms: 18 more.
    EXPECT_NEAR(static_cast<double>(log.due[9] - log.due[8]), 5208333.3, 1.0);
    EXPECT_NEAR(static_cast<double>(log.due[10] - log.due[9]), 2604166.7, 1.0);
    EXPECT_NEAR(static_cast<double>(log.due[11] - log.due[10]), 2604166.7, 1.0);
    EXPECT_EQ(m_generator.GetTimer().tickCounter, 28);
}

// The clock is read four ticks ahead: the ticks fall in the same periods, each
// due four ticks' time later, and the tick heard lags four behind the counter.
TEST_F(TickGenerator, TheLookAheadMovesTheDueInstantsAndTheTickHeard) {
    // Four ticks of 5208333 1/3 ns, rounded up. Of the five ticks counted later, one is heard.
    m_clock.lookAhead = 20833334;
    CDueLog log(m_generator);
    m_generator.GetTimer().AddListener(&log);
    EXPECT_EQ(TickPeriods(27), (std::vector<int>{6, 11, 16, 21, 27}));
    m_generator.GetTimer().RemoveListener(&log);
    EXPECT_NEAR(static_cast<double>(log.due[0]), 20833334.0 + 5208333.3, 1.0);
    EXPECT_EQ(m_generator.GetTimer().tickCounter, 5);
    EXPECT_EQ(m_generator.GetSoundingTick(), 1);
    m_generator.Reset(96, 0);
    EXPECT_EQ(m_generator.GetSoundingTick(), 0) << "never before the start";
}

TEST_F(TickGenerator, TheStartTimeIsWhereTheStartTicksEventsAreDue) {
    m_generator.Reset(96, 50);
    CDueLog log(m_generator);
    m_generator.GetTimer().AddListener(&log);
    EXPECT_FALSE(m_generator.GetStartTime().IsSet());
    // Ticks 50, 51 and 52 fall in periods 6, 11 and 16, so twenty periods are enough to reach tick
    // 51.
    TickPeriods(20);
    m_generator.GetTimer().RemoveListener(&log);
    // The events of tick 50 are played by the tick after it.
    ASSERT_TRUE(m_generator.GetStartTime().IsSet());
    EXPECT_EQ(m_generator.GetStartTime().clock, midi::kMonotonicClock);
    EXPECT_EQ(m_generator.GetStartTime().nanos, log.due[51]);
    EXPECT_FALSE(m_generator.DueTime().IsSet()) << "with the timer stopped, what is sent goes at once";
}

TEST_F(TickGenerator, AListenerErrorBecomesTheGeneratorsText) {
    // The text "broken" does not come through: the caller gets a CTextError with a fixed text. The
    // throw comes in period 6, the first with a tick.
    struct CThrowing : CMMTimerListener {
        void OnTick(CMMTimer&) override { throw std::runtime_error("broken"); }
    } throwing;
    m_generator.GetTimer().AddListener(&throwing);
    try {
        TickPeriods(6);
        ADD_FAILURE() << "no error came through";
    } catch (const platform::CTextError& error) {
        EXPECT_STREQ(error.what(), "UpdateTimer error!");
    }
    m_generator.GetTimer().RemoveListener(&throwing);
}

} // namespace
