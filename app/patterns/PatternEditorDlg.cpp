/*
 * Implements one editor for chord and drum patterns: it captures bars of a source track into
 * Patterns, a list of its own, which can be renamed, previewed, loaded and saved. The pattern type
 * selects the engine calls through EngineRoad, and virtual hooks supply a derived dialog's source
 * test and extra fields. Exchange carries values between controls and members, so handlers read
 * before acting and write afterwards. Showing the window or a call to ShowAt takes the start bar
 * and time signature from the cursor. List rows match Patterns by index, and SourceTracks maps the
 * source box's rows to track numbers.
 */
#include "app/patterns/PatternEditorDlg.h"

#include "accomp/ChordManager.h"
#include "accomp/PatternLibrary.h"
#include "app/patterns/PatternListView.h"
#include "dialogs/CommandButton.h"
#include "dialogs/ReportList.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/TempoMap.h"
#include "platform/Reported.h"
#include "platform/gui/FileChooser.h"
#include "shell/ShellServices.h"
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
#include <filesystem>
#include <utility>

namespace {

// Row 0 of the numerator box is 1, so a numerator sits at its value minus 1. SyncToCursor clamps
// to this count to keep that row valid.
constexpr int kNumeratorCount = 16;
constexpr std::array<int, 4> kDenominators = {2, 4, 8, 16};
// The index of 4 in kDenominators; the two have to change together.
constexpr int kQuarterRow = 1;

// The denominator list's row of a beat unit; a unit it does not hold shows as quarters.
int DenominatorRow(int unit) {
    // A unit of 8 gives row 2, while 32 is not held and gives row 1. Only the display falls back:
    // nBeatUnit keeps the song's value, and new patterns receive that.
    const auto* found = std::find(kDenominators.begin(), kDenominators.end(), unit);
    return found == kDenominators.end() ? kQuarterRow : static_cast<int>(found - kDenominators.begin());
}

std::filesystem::path ToPath(const QString& path) { return std::filesystem::path(path.toStdString()); }

// The engine's road for each kind of pattern.
template <class Pattern>
struct EngineRoad;

// The general template has no body, so a pattern type without its own specialization fails to
// compile instead of taking the wrong engine calls.
template <>
struct EngineRoad<midi::CChord> {
    // Returns a reference to the engine's pointer, so the constructor can set it and the
    // destructor can clear it.
    static midi::CPatternWindow*& Slot(midi::PatternWindows& windows) { return windows.chordEditor; }
    static platform::Reported<int> Load(midi::CChordManager& engine, const QString& path,
                                        midi::ChordPatternList& list) {
        return engine.Libraries().LoadChordLibrary(ToPath(path), list, false, false);
    }
    static platform::Reported<int> Save(midi::CChordManager& engine, const QString& path,
                                        const midi::ChordPatternList& list) {
        return engine.Libraries().SaveChordLibrary(ToPath(path), list);
    }
    static void Clear(midi::CChordManager& engine, midi::ChordPatternList& list) { engine.Libraries().ClearChordList(list); }
    static void Preview(midi::CChordManager& engine, const midi::CChord& pattern) {
        engine.Preview().PreviewChordPattern(pattern);
    }
    // Passes on the engine's result, where OnAdd takes 0 to mean that nothing was appended.
    static int Append(midi::ChordPatternList& list, const midi::CChord& pattern) {
        return midi::AppendChordPattern(list, pattern);
    }
};

template <>
struct EngineRoad<midi::CDrum> {
    static midi::CPatternWindow*& Slot(midi::PatternWindows& windows) { return windows.drumEditor; }
    static platform::Reported<int> Load(midi::CChordManager& engine, const QString& path,
                                        midi::DrumPatternList& list) {
        return engine.Libraries().LoadDrumLibrary(ToPath(path), list, false, false);
    }
    static platform::Reported<int> Save(midi::CChordManager& engine, const QString& path,
                                        const midi::DrumPatternList& list) {
        return engine.Libraries().SaveDrumLibrary(ToPath(path), list);
    }
    static void Clear(midi::CChordManager& engine, midi::DrumPatternList& list) { engine.Libraries().ClearDrumList(list); }
    static void Preview(midi::CChordManager& engine, const midi::CDrum& pattern) {
        engine.Preview().PreviewDrumPattern(pattern);
    }
    static int Append(midi::DrumPatternList& list, const midi::CDrum& pattern) {
        return midi::AppendDrumPattern(list, pattern);
    }
};

} // namespace

