#pragma once

#include "dialogs/DialogImpl.h"
#include "model/TrackProperties.h"

#include <array>
#include <vector>

class CMusicScore;
class CTracksManagerDlg;
class QTreeWidget;

// What the track selection dialog reaches of the rest of the program. The main
// frame implements it. User-interface thread only.
class CSelTracksHost {
public:
    // The live song (the object changes when a song is opened).
    virtual CMusicScore& Song() = 0;
    // The tracks manager, whose rows show and mute the tracks.
    virtual CTracksManagerDlg& TracksManager() = 0;
    // Names a track's program changes, from the instrument script where the
    // track uses it.
    virtual midi::PatchNamer PatchNames() const = 0;
    // The score views after the set of shown tracks changed: the scroll view's
    // rows again for every visible track and back at the top, the page symbols
    // laid out again.
    virtual void ShowChangedTracks() = 0;
    // The full score refresh, the grid kept.
    virtual void RefreshScore() = 0;
    // The note text of the tracks (song indices) to a file the user chooses in
    // the save dialog, which asks before it replaces a file; a failed write is
    // reported with the file's name.
    virtual void ExportNoteText(const std::vector<int>& tracks) = 0;

protected:
    ~CSelTracksHost() = default;
};

// The choice of the tracks the score views show: every track but the tempo
// track in a list with check boxes (row r is track r + 1). Apply writes the
// checked set into the song's visible-track list, the tracks' show flags and
// the tracks manager's rows; solo also mutes the others. The dialog keeps its
// own copy of the selection, which only Apply and solo hand on; what the user
// checks without applying is lost whenever the list is filled again.
//
// It is a pane inside the frame's tool window that lives for the whole run:
// OK and the window's close box hide that window and apply. User-interface
// thread only.
class CSelTracksDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 205;
    static constexpr int kTrackList = 1013;
    static constexpr int kSelectAll = 1014;
    static constexpr int kClearAll = 1015;
    static constexpr int kInvert = 1016;
    static constexpr int kChordTracks = 1017;
    static constexpr int kExport = 3340;
    static constexpr int kRefresh = 3341;
    static constexpr int kApply = 3342;
    static constexpr int kSolo = 3343;
    // The first channel (from 0) of the chord tracks.
    static constexpr int kFirstChordChannel = 9;

    // The window is the tool window the pane fills; its close box applies.
    CSelTracksDlg(CSelTracksHost& host, QWidget& window);

    // 1 shows the window with the song's selection filled in again; anything
    // else hides it and applies the checks.
    void ShowPanel(int show);
    // The song's selection into the list again (after a song was opened).
    void Reload();
    // The rows of every track but the tempo track, checked as the dialog's
    // selection says (all of them when it is empty).
    void FillTrackList();
    // The selection becomes the checked tracks, in row order; it is returned.
    const std::vector<int>& CollectCheckedTracks();
    // The checked tracks become the song's shown tracks; the first of them is
    // made current.
    void ApplySelection();

    // The commands of the buttons.
    void CheckAll(bool checked);
    void InvertChecks();
    void CheckChordTracks();
    void OnExport();
    void OnRefresh();
    void OnSolo();

    bool IsRowChecked(int row) const;
    int RowCount() const;

protected:
    void LoadTexts() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Enter and Escape in the list act as OK and the close box.
    void done(int code) override;

private:
    static constexpr std::array kColumnTitleRows = {564, 565, 566, 567};
    // "和弦轨选择" and "独奏所选".
    static constexpr int kChordTracksRow = 1770;
    static constexpr int kSoloRow = 1771;
    static constexpr std::array kColumnWidths = {100, 80, 80, 120};
    static const ControlText kControlTexts[];

    // OK and the close box.
    void HideAndApply();
    void SetRowChecked(int row, bool checked);
    // The song's visible-track list becomes the selection.
    void TakeSongSelection();

    CSelTracksHost& m_host;
    QWidget& m_window;
    QTreeWidget* m_list;
    // Track numbers from 1.
    std::vector<int> m_tracks;
};
