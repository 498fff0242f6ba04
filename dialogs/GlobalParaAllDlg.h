#pragma once

#include "dialogs/DialogImpl.h"
#include "dialogs/GlobalParaSheet1Dlg.h"
#include "dialogs/GlobalParaSheet2Dlg.h"

class CDialogTabCtrl;

// The global parameter dialog: the layout parameters and the play-line
// settings on two tabbed pages, the first shown first. OK reads both pages and
// applies both, or, when a page refuses a value, shows that page and stays
// open; Cancel applies nothing. User-interface thread only.
class CGlobalParaAllDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 463;
    static constexpr int kTabsId = 3582;
    enum Page : int { kLayoutPage = 0, kPlayLinesPage = 1 };

    // What the pages write to: the layout page's target, and the settings and
    // drawing resources of the play lines.
    struct Targets {
        CGlobalParaSheet1Dlg::Target layout;
        UserSettings& settings;
        CNvRes& resources;
    };

    CGlobalParaAllDlg(Targets targets, QWidget* parent);

    void accept() override;

    CDialogTabCtrl& Tabs() { return *m_tabs; }
    CGlobalParaSheet1Dlg& LayoutPage() { return *m_layoutPage; }
    CGlobalParaSheet2Dlg& PlayLinesPage() { return *m_playLinesPage; }

protected:
    void OnInitDialog() override;

private:
    UserSettings& m_settings;
    CNvRes& m_resources;
    CDialogTabCtrl* m_tabs;
    CGlobalParaSheet1Dlg* m_layoutPage;
    CGlobalParaSheet2Dlg* m_playLinesPage;
};
