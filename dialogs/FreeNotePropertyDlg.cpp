/*
 * Edits a free note as a table of rows. The table and check boxes hold the user's latest input,
 * and m_work is a copy that can be rebuilt from them. A row command pours the input into m_work
 * through Apply, changes and measures the rows there, then refills the table from it. Typed codes
 * take a shorter way and are appended straight to the table. The chosen font lives in the sample
 * control that OnInitDialog makes, so the methods using it test for null. The free note itself is
 * written in accept, after the check for an empty table.
 */
#include "dialogs/FreeNotePropertyDlg.h"

#include "dialogs/DialogButtons.h"
#include "dialogs/NoteTableChoices.h"
#include "dialogs/TrackFontQuestion.h"
#include "model/SymbolScene.h"
#include "platform/MessageBox.h"
#include "platform/PathUtils.h"
#include "render/NotationPainter.h"
#include "symbols/dialogs/FontDialogEx.h"
#include "shell/NoteCodeParser.h"
#include "shell/SongDocument.h"
#include "symbols/NoteCodeRows.h"
#include "texts/LangTexts.h"
#include "ui/FontNameCtrl.h"
#include "ui/ListCtrlEx.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

// Pairs a control's id with the row of the language texts it shows. The table's column titles are
// not controls of their own and are set in LoadTexts.
const CDialogImpl::ControlText CFreeNotePropertyDlg::kControlTexts[] = {
    {kSelectedRowLabelId, kSelectedRowRow},
    {kFontId, kFontRow},
    {kResetWidthId, kResetWidthRow},
    {kInsertBelowId, 1432},
    {kInsertAboveId, 1433},
    {kDeleteRowId, 1434},
    {kTupletId, 1435},
    {kShownId, 672},
    {kSoundsId, 1436},
    {kSoundBeforeId, 1437},
    {kAutoPositionId, 1438},
    {kCodeToRowsId, 1439},
    {kDefaultFontId, 592},
    {kApplyToTrackId, 1440},
};

namespace {

// The font sample shows the face name.
constexpr int kSampleShowsFace = 0;

} // namespace

// Builds the controls and takes the free note's rows and options. The rows are shown later, in
// OnInitDialog, and the symbol is only read here.
CFreeNotePropertyDlg::CFreeNotePropertyDlg(CFreeNoteCtrl& symbol, const Services& services, QWidget* parent)
    : CDialogImpl(kTemplate, parent), m_symbol(symbol), m_scene(services.scene), m_parser(services.parser),
      m_document(services.document), m_work(symbol.GetPageRole(), symbol.GetPlacement()),
      m_table(Named(new CListCtrlEx(this), kTableId)), m_code(Named(new QLineEdit(this), kCodeId)),
      m_sounds(Named(new QCheckBox(this), kSoundsId)), m_soundBefore(Named(new QCheckBox(this), kSoundBeforeId)),
      m_tuplet(Named(new QCheckBox(this), kTupletId)), m_shown(Named(new QCheckBox(this), kShownId)),
      m_autoPosition(Named(new QCheckBox(this), kAutoPositionId)) {
    m_work.CopyFrom(symbol);
    // The values follow the field order of Options, all of type int, so reordering that struct
    // would swap options without an error. The auto position option is kept in the symbol's
    // reserved word 2, and Apply writes it back there.
    m_options = {symbol.GetSounds(), symbol.GetSoundBefore(), symbol.GetTuplet(), symbol.GetPrintable(),
                 symbol.GetReservedWord2()};

    const auto button = [this](int id, void (CFreeNotePropertyDlg::*handler)()) {
        auto* made = Named(new QPushButton(this), id);
        connect(made, &QPushButton::clicked, this, handler);
        return made;
    };
    auto* rows = new QHBoxLayout;
    AddRowCommands(*this, *rows, {kSelectedRowLabelId, kInsertBelowId, kInsertAboveId, kDeleteRowId},
                   [this](bool below) { OnInsertRow(below); }, [this] { OnDeleteRow(); });
    rows->addStretch(1);
    rows->addWidget(m_tuplet);
    rows->addWidget(m_shown);

    auto* code = new QHBoxLayout;
    code->addWidget(m_code, 1);
    code->addWidget(button(kCodeToRowsId, &CFreeNotePropertyDlg::OnCodeToRows));

    auto* fonts = new QHBoxLayout;
    fonts->addWidget(button(kFontId, &CFreeNotePropertyDlg::OnFont));
    // Holds the place of the font sample in the layout; OnInitDialog finds it by its id and puts
    // the real control there.
    auto* placeholder = Named(new QLabel(this), kFontSampleId);
    placeholder->setMinimumSize(86, 30);
    fonts->addWidget(placeholder);
    fonts->addWidget(button(kDefaultFontId, &CFreeNotePropertyDlg::OnDefaultFont));
    fonts->addStretch(1);
    fonts->addWidget(button(kApplyToTrackId, &CFreeNotePropertyDlg::OnApplyToTrack));
    fonts->addWidget(button(kResetWidthId, &CFreeNotePropertyDlg::OnResetWidths));

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* options = new QHBoxLayout;
    options->addWidget(m_sounds);
    options->addWidget(m_soundBefore);
    options->addWidget(m_autoPosition);
    options->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addWidget(m_table, 1);
    layout->addLayout(code);
    layout->addLayout(fonts);
    layout->addWidget(line);
    layout->addLayout(options);
    AddOkCancel(*this, *options);
    // The signal is clicked, which Qt emits for the user's clicks and not for setChecked, so
    // filling the boxes from the options does not come back here. The other two boxes are read by
    // the next ExchangeOptions(true).
    for (QCheckBox* box : {m_sounds, m_soundBefore, m_shown})
        connect(box, &QCheckBox::clicked, this, [this] { ExchangeOptions(true); });

    // Columns start without a title. LoadTexts fills the headers by the same index into kColumns.
    for (const TableColumn& column : kColumns)
        m_table->AddColumn(QString(), column.width);
    // The index of a choice is the value stored in the row, in AppendRow as in ReadRow. Reordering
    // one of these lists would change what existing rows mean.
    m_table->SetChoiceColumn(kAccidentalColumn, note_table::AccidentalChoices());
    m_table->SetChoiceColumn(kOctaveColumn, note_table::OctaveChoices());
    m_table->SetChoiceColumn(kDotsColumn, note_table::DotChoices());
    m_table->SetChoiceColumn(kDurationColumn, note_table::DurationChoices());
    m_table->SetNumberColumn(kWidthColumn);
    resize(DialogUnitsToPixels(kTemplateWidth, kTemplateHeight, fontMetrics()));
}

