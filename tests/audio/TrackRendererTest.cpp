/*
 * Renders small chains of fixture plug-ins and reads the outcome off the captured output samples.
 * A test puts plug-ins into a track and slot, calls Build to make the chain table, queues messages
 * per track and then renders blocks from given start frames. The marking instruments write a
 * number at an event's frame that encodes its place in the list and its velocity, so one sample
 * shows timing, order and content together. The captured output grows from block to block until it
 * is cleared, so sample positions run on across blocks.
 */
#include "AudioRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

using nvtest::CRenderRig;
using nvtest::FixturePlugin;

// The mark the fixture instrument writes for the k-th event of its list (from 0).
float Mark(int place, int velocity, bool noteOff = false) {
    // Place 0 with velocity 0x50 gives 1080, and a note-off in place 1 gives -2000. Whole numbers
    // of this size are exact in a float, also when doubled or summed, so the tests can compare for
    // plain equality.
    const float value = static_cast<float>((place + 1) * 1000 + velocity);
    return noteOff ? -value : value;
}

// The frames that are not silent, with their samples.
std::vector<std::pair<int, float>> Sounding(const std::vector<float>& samples) {
    std::vector<std::pair<int, float>> sounding;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] != 0.0f)
            sounding.emplace_back(static_cast<int>(i), samples[i]);
    }
    return sounding;
}

using Sound = std::vector<std::pair<int, float>>;

TEST(TrackRenderer, WithoutAnInstrumentABlockOfSilenceIsWritten) {
    CRenderRig rig;
    rig.Put(2, 1, FixturePlugin("nvfx_double")); // an effect alone does not render
    rig.Build();
    EXPECT_TRUE(rig.renderer.GetChainTable().empty());
    rig.Queue(2).Send(0x403C90);
    rig.Render(100);
    EXPECT_EQ(rig.output.Blocks(), std::vector<int>{100});
    EXPECT_TRUE(Sounding(rig.output.Left()).empty());
    EXPECT_TRUE(Sounding(rig.output.Right()).empty());
    // The queue of the track that did not render was emptied all the same.
    EXPECT_EQ(rig.Queue(2).TakeBlock(CRenderRig::At(100), 100, CRenderRig::kRate), nullptr);
}

TEST(TrackRenderer, EventsReachTheInstrumentAtTheirFramesInOrder) {
    CRenderRig rig;
    rig.Put(1, 0, FixturePlugin("nvfx_synth"));
    rig.Build();
    rig.Queue(1).SendAt(0x503C90, CRenderRig::At(10));
    rig.Queue(1).SendAt(0x003C80, CRenderRig::At(50));
    rig.Render(100);
    // The note-off is second in the list, hence place 1: 1080 at frame 10, then -2000 at frame 50.
    const Sound expected{{10, Mark(0, 0x50)}, {50, Mark(1, 0, true)}};
    EXPECT_EQ(Sounding(rig.output.Left()), expected);
    EXPECT_EQ(Sounding(rig.output.Right()), expected);
}

TEST(TrackRenderer, TheTempoTracksMessagesAreDroppedUnrendered) {
    CRenderRig rig;
    rig.Put(0, 0, FixturePlugin("nvfx_synth"));
    rig.Put(1, 0, FixturePlugin("nvfx_synth"));
    rig.Build();
    // Track 0 holds an instrument as well, yet the table lists track 1 alone; the last check shows
    // that its queue was emptied even so.
    ASSERT_EQ(rig.renderer.GetChainTable().size(), 1u);
    EXPECT_EQ(rig.renderer.GetChainTable()[0].track, 1);
    rig.Queue(0).Send(0x403C90);
    rig.Render(100);
    EXPECT_TRUE(Sounding(rig.output.Left()).empty());
    EXPECT_EQ(rig.Queue(0).TakeBlock(CRenderRig::At(100), 100, CRenderRig::kRate), nullptr);
}

