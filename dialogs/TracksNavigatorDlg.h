#pragma once

#include "dialogs/DialogImpl.h"

// The navigator of the tracks window, a pane that stays hidden unless the tracks
// manager's navigator toggle shows it; its one button does nothing.
class CTracksNavigatorDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 201;
    static constexpr int kButtonId = 1000;

    explicit CTracksNavigatorDlg(QWidget* parent = nullptr);
};
