#pragma once

#include "app/toolwindows/ToolWindow.h"
#include "playback/PlaybackEngine.h"

#include <QSpinBox>

#include <array>
#include <functional>

class QAbstractButton;
class QCheckBox;
class CMeasureInfo;
class CShellServices;
class CTransportControl;
struct ScoreViewState;

// Sets the song player's loop and the loop the score views draw.
void ApplyLoop(midi::CPlaybackEngine& engine, ScoreViewState& view, const midi::LoopSettings& loop);

// A number field with an up-down control. Only the arrows (buttons, keys, the
// wheel) report a move; a typed number is read when the panel reads its fields.
class CSpinField : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    std::function<void(int)> onSpun;
    QLineEdit* Edit() const { return lineEdit(); }

    void stepBy(int steps) override;
};

// The transport panel (tool window 14): the transport buttons, which act as the
// frame's transport commands, and the loop: loop on, the loop range alone or the
// whole play order, and the loop range as bars and beats (1-based), set from
// the cursor or with the spins. The loop itself lives in the playback engine;
// the panel shows it and sets it.
class CTransportPanelDlg : public CToolWindow {
public:
    // Told after the loop changed: the frame updates its command states and
    // redraws the views.
    using LoopChanged = std::function<void()>;

    // The transport buttons run the frame's transport.
    CTransportPanelDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame, CShellServices& services,
                       CTransportControl& transport, midi::CPlaybackEngine& engine, LoopChanged loopChanged);

    // Non-zero shows the panel with the loop as the player has it; 0 hides it.
    void ShowPanel(int show);
    // The loop check box from the player's loop-on flag.
    void SetLoopCheck();

    // The fields, as the panel holds them.
    int StartBar() const { return m_fields[kStartBar]; }
    int StartBeat() const { return m_fields[kStartBeat]; }
    int EndBar() const { return m_fields[kEndBar]; }
    int EndBeat() const { return m_fields[kEndBeat]; }
    int LoopChoice() const { return m_loopChoice; }

    // The button ids.
    enum : int {
        kPlay = 3357, kPause = 3351, kStop = 3352, kRecord = 3358, kForward = 3353, kRewind = 3354,
        kToBegin = 3355, kToEnd = 3356, kSetBegin = 3359, kSetEnd = 3360, kLoopCheck = 2254,
        kLoopAll = 3361, kLoopPartly = 3362
    };
    // The spins of start bar, start beat, end bar and end beat; their edits.
    static constexpr std::array<int, 4> kSpinIds = {2216, 2217, 2218, 2219};
    static constexpr std::array<int, 4> kEditIds = {3343, 3344, 3345, 3346};

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    enum Field { kStartBar, kStartBeat, kEndBar, kEndBeat };

    void BuildControls();
    // Set Begin (true) or Set End: that end of the loop range from the cursor,
    // the other end moved only to keep the range in order and in the song.
    void OnSetFromCursor(bool begin);
    void OnSpun(Field field, int position);
    void OnLoopClicked();
    void OnChoiceClicked();
    // Bar and beat fields, the spins' ranges and the controls from the loop ticks.
    void RefillFromLoop();
    // The end of the song's last bar.
    int LastTick(const CMeasureInfo& grid) const;
    // After Set Begin, Set End or a spin: the loop range alone, from now on.
    void SetPartialLoop(int startTick, int endTick);
    void WriteControls();
    void ReadControls();
    void LoopChangedNow();

    CShellServices& m_services;
    CTransportControl& m_transport;
    midi::CPlaybackEngine& m_engine;
    LoopChanged m_loopChanged;
    std::array<int, 4> m_fields = {1, 1, 1, 1};
    int m_loopChoice = 0;
    std::array<CSpinField*, 4> m_spins{};
    std::array<QAbstractButton*, 2> m_choices{};
    QCheckBox* m_loopCheck = nullptr;
};