// Slot 2 empty: the effect of slot 3 takes slot 1's output; each doubles.
TEST(TrackRenderer, AnEffectTakesTheOutputOfThePlugInThatRanBeforeIt) {
    CRenderRig rig;
    rig.Put(1, 0, FixturePlugin("nvfx_synth"));
    rig.Put(1, 1, FixturePlugin("nvfx_double"));
    rig.Put(1, 3, FixturePlugin("nvfx_accumulate"));
    rig.Build();
    ASSERT_EQ(rig.renderer.GetChainTable().size(), 1u);
    EXPECT_EQ(rig.renderer.GetChainTable()[0].effectCount, 2);
    rig.Queue(1).SendAt(0x403C90, CRenderRig::At(7));
    // The second block gets no event, so a sample left over from the first would show at frame
    // 107.
    for (int block = 0; block < 2; ++block) // the accumulating one starts from silence every block
        rig.Render(100, 100 * block);
    EXPECT_EQ(Sounding(rig.output.Left()), (Sound{{7, 4 * Mark(0, 0x40)}}));
    EXPECT_EQ(Sounding(rig.output.Right()), (Sound{{7, 4 * Mark(0, 0x40)}}));
}

TEST(TrackRenderer, AMonoInstrumentSoundsOnBothSides) {
    CRenderRig rig;
    CSmpEffect* mono = rig.Put(1, 0, FixturePlugin("nvfx_mono"));
    ASSERT_EQ(mono->GetOutputBufferCount(), 2);
    // Both sides share one buffer, so two outputs can be read where the plug-in writes one.
    EXPECT_EQ(mono->GetOutputBuffer(0), mono->GetOutputBuffer(1));
    rig.Build();
    rig.Queue(1).Send(0x203C90);
    rig.Render(100);
    EXPECT_EQ(Sounding(rig.output.Left()), (Sound{{0, Mark(0, 0x20)}}));
    EXPECT_EQ(Sounding(rig.output.Right()), (Sound{{0, Mark(0, 0x20)}}));
}

TEST(TrackRenderer, TracksSumSampleBySampleAtGainOne) {
    CRenderRig rig;
    rig.Put(1, 0, FixturePlugin("nvfx_synth"));
    rig.Put(3, 0, FixturePlugin("nvfx_mono"));
    rig.Build();
    rig.Queue(1).SendAt(0x103C90, CRenderRig::At(20));
    rig.Queue(3).SendAt(0x303C90, CRenderRig::At(20));
    rig.Queue(3).SendAt(0x053C90, CRenderRig::At(60));
    rig.Render(100);
    // Places are counted per track: at frame 20 both notes are first in their lists, 1016 + 1048 =
    // 2064, and at 60 track 3's second note gives 2005.
    EXPECT_EQ(Sounding(rig.output.Left()), (Sound{{20, Mark(0, 0x10) + Mark(0, 0x30)}, {60, Mark(1, 0x05)}}));
}

TEST(TrackRenderer, OnlyTheHostsBlockRendersOfALongerDeviceBlock) {
    CRenderRig rig(4, 100);
    rig.Put(1, 0, FixturePlugin("nvfx_synth"));
    rig.Build();
    rig.Queue(1).SendAt(0x403C90, CRenderRig::At(150));
    rig.Render(300);
    EXPECT_EQ(rig.output.Blocks(), std::vector<int>{100});
    EXPECT_TRUE(Sounding(rig.output.Left()).empty());
    // The note due past the rendered block waits for the block that holds it.
    rig.Render(300, 100);
    // The second block starts at 100 and puts the note at its frame 50, which is sample 150 of the
    // joined output. The position stands at 200 because time moves by the frames rendered, not by
    // the 300 asked for.
    EXPECT_EQ(Sounding(rig.output.Left()), (Sound{{150, Mark(0, 0x40)}}));
    EXPECT_DOUBLE_EQ(rig.host.GetTimeInfo().samplePos, 200.0);
}