CFreeNotePropertyDlg::~CFreeNotePropertyDlg() = default;

// Touches texts only, so the cells and the options keep what the user entered.
void CFreeNotePropertyDlg::LoadTexts() {
    LoadControlTexts(kCaptionRow, kControlTexts);
    for (int c = 0; c < m_table->columnCount(); ++c)
        m_table->horizontalHeaderItem(c)->setText(g_LangTexts().Row(kColumns[c].titleRow));
}

void CFreeNotePropertyDlg::OnInitDialog() {
    // The test keeps the sample from being made a second time if the dialog is initialised again.
    if (m_fontSample == nullptr)
        m_fontSample = CFontNameCtrl::MakeInPlaceOf(*this, Control<QWidget>(kFontSampleId));
    if (m_fontSample != nullptr)
        m_fontSample->SetScoreFont(m_work.GetTextFont(), kSampleShowsFace);
    FillTable();
    ExchangeOptions(false);
}

// Rebuilds the table from m_work, dropping whatever it held. Callers must therefore have applied
// the table first, and select a row again afterwards where they need one.
void CFreeNotePropertyDlg::FillTable() {
    m_table->DeleteAllItems();
    for (const FreeNoteRow& row : m_work.GetRows())
        AppendRow(row);
}

void CFreeNotePropertyDlg::AppendRow(const FreeNoteRow& row) {
    // Numbers the row from the count before it is added: with three rows present the new one shows
    // 4.
    const int item = m_table->AppendItem(QString::number(m_table->ItemCount() + 1));
    m_table->SetCellText(item, kTextColumn, row.text);
    m_table->SetChoice(item, kAccidentalColumn, row.accidental);
    m_table->SetChoice(item, kOctaveColumn, row.octave);
    m_table->SetChoice(item, kDotsColumn, row.dots);
    m_table->SetChoice(item, kDurationColumn, row.duration);
    m_table->SetCellText(item, kWidthColumn, QString::number(row.cellWidth));
}

FreeNoteRow CFreeNotePropertyDlg::ReadRow(int item) const {
    FreeNoteRow row;
    // OnInsertRow passes the selected index unchecked and relies on getting a default row for one
    // outside the table.
    if (item < 0 || item >= m_table->ItemCount())
        return row;
    row.text = m_table->CellText(item, kTextColumn);
    row.accidental = m_table->ChoiceIndex(item, kAccidentalColumn);
    row.octave = m_table->ChoiceIndex(item, kOctaveColumn);
    row.dots = m_table->ChoiceIndex(item, kDotsColumn);
    row.duration = m_table->ChoiceIndex(item, kDurationColumn);
    row.cellWidth = StringToInt(m_table->CellText(item, kWidthColumn));
    return row;
}

