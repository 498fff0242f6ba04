/*
 * Edits one track's program changes on a private copy of the track. The list rows, the position
 * fields and the instrument to write are filled from that copy's program list, which has to be
 * rebuilt after the copy's program events or table change and before rows are drawn or looked up
 * again. Inserting, modifying, deleting and the table, font and check-box choices touch only the
 * copy and set one shared changed flag. Accepting with that flag set copies the track back into
 * the song as one edit; closing in another way drops the copy.
 */
#include "dialogs/TrackToneColorDlg.h"

#include "dialogs/BarPosition.h"
#include "dialogs/InstrumentSelectDlg.h"
#include "dialogs/ReportList.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "accomp/AppUtil.h"
#include "shell/InstrumentScript.h"
#include "shell/SongDocument.h"
#include "symbols/dialogs/FontDialogEx.h"
#include "texts/LangTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstdint>

const CDialogImpl::ControlText CTrackToneColorDlg::kControlTexts[] = {
    {kBarLabel, 815},
    {kBeatLabel, 816},
    {kTrackLabel, 817},
    {kTableLabel, 818},
    {kNameLabel, 819},
    {kOffsetLabel, 820},
    {kInstrumentGroup, 821},
    {kInsert, 822},
    {kModify, 823},
    {kDelete, 824},
    {kFont, 825},
    {kInstrument, 826},
    {kShowInstrument, 827},
};

namespace {

// The instrument table of the General MIDI set (the script's is table 1).
constexpr int kGeneralMidiTable = 0;

// The instrument names' offset below the numbered row and their font, as the
// notation settings keep them.
std::int32_t& InstrumentNameOffset(midi::CMidiTrack& track) { return track.GetNotation().fontSetting; }
CScoreFont& InstrumentNameFont(midi::CMidiTrack& track) { return track.GetNotation().furtherFont; }

// A label and a control with the label's id, placed in a grid row.
void AddLabelledControl(QGridLayout& grid, int row, QWidget& dialog, int labelId, QWidget& control) {
    // As the label's buddy, the control takes the focus when the label's shortcut key is pressed.
    auto* label = CDialogImpl::Named(new QLabel(&dialog), labelId);
    label->setBuddy(&control);
    grid.addWidget(label, row, 0);
    grid.addWidget(&control, row, 1);
}

// The spin goes into column 2, where the instrument row has its button, so the rows of the group
// line up.
void AddSpinRow(QGridLayout& grid, int row, QWidget& dialog, int labelId, CSpinEdit& spin) {
    AddLabelledControl(grid, row, dialog, labelId, spin.Edit());
    grid.addWidget(&spin.Spin(), row, 2);
}

} // namespace

