/*
 * Edits eleven values of the song's layout record through a working copy, m_values. The tables
 * kEditFields and kCheckFields drive the creation, reading, writing and copying of the controls,
 * and m_edits and m_checks follow their order. Opening the dialog copies the record to m_values
 * and then to the controls. Apply and OK go the other way through ReadControls and Store, and stop
 * when an edit cannot be read. Restoring the defaults changes the record first and then loads it
 * again.
 */
#include "dialogs/PageLayoutDlg.h"

#include "dialogs/DialogButtons.h"
#include "dialogs/LayoutStep.h"
#include "layout/PagesManager.h"
#include "layout/SongPages.h"
#include "platform/MessageBox.h"
#include "shell/SongDocument.h"
#include "texts/LangTexts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstddef>
#include <iterator>
#include <cstdint>
#include <utility>

const CDialogImpl::ControlText CPageLayoutDlg::kControlTexts[] = {
    {kFillGroupId, 942},          {kByBarsId, 943},          {kByBeatsId, 944},
    {kByDensityId, 945},          {kTitleHeightLabelId, 929}, {kRowSpacingLabelId, 930},
    {kSystemSpacingLabelId, 931}, {kShowBarNumbersId, 932},  {kIntervalNoteId, 933},
    {kBuildPagesId, 934},         {kHideBlankRowsId, 935},   {kTitleInfoId, 936},
    {kTrackSelectionId, 937},     {kRulerModeId, 938},       {kTrackLayoutId, 939},
    {kDefaultsId, 940},           {kApplyId, 941}};

namespace {

// A numeric value of the record, its edit and spin, and the range both keep to.
struct EditField {
    int editId;
    int spinId;
    // A pointer to member, used as m_values.*value, lets one loop handle every numeric field.
    std::int32_t LayoutParams::*value;
    int low;
    int high;
};
// The order in which they are read.
constexpr EditField kEditFields[] = {
    {CPageLayoutDlg::kBarsId, CPageLayoutDlg::kBarsSpinId, &LayoutParams::nBarsPerLine, 1, 50},
    {CPageLayoutDlg::kBeatsId, CPageLayoutDlg::kBeatsSpinId, &LayoutParams::nBeatsPerLine, 1, 100},
    {CPageLayoutDlg::kDensityId, CPageLayoutDlg::kDensitySpinId, &LayoutParams::nNoteDensity, 1, 160},
    {CPageLayoutDlg::kTitleHeightId, CPageLayoutDlg::kTitleHeightSpinId, &LayoutParams::nTitleHeight, 0, 300},
    {CPageLayoutDlg::kRowSpacingId, CPageLayoutDlg::kRowSpacingSpinId, &LayoutParams::nRowSpacing, -100, 500},
    {CPageLayoutDlg::kSystemSpacingId, CPageLayoutDlg::kSystemSpacingSpinId, &LayoutParams::nSystemSpacing, -100,
     500},
    {CPageLayoutDlg::kIntervalId, CPageLayoutDlg::kIntervalSpinId, &LayoutParams::nBarNumberInterval, 0, 100}};

struct CheckField {
    int id;
    std::int32_t LayoutParams::*value;
};
// The order matters, since the constructor places m_checks[0], [1] and [2] in the layout by index.
constexpr CheckField kCheckFields[] = {{CPageLayoutDlg::kShowBarNumbersId, &LayoutParams::bShowBarNumbers},
                                       {CPageLayoutDlg::kBuildPagesId, &LayoutParams::bBuildPages},
                                       {CPageLayoutDlg::kHideBlankRowsId, &LayoutParams::bHideBlankRows}};

constexpr int kCommandButtons[] = {CPageLayoutDlg::kTitleInfoId, CPageLayoutDlg::kTrackSelectionId,
                                   CPageLayoutDlg::kRulerModeId, CPageLayoutDlg::kTrackLayoutId};

// The eleven values the dialog edits, and no other field of the record.
void CopyDialogValues(const LayoutParams& from, LayoutParams& to) {
    // The fill mode is copied by hand because it belongs to a radio group and has no table entry:
    // 1 mode, 7 edits and 3 check boxes make the eleven.
    to.nLineFillMode = from.nLineFillMode;
    for (const EditField& field : kEditFields)
        to.*field.value = from.*field.value;
    for (const CheckField& field : kCheckFields)
        to.*field.value = from.*field.value;
}

// An edit with its spin beside it.
QHBoxLayout* Paired(const CSpinEdit& pair) {
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(&pair.Edit());
    row->addWidget(&pair.Spin());
    return row;
}

} // namespace