void CFreeNotePropertyDlg::ExchangeOptions(bool save) {
    // One list serves both directions. A new option needs a pair here, a value in the constructor
    // and a setter in Apply.
    const std::pair<QCheckBox*, int*> boxes[] = {{m_sounds, &m_options.sounds},
                                                 {m_soundBefore, &m_options.soundBefore},
                                                 {m_tuplet, &m_options.tuplet},
                                                 {m_shown, &m_options.shown},
                                                 {m_autoPosition, &m_options.autoPosition}};
    for (const auto& [box, value] : boxes)
        DDX_Check(*box, *value, save);
}

void CFreeNotePropertyDlg::Apply(CFreeNoteCtrl& target) {
    ExchangeOptions(true);
    // Clearing loses nothing even when the target is m_work, because the new rows are read from
    // the table. Inserting at the table's own index keeps their order.
    target.ClearRows();
    for (int item = 0; item < m_table->ItemCount(); ++item)
        target.InsertRow(item, ReadRow(item));
    if (m_fontSample != nullptr) {
        target.TextFont() = m_fontSample->GetScoreFont();
        // The accidentals follow the text font at the same scale, so both must be set together.
        CNotationPainter::ScaleFontFrom(target.AccidentalFont(), target.TextFont(), 1.0f);
    }
    // Comes after the rows and the fonts so that the free note is placed with its new content.
    const platform::Rect at = target.GetBounds(m_scene, nullptr);
    target.SetBoundsInt(m_scene, at.left, at.top, at.right, at.bottom, nullptr);
    target.SetSounds(m_options.sounds);
    target.SetSoundBefore(m_options.soundBefore);
    target.SetTuplet(m_options.tuplet);
    target.SetPrintable(m_options.shown);
    target.SetReservedWord2(m_options.autoPosition);
}

// The new row is a copy of the selected one. With index 2 selected it goes to index 3 below or to
// index 2 above, where the original moves down. Apply runs first because FillTable would otherwise
// discard edits made in the cells.
void CFreeNotePropertyDlg::OnInsertRow(bool below) {
    Apply(m_work);
    const int selected = m_table->SelectedItem();
    const int at = below ? selected + 1 : selected;
    m_work.InsertRow(at, ReadRow(selected));
    m_work.MeasureRows(nullptr, false);
    FillTable();
    m_table->SelectItem(std::clamp(at, 0, m_table->ItemCount() - 1));
    ExchangeOptions(false);
}

// The last remaining row may be deleted too; accept then refuses to close with OK until there is a
// row again.
void CFreeNotePropertyDlg::OnDeleteRow() {
    Apply(m_work);
    if (m_table->ItemCount() == 0)
        return;
    const int selected = m_table->SelectedItem();
    m_work.DeleteRow(selected);
    m_work.MeasureRows(nullptr, false);
    FillTable();
    // The same index now holds the row that followed: after deleting index 1 of four, the former
    // index 2 is selected, so repeated deletes work downwards.
    m_table->SelectItem(selected);
    ExchangeOptions(false);
}

void CFreeNotePropertyDlg::OnResetWidths() {
    Apply(m_work);
    // Apply has just brought in the cell texts, so the widths are measured from what the table
    // shows. The flag is true here and false after an insertion or deletion.
    m_work.MeasureRows(nullptr, true);
    FillTable();
}

void CFreeNotePropertyDlg::OnCodeToRows() {
    ExchangeOptions(true);
    // Upper case lets codes typed in small letters parse like capitals. The parser belongs to the
    // caller, so its items are read right after this parse.
    m_parser.ParseForFreeNote(m_code->text().toUpper());
    // The rows go to the table only: the free note takes them with the others.
    for (const NoteCodeItem& record : m_parser.Items())
        AppendRow(NoteCodeItemToBuilderRow(record));
    m_code->clear();
    ExchangeOptions(false);
}

// The choice stays in the sample. The free note gets it when Apply reads the sample's font.
void CFreeNotePropertyDlg::OnFont() {
    if (m_fontSample != nullptr)
        ChooseSampleFont(*m_fontSample, kSampleShowsFace);
}

void CFreeNotePropertyDlg::OnDefaultFont() {
    // Reaches the scene at once, without waiting for OK.
    if (m_fontSample != nullptr)
        m_scene.SetNewFreeNoteFont(m_fontSample->GetScoreFont());
}

void CFreeNotePropertyDlg::OnApplyToTrack() {
    if (m_fontSample != nullptr)
        AskApplyFontToTrack(m_document, m_fontSample->GetScoreFont(), kSymbolFreeNote);
}

void CFreeNotePropertyDlg::accept() {
    // Brings the copy up to date before the row check, so a refused OK leaves the opened free note
    // untouched.
    Apply(m_work);
    if (m_table->ItemCount() == 0) {
        platform::CMessageBox::Show(g_LangTexts().Row(kNoRowRow), g_LangTexts().Row(CLangTexts::kHintCaptionRow));
        return;
    }
    Apply(m_symbol);
    CDialogImpl::accept();
}
