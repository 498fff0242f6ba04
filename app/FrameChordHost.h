#pragma once

#include "accomp/CasmManager.h"
#include "accomp/ChordManagerHost.h"
#include "dialogs/ProgressDlg.h"

class CMainFrame;
class QWidget;

// The progress window of one style load, over the window given, shown while
// it lives. User-interface thread only.
class CFrameLoadProgress final : public midi::CLoadProgress {
public:
    explicit CFrameLoadProgress(QWidget* parent);
    void SetPos(int position) override;

private:
    CProgressDlg m_window;
};

// The accompaniment engine's road into the main frame: its MIDI output and
// player, the current track, the cursor, the tracks window and the score
// views. User-interface thread only.
class CFrameChordHost final : public midi::CChordManagerHost {
public:
    explicit CFrameChordHost(CMainFrame& frame) : m_frame(frame) {}

    bool OpenOutputIfClosed() override;
    void CloseOutput() override;
    bool IsSongPlaying() const override;
    int CurrentTrackProgram() const override;
    int CurrentTrackPart() const override;
    int CursorTick() const override;
    void ShowTrackAlone(int track, bool alone) override;
    void RefreshViews() override;
    int BarTick(int bar, int beat) const override;
    int FirstShownBar() const override;
    void MoveCursor(int tick, bool scroll) override;

private:
    CMainFrame& m_frame;
};
