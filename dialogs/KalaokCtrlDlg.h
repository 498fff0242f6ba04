#pragma once

#include "dialogs/DialogImpl.h"
#include "dialogs/SpinEdit.h"
#include "dialogs/TracksManagerHost.h"
#include "model/SongEdit.h"
#include "ui/MixerControls.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class CAudioDevices;
class CLEDDigit;
class CMasterVolume;
class CMixerLine;
class CMp3Recorder;
class QCheckBox;
class QComboBox;
class QPushButton;

// What the karaoke panel reaches of the rest of the program. The main frame
// implements it. User-interface thread only.
class CKalaokCtrlHost {
public:
    // Playback started and stopped as the frame's Play and Stop commands do.
    virtual void Play() = 0;
    virtual void Stop() = 0;
    // The live song; null when none is open.
    virtual const CMusicScore* ReadSong() const = 0;
    // An edit of the live song, committed as its undo step.
    virtual CSongEdit EditSong() = 0;
    // After the song's tracks moved: the play lists rebuilt, the score views refreshed.
    virtual void SongTransposed() = 0;
    // The track property form's transposition field shows the value.
    virtual void ShowTransposition(int semitones) = 0;
    // The program's own volume control at the screen point, of playback or recording.
    virtual void OpenVolumeControl(QPoint at, bool recording) = 0;
    virtual void ShowSongLibrary() = 0;
    // The score views' master volume and mute show the master line again.
    virtual void SyncViewMasterControls() = 0;
    // The main window: its title captions the panel's boxes and the capture's.
    virtual QWidget& MainWindow() = 0;
    // The capture to MP3; made on first use.
    virtual CMp3Recorder& Recorder() = 0;
    // Ends the capture and, when anything was captured, asks where to save it.
    virtual void StopCapture() = 0;
    // The path of an installed program; empty when it is not installed.
    virtual QString FindProgram(const QString& name) const = 0;
    // Starts the program apart from ours with the arguments, as they are.
    virtual void StartProgram(const QString& path, const QStringList& arguments) = 0;

protected:
    ~CKalaokCtrlHost() = default;
};

// The karaoke panel: records what the program sounds (through the chosen
// capture device) into an MP3 file, optionally starting and stopping playback
// with it, with a running clock; the recording, master and MIDI lines of the
// program's own mixer; a transposition of the whole song; shortcuts to the
// volume controls, the desktop's sound settings and the song library.
//
// It is a pane inside the frame's tool window, made hidden at start-up and
// kept for the run; its controls are filled when it is first shown, as
// listing the capture devices may wait for a sound server. Close hides the
// window; a recording goes on. The mixer lines are looked up when used, as
// the mixer gains its recording lines once the capture devices are listed.
// User-interface thread only.
class CKalaokCtrlDlg : public CDialogImpl, public CKeyShiftFollower {
public:
    static constexpr int kDialogId = 341;
    enum ControlId : int {
        kClose = 1,
        kStart = 2830,
        kStop = 2831,
        kPlaySetting = 2832,
        kSongList = 2833,
        kAdjustTune = 2834,
        kTuneEdit = 2263,
        kTuneSpin = 2827,
        kRecordSetting = 2812,
        kAudioDevice = 2813,
        kSyncStart = 2825,
        kSyncStop = 2826,
        kMasterLabel = 2852,
        kMasterVolume = 2266,
        kMasterBalance = 2844,
        kMasterMute = 2837,
        kMidiLabel = 2853,
        kMidiVolume = 2265,
        kMidiBalance = 2842,
        kMidiMute = 2267,
        kMixersLabel = 2858,
        kLineCombo = 3237,
        kLineTypesLabel = 2855,
        kRecordVolumeLabel = 2856,
        kRecordVolume = 2838,
        kRecordBalanceLabel = 2857,
        kRecordBalance = 2840,
        kSelect = 2839,
        kDeviceCombo = 2824,
        kNotice = 2859,
        kClock = 2861,
    };
    static constexpr int kClockTimer = 11;
    static constexpr int kClockMs = 1000;
    static constexpr int kTuneLimit = 127;
    static constexpr int kTuneOffset = 128;
    static constexpr int kRecordingStart = 10;
    // The desktop's sound settings, opened on its output devices.
    static constexpr const char* kSoundSettings = "pavucontrol";
    static constexpr const char* kSoundSettingsTab = "--tab=3";

