#pragma once

#include "app/MainFrame.h"
#include "fileio/MidiFileWriter.h"
#include "model/MidiTrack.h"
#include "model/SongBuilder.h"
#include "playback/MidiInputDevice.h"
#include "playback/MidiOutputDevice.h"
#include "texts/LangTexts.h"

#include "tests/support/DeviceFakes.h"
#include "tests/support/EventWait.h"
#include "tests/support/GlobalStateGuard.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/ScriptedFileChooser.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/SharedPainter.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>

namespace nvtest {

// What a main frame under test stands in: a program folder and application state
// of the test's own, scripted answers to its message boxes and file dialogs, and
// an in-memory MIDI input.
struct CFrameTestPlace {
    CProgramFolderScope m_home;
    CGlobalStateGuard m_state;
    CScriptedMessageBoxes m_boxes;
    CScriptedFileChooser m_files;
    // What is played on the MIDI input.
    std::shared_ptr<midi::CMemoryMidiSource> m_midiIn = std::make_shared<midi::CMemoryMidiSource>();
    midi::CMemoryInputDeviceList m_inputs{m_midiIn};
};

// The place with in-memory MIDI outputs whose messages are logged.
struct CFrameTestBench : CFrameTestPlace {
    std::shared_ptr<midi::CLoopbackLog> m_log = std::make_shared<midi::CLoopbackLog>();
    midi::CLoopbackDeviceList m_outputs{m_log};
};

// Writes a MIDI file of three tracks on channels 0, 1 and 2, each with a note
// at the start (keys 60, 62 and 64), after a program change where `programs`
// gives one (-1: none); whether it was written.
inline bool WriteThreeTrackMidi(const std::filesystem::path& path, std::array<int, 3> programs = {-1, -1, -1}) {
    CMusicScore song;
    CSongBuilder(song).NewSong();
    for (int channel = 0; channel < 3; ++channel) {
        midi::CMidiTrack& track = channel == 0 ? *CSongBuilder(song).Track(1) : AddTrack(song);
        track.AssignChannel(channel);
        if (const int program = programs[static_cast<std::size_t>(channel)]; program >= 0)
            track.InsertEvent(0, ProgramEvent(channel, program), 1);
        track.InsertNote(0, NoteOnEvent(channel, 60 + 2 * channel, 100, 48));
    }
    midi::CMidiFileWriter writer(song);
    return writer.WriteSong(path, QStringLiteral("test")).value;
}

// Runs the open; once a modal run has begun, its window goes to the look when
// it is a Dialog and is closed afterwards if it is still up; any other modal
// window is closed, so that the run ends. Whether the look saw a Dialog.
template <class Dialog>
bool RunModal(const std::function<void()>& open, const std::function<void(Dialog&)>& look) {
    bool ran = false;
    bool shown = false;
    QTimer::singleShot(0, qApp, [&] {
        ran = true;
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        shown = true;
        look(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    open();
    // Without a modal run the look runs once the open is over.
    EXPECT_TRUE(WaitFor([&ran] { return ran; }));
    return shown;
}

// Handles events until the frame's MIDI devices, prepared on workers after it
// is made, are open (or failed to open); whether they are.
inline bool WaitForDevices(CMainFrame& frame) {
    return WaitFor([&frame] { return !frame.Devices().IsPreparing(); });
}

// A test of a main frame over the test bench, the frame made on first use; the
// texts are simplified Chinese again afterwards.
class CFrameTest : public ::testing::Test, protected CFrameTestBench {
protected:
    // "将改动保存到%1吗?": the frame's question before it closes a changed song.
    static constexpr int kSaveQuestionRow = 1267;

    void TearDown() override { g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese); }

    CMainFrame& Frame() {
        if (m_frame == nullptr) {
            m_frame = std::make_unique<CMainFrame>(Global::Instance(), nvtest::SharedPainter(), m_outputs, m_inputs);
            m_frame->SetFileChooser(&m_files);
            // As the program does: the engine is the frame's before it is made.
            if (m_engineAtCreate != nullptr)
                m_frame->AttachAudioEngine(*m_engineAtCreate);
            m_frame->Create();
            EXPECT_TRUE(WaitForDevices(*m_frame));
        }
        return *m_frame;
    }
    // The drawing context of the frame's score views.
    CDrawContext& Context() { return Frame().DrawContext(); }
    // Runs the command; the modal dialog it opens is handed to the answer.
    // Whether a dialog of the class opened.
    template <class Dialog>
    bool RunDialog(int command, const std::function<void(Dialog&)>& answer) {
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->isVisible());
            answered = true;
            answer(*dialog);
        });
        Frame().OnCommand(command);
        return answered;
    }
    // A dialog's control by its id.
    template <class Widget>
    static Widget& Control(const QWidget& dialog, int id) {
        return *dialog.findChild<Widget*>(QString::number(id));
    }
    // The rows of a dialog's list view, each row's cells joined by '|'.
    static QStringList Rows(const QWidget& dialog, int list) {
        QStringList rows;
        const auto& view = Control<QTreeWidget>(dialog, list);
        for (int row = 0; row < view.topLevelItemCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < view.columnCount(); ++column)
                cells << view.topLevelItem(row)->text(column);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    std::unique_ptr<CMainFrame> m_frame;
    // The audio engine the frame is made over; none when null.
    CVstManager* m_engineAtCreate = nullptr;
};

// The frame's first window of the class; null when it has none.
template <class View>
View* FindView(QWidget& frame) {
    for (QWidget* child : frame.findChildren<QWidget*>()) {
        if (auto* view = dynamic_cast<View*>(child))
            return view;
    }
    return nullptr;
}

} // namespace nvtest
