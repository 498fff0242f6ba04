/*
 * Keeps showing the device dialog until the chosen ports open or the user cancels. Each pass
 * builds a fresh dialog from the current device lists and, after OK, reopens the output first and
 * the input second. Both reopenings run inside one wrapper that turns an exception into an error
 * box and a false result, so a failure leads back to the dialog.
 */
#include "app/MidiDeviceCommand.h"

#include "app/PlaybackMessages.h"
#include "playback/MidiInPort.h"
#include "playback/MidiOutPort.h"

#include <exception>

namespace {

void ShowOpenFailure(midi::PlaybackFault fault) {
    if (const std::optional<platform::MessageBoxRequest> box = PlaybackFaultBox(fault))
        CMidiDeviceDlg::ShowDeviceError(box->text);
}

// Runs one step of reopening a port; false, with the error told, when it failed.
template <class Step> bool Told(Step step) {
    try {
        return step();
    } catch (const std::exception& error) {
        CMidiDeviceDlg::ShowDeviceError(QString::fromUtf8(error.what()));
        return false;
    }
}

bool ReopenOutput(midi::CMIDIOutPort& output, int index) {
    return Told([&] {
        output.Close();
        output.SetDeviceIndex(index);
        // Only 1 counts as opened here, while the input's Open below fails only on 0.
        if (output.Open(index) == 1)
            return true;
        ShowOpenFailure(midi::PlaybackFault::kOutputOpenFailed);
        return false;
    });
}

bool ReopenInput(midi::CMIDIInPort& input, int index) {
    return Told([&] {
        input.Stop();
        input.Close();
        input.SetDeviceIndex(index);
        if (input.Open(index) == 0) {
            ShowOpenFailure(midi::PlaybackFault::kInputOpenFailed);
            return false;
        }
        input.Start();
        return true;
    });
}

} // namespace

std::optional<bool> RunMidiDeviceCommand(CAppSettings& settings, midi::CMIDIOutPort& output, midi::CMIDIInPort& input,
                                         const CMidiDeviceDlg::ChooseFile& chooseFile, QWidget* parent) {
    std::optional<bool> outputOpen;
    for (;;) {
        CMidiDeviceDlg dialog(settings, output.GetDevices(), input.GetDevices(), chooseFile, parent);
        // A port whose reopening failed in the last pass and is not open gives the new dialog no
        // preset.
        if (output.IsOpen())
            dialog.SetOutputIndex(output.GetID());
        if (input.IsOpen())
            dialog.SetInputIndex(input.GetID());
        if (dialog.exec() != QDialog::Accepted)
            return outputOpen;
        outputOpen = ReopenOutput(output, dialog.GetOutputIndex());
        // The input is tried even when the output has just failed, so one pass can report both. An
        // unchanged input counts as open without being touched.
        const bool inputOpen = dialog.GetInputChanged() == 0 || ReopenInput(input, dialog.GetInputIndex());
        if (*outputOpen && inputOpen)
            return outputOpen;
    }
}
