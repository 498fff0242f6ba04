#pragma once

#include "dialogs/KalaokCtrlDlg.h"

#include <QPointer>

#include <memory>
#include <optional>

class CCaptureDevices;
class IReceiver;
namespace audio {
class CWriteSoundFile;
}
class CMainFrame;
class CCaptureSavePrompt;
class CMp3Recorder;
class CToolWindows;
namespace commands {
class CCommandRegistry;
}
namespace mmsys {
class CWaveSystem;
}

// The main frame's karaoke panel: the pane of its tool window, made hidden
// with the window at start-up and kept for the run, the capture devices and
// the MP3 recorder it records with (made when the panel is first used, over
// the wave system the frame was handed), and what the pane reaches of the
// frame; it follows the track form's key shift. The frame owns it. User-interface thread only; the recorder's
// recording thread is described in CaptureDevices.h.
class CFrameKaraoke final : public CKalaokCtrlHost, public CKeyShiftFollower {
public:
    explicit CFrameKaraoke(CMainFrame& frame);
    ~CFrameKaraoke();
    CFrameKaraoke(const CFrameKaraoke&) = delete;
    CFrameKaraoke& operator=(const CFrameKaraoke&) = delete;

    // The audio devices captures are listed from; the system's own through a
    // JACK client of its own when none is set. Set before the panel is used.
    void SetWaveSystem(std::shared_ptr<mmsys::CWaveSystem> waves) { m_waves = std::move(waves); }
    // The audio engine's WAV writer, which also keeps every captured buffer
    // while it records (not owned; set before the panel is used).
    void SetSoundFile(audio::CWriteSoundFile* file) { m_soundFile = file; }
    // The tool window is made with the pane in it.
    void InstallWindowMaker(CToolWindows& windows);
    // The commands' handlers and state rules into the registry.
    void RegisterCommands(commands::CCommandRegistry& registry);
    // The pane, its window made now if it was not; null when the window
    // cannot be made, and once it is gone.
    CKalaokCtrlDlg* Pane() const;
    void ApplyTexts() const;

    void Play() override;
    void Stop() override;
    const CMusicScore* ReadSong() const override;
    CSongEdit EditSong() override;
    void SongTransposed() override;
    void ShowTransposition(int semitones) override;
    void OpenVolumeControl(QPoint at, bool recording) override;
    void ShowSongLibrary() override;
    void SyncViewMasterControls() override;
    QWidget& MainWindow() override;
    CMp3Recorder& Recorder() override;
    void StopCapture() override;
    QString FindProgram(const QString& name) const override;
    void StartProgram(const QString& path, const QStringList& arguments) override;
    // The track form's "Apply to All" moves the panel's tune with it.
    void SetKeyShift(int semitones) override;

private:
    CMainFrame& m_frame;
    std::shared_ptr<mmsys::CWaveSystem> m_waves;
    audio::CWriteSoundFile* m_soundFile = nullptr;
    // Before the devices, which hand it buffers until they go.
    std::unique_ptr<IReceiver> m_soundFileSink;
    std::unique_ptr<CCaptureDevices> m_captureDevices;
    // After the devices: a capture still running as the frame goes ends first,
    // without a prompt.
    std::unique_ptr<CMp3Recorder> m_recorder;
    std::unique_ptr<CCaptureSavePrompt> m_savePrompt;
    QPointer<CKalaokCtrlDlg> m_pane;
    // The track form's last "Apply to All" shift, for a panel made after it.
    std::optional<int> m_keyShift;
};
