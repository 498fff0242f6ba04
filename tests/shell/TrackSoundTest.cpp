// Where a track's sound is edited: which slots open the tone-colour dialog or
// the plug-in window of the windows above the services, which show nothing,
// and which are refused.
#include "shell/TrackSound.h"
#include "model/SongBuilder.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "shell/ShellServices.h"
#include "shell/SongDocument.h"

#include "tests/support/RecordedWindowLayer.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// A tempo track and two note tracks, track 2 current, with windows attached
// that record what they are asked to show.
class TrackSound : public ::testing::Test {
protected:
    // Tracks are numbered from 0 in the order they are added, so the three are tracks 0, 1 and 2,
    // and index 3 is the first the song does not have.
    void SetUp() override {
        services.Song().SetDocument(&document);
        for (int i = 0; i < 3; ++i)
            nvtest::AddTrack(document.Song());
        document.Song().SetCurrentTrack(2);
    }
    const CTrackSound& Sound() const { return services.TrackSound(); }

    // The order of these members matters: windows is built from services.Windows(), so services
    // has to be constructed before it and destroyed after it.
    CShellServices services;
    CSongDocument document;
    nvtest::CRecordedWindowLayer windows{services.Windows()};
};

TEST_F(TrackSound, OnlyTheInstrumentSlotWithoutAPluginOpensTheToneDialogAtTheStart) {
    struct Case {
        const char* name;
        int track;
        int slot;
        int result;
        Calls calls;
    };
    // The second number in a recorded EditTrackTones call is the position, not the slot: slot 0
    // opens the dialog at 0, while the cursor test below passes 192 and finds 192 there.
    const Case cases[] = {
        {"the instrument slot", 1, 0, 1, {"EditTrackTones(1,0)"}},
        {"an empty effect slot", 1, 2, 0, {}},
        {"the last effect slot", 2, 4, 0, {}},
        {"a track the song does not have", 3, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Calls left over from the case before would fail the comparison, since each case lists
        // its own calls alone.
        windows.calls.clear();
        EXPECT_EQ(Sound().ShowTrackSoundDialog(c.track, c.slot), c.result);
        EXPECT_EQ(windows.calls, c.calls);
    }
}

TEST_F(TrackSound, ASlotPastTheTracksSlotsIsRefused) {
    // kSlotCount is the first index past the end and -1 the last before the start. Track 1 exists,
    // so the slot alone causes the throw; a missing track with a valid slot gives 0 instead.
    for (const int slot : {-1, CTrackPluginSlots::kSlotCount, 9}) {
        SCOPED_TRACE(slot);
        EXPECT_THROW(Sound().ShowTrackSoundDialog(1, slot), std::invalid_argument);
    }
    EXPECT_TRUE(windows.calls.empty());
}

TEST_F(TrackSound, ASlotHoldingAPluginOpensThePluginWindowAndKeepsTheToneDialogShut) {
    // A listIndex of 0 already counts as a plug-in, so an empty slot must hold some other value.
    for (const int slot : {0, 3})
        CSongBuilder(document.Song()).Track(1)->GetPluginSlots().GetSlot(slot).listIndex = 0;
    windows.pluginWindow = false;
    // Slot 0 would give 1 if it fell back to the tone dialog, as it does without a plug-in; the 0
    // shows that a held plug-in rules the dialog out even when its window cannot open.
    EXPECT_EQ(Sound().ShowTrackSoundDialog(1, 0), 0) << "no plug-in window to show";
    windows.pluginWindow = true;
    windows.calls.clear();
    EXPECT_EQ(Sound().ShowTrackSoundDialog(1, 0), 1);
    EXPECT_EQ(Sound().ShowTrackSoundDialog(1, 3), 1);
    EXPECT_EQ(Sound().ShowTrackSoundDialog(1, 2), 0) << "an empty effect slot";
    EXPECT_EQ(windows.calls, (Calls{"ShowTrackPluginWindow(1,0)", "ShowTrackPluginWindow(1,3)"}));
}

TEST_F(TrackSound, NothingOpensWithoutWindowsOrAnOpenSong) {
    {
        // These services get a document with a current track but no window layer, so the missing
        // windows are the one reason left for refusing.
        CShellServices alone;
        CSongDocument song;
        alone.Song().SetDocument(&song);
        for (int i = 0; i < 2; ++i)
            nvtest::AddTrack(song.Song());
        song.Song().SetCurrentTrack(1);
        EXPECT_EQ(alone.TrackSound().ShowTrackSoundDialog(1, 0), 0) << "services without windows";
        EXPECT_FALSE(alone.TrackSound().EditCurrentTrackTones(96));
    }
    // Here a layer is attached but reports that no tone editor opened, and that answer has to
    // reach the caller.
    windows.toneEditor = false;
    EXPECT_EQ(Sound().ShowTrackSoundDialog(1, 0), 0);
    EXPECT_FALSE(Sound().EditCurrentTrackTones(96));
    windows.toneEditor = true;
    // Emptied after the refusals above, so the last check covers only the calls made once the
    // document is detached.
    windows.calls.clear();
    services.Song().SetDocument(nullptr);
    EXPECT_EQ(Sound().ShowTrackSoundDialog(1, 0), 0);
    EXPECT_FALSE(Sound().EditCurrentTrackTones(96));
    EXPECT_TRUE(windows.calls.empty());
}

TEST_F(TrackSound, TheCurrentTracksTonesOpenAtTheCursorAndNotWithoutACurrentTrack) {
    EXPECT_TRUE(Sound().EditCurrentTrackTones(192));
    EXPECT_EQ(windows.calls, Calls{"EditTrackTones(2,192)"});
    document.Song().ClearCurrentTrack();
    EXPECT_FALSE(Sound().EditCurrentTrackTones(192));
    // Still the one call from before the current track was cleared: the refused request never
    // reached the windows.
    EXPECT_EQ(windows.calls.size(), 1u);
}

} // namespace
