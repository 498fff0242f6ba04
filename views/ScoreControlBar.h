#pragma once

#include "dialogs/CtlColored.h"
#include "shell/ScoreViewPeers.h"
#include "views/FormControls.h"

#include <QWidget>

#include <functional>
#include <initializer_list>
#include <vector>

class QKeyEvent;
class QToolButton;
namespace midi {
class CPlaybackEngine;
}

// The control bar along the top of a score window's form, the same in the
// page window and the scroll window: rows of picture buttons, each with its
// picture, tip and action from one catalogue (the work modes, with exactly the
// current mode's pressed, zoom, the frame's score commands, the speed steps),
// the speed and tempo read-outs, the tempo slider and the master and MIDI
// volume groups, with the form's dialog colour. A click on any button runs the
// form's command of its id, which the bar carries out unless the button is
// the form's own. Keys the form leaves are sent on to its view. It is the
// view's score form. User-interface thread only.
class CScoreControlBar final : public QWidget, public CScoreForm {
public:
    using FrameAccess = CFormControls::FrameAccess;
    using VolumeIds = CFormControls::VolumeIds;

    // The picture buttons the bars have.
    enum class Tool {
        // The work modes, in the order of their numbers.
        kSelect, kNotes, kSymbols, kLyrics, kDelete,
        kZoomOut, kZoomIn,
        // The frame's score commands.
        kTrackSelection, kTrackSettings, kRulerMode, kTempoSetting,
        kSpeedSlower, kSpeedFaster,
        // The scroll window's own.
        kLowerPanes, kPitchDetect, kSmartPositioning,
    };
    // A button of a row: its tool and id; staysPressed makes a button that
    // the catalogue does not keep pressed stay pressed when clicked.
    struct Button {
        Tool tool;
        int id;
        bool staysPressed = false;
    };
    // What the form does for the bar.
    struct FormAccess {
        // The form's command of the id; a click on a button goes there, so
        // that a click and the frame's command routed to the window are one.
        std::function<bool(int id)> command;
        // The view drawn again after the work mode changed.
        std::function<void()> redrawView;
        // One zoom step of the view, in or out.
        std::function<void(bool in)> zoom;
    };
    // What a work-mode button does while the player plays or records: nothing
    // (the button springs back), or the player stops and the mode changes.
    enum class ModeWhilePlaying { kRefused, kStopsPlayer };
    // The bar's height; the form's view starts below it.
    static constexpr int kHeight = 60;

    // A child of the form along its top, which takes the dialog colour.
    CScoreControlBar(CShellServices& services, QWidget& form, midi::CPlaybackEngine& engine,
                     const ScoreViewServices& peers, FrameAccess frame, FormAccess access,
                     ModeWhilePlaying whilePlaying);
    CScoreControlBar(const CScoreControlBar&) = delete;
    CScoreControlBar& operator=(const CScoreControlBar&) = delete;

    // The rows, built by the form in the order of the calls; each control is
    // named by its id. EndRow leaves the rest of the row empty.
    QWidget* AddRow();
    void AddButtons(QWidget* row, std::initializer_list<Button> buttons);
    void AddMasterGroup(QWidget* row, const VolumeIds& ids);
    void AddMidiGroup(QWidget* row, const VolumeIds& ids);
    static void EndRow(QWidget* row);
    // The read-outs, the slider and the volume groups.
    CFormControls& Controls() { return m_controls; }
    // The window the keys go on to.
    void SetKeyTarget(QWidget* view) { m_keyTarget = view; }

    // Start-up state: the controls' (see CFormControls::Init) and the current
    // work mode's button; the form applies the texts after its own controls
    // are set.
    void Init();
    // What a button of the catalogue does, by id; false for the form's own
    // buttons and ids the bar does not have.
    bool OnCommand(int id);
    // The tool tips and the mute and master texts of the current language,
    // and the dialog colour on the form.
    void ApplyTexts();

    // CScoreForm: exactly the current work mode's button pressed (any other
    // mode presses Select).
    void UpdateToolButtons() override;
    void ShowTempo(int microsecondsPerQuarter) override { m_controls.ShowTempo(microsecondsPerQuarter); }

    // A key sent to the key target; whether it took it.
    bool RouteKeys(QKeyEvent* event) { return m_controls.RouteKeys(event, m_keyTarget); }
    // A key that reached the form (see CFormControls::TakeFormKey).
    bool TakeFormKey(QKeyEvent* event) { return m_controls.TakeFormKey(event, m_keyTarget); }

private:
    void OnWorkModeButton(int mode);
    QToolButton* ButtonControl(int id) const;

    CFormControls m_controls;
    FormAccess m_access;
    ModeWhilePlaying m_whilePlaying;
    CCtlColored m_colours;
    std::vector<Button> m_buttons;
    VolumeIds m_masterIds{};
    VolumeIds m_midiIds{};
    QWidget* m_keyTarget = nullptr;
};
