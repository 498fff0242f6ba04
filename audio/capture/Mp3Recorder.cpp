#include "audio/capture/Mp3Recorder.h"

#include "platform/MessageBox.h"
#include "platform/SafeSave.h"
#include "platform/gui/FileChooser.h"
#include "texts/LangTexts.h"

#include <QComboBox>
#include <QWidget>

#include <fstream>
#include <iterator>
#include <system_error>

namespace {

constexpr int kReplaceQuestionRow = 216;
constexpr int kSaveErrorRow = 1400;
constexpr int kBitRate = 192;

QString MainTitle(QWidget* parent) {
    return parent != nullptr ? parent->window()->windowTitle() : QString();
}

} // namespace

CMp3Recorder::CMp3Recorder(CCaptureDevices& devices, CFileChooser& chooser, const CLangTexts& texts,
                           std::filesystem::path folder)
    : m_devices(devices), m_chooser(chooser), m_texts(texts), m_folder(std::move(folder)) {}

CMp3Recorder::~CMp3Recorder() {
    if (m_device != nullptr)
        m_device->StopRecording();
}

void CMp3Recorder::RefreshDeviceNames() {
    m_names.clear();
    for (const auto& device : m_devices.GetCaptureDevices())
        m_names.push_back(device->GetName());
}

void CMp3Recorder::FillDeviceCombo(QComboBox& combo) {
    RefreshDeviceNames();
    combo.clear();
    for (int i = 0; i < m_names.size(); ++i)
        combo.insertItem(i, m_names[i]);
    combo.setCurrentIndex(0);
    OnDeviceSelected(combo);
}

void CMp3Recorder::OnDeviceSelected(const QComboBox& combo) {
    if (combo.currentIndex() >= 0)
        Choose(combo.currentText());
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
        if (m_device == nullptr)
            throw CCaptureError(kDeviceNotFound);
        m_device->StartRecording(writer.get());
    } catch (const CCaptureError& error) {
        writer.reset();
        RemoveTemporary();
        return QString::fromLatin1(error.what());
    }
    m_writer = std::move(writer);
    return {};
}

void CMp3Recorder::Stop(QWidget* parent) {
    if (!IsCapturing())
        return;
    m_device->StopRecording();
    const bool written = m_writer->Close();
    const bool captured = m_writer->GetBytesReceived() != 0;
    m_writer.reset();
    if (!captured) {
        RemoveTemporary();
        return;
    }
    if (!written) {
        platform::CMessageBox::Show(m_texts.Row(kSaveErrorRow) + QLatin1Char('\n') +
                                        QString::fromStdString(m_temporary.string()),
                                    MainTitle(parent), platform::MsgButtons::Ok, platform::MsgIcon::Error);
    }
    SaveAs(parent);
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

bool CMp3Recorder::SaveAs(QWidget* parent) {
    if (m_temporary.empty())
        return false;
    const QString caption = MainTitle(parent);
    for (;;) {
        const QString name = m_chooser.ChooseSaveFile(parent, QString(), QString(), QString::fromLatin1(kMp3Filter));
        if (name.isEmpty())
            return false;
        const std::filesystem::path target = name.toStdString();
        std::error_code error;
        if (std::filesystem::exists(target, error)) {
            const platform::MsgResult answer =
                platform::CMessageBox::Show(m_texts.Row(kReplaceQuestionRow), caption, platform::MsgButtons::YesNo,
                                            platform::MsgIcon::Question);
            if (answer != platform::MsgResult::Yes)
                continue;
        }
        if (!CopyTo(target)) {
            platform::CMessageBox::Show(m_texts.Row(kSaveErrorRow) + QLatin1Char('\n') + name, caption,
                                        platform::MsgButtons::Ok, platform::MsgIcon::Error);
            return false;
        }
        RemoveTemporary();
        return true;
    }
}
