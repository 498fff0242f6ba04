#pragma once

#include "dialogs/DialogImpl.h"
#include "dialogs/SpinEdit.h"
#include "editing/InsertDurationDialog.h"

#include <array>

class QCheckBox;
class QLineEdit;

// The insert-durations dialog: where time goes in (bar, beat and tick within the
// beat, from the tick it opens at), how much (beats and ticks, one bar of the
// opening bar's beats to start with), and whether into every track or only the
// song's current one, whose name it shows. Each opening loads its values from
// the song again. OK refuses a field that is no number or lies outside its
// spin's range (a start beat past its bar, a negative duration) with the
// data-exchange message, and the dialog stays open at that field.
class CInsertDurDlg : public CDialogImpl, public CInsertDurationDialog {
public:
    static constexpr int kDialogId = 263;
    enum : int {
        kTrackName = 2628, kAllTracks = 2254, kPpqEdit = 2238,
        kBarEdit = 2243, kBarSpin = 2244, kBeatEdit = 2245, kBeatSpin = 2246, kTickEdit = 2247, kTickSpin = 2248,
        kLengthBeatsEdit = 2249, kLengthBeatsSpin = 2250, kLengthTicksEdit = 2251, kLengthTicksSpin = 2252
    };
    static constexpr int kMaxBar = 500;
    static constexpr int kMaxLengthBeats = 200;

    explicit CInsertDurDlg(QWidget* parent = nullptr);

    // Runs the dialog modal on the song, opened at the tick; the choice on OK.
    std::optional<InsertDurationChoice> Ask(CMusicScore& song, int cursorTick) override;

    void accept() override;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 593;
    static constexpr int kTrackLabel = 2629;
    static constexpr int kPpqLabel = 2209;
    static constexpr int kStartGroup = 2630;
    static constexpr int kLengthGroup = 2634;
    static constexpr std::array<int, 3> kStartLabels = {2631, 2632, 2633};
    static constexpr std::array<int, 2> kLengthLabels = {2635, 2636};
    static const ControlText kControlTexts[];

    // The fields from the song and the opening tick: the current track's name,
    // the position as bar, beat and tick, one bar of its beats to insert.
    void InitFields();
    // Each number field read and checked against its range, in the dialog's
    // order; false at the first that fails, which has been reported.
    bool ReadFields();

    const CMusicScore* m_song = nullptr;
    int m_startTick = 0;
    QLineEdit* m_trackName;
    QCheckBox* m_allTracks;
    QLineEdit* m_ppq;
    CSpinEdit m_bar;
    CSpinEdit m_beat;
    CSpinEdit m_tick;
    CSpinEdit m_lengthBeats;
    CSpinEdit m_lengthTicks;
    InsertDurationChoice m_choice;
};
