/*
 * Edits a free staff note as a table of lines with options, a colour and a default width. Input is
 * gathered into the copy m_work by ApplyToSymbol, and the opened symbol receives it only through
 * CopyFrom, in OnApply and accept. Row commands apply the table to the copy, change and measure
 * it, then refill the table. Once OnApply has written the symbol, m_applied makes a later Cancel
 * close the dialog as accepted. The default width belongs to the program's settings rather than to
 * the symbol.
 */
#include "dialogs/FreeStaffNotePropertyDlg.h"

#include "dialogs/DialogButtons.h"
#include "dialogs/DialogLists.h"
#include "dialogs/NoteTableChoices.h"
#include "dialogs/TrackFontQuestion.h"
#include "platform/PathUtils.h"
#include "platform/gdi/ColorRef.h"
#include "render/NotationPainter.h"
#include "texts/LangTexts.h"
#include "ui/ColorStatic.h"
#include "ui/ListCtrlEx.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidgetItem>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>

// Pairs control ids with rows of the language texts. Some rows, such as 1032 and 1432, also serve
// the free note dialog, so changing those texts changes both windows. The caption is chosen in
// LoadTexts.
const CDialogImpl::ControlText CFreeStaffNotePropertyDlg::kControlTexts[] = {
    {kSelectedRowLabelId, 1032}, {kInsertBelowId, 1432},       {kInsertAboveId, 1433},
    {kDeleteRowId, 1466},        {kResetWidthId, 1034},        {kSoundsId, 1043},
    {kVisibleId, 1044},          {kTupletId, 1435},            {kGraceId, 773},
    {kShortGraceId, 1037},       {kPlayBeforeId, 1437},        {kFixedKeyId, 1045},
    {kStemLabelId, 1042},        {kDefaultWidthLabelId, 1467}, {kColourSwatchId, 1038},
    {kColourId, 1039},           {kFontToTrackId, 1040},       {kApplyId, 1041},
};

namespace {

// The default width rows are measured with after a line came or went.
constexpr int kMeasureWidth = 18;

// The step column: the letters of the steps 1 to 7, the rest and the separator.
QStringList StepChoices() {
    // The order is fixed by StepChoice, which returns positions in this list: 0 to 6 for the
    // letters, 7 for the rest and 8 for the separator.
    return {QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G"),
            QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("0"), CFreeStaffNotePropertyDlg::SeparatorText()};
}

// The step choice a row shows: a digit or letter as its step's letter, a rest
// as "0", the separator as itself, any other text as the first choice.
int StepChoice(const StaffNoteRow& row) {
    // The separator is recognised by its text, before the row is asked for a step.
    if (row.text == CFreeStaffNotePropertyDlg::SeparatorText())
        return 8;
    const int step = row.GetStep();
    constexpr int kRestChoice = 7;
    if (step == 0)
        return kRestChoice;
    // Steps count from 1 and choices from 0, so step 5 gives choice 4, the letter G. ReadTableLine
    // then stores the text shown, so a row that came in as a digit goes back as a letter.
    return step > 0 ? step - 1 : 0;
}

// Built in place for the caller, as a QSettings cannot be copied. Each call opens the same store,
// named by the organisation alone.
QSettings Settings() { return QSettings(QStringLiteral("notavera")); }

} // namespace

const QString& CFreeStaffNotePropertyDlg::SeparatorText() {
    // This is the row's stored text as well as the choice shown. Translating it would keep
    // existing separator rows from being recognised. It is built on first use, so it does not
    // depend on the order in which statics are initialised.
    static const QString separator = QStringLiteral("分隔符");
    return separator;
}

