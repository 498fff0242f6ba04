#pragma once

#include "dialogs/DrawingSettingDlg.h"
#include "dialogs/MarkSettingDlg.h"
#include "dialogs/PageMcountPerLineDlg.h"
#include "shell/ScoreQuantizer.h"
#include "shell/ScoreSettingCommands.h"
#include "shell/TrackSound.h"

class CMainFrame;
class QWidget;
class CShellServices;
namespace commands {
class CCommandRegistry;
}

// The main frame's Score and Setting commands over the page's selected rows,
// the current track and the markers (shell/ScoreSettingCommands.h), with the
// dialogs of them that exist (not owned); a command whose dialog is absent does
// nothing and is not available. It is the tone editor the frame installs for the
// shell. The frame owns it. User-interface thread only.
class CFrameScoreSettings : public CTrackToneEditor {
public:
    CFrameScoreSettings(CMainFrame& frame, CShellServices& services);
    CFrameScoreSettings(const CFrameScoreSettings&) = delete;
    CFrameScoreSettings& operator=(const CFrameScoreSettings&) = delete;

    // The commands' handlers and state rules into the registry.
    void RegisterCommands(commands::CCommandRegistry& registry);
    void SetScoreSettingDialogs(const ScoreSettingDialogs& dialogs);

    // The overall layout dialog over the page view; OK refreshes the score.
    void OnScoreLayout();
    // The page-number dialog over the page view.
    void OnPageNumber();
    void OnBarsPerLine();
    // Bars per line without the page view first, as the page view's own menu asks.
    void ShowBarsPerLineDialog();
    void OnMultiRowProperty();
    void OnRowProperty();
    void OnTrackScoreSetting();
    void OnMarkSetting();
    // The repeat-play dialog over the document's play ranges: a list changed
    // and closed with Close becomes the document's, goes to the player and marks
    // the song modified.
    void OnRepeatSetting();
    void OnScoreQuantization();
    // The score type dialog; OK applies the chosen type and refreshes the score.
    void OnScoreType();
    // The instrument group dialog over the document's groups, above the parent
    // (the frame by default); its Apply redraws the page view.
    void OnInstrumentGroups(QWidget* parent = nullptr);
    // The velocity dialog over the edit selection, whose range it chooses with
    // the Edit menu's selection dialog.
    void OnVelocitySetting();
    // The batch adjustment of the symbols in the edit selection's range, which
    // it chooses with the Edit menu's selection dialog.
    void OnModifySymbols();
    // The measure width dialog over the document's bar grid, the piano roll's
    // input-mode box kept in step with its mode.
    void OnNoteDisplayMode();
    // The track-name display dialog over the page view; OK refreshes the score.
    void OnTrackNameDisplay();
    // The tempo dialog at the cursor; its exit button puts its changes into the
    // song as one edit.
    void OnTempoSetting();
    // The current track's program changes through the scroll view, at the cursor.
    void OnTrackSound();
    // The tone-colour dialog for the track at the tick, over the frame.
    void EditTrackTones(int track, int tick) override;
    // The measure dialog at the cursor, on the current track; nothing without one.
    void OnMeasureProperty();
    // The key and time signature dialog at the cursor's measure; after OK the
    // player stops and the song is rebuilt from the edited changes, one edit.
    void OnKeyMeterSetting();

private:
    bool HasCurrentTrack();

    CMainFrame& m_frame;
    CShellServices& m_services;
    CDrawingSettingCommand m_drawingSetting;
    CMarkSettingCommand m_markSetting;
    CBarsPerLineCommand m_barsPerLine;
    ScoreSettingDialogs m_dialogs{&m_barsPerLine, &m_drawingSetting, &m_markSetting};
    // Quantises the document's song; the backup warning once per run.
    CScoreQuantizer m_quantizer;
};
