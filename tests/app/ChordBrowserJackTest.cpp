// The chord browser's road through the main frame on a JACK server with the
// dummy driver: a C-F-G-C melody, a chord part track filled bar by bar from it
// with a pattern of the shipped piano library in smart mode, its chords heard
// at a MIDI input of the test in the order of their ticks, found in the
// exported MIDI file and in the score file opened again, taken out by one
// undo and brought back by a redo.
#include "accomp/ChordManager.h"
#include "model/SongBuilder.h"
#include "app/patterns/ChordSelectDlg.h"
#include "playback/SystemMidiOutputs.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"

#include "tests/app/BrowserJackRoad.h"
#include "tests/app/DrumBrowserFixture.h"
#include "tests/app/FrameTestBench.h"
#include "tests/support/JackServerTest.h"
#include "tests/support/SharedPainter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Four bars of quarter notes, one triad a bar: C, F, G and C major, at 480
// beats a minute, so that they play in two seconds.
void QueueMelody(const std::filesystem::path& path, nvtest::CScriptedFileChooser& files) {
    CMusicScore song;
    CSongBuilder(song).NewSong();
    const int ppq = song.GetPPQ();
    CSongBuilder(song).Track(0)->InsertEvent(0, nvtest::MetaEvent(0x58, "04021808"), 1);
    CSongBuilder(song).Track(0)->InsertEvent(0, nvtest::MetaEvent(0x51, "01E848"), 1);
    midi::CMidiTrack& melody = *CSongBuilder(song).Track(1);
    melody.AssignChannel(0);
    const int bars[4][4] = {{60, 64, 67, 72}, {65, 69, 72, 65}, {67, 71, 74, 67}, {72, 67, 64, 60}};
    for (int bar = 0; bar < 4; ++bar) {
        for (int beat = 0; beat < 4; ++beat)
            melody.InsertNote((bar * 4 + beat) * ppq, nvtest::NoteOnEvent(0, bars[bar][beat], 90, ppq - ppq / 8));
    }
    midi::CMidiFileWriter writer(song);
    ASSERT_TRUE(writer.WriteSong(path, QStringLiteral("test")).value);
    files.Queue(QString::fromStdString(path.string()));
}

template <class Widget>
Widget& Control(const QWidget& dialog, int id) {
    return *dialog.findChild<Widget*>(QString::number(id));
}

class ChordBrowserJack : public nvtest::CJackServerTest, protected nvtest::CFrameTestPlace {
protected:
    using Dlg = CChordSelectDlg;

    midi::CSystemMidiOutputs m_outputs;
};

