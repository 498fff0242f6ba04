// A song opened in the main frame plays to a JACK MIDI input of the test, on a
// JACK server with the dummy driver: the whole road from the Open command through
// the frame's output port and the system's MIDI outputs.
#include "app/MainFrame.h"
#include "app/commands/CommandIds.h"
#include "fileio/MidiFileWriter.h"
#include "model/MidiTrack.h"
#include "playback/MidiInputDevice.h"
#include "playback/SystemMidiOutputs.h"
#include "shell/Global.h"

#include "tests/support/GlobalStateGuard.h"
#include "tests/support/JackServerTest.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/ScriptedFileChooser.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TrackBuilder.h"

#include <QApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

class FrameJack : public nvtest::CJackServerTest {
protected:
    nvtest::CProgramFolderScope m_home;
    nvtest::CGlobalStateGuard m_state;
    nvtest::CScriptedMessageBoxes m_boxes;
    nvtest::CScriptedFileChooser m_files;
    midi::CSystemMidiOutputs m_outputs;
    midi::CMemoryInputDeviceList m_inputs{std::make_shared<midi::CMemoryMidiSource>()};
};

TEST_F(FrameJack, AnOpenedSongPlaysToTheChosenJackPort) {
    const std::filesystem::path path = m_home.Folder() / "scale.mid";
    const std::vector<int> keys = {60, 62, 64, 65};
    {
        CMusicScore song;
        song.NewSong();
        for (std::size_t i = 0; i < keys.size(); ++i)
            song.GetTrack(1)->InsertNote(static_cast<int>(i) * 24, nvtest::NoteOnEvent(0, keys[i], 100, 20));
        midi::CMidiFileWriter writer(song);
        ASSERT_TRUE(writer.WriteSong(path, QStringLiteral("test")));
    }
    nvtest::CMidiCatcher catcher;
    ASSERT_TRUE(catcher.Open());
    const int device = nvtest::CMidiCatcher::FindAmong(m_outputs);
    ASSERT_GE(device, 1) << "the catcher's input is listed after the built-in synthesizer";

    CMainFrame frame(m_outputs, m_inputs);
    frame.SetFileChooser(&m_files);
    frame.Create();
    // The output is chosen as the device dialog does it: close the port and
    // store the new index.
    frame.CloseMidiOutDevice();
    frame.OutPort().SetDeviceIndex(device);
    m_files.Queue(QString::fromStdString(path.string()));
    frame.OnCommand(commands::kFileOpen);
    frame.OnCommand(commands::kPlayPlay);
    ASSERT_TRUE(catcher.WaitForConnection());

    std::vector<int> heard;
    QElapsedTimer clock;
    clock.start();
    while (heard.size() < keys.size() && clock.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        heard.clear();
        for (const nvtest::CMidiCatcher::Received& message : catcher.Messages()) {
            if (message.bytes.size() == 3 && (message.bytes[0] & 0xF0) == 0x90 && message.bytes[2] > 0)
                heard.push_back(message.bytes[1]);
        }
    }
    frame.OnCommand(commands::kPlayStop);
    EXPECT_EQ(heard, keys);
    EXPECT_FALSE(frame.OutPort().IsOpen()) << "stopping closes the output";
    EXPECT_TRUE(m_boxes.Shown().empty());
}

} // namespace
