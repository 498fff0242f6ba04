/*
 * Offers the download and ties one check box to the showNewVersion setting. The box is loaded from
 * the setting when the dialog initialises; after that each click writes it back and saves.
 */
#include "dialogs/CheckVersionDlg.h"

#include "dialogs/DialogButtons.h"
#include "shell/AppSettings.h"
#include "texts/LangTexts.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

const CDialogImpl::ControlText CCheckVersionDlg::kControlTexts[] = {{kNoticeId, 1260}, {kAutoCheckId, 1261}};

CCheckVersionDlg::CCheckVersionDlg(CAppSettings& settings, QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_settings(settings) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Named(new QLabel(this), kNoticeId));
    // The template's own text, in every language.
    layout->addWidget(Named(new QLabel(QStringLiteral("前往下载"), this), kDownloadNoteId));
    m_autoCheck = Named(new QCheckBox(this), kAutoCheckId);
    layout->addWidget(m_autoCheck);
    AddOkCancel(*this, *layout);
    // The clicked signal comes from the user alone, so loading the box in OnInitDialog does not
    // cause a save.
    connect(m_autoCheck, &QCheckBox::clicked, this, [this] { OnAutoCheckClicked(); });
}

void CCheckVersionDlg::LoadTexts() {
    LoadControlTexts(kCaptionRow, kControlTexts);
    const CLangTexts& texts = g_LangTexts();
    // Replaces the common OK and Cancel captions that AddOkCancel gave these buttons.
    Control<QAbstractButton>(1)->setText(texts.Row(kDownloadRow));
    Control<QAbstractButton>(2)->setText(texts.Row(kLaterRow));
}

void CCheckVersionDlg::OnInitDialog() { DDX_Check(*m_autoCheck, m_settings.User().showNewVersion, false); }

void CCheckVersionDlg::OnAutoCheckClicked() {
    // The last argument gives the direction: true reads the box into the setting, which must
    // happen before the save.
    DDX_Check(*m_autoCheck, m_settings.User().showNewVersion, true);
    m_settings.SaveSettings();
}
