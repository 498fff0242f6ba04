#pragma once

#include "audio/VstManager.h"
#include "dialogs/DialogImpl.h"

#include <QString>

#include <functional>

class QComboBox;
class QPushButton;

// The audio engine's output: "No Driver" (the default wave output), one of
// the ASIO drivers ("ASIO: JACK" while a JACK server runs) or a PulseAudio
// output ("DS: " and its description), listed by the engine's device thread
// while the dialog shows the output in use. Moving through the
// list previews the output at once, the engine stopped and started again
// around it. The hidden pair and block lists are filled and read as the
// engine's settings. OK hands back the devices chosen, the input following the
// output; the engine applies them. User-interface thread only.
class CVstAudioDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 393;
    enum : int {
        kSoundAndAudio = 3241, kDriverLabel = 3460, kOutputs = 3223, kAsioPanel = 3240,
        kInputPairs = 3222, kOutputPairs = 3226, kBlocks = 3224
    };
    // Rows of the text table.
    enum Row : int {
        kCaptionRow = 1540, kSoundAndAudioRow = 1541, kDriverRow = 1542, kAsioPanelRow = 1543, kNoDriverRow = 1861
    };
    // The entry of the default wave output as the engine and the settings name
    // it; the list shows it as row kNoDriverRow in the interface language.
    static constexpr const char* kNoDriver = "No Driver";
    static constexpr const char* kAsioPrefix = "ASIO: ";
    static constexpr const char* kPulsePrefix = "DS: ";
    static constexpr int kDefaultBlockSize = 735;

    struct Services {
        CVstManager* engine = nullptr;
        // Opens the desktop's sound settings; null when there are none to open.
        std::function<void()> openSoundSettings;
    };

    explicit CVstAudioDlg(Services services, QWidget* parent = nullptr);

    void SetInputName(const QString& name) { m_inputName = name; }
    void SetOutputName(const QString& name) { m_outputName = name; }
    const QString& GetInputName() const { return m_inputName; }
    const QString& GetOutputName() const { return m_outputName; }
    int GetBlockSize() const { return m_blockSize; }

    void FillDeviceLists();
    // The engine's lists are in.
    void TakeListing(const CEngineDeviceControl::DeviceListing& listing);
    // Whether they are.
    bool IsListed() const { return m_listed; }
    void OnOutputChanged();
    // The engine's device name for an entry of the output list.
    QString DeviceNameOf(const QString& entry) const;
    // The entry chosen in the output list: kNoDriver or a device's name, in
    // every language.
    QString ChosenEntry() const;

    QComboBox& Outputs() const { return *m_outputs; }
    QComboBox& InputPairs() const { return *m_inputPairs; }
    QComboBox& OutputPairs() const { return *m_outputPairs; }
    QComboBox& Blocks() const { return *m_blocks; }
    QPushButton& AsioPanel() const { return *m_asioPanel; }
    QPushButton& SoundAndAudio() const { return *m_soundAndAudio; }

    void accept() override;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr DialogTemplate kTemplate{kDialogId};
    // The hidden labels of the hidden lists.
    static constexpr int kHiddenLabel = -1;
    static const ControlText kControlTexts[];

    void FillOutputs(const CEngineDeviceControl::DeviceListing& listing);
    void FillChannelPairs(const CEngineDeviceControl::DeviceListing& listing);
    // The pair and block lists are for an ASIO output only.
    void EnableAsioLists();

    Services m_services;
    QString m_inputName;
    QString m_outputName;
    int m_blockSize = kDefaultBlockSize;
    QComboBox* m_outputs;
    QComboBox* m_inputPairs;
    QComboBox* m_outputPairs;
    QComboBox* m_blocks;
    QPushButton* m_asioPanel;
    QPushButton* m_soundAndAudio;
    bool m_filling = false;
    bool m_listed = false;
    QString m_defaultWaveOutput;
};

// Runs the dialog for the engine over the window; the desktop's sound
// settings through "pavucontrol" when it is installed.
void ShowAudioDeviceDialog(CVstManager& engine, QWidget* parent);
