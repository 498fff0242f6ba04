#pragma once

#include "dialogs/MidiDeviceDlg.h"

#include <optional>

class CAppSettings;
namespace midi {
class CMIDIInPort;
class CMIDIOutPort;
} // namespace midi

// The "MIDI设备" command: the devices dialog, preset from the ports that are
// open, then the ports reopened on the choice after OK: the output always, the
// input (stopped, closed, opened and started) only when its choice changed. A
// port that cannot be reopened, and any error on the way, is told in a
// "设备错误!" box, and the dialog shows again until the ports open or the user
// cancels. OK installs the dialog's instrument script in the settings. On the user-interface thread, which opens and
// closes the ports. Whether the output opened at the last OK; none when the user cancelled before any.
std::optional<bool> RunMidiDeviceCommand(CAppSettings& settings, midi::CMIDIOutPort& output, midi::CMIDIInPort& input,
                                         const CMidiDeviceDlg::ChooseFile& chooseFile, QWidget* parent);