CPageLayoutDlg::CPageLayoutDlg(CSongDocument& document, CPagesManager& pages, PageLayoutActions actions,
                               QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_document(document), m_pages(pages), m_actions(std::move(actions)) {
    // The header's counts size the arrays and bound the loops. A row added to a table alone fails
    // to compile here instead of being left out of the loops.
    static_assert(std::size(kEditFields) == kEditCount && std::size(kCheckFields) == kCheckCount);
    for (std::size_t i = 0; i < kEditCount; ++i) {
        const EditField& field = kEditFields[i];
        m_edits[i] = std::make_unique<CSpinEdit>(*this, field.editId, field.spinId, CSpinEdit::kClamped);
        m_edits[i]->SetRange(field.low, field.high);
    }
    for (std::size_t i = 0; i < kCheckCount; ++i) {
        m_checks[i] = Named(new QCheckBox(this), kCheckFields[i].id);
        // A click only refreshes m_values; the record is not touched until Store().
        connect(m_checks[i], &QAbstractButton::clicked, this, [this] { ReadControls(); });
    }

    auto* fillBox = Named(new QGroupBox(this), kFillGroupId);
    auto* fillGrid = new QGridLayout(fillBox);
    auto* exclusive = new QButtonGroup(this);
    const int fillIds[] = {kByBarsId, kByBeatsId, kByDensityId};
    // The position in the group is the stored mode: 0 for bars, 1 for beats and 2 for density,
    // each beside its own edit.
    for (std::size_t i = 0; i < m_fillModes.size(); ++i) {
        m_fillModes[i] = Named(new QRadioButton(fillBox), fillIds[i]);
        exclusive->addButton(m_fillModes[i]);
        connect(m_fillModes[i], &QAbstractButton::clicked, this, [this] { ReadControls(); });
        fillGrid->addWidget(m_fillModes[i], static_cast<int>(i), 0);
        // The first three edits are those of the three ways to fill a line.
        fillGrid->addLayout(Paired(*m_edits[i]), static_cast<int>(i), 1);
    }

    auto* spacing = new QGridLayout;
    const int labelIds[] = {kTitleHeightLabelId, kRowSpacingLabelId, kSystemSpacingLabelId};
    for (std::size_t i = 0; i < std::size(labelIds); ++i) {
        auto* label = Named(new QLabel(this), labelIds[i]);
        // Edits 0 to 2 sit in the fill box, so label i belongs to edit i + 3: the row spacing
        // label, i = 1, goes with m_edits[4]. The buddy lets the label's shortcut key move the
        // focus to that edit.
        label->setBuddy(&m_edits[i + 3]->Edit());
        spacing->addWidget(label, static_cast<int>(i), 0);
        spacing->addLayout(Paired(*m_edits[i + 3]), static_cast<int>(i), 1);
    }
    spacing->addWidget(m_checks[0], 3, 0);
    // Edit 6, the bar number interval, shares a row with the check box that shows the bar numbers.
    spacing->addLayout(Paired(*m_edits[6]), 3, 1);
    spacing->addWidget(Named(new QLabel(this), kIntervalNoteId), 4, 0, 1, 2);
    spacing->addWidget(m_checks[1], 5, 0, 1, 2);
    spacing->addWidget(m_checks[2], 6, 0, 1, 2);

    auto* commandRow = new QHBoxLayout;
    for (const int buttonId : kCommandButtons) {
        auto* button = Named(new QPushButton(this), buttonId);
        // The id is captured by value because the loop variable is gone by the time the button is
        // clicked.
        connect(button, &QPushButton::clicked, this, [this, buttonId] { m_actions.runButtonCommand(buttonId); });
        commandRow->addWidget(button);
    }
    auto* defaults = Named(new QPushButton(this), kDefaultsId);
    auto* apply = Named(new QPushButton(this), kApplyId);
    connect(defaults, &QPushButton::clicked, this, &CPageLayoutDlg::OnDefaults);
    connect(apply, &QPushButton::clicked, this, &CPageLayoutDlg::OnApply);
    auto* recordRow = new QHBoxLayout;
    recordRow->addWidget(defaults);
    recordRow->addWidget(apply);
    recordRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fillBox);
    layout->addLayout(spacing);
    layout->addLayout(commandRow);
    layout->addLayout(recordRow);
    AddOkCancel(*this, *layout);
}

