// Drums written into a song by the drum browser, played through the main
// frame on a JACK server with the dummy driver: the notes reach a MIDI input
// of the test on the drum channel in the order of their ticks, the exported
// MIDI file holds them, and one undo takes them out again.
#include "accomp/ChordManager.h"
#include "playback/SystemMidiOutputs.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"

#include "tests/app/BrowserJackRoad.h"
#include "tests/app/DrumBrowserFixture.h"
#include "tests/app/JackFrame.h"

#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kDrumChannel = 9;
constexpr int kBars = 2;

class DrumBrowserJack : public nvtest::CJackServerTest, protected nvtest::CFrameTestPlace {
protected:
    midi::CSystemMidiOutputs m_outputs;
};

TEST_F(DrumBrowserJack, DrumsFromTheBrowserPlayExportAndUndo) {
    nvtest::CMidiCatcher catcher;
    const std::unique_ptr<CMainFrame> frame = nvtest::MakeJackFrame(*this, m_outputs, catcher);
    ASSERT_NE(frame, nullptr);
    nvtest::QueueMeterSong(m_home.Folder() / "two-bars.mid", 4, kBars, m_files);
    frame->OnCommand(commands::kFileOpen);
    const int drums = nvtest::AddAutoPartTrack(*frame, true);
    ASSERT_GT(drums, 0);
    CMusicScore& song = frame->Document().Song();
    song.SetCurrentTrack(drums);

    // The first groove of the shipped library in every bar: one step.
    Global::Instance().Work().SetCursorTick(0);
    CDrumSelectDlg* browser = nvtest::OpenDrumBrowser(*frame);
    ASSERT_NE(browser, nullptr);
    auto& list = *browser->findChild<QTreeWidget*>(QString::number(CDrumSelectDlg::kList));
    ASSERT_GT(list.topLevelItemCount(), 0);
    list.setCurrentItem(list.topLevelItem(0));
    browser->findChild<QAbstractButton*>(QString::number(CDrumSelectDlg::kAllBars))->click();
    const int steps = frame->Document().Undo().GetCurrent();
    browser->findChild<QAbstractButton*>(QString::number(CDrumSelectDlg::kFillNext))->click();
    ASSERT_EQ(frame->Document().Undo().GetCurrent(), steps + 1);
    const std::vector<std::pair<int, int>> written = nvtest::NoteOns(*song.GetTrack(drums), kDrumChannel);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(song.GetTrack(drums)->Accompaniment().GetDrumPatterns().size(), static_cast<std::size_t>(kBars));
    browser->Show(0);

    // Played: every drum note on reaches the input on channel 10 (9 counted
    // from 0), in the order of the ticks.
    EXPECT_EQ(nvtest::PlayAndHear(*frame, catcher, kDrumChannel, written.size()), nvtest::Keys(written));

    // Exported, the MIDI file holds them on the drum channel at their ticks.
    EXPECT_EQ(nvtest::ExportedNoteOns(*frame, m_files, m_home.Folder() / "drums.mid", kDrumChannel), written);

    // One undo takes the patterns and their notes out.
    frame->OnCommand(commands::kEditUndo);
    EXPECT_TRUE(song.GetTrack(drums)->Accompaniment().GetDrumPatterns().empty());
    EXPECT_TRUE(nvtest::NoteOns(*song.GetTrack(drums)).empty());
    EXPECT_TRUE(m_boxes.Shown().empty());
}

} // namespace
