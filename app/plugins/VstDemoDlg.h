#pragma once

#include "dialogs/DialogImpl.h"

#include <functional>

class CVstManager;
class QPushButton;

// The plug-in test panel: a grid of buttons, each starting one operation of
// the engine. A pane the frame makes hidden in its tool window; only the
// developer test dialog shows it. OK and Cancel hide the window it is in.
// User-interface thread only.
class CVstDemoDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 391;
    enum : int {
        kNewEffect = 3220, kEffectEdit = 3221, kEngineRun = 3222, kEngineRestart = 3223, kSetProgram = 3224,
        kEffectWndHide = 3225, kRecordStart = 3226, kRecordEnd = 3227, kRecordOpen = 3228, kEffectEdit2 = 3229,
        kGetProgram = 3230, kEffectName = 3231, kMidiToMp3 = 3232, kAudio = 3233, kAsioControl = 3234,
        kShowAllCalls = 3627, kVstTest = 3629, kClearLoaded = 3630
    };
    // "VST Test": the caption, and the text of the button of that name.
    static constexpr int kCaptionRow = 1337;
    // The program test counts 0 to 6 and starts again.
    static constexpr int kProgramCount = 7;

    struct Services {
        CVstManager* engine = nullptr;
        // The audio device dialog over the panel.
        std::function<void(QWidget* parent)> audioDevices;
    };

    explicit CVstDemoDlg(Services services, QWidget* parent = nullptr);

    void OnClicked(int id);
    bool IsEngineRunFlagSet() const { return m_engineRunning; }
    // The program the next "SetProgram" sets.
    int GetProgramCounter() const { return m_programCounter; }
    QPushButton* Button(int id) const;
    // The caption and the buttons' texts in the current language.
    void ApplyUiTexts() { LoadTexts(); }

protected:
    void LoadTexts() override;

private:
    // A pane: the frame shows it in a tool window of its own.
    static constexpr DialogTemplate kTemplate{kDialogId, false, nullptr, true, true};
    // The buttons with the rows of their texts.
    static const ControlText kButtons[];

    Services m_services;
    bool m_engineRunning = false;
    // Kept by the panel, which the frame makes once for its whole life.
    int m_programCounter = 0;
};
