#pragma once

#include "audio/capture/CaptureDevices.h"
#include "audio/capture/Mp3Writer.h"

#include <QString>
#include <QStringList>

#include <filesystem>
#include <memory>

class CFileChooser;
class CLangTexts;
class QComboBox;
class QWidget;

// Captures what the chosen input hears into an MP3 file: the device choice,
// the running capture, and saving the capture under a name the user gives.
// A capture is encoded into a temporary file of its own in the given folder,
// which is removed once saved or, when kept, by the next Start, which also
// removes what a capture of an ended run of the program left.
//
// Threads: every member runs on the UI thread; the writer's Receive runs on
// the device's recording thread between Start and Stop (see CCaptureDevice).
class CMp3Recorder {
public:
    static constexpr const char* kMp3Filter = "Music Files (*.mp3)";

    CMp3Recorder(CCaptureDevices& devices, CFileChooser& chooser, const CLangTexts& texts,
                 std::filesystem::path folder);
    virtual ~CMp3Recorder();
    CMp3Recorder(const CMp3Recorder&) = delete;
    CMp3Recorder& operator=(const CMp3Recorder&) = delete;

    // Lists the capture devices in the combo box, selects the first and chooses it.
    void FillDeviceCombo(QComboBox& combo);
    void OnDeviceSelected(const QComboBox& combo);
    void RefreshDeviceNames();
    const QStringList& GetDeviceNames() const { return m_names; }
    CCaptureDevice* GetChosenDevice() const { return m_device; }

    bool IsCapturing() const { return m_writer != nullptr; }
    // Empty when capture runs; otherwise the failure's text, and nothing runs.
    QString Start();
    // Ends the capture and, when anything was captured, asks where to save it.
    void Stop(QWidget* parent);
    // Asks for a name until the capture is saved or the user cancels; whether
    // it was saved. Failures are shown in boxes captioned with the main
    // window's title, and keep the temporary file.
    bool SaveAs(QWidget* parent);
    // The temporary file of the last capture while it is kept; empty otherwise.
    const std::filesystem::path& GetTemporaryFile() const { return m_temporary; }

private:
    void Choose(const QString& name);
    void RemoveTemporary();
    // Copies the temporary file to the target; false when that failed.
    bool CopyTo(const std::filesystem::path& target) const;

    CCaptureDevices& m_devices;
    CFileChooser& m_chooser;
    const CLangTexts& m_texts;
    const std::filesystem::path m_folder;
    CCaptureDevice* m_device = nullptr;
    std::unique_ptr<mp3Writer> m_writer;
    QStringList m_names;
    std::filesystem::path m_temporary;
};
