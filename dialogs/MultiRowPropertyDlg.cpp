/*
 * Edits one system of the page layout through a set of working values, filled from the system when
 * the dialog opens. The edits keep these values current as the user types, while the check boxes
 * and the grid are read only when needed. Each apply button and OK goes through RunStep, which
 * reads the controls, lets a callback change the live layout and records that as one undo step if
 * the callback answers true. Writers report differences through NoteChange, whose m_unrecorded
 * flag decides whether there is anything to record. The system is looked up again on each use, so
 * each path must cope with a null answer.
 */
#include "dialogs/MultiRowPropertyDlg.h"

#include "dialogs/DialogButtons.h"
#include "dialogs/DialogLists.h"
#include "dialogs/LayoutStep.h"
#include "layout/MultiRow.h"
#include "layout/PagesManager.h"
#include "layout/SinglePage.h"
#include "layout/SongPages.h"
#include "model/MusicScore.h"
#include "platform/MessageBox.h"
#include "shell/SongDocument.h"
#include "texts/LangTexts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

// The two apply buttons share one text row and the three to-all buttons another. The brace and
// first-part boxes are absent because the constructor gives them their texts.
const CDialogImpl::ControlText CMultiRowPropertyDlg::kControlTexts[] = {
    {kLeftLabelId, 976},
    {kRightLabelId, 977},
    {kKeyLabelId, 990},
    {kTimeLabelId, 991},
    {kHideStaffSymbolsId, 989},
    {kApplyIndentsId, kApplyRow},
    {kApplyWidthsId, kApplyRow},
    {kIndentsToAllId, kToAllRow},
    {kWidthsToAllId, kToAllRow},
    {kModesToAllId, kToAllRow},
    {kInstrumentGroupsId, 988},
};

namespace {

constexpr int kUseBraceRow = 1791;
constexpr int kFirstPartLeadRow = 1792;

// Typed indents are held to this range; the arrows reach 100 less at the top.
constexpr int kLowestIndent = -100;
constexpr int kHighestIndent = 600;
constexpr int kSpinOffset = 100;

// The grid's place.
constexpr QRect kGridRect(12, 108, 437, 128);
// With a scroll bar the middle columns give it room.
constexpr int kNarrowLengthWidth = 96;
constexpr int kNarrowNumberedWidth = 98;

// A grid value as a whole number; an empty cell or one that is no number is 0.
int CellInt(const CGridVariant& cell) {
    // Converts a copy, because ChangeType works in place and the cell belongs to the caller.
    // Display mode 0 and an empty cell therefore read alike.
    CGridVariant value = cell;
    return !value.IsNoValue() && value.ChangeType(VtI4) ? value.IntValue() : 0;
}

// A button that does not take Enter for itself.
QPushButton* CommandButton(QWidget* parent, int id) {
    auto* button = CDialogImpl::Named(new QPushButton(parent), id);
    // Push buttons inside a QDialog are auto-default from the start, so Enter in an edit could
    // press one of these commands instead of OK.
    button->setAutoDefault(false);
    return button;
}

// An edit of a width at the line start: a number typed below 0 becomes 0 at once.
QLineEdit* WidthEdit(QWidget* parent, int id, int& value) {
    // The handler keeps a reference to the caller's value, which must live as long as the edit can
    // report changes. Text that is no number, such as a lone minus sign, leaves the last good
    // value in place.
    auto* edit = CDialogImpl::Named(new QLineEdit(parent), id);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, &value](const QString& text) {
        bool isNumber = false;
        const int typed = text.trimmed().toInt(&isNumber);
        if (!isNumber)
            return;
        // Typing -5 stores 0 and then sets the text to "0". That setText fires textChanged once
        // more, which stores 0 again and ends there because 0 is not below 0.
        value = std::max(typed, 0);
        if (typed < 0)
            edit->setText(QStringLiteral("0"));
    });
    return edit;
}

} // namespace