template <class Pattern>
CPatternEditorDlg<Pattern>::CPatternEditorDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame,
                                              const PatternEditorLayout& layout, CShellServices& services,
                                              midi::CChordManager& engine, Actions actions)
    : CToolWindow(windowTemplate, frame), m_layout(layout), m_services(services), m_engine(engine),
      m_actions(std::move(actions)), m_start(*this, layout.startEdit, layout.startSpin, CSpinEdit::kClamped),
      m_count(*this, layout.countEdit, layout.countSpin, CSpinEdit::kClamped) {
    // The widgets are built before the window is entered in the engine's slot, so a call arriving
    // through the slot finds them in place.
    BuildControls();
    EngineRoad<Pattern>::Slot(m_engine.Cursor().Windows()) = this;
}

template <class Pattern>
CPatternEditorDlg<Pattern>::~CPatternEditorDlg() {
    midi::CPatternWindow*& slot = EngineRoad<Pattern>::Slot(m_engine.Cursor().Windows());
    // Another editor of the same kind may have taken the slot since; its entry is left alone.
    if (slot == this)
        slot = nullptr;
}

// Besides the tab order, the steps depend on each other: BuildRangeGroup lays out the boxes made
// by BuildRangeChoices, and the column at the end needs m_ownFields and m_list.
template <class Pattern>
void CPatternEditorDlg<Pattern>::BuildControls() {
    // The steps make their widgets in this order, which is the tab order.
    BuildRangeChoices();
    QGroupBox* range = BuildRangeGroup();
    BuildOwnFields();
    QHBoxLayout* listCommands = BuildListCommands();
    BuildList();
    QHBoxLayout* rowCommands = BuildRowCommands();

    auto* column = new QVBoxLayout(this);
    column->addWidget(range);
    column->addLayout(m_ownFields);
    column->addLayout(listCommands);
    column->addWidget(m_list, 1);
    column->addLayout(rowCommands);
}

template <class Pattern>
void CPatternEditorDlg<Pattern>::BuildRangeChoices() {
    const PatternEditorLayout& ids = m_layout;
    m_source = Named(new QComboBox(this), ids.sourceBox);
    // This signal comes from a choice by the user and not from setCurrentIndex, so refilling the
    // box does not move the engine's focus.
    connect(m_source, &QComboBox::activated, this, [this] { OnFocusSource(); });
    auto* showOnly = Named(new QCheckBox(this), ids.showOnly);
    connect(showOnly, &QCheckBox::clicked, this, [this] { OnFocusSource(); });
    // The time signature of new patterns is the cursor bar's: the lists only show it.
    m_numerators = Named(new QComboBox(this), ids.numeratorBox);
    for (int numerator = 1; numerator <= kNumeratorCount; ++numerator)
        m_numerators->addItem(QString::number(numerator));
    m_numerators->setCurrentIndex(nBeatsPerBar - 1);
    m_numerators->setEnabled(false);
    m_denominators = Named(new QComboBox(this), ids.denominatorBox);
    for (const int unit : kDenominators)
        m_denominators->addItem(QString::number(unit));
    m_denominators->setCurrentIndex(DenominatorRow(nBeatUnit));
    m_denominators->setEnabled(false);
    m_start.onSpun = [this](int value) { OnStartSpun(value); };
    m_count.onSpun = [this](int value) { OnCountSpun(value); };
}

