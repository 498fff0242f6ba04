/*
 * Edits the bar grid's spacing live, with the changes collected in a lasting edit of the document
 * that this dialog holds. Handlers compare a new value with Grid() and, when it differs, write
 * through GridToChange, whose first use opens that edit. accept commits the edit; reject drops it,
 * restores the width-reset flag and refreshes the score. OnInitDialog fills the controls with
 * m_loading set, so that filling them does not count as a change.
 */
#include "dialogs/MeasureWidthDlg.h"

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "shell/SongDocument.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The Close button is not listed, as LoadTexts gives it the common text.
const CDialogImpl::ControlText CMeasureWidthDlg::kControlTexts[] = {
    {kInputMode, 618}, {kLayoutMode, 619},      {kPianoRollMode, 620}, {kEqualWidth, 621},
    {kReset, 622},     {kMinSpacingLabel, 623}, {kBeatGapLabel, 624},
};

namespace {

// A label, its number edit and the edit's up-down control in a row of the grid.
void AddSpacingRow(QGridLayout& grid, int row, QLabel& label, CSpinEdit& spin) {
    // CSpinEdit supplies two separate widgets, so each gets its own cell; the buddy makes a
    // shortcut in the label's text move the focus to the edit.
    label.setBuddy(&spin.Edit());
    grid.addWidget(&label, row, 0);
    grid.addWidget(&spin.Edit(), row, 1);
    grid.addWidget(&spin.Spin(), row, 2);
}

} // namespace