// Builds the controls and copies the symbol, which is not written here. The font is taken once and
// handed back by ApplyToSymbol.
CFreeStaffNotePropertyDlg::CFreeStaffNotePropertyDlg(CFreeStaffNoteCtrl& symbol, const Services& services,
                                                     QWidget* parent)
    : CDialogImpl(kTemplate, parent), m_symbol(symbol), m_scene(services.scene), m_document(services.document),
      m_font(symbol.GetTextFont()), m_table(Named(new CListCtrlEx(this), kTableId)),
      m_swatch(Named(new CColorStatic(this), kColourSwatchId)), m_stem(Named(new QComboBox(this), kStemId)),
      m_defaultWidth(Named(new QLineEdit(this), kDefaultWidthId)), m_sounds(Named(new QCheckBox(this), kSoundsId)),
      m_visible(Named(new QCheckBox(this), kVisibleId)), m_tuplet(Named(new QCheckBox(this), kTupletId)),
      m_grace(Named(new QCheckBox(this), kGraceId)), m_shortGrace(Named(new QCheckBox(this), kShortGraceId)),
      m_playBefore(Named(new QCheckBox(this), kPlayBeforeId)), m_fixedKey(Named(new QCheckBox(this), kFixedKeyId)) {
    m_work.CopyFrom(symbol);
    // The other options are read in OnInitDialog, whose closing ExchangeState(false) shows this
    // one with them.
    m_state.fixedKey = symbol.GetFixedKey();

    const auto button = [this](int id, void (CFreeStaffNotePropertyDlg::*handler)()) {
        auto* made = Named(new QPushButton(this), id);
        connect(made, &QPushButton::clicked, this, handler);
        return made;
    };
    auto* rows = new QHBoxLayout;
    AddRowCommands(*this, *rows, {kSelectedRowLabelId, kInsertBelowId, kInsertAboveId, kDeleteRowId},
                   [this](bool below) { OnInsertRow(below); }, [this] { OnDeleteRow(); });
    rows->addStretch(1);
    rows->addWidget(button(kResetWidthId, &CFreeStaffNotePropertyDlg::OnResetWidth));

    auto* options = new QGridLayout;
    int column = 0;
    // The seven boxes fill columns 0 to 6 of the grid's first line; the controls below share those
    // columns.
    for (QCheckBox* box : {m_sounds, m_visible, m_tuplet, m_grace, m_shortGrace, m_playBefore, m_fixedKey})
        options->addWidget(box, 0, column++);
    options->addWidget(Named(new QLabel(this), kStemLabelId), 1, 0);
    options->addWidget(m_stem, 1, 1);
    options->addWidget(Named(new QLabel(this), kDefaultWidthLabelId), 1, 2);
    options->addWidget(m_defaultWidth, 1, 3);
    m_swatch->setMinimumSize(40, 20);
    options->addWidget(m_swatch, 1, 4);
    options->addWidget(button(kColourId, &CFreeStaffNotePropertyDlg::OnColour), 1, 5);
    options->addWidget(button(kFontToTrackId, &CFreeStaffNotePropertyDlg::OnFontToTrack), 1, 6);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(button(kApplyId, &CFreeStaffNotePropertyDlg::OnApply));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addWidget(m_table, 1);
    layout->addLayout(options);
    layout->addLayout(bottom);
    AddOkCancel(*this, *bottom);

    // A change of these is read with the width at once; the group takes it at the next apply.
    for (QCheckBox* box : {m_sounds, m_visible, m_grace, m_playBefore})
        connect(box, &QCheckBox::clicked, this, &CFreeStaffNotePropertyDlg::ReadDefaultWidth);
    connect(m_defaultWidth, &QLineEdit::editingFinished, this, &CFreeStaffNotePropertyDlg::OnDefaultWidthEdited);

    // One column for each title row; LoadTexts sets the titles by the same index, so the two must
    // stay in step.
    for (int c = 0; c < static_cast<int>(std::size(kColumnTitleRows)); ++c)
        m_table->AddColumn(QString(), kColumnWidth);
    // This column is read back as text. The other choice columns are read back as an index, which
    // is the value stored in the row, so their lists must keep their order. Whole and half are
    // appended to the durations so that the shorter ones keep their indexes.
    m_table->SetChoiceColumn(kStepColumn, StepChoices());
    m_table->SetChoiceColumn(kAccidentalColumn, note_table::AccidentalChoices());
    m_table->SetChoiceColumn(kOctaveColumn, note_table::OctaveChoices());
    m_table->SetChoiceColumn(kDotsColumn, note_table::DotChoices());
    // Quarter to 128th, then whole and half.
    m_table->SetChoiceColumn(kDurationColumn,
                             note_table::DurationChoices() + note_table::RowTexts(kLongDurationRows));
    m_table->SetNumberColumn(kWidthColumn);
    m_table->SetChoiceColumn(kChordColumn, note_table::RowTexts(kChordRows));
    m_table->SetChoiceColumn(kNoteHeadColumn, note_table::RowTexts(kNoteHeadRows));
    m_stem->addItems(note_table::RowTexts(kStemRows));
}

CFreeStaffNotePropertyDlg::~CFreeStaffNotePropertyDlg() = default;

void CFreeStaffNotePropertyDlg::LoadTexts() {
    // The caption follows the copy's grace value, not the present state of the check box.
    LoadControlTexts(m_work.GetGrace() != 0 ? kGraceCaptionRow : kNoteCaptionRow, kControlTexts);
    for (int c = 0; c < m_table->columnCount(); ++c)
        m_table->horizontalHeaderItem(c)->setText(g_LangTexts().Row(kColumnTitleRows[c]));
}