// The widgets are created as children of the dialog and pass to the group box when its layout
// takes them. The source, check and meter boxes have to exist already.
template <class Pattern>
QGroupBox* CPatternEditorDlg<Pattern>::BuildRangeGroup() {
    const PatternEditorLayout& ids = m_layout;
    auto* group = Named(new QGroupBox(this), ids.rangeGroup);
    auto* range = new QGridLayout(group);
    range->addWidget(Named(new QLabel(this), ids.sourceLabel), 0, 0);
    range->addWidget(m_source, 0, 1, 1, 2);
    range->addWidget(MakeCommandButton(*this, ids.refresh, &CPatternEditorDlg::OnRefresh), 0, 3);
    // The check box has no member of its own and is found again by its id.
    range->addWidget(Control<QCheckBox>(ids.showOnly), 0, 4);
    range->addWidget(Named(new QLabel(this), ids.meterLabel), 1, 0);
    range->addWidget(m_numerators, 1, 1);
    range->addWidget(m_denominators, 1, 2);
    const std::array<std::pair<int, CSpinEdit*>, 2> fields = {{{ids.startLabel, &m_start}, {ids.countLabel, &m_count}}};
    // Row 0 of the array, the start bar, goes to grid row 2 and the count to row 3, leaving
    // columns 3 and 4 there for the buttons added below.
    for (int row = 0; row < 2; ++row) {
        auto* spinRow = new QHBoxLayout;
        spinRow->addWidget(&fields[static_cast<std::size_t>(row)].second->Edit());
        spinRow->addWidget(&fields[static_cast<std::size_t>(row)].second->Spin());
        range->addWidget(Named(new QLabel(this), fields[static_cast<std::size_t>(row)].first), 2 + row, 0);
        range->addLayout(spinRow, 2 + row, 1, 1, 2);
    }
    range->addWidget(MakeCommandButton(*this, ids.previous, &CPatternEditorDlg::OnPrevious), 2, 3);
    range->addWidget(MakeCommandButton(*this, ids.next, &CPatternEditorDlg::OnNext), 2, 4);
    range->addWidget(Named(new QPushButton(this), ids.play), 3, 3);
    range->addWidget(Named(new QPushButton(this), ids.stop), 3, 4);
    // Play and stop go to the callbacks given at construction, not to the engine's pattern
    // preview, which has its own button.
    connect(Control<QPushButton>(ids.play), &QPushButton::clicked, this, [this] { m_actions.play(); });
    connect(Control<QPushButton>(ids.stop), &QPushButton::clicked, this, [this] { m_actions.stop(); });
    return group;
}

template <class Pattern>
void CPatternEditorDlg<Pattern>::BuildOwnFields() {
    m_ownFields = new QGridLayout;
    m_ownFields->addWidget(Named(new QLabel(this), m_layout.nameLabel), 0, 0);
    m_ownFields->addWidget(Named(new QLineEdit(this), m_layout.nameEdit), 0, 1, 1, 4);
}

template <class Pattern>
QHBoxLayout* CPatternEditorDlg<Pattern>::BuildListCommands() {
    auto* listCommands = new QHBoxLayout;
    listCommands->addWidget(MakeCommandButton(*this, m_layout.importButton, &CPatternEditorDlg::OnImport));
    listCommands->addWidget(MakeCommandButton(*this, m_layout.modify, &CPatternEditorDlg::OnModify));
    listCommands->addWidget(MakeCommandButton(*this, m_layout.add, &CPatternEditorDlg::OnAdd));
    return listCommands;
}

template <class Pattern>
void CPatternEditorDlg<Pattern>::BuildList() {
    m_list = MakeReportList(*this, m_layout.list, kColumnWidths, QAbstractItemView::SingleSelection);
    connect(m_list, &QTreeWidget::itemClicked, this, [this] { OnRowChosen(); });
    // OnRowChosen runs first so the name and own fields match the row about to be heard; OnPreview
    // then starts it.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        OnRowChosen();
        OnPreview();
    });
}

