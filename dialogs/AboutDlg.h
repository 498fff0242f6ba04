#pragma once

#include "dialogs/DialogImpl.h"

#include <QIcon>
#include <QString>

// The About box: the program's icon and the main window's title over the
// maker's notice and web address, in the dialog colour.
class CAboutDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 100;
    static constexpr int kTitleId = 2585;
    static constexpr int kNoticeId = 2586;
    static constexpr int kWebId = 2587;

    CAboutDlg(const QString& windowTitle, const QIcon& icon, QWidget* parent = nullptr);

protected:
    void LoadTexts() override;

private:
    static constexpr int kCaptionRow = 435;
    static const ControlText kControlTexts[];
    // The template's size in dialog units.
    static constexpr int kTemplateWidth = 227;
    static constexpr int kTemplateHeight = 131;
};
