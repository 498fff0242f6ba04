/*
 * Edits a list of meter and key changes on a working copy and writes it into a song afterwards.
 * The constructor copies the song's measure info into m_working and builds the controls, which
 * LoadMeasure then fills from the measure the dialog opens at. Add and Delete alter m_working,
 * refresh its ticks and rebuild the visible list, and choosing a row loads that entry back into
 * the controls. Measures count from 1 in the controls and in m_startMeasure, but from 0 in the
 * entries and in LoadMeasure. The song keeps its old list until the caller runs ApplyTo.
 */
#include "dialogs/MeterKeyDlg.h"

#include "model/MusicScore.h"
#include "model/SongEdit.h"
#include "shell/MeterKeyRebuild.h"
#include "texts/LangTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

const CDialogImpl::ControlText CMeterKeyDlg::kControlTexts[] = {{kKeyLabel, 626}, {kMeterLabel, 627},
                                                                  {kStartLabel, 628}, {kAdd, 629},
                                                                  {kDelete, 630},     {kShowChanges, 631}};

namespace {

// The key combo's items, index i for key i - 7: the tonic, its distance from C
// in semitones, and the flats or sharps.
const std::array<const char*, CMeterKeyDlg::kKeyCount> kKeyTexts = {
    "bC  [- 1] [7b]", "bG  [+6] [6b]", "bD  [+1] [5b]",     "bA  [+8] [4b]", "bE  [+3] [3b]",
    "bB  [- 2] [2b]", "F    [+5] [1b]", "C    [  0]  [   ]", "G    [+7] [1#]", "D    [+2] [2#]",
    "A    [+9] [3#]", "E    [+4] [4#]", "B    [- 1] [5#]", "#F [+6] [6#]",  "#C [+1] [7#]"};
// Stands in the same order as kKeyTexts, so the index key + 7 serves both tables and an entry
// moved in one must move in the other. Key -3 is index 4, "bE" in each.
const std::array<const char*, CMeterKeyDlg::kKeyCount> kKeyNames = {"bC", "bG", "bD", "bA", "bE", "bB", "F", "C",
                                                                    "G",  "D",  "A",  "E",  "B",  "#F", "#C"};
constexpr int kKeyOffset = 7;
constexpr int kNumeratorCount = 16;
constexpr std::array<int, 4> kDenominators = {2, 4, 8, 16};

// The denominator's place in the combo: 8 gives 2. A value that is not in the table, such as 32,
// gives 1, the item for 4, so that the combo still has a valid item chosen.
int DenominatorIndex(int denominator) {
    const auto* found = std::find(kDenominators.begin(), kDenominators.end(), denominator);
    return found == kDenominators.end() ? 1 : static_cast<int>(found - kDenominators.begin());
}

// The song's change list becomes the edited one.
void ReplaceChanges(CMeasureInfo& grid, const std::vector<MeterKeyEntry>& changes) {
    // Emptied first, so that a change deleted in the dialog does not survive in the song. The loop
    // ends on an empty list and so relies on RemoveMeterKey(0) taking an entry out each time.
    while (!grid.GetChanges().empty())
        grid.RemoveMeterKey(0);
    for (const MeterKeyEntry& change : changes)
        grid.SetMeterKey(change, 0);
}

} // namespace

