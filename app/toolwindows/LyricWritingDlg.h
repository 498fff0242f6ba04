#pragma once

#include "app/toolwindows/ToolWindow.h"
#include "dialogs/SpinEdit.h"
#include "shell/ScoreViewPeers.h"

#include <QString>

#include <functional>

class CMultiLineEditCtrlEx;
class CShellServices;
class QComboBox;
class QPushButton;
namespace midi {
class CMidiTrack;
}

// The lyric window of the lyric work mode (tool window 260): one lyric row of
// a track as text, its syllables ended by "/". Every change of the text goes
// to the track, whose notes take the syllables in order, and the score is
// redrawn. It also sets the track's lyric font, the lyrics' distance below the
// notes and their line spacing, and each row's horizontal offset. The caret
// and the score's cursor follow each other.
//
// Every change goes to a copy of the track taken by the document's lasting
// edit on the first change; closing the window, hiding it, or choosing another
// track records the changes as one undo step (and so does any other edit of
// the song or a step through its history). For as long as it exists it is
// the score views' lyric window. User-interface thread only.
class CLyricWritingDlg final : public CToolWindow, public CLyricCaret {
public:
    enum : int {
        kRowLabel = 2638, kRowBox = 2230, kSpacingLabel = 2639, kSpacingEdit = 2231, kSpacingSpin = 2216,
        kOffsetLabel = 2640, kOffsetEdit = 2235, kOffsetSpin = 2217, kShiftLabel = 2641, kShiftEdit = 2237,
        kShiftSpin = 2218, kLyricEdit = 2229, kClose = 1, kFont = 2232, kAutoFormat = 2234, kClearFormat = 2236
    };
    static constexpr int kRowCount = 25;
    static constexpr int kSpinMax = 300;
    // The horizontal offset's spin covers -100..100 as positions 0..200.
    static constexpr int kShiftSpinOffset = 100;

    struct Actions {
        // Both score views redrawn with the current track analysed again.
        std::function<void()> refreshViews;
        // The score's cursor to a bar, beat and step (the scroll view follows;
        // refresh 1 redraws).
        std::function<void(int bar, int beat, int step, int refresh)> moveCursor;
    };

    CLyricWritingDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame, CShellServices& services,
                     Actions actions);

    // The song's track at the index is the one edited, after the changes
    // waiting are recorded; -1 or an index outside the song changes nothing.
    void SelectTrack(int index) override;
    void MoveCaretToCursor() override;

    // The row edited (kept while the row box's typed text names none).
    int Row() const { return m_row; }
    int TrackIndex() const { return m_trackIndex; }
    const QString& LyricText() const { return m_text; }
    bool HasPendingChange() const;

    void OnAutoFormat();
    void OnClearFormat();
    void OnFont();
    void OnClose();

    // The syllable of the row's text that the caret stands in.
    int SyllableAtCaret() const;

    void reject() override { OnClose(); }

protected:
    void LoadTexts() override;
    void hideEvent(QHideEvent* event) override;

private:
    void BuildControls();
    // The spacing, distance and shift fields, whose values go to the track.
    void BuildSpinFields();
    // The lyric text, whose caret moves by syllables.
    void BuildLyricEdit();
    // The row and fields above the text, the buttons beside it.
    void LayOutControls();
    void LoadTrack();
    void OnRowChanged(int row);
    void OnTextChanged();
    void ApplyText(bool store);
    void MoveCursorToSyllable(int refresh);
    // The lyric text into the edit, raising no text change.
    void ShowText();
    // The edited track as the song holds it; null without one.
    const midi::CMidiTrack* ShownTrack() const;
    // The edited track taken for changing: the lasting edit's copy, begun
    // (and the song marked modified) on the first change.
    midi::CMidiTrack* TrackForEdit();
    // On Yes to the question, the text reformatted, shown and applied.
    void ReformatText(int questionRow, QString (*reformat)(const QString&));
    // A question with Yes and No; true on Yes.
    static bool Confirm(int questionRow);

    CShellServices& m_services;
    Actions m_actions;
    CMultiLineEditCtrlEx* m_edit = nullptr;
    QComboBox* m_rows = nullptr;
    CSpinEdit m_spacing;
    CSpinEdit m_offset;
    CSpinEdit m_shift;
    QString m_text;
    int m_trackIndex = -1;
    int m_row = 0;
    // Set while the dialog itself fills its fields.
    bool m_loading = false;
};