// The index must name a track of the song, since the track found is dereferenced at once. The copy
// is filled before the controls are built; their values come later, in OnInitDialog.
CTrackToneColorDlg::CTrackToneColorDlg(CSongDocument& document, int track, int tick, const CInstrumentScript& script,
                                       CTransportControl& transport, QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_document(document), m_trackIndex(track), m_tick(tick), m_script(script),
      m_transport(transport), m_working(std::make_unique<midi::CMidiTrack>(&document.Song())),
      m_bar(*this, kBarEdit, kBarSpin), m_beat(*this, kBeatEdit, kBeatSpin), m_offset(*this, kOffsetEdit, kOffsetSpin) {
    m_working->CopyFrom(*document.Song().GetTrack(track), true);
    BuildControls();
}

// Defined here because the header only declares CMidiTrack, and the unique_ptr needs the complete
// type to delete it.
CTrackToneColorDlg::~CTrackToneColorDlg() = default;

void CTrackToneColorDlg::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    m_trackName = Named(new QLineEdit(this), kTrackName);
    m_trackName->setReadOnly(true);
    m_table = Named(new QComboBox(this), kTable);
    AddLabelledControl(*top, 0, *this, kTrackLabel, *m_trackName);
    AddLabelledControl(*top, 1, *this, kTableLabel, *m_table);
    layout->addLayout(top);

    auto* group = Named(new QGroupBox(this), kInstrumentGroup);
    auto* fields = new QGridLayout(group);
    m_nameLabel = Named(new QLabel(group), kInstrumentName);
    m_nameLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    AddLabelledControl(*fields, 0, *this, kNameLabel, *m_nameLabel);
    auto* instrument = Named(new QPushButton(group), kInstrument);
    fields->addWidget(instrument, 0, 2);
    AddSpinRow(*fields, 1, *this, kBarLabel, m_bar);
    AddSpinRow(*fields, 2, *this, kBeatLabel, m_beat);
    auto* buttons = new QHBoxLayout;
    // These three buttons are kept in no variable; the connections below find them again by id.
    for (const int id : {kInsert, kModify, kDelete})
        buttons->addWidget(Named(new QPushButton(group), id));
    fields->addLayout(buttons, 3, 0, 1, 3);
    layout->addWidget(group);

    m_list = MakeReportList(*this, kList, kColumnWidths, QAbstractItemView::SingleSelection);
    layout->addWidget(m_list);

    auto* score = new QGridLayout;
    AddSpinRow(*score, 0, *this, kOffsetLabel, m_offset);
    m_showInstrument = Named(new QCheckBox(this), kShowInstrument);
    score->addWidget(m_showInstrument, 1, 0);
    auto* font = Named(new QPushButton(this), kFont);
    score->addWidget(font, 1, 1);
    layout->addLayout(score);

    auto* ok = Named(new QPushButton(this), 1);
    ok->setDefault(true);
    layout->addWidget(ok);
    // QDialog makes its push buttons auto-default, so Enter would press whichever has the focus,
    // Delete included. Clearing this on the others leaves Enter to "Ok". The search also reaches
    // the buttons inside the group box, and it has to run after the last button is made.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(button == ok);

    // The beats the beat field offers are those of the bar entered.
    m_bar.onChanged = [this](int bar) { m_beat.SetRange(1, BarNumerator(m_document.Song().GetMeasureInfo(), bar)); };
    connect(m_list, &QTreeWidget::itemClicked, this, [this] { OnListClick(); });
    // Insert and Modify share one method; the flag says whether the instrument's bank selects are
    // written along with its program.
    connect(Control<QPushButton>(kInsert), &QPushButton::clicked, this, [this] { WriteProgram(true); });
    connect(Control<QPushButton>(kModify), &QPushButton::clicked, this, [this] { WriteProgram(false); });
    connect(Control<QPushButton>(kDelete), &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(instrument, &QPushButton::clicked, this, [this] { OnInstrument(); });
    // QComboBox emits activated for a user's choice only, so selecting the entry in FillTableCombo
    // does not come back as a change of table.
    connect(m_table, &QComboBox::activated, this, [this](int index) { OnTableChanged(index); });
    // A click is reported for the user's action, not for a state set by code, so ShowValues can
    // fill the box without marking the track changed.
    connect(m_showInstrument, &QCheckBox::clicked, this, [this] {
        int shown = 0;
        DDX_Check(*m_showInstrument, shown, true);
        m_working->GetNotation().dialogSettings[1] = shown;
        m_changed = true;
    });
    connect(font, &QPushButton::clicked, this, [this] { OnFont(); });
    connect(ok, &QPushButton::clicked, this, &CTrackToneColorDlg::accept);
}

void CTrackToneColorDlg::LoadTexts() {
    LoadControlTexts(kCaptionRow, kControlTexts);
    SetColumnTitles(*m_list, kColumnRows);
}

// The table is settled first, because both the names and the choice between script entry and
// program depend on it; then the program list is rebuilt, and only then is the change for the
// opening tick looked up.
void CTrackToneColorDlg::OnInitDialog() {
    midi::CTrackProperties& properties = m_working->Properties();
    // A track saved with the script's table meets none here: it takes General MIDI.
    if (!m_script.IsLoaded() && properties.GetBankMode() != kGeneralMidiTable) {
        properties.SetBankMode(kGeneralMidiTable);
        m_changed = true;
    }
    properties.RebuildProgramList();
    const auto& programs = properties.GetProgramList();
    const int at = properties.FindProgramChangeAt(m_tick);
    if (at >= 0) {
        TakeEntry(programs[static_cast<std::size_t>(at)]);
    } else {
        // Before the first program change the track sounds its first program;
        // nothing is named until one is chosen.
        if (!programs.empty())
            TakeEntry(programs.front());
        m_instrumentName.clear();
    }
    const CMeasureInfo& grid = m_document.Song().GetMeasureInfo();
    // The grid counts bars and beats from 0, the fields from 1: bar 0, beat 2 is shown as 1 and 3.
    int bar = 0, beat = 0, tickInBeat = 0;
    grid.TickToMeasureBeatTick(m_tick, bar, beat, tickInBeat);
    // A song without bars still offers bar 1, and one of 620 bars stops at 500.
    m_bar.SetRange(1, std::clamp(grid.GetMeasureCount(), 1, kMaxBar));
    m_bar.Write(bar + 1);
    m_beat.Write(beat + 1);
    m_offset.SetRange(1, kMaxOffset);
    // An offset outside the range would keep "Ok" from ending the dialog.
    m_offset.Write(std::clamp(InstrumentNameOffset(*m_working), 1, kMaxOffset));
    // When no program change was found, the negative index leaves the list without a selected row.
    FillProgramList(at);
    FillTableCombo();
    ShowValues();
}

void CTrackToneColorDlg::FillTableCombo() {
    const QSignalBlocker blocker(m_table);
    m_table->clear();
    m_table->addItem(QStringLiteral("0: ") + g_LangTexts().Row(CLangTexts::kGeneralMidiRow));
    if (m_script.IsLoaded())
        m_table->addItem(QStringLiteral("1: ") + m_script.Header(ScriptHeader::ScriptName));
    // The bank mode doubles as the entry's position. Without a script there is one entry, so the
    // selection is held at 0; with a script, mode 1 selects the second.
    m_table->setCurrentIndex(std::clamp(m_working->Properties().GetBankMode(), 0, m_table->count() - 1));
}

bool CTrackToneColorDlg::UsesScript() const {
    return CAppUtil::UsesScript(m_script, m_working->Properties().GetBankMode());
}

QString CTrackToneColorDlg::EntryName(const midi::ProgramChangeInfo& entry) const {
    return CAppUtil::GetPatchName(m_script, entry.instrument, entry.program, UsesScript());
}

// The number kept depends on the table in use. For an entry with instrument 40 and program 12, a
// track on the script keeps 40 and a General MIDI track keeps 12; with instrument -1 the script
// track keeps 12 too.
void CTrackToneColorDlg::TakeEntry(const midi::ProgramChangeInfo& entry) {
    m_program = UsesScript() && entry.instrument >= 0 ? entry.instrument : entry.program;
    m_instrumentName = EntryName(entry);
}

// Row i shows entry i of the program list, so a selected row can index that list directly. This
// holds only if the caller has rebuilt the list before calling.
void CTrackToneColorDlg::FillProgramList(int selection) {
    m_list->clear();
    const auto& programs = m_working->Properties().GetProgramList();
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const midi::ProgramChangeInfo& entry = programs[i];
        // Bar and beat are stored from 0: an entry at bar 4, beat 0 reads "5:1".
        m_list->addTopLevelItem(new QTreeWidgetItem(
            {QString::number(i), QStringLiteral("%1:%2").arg(entry.bar + 1).arg(entry.beat + 1), EntryName(entry)}));
    }
    // QTreeWidget answers null for a row it does not have, so asking for row 0 of an empty list
    // selects nothing.
    QTreeWidgetItem* selected = selection >= 0 ? m_list->topLevelItem(selection) : nullptr;
    if (selected == nullptr)
        return;
    m_list->setFocus();
    // Selecting by code emits no itemClicked, so OnListClick does not run; callers that want the
    // fields to follow the row fill them themselves.
    m_list->setCurrentItem(selected);
    m_list->scrollToItem(selected);
}

