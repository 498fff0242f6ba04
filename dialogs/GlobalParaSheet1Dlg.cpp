/*
 * Edits the layout parameters of one type at a time in a grid, over the working copy m_edits.
 * FillGrid shows the working values of a type, TakeEdits carries changed rows back into the copy,
 * and ApplyParameters writes the copy into the drawing's layout. Grid rows hold no parameter
 * index: ParameterOfRow derives it from m_shownType, so edits have to be taken before another type
 * is shown.
 */
#include "dialogs/GlobalParaSheet1Dlg.h"

#include "dialogs/DialogLists.h"
#include "shell/ScoreDrawing.h"
#include "shell/SongDocument.h"
#include "texts/LangTexts.h"
#include "ui/GridCells.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <array>
#include <utility>

const CDialogImpl::ControlText CGlobalParaSheet1Dlg::kControlTexts[] = {
    {kTypeLabel, 1063},
    {kNote, 1064},
    {kApply, 1070},
    {kDefault, 1071},
};

namespace {

QString FormatValue(float value) { return QString::asprintf("%.2f", static_cast<double>(value)); }

} // namespace

// m_edits reads the layout through m_target, since target has already been moved from; m_target is
// declared first and so is ready by then.
CGlobalParaSheet1Dlg::CGlobalParaSheet1Dlg(Target target, QWidget* parent)
    : CDialogImpl({.id = kDialogId, .child = true}, parent), m_target(std::move(target)),
      m_edits(m_target.drawing.GetNotationLayout()), m_types(Named(new QListWidget(this), kTypeList)) {
    auto* label = Named(new QLabel(this), kTypeLabel);
    auto* note = Named(new QLabel(this), kNote);
    note->setWordWrap(true);
    auto* apply = Named(new QPushButton(this), kApply);
    auto* defaults = Named(new QPushButton(this), kDefault);
    apply->setAutoDefault(false);
    defaults->setAutoDefault(false);

    const CLangTexts& texts = g_LangTexts();
    m_grid.Create(this, QRect(116, 24, 220, 336), kGridId);
    Named(&m_grid, kGridId);
    // Lines after every row and column, no row numbers.
    m_grid.SetStyle(m_grid.Style() & ~CGridCtrl::kStyleRowNumbers);
    m_grid.SetListener(this);
    m_grid.RecalcScrollSize();
    m_grid.AddColumn(texts.Row(kNameTitleRow), kNameWidth, CGridCtrl::kKindNone, kGridAlignRight, VtBstr);
    m_grid.AddColumn(texts.Row(kValueTitleRow), kValueWidth, CGridCtrl::kKindText, kGridAlignCentre, VtBstr);
    m_grid.setMinimumSize(kNameWidth + kValueWidth + 8, 336);

    for (int type = 0; type < kLayoutParameterTypes; ++type)
        m_types->insertItem(type, texts.Row(kTypeRows[static_cast<std::size_t>(type)]));

    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_types, 1, 0);
    layout->addWidget(apply, 2, 0);
    layout->addWidget(defaults, 3, 0);
    layout->addWidget(&m_grid, 0, 1, 4, 1);
    layout->addWidget(note, 4, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1);

    // The first type is chosen and filled before the signal is connected, so OnTypeChanged does
    // not run during construction.
    m_types->setCurrentRow(0);
    FillGrid(0);
    connect(m_types, &QListWidget::currentRowChanged, this, [this](int type) { OnTypeChanged(type); });
    connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(defaults, &QPushButton::clicked, this, [this] { RestoreDefaults(); });
}

CGlobalParaSheet1Dlg::~CGlobalParaSheet1Dlg() { m_grid.SetListener(nullptr); }

void CGlobalParaSheet1Dlg::LoadTexts() { LoadControlTexts(kCaptionRow, kControlTexts); }

