#pragma once

#include "dialogs/DialogImpl.h"
#include "shell/InstrumentScript.h"

#include <functional>
#include <vector>

class CAppSettings;

class QLineEdit;
class QListWidget;

namespace midi {
class CMidiInputDeviceList;
class CMidiOutputDeviceList;
} // namespace midi

// The choice of the MIDI input and output devices, and of the external keyboard's
// instrument script. Each list holds one item per device, at its device index
// (output 0 is the built-in synthesizer). The caller presets both indexes before
// the dialog shows and reads them after OK, with whether the input changed.
//
// Import and Clear change a working copy of the settings' instrument script;
// only OK installs it, with the setting that names it, so Cancel leaves the
// script as it was. An import that fails keeps the copy as it was and says so.
// A device list that cannot be read is told in a "设备错误!" box and stays empty.
class CMidiDeviceDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 250;
    static constexpr int kInputLabelId = 2645;
    static constexpr int kInputListId = 1193;
    static constexpr int kOutputLabelId = 2646;
    static constexpr int kOutputListId = 1192;
    static constexpr int kScriptLabelId = 3323;
    static constexpr int kScriptNameId = 3324;
    static constexpr int kImportId = 3325;
    static constexpr int kClearId = 3326;

    // The open-file dialog: parent, starting folder, filter; the chosen path,
    // empty when the user cancelled.
    using ChooseFile = std::function<QString(QWidget*, const QString&, const QString&)>;

    CMidiDeviceDlg(CAppSettings& settings, midi::CMidiOutputDeviceList& outputs, midi::CMidiInputDeviceList& inputs,
                   ChooseFile chooseFile, QWidget* parent = nullptr);

    void SetOutputIndex(int index) { m_outputIndex = index; }
    void SetInputIndex(int index) { m_inputIndex = index; }
    int GetOutputIndex() const { return m_outputIndex; }
    int GetInputIndex() const { return m_inputIndex; }
    // 1 when OK took another input device than the preset one.
    int GetInputChanged() const { return m_inputChanged; }
    // The script as Import and Clear left it.
    const CInstrumentScript& WorkingScript() const { return m_script; }

    void accept() override;

    // A failure of a MIDI device, in a box captioned "设备错误!" with the error icon.
    static void ShowDeviceError(const QString& text);

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 658;
    // The controls with a text of the table, and their rows.
    static const ControlText kControlTexts[];

    void OnImport();
    void OnClear();
    // The working script's name into the edit: its "script name", none when no
    // script is loaded.
    void ShowScriptName();

    CAppSettings& m_settings;
    midi::CMidiOutputDeviceList& m_outputs;
    midi::CMidiInputDeviceList& m_inputs;
    ChooseFile m_chooseFile;
    int m_outputIndex = 0;
    int m_inputIndex = 0;
    int m_inputChanged = 0;
    CInstrumentScript m_script;
    // Whether Import or Clear changed the working copy: only then does OK install it.
    bool m_scriptChanged = false;
    QString m_scriptName;
    QListWidget* m_outputList;
    QListWidget* m_inputList;
    QLineEdit* m_scriptNameEdit;
};
