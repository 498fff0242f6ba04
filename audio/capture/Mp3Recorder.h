#pragma once

#include "audio/capture/CaptureDevices.h"
#include "audio/capture/Mp3Writer.h"

#include <QString>
#include <QStringList>

#include <filesystem>
#include <memory>

// Captures what the chosen input hears into an MP3 file: the device choice,
// the running capture, and copying the capture to the file it is saved as.
// A capture is encoded into a temporary file of its own in the given folder,
// which is removed once saved or, when kept, by the next Start, which also
// removes what a capture of an ended run of the program left. It asks and
// shows nothing: the window layer names the file and tells of failures.
//
// Threads: every member runs on the user-interface thread; the writer's
// Receive runs on the device's recording thread between Start and Stop (see
// CCaptureDevice).
class CMp3Recorder {
public:
    // What Stop left: whether anything was captured, and whether the whole
    // capture reached the temporary file.
    struct Stopped {
        bool captured = false;
        bool written = true;
    };

    CMp3Recorder(CCaptureDevices& devices, std::filesystem::path folder);
    virtual ~CMp3Recorder();
    CMp3Recorder(const CMp3Recorder&) = delete;
    CMp3Recorder& operator=(const CMp3Recorder&) = delete;

    // Lists the capture devices again; their names.
    const QStringList& RefreshDeviceNames();
    const QStringList& GetDeviceNames() const { return m_names; }
    CCaptureDevice* GetChosenDevice() const { return m_device; }
    // The device of that name captures from now on; none when it is not there.
    void Choose(const QString& name);

    bool IsCapturing() const { return m_writer != nullptr; }
    // Empty when capture runs; otherwise the failure's text, and nothing runs.
    QString Start();
    // Ends the capture; a capture of nothing leaves no temporary file.
    Stopped Stop();
    // Copies the kept capture to the target and lets its temporary file go;
    // false when there is none or the copy failed, which keeps it.
    bool SaveTo(const std::filesystem::path& target);
    // The temporary file of the last capture while it is kept; empty otherwise.
    const std::filesystem::path& GetTemporaryFile() const { return m_temporary; }

private:
    void RemoveTemporary();
    // Copies the temporary file to the target; false when that failed.
    bool CopyTo(const std::filesystem::path& target) const;

    CCaptureDevices& m_devices;
    const std::filesystem::path m_folder;
    CCaptureDevice* m_device = nullptr;
    std::unique_ptr<mp3Writer> m_writer;
    QStringList m_names;
    std::filesystem::path m_temporary;
};
