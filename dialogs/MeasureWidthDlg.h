#pragma once

#include "dialogs/DialogImpl.h"
#include "dialogs/SpinEdit.h"

#include <array>
#include <functional>

class CMeasureInfo;
class CSongDocument;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;

// What the measure width dialog reaches beyond the song.
struct MeasureWidthDlgLinks {
    // The score refreshed, every visible track analysed again.
    std::function<void()> refreshScore;
    // The piano roll's input-mode box shows whether the grid is in piano-roll mode.
    std::function<void(bool pianoRollMode)> showPianoRollMode;
};

// How the bar grid spaces the notes: the layout mode (input mode, each beat its
// own width; layout mode, each thirty-second its own; piano-roll mode, every
// thirty-second equally wide), equal-width measures, the minimum note spacing
// (20 to 160) and the gap between beats (10 to 160), which are held to their
// ranges as they are typed, and Reset, which gives every measure its default
// widths. Each change goes into the grid at once, the mode, equal width and
// Reset with a refresh of the score; the spacings take effect at the next
// refresh. The changes wait in the document's lasting edit, held by the dialog;
// closing the dialog makes them one edit of the song (one undo step, the song
// modified); Escape puts the song back as it was at opening.
// The minimum note spacing is offered in layout mode only.
class CMeasureWidthDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 333;
    enum : int {
        kClose = 1, kInputMode = 3056, kLayoutMode = 3057, kPianoRollMode = 3058, kMinSpacingLabel = 2931,
        kMinSpacingEdit = 2263, kMinSpacingSpin = 2216, kBeatGapLabel = 3343, kBeatGapEdit = 3344,
        kBeatGapSpin = 2217, kEqualWidth = 2254, kReset = 2557
    };
    static constexpr int kMinSpacingLow = 20;
    static constexpr int kMinSpacingHigh = 160;
    static constexpr int kBeatGapLow = 10;
    static constexpr int kBeatGapHigh = 160;

    CMeasureWidthDlg(CSongDocument& document, MeasureWidthDlgLinks links, QWidget* parent = nullptr);
    ~CMeasureWidthDlg() override;

    void accept() override;
    void reject() override;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 617;
    static const ControlText kControlTexts[];
    static constexpr std::array<int, 3> kModeIds = {kInputMode, kLayoutMode, kPianoRollMode};

    const CMeasureInfo& Grid() const;
    // The grid for a change: the first change opens the dialog's lasting edit.
    CMeasureInfo& GridToChange();
    void OnModeClicked(int mode);
    void OnEqualWidthClicked();
    void OnReset();
    // The minimum note spacing offered in layout mode only.
    void EnableSpacing(int mode);
    // That, and the piano roll told of the mode.
    void ShowMode(int mode);

    CSongDocument& m_document;
    MeasureWidthDlgLinks m_links;
    // The grid's width-reset flag at opening, which the song does not put back.
    int m_openingResetFlag = 0;
    bool m_loading = false;
    std::array<QAbstractButton*, 3> m_modes{};
    QLabel* m_minSpacingLabel;
    CSpinEdit m_minSpacing;
    CSpinEdit m_beatGap;
    QCheckBox* m_equalWidth;
    QPushButton* m_reset;
};
