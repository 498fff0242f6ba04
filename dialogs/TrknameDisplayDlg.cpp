/*
 * Lets the user edit the song's track-name display on a private copy, m_working, filled from the
 * song when the dialog initialises. LoadControls carries that copy into the controls, and accept
 * reads the controls back into it, compares it with the song and opens an edit only for a
 * difference. The chosen font is the exception: between opening and OK it lives in the sample
 * control, not in m_working.
 */
#include "dialogs/TrknameDisplayDlg.h"

#include "dialogs/DialogButtons.h"
#include "dialogs/DialogEdits.h"
#include "layout/SongPages.h"
#include "model/MusicScore.h"
#include "symbols/dialogs/FontDialogEx.h"
#include "shell/SongDocument.h"
#include "ui/FontNameCtrl.h"
#include "texts/LangTexts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

const CDialogImpl::ControlText CTrknameDisplayDlg::kControlTexts[] = {
    {kShowId, 1014}, {kFontId, 1015}, {kLabelXId, 1016}, {kLabelYId, 1017}, {kDefaultId, 1018}};

CTrknameDisplayDlg::CTrknameDisplayDlg(CSongDocument& document, QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_document(document), m_song(document.Song()),
      m_show(Named(new QCheckBox(this), kShowId)),
      m_offsetX(SignedNumberEdit(this, kOffsetXId)), m_offsetY(SignedNumberEdit(this, kOffsetYId)) {
    auto* font = Named(new QPushButton(this), kFontId);
    auto* placeholder = Named(new QLabel(this), kSampleId);
    placeholder->setMinimumSize(160, 28);
    auto* byDefault = Named(new QPushButton(this), kDefaultId);
    connect(font, &QPushButton::clicked, this, &CTrknameDisplayDlg::OnFont);
    connect(byDefault, &QPushButton::clicked, this, &CTrknameDisplayDlg::OnDefault);

    auto* grid = new QGridLayout;
    grid->addWidget(m_show, 0, 0, 1, 2);
    grid->addWidget(font, 1, 0);
    grid->addWidget(placeholder, 1, 1);
    grid->addWidget(Named(new QLabel(this), kLabelXId), 2, 0);
    grid->addWidget(m_offsetX, 2, 1);
    grid->addWidget(Named(new QLabel(this), kLabelYId), 3, 0);
    grid->addWidget(m_offsetY, 3, 1);
    grid->addWidget(byDefault, 4, 0);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    AddOkCancel(*this, *layout);
}

void CTrknameDisplayDlg::LoadTexts() { LoadControlTexts(kCaptionRow, kControlTexts); }

void CTrknameDisplayDlg::OnInitDialog() {
    // The placeholder is swapped for the sample once; a repeated initialisation keeps the existing
    // sample and merely reloads its font.
    if (m_sample == nullptr)
        m_sample = CFontNameCtrl::MakeInPlaceOf(*this, Control<QWidget>(kSampleId));
    m_working = SongPages(m_song).GetTrackName();
    LoadControls();
}

void CTrknameDisplayDlg::LoadControls() {
    if (m_sample != nullptr)
        m_sample->SetScoreFont(m_working.GetFont(), 0);
    int mode = m_working.GetShowTrackNames();
    DDX_Check(*m_show, mode, false);
    int x = m_working.GetNameOffsetX();
    int y = m_working.GetNameOffsetY();
    DDX_Int(*m_offsetX, x, false);
    DDX_Int(*m_offsetY, y, false);
}

// The choice stays in the sample; m_working gets it in accept, so pressing Default before OK
// replaces it with the reset font.
void CTrknameDisplayDlg::OnFont() {
    if (m_sample != nullptr)
        ChooseSampleFont(*m_sample, 0);
}

void CTrknameDisplayDlg::OnDefault() {
    // Only the working copies: Cancel still leaves the song as it was.
    m_working.ResetDefaults();
    // Set after the reset so that the song decides: one visible track gives 0, two or more give 1.
    m_working.SetShowTrackNames(m_song.GetVisibleTracks().size() > 1 ? 1 : 0);
    LoadControls();
}

void CTrknameDisplayDlg::accept() {
    int mode = 0;
    DDX_Check(*m_show, mode, true);
    int x = 0;
    int y = 0;
    // Both offsets are read before m_working changes, so a refused one leaves the copy as it was.
    // A bad X stops the test before Y is read.
    if (!DDX_Int(*m_offsetX, x, true) || !DDX_Int(*m_offsetY, y, true))
        return;
    m_working.SetShowTrackNames(mode);
    m_working.SetNameOffset(x, y);
    if (m_sample != nullptr)
        m_working.GetFont() = m_sample->GetScoreFont();
    // Pressing OK without a change opens no edit.
    if (DiffersFromSong()) {
        CSongEdit edit = m_document.Edit();
        CTrackName& names = SongPages(edit.Song()).GetTrackName();
        names.SetShowTrackNames(m_working.GetShowTrackNames());
        names.SetNameOffset(m_working.GetNameOffsetX(), m_working.GetNameOffsetY());
        names.GetFont().CopyFrom(m_working.GetFont());
        edit.Commit();
    }
    CDialogImpl::accept();
}

// The font counts as changed when LooksLike denies a match; the other settings are compared by
// value.
bool CTrknameDisplayDlg::DiffersFromSong() const {
    CTrackName& names = SongPages(m_song).GetTrackName();
    const CScoreFont& font = m_working.GetFont();
    return names.GetShowTrackNames() != m_working.GetShowTrackNames() ||
           names.GetNameOffsetX() != m_working.GetNameOffsetX() ||
           names.GetNameOffsetY() != m_working.GetNameOffsetY() ||
           !names.GetFont().LooksLike(font);
}