void CGlobalParaSheet1Dlg::FillGrid(int type) {
    // A type out of range, such as the -1 the list reports when no row is current, leaves the rows
    // and m_shownType alone.
    if (type >= 0 && type < kLayoutParameterTypes) {
        m_grid.DeleteAllRows();
        const CLangTexts& texts = g_LangTexts();
        const auto parameters = LayoutParameters();
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            if (parameters[i].type != type)
                continue;
            const int row = m_grid.AddRow();
            m_grid.SetCellValue(row, kNameColumn, texts.Row(parameters[i].nameRow));
            m_grid.SetCellValue(row, kValueColumn, FormatValue(m_edits.Value(i)));
        }
        m_shownType = type;
    }
    m_grid.SetRedraw(true);
}

// Counts the parameters of the shown type in table order, the order in which FillGrid adds rows.
// If the table's types ran 0, 1, 0 and type 0 were shown, row 1 would give index 2. A row with no
// match, -1 included, gives the size of the table.
std::size_t CGlobalParaSheet1Dlg::ParameterOfRow(int row) const {
    const auto parameters = LayoutParameters();
    int seen = 0;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].type == m_shownType && seen++ == row)
            return i;
    }
    return parameters.size();
}

bool CGlobalParaSheet1Dlg::OnValidate(int) {
    CGridCtrl::CGrid& grid = m_grid.Grid();
    const std::size_t parameter = ParameterOfRow(grid.SelectedRow());
    if (parameter >= kLayoutParameterCount)
        return true;
    const CGridVariant typed = grid.Column(kValueColumn).m_cell->GetEditorValue();
    if (CLayoutParameterEdits::Parse(LayoutParameters()[parameter], typed.TextValue()))
        return true;
    OnDataExchangeError(m_grid, true);
    return false;
}

bool CGlobalParaSheet1Dlg::TakeEdits() {
    CGridCtrl::CGrid& grid = m_grid.Grid();
    if (!grid.EndEdit(false))
        return false;
    for (int row = 0; row < grid.RowCount(); ++row) {
        CGridCtrl::CRow& shown = grid.Row(row);
        // Untouched rows are skipped because the grid shows two decimals: a working 1.234 appears
        // as 1.23, and reading it back would lose the rest.
        if (!shown.m_bModified)
            continue;
        const std::size_t parameter = ParameterOfRow(row);
        const std::optional<float> value =
            CLayoutParameterEdits::Parse(LayoutParameters()[parameter], m_grid.GetCellValue(row, kValueColumn).TextValue());
        // The grid refuses such values as they are typed; this holds for
        // values put into it in any other way.
        if (!value) {
            grid.SelectRow(row);
            OnDataExchangeError(m_grid, true);
            return false;
        }
        m_edits.Set(parameter, *value);
        // A row taken here is skipped by the next call, even if a later row is refused now.
        shown.m_bModified = false;
    }
    return true;
}

void CGlobalParaSheet1Dlg::ApplyParameters() {
    // The exchange clears the request as it reads it, so one Default restores the colours once. It
    // stands before the layout check, so the colours return even when no layout value is written.
    if (std::exchange(m_coloursToDefaults, false) && m_target.restoreColours)
        m_target.restoreColours();
    NotationLayout layout = m_target.drawing.GetNotationLayout();
    if (!m_edits.ApplyTo(layout))
        return;
    m_target.drawing.SetNotationLayout(layout);
    m_target.document.SetModified(true);
    if (m_target.refreshScore)
        m_target.refreshScore();
}

void CGlobalParaSheet1Dlg::RestoreDefaults() {
    // What is being typed gives way to the defaults.
    m_grid.Grid().EndEdit(true);
    m_edits.SetDefaults();
    m_coloursToDefaults = true;
    // Refilling deletes the old rows, so a typed value not yet taken cannot override the defaults.
    FillGrid(m_shownType);
}

void CGlobalParaSheet1Dlg::OnTypeChanged(int type) {
    if (type == m_shownType)
        return;
    // This has to run before FillGrid, which deletes the rows and changes the type that
    // ParameterOfRow counts by.
    if (!TakeEdits()) {
        const QSignalBlocker quiet(m_types);
        m_types->setCurrentRow(m_shownType);
        return;
    }
    FillGrid(type);
}

void CGlobalParaSheet1Dlg::OnApply() {
    if (TakeEdits())
        ApplyParameters();
}