TEST_F(ChordBrowserJack, ASmartFillFromTheMelodyPlaysExportsUndoesAndReopens) {
    nvtest::CMidiCatcher catcher;
    ASSERT_TRUE(catcher.Open());
    const int device = nvtest::CMidiCatcher::FindAmong(m_outputs);
    ASSERT_GE(device, 1);

    auto frame = std::make_unique<CMainFrame>(Global::Instance(), nvtest::SharedPainter(), m_outputs, m_inputs);
    frame->SetFileChooser(&m_files);
    frame->Create();
    ASSERT_TRUE(nvtest::WaitForDevices(*frame));
    frame->Devices().CloseMidiOutDevice();
    frame->Engine().OutPort().SetDeviceIndex(device);
    frame->show();
    QueueMelody(m_home.Folder() / "melody.mid", m_files);
    frame->OnCommand(commands::kFileOpen);
    const int chords = nvtest::AddAutoPartTrack(*frame, false);
    ASSERT_GT(chords, 1);
    CMusicScore& song = frame->Document().Song();
    song.SetCurrentTrack(chords);

    // The browser by its command at bar 1; the shipped 4/4 piano library by a
    // double click in the file list, its first pattern, smart mode, the
    // melody track and every bar.
    Global::Instance().Work().SetCursorTick(0);
    frame->OnCommand(commands::kAccompChordSelect);
    auto* browser = dynamic_cast<Dlg*>(frame->ToolWindows().Get(ToolWindowId::kChordSelect));
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(browser->isVisible());
    Control<QAbstractButton>(*browser, Dlg::kBarMode).click();
    Control<QAbstractButton>(*browser, Dlg::kFirstFilter + 2).click();
    auto& files = Control<QTreeWidget>(*browser, Dlg::kFileList);
    ASSERT_EQ(files.topLevelItemCount(), 1);
    ASSERT_EQ(files.topLevelItem(0)->text(2), QString::fromUtf8("44拍钢琴.crd"));
    emit files.itemDoubleClicked(files.topLevelItem(0), 2);
    auto& list = Control<QTreeWidget>(*browser, Dlg::kList);
    ASSERT_GT(list.topLevelItemCount(), 0);
    list.setCurrentItem(list.topLevelItem(0));
    Control<QAbstractButton>(*browser, Dlg::kSmartMode).click();
    ASSERT_EQ(browser->GetMelodyTracks(), std::vector<int>{1});
    Control<QAbstractButton>(*browser, Dlg::kAllBars).click();
    Control<QLineEdit>(*browser, Dlg::kBarEdit).setText(QStringLiteral("1"));
    const int steps = frame->Document().Undo().GetCurrent();
    Control<QAbstractButton>(*browser, Dlg::kFillNext).click();
    ASSERT_EQ(frame->Document().Undo().GetCurrent(), steps + 1);
    EXPECT_TRUE(m_boxes.Shown().empty());

    // C, F, G and C, one pattern a bar (G may lie below C).
    const midi::CMidiTrack& track = *song.GetTrack(chords);
    std::vector<int> roots;
    for (const midi::CChord& pattern : track.Accompaniment().GetChordPatterns())
        roots.push_back(pattern.header.nRoot);
    std::vector<int> pitchClasses;
    for (const int root : roots)
        pitchClasses.push_back((root % 12 + 12) % 12);
    EXPECT_EQ(pitchClasses, (std::vector<int>{0, 5, 7, 0}));
    const int channel = track.Properties().GetChannel();
    ASSERT_GE(channel, 0);
    const std::vector<std::pair<int, int>> written = nvtest::NoteOns(track, channel);
    ASSERT_FALSE(written.empty());
    browser->Show(0);

    // Played: every chord note reaches the input on the track's channel, in the
    // order of the ticks.
    EXPECT_EQ(nvtest::PlayAndHear(*frame, catcher, channel, written.size()), nvtest::Keys(written));

    // Exported, the MIDI file holds them at their ticks.
    EXPECT_EQ(nvtest::ExportedNoteOns(*frame, m_files, m_home.Folder() / "chords.mid", channel), written);

    // One undo takes the patterns and their notes out, a redo brings them back.
    frame->OnCommand(commands::kEditUndo);
    EXPECT_TRUE(song.GetTrack(chords)->Accompaniment().GetChordPatterns().empty());
    EXPECT_TRUE(nvtest::NoteOns(*song.GetTrack(chords)).empty());
    frame->OnCommand(commands::kEditRedo);
    EXPECT_EQ(nvtest::NoteOns(*song.GetTrack(chords), channel), written);

    // Saved and opened again, the patterns and their notes are there.
    const QString score = QString::fromStdString((m_home.Folder() / "chords.jp").string());
    m_files.Queue(score);
    frame->OnCommand(commands::kFileSaveAs);
    ASSERT_TRUE(std::filesystem::exists(score.toStdString()));
    frame->OnCommand(commands::kFileNew);
    m_files.Queue(score);
    frame->OnCommand(commands::kFileOpen);
    CMusicScore& reopened = frame->Document().Song();
    ASSERT_GT(reopened.GetTrackCount(), chords);
    std::vector<int> reopenedRoots;
    for (const midi::CChord& pattern : reopened.GetTrack(chords)->Accompaniment().GetChordPatterns())
        reopenedRoots.push_back(pattern.header.nRoot);
    EXPECT_EQ(reopenedRoots, roots);
    EXPECT_EQ(nvtest::NoteOns(*reopened.GetTrack(chords), channel), written);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

} // namespace