// Fills the table and the state from the copy, then shows the state in the controls.
// ExchangeState(false) has to come last, as it displays what the lines before it set.
void CFreeStaffNotePropertyDlg::OnInitDialog() {
    FillTable();
    m_state.shortGrace = m_work.GetShortGrace();
    m_state.visible = m_work.GetPrintable();
    m_state.sounds = m_work.GetSounds();
    m_state.playBefore = m_work.GetPlayBefore();
    m_state.grace = m_work.GetGrace();
    // Only a value of exactly 1 ticks the box. A 2 would show as clear, and the next apply would
    // write 0.
    m_state.tuplet = m_work.GetTuplet() == 1 ? 1 : 0;
    // Gives 0 when no width has been stored yet.
    m_state.defaultWidth = Settings().value(QString::fromLatin1(kDefaultWidthKey), 0).toInt();
    m_stem->setCurrentIndex(m_work.GetStemDirection());
    m_swatch->SetColor(m_work.GetColor());
    // A hidden box is still filled and read by ExchangeState, so the value survives when the box
    // is not shown.
    m_shortGrace->setVisible(m_work.GetGrace() != 0);
    ExchangeState(false);
}

// Replaces the table's lines with the copy's rows. Edits not yet applied to m_work would be lost,
// which is why the row commands apply first.
void CFreeStaffNotePropertyDlg::FillTable() {
    m_table->DeleteAllItems();
    for (const StaffNoteRow& row : m_work.GetRows())
        AddTableLine(row);
}

void CFreeStaffNotePropertyDlg::AddTableLine(const StaffNoteRow& row) {
    const int item = m_table->AppendItem(QString::number(m_table->ItemCount() + 1));
    // Qt returns null for a cell without an item. The number is for display only and is not read
    // back by ReadTableLine.
    if (QTableWidgetItem* index = m_table->item(item, kIndexColumn)) {
        index->setBackground(kNumberColumnBackground);
        index->setForeground(Qt::black);
    }
    m_table->SetChoice(item, kStepColumn, StepChoice(row));
    m_table->SetChoice(item, kAccidentalColumn, row.accidental);
    m_table->SetChoice(item, kOctaveColumn, row.octave);
    m_table->SetChoice(item, kDotsColumn, row.dots);
    m_table->SetChoice(item, kDurationColumn, row.duration);
    m_table->SetCellText(item, kWidthColumn, QString::number(row.cellWidth));
    m_table->SetChoice(item, kChordColumn, row.chord);
    m_table->SetChoice(item, kNoteHeadColumn, row.noteHead);
}

// Returns 1 when the row was filled. For an index outside the table it returns 0 and leaves the
// row as it was, so OnInsertRow then inserts a default line.
int CFreeStaffNotePropertyDlg::ReadTableLine(int item, StaffNoteRow& row) const {
    if (item < 0 || item >= m_table->ItemCount())
        return 0;
    row.text = m_table->CellText(item, kStepColumn);
    row.accidental = m_table->ChoiceIndex(item, kAccidentalColumn);
    row.octave = m_table->ChoiceIndex(item, kOctaveColumn);
    row.dots = m_table->ChoiceIndex(item, kDotsColumn);
    row.duration = m_table->ChoiceIndex(item, kDurationColumn);
    row.cellWidth = StringToInt(m_table->CellText(item, kWidthColumn));
    row.chord = m_table->ChoiceIndex(item, kChordColumn);
    row.noteHead = m_table->ChoiceIndex(item, kNoteHeadColumn);
    return 1;
}

// Writes the table, the font and the options into the target and returns 1. The colour is not
// among them: OnColour sets it on m_work directly.
int CFreeStaffNotePropertyDlg::ApplyToSymbol(CFreeStaffNoteCtrl& target) {
    ExchangeState(true);
    // The rows are rebuilt from the table, so clearing is harmless even for m_work. Each line read
    // is added at the target's current end, which keeps the table's order.
    target.ClearRows();
    target.SetFixedKey(m_state.fixedKey);
    for (int item = 0; item < m_table->ItemCount(); ++item) {
        StaffNoteRow row;
        if (ReadTableLine(item, row) != 0)
            target.InsertRow(static_cast<int>(target.GetRows().size()), row);
    }
    target.TextFont() = m_font;
    CNotationPainter::ScaleFontFrom(target.AccidentalFont(), target.TextFont(), 1.0f);
    target.SetShortGrace(m_state.shortGrace);
    target.SetSounds(m_state.sounds);
    target.SetPlayBefore(m_state.playBefore);
    target.SetGrace(m_state.grace);
    target.SetTuplet(m_state.tuplet);
    target.SetPrintable(m_state.visible);
    target.SetStemDirection(m_stem->currentIndex());
    // Comes last so that the layout works with the new rows, fonts and options.
    target.Layout(&m_scene);
    return 1;
}