int CTrackToneColorDlg::SelectedRow() const {
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.front());
}

void CTrackToneColorDlg::ShowValues() {
    m_trackName->setText(m_working->GetName());
    m_nameLabel->setText(m_instrumentName);
    int shown = m_working->GetNotation().dialogSettings[1];
    DDX_Check(*m_showInstrument, shown, false);
}

bool CTrackToneColorDlg::ReadPosition() { return m_bar.ReadInRange(*this) && m_beat.ReadInRange(*this); }

// Nothing is written until the position has been read and the chosen instrument resolved to a
// program and its banks, so a refused field or a group heading leaves the copy and the changed
// flag alone.
void CTrackToneColorDlg::WriteProgram(bool withBanks) {
    if (!ReadPosition())
        return;
    int program = 0, bankMsb = -1, bankLsb = -1;
    // A group heading of the script is no instrument to write.
    if (m_script.GetPatchBank(m_program, program, bankMsb, bankLsb, UsesScript() ? 1 : 0) == 0)
        return;
    // With -1 in both places the program is written without bank selects.
    if (!withBanks)
        bankMsb = bankLsb = -1;
    // The entered bar and beat decide where the program goes, whichever row is selected.
    const int tick = BarBeatTick(m_document.Song().GetMeasureInfo(), m_bar.Value(), m_beat.Value());
    midi::CTrackProperties& properties = m_working->Properties();
    properties.SetProgramAt(tick, program, bankMsb, bankLsb);
    properties.RebuildProgramList();
    m_changed = true;
    // The row is looked up again by its tick, because an inserted change can shift the rows after
    // it.
    FillProgramList(properties.FindProgramChangeAt(tick));
}

