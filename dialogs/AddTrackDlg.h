#pragma once

#include "dialogs/DialogImpl.h"

#include <array>

class QAbstractButton;

// The choice of the kind of track that "Add Track" adds: a normal or a drum track
// filled by hand, or a chord or drum accompaniment track made from the style. The
// caller reads the choice after the dialog ended, whichever way it ended.
class CAddTrackDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 346;
    enum Choice : int { kNormalTrack = 0, kDrumTrack = 1, kChordTrackAuto = 2, kDrumTrackAuto = 3 };

    explicit CAddTrackDlg(QWidget* parent = nullptr);

    // The checked choice once the dialog ended; kNormalTrack before.
    int GetChoice() const { return m_choice; }

    void accept() override;
    void reject() override;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 856;
    static constexpr ControlText kHandGroup{2862, 857};
    static constexpr ControlText kFilesGroup{2863, 860};
    // In the order of the choices they stand for.
    static constexpr std::array<ControlText, 4> kChoiceButtons = {{{2855, 858}, {2856, 859}, {2857, 861}, {2858, 862}}};

    void SaveChoice();

    // The radio buttons in the order of the choices.
    std::array<QAbstractButton*, 4> m_choices;
    int m_choice = kNormalTrack;
};
