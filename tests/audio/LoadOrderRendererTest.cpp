/*
 * Checks how incoming MIDI is turned into a plug-in event list, and how loaded plug-ins are
 * rendered along their links. CPendingMidi queues timed messages until TakeEvents() hands them
 * over for one block, with times converted to frames. The renderer tests then send a note through
 * real fixture plug-ins, which mark the frame and velocity in their audio, so timing, chaining and
 * mixing can be read from the captured output. The expected frames follow from 44.1 frames per
 * millisecond.
 */
#include "AudioRig.h"
#include "audio/LoadOrderRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using nvtest::CCapturedOutput;
using nvtest::FixturePlugin;

CMidiDeviceMsg At(std::uint32_t packed, std::uint32_t millis) {
    CMidiDeviceMsg message(packed);
    message.SetTime(millis);
    return message;
}

// A flat copy of what matters in an event, comparable as a whole. The length is 0 for a MIDI
// event, and the first byte is its status byte or the first byte of the system-exclusive data.
struct PendingEvent {
    int frame;
    int type;
    int length;
    std::uint8_t first;
    friend bool operator==(const PendingEvent&, const PendingEvent&) = default;
};

// Accepts a null list, which is what an empty queue gives, and returns no events for it. An event
// that isn't MIDI is read as system-exclusive, so the list must hold nothing else.
std::vector<PendingEvent> Events(const vst2::VstEvents* list) {
    std::vector<PendingEvent> seen;
    for (int i = 0; list != nullptr && i < list->numEvents; ++i) {
        const vst2::VstEvent* event = vst2::EventSlots(*list)[i];
        if (event->type == vst2::kVstMidiType) {
            const auto* midi = reinterpret_cast<const vst2::VstMidiEvent*>(event);
            seen.push_back({event->deltaFrames, event->type, 0, midi->midiData[0]});
        } else {
            const auto* sysex = reinterpret_cast<const vst2::VstMidiSysexEvent*>(event);
            seen.push_back({event->deltaFrames, event->type, sysex->dumpBytes, sysex->sysexDump[0]});
        }
    }
    return seen;
}

TEST(PendingMidi, KeepsChannelAndSystemExclusiveMessagesAndIgnoresOtherSystemOnes) {
    CPendingMidi pending;
    const std::uint8_t identity[] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    CMidiDeviceMsg sysex(identity, sizeof identity);
    sysex.SetTime(1002);
    // The block starts at 1000 ms and has 100 frames. A message at 1001 ms lands on frame 44
    // (44.1), and one at 1002 ms on 88 (88.2). The system-exclusive message is queued second but
    // expected last, because the list gives the short messages first, in the order they were
    // queued and not by frame.
    pending.Queue(At(0x403C90, 1001));
    pending.Queue(sysex);
    pending.Queue(At(0x0000F8, 1000)); // a clock tick: ignored
    pending.Queue(At(0x003C80, 999));  // before the block: its first frame
    pending.Queue(At(0x003C80, 1100)); // past it: its last
    EXPECT_EQ(Events(pending.TakeEvents(100, 1000)), (std::vector<PendingEvent>{{44, vst2::kVstMidiType, 0, 0x90},
                                                                       {0, vst2::kVstMidiType, 0, 0x80},
                                                                       {99, vst2::kVstMidiType, 0, 0x80},
                                                                       {88, vst2::kVstSysExType, 6, 0xF0}}));
    EXPECT_EQ(pending.TakeEvents(100, 1000), nullptr) << "taking empties the queue";
}

