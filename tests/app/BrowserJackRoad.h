#pragma once

// What the pattern browsers' roads through a frame on a JACK server share: the
// song played to the test's MIDI input.
#include "app/MainFrame.h"
#include "commands/CommandIds.h"

#include "tests/app/DrumBrowserFixture.h"
#include "tests/support/EventWait.h"
#include "tests/support/JackServerTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

namespace nvtest {

// Plays the song until as many note ons as the count came on the channel to
// the catcher (or the wait ends), then stops; the keys heard, in order.
inline std::vector<int> PlayAndHear(CMainFrame& frame, CMidiCatcher& catcher, int channel, std::size_t count) {
    frame.OnCommand(commands::kPlayPlay);
    EXPECT_TRUE(catcher.WaitForConnection());
    std::vector<int> heard;
    WaitFor([&] {
        heard.clear();
        for (const CMidiCatcher::Received& message : catcher.Messages()) {
            if (message.bytes.size() == 3 && message.bytes[0] == (0x90 | channel) && message.bytes[2] > 0)
                heard.push_back(message.bytes[1]);
        }
        return heard.size() >= count;
    });
    frame.OnCommand(commands::kPlayStop);
    return heard;
}

// The keys of (tick, key) notes, in order.
inline std::vector<int> Keys(const std::vector<std::pair<int, int>>& notes) {
    std::vector<int> keys;
    for (const auto& [tick, key] : notes)
        keys.push_back(key);
    return keys;
}

} // namespace nvtest
