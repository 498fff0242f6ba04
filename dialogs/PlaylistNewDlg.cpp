/*
 * Reuses the rename dialog with its own control ids, texts and an empty starting name.
 */
#include "dialogs/PlaylistNewDlg.h"

#include "texts/LangTexts.h"

CPlaylistNewDlg::CPlaylistNewDlg(QWidget* parent)
    : CRenameDlg({kDialogId, kPrompt, kName}, g_LangTexts().Row(kCaptionRow), g_LangTexts().Row(kPromptRow), QString(),
                 parent) {}
