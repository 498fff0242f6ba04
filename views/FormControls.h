#pragma once

#include "ui/MixerControls.h"
#include "views/ScoreViewServices.h"

#include <QString>

#include <array>
#include <functional>

class CShellServices;

class CMixerLine;
class QKeyEvent;
class QLabel;
class QLayout;
class QSlider;
class QToolButton;
class QWidget;
namespace midi {
class CPlaybackEngine;
}

// What the score windows' forms have in common along their bands: the speed
// steps with their read-out, the tempo read-out and slider, the master and MIDI
// volume groups, the Paste command's idle state and the keys sent on to the
// view. Each form owns one. User-interface thread only.
class QResizeEvent;

class CFormControls {
public:
    // What a form asks of the main frame: to run one of its commands, and to
    // enable or disable one in the frame's command states.
    struct FrameAccess {
        std::function<void(int id)> runCommand;
        std::function<void(int id, bool enabled)> enableCommand;
    };
    // The controls of a volume group and the line it shows.
    struct VolumeGroup {
        QWidget* box = nullptr;
        MixerControlGroup controls;
        // The line the group works on, looked up when used; null for none.
        std::function<CMixerLine*()> line;
    };
    // The ids of one group's controls.
    struct VolumeIds {
        int label;
        int volume;
        int balance;
        int mute;
    };

    // The tempo slider's range in beats per minute; it starts at 1, so that the
    // conversion to microseconds per quarter never divides by zero.
    // A resize of a shown form by the user (the first sizing comes with the
    // window's creation) makes its view the editing view.
    void FollowUserResize(const QWidget& form, const QResizeEvent& event, int view) const;

    static constexpr int kMinBpm = 1;
    static constexpr int kMaxBpm = 300;
    // Playback speed steps and the step after initialisation.
    static constexpr std::array<float, 5> kSpeedFactors = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f};
    static constexpr std::array<const char*, 5> kSpeedTexts = {"0.25X", "0.5X", "1X", "2X", "4X"};
    static constexpr int kStartSpeedStep = 2;
    static constexpr int kPasteCommand = 57637;
    static constexpr int kIconSize = 20;

    // The form's view is handed the same peers.
    CFormControls(CShellServices& services, midi::CPlaybackEngine& engine, const ScoreViewServices& peers,
                  FrameAccess frame);
    CFormControls(const CFormControls&) = delete;
    CFormControls& operator=(const CFormControls&) = delete;

    // The controls, made into the band and added to its layout in the order
    // the form calls these.
    void MakeSpeedText(QWidget* band, int id);
    void MakeTempoBox(QWidget* band, int id);
    void MakeTempoSlider(QWidget* band, int id);
    void MakeMasterGroup(QWidget* band, const VolumeIds& ids);
    void MakeMidiGroup(QWidget* band, const VolumeIds& ids);
    // A picture button that runs onClick.
    static QToolButton* MakeButton(QWidget* band, int id, int icon, bool checkable, std::function<void()> onClick);

    // Start-up state: the tempo range and the song's tempo, the start speed,
    // both groups unmuted, filled from their lines, hidden without one.
    void Init();

    void OnTempoSlider(int position);
    void ShowTempo(int microsecondsPerQuarter);
    // The speed step moves by one, held within the steps.
    void OnSpeedFaster();
    void OnSpeedSlower();
    int GetSpeedStep() const { return m_speedStep; }

    const VolumeGroup& Master() const { return m_master; }
    const VolumeGroup& Midi() const { return m_midi; }
    // The clicked mute box mutes or unmutes its line.
    void OnMuteCheck(const VolumeGroup& group);
    // Each mixer line that exists shows its state in its group again.
    void RefreshMixerControls();
    void ApplyMuteTexts(const QString& text);

    void RunFrameCommand(int id) const { m_frame.runCommand(id); }
    midi::CPlaybackEngine& Engine() const { return m_engine; }
    // The application state's services the form shows and changes.
    CShellServices& Services() const { return m_services; }
    const ScoreViewServices& Peers() const { return m_peers; }
    // Playing or paused.
    bool IsPlayerStarted() const;
    // Idle work: the frame's Paste command is enabled exactly when there is
    // something to paste and the player is stopped.
    void UpdatePasteCommand() const;

    // The key sent to the view, or to the MIDI keyboard window (see
    // KeyboardKeyTarget); whether it took it.
    bool RouteKeys(QKeyEvent* event, QWidget* view);
    // A key that reached the form: sent to the view once and ended there, as
    // one the view leaves has gone on to the windows round the form while it
    // was sent. False for a key on its way up while it is sent: the form lets
    // it pass.
    bool TakeFormKey(QKeyEvent* event, QWidget* view);

private:
    // While the MIDI keyboard window is active or the recorder records, the
    // keys its piano plays go to the piano; in note input from the MIDI
    // keyboard every key goes to the window. Null: the view takes the key.
    QWidget* KeyboardKeyTarget(const QKeyEvent& event) const;
    VolumeGroup MakeVolumeGroup(QWidget* band, const VolumeIds& ids, std::function<CMixerLine*()> line);
    void ApplySpeed(int step);
    static void FillVolumeGroup(const VolumeGroup& group);

    CShellServices& m_services;
    midi::CPlaybackEngine& m_engine;
    const ScoreViewServices m_peers;
    FrameAccess m_frame;
    QLabel* m_speedText = nullptr;
    QLabel* m_tempoBox = nullptr;
    QSlider* m_tempoSlider = nullptr;
    VolumeGroup m_master;
    VolumeGroup m_midi;
    // The tempo shown, in microseconds per quarter; 0 before the first is shown.
    int m_tempo = 0;
    int m_speedStep = kStartSpeedStep;
    // Set while a key is being sent on, so that one the view leaves is not sent
    // to it again on its way up.
    bool m_routingKey = false;
};

// A form's control named by its id, so that the form and tests find it.
template <class T>
T* NamedControl(T* control, int id) {
    control->setObjectName(QString::number(id));
    return control;
}
