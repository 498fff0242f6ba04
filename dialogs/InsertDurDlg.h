#pragma once

#include "dialogs/DialogImpl.h"
#include "dialogs/SpinEdit.h"
#include "editing/InsertDurationDialog.h"

class QCheckBox;
class QLineEdit;

// The insert-durations dialog: where time goes in (bar, beat and tick within the
// beat, from the tick it opens at), how much (beats and ticks, one bar of the
// opening bar's beats to start with), and whether into every track or only the
// song's current one, whose name it shows. Each opening loads its values from
// the song again; the typed values are held to their spins' ranges when OK
// reads them.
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