void CTrackToneColorDlg::OnListClick() {
    const int row = SelectedRow();
    if (row < 0)
        return;
    const midi::ProgramChangeInfo& entry = m_working->Properties().GetProgramList().at(static_cast<std::size_t>(row));
    // The position and the name of the row; the instrument to write stays.
    m_instrumentName = EntryName(entry);
    m_bar.Write(entry.bar + 1);
    m_beat.Write(entry.beat + 1);
    ShowValues();
}

// Deleting goes by tick: the row leads to its event, and the event's tick names the place to
// clear. Unlike a click on a row, it also makes the neighbouring entry's instrument the one to
// write next.
void CTrackToneColorDlg::OnDelete() {
    const int row = SelectedRow();
    if (row < 0)
        return;
    midi::CTrackProperties& properties = m_working->Properties();
    // An entry's event index refers to the track's events as they were at the last rebuild, so it
    // is used before anything is deleted.
    const int eventIndex = properties.GetProgramList().at(static_cast<std::size_t>(row)).eventIndex;
    properties.DeleteProgramChangesAt(m_working->GetEvents().at(static_cast<std::size_t>(eventIndex)).GetTick());
    properties.RebuildProgramList();
    m_changed = true;
    // Deleting row 3 selects row 2. Deleting row 0 passes -1 and selects nothing, while the fields
    // below take the new first entry.
    FillProgramList(row - 1);
    const auto& programs = properties.GetProgramList();
    if (programs.empty())
        return;
    const midi::ProgramChangeInfo& entry = programs[static_cast<std::size_t>(std::max(row - 1, 0))];
    TakeEntry(entry);
    m_bar.Write(entry.bar + 1);
    m_beat.Write(entry.beat + 1);
    ShowValues();
}

// Choosing an instrument only changes what Insert and Modify will write; the list and the changed
// flag stay as they are. A cancelled dialog or a negative selection keeps the earlier choice.
void CTrackToneColorDlg::OnInstrument() {
    CInstrumentSelectDlg dialog(m_working.get(), m_program, m_script, m_transport, this);
    if (dialog.exec() != QDialog::Accepted || dialog.Selection() < 0)
        return;
    m_program = dialog.Selection();
    // The selection is a script entry or a program depending on the table, so the same number is
    // passed for both and UsesScript decides how it is read.
    m_instrumentName = CAppUtil::GetPatchName(m_script, m_program, m_program, UsesScript());
    ShowValues();
}

// The entry's position is the bank mode itself. The rows are filled again because their names
// depend on the table.
void CTrackToneColorDlg::OnTableChanged(int index) {
    m_working->Properties().SetBankMode(index);
    m_working->Properties().RebuildProgramList();
    m_changed = true;
    FillProgramList(0);
    ShowValues();
}

// The dialog is given the working copy's own font, so nothing is copied back here; "Ok" only has
// to set the flag.
void CTrackToneColorDlg::OnFont() {
    CFontDialogEx dialog(InstrumentNameFont(*m_working), this);
    if (dialog.DoModal(this) == CFontDialogEx::kIdOk)
        m_changed = true;
}

// Only the offset is checked here, as bar and beat matter only when a program is written. A
// refused offset returns before the commit and keeps the dialog open.
void CTrackToneColorDlg::accept() {
    if (!m_offset.ReadInRange(*this))
        return;
    std::int32_t& offset = InstrumentNameOffset(*m_working);
    // A stored offset outside the range was clamped when shown, so it counts as a change: a stored
    // 0 appears as 1, and "Ok" writes 1.
    if (offset != m_offset.Value()) {
        offset = m_offset.Value();
        m_changed = true;
    }
    Commit();
    CDialogImpl::accept();
}

// An unchanged copy returns before an edit is opened, so "Ok" alone adds no undo step.
void CTrackToneColorDlg::Commit() {
    if (!m_changed)
        return;
    CSongEdit edit = m_document.Edit();
    midi::CMidiTrack* track = edit.Track(m_trackIndex);
    track->CopyFrom(*m_working, true);
    // The song's track gets its own program list rebuilt from the copied events before the edit is
    // committed.
    track->Properties().RebuildProgramList();
    edit.Commit();
    m_document.Song().SetPlayListsDirty();
}