template <class Pattern>
QHBoxLayout* CPatternEditorDlg<Pattern>::BuildRowCommands() {
    const PatternEditorLayout& ids = m_layout;
    auto* rowCommands = new QHBoxLayout;
    rowCommands->addWidget(MakeCommandButton(*this, ids.preview, &CPatternEditorDlg::OnPreview));
    rowCommands->addWidget(MakeCommandButton(*this, ids.remove, &CPatternEditorDlg::OnDelete));
    rowCommands->addWidget(MakeCommandButton(*this, ids.clearAll, &CPatternEditorDlg::OnClearAll));
    rowCommands->addWidget(MakeCommandButton(*this, ids.exportButton, &CPatternEditorDlg::OnExport));
    auto* close = Named(new QPushButton(this), kClose);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, [this] { Show(0); });
    rowCommands->addWidget(close);
    return rowCommands;
}

template <class Pattern>
void CPatternEditorDlg<Pattern>::LoadTexts() {
    CToolWindow::LoadTexts();
    LoadControlTexts(m_layout.texts);
    if (auto* close = Control<QAbstractButton>(kClose))
        SetCommonText(*close, kCloseButton);
    SetColumnTitles(*m_list, kColumnTitles);
}

// Keeps bShown in step when the window is hidden by some way other than Show.
template <class Pattern>
void CPatternEditorDlg<Pattern>::hideEvent(QHideEvent* event) {
    bShown = 0;
    CToolWindow::hideEvent(event);
}

template <class Pattern>
void CPatternEditorDlg<Pattern>::Show(int flag) {
    // Only 1 shows the window. Each show starts from fresh fields through Reset, but the patterns
    // collected so far stay in the list.
    bShown = flag == 1 ? 1 : 0;
    if (bShown != 0)
        Reset();
    CToolWindow::Show(bShown != 0);
}

// The tick passed in is not used; SyncToCursor asks the song's work state for the cursor position
// itself.
template <class Pattern>
void CPatternEditorDlg<Pattern>::ShowAt(int /*tick*/) {
    SyncToCursor();
}

template <class Pattern>
void CPatternEditorDlg<Pattern>::Reset() {
    // Comes before the last Exchange, which writes the default name set below into its field.
    SyncToCursor();
    strName = g_LangTexts().Row(kDefaultNameRow);
    FillList();
    FillSourceTracks();
    Exchange(false);
}

template <class Pattern>
void CPatternEditorDlg<Pattern>::SyncToCursor() {
    CMusicScore& song = m_services.Song().GetMusicScore();
    const CMeasureInfo& grid = song.GetMeasureInfo();
    int measure = 0;
    // An empty grid has no measure to clamp to, so the former time signature stays and the start
    // bar becomes 1.
    if (grid.GetMeasureCount() > 0) {
        // A cursor beyond the last measure counts as being in it: with 8 measures, index 10
        // becomes 7 and the start bar shows 8.
        measure = std::clamp(grid.TickToMeasure(m_services.Work().CursorTick()), 0, grid.GetMeasureCount() - 1);
        nBeatsPerBar = std::clamp<int>(grid.GetMeasure(measure).numerator, 1, kNumeratorCount);
        nBeatUnit = grid.GetMeasure(measure).denominator;
    }
    m_numerators->setCurrentIndex(nBeatsPerBar - 1);
    m_denominators->setCurrentIndex(DenominatorRow(nBeatUnit));
    nStartBar = measure + 1;
    // The upper bound is never below the start bar, so the value written afterwards fits even if
    // the song reports fewer bars.
    m_start.SetRange(1, std::max(song.GetBarCount(), nStartBar));
    // Each sync puts the count back to one bar, whatever was chosen before.
    nBarCount = 1;
    m_count.SetRange(1, kMaxBarCount);
    Exchange(false);
}

