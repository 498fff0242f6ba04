// Where a track's sound is edited: which slots open the tone-colour dialog
// through the editor the window layer installs, which show nothing, and which
// are refused.
#include "shell/TrackSound.h"
#include "model/SongBuilder.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "shell/ShellServices.h"
#include "shell/SongDocument.h"

#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Keeps each opening the services ask for.
class CRecordingToneEditor : public CTrackToneEditor {
public:
    void EditTrackTones(int track, int tick) override { openings.emplace_back(track, tick); }
    std::vector<std::pair<int, int>> openings;
};

// A tempo track and two note tracks, track 2 current, with the editor installed.
class TrackSound : public ::testing::Test {
protected:
    void SetUp() override {
        services.Song().SetDocument(&document);
        services.Links().SetToneEditor(&editor);
        for (int i = 0; i < 3; ++i)
            nvtest::AddTrack(document.Song());
        document.Song().SetCurrentTrack(2);
    }
    const CTrackSound& Sound() const { return services.TrackSound(); }

    CShellServices services;
    CSongDocument document;
    CRecordingToneEditor editor;
};

TEST_F(TrackSound, OnlyTheInstrumentSlotWithoutAPluginOpensTheToneDialogAtTheStart) {
    struct Case {
        const char* name;
        int track;
        int slot;
        int result;
        std::vector<std::pair<int, int>> openings;
    };
    const Case cases[] = {
        {"the instrument slot", 1, 0, 1, {{1, 0}}},
        {"an empty effect slot", 1, 2, 0, {}},
        {"the last effect slot", 2, 4, 0, {}},
        {"a track the song does not have", 3, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.openings.clear();
        EXPECT_EQ(Sound().ShowTrackSoundDialog(c.track, c.slot), c.result);
        EXPECT_EQ(editor.openings, c.openings);
    }
}

TEST_F(TrackSound, ASlotPastTheTracksSlotsIsRefused) {
    for (const int slot : {-1, CTrackPluginSlots::kSlotCount, 9}) {
        SCOPED_TRACE(slot);
        EXPECT_THROW(Sound().ShowTrackSoundDialog(1, slot), std::invalid_argument);
    }
    EXPECT_TRUE(editor.openings.empty());
}

// Keeps each slot the services show the plug-in window for.
class CRecordingPluginWindow : public CTrackPluginWindow {
public:
    void ShowTrackPluginWindow(int track, int slot) override { shown.emplace_back(track, slot); }
    std::vector<std::pair<int, int>> shown;
};

TEST_F(TrackSound, ASlotHoldingAPluginOpensThePluginWindowAndKeepsTheToneDialogShut) {
    for (const int slot : {0, 3})
        CSongBuilder(document.Song()).Track(1)->GetPluginSlots().GetSlot(slot).listIndex = 0;
    EXPECT_EQ(Sound().ShowTrackSoundDialog(1, 0), 0) << "no plug-in window installed";
    CRecordingPluginWindow window;
    services.Links().SetPluginWindow(&window);
    EXPECT_EQ(Sound().ShowTrackSoundDialog(1, 0), 1);
    EXPECT_EQ(Sound().ShowTrackSoundDialog(1, 3), 1);
    EXPECT_EQ(Sound().ShowTrackSoundDialog(1, 2), 0) << "an empty effect slot";
    EXPECT_EQ(window.shown, (std::vector<std::pair<int, int>>{{1, 0}, {1, 3}}));
    EXPECT_TRUE(editor.openings.empty());
    services.Links().SetPluginWindow(nullptr);
}

TEST_F(TrackSound, NothingOpensWithoutAnInstalledEditorOrAnOpenSong) {
    services.Links().SetToneEditor(nullptr);
    EXPECT_EQ(Sound().ShowTrackSoundDialog(1, 0), 0);
    EXPECT_FALSE(Sound().EditCurrentTrackTones(96));
    services.Links().SetToneEditor(&editor);
    services.Song().SetDocument(nullptr);
    EXPECT_EQ(Sound().ShowTrackSoundDialog(1, 0), 0);
    EXPECT_FALSE(Sound().EditCurrentTrackTones(96));
    EXPECT_TRUE(editor.openings.empty());
}

TEST_F(TrackSound, TheCurrentTracksTonesOpenAtTheCursorAndNotWithoutACurrentTrack) {
    EXPECT_TRUE(Sound().EditCurrentTrackTones(192));
    EXPECT_EQ(editor.openings, (std::vector<std::pair<int, int>>{{2, 192}}));
    document.Song().ClearCurrentTrack();
    EXPECT_FALSE(Sound().EditCurrentTrackTones(192));
    EXPECT_EQ(editor.openings.size(), 1u);
}

} // namespace
