#pragma once

#include "dialogs/DialogImpl.h"
#include "dialogs/TrackCtrlDlg.h"
#include "dialogs/TracksManagerHost.h"

#include <utility>
#include <vector>

class CSongEdit;
class CTracksListContainer;
class CTracksListCtrlBase;
class CWorkState;
class QCheckBox;
class QLabel;
class QPushButton;
namespace midi {
class CMidiTrack;
}

// The tracks manager: the pane of the tracks window with one row per track of
// the live song (row r shows track r + 1; the tempo track has none). The user
// picks the current track, shows or hides tracks in the score views, mutes them
// for playback, and adds, deletes and reorders tracks, each such change one undo
// step. Other parts of the program ask it to rebuild its rows whenever the set
// of tracks changes, and the transport hands the rows' mute states to the player
// at every start of playback.
//
// A row's show state mirrors its track's show flag, and the shown rows make up
// the song's visible-track list; a row's mute state is the player's mute flag of
// its track. User-interface thread only.
class CTracksManagerDlg : public CDialogImpl, private CTrackRowOwner {
public:
    static constexpr int kDialogId = 202;
    static constexpr int kAddId = 1003;
    static constexpr int kDeleteId = 1004;
    static constexpr int kNavigatorId = 1005;
    static constexpr int kUpId = 1006;
    static constexpr int kDownId = 1007;
    static constexpr int kShowAllId = 1107;
    static constexpr int kMuteAllId = 1108;
    static constexpr int kPanelWidthId = 3455;
    // The list pane lies this far below the top of the dialog.
    static constexpr int kPaneTop = 70;

    CTracksManagerDlg(CTracksManagerHost& host, CWorkState& work, QWidget* parent = nullptr);
    ~CTracksManagerDlg() override;

    // The track property form, and the accompaniment's part tracks; neither is
    // required (not owned).
    void SetPropertyView(CTrackPropertyView* view) { m_propertyView = view; }
    void SetPartTrackMaker(CPartTrackMaker* maker) { m_partTracks = maker; }

    // One row per track 1 .. n − 1 of the live song; a track without a name is
    // named "Track %d" by its number. The current row stays as it was.
    void RebuildTrackRows();
    // A row for a track the caller has appended to the song as track `number`;
    // nothing for a null track or a number above 64.
    void AppendTrackRow(midi::CMidiTrack* track, int number);
    // Creates a track (channel: see tracks::NewTrackChannel; an empty name is
    // "Track n" or "Drum n"), appends it to the song and its row, inside the
    // caller's edit of the song. Null when the song already holds 65 tracks.
    midi::CMidiTrack* AddTrack(CSongWriter song, bool drum, const QString& name);
    // Makes the row's track current and highlights the row; a row outside the
    // rows only clears every highlight.
    void SetCurrentTrack(int row);
    // Each row's caption from its track's name and its show box from the
    // track's shown flag; the mute boxes from the rows' own states.
    void UpdateTrackNames();
    void ShowAllTracks();
    void UnmuteAllTracks();
    // Only the track visible; only the track unmuted (its row current).
    void ShowOnlyTrack(const midi::CMidiTrack* track);
    void SoloTrack(const midi::CMidiTrack* track);
    // The listed tracks shown, all others hidden: the song's visible-track
    // list, the tracks' show flags (one undo step) and their rows.
    void ShowListedTracks(std::vector<int> listed);
    // The same, and the listed rows unmuted, all others muted; without a list,
    // the song's own.
    void ApplyTrackSelection(std::vector<int> listed);
    void ApplyTrackSelection();
    // Every row's mute state to the player; the number of rows.
    int ApplyMuteStates();
    void ToggleTrackMute(int row);
    // Every row's boxes back into the rows, the tracks' show flags and the song's
    // visible-track list.
    void CollectRowStates();
    // The first row of the track; −1 for none.
    int FindTrackRow(const midi::CMidiTrack* track) const;
    // The buttons that change the track set are off while the song plays or records.
    void EnableButtons();
    void LoadTexts() override;
    // The height of the tracks list pane in the tracks window.
    static int GetPaneHeight(int) { return 273; }

    // The commands of the buttons.
    void OnAddTrack();
    void OnDeleteTrack();
    void OnTrackUp();
    void OnTrackDown();
    void OnShowAllClicked();
    void OnMuteAllClicked();
    void OnToggleNavigator();
    void OnTogglePanelWidth();

    int GetCurrentRow() const { return m_currentRow; }
    int GetShowAllState() const { return m_showAll; }
    int GetMuteAllState() const { return m_muteAll; }
    CTracksListContainer& List() const { return *m_list; }
    int RowCount() const;
    CTrackCtrlDlg& Row(int row) const;

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Text rows: "Track" / "音轨" and "Drum" / "鼓点" name new tracks.
    static constexpr int kTrackRow = 203;
    static constexpr int kDrumRow = 204;
    static constexpr int kTrackListRow = 378;
    static const ControlText kButtonTexts[];
    // The refusal to delete the last track and the question before a deletion.
    static constexpr int kLastTrackRow = 1342;
    static constexpr int kDeleteQuestionRow = 1343;
    // The buttons that change the set of tracks.
    static constexpr int kTrackSetButtons[] = {kAddId, kDeleteId, kUpId, kDownId};

    void OnRowMuteClicked(int row) override;
    void OnRowShowClicked(int row) override;
    void OnRowPressed(int row) override;

    // A row for the track, filled and added to the list, collapsed.
    CTrackCtrlDlg& AddRowFor(int number, const QString& name, bool loadTexts);
    // The row's states into its boxes, and the row repainted.
    void RefreshRow(CTrackCtrlDlg& row);
    // The show-all and mute-all states into their boxes, and back.
    void PutAllStates();
    void ReadAllStates();
    // The rows' shown states into their tracks' show flags, which the score
    // file keeps, and the list, when given, into the song's visible-track list
    // (a track without a row follows it): one undo step, none when nothing
    // changes.
    void StoreShownStates(const std::vector<int>* listed);
    // Every track after the tempo track, in order.
    std::vector<int> AllTracks() const;
    // The property form shows the row's track again when it shows it now.
    void ReshowProperties(int row);
    // The end of every change of the track set: the rows again, the row that
    // becomes current, one undo step and the views.
    void FinishTrackChange(CSongEdit& edit, int currentRow);
    // The player takes the live song again, each track muted as its row says.
    void RebindPlayer();
    // The mute states of the rows by their tracks, put back after the rows were
    // built again (a track keeps its mute state wherever it moves).
    std::vector<std::pair<const midi::CMidiTrack*, int>> MuteStatesByTrack() const;
    void RestoreMuteStates(const std::vector<std::pair<const midi::CMidiTrack*, int>>& states);

    CTracksManagerHost& m_host;
    CWorkState& m_work;
    CTrackPropertyView* m_propertyView = nullptr;
    CPartTrackMaker* m_partTracks = nullptr;
    QWidget* m_buttons;
    QWidget* m_pane;
    QLabel* m_paneTitle;
    CTracksListContainer* m_list;
    CTrackCtrlDlg* m_lastRow = nullptr;
    int m_showAll = 1;
    int m_muteAll = 0;
    int m_currentRow = 0;
    bool m_widePanel = false;
    bool m_navigatorHidden = true;
};