// When reading, the check box is taken first, then start, count and name, and the first failure
// ends it. A bad count thus leaves nStartBar new but nBarCount, strName and the derived dialog's
// fields old. No result is returned, so callers carry on with the members as they then are.
template <class Pattern>
void CPatternEditorDlg<Pattern>::Exchange(bool save) {
    DDX_Check(*Control<QAbstractButton>(m_layout.showOnly), bShowOnly, save);
    auto& name = *Control<QLineEdit>(m_layout.nameEdit);
    if (save) {
        if (!m_start.Read(*this))
            return;
        nStartBar = m_start.Value();
        if (!m_count.Read(*this))
            return;
        nBarCount = m_count.Value();
        if (!DDX_Text(name, strName, true))
            return;
    } else {
        m_start.Write(nStartBar);
        m_count.Write(nBarCount);
        DDX_Text(name, strName, false);
    }
    ExchangeOwnFields(save);
}

template <class Pattern>
void CPatternEditorDlg<Pattern>::FillSourceTracks() {
    // Keeps clear, addItem and setCurrentIndex from signalling while the rows and SourceTracks do
    // not yet match.
    const QSignalBlocker quiet(m_source);
    SourceTracks.clear();
    m_source->clear();
    const CMusicScore& song = m_services.Song().GetMusicScore();
    int chosen = 0;
    for (int index = 0; index < song.GetTrackCount(); ++index) {
        const midi::CMidiTrack* track = m_services.Song().GetTrack(index);
        const int channel = track->GetChannel();
        // Tracks with a negative channel are left out before the derived dialog's test is asked.
        // If tracks 1 and 3 pass, SourceTracks is {1, 3} and row 1 means track 3.
        if (channel < 0 || !IsSourceChannel(channel))
            continue;
        // The size before the push is the row this track will get. If the current track is not
        // listed, chosen stays 0 and the first source is selected.
        if (index == song.GetCurrentTrack())
            chosen = static_cast<int>(SourceTracks.size());
        SourceTracks.push_back(index);
        m_source->addItem(QStringLiteral("%1:").arg(index) + track->GetName());
    }
    m_source->setCurrentIndex(SourceTracks.empty() ? -1 : chosen);
}

template <class Pattern>
int CPatternEditorDlg<Pattern>::GetSourceTrackIndex() const {
    const int row = m_source->currentIndex();
    // Gives the song's track number and not the row, or -1 when the box is empty or its row has no
    // entry.
    return row < 0 || row >= static_cast<int>(SourceTracks.size()) ? -1 : SourceTracks[static_cast<std::size_t>(row)];
}

template <class Pattern>
const midi::CMidiTrack* CPatternEditorDlg<Pattern>::GetSourceTrack() {
    // Reads the controls as a side effect, so the members may change during this call.
    Exchange(true);
    const int index = GetSourceTrackIndex();
    return index < 0 ? nullptr : m_services.Song().GetTrack(index);
}

template <class Pattern>
void CPatternEditorDlg<Pattern>::FillList() {
    FillPatternListView(*m_list, Patterns);
}

template <class Pattern>
int CPatternEditorDlg<Pattern>::SelectedRow() const {
    // The global qualifier is needed because this method hides the free function of the same name.
    // A row beyond the list gives -1, and a negative one is passed through.
    const int row = ::SelectedRow(*m_list);
    return row < static_cast<int>(Patterns.size()) ? row : -1;
}

template <class Pattern>
void CPatternEditorDlg<Pattern>::SelectRow(int row) {
    // Qt returns null for an index outside the list, so calling this with -1 does nothing;
    // OnDelete relies on that.
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    if (item == nullptr)
        return;
    m_list->setCurrentItem(item);
    item->setSelected(true);
    m_list->scrollToItem(item);
}