CPageLayoutDlg::~CPageLayoutDlg() = default;

void CPageLayoutDlg::LoadTexts() { LoadControlTexts(kCaptionRow, kControlTexts); }

void CPageLayoutDlg::OnInitDialog() { LoadFromRecord(); }

void CPageLayoutDlg::LoadFromRecord() {
    // The fields the dialog does not edit stay at their defaults in m_values. They cannot
    // overwrite the record, as Store() copies only the eleven.
    m_values = LayoutParams{};
    CopyDialogValues(SongPages(m_document.Song()).GetPagesUndo().GetParams(), m_values);
    WriteControls();
}

void CPageLayoutDlg::WriteControls() {
    // Each edit holds its value to its range as it is written.
    for (std::size_t i = 0; i < kEditCount; ++i)
        m_edits[i]->Write(m_values.*kEditFields[i].value);
    for (std::size_t i = 0; i < kCheckCount; ++i) {
        // The reference makes the correction below land in m_values: a stored 5 becomes 0, while 0
        // to 2, the range of Qt::CheckState, stay as they are.
        int& value = m_values.*kCheckFields[i].value;
        DDX_Check(*m_checks[i], value, false);
        if (value < 0 || value > 2)
            value = 0;
    }
    int mode = m_values.nLineFillMode;
    DDX_Radio(m_fillModes, mode, false);
}

// After a failure m_values is partly updated. If the density edit holds no number, bars and beats
// are already taken over but the check boxes and the fill mode are not, so callers must not go on
// to Store().
bool CPageLayoutDlg::ReadControls() {
    for (std::size_t i = 0; i < kEditCount; ++i) {
        if (!m_edits[i]->Read(*this))
            return false;
        m_values.*kEditFields[i].value = m_edits[i]->Value();
    }
    for (std::size_t i = 0; i < kCheckCount; ++i)
        DDX_Check(*m_checks[i], m_values.*kCheckFields[i].value, true);
    int mode = -1;
    DDX_Radio(m_fillModes, mode, true);
    // No way of filling chosen keeps the one the record had.
    if (mode >= 0)
        m_values.nLineFillMode = mode;
    return true;
}

void CPageLayoutDlg::Store() {
    ChangeLayoutRecord(m_document, m_pages, [this](CPagesUndo& record) {
        // This has to be a copy: GetParams() gives access to the record itself, and a reference
        // would compare the changed record with itself.
        const LayoutParams before = record.GetParams();
        CopyDialogValues(m_values, record.GetParams());
        // The result tells ChangeLayoutRecord whether the record changed.
        return !(record.GetParams() == before);
    });
}

void CPageLayoutDlg::OnApply() {
    if (!ReadControls())
        return;
    Store();
    // The score is refreshed even when Store() found nothing to change.
    m_actions.refreshScore();
}

void CPageLayoutDlg::accept() {
    // Returning before the base accept() keeps the dialog open so that the edit can be corrected.
    if (!ReadControls())
        return;
    Store();
    CDialogImpl::accept();
}

void CPageLayoutDlg::OnDefaults() {
    const CLangTexts& texts = g_LangTexts();
    // Any answer other than Yes leaves the record and the controls untouched.
    if (platform::CMessageBox::Show(texts.Row(kDefaultsQuestionRow), texts.Row(CLangTexts::kNoticeCaptionRow),
                                    platform::MsgButtons::YesNo, platform::MsgIcon::Question) !=
        platform::MsgResult::Yes)
        return;
    // The reset must come before LoadFromRecord, which would otherwise read the old values back.
    // The reload also discards edits not yet applied. Relayout comes before redrawViews so that
    // the views draw the new pages.
    m_pages.ResetLayoutRecord();
    LoadFromRecord();
    m_pages.Relayout();
    m_actions.redrawViews();
}
