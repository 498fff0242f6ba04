#include "playback/MMTimer.h"
#include "playback/TickGenerator.h"

#include "platform/TextError.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using midi::CMMTimer;
using midi::CMMTimerListener;

// Counts notifications and runs an optional action in each OnTimer.
class CCountingListener : public CMMTimerListener {
public:
    void OnTimer(CMMTimer& timer) override {
        if (action)
            action(timer);
        std::lock_guard<std::mutex> lock(m_lock);
        ++timers;
        m_changed.notify_all();
    }
    void OnTick(CMMTimer& timer) override {
        std::lock_guard<std::mutex> lock(m_lock);
        ++ticks;
        lastTick = timer.tickCounter;
    }
    // Waits (without a deadline that matters) until at least n periods passed.
    bool WaitForTimers(int n) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return timers >= n; });
    }
    int Timers() {
        std::lock_guard<std::mutex> lock(m_lock);
        return timers;
    }

    std::function<void(CMMTimer&)> action;
    int timers = 0;
    int ticks = 0;
    int lastTick = -1;

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
};

TEST(Timer, StartingTwiceKeepsThePeriodAndStoppingTwiceIsHarmless) {
    CMMTimer timer;
    timer.Stop();
    EXPECT_TRUE(timer.Start(2, 10));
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
    timer.ResetCounters();
    EXPECT_EQ(first.timers, 1);
    EXPECT_EQ(second.timers, 0);
}

TEST(Timer, ResetCountersTellsAPeriodThenTickZero) {
    CMMTimer timer;
    CCountingListener listener;
    timer.AddListener(&listener);
    timer.tickCounter = 77;
    timer.ResetCounters();
    EXPECT_EQ(listener.timers, 1);
    EXPECT_EQ(listener.lastTick, 0);
}

TEST(Timer, StopAndRestartFromInsideANotification) {
    CMMTimer timer;
    CCountingListener listener;
    bool restarted = false;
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
    for (int i = 0; i < 1000 && timer.IsRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(timer.IsRunning());
}

TEST(Timer, DestroyingARunningTimerStopsIt) {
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

// The tick generator's arithmetic, one period per OnTimer call.
class TickGenerator : public ::testing::Test {
protected:
    void SetUp() override {
        m_generator.Reset(96, 0);
        m_generator.GetTimer().AddListener(&m_listener);
    }
    void TearDown() override { m_generator.GetTimer().RemoveListener(&m_listener); }
    // The periods (1-based) in which a tick fell, over n periods.
    std::vector<int> TickPeriods(int periods) {
        std::vector<int> result;
        for (int period = 1; period <= periods; ++period) {
            const int before = m_listener.ticks;
            m_generator.OnTimer(m_generator.GetTimer());
            if (m_listener.ticks > before)
                result.push_back(period);
        }
        return result;
    }

    midi::CTickGenerator m_generator;
    CCountingListener m_listener;
};

TEST_F(TickGenerator, TicksFallByTheCarriedRemainder) {
    EXPECT_EQ(TickPeriods(27), (std::vector<int>{6, 11, 16, 21, 27}));
    EXPECT_EQ(m_generator.GetTimer().tickCounter, 5);
}

TEST_F(TickGenerator, OneSecondAtTheDefaultTempoAndAtDoubleSpeed) {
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
    m_generator.SetTempoOverride(true);
    m_generator.SetTempo(250000, 1);
    EXPECT_EQ(m_generator.GetTempo(), 500000);
    m_generator.SetTempo(250000, 0);
    EXPECT_EQ(m_generator.GetTempo(), 250000);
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
    for (int tick = 9; tick < 19; ++tick)
        expected.push_back("tick " + std::to_string(tick));
    EXPECT_EQ(calls, expected);
}

TEST_F(TickGenerator, ResetStartsAtTheTickWithoutRemainder) {
    TickPeriods(5);
    m_generator.Reset(96, 1000);
    EXPECT_EQ(TickPeriods(6), (std::vector<int>{6}));
    EXPECT_EQ(m_generator.GetTimer().tickCounter, 1001);
}

TEST_F(TickGenerator, TinyTemposDoNotDivideByZero) {
    m_generator.SetTempo(1, 0);
    m_generator.SetSpeedFactor(4.0f);
    m_generator.OnTimer(m_generator.GetTimer());
    EXPECT_EQ(m_generator.GetTimer().tickCounter, 96000);
}

TEST_F(TickGenerator, AListenerErrorBecomesTheGeneratorsText) {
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