// m_values has to stay declared ahead of the controls in the class, since the width edits and the
// indent handlers hold references to its fields. The controls are only built and wired here; their
// contents arrive in OnInitDialog.
CMultiRowPropertyDlg::CMultiRowPropertyDlg(const PageRowServices& services, CMultiRow& system, QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_services(services),
      m_place(CPageRowPlace::OfSystem(services.pages, system)), m_left(*this, kLeftIndentId, kLeftSpinId),
      m_right(*this, kRightIndentId, kRightSpinId), m_keyWidth(WidthEdit(this, kKeyWidthId, m_values.keySigWidth)),
      m_timeWidth(WidthEdit(this, kTimeWidthId, m_values.timeSigWidth)),
      m_hideStaffSymbols(Named(new QCheckBox(this), kHideStaffSymbolsId)),
      m_useBrace(Named(new QCheckBox(g_LangTexts().Row(kUseBraceRow), this), kUseBraceId)),
      m_firstPartLead(Named(new QCheckBox(g_LangTexts().Row(kFirstPartLeadRow), this), kFirstPartLeadId)) {
    for (CSpinEdit* indent : {&m_left, &m_right}) {
        indent->SetRange(kLowestIndent, kHighestIndent);
        indent->SetPositionOffset(kSpinOffset);
        // Capturing this reference by reference binds the lambda to the m_values field itself, not
        // to the loop's local name, so the handler stays valid after the loop.
        int& value = indent == &m_left ? m_values.leftIndent : m_values.rightIndent;
        indent->onChanged = [indent, &value](int typed) {
            // Typing 700 stores 600 and writes 600 back; typing 50 stores 50 and leaves the edit
            // alone, so normal typing is not disturbed.
            value = std::clamp(typed, kLowestIndent, kHighestIndent);
            if (value != typed)
                indent->Write(value);
        };
        indent->onSpun = [this](int) { OnSpun(); };
    }
    // The template keeps these two hidden: the record's flags pass through.
    m_useBrace->hide();
    m_firstPartLead->hide();

    // Width rows pass a null spin and leave the third grid column empty; indent rows fill it.
    const auto row = [this](QGridLayout& grid, int line, int labelId, QWidget& edit, QWidget* spin) {
        grid.addWidget(Named(new QLabel(this), labelId), line, 0);
        grid.addWidget(&edit, line, 1);
        if (spin != nullptr)
            grid.addWidget(spin, line, 2);
    };
    auto* indents = new QGroupBox(this);
    auto* indentGrid = new QGridLayout(indents);
    row(*indentGrid, 0, kLeftLabelId, m_left.Edit(), &m_left.Spin());
    row(*indentGrid, 1, kRightLabelId, m_right.Edit(), &m_right.Spin());
    auto* applyIndents = CommandButton(this, kApplyIndentsId);
    auto* indentsToAll = CommandButton(this, kIndentsToAllId);
    indentGrid->addWidget(applyIndents, 2, 0);
    indentGrid->addWidget(indentsToAll, 2, 1, 1, 2);

    auto* widths = new QGroupBox(this);
    auto* widthGrid = new QGridLayout(widths);
    row(*widthGrid, 0, kKeyLabelId, *m_keyWidth, nullptr);
    row(*widthGrid, 1, kTimeLabelId, *m_timeWidth, nullptr);
    auto* applyWidths = CommandButton(this, kApplyWidthsId);
    auto* widthsToAll = CommandButton(this, kWidthsToAllId);
    widthGrid->addWidget(applyWidths, 2, 0);
    widthGrid->addWidget(widthsToAll, 2, 1);

    m_grid.Create(this, kGridRect, kGridId);
    Named(&m_grid, kGridId);
    m_grid.SetStyle(m_grid.Style() & ~CGridCtrl::kStyleRowNumbers);
    m_grid.SetListener(this);
    m_grid.setMinimumSize(kGridRect.size());

    auto* groups = CommandButton(this, kInstrumentGroupsId);
    // Without a callback for the instrument groups the button stays visible but disabled.
    groups->setEnabled(static_cast<bool>(m_services.editInstrumentGroups));
    auto* modesToAll = CommandButton(this, kModesToAllId);
    auto* under = new QHBoxLayout;
    under->addWidget(groups);
    under->addWidget(m_hideStaffSymbols);
    under->addWidget(m_useBrace);
    under->addWidget(m_firstPartLead);
    under->addStretch();
    under->addWidget(modesToAll);

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(indents);
    boxes->addWidget(widths);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(&m_grid);
    layout->addLayout(under);
    AddOkCancel(*this, *layout);

    connect(applyIndents, &QPushButton::clicked, this, [this] { OnApplyIndents(); });
    connect(indentsToAll, &QPushButton::clicked, this, [this] { OnIndentsToAll(); });
    connect(applyWidths, &QPushButton::clicked, this, [this] { OnApplyWidths(); });
    connect(widthsToAll, &QPushButton::clicked, this, [this] { OnWidthsToAll(); });
    connect(modesToAll, &QPushButton::clicked, this, [this] { OnModesToAll(); });
    connect(groups, &QPushButton::clicked, this, [this] {
        if (m_services.editInstrumentGroups)
            m_services.editInstrumentGroups(this);
    });
}

// The grid and the spin edits are members, destroyed only after this body has run. Their listener
// and change handlers are cut first, so that a late report does not reach a dialog already being
// torn down.
CMultiRowPropertyDlg::~CMultiRowPropertyDlg() {
    m_grid.SetListener(nullptr);
    m_left.onChanged = nullptr;
    m_right.onChanged = nullptr;
}

void CMultiRowPropertyDlg::LoadTexts() { LoadControlTexts(kCaptionRow, kControlTexts); }

CMultiRow* CMultiRowPropertyDlg::System() const { return m_place.System(m_services.pages); }

// When the system is gone, nothing is filled and the grid gets no columns. Otherwise the working
// values must be set before WriteControls, which copies them out.
void CMultiRowPropertyDlg::OnInitDialog() {
    CMultiRow* system = System();
    if (system == nullptr)
        return;
    // The brace and first-part flags come from the layout record, the other five values from the
    // system. The list below is positional, so it has to follow the field order of Values.
    const LayoutParams& params = SongPages(m_services.document.Song()).GetPagesUndo().GetParams();
    // Truncated toward zero: a dragged indent of -12.7 shows as -12.
    m_values = {static_cast<int>(system->GetLeftIndent()),
                static_cast<int>(system->GetRightIndent()),
                system->HidesStaffSymbols(),
                system->GetKeyWidth(),
                system->GetMeterWidth(),
                params.bUseBrace,
                params.bFirstPartLead};
    FillGrid(*system);
    WriteControls();
}

QString CMultiRowPropertyDlg::ColumnTitle(int column) {
    return g_LangTexts().Row(kColumns[static_cast<std::size_t>(column)].titleRow);
}

// Columns are found by their translated title, so the four titles must differ from one another and
// read the same here as when FillGrid added them.
int CMultiRowPropertyDlg::GridColumn(int column) const { return m_grid.FindColumn(ColumnTitle(column)); }

// Rebuilds the rows from the system's track rows in order. Grid row r must stand for track row r,
// because ApplyToSystem pairs them by index alone. Redrawing is off until the end, so the
// half-filled grid is not painted.
void CMultiRowPropertyDlg::FillGrid(CMultiRow& system) {
    const CLangTexts& texts = g_LangTexts();
    m_grid.SetRedraw(false);
    m_grid.DeleteAllRows();
    // Columns are added on the first fill only; a later fill replaces the rows and keeps them.
    if (m_grid.Grid().ColumnCount() == 0) {
        for (std::size_t c = 0; c < kColumns.size(); ++c) {
            const bool choice = c == kNumberedColumn || c == kStaffColumn;
            m_grid.AddColumn(ColumnTitle(static_cast<int>(c)), kColumns[c].width,
                             choice ? CGridCtrl::kKindDropdownList : CGridCtrl::kKindNone,
                             c == kNameColumn ? kGridAlignLeft : kGridAlignCentre, c == kNameColumn ? VtBstr : VtI4);
            if (!choice)
                continue;
            // A choice's stored value is its index in kModeRows, and the cells hold the rows'
            // display modes directly. Reordering kModeRows would thus give the modes wrong names.
            for (std::size_t mode = 0; mode < kModeRows.size(); ++mode)
                m_grid.AddColumnChoice(ColumnTitle(static_cast<int>(c)), static_cast<std::int32_t>(mode),
                                     texts.Row(kModeRows[mode]));
        }
    }
    const CMusicScore& song = m_services.document.Song();
    const std::vector<int>& visible = song.GetVisibleTracks();
    for (int r = 0; r < system.GetTrackRowCount(); ++r) {
        CMonoRow& trackRow = system.GetTrackRow(r);
        const int visibleIndex = trackRow.GetVisibleIndex();
        // Turns a position among the visible tracks into a song track number. With visible tracks
        // {0, 2, 5}, index 1 gives track 2 and the name cell starts with "2:". An index outside
        // the list gives -1, shown as "-1:" with a length of 0.
        const int track = visibleIndex >= 0 && visibleIndex < static_cast<int>(visible.size())
                              ? visible[static_cast<std::size_t>(visibleIndex)]
                              : -1;
        const int row = m_grid.AddRow();
        m_grid.SetCellValue(row, GridColumn(kNameColumn), QString::asprintf("%d:", track) + trackRow.VisibleTrackName());
        m_grid.SetCellValue(row, GridColumn(kLengthColumn),
                            static_cast<std::int32_t>(track >= 0 ? song.GetTrackBarCount(track) : 0));
        m_grid.SetCellValue(row, GridColumn(kNumberedColumn), trackRow.GetNumberedRow().GetDisplayMode());
        m_grid.SetCellValue(row, GridColumn(kStaffColumn), trackRow.GetStaffRow().GetDisplayMode());
    }
    // Counts one row more than there are tracks against the grid's height of 128. Both outcomes
    // assign the widths, so a refill whose rows fit again goes back to the kColumns values.
    const bool scrolls = (system.GetTrackRowCount() + 1) * (CGridCtrl::CGrid::kRowHeight + 3) > kGridRect.height();
    m_grid.Grid().Column(GridColumn(kLengthColumn)).m_width =
        scrolls ? kNarrowLengthWidth : kColumns[kLengthColumn].width;
    m_grid.Grid().Column(GridColumn(kNumberedColumn)).m_width =
        scrolls ? kNarrowNumberedWidth : kColumns[kNumberedColumn].width;
    m_grid.SetRedraw(true);
}

// The last argument of each exchange is the direction: false writes the value into the control,
// true reads it back.
void CMultiRowPropertyDlg::WriteControls() {
    m_left.Write(m_values.leftIndent);
    m_right.Write(m_values.rightIndent);
    DDX_Int(*m_keyWidth, m_values.keySigWidth, false);
    DDX_Int(*m_timeWidth, m_values.timeSigWidth, false);
    DDX_Check(*m_hideStaffSymbols, m_values.hideStaffSymbols, false);
    DDX_Check(*m_useBrace, m_values.useBrace, false);
    DDX_Check(*m_firstPartLead, m_values.firstPartLead, false);
}

// The check boxes have no handler that keeps m_values current, so their state must be fetched
// before anything uses or rewrites it.
void CMultiRowPropertyDlg::ReadChecks() {
    DDX_Check(*m_hideStaffSymbols, m_values.hideStaffSymbols, true);
    DDX_Check(*m_useBrace, m_values.useBrace, true);
    DDX_Check(*m_firstPartLead, m_values.firstPartLead, true);
}

// Stops at the first edit that fails, so the values before it may already be updated while the
// check boxes are not yet read. That does no harm to the layout, as callers write nothing after a
// false answer.
bool CMultiRowPropertyDlg::Read() {
    if (!DDX_Int(m_left.Edit(), m_values.leftIndent, true) || !DDX_Int(m_right.Edit(), m_values.rightIndent, true) ||
        !DDX_Int(*m_keyWidth, m_values.keySigWidth, true) || !DDX_Int(*m_timeWidth, m_values.timeSigWidth, true))
        return false;
    ReadChecks();
    return true;
}

void CMultiRowPropertyDlg::OnSpun() {
    // The boxes ticked since the last reading keep their ticks.
    ReadChecks();
    // This rewrites the other edits too. An edit holding text that is no number falls back to its
    // last good value when an arrow is used.
    WriteControls();
}

// Both flags are only ever raised here. m_changed stays set for the life of the dialog, while
// RunStep lowers m_unrecorded once a step is recorded. Callers must compare before they write, as
// afterwards the difference is gone.
void CMultiRowPropertyDlg::NoteChange(bool differs) {
    if (differs) {
        m_changed = true;
        m_unrecorded = true;
    }
}

void CMultiRowPropertyDlg::SetModes(CMonoRow& trackRow, int numbered, int staff) {
    NoteChange(trackRow.GetNumberedRow().GetDisplayMode() != numbered ||
               trackRow.GetStaffRow().GetDisplayMode() != staff);
    trackRow.GetNumberedRow().SetDisplayMode(numbered);
    trackRow.GetStaffRow().SetDisplayMode(staff);
}

// Writes every value whether it differs or not, each after its own NoteChange. It records no undo
// step itself: called outside RunStep, its changes stay marked as unrecorded and go into the next
// step.
bool CMultiRowPropertyDlg::ApplyToSystem() {
    CMultiRow* system = System();
    if (system == nullptr)
        return m_changed;
    // Whole numbers in the indent range are exact as float, so the plain comparison below is
    // reliable: 50 typed equals a stored 50.0.
    const float left = static_cast<float>(m_values.leftIndent);
    const float right = static_cast<float>(m_values.rightIndent);
    NoteChange(system->GetLeftIndent() != left || system->GetRightIndent() != right);
    system->SetIndents(left, right);
    NoteChange(system->HidesStaffSymbols() != m_values.hideStaffSymbols);
    system->SetHideStaffSymbols(m_values.hideStaffSymbols);
    NoteChange(system->GetKeyWidth() != m_values.keySigWidth);
    system->SetKeyWidth(m_values.keySigWidth);
    NoteChange(system->GetMeterWidth() != m_values.timeSigWidth);
    system->SetTimeSigWidth(m_values.timeSigWidth);
    LayoutParams& params = SongPages(m_services.document.Song()).GetPagesUndo().GetParams();
    // These two flags belong to the whole layout record, so setting them reaches beyond this one
    // system.
    NoteChange(params.bUseBrace != m_values.useBrace || params.bFirstPartLead != m_values.firstPartLead);
    params.bUseBrace = m_values.useBrace;
    params.bFirstPartLead = m_values.firstPartLead;
    // The system's rows are looked up live and may no longer match the grid filled at opening; the
    // smaller count keeps both indexes in range.
    const int rows = std::min(system->GetTrackRowCount(), m_grid.Grid().RowCount());
    for (int r = 0; r < rows; ++r) {
        const int numbered = CellInt(m_grid.GetCellValue(r, GridColumn(kNumberedColumn)));
        const int staff = CellInt(m_grid.GetCellValue(r, GridColumn(kStaffColumn)));
        SetModes(system->GetTrackRow(r), numbered, staff);
    }
    return m_changed;
}

// Reading comes first, so a field that cannot be read stops the action before the layout is
// touched.
bool CMultiRowPropertyDlg::RunStep(const std::function<bool(CMusicScore&)>& change) {
    if (!Read())
        return false;
    // Starts as false because the change may not be called at all; the answer then correctly says
    // that no step was made.
    bool recorded = false;
    RecordLayoutStep(m_services.document, m_services.pages, [&](CMusicScore& song) {
        recorded = change(song);
        return recorded;
    });
    if (!recorded)
        return false;
    // Cleared only after a recorded step. Changes made when the callback answered false, or before
    // RunStep ran, remain pending.
    m_unrecorded = false;
    if (m_services.redrawViews)
        m_services.redrawViews();
    return true;
}

bool CMultiRowPropertyDlg::ApplyAndLayout() {
    ApplyToSystem();
    CMultiRow* system = System();
    // Tests m_unrecorded instead of ApplyToSystem's answer. That answer stays true after the first
    // change of the dialog's life, so using it would record a step on each later press even with
    // nothing new.
    if (system == nullptr || !m_unrecorded)
        return false;
    system->LayoutRows(false);
    return true;
}

void CMultiRowPropertyDlg::RelayoutShownNames() {
    if (SongPages(m_services.document.Song()).GetTrackName().GetShowTrackNames() != 0 && m_services.relayoutNames)
        m_services.relayoutNames();
}

// Visits the dialog's own system along with the others. The action must not add or remove pages or
// systems, as the loops walk the live containers.
void CMultiRowPropertyDlg::ForEachSystem(const std::function<void(CMultiRow&)>& action) {
    for (CSinglePage& page : m_services.pages.GetPages()) {
        for (CMultiRow& system : page.GetSystems())
            action(system);
    }
}

// Stores everything the dialog holds, not just the indents: ApplyAndLayout also writes the widths,
// the flags and the grid's modes.
void CMultiRowPropertyDlg::OnApplyIndents() {
    RunStep([this](CMusicScore&) { return ApplyAndLayout(); });
}

// Besides every system, the layout record's own indents are set. If all systems already stand at
// 20 but the record holds 0, that difference alone is enough for a step.
void CMultiRowPropertyDlg::OnIndentsToAll() {
    const bool recorded = RunStep([this](CMusicScore& song) {
        LayoutParams& params = SongPages(song).GetPagesUndo().GetParams();
        NoteChange(params.nLeftIndent != m_values.leftIndent || params.nRightIndent != m_values.rightIndent);
        params.nLeftIndent = m_values.leftIndent;
        params.nRightIndent = m_values.rightIndent;
        ForEachSystem([this](CMultiRow& system) {
            const float left = static_cast<float>(m_values.leftIndent);
            const float right = static_cast<float>(m_values.rightIndent);
            NoteChange(system.GetLeftIndent() != left || system.GetRightIndent() != right);
            system.SetIndents(left, right);
            system.LayoutRows(false);
            system.UpdateWidthUnits();
        });
        return m_unrecorded;
    });
    if (recorded)
        RelayoutShownNames();
}

// Unlike the indent button, this writes only the two widths and does not place the rows again.
// Changes still pending from before also make it record a step.
void CMultiRowPropertyDlg::OnApplyWidths() {
    RunStep([this](CMusicScore&) {
        CMultiRow* system = System();
        if (system == nullptr)
            return false;
        NoteChange(system->GetKeyWidth() != m_values.keySigWidth || system->GetMeterWidth() != m_values.timeSigWidth);
        system->SetKeyWidth(m_values.keySigWidth);
        system->SetTimeSigWidth(m_values.timeSigWidth);
        return m_unrecorded;
    });
}

// Sets both widths in every system and updates its width units. The layout record keeps no copy of
// them here, as it does for the indents.
void CMultiRowPropertyDlg::OnWidthsToAll() {
    const bool recorded = RunStep([this](CMusicScore&) {
        ForEachSystem([this](CMultiRow& system) {
            NoteChange(system.GetKeyWidth() != m_values.keySigWidth ||
                       system.GetMeterWidth() != m_values.timeSigWidth);
            system.SetKeyWidth(m_values.keySigWidth);
            system.SetTimeSigWidth(m_values.timeSigWidth);
            system.UpdateWidthUnits();
        });
        return m_unrecorded;
    });
    if (recorded)
        RelayoutShownNames();
}

void CMultiRowPropertyDlg::OnModesToAll() {
    RunStep([this](CMusicScore&) {
        // Must run before the copying, so that this system's rows carry the grid's modes when they
        // serve as the source. It also stores this system's other values in the same step.
        ApplyToSystem();
        const CMultiRow* source = System();
        if (source == nullptr)
            return false;
        // The source is visited as well, where each row is compared with itself and notes no
        // change. With 4 source rows and a system of 3, the fourth mode pair is not used there.
        ForEachSystem([this, source](CMultiRow& system) {
            // Row k takes row k's modes, as far as both systems have rows.
            const int rows = std::min(system.GetTrackRowCount(), source->GetTrackRowCount());
            for (int r = 0; r < rows; ++r) {
                const CMonoRow& from = source->GetTrackRow(r);
                SetModes(system.GetTrackRow(r), from.GetNumberedRow().GetDisplayMode(),
                         from.GetStaffRow().GetDisplayMode());
            }
        });
        return m_unrecorded;
    });
}

// Both refusals return before any change and leave the dialog open. An empty grid counts as
// nothing shown and is refused too.
void CMultiRowPropertyDlg::accept() {
    if (!Read())
        return;
    int shown = 0;
    for (int r = 0; r < m_grid.Grid().RowCount(); ++r)
        shown += CellInt(m_grid.GetCellValue(r, GridColumn(kNumberedColumn))) != CRgnSelCtrl::kNeverShown ? 1 : 0;
    if (shown == 0) {
        platform::CMessageBox::Show(g_LangTexts().Row(kNothingShownRow), QString());
        return;
    }
    // The dialog closes even when nothing differed and no step was recorded; only the track names
    // are left as they are in that case.
    if (RunStep([this](CMusicScore&) { return ApplyAndLayout(); }) && m_services.relayoutNames)
        m_services.relayoutNames();
    CDialogImpl::accept();
}

