/*
 * Records from and plays to the wave devices of one shared wave system, and lists those devices by
 * name. Recording goes from StartRecording through StopRecording to SaveRecording, which builds a
 * wave from the input. Failures are shown in a message box and returned as false, except that
 * StopRecording only returns its result.
 */
#include "app/KaraokeManager.h"

#include "dialogs/KalaokCtrlDlg.h"
#include "platform/MessageBox.h"

CKaraokeManager::CKaraokeManager(std::shared_ptr<mmsys::CWaveSystem> system)
    : m_system(std::move(system)), m_device(m_system), m_in(m_device, kRecordBufferBytes),
      m_out(m_device) {
    m_format.SetFormat(1, 8000, 16);
    m_in.SetWaveFormat(m_format);
}

void CKaraokeManager::ShowError(const QString& text) const {
    platform::CMessageBox::Show(text, QString::fromUtf8(kTitle), platform::MsgButtons::Ok, platform::MsgIcon::Error);
}

bool CKaraokeManager::StartRecording() {
    // The format is checked before recording starts, so an unsupported one gets its own message.
    if (!m_device.IsInputFormat(m_format)) {
        ShowError(QString::fromLatin1(audio::kWaveBadFormat));
        return false;
    }
    if (!m_in.Record()) {
        ShowError(m_in.GetError());
        return false;
    }
    return true;
}

bool CKaraokeManager::StopRecording() { return m_in.Stop(); }

bool CKaraokeManager::SaveRecording(const std::filesystem::path& path) {
    // A returned value means failure and brings its own caption, so ShowError with its fixed title
    // is not used.
    if (const auto failure = m_in.MakeWave().Save(path)) {
        platform::CMessageBox::Show(failure->text, failure->caption, platform::MsgButtons::Ok,
                                    platform::MsgIcon::Error);
        return false;
    }
    return true;
}

bool CKaraokeManager::PlayFile(const std::filesystem::path& path) {
    audio::CWave wave;
    // Play is not tried when loading fails; both failures show the same message.
    if (wave.Load(path).has_value() || !m_out.Play(wave)) {
        ShowError(QString::fromUtf8(kPlayFailed));
        return false;
    }
    return true;
}

bool CKaraokeManager::IsMidiFile(const QString& name) {
    return name.endsWith(QStringLiteral("MID"), Qt::CaseInsensitive) ||
           name.endsWith(QStringLiteral("MIDI"), Qt::CaseInsensitive);
}

QString CKaraokeManager::FormatTime(int seconds) { return CKalaokCtrlDlg::FormatClock(seconds); }

QStringList CKaraokeManager::InputNames() const {
    QStringList names;
    for (int id = 0; id < m_system->CountInputs(); ++id) {
        mmsys::WaveInCaps caps;
        // A device that gives no capabilities still gets an empty entry, so a name's position in
        // the list equals its device id.
        names.push_back(m_system->GetInputCaps(id, caps) ? caps.name : QString());
    }
    return names;
}

QStringList CKaraokeManager::OutputNames() const {
    QStringList names;
    for (int id = 0; id < m_system->CountOutputs(); ++id) {
        mmsys::WaveOutCaps caps;
        names.push_back(m_system->GetOutputCaps(id, caps) ? caps.name : QString());
    }
    return names;
}
