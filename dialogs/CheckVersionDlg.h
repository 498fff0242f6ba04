#pragma once

#include "dialogs/DialogImpl.h"

class CAppSettings;
class QCheckBox;

// The offer of a newer version: OK (the way to its download page) closes with
// 1, Cancel with 2. Its check box is the setting that turns the look for new
// versions on; each click stores it and saves the settings file at once, so
// the choice holds whichever way the offer is closed.
class CCheckVersionDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 430;
    static constexpr int kNoticeId = 3470;
    static constexpr int kDownloadNoteId = 3471;
    static constexpr int kAutoCheckId = 2254;

    explicit CCheckVersionDlg(CAppSettings& settings, QWidget* parent = nullptr);

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 1259;
    static const ControlText kControlTexts[];
    static constexpr int kDownloadRow = 1262;
    static constexpr int kLaterRow = 1263;

    void OnAutoCheckClicked();

    CAppSettings& m_settings;
    QCheckBox* m_autoCheck;
};
