#pragma once

#include "dialogs/RenameDlg.h"

// Asks for the name of a new song list, at first empty. The name typed is the
// dialog's after either ending.
class CPlaylistNewDlg : public CRenameDlg {
public:
    static constexpr int kDialogId = 343;
    static constexpr int kPrompt = 2874;
    static constexpr int kName = 2817;
    static constexpr int kCaptionRow = 894;
    static constexpr int kPromptRow = 895;

    explicit CPlaylistNewDlg(QWidget* parent = nullptr);
};
