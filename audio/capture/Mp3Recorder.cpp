/*
 * Runs one MP3 capture at a time: Start creates an encoder with its own temporary file and
 * attaches it to the chosen device, Stop detaches the device before finishing the file, and SaveTo
 * copies the result out. A non-null m_writer marks a running capture, while m_temporary outlives
 * it until the file is saved or dropped.
 */
#include "audio/capture/Mp3Recorder.h"

#include "platform/SafeSave.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace {

constexpr int kBitRate = 192;

} // namespace

CMp3Recorder::CMp3Recorder(CCaptureDevices& devices, std::filesystem::path folder)
    : m_devices(devices), m_folder(std::move(folder)) {}

CMp3Recorder::~CMp3Recorder() {
    if (m_device != nullptr)
        m_device->StopRecording();
}

const QStringList& CMp3Recorder::RefreshDeviceNames() {
    m_names.clear();
    for (const auto& device : m_devices.GetCaptureDevices())
        m_names.push_back(device->GetName());
    return m_names;
}

void CMp3Recorder::Choose(const QString& name) {
    try {
        m_device = &m_devices.FindCaptureDevice(name);
    } catch (const CCaptureError&) {
        m_device = nullptr;
    }
}

void CMp3Recorder::RemoveTemporary() {
    if (m_temporary.empty())
        return;
    std::error_code error;
    std::filesystem::remove(m_temporary, error);
    m_temporary.clear();
}

QString CMp3Recorder::Start() {
    if (IsCapturing())
        return {};
    RemoveTemporary();
    mp3Writer::RemoveLeftovers(m_folder);
    std::unique_ptr<mp3Writer> writer;
    try {
        writer = std::make_unique<mp3Writer>(kBitRate, 0);
        writer->CreateFile(m_folder);
        m_temporary = writer->GetPath();
        // The file exists by now, so a missing device leaves through the catch below, which
        // deletes it again.
        if (m_device == nullptr)
            throw CCaptureError(kDeviceNotFound);
        m_device->StartRecording(writer.get());
    } catch (const CCaptureError& error) {
        // Closes the file before its removal; when CreateFile itself threw, m_temporary is still
        // empty and nothing is removed.
        writer.reset();
        RemoveTemporary();
        return QString::fromLatin1(error.what());
    }
    m_writer = std::move(writer);
    return {};
}

CMp3Recorder::Stopped CMp3Recorder::Stop() {
    if (!IsCapturing())
        return {};
    // Must come first: it delivers the partly filled buffer to the writer and ends the recording
    // thread, so Close and the byte count see the whole capture.
    m_device->StopRecording();
    Stopped stopped;
    stopped.written = m_writer->Close();
    stopped.captured = m_writer->GetBytesReceived() != 0;
    m_writer.reset();
    if (!stopped.captured)
        RemoveTemporary();
    return stopped;
}

bool CMp3Recorder::CopyTo(const std::filesystem::path& target) const {
    std::ifstream in(m_temporary, std::ios::binary);
    if (!in)
        return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return false;
    return platform::SaveFileSafely(target, bytes);
}

bool CMp3Recorder::SaveTo(const std::filesystem::path& target) {
    if (m_temporary.empty() || !CopyTo(target))
        return false;
    // Only after a successful copy, so a failed save can be tried again.
    RemoveTemporary();
    return true;
}
