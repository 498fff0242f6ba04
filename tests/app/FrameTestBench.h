#pragma once

#include "playback/MidiInputDevice.h"
#include "playback/MidiOutputDevice.h"

#include "tests/support/GlobalStateGuard.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/ScriptedFileChooser.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <memory>

namespace nvtest {

// What a main frame under test stands in: a program folder and application state
// of the test's own, scripted answers to its message boxes and file dialogs, and
// in-memory MIDI devices whose output is logged.
struct CFrameTestBench {
    CProgramFolderScope m_home;
    CGlobalStateGuard m_state;
    CScriptedMessageBoxes m_boxes;
    CScriptedFileChooser m_files;
    std::shared_ptr<midi::CLoopbackLog> m_log = std::make_shared<midi::CLoopbackLog>();
    midi::CLoopbackDeviceList m_outputs{m_log};
    midi::CMemoryInputDeviceList m_inputs{std::make_shared<midi::CMemoryMidiSource>()};
};

} // namespace nvtest