void CFreeStaffNotePropertyDlg::ExchangeState(bool save) {
    const std::pair<QCheckBox*, int*> boxes[] = {
        {m_tuplet, &m_state.tuplet},     {m_grace, &m_state.grace},           {m_shortGrace, &m_state.shortGrace},
        {m_sounds, &m_state.sounds},     {m_playBefore, &m_state.playBefore}, {m_visible, &m_state.visible},
        {m_fixedKey, &m_state.fixedKey}};
    for (const auto& [box, value] : boxes)
        DDX_Check(*box, *value, save);
    // Saving goes through ReadDefaultWidth, so a bad entry cannot replace the last good width.
    if (save)
        ReadDefaultWidth();
    else
        DDX_Int(*m_defaultWidth, m_state.defaultWidth, false);
}

bool CFreeStaffNotePropertyDlg::ReadDefaultWidth() {
    const int before = m_state.defaultWidth;
    if (DDX_Int(*m_defaultWidth, m_state.defaultWidth, true))
        return true;
    // Puts back the earlier value and shows it again. With 18 in force and letters typed, the
    // width stays 18 and the field returns to 18.
    m_state.defaultWidth = before;
    DDX_Int(*m_defaultWidth, m_state.defaultWidth, false);
    return false;
}

// Read when the user leaves the field, not per keystroke, so a half-typed
// value never raises the error box.
void CFreeStaffNotePropertyDlg::OnDefaultWidthEdited() {
    // Only an accepted width is stored, and at once, so it outlasts a Cancel.
    if (ReadDefaultWidth())
        Settings().setValue(QString::fromLatin1(kDefaultWidthKey), m_state.defaultWidth);
}

void CFreeStaffNotePropertyDlg::OnApply() {
    ApplyToSymbol(m_work);
    m_symbol.CopyFrom(m_work);
    // Remembered for reject, since the opened symbol has now changed.
    m_applied = true;
}

void CFreeStaffNotePropertyDlg::OnInsertRow(bool below) {
    ApplyToSymbol(m_work);
    const int selected = m_table->SelectedItem();
    StaffNoteRow row;
    ReadTableLine(selected, row);
    // A selected index of -1 gives 0 either way, so the first line can go into an empty table.
    // With index 2 selected the copy of it goes to 3 below or to 2 above.
    const int at = std::max(below ? selected + 1 : selected, 0);
    m_work.InsertRow(at, row);
    // Measured with the fixed width of 18, not with the default width in the field; that one is
    // used by OnResetWidth.
    m_work.MeasureRows(nullptr, false, kMeasureWidth);
    FillTable();
    m_table->SelectItem(at);
    ExchangeState(false);
}

void CFreeStaffNotePropertyDlg::OnDeleteRow() {
    ApplyToSymbol(m_work);
    // This command does not remove the last line. The input has already been applied to the copy
    // by then.
    if (m_table->ItemCount() <= 1)
        return;
    const int selected = m_table->SelectedItem();
    m_work.DeleteRow(selected);
    m_work.MeasureRows(nullptr, false, kMeasureWidth);
    FillTable();
    // The same index now holds the line that followed the deleted one.
    m_table->SelectItem(selected);
    ExchangeState(false);
}

void CFreeStaffNotePropertyDlg::OnResetWidth() {
    ApplyToSymbol(m_work);
    // The first apply has also read the width field, so m_state.defaultWidth is current here.
    m_work.MeasureRows(nullptr, true, m_state.defaultWidth);
    FillTable();
    // The second apply reads the new widths back from the table and lays the copy out with them.
    ApplyToSymbol(m_work);
}

void CFreeStaffNotePropertyDlg::OnColour() {
    const std::uint32_t current = m_work.GetColor();
    // A colour of 0 opens the picker on white, although 0 as a colour value would be black.
    const QColor chosen = QColorDialog::getColor(current != 0 ? ColorFromColorRef(current) : QColor(Qt::white), this);
    // Qt returns an invalid colour when the picker is cancelled; the copy and the swatch then stay
    // as they were.
    if (!chosen.isValid())
        return;
    m_work.SetColor(ColorRefFromColor(chosen));
    m_swatch->SetColor(m_work.GetColor());
}

void CFreeStaffNotePropertyDlg::OnFontToTrack() {
    // The group takes the table first, as the track's free notes take its font.
    ApplyToSymbol(m_work);
    AskApplyFontToTrack(m_document, m_font, kSymbolFreeNote);
}

// The input goes through the copy, so a colour set on m_work by OnColour is there when the symbol
// is written.
void CFreeStaffNotePropertyDlg::accept() {
    ApplyToSymbol(m_work);
    m_symbol.CopyFrom(m_work);
    CDialogImpl::accept();
}

void CFreeStaffNotePropertyDlg::reject() {
    ExchangeState(true);
    // What Apply wrote stands: the caller records it as the dialog's edit.
    if (m_applied)
        CDialogImpl::accept();
    else
        CDialogImpl::reject();
}