CMeasureWidthDlg::CMeasureWidthDlg(CSongDocument& document, MeasureWidthDlgLinks links, QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_document(document), m_links(std::move(links)),
      m_minSpacingLabel(Named(new QLabel(this), kMinSpacingLabel)),
      m_minSpacing(*this, kMinSpacingEdit, kMinSpacingSpin, CSpinEdit::kClamped),
      m_beatGap(*this, kBeatGapEdit, kBeatGapSpin, CSpinEdit::kClamped),
      m_equalWidth(Named(new QCheckBox(this), kEqualWidth)), m_reset(Named(new QPushButton(this), kReset)) {
    auto* layout = new QVBoxLayout(this);
    for (std::size_t i = 0; i < m_modes.size(); ++i) {
        m_modes[i] = Named(new QRadioButton(this), kModeIds[i]);
        layout->addWidget(m_modes[i]);
        // The button's index is itself the layout mode given to SetLayoutMode, so the order of
        // kModeIds has to match the grid's mode numbers.
        const int mode = static_cast<int>(i);
        connect(m_modes[i], &QAbstractButton::clicked, this, [this, mode] { OnModeClicked(mode); });
    }
    auto* spacings = new QGridLayout;
    AddSpacingRow(*spacings, 0, *m_minSpacingLabel, m_minSpacing);
    AddSpacingRow(*spacings, 1, *Named(new QLabel(this), kBeatGapLabel), m_beatGap);
    layout->addLayout(spacings);
    layout->addWidget(m_equalWidth);
    auto* buttons = new QHBoxLayout;
    auto* close = Named(new QPushButton(this), kClose);
    close->setDefault(true);
    // Enter closes the dialog wherever the focus is, never resets.
    m_reset->setAutoDefault(false);
    buttons->addWidget(m_reset);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // Qt emits clicked for the user's action but not for setChecked, so showing the state from
    // code does not reach the handler.
    connect(m_equalWidth, &QCheckBox::clicked, this, [this] { OnEqualWidthClicked(); });
    connect(m_reset, &QPushButton::clicked, this, [this] { OnReset(); });
    connect(close, &QPushButton::clicked, this, &CMeasureWidthDlg::accept);
    // The spacings go into the grid as they are typed or stepped; the score
    // takes them at its next refresh.
    m_minSpacing.onChanged = [this](int spacing) {
        // The comparison keeps a value equal to the grid's from opening a lasting edit and so
        // leaving an undo step for nothing.
        if (!m_loading && spacing != Grid().GetMinNoteSpacing())
            GridToChange().SetMinNoteSpacing(spacing);
    };
    m_beatGap.onChanged = [this](int gap) {
        if (!m_loading && gap != Grid().GetBeatGap())
            GridToChange().SetBeatGap(gap);
    };
}

// A dialog gone without closing leaves the song as it was.
CMeasureWidthDlg::~CMeasureWidthDlg() { m_document.Lasting().Drop(this); }

const CMeasureInfo& CMeasureWidthDlg::Grid() const { return m_document.Song().GetMeasureInfo(); }

// Asking for this grid already opens the edit, which reject then takes as something to undo. Use
// Grid() for reading.
CMeasureInfo& CMeasureWidthDlg::GridToChange() {
    return m_document.LastingEdit(this).Content().MeasureInfo();
}

void CMeasureWidthDlg::LoadTexts() {
    LoadControlTexts(kCaptionRow, kControlTexts);
    SetCommonText(*Control<QPushButton>(kClose), kCloseButton);
}

void CMeasureWidthDlg::OnInitDialog() {
    const CMeasureInfo& grid = Grid();
    m_openingResetFlag = grid.GetWidthResetFlag();
    // Covers SetRange as well as Write on both fields, so an onChanged raised by either is
    // ignored.
    m_loading = true;
    m_minSpacing.SetRange(kMinSpacingLow, kMinSpacingHigh);
    m_minSpacing.Write(grid.GetMinNoteSpacing());
    m_beatGap.SetRange(kBeatGapLow, kBeatGapHigh);
    m_beatGap.Write(grid.GetBeatGap());
    m_loading = false;
    int equalWidth = grid.GetFixedWidthMode();
    DDX_Check(*m_equalWidth, equalWidth, false);
    int mode = grid.GetLayoutMode();
    DDX_Radio(m_modes, mode, false);
    // Enables the spacing without calling ShowMode: the piano roll is told of the mode on a click
    // or when reject restores it, not at opening.
    EnableSpacing(grid.GetLayoutMode());
}

// The beat gap is left alone here and stays available in each mode.
void CMeasureWidthDlg::EnableSpacing(int mode) {
    const bool spacing = mode == CMeasureInfo::kSplitMode;
    m_minSpacingLabel->setEnabled(spacing);
    m_minSpacing.SetEnabled(spacing);
}

void CMeasureWidthDlg::ShowMode(int mode) {
    EnableSpacing(mode);
    if (m_links.showPianoRollMode)
        m_links.showPianoRollMode(mode == CMeasureInfo::kEqualMode);
}

// A click on the mode already in force makes no edit and no refresh, but still brings the spacing
// field and the piano roll's box into line.
void CMeasureWidthDlg::OnModeClicked(int mode) {
    if (mode != Grid().GetLayoutMode()) {
        GridToChange().SetLayoutMode(mode);
        if (m_links.refreshScore)
            m_links.refreshScore();
    }
    ShowMode(mode);
}

void CMeasureWidthDlg::OnEqualWidthClicked() {
    int equalWidth = 0;
    DDX_Check(*m_equalWidth, equalWidth, true);
    if (equalWidth == Grid().GetFixedWidthMode())
        return;
    GridToChange().SetFixedWidthMode(equalWidth);
    if (m_links.refreshScore)
        m_links.refreshScore();
}

// Makes no comparison first, so each press goes into the lasting edit even when the widths are
// already the defaults.
void CMeasureWidthDlg::OnReset() {
    GridToChange().ResetWidths(1);
    if (m_links.refreshScore)
        m_links.refreshScore();
}

// The commit must come before the dialog ends, since the destructor drops an edit still held.
void CMeasureWidthDlg::accept() {
    m_document.Lasting().Commit(this);
    CDialogImpl::accept();
}

void CMeasureWidthDlg::reject() {
    // With no edit held nothing was changed, so the score needs no refresh.
    if (m_document.Lasting().IsHeldBy(this)) {
        // The edit dropped puts the song back as it was before it; nothing
        // else was committed while it was open.
        m_document.Lasting().Drop(this);
        // Set after the drop and before the refresh, so that the score is laid out from the
        // restored grid and flag together.
        m_document.Song().DerivedMeasureInfo().SetWidthResetFlag(m_openingResetFlag);
        if (m_links.refreshScore)
            m_links.refreshScore();
        // Opened in input mode and switched to piano-roll mode, the piano roll's box was given
        // true at the click and gets false here.
        ShowMode(Grid().GetLayoutMode());
    }
    CDialogImpl::reject();
}