TEST(PendingMidi, DropsWhatExceedsItsRoom) {
    CPendingMidi pending;
    const std::uint8_t reset[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    // Five more than the queue holds. The count below shows that a short message uses up two of
    // the kValues, and that the two kinds have separate limits: filling one leaves the other's
    // room untouched.
    for (int i = 0; i < CPendingMidi::kValues / 2 + 5; ++i)
        pending.Queue(At(0x403C90, 0));
    for (int i = 0; i < CPendingMidi::kSystemMessages + 5; ++i)
        pending.Queue(CMidiDeviceMsg(reset, sizeof reset));
    const vst2::VstEvents* list = pending.TakeEvents(100, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->numEvents, CPendingMidi::kValues / 2 + CPendingMidi::kSystemMessages);
}

// The list points at a copy of the queue's own, so the message queued may be
// gone; one larger than the queue's room is dropped.
TEST(PendingMidi, KeepsItsOwnCopyOfSystemExclusiveBytesAndDropsOneTooLarge) {
    CPendingMidi pending;
    {
        const std::uint8_t identity[] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
        pending.Queue(CMidiDeviceMsg(identity, sizeof identity));
    }
    // The second message must be dropped as a whole. A shortened one would still appear in the
    // list and make the count 2.
    const std::vector<std::uint8_t> large(CPendingMidi::kSystemBytes, 0xF0);
    pending.Queue(CMidiDeviceMsg(large.data(), large.size()));
    const vst2::VstEvents* list = pending.TakeEvents(100, 0);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->numEvents, 1) << "the message larger than the room is dropped";
    const auto* sysex = reinterpret_cast<const vst2::VstMidiSysexEvent*>(vst2::EventSlots(*list)[0]);
    EXPECT_EQ(std::vector<std::uint8_t>(sysex->sysexDump, sysex->sysexDump + sysex->dumpBytes),
              (std::vector<std::uint8_t>{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}));
}

// Chains follow the links in load order; the ends mix at 1/√(plug-ins loaded).
TEST(LoadOrderRenderer, RendersEachLinkedChainAndMixesTheEnds) {
    for (bool replacing : {true, false}) {
        // A new host for each pass starts without plug-ins or queued events, so the two ways of
        // rendering are compared from the same state.
        CSmpVSTHost host;
        host.SetBlockSize(100);
        CCapturedOutput output;
        CLoadOrderRenderer renderer(host, output);
        CSmpEffect* first = host.LoadPlugin(FixturePlugin("nvfx_synth"));
        CSmpEffect* effect = host.LoadPlugin(FixturePlugin("nvfx_accumulate"));
        CSmpEffect* alone = host.LoadPlugin(FixturePlugin("nvfx_mono"));
        ASSERT_TRUE(first != nullptr && effect != nullptr && alone != nullptr);
        // This makes two chains: the first plug-in into the effect, and the third alone. The first
        // is then no longer an end, so it is heard only through the effect.
        effect->LinkAfter(first);
        EXPECT_EQ(first->GetNext(), effect);
        host.QueueIncomingMessage(At(0x403C90, 501));
        renderer.Render(nullptr, 100, 0, 500, replacing);
        // The note is the first event in the block and has velocity 0x40, so an instrument marks
        // it as 1000 + 64 = 1064.
        const float mark = 1000.0f + 0x40;
        // The effect doubles its input to 2128 and the lone instrument adds 1064, giving 3192. The
        // divisor is √3 for three loaded plug-ins, not √2 for two chains, so about 1842.9 is
        // expected.
        const float expected = (2 * mark + mark) / std::sqrt(3.0f);
        const std::vector<float> left = output.Left();
        ASSERT_EQ(left.size(), 100u);
        EXPECT_FLOAT_EQ(left[44], expected) << replacing;
        EXPECT_FLOAT_EQ(output.Right()[44], expected) << replacing;
        // The other 99 frames must be exactly zero, which rules out a mark that was repeated or
        // placed on a second frame.
        EXPECT_EQ(std::count(left.begin(), left.end(), 0.0f), 99) << replacing;
    }
}

TEST(LoadOrderRenderer, ARemovedPlugInLeavesItsChain) {
    CSmpVSTHost host;
    CSmpEffect* first = host.LoadPlugin(FixturePlugin("nvfx_synth"));
    CSmpEffect* middle = host.LoadPlugin(FixturePlugin("nvfx_double"));
    CSmpEffect* last = host.LoadPlugin(FixturePlugin("nvfx_double"));
    ASSERT_TRUE(first != nullptr && middle != nullptr && last != nullptr);
    middle->LinkAfter(first);
    last->LinkAfter(middle);
    // Removing the middle plug-in must join its neighbours in both directions, or a chain walk
    // would reach a plug-in that is no longer loaded. The pointer to it isn't used after this.
    host.RemovePlugin(middle);
    EXPECT_EQ(first->GetNext(), last);
    EXPECT_EQ(last->GetPrevious(), first);
    EXPECT_EQ(host.GetPluginCount(), 2);
}

} // namespace
