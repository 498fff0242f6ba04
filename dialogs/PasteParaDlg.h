#pragma once

#include "dialogs/DialogImpl.h"
#include "dialogs/SpinEdit.h"
#include "editing/PasteDialog.h"

#include <array>

class QLineEdit;

// The paste dialog: where the private clipboard's content goes into the current
// track (bar, beat and tick within the beat, from the tick it opens at) and how
// many copies follow one another. Each opening loads its values from the song
// again. The typed values are held to their spins' ranges when OK reads them.
class CPasteParaDlg : public CDialogImpl, public CPasteDialog {
public:
    static constexpr int kDialogId = 262;
    enum : int {
        kTrackName = 2236, kBarEdit = 2237, kBeatEdit = 2238, kTickEdit = 2239, kRepeatEdit = 2182,
        kBarSpin = 2240, kBeatSpin = 2241, kTickSpin = 2242, kRepeatSpin = 2198
    };
    static constexpr int kMaxBar = 500;
    static constexpr int kMaxRepeat = 50;

    explicit CPasteParaDlg(QWidget* parent = nullptr);

    // Runs the dialog modal on the song, opened at the tick; the choice on OK.
    std::optional<PasteChoice> Ask(const CMusicScore& song, int startTick) override;

    void accept() override;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 706;
    static constexpr ControlText kTrackLabel{2208, 708};
    static constexpr ControlText kPositionLabel{2666, 709};
    // The heads of the bar, beat and tick columns.
    static constexpr std::array<ControlText, 3> kColumnHeads = {{{2667, 710}, {2668, 711}, {2669, 712}}};
    static constexpr ControlText kRepeatLabel{2207, 707};

    const CMusicScore* m_song = nullptr;
    int m_startTick = 0;
    CSpinEdit m_bar;
    CSpinEdit m_beat;
    CSpinEdit m_tick;
    CSpinEdit m_repeat;
    QLineEdit* m_trackName;
    PasteChoice m_choice;
};