// Builds the pattern's header from the fields and the song, lets the derived dialog adjust it,
// then captures the notes. Leaving early at any check adds nothing to Patterns.
template <class Pattern>
void CPatternEditorDlg<Pattern>::OnAdd() {
    Exchange(true);
    CMusicScore& song = m_services.Song().GetMusicScore();
    // The start bar has to lie within the song: in a song of 8 bars, start bar 9 compares 8 with 7
    // and ends here.
    if (nStartBar - 1 > song.GetBarCount() - 1)
        return;
    Pattern pattern;
    pattern.strName = strName;
    midi::PatternHeader& header = pattern.header;
    header = midi::PatternHeader{};
    // The tempo is the one at the cursor, which need not stand in the chosen start bar.
    header.nTempo = song.GetTempoMap().GetBpmAt(m_services.Work().CursorTick(), true);
    // The header keeps these numbers in 8 bits, so the count is brought into its range before the
    // cast.
    header.nBars = static_cast<std::int8_t>(std::clamp(nBarCount, 1, kMaxBarCount));
    header.nBeatsPerBar = static_cast<std::int8_t>(nBeatsPerBar);
    header.nBeatUnit = static_cast<std::int8_t>(nBeatUnit);
    // Runs after the header is reset, which would undo it, and before the capture, which is handed
    // this same header.
    ShapeNewPattern(pattern);
    const midi::CMidiTrack* source = GetSourceTrack();
    if (source == nullptr)
        return;
    m_engine.Preview().StopPatternPreview();
    pattern.CaptureFromTrack(*source, nStartBar - 1, header, m_engine.Settings().AdaptToMode);
    // A result of 0 leaves the list and the selection as they were.
    if (EngineRoad<Pattern>::Append(Patterns, pattern) == 0)
        return;
    FillList();
    m_list->setFocus();
    // The new pattern is taken to be the last one, so its row is the new size minus 1.
    SelectRow(static_cast<int>(Patterns.size()) - 1);
    Exchange(false);
}

// Changes the name and whatever the derived dialog's hook writes. This method does not touch the
// tempo, bar count or notes; different bars need a new capture through OnAdd.
template <class Pattern>
void CPatternEditorDlg<Pattern>::OnModify() {
    Exchange(true);
    const int row = SelectedRow();
    if (row < 0)
        return;
    Pattern& pattern = Patterns[static_cast<std::size_t>(row)];
    pattern.strName = strName;
    ModifyOwnFields(pattern);
    // The name's cell is updated in place, so the list need not be rebuilt and the rows keep their
    // places.
    m_list->topLevelItem(row)->setText(1, strName);
    SelectRow(row);
    Exchange(false);
}

template <class Pattern>
void CPatternEditorDlg<Pattern>::OnRowChosen() {
    // Stops the preview even when no row is selected, so a click on the list silences the former
    // pattern.
    m_engine.Preview().StopPatternPreview();
    const int row = SelectedRow();
    if (row < 0)
        return;
    const Pattern& pattern = Patterns[static_cast<std::size_t>(row)];
    // The chosen pattern's name becomes the current one, so an Add that follows starts from it
    // instead of the default name.
    strName = pattern.strName;
    TakeOwnFields(pattern);
    Exchange(false);
}

template <class Pattern>
void CPatternEditorDlg<Pattern>::OnPreview() {
    const int row = SelectedRow();
    // With nothing selected the method returns before the stop, so a running preview plays on.
    if (row < 0)
        return;
    m_engine.Preview().StopPatternPreview();
    EngineRoad<Pattern>::Preview(m_engine, Patterns[static_cast<std::size_t>(row)]);
}

template <class Pattern>
void CPatternEditorDlg<Pattern>::OnDelete() {
    // The preview is stopped before the pattern it may have come from is erased.
    m_engine.Preview().StopPatternPreview();
    const int row = SelectedRow();
    if (row < 0)
        return;
    Patterns.erase(Patterns.begin() + row);
    // A full refill gives the later rows their new numbers and keeps them equal to the indexes in
    // Patterns.
    FillList();
    // The selection stays at the same place or moves to the new last row: deleting row 2 of three
    // selects row 1. Deleting the only pattern gives -1, which selects nothing.
    SelectRow(std::min(row, static_cast<int>(Patterns.size()) - 1));
}

template <class Pattern>
void CPatternEditorDlg<Pattern>::OnClearAll() {
    m_list->clear();
    // Goes through the engine's clear for this kind of pattern, not a plain clear of the
    // container.
    EngineRoad<Pattern>::Clear(m_engine, Patterns);
    Exchange(false);
}