    CKalaokCtrlDlg(CKalaokCtrlHost& host, CAudioDevices& devices, const CMasterVolume& masterVolume, QWidget& window);
    ~CKalaokCtrlDlg() override;

    // Shows (1) or hides (any other value) the panel's window.
    void ShowPanel(int show);
    bool IsPanelVisible() const { return m_visible != 0; }
    // The texts of the current language, the dialog colour, the sliders repainted.
    void ApplyTexts();
    // Every group whose line exists shows it again; a panel still without its
    // recording line chooses one when the mixer has gained it.
    void RefreshMixerControls();
    // Fills the controls once: the capture devices, the mixer lines, the groups.
    void InitControls();

    // The commands of the controls.
    void OnStart();
    void OnStop();
    void OnAdjustTune();
    void OnTimer();
    void OnSelect();
    void OnMasterMute();
    void OnMidiMute();
    void OnLineChosen();
    void OnDeviceChosen();
    void OnVolumeSlider(const QObject* source);
    void OnBalanceSlider(const QObject* source);
    void OnPlaySetting();
    void OnRecordSetting();
    void OnAudioDevice();
    void OnSongList();

    // "Apply to All" of the track form: the tune follows it.
    void SetKeyShift(int semitones) override;

    bool IsRecording() const { return m_recording != 0; }
    int GetTune() const { return m_tune; }
    int GetElapsed() const { return m_elapsed; }
    const QTimer& ClockTimer() const { return m_timer; }
    const CLEDDigit& Clock() const { return *m_clock; }
    // The recording line chosen; null when there is none.
    CMixerLine* RecordingLine() const;
    const MixerControlGroup& RecordingGroup() const { return m_recordingGroup; }
    const MixerControlGroup& MasterGroup() const { return m_masterGroup; }
    const MixerControlGroup& MidiGroup() const { return m_midiGroup; }

    // "%02d:%02d" of the minutes and seconds.
    static QString FormatClock(int seconds);

protected:
    void LoadTexts() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void done(int code) override;

private:
    static const ControlText kControlTexts[];
    static constexpr int kCloseRow = 839;

    void BuildControls();
    void ConnectControls();
    // The sync boxes and the tune edit into the fields; false when the tune
    // is no number (the data-exchange box told so).
    bool ReadControls();
    void UpdateButtons();
    // Makes the line the recording line and source, shows it, and records from
    // the capture device of its name when there is one.
    void ChooseRecordingLine(const QString& name);
    // The stereo mix, else the microphone; empty when the mixer has neither.
    QString FindRecordingLineName() const;
    void OnTuneChanged(int value);
    bool SongHasTracks() const;
    void ShowClock();

    CKalaokCtrlHost& m_host;
    CAudioDevices& m_devices;
    const CMasterVolume& m_masterVolume;
    QWidget& m_window;
    int m_syncStart = 1;
    int m_syncStop = 1;
    CLEDDigit* m_clock = nullptr;
    int m_elapsed = 0;
    QComboBox* m_deviceCombo = nullptr;
    QComboBox* m_lineCombo = nullptr;
    MixerControlGroup m_recordingGroup;
    MixerControlGroup m_masterGroup;
    MixerControlGroup m_midiGroup;
    std::unique_ptr<CSpinEdit> m_tuneEdit;
    int m_tune = 0;
    int m_visible = 0;
    int m_recording = 0;
    bool m_controlsFilled = false;
    // The recording line by its name, as the mixer's lines may be made again.
    QString m_recordingLine;
    QTimer m_timer;
};
