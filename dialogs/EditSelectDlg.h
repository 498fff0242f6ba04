#pragma once

#include "dialogs/DialogImpl.h"
#include "dialogs/SpinEdit.h"

#include <array>
#include <vector>

class CEditSelection;
class CWorkState;
class CMusicScore;
class QComboBox;

// What the selection dialog asks of the scroll view, which implements it.
class CSelectRangeView {
public:
    // Moves the cursor to the 0-based position and brings it into view; nothing
    // when a part is negative. A nonzero refresh also refreshes the score.
    virtual void ScrollToPosition(int bar, int beat, int step, int refresh) = 0;
    // The score refresh after a change: 1 analyses the current track again, 0
    // every visible track.
    virtual void RefreshAllViews(int currentOnly) = 0;
    virtual void Redraw() = 0;

protected:
    ~CSelectRangeView() = default;
};

// The selection range dialog: sets the edit selection on the current track by
// choice (the whole track, its start to the cursor, the cursor to its end, or
// between two bar and beat positions), over all notes or a pitch range. The
// selection follows every change while the dialog is open, so the scroll view
// shows it at once. Callers that do not take a cancelled selection clear it with
// SelectRange (0, 0). Bars and beats are shown 1-based.
class CEditSelectDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 345;
    enum : int {
        kTrackCombo = 2822,
        // The position edits and their spins.
        kStartBarEdit = 2263, kStartBeatEdit, kEndBarEdit, kEndBeatEdit, kCursorBarEdit, kCursorBeatEdit,
        kStartBarSpin = 2216, kStartBeatSpin, kEndBarSpin, kEndBeatSpin, kCursorBarSpin, kCursorBeatSpin,
        // The range choices, in their order.
        kWholeTrack = 2818, kStartToCursor, kCursorToEnd, kByBars,
        // The pitch choices and the pitch range.
        kAllNotes = 3607, kPitchRange = 3608, kHighestEdit = 3609, kHighestSpin = 3610, kLowestEdit = 3611,
        kLowestSpin = 3612, kLowestLabel = 3613, kHighestLabel = 3614
    };
    static constexpr int kHighestKey = 128;

    // The selection on the song, with the work state's cursor tick as it is
    // whenever the fields are filled.
    CEditSelectDlg(CMusicScore& song, CEditSelection& selection, CSelectRangeView& view, const CWorkState& work,
                   QWidget* parent = nullptr);
    ~CEditSelectDlg() override;

    // Unmarks the old range, then selects [start, max (start, end)) of the current
    // track with the dialog's pitch range and marks it.
    void SelectRange(int start, int end);
    // The selection in words, or the note that there is none.
    QString GetSelectionText() const;
    // A range of the song's track in words: the track's name and, after a blank
    // line, the 1-based bar and beat of the start, then `between` and those of
    // the end; the note that there is none when start is end.
    static QString DescribeRange(const CMusicScore& song, int track, int start, int end, const QString& between);
    // Selects the range of the chosen kind and refreshes the score; nothing while
    // the dialog fills its fields or without a choice.
    void ApplyRange();
    // Lists the tracks that are neither accompaniment nor the tempo track, the
    // current one chosen.
    void FillTrackCombo();
    // The cursor's bar and beat into the cursor, start and end positions, and the
    // spins' ranges for the current track.
    void FillPositionFields();
    // The pitch range's controls enabled exactly when it is chosen.
    void EnablePitchFields();

    void accept() override;
    void reject() override;
    void done(int code) override;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 863;
    static constexpr ControlText kTrackLabel{2864, 864};
    static constexpr ControlText kCursorGroup{2867, 867};
    // The labels of the cursor's, the start's and the end's bar and beat.
    static constexpr std::array<ControlText, 6> kPositionLabels = {
        {{2865, 865}, {2866, 866}, {2868, 868}, {2869, 869}, {2870, 870}, {2871, 871}}};
    static constexpr std::array<int, 4> kRangeChoiceRows = {872, 873, 874, 875};
    static constexpr std::array<int, 2> kPitchChoiceRows = {1325, 1326};
    static constexpr int kHighestRow = 1327;
    static constexpr int kLowestRow = 1328;
    // The rows of the selection's description.
    static constexpr int kNoRangeRow = 999;
    static constexpr int kTrackIsRow = 1000;
    static constexpr int kStartIsRow = 1002;
    static constexpr int kEndIsRow = 1003;

    enum Position : std::size_t { kStart, kEnd, kCursor };
    struct PositionPair {
        CSpinEdit* bar;
        CSpinEdit* beat;
    };
    void BuildControls();
    PositionPair Pair(Position position);
    // Reads the choices and every field from the controls; false at the first
    // field that holds no number (which is then reported).
    bool ReadFields();
    void LoadPitchFilter();
    void OnPositionChanged(Position position);
    void OnSpun(CSpinEdit& pair);
    void OnRangeChoice();
    void OnPitchChoice();
    void OnTrackChosen(int index);

    CMusicScore& m_song;
    CEditSelection& m_selection;
    CSelectRangeView& m_view;
    const CWorkState& m_work;
    QComboBox* m_tracks = nullptr;
    // Bar and beat of the start, the end and the cursor.
    std::array<CSpinEdit, 6> m_positions;
    CSpinEdit m_highest;
    CSpinEdit m_lowest;
    std::array<QAbstractButton*, 4> m_rangeChoices{};
    std::array<QAbstractButton*, 2> m_pitchChoices{};
    int m_rangeChoice = 3;
    int m_pitchChoice = 0;
    // The track index of each entry of the combo box.
    std::vector<int> m_listedTracks;
    // Set while the dialog writes its own fields (and until it is initialised):
    // the changes it raises then neither scroll nor select.
    bool m_filling = true;
};