template <class Pattern>
void CPatternEditorDlg<Pattern>::OnImport() {
    const QString filter = QString::fromUtf8(m_layout.filter);
    const QString path = m_actions.chooser().ChooseOpenFile(this, m_services.Settings().StylesFolder(), filter);
    // An empty path means that no file was chosen, and a running preview is then left alone.
    if (path.isEmpty())
        return;
    m_engine.Preview().StopPatternPreview();
    // This method does not empty Patterns first; the list is refilled whatever the load's result.
    platform::ShowBox(EngineRoad<Pattern>::Load(m_engine, path, Patterns));
    FillList();
}

template <class Pattern>
void CPatternEditorDlg<Pattern>::OnExport() {
    const QString filter = QString::fromUtf8(m_layout.filter);
    const QString path =
        m_actions.chooser().ChooseSaveFile(this, m_services.Settings().StylesFolder(), QString(), filter);
    if (path.isEmpty())
        return;
    // Writes the whole list, not just the selected row, and shows what the engine reports about
    // the save.
    platform::ShowBox(EngineRoad<Pattern>::Save(m_engine, path, Patterns));
}

// Moves the start by a whole range, so stepping goes through the song in blocks of nBarCount. The
// fields are read first, so a count just typed sets the size of the step.
template <class Pattern>
void CPatternEditorDlg<Pattern>::MoveRange(int direction) {
    Exchange(true);
    const int bars = m_services.Song().GetMusicScore().GetBarCount();
    // With 10 bars and a count of 4, start 5 goes to 9 and then to 10, since 13 is cut to the last
    // bar. Going back from 3 gives -1, raised to 1. The outer limit also gives 1 for a song
    // without bars.
    nStartBar = std::max(std::min(nStartBar + direction * nBarCount, bars), 1);
    m_engine.Cursor().GotoBar(nStartBar - 1, 0, direction > 0 ? 1 : 0);
    Exchange(false);
}

template <class Pattern>
void CPatternEditorDlg<Pattern>::OnNext() {
    MoveRange(1);
}

template <class Pattern>
void CPatternEditorDlg<Pattern>::OnPrevious() {
    MoveRange(-1);
}

template <class Pattern>
void CPatternEditorDlg<Pattern>::OnStartSpun(int value) {
    // Compared before nStartBar is overwritten, as afterwards the direction would be lost.
    const int forward = value > nStartBar ? 1 : 0;
    nStartBar = value;
    m_start.Spin().setFocus();
    Exchange(false);
    m_engine.Cursor().GotoBar(nStartBar - 1, 0, forward);
}

template <class Pattern>
void CPatternEditorDlg<Pattern>::OnCountSpun(int value) {
    nBarCount = value;
    m_count.Spin().setFocus();
    Exchange(false);
    // The start has not moved, but the cursor is sent to it again, with forward set even when the
    // count shrank.
    m_engine.Cursor().GotoBar(nStartBar - 1, 0, 1);
}

template <class Pattern>
void CPatternEditorDlg<Pattern>::OnRefresh() {
    // The tracks are listed anew first, because the focus below goes by the row then chosen: the
    // current track if it is a source, otherwise the first one listed.
    FillSourceTracks();
    Exchange(false);
    Exchange(true);
    m_engine.Cursor().FocusPatternTrack(GetSourceTrackIndex(), bShowOnly != 0);
}

// Serves both the source box and the check box, so a change in either passes the pair to the
// engine. With no source listed the track index passed is -1.
template <class Pattern>
void CPatternEditorDlg<Pattern>::OnFocusSource() {
    Exchange(true);
    m_engine.Cursor().FocusPatternTrack(GetSourceTrackIndex(), bShowOnly != 0);
}

// The member bodies are in this source file, so other files link against these two instantiations.
// A further pattern type needs a line here and its own EngineRoad.
template class CPatternEditorDlg<midi::CChord>;
template class CPatternEditorDlg<midi::CDrum>;
