/*
 * Resizes or moves the symbols in the selected tick range and gathers successive applies into undo
 * steps. An apply reads the controls, records the waiting changes if they do not belong with the
 * new one, and then runs Adjust on the document's lasting edit. m_pendingTrack and
 * m_allTracksPending describe those waiting changes and mean something only while HasPendingChange
 * is true. Closing the dialog records the rest.
 */
#include "dialogs/SymbolsModifyDlg.h"

#include "dialogs/EditSelectDlg.h"
#include "editing/EditSelection.h"
#include "shell/SongDocument.h"
#include "shell/TrackEdits.h"
#include "ui/PointSizeCombo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

const CDialogImpl::ControlText CSymbolsModifyDlg::kControlTexts[] = {
    {kFontSize, 1055},         {kMoveAcross, 1056}, {kMoveUp, 1057},      {kApplyToCurrentTrack, 1058},
    {kApplyToAllTracks, 1059}, {kRangeLabel, 1060}, {kSelectRange, 1061}};

CSymbolsModifyDlg::CSymbolsModifyDlg(CSongDocument& document, const CEditSelection& selection, Links links,
                                     QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_document(document), m_selection(selection), m_links(std::move(links)),
      m_across(*this, kAcrossEdit, kAcrossSpin, CSpinEdit::kClamped),
      m_up(*this, kUpEdit, kUpSpin, CSpinEdit::kClamped) {
    BuildControls();
}

void CSymbolsModifyDlg::BuildControls() {
    // The order must match Option: DDX_Radio exchanges the index of the checked button, and the
    // layout below picks the buttons by the same index.
    m_options = {Named(new QRadioButton(this), kFontSize), Named(new QRadioButton(this), kMoveAcross),
                 Named(new QRadioButton(this), kMoveUp)};
    m_sizes = Named(new QComboBox(this), kSizeList);
    m_sizes->setEditable(true);
    // Pressing Enter on a typed size must not add it to the list.
    m_sizes->setInsertPolicy(QComboBox::NoInsert);
    point_size_combo::Fill(*m_sizes);
    // Only a choice from the list changes the size; typed text is not read.
    connect(m_sizes, &QComboBox::activated, this,
            [this](int index) { m_size = point_size_combo::ItemSize(*m_sizes, index); });
    // The spins' positions run from 0, the amounts from kMinAmount.
    for (CSpinEdit* amount : {&m_across, &m_up}) {
        // With an offset of 100 and positions 0 to 300, the amount -100 sits at position 0, 0 at
        // 100 and 200 at 300.
        amount->SetPositionOffset(-kMinAmount);
        amount->SetRange(0, kMaxAmount - kMinAmount);
    }

    auto* options = new QGridLayout;
    options->addWidget(m_options[kSetSize], 0, 0);
    options->addWidget(m_sizes, 0, 1, 1, 2);
    // Starts at 1, so that the row is also the Option value of the two moves, across and then up.
    int row = 1;
    for (CSpinEdit* amount : {&m_across, &m_up}) {
        options->addWidget(m_options[static_cast<std::size_t>(row)], row, 0);
        options->addWidget(&amount->Edit(), row, 1);
        options->addWidget(&amount->Spin(), row, 2);
        ++row;
    }

    m_range = Named(new QLabel(this), kRangeText);
    m_range->setWordWrap(true);
    // A wrapping label can shrink to a very narrow column; this keeps it at least 24 wide letters
    // across.
    m_range->setMinimumWidth(m_range->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24);
    auto* selectRange = Named(new QPushButton(this), kSelectRange);
    auto* currentTrack = Named(new QPushButton(this), kApplyToCurrentTrack);
    auto* allTracks = Named(new QPushButton(this), kApplyToAllTracks);
    auto* close = Named(new QPushButton(this), kClose);
    // Enter in an amount field closes the dialog and applies nothing.
    close->setDefault(true);
    connect(selectRange, &QPushButton::clicked, this, &CSymbolsModifyDlg::OnSelectRange);
    connect(currentTrack, &QPushButton::clicked, this, &CSymbolsModifyDlg::ApplyToCurrentTrack);
    connect(allTracks, &QPushButton::clicked, this, &CSymbolsModifyDlg::ApplyToAllTracks);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {selectRange, currentTrack, allTracks})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* left = new QVBoxLayout;
    left->addLayout(options);
    left->addWidget(Named(new QLabel(this), kRangeLabel));
    left->addWidget(m_range, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
}

void CSymbolsModifyDlg::LoadTexts() {
    LoadControlTexts(kCaptionRow, kControlTexts);
    SetCommonText(*Control<QAbstractButton>(kClose), kOkButton);
}

void CSymbolsModifyDlg::OnInitDialog() {
    m_option = kSetSize;
    DDX_Radio(m_options, m_option, false);
    // Set by hand, because QComboBox sends activated only for a choice the user makes, not for a
    // selection made by the program.
    m_size = kDefaultSize;
    point_size_combo::SelectByPrefix(*m_sizes, m_size);
    m_across.Write(0);
    m_up.Write(0);
    UpdateRangeText();
}

void CSymbolsModifyDlg::UpdateRangeText() {
    // m_rangeText keeps the original line ends for RangeText; only the label's copy is changed.
    m_rangeText = CEditSelectDlg::DescribeRange(m_document.Song(), m_selection.GetTrack(), m_selection.GetStart(),
                                                m_selection.GetEnd(), QString());
    // The texts end their lines with a carriage return and a line feed.
    m_range->setText(QString(m_rangeText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void CSymbolsModifyDlg::OnSelectRange() {
    m_links.chooseRange();
    // Needed after a cancel too, since that also changes the selection. Waiting changes are not
    // recorded here, so a new range on the same track still joins their undo step.
    UpdateRangeText();
}

bool CSymbolsModifyDlg::ReadControls() {
    DDX_Radio(m_options, m_option, true);
    // Both amounts are read whatever the option, so a bad amount also stops a size change. The
    // range needs no check: the pairs clamp while the user types, so 500 has already become 200.
    return m_across.Read(*this) && m_up.Read(*this);
}

// Asks the document instead of keeping a flag, because another edit of the song can end the
// lasting edit without this dialog taking part.
bool CSymbolsModifyDlg::HasPendingChange() const { return m_document.Lasting().IsHeldBy(this); }

CSongEdit& CSymbolsModifyDlg::PendingEdit() { return m_document.LastingEdit(this); }

void CSymbolsModifyDlg::RecordPending() {
    m_document.Lasting().Commit(this);
    m_allTracksPending = false;
}

// The range is read from the selection at each apply. An option outside the three leaves the song
// untouched.
void CSymbolsModifyDlg::Adjust(CSongEdit& edit, int track, bool allTracks) const {
    const int start = m_selection.GetStart();
    const int end = m_selection.GetEnd();
    switch (m_option) {
    case kSetSize: CTrackEdits::SetSymbolSizeInRange(edit, track, start, end, m_size, allTracks); break;
    case kMoveHorizontally:
        CTrackEdits::MoveSymbolsInRange(edit, track, start, end, m_across.Value(), 0, allTracks);
        break;
    // The amount counts upwards, the score's y downwards.
    case kMoveVertically: CTrackEdits::MoveSymbolsInRange(edit, track, start, end, 0, -m_up.Value(), allTracks); break;
    default: break;
    }
}

void CSymbolsModifyDlg::ApplyToCurrentTrack() {
    if (!ReadControls())
        return;
    const int track = m_selection.GetTrack();
    // Checked before the waiting changes are touched, so a selection without a track leaves them
    // waiting.
    if (m_document.Song().GetTrack(track) == nullptr)
        return;
    // Changes of another track are a step of their own.
    if (HasPendingChange() && !m_allTracksPending && track != m_pendingTrack)
        RecordPending();
    // Applies to tracks 2, 2 and 3 make two steps: the third call records the first two together
    // and starts anew. After an apply to all tracks, one to a single track joins the waiting step,
    // and the flag stays set.
    if (!HasPendingChange()) {
        m_pendingTrack = track;
        m_allTracksPending = false;
    }
    // The track is taken for the edit even when the range holds no symbol.
    Adjust(PendingEdit(), track, false);
    m_links.refresh(1);
}

void CSymbolsModifyDlg::ApplyToAllTracks() {
    if (!ReadControls())
        return;
    // Changes of one track become their own step first, while repeated applies to all tracks share
    // one.
    if (HasPendingChange() && !m_allTracksPending)
        RecordPending();
    // Must follow RecordPending, which clears the flag.
    m_allTracksPending = true;
    Adjust(PendingEdit(), 0, true);
    m_links.refresh(0);
}

// Escape does not undo anything: the applied changes stay and are recorded as with OK.
void CSymbolsModifyDlg::reject() { accept(); }

void CSymbolsModifyDlg::done(int code) {
    // The lasting edit is held under this dialog's address, so it is recorded before the dialog
    // ends and can be destroyed.
    RecordPending();
    CDialogImpl::done(code);
}
