#pragma once

#include "tests/support/JackHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace nvtest {

// A test with a JACK server of its own on the dummy driver, at 44,100 Hz unless
// the test asks for another rate; it is skipped when JACK is not installed.
class CJackServerTest : public ::testing::Test {
public:
    static constexpr int kSampleRate = 44100;

protected:
    explicit CJackServerTest(int sampleRate = kSampleRate) : m_sampleRate(sampleRate) {}

    void SetUp() override {
        const std::string jackd = FindJackd();
        if (jackd.empty())
            GTEST_SKIP() << "jackd is not installed (package jackd2); the JACK tests need it";
        ASSERT_TRUE(m_server.Start(jackd, m_sampleRate, 256)) << "the JACK server with the dummy driver did not start";
    }

private:
    const int m_sampleRate;
    CJackServer m_server;
};

} // namespace nvtest