TEST(TrackRenderer, APlugInThatRefusedMidiEventsGetsNone) {
    CRenderRig rig;
    CSmpEffect* deaf = rig.Put(1, 0, FixturePlugin("nvfx_deaf"));
    EXPECT_FALSE(deaf->ReceivesMidi());
    rig.Build();
    rig.Queue(1).Send(0x403C90);
    rig.Render(100);
    EXPECT_TRUE(Sounding(rig.output.Left()).empty());
}

TEST(TrackRenderer, TheChannelMaskFiltersChannelMessagesButNotSystemOnes) {
    CRenderRig rig;
    CSmpEffect* synth = rig.Put(1, 0, FixturePlugin("nvfx_synth"));
    synth->SetChannelMask(0x0001);
    rig.Build();
    rig.Queue(1).SendAt(0x113C91, CRenderRig::At(5)); // channel 2: held back
    rig.Queue(1).SendAt(0x123C90, CRenderRig::At(6));
    rig.Queue(1).SendAt(0x0040F2, CRenderRig::At(7));
    rig.Render(100);
    // Bit 0 of the mask lets channel 1 through. The held-back note takes no place, so the one
    // after it is first, 1018. The system message is marked with 500 plus its length of three
    // bytes, which makes 2503 in second place.
    EXPECT_EQ(Sounding(rig.output.Left()), (Sound{{6, Mark(0, 0x12)}, {7, Mark(1, 500 + 3)}}));
}

// An instrument with more inputs than the device has channels hears silence on the rest.
TEST(TrackRenderer, ExtraInputsOfAPlugInAreSilent) {
    CRenderRig rig;
    CSmpEffect* wide = rig.Put(1, 0, FixturePlugin("nvfx_wide"));
    ASSERT_EQ(wide->GetInputCount(), 4);
    rig.Build();
    std::vector<float> left(100, 0.25f);
    std::vector<float> right(100, 0.5f);
    const float* const inputs[] = {left.data(), right.data()};
    rig.Render(100, 0, inputs, 2);
    // The sum of the two captured channels, 0.25 + 0.5; inputs three and four add nothing.
    const std::vector<float> expected(100, 0.75f);
    EXPECT_EQ(rig.output.Left(), expected);
    rig.output.Clear();
    rig.Render(100, 100); // no capture at all: every input silent
    EXPECT_EQ(rig.output.Left(), std::vector<float>(100, 0.0f));
}

TEST(TrackRenderer, TheTimeInformationFollowsTheRenderedSamples) {
    CRenderRig rig(2, 441);
    rig.Put(1, 0, FixturePlugin("nvfx_synth"));
    rig.Build();
    EXPECT_NE(rig.host.GetTimeInfo().flags & vst2::kVstTransportChanged, 0);
    for (int block = 0; block < 150; ++block)
        rig.Render(441, 441 * block);
    const vst2::VstTimeInfo& time = rig.host.GetTimeInfo();
    EXPECT_EQ(time.flags & vst2::kVstTransportChanged, 0);
    // The position is already past the last block, at 66150, while ppqPos below still tells where
    // that block began.
    EXPECT_DOUBLE_EQ(time.samplePos, 150 * 441);
    EXPECT_DOUBLE_EQ(time.tempo, 120.0);
    EXPECT_EQ(time.timeSigNumerator, 4);
    EXPECT_EQ(time.timeSigDenominator, 4);
    // The last block began at 149 × 441 samples: 2.98 quarter notes at two a second.
    EXPECT_DOUBLE_EQ(time.ppqPos, 149 * 441 / 44100.0 * 2);
    // 2.98 quarter notes fall short of the four that fill a 4/4 bar, so the first bar is still
    // running.
    EXPECT_DOUBLE_EQ(time.barStartPos, 0.0);
    rig.host.ResetTime();
    EXPECT_DOUBLE_EQ(rig.host.GetTimeInfo().samplePos, 0.0);
    EXPECT_NE(rig.host.GetTimeInfo().flags & vst2::kVstTransportChanged, 0);
}

} // namespace