CMeterKeyDlg::CMeterKeyDlg(CMusicScore& song, int measure, QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_song(song), m_working(song), m_startMeasure(measure + 1),
      m_start(*this, kStartEdit, kStartSpin) {
    // From here on the dialog edits this copy; m_song is only read, for the measure shown at
    // opening and for the measure limit.
    m_working.CopyFrom(song.GetMeasureInfo());
    InitControls();
}

// The key must lie in -7 .. 7. at() throws for anything else, as a negative sum becomes a huge
// index; GetKeyName turns such a key into C instead.
QString CMeterKeyDlg::KeyText(int key) {
    return QString::fromUtf8(kKeyTexts.at(static_cast<std::size_t>(key + kKeyOffset)));
}

QString CMeterKeyDlg::GetKeyName(int key) {
    if (key < -kKeyOffset || key > kKeyOffset)
        key = 0;
    return QString::fromUtf8(kKeyNames[static_cast<std::size_t>(key + kKeyOffset)]);
}

void CMeterKeyDlg::InitControls() {
    m_keyCombo = Named(new QComboBox(this), kKey);
    for (int key = -kKeyOffset; key <= kKeyOffset; ++key)
        m_keyCombo->addItem(KeyText(key));
    m_numeratorCombo = Named(new QComboBox(this), kNumerator);
    for (int n = 1; n <= kNumeratorCount; ++n)
        m_numeratorCombo->addItem(QString::number(n));
    m_denominatorCombo = Named(new QComboBox(this), kDenominator);
    for (const int d : kDenominators)
        m_denominatorCombo->addItem(QString::number(d));
    // Needs the three combos filled, because setCurrentIndex cannot choose an item that is not
    // there yet.
    ShowChange(4, 4, 0, m_startMeasure);
    m_start.SetRange(1, kSpinMax);
    m_showChanges = Named(new QCheckBox(this), kShowChanges);
    // Qt sends clicked for a user's click but not for setChecked, so a state set from code does
    // not come back through here into m_working.
    connect(m_showChanges, &QCheckBox::clicked, this, [this] {
        int state = m_working.GetShowChanges();
        DDX_Check(*m_showChanges, state, true);
        m_working.SetShowChanges(state);
    });
    auto* add = Named(new QPushButton(this), kAdd);
    connect(add, &QPushButton::clicked, this, &CMeterKeyDlg::OnAdd);
    m_delete = Named(new QPushButton(this), kDelete);
    m_delete->setEnabled(false);
    connect(m_delete, &QPushButton::clicked, this, &CMeterKeyDlg::OnDelete);
    m_list = Named(new QTreeWidget(this), kList);
    m_list->setColumnCount(4);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int c = 0; c < 4; ++c)
        m_list->setColumnWidth(c, kColumnWidths[c]);
    // This signal also comes when a selection is lost, which is why OnChangeChosen has to cope
    // with no row.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CMeterKeyDlg::OnChangeChosen);
    auto* ok = Named(new QPushButton(this), 1);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* fields = new QGridLayout;
    fields->addWidget(Named(new QLabel(this), kKeyLabel), 0, 0);
    fields->addWidget(m_keyCombo, 0, 1, 1, 2);
    fields->addWidget(Named(new QLabel(this), kMeterLabel), 1, 0);
    fields->addWidget(m_numeratorCombo, 1, 1);
    fields->addWidget(m_denominatorCombo, 1, 2);
    fields->addWidget(Named(new QLabel(this), kStartLabel), 2, 0);
    auto* start = new QHBoxLayout;
    start->addWidget(&m_start.Edit());
    start->addWidget(&m_start.Spin());
    fields->addLayout(start, 2, 1, 1, 2);
    fields->addWidget(m_showChanges, 3, 0, 1, 3);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto* top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
}

void CMeterKeyDlg::LoadTexts() {
    LoadControlTexts(kCaptionRow, kControlTexts);
    QStringList titles;
    for (const int row : kColumnTitleRows)
        titles << g_LangTexts().Row(row);
    m_list->setHeaderLabels(titles);
}

void CMeterKeyDlg::OnInitDialog() { LoadMeasure(m_startMeasure - 1); }

// Sets the controls and m_startMeasure together, so that they agree. Numerator n is item n - 1 and
// key k is item k + 7: 6/8 in key -1 chooses the items 5, 2 and 6.
void CMeterKeyDlg::ShowChange(int numerator, int denominator, int key, int startMeasure) {
    m_numeratorCombo->setCurrentIndex(numerator - 1);
    m_denominatorCombo->setCurrentIndex(DenominatorIndex(denominator));
    m_keyCombo->setCurrentIndex(key + kKeyOffset);
    m_startMeasure = startMeasure;
    m_start.Write(startMeasure);
}

void CMeterKeyDlg::LoadMeasure(int measure) {
    const CMeasureInfo& grid = m_song.GetMeasureInfo();
    // The meter and key come from the song's grid, not from m_working, so changes added in the
    // dialog do not show here. A measure outside the grid gives 4/4 in C: with 8 measures, 10
    // shows start measure 11, and -3 shows 1.
    if (measure >= 0 && measure < grid.GetMeasureCount()) {
        const MeasureStepInfo& record = grid.GetMeasure(measure);
        ShowChange(record.numerator, record.denominator, record.key, measure + 1);
    } else {
        ShowChange(4, 4, 0, std::max(1, measure + 1));
    }
    int show = m_working.GetShowChanges();
    DDX_Check(*m_showChanges, show, false);
    FillChangeList();
}

void CMeterKeyDlg::FillChangeList() {
    m_list->clear();
    // An entry may set the meter, the key or both, so what it leaves out is carried down from the
    // rows above, beginning with 4/4 in C. A first entry with only 3/4 shows "3/4" and "C"; a
    // second with only key 2 then shows "3/4" and "D". This needs the entries in the order of
    // their start measures.
    int numerator = 4;
    int denominator = 4;
    int key = 0;
    const std::vector<MeterKeyEntry>& changes = m_working.GetChanges();
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const MeterKeyEntry& change = changes[i];
        if (change.bMeter != 0) {
            numerator = change.numerator;
            denominator = change.denominator;
        }
        if (change.bKey != 0)
            key = change.key;
        m_list->addTopLevelItem(new QTreeWidgetItem(
            QStringList{QString::number(i), QString::number(change.nMeasureStart + 1),
                        QStringLiteral("%1/%2").arg(numerator).arg(denominator), GetKeyName(key)}));
    }
    // Clearing the list dropped the selection, so Delete has no row to work on.
    m_delete->setEnabled(false);
}

// The row is also the entry's index in m_working, because FillChangeList adds the rows in the
// order of the entries. Sorting the widget by itself would make OnChangeChosen and OnDelete take
// the wrong entry.
int CMeterKeyDlg::SelectedRow() const {
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.front());
}

void CMeterKeyDlg::OnChangeChosen() {
    const int row = SelectedRow();
    m_delete->setEnabled(row >= 0);
    if (row < 0)
        return;
    const MeterKeyEntry& change = m_working.GetChanges().at(static_cast<std::size_t>(row));
    ShowChange(change.numerator, change.denominator, change.key, change.nMeasureStart + 1);
}

int CMeterKeyDlg::LastStartMeasure() const {
    return std::min(m_song.GetOptions().measureLimit, CMeasureInfo::kMaxMeasures);
}

bool CMeterKeyDlg::ReadStartMeasure() {
    if (!m_start.Read(*this))
        return false;
    // The rebuild after OK makes the measures up to the limit and some past it:
    // a change further on would start in a measure that is not there.
    const int start = m_start.Value();
    // Both ends are allowed: when LastStartMeasure gives 200, 200 passes and 201 is refused, even
    // though the spin's own range runs to kSpinMax.
    if (start < 1 || start > LastStartMeasure()) {
        OnDataExchangeError(m_start.Edit(), true);
        return false;
    }
    // Set after the checks, so a refused entry leaves the last accepted start measure in place.
    m_startMeasure = start;
    return true;
}

void CMeterKeyDlg::OnAdd() {
    if (!ReadStartMeasure())
        return;
    MeterKeyEntry change;
    change.numerator = m_numeratorCombo->currentIndex() + 1;
    // A combo without a choice has index -1; max turns it into 0, so that at() does not throw.
    change.denominator = kDenominators.at(static_cast<std::size_t>(std::max(0, m_denominatorCombo->currentIndex())));
    change.bMeter = 1;
    // The reverse of ShowChange: item 9 is key 2, which is D.
    change.key = m_keyCombo->currentIndex() - kKeyOffset;
    change.keySecond = 0;
    change.bKey = 1;
    change.nMeasureStart = m_startMeasure - 1;
    m_working.SetMeterKey(change, 0);
    m_working.UpdateMeterKeyTicks();
    FillChangeList();
}

void CMeterKeyDlg::OnDelete() {
    // The row has to be read before FillChangeList clears the selection. Delete is enabled only
    // while a row is selected, so a click comes with a row of 0 or more.
    m_working.RemoveMeterKey(SelectedRow());
    m_working.UpdateMeterKeyTicks();
    FillChangeList();
}

void CMeterKeyDlg::ApplyTo(CSongEdit& edit) const {
    // The list and the flag must both be in the grid before RebuildMeterKey runs, since the
    // rebuild works from them. The dialog's own copy is left unchanged.
    CMeasureInfo& grid = edit.Content().MeasureInfo();
    ReplaceChanges(grid, m_working.GetChanges());
    grid.SetShowChanges(m_working.GetShowChanges());
    RebuildMeterKey(edit);
}
