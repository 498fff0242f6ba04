/*
 * Runs a chord pattern browser window: it builds the controls, shows the engine's chord library
 * and the matching library files, and hands the chosen pattern or chord to the engine to preview
 * or write. State lives in plain fields, and Exchange moves it between fields and controls, so a
 * command first calls Exchange(true) and one that changes fields ends with Exchange(false). A list
 * row doubles as the index into the vector behind it, so a list has to be refilled whenever its
 * vector changes. Fields count bars and beats from 1 and the engine from 0.
 */
#include "app/patterns/ChordSelectDlg.h"

#include "accomp/AppUtil.h"
#include "accomp/ChordManager.h"
#include "app/patterns/ChordKindNames.h"
#include "app/patterns/PatternBrowserParts.h"
#include "app/patterns/PatternListView.h"
#include "dialogs/ComboText.h"
#include "dialogs/CommandButton.h"
#include "dialogs/ReportList.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/TimeGrid.h"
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
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <exception>

// Pairs of control id and text row, applied by LoadTexts. The filter buttons are addressed as
// kFirstFilter plus an offset because MakeRadioGroup numbers them in sequence. The last two pairs
// give the layout buttons their captions from the text table as well.
const CDialogImpl::ControlText CChordSelectDlg::kControlTexts[] = {
    {kRootBox, 475},         {kKindBox, 476},         {kChordNameLabel, 477},  {kBarLabel, 478},
    {kBeatLabel, 479},       {kInput, 480},           {kClose, 481},           {kClearAll, 482},
    {kClear, 483},           {kPrevious, 484},        {kNext, 485},            {kImport, 486},
    {kPlay, 487},            {kMelodyLabel, 490},     {kDataLabel, 491},       {kAutoClear, 492},
    {kFilesLabel, 493},      {kMeterLabel, 494},      {kSmartMode, 495},       {kFillNext, 496},
    {kAllBars, 497},         {kCountedBars, 498},     {kFirstFilter, 499},     {kFirstFilter + 1, 220},
    {kFirstFilter + 2, 221}, {kFirstFilter + 3, 222}, {kFirstFilter + 4, 223}, {kSectionMode, kSectionModeRow},
    {kBarMode, kBarModeRow},
};

namespace {

// The template's own texts, which no language changes.
const char* const kRootTexts[CChordSelectDlg::kRootCount] = {"C(I,iii)", "bD",       "Dm(II,iv)", "bE",
                                                             "Em(III,v)", "F(IV,vi)", "#F",        "G(V,vii)",
                                                             "bA",        "Am(VI,i)", "bB",        "B(VII,ii)"};

// Qt separates the filters of a file dialog with two semicolons.
constexpr const char* kChordFilter = "Chord Files (*.crd);;All Files (*.*)";
// The melodic accompaniment parts.
constexpr int kFirstChordPart = 1;
// Input and fill accept parts 1 to 6 only. The negative results of CurrentPart fall below that
// range, so the same test also stops a plain track and a missing one.
constexpr int kLastChordPart = 6;
// Root buttons from G on stand for the C pattern moved down: the nearest
// transposition.
constexpr int kFirstRootDown = 7;

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// Radio buttons of one group, numbered from 0 in order: a click turns the
// others off, and the program may turn all of them off (a pattern of no known
// chord kind), which Qt's own exclusive groups refuse.
std::vector<QAbstractButton*> MakeRadioGroup(QWidget& parent, int firstId, int count,
                                             const std::function<void()>& clicked) {
    // The ids run on from firstId, so the enum has to keep that many consecutive values free. The
    // twelve roots, for example, take 3530 to 3541, and 3542 is already the next label.
    std::vector<QAbstractButton*> group;
    for (int i = 0; i < count; ++i) {
        auto* radio = CDialogImpl::Named(new QRadioButton(&parent), firstId + i);
        radio->setAutoExclusive(false);
        group.push_back(radio);
    }
    // Connecting waits for a second loop because each lambda captures the vector by value. In the
    // first loop the early buttons would get a copy that lacks the later ones and could not turn
    // them off.
    for (QAbstractButton* radio : group) {
        QObject::connect(radio, &QAbstractButton::clicked, &parent, [group, radio, clicked] {
            // Without auto-exclusion, clicking a button that is already on switches it off, and
            // this loop switches it on again. setChecked does not emit clicked, so the handler
            // does not call itself.
            for (QAbstractButton* each : group)
                each->setChecked(each == radio);
            // Runs last, when exactly one button is on, so a callback that calls Exchange(true)
            // reads the new choice.
            clicked();
        });
    }
    return group;
}

} // namespace

CChordSelectDlg::CChordSelectDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame, CShellServices& services,
                                 midi::CChordManager& engine, std::function<CFileChooser&()> chooser)
    : CToolWindow(windowTemplate, frame), m_services(services), m_engine(engine), m_chooser(std::move(chooser)),
      m_bar(*this, kBarEdit, kBarSpin), m_beat(*this, kBeatEdit, kBeatSpin), m_count(*this, kCountEdit, kCountSpin) {
    // The controls have to exist first: the texts, the list, Exchange and SetLayoutMode all reach
    // into them.
    BuildControls();
    m_bar.SetRange(1, kMaxBar);
    m_beat.SetRange(1, kMaxBeat);
    m_count.SetRange(1, kMaxBar);
    LoadTexts();
    // The melody tracks, time signatures and library files are listed at
    // every Show: the song may not exist yet.
    FillList();
    Exchange(false);
    // Exchange only writes the fields to the controls. This call applies the default mode 0 to the
    // window itself, hiding the right pane and setting the narrow width.
    SetLayoutMode(nLayoutMode);
    m_engine.Cursor().Windows().chordBrowser = this;
}

CChordSelectDlg::~CChordSelectDlg() {
    // The pointer is cleared only while it still names this window, so a browser registered later
    // keeps its entry.
    if (m_engine.Cursor().Windows().chordBrowser == this)
        m_engine.Cursor().Windows().chordBrowser = nullptr;
}

void CChordSelectDlg::BuildControls() {
    auto* columns = new QHBoxLayout(this);
    // The window's width is the layout mode's; the right pane is cut off, not
    // squeezed, in section mode.
    columns->setSizeConstraint(QLayout::SetNoConstraint);
    QWidget* left = BuildLeftColumn();
    columns->addWidget(left);
    m_rightPane = BuildRightPane();
    columns->addWidget(m_rightPane, 1);
    const int margins = columns->contentsMargins().left() + columns->contentsMargins().right();
    // The left column gets the same width in both layouts, so it does not shift when the right
    // pane appears. With margins of 9 pixels on each side it would be 262 - 18 = 244.
    left->setFixedWidth(kSectionModeWidth - margins);
}

QWidget* CChordSelectDlg::BuildLeftColumn() {
    auto* column = new QWidget(this);
    const auto button = [this, column](int id, void (CChordSelectDlg::*handler)()) {
        return MakeCommandButton(*this, id, handler, column);
    };

    m_melody = Named(new QComboBox(column), kMelodyBox);
    auto* melody = new QHBoxLayout;
    melody->addWidget(Named(new QLabel(column), kMelodyLabel));
    melody->addWidget(m_melody, 1);

    auto* rootBox = Named(new QGroupBox(column), kRootBox);
    m_roots = MakeRadioGroup(*rootBox, kFirstRoot, kRootCount, [this] { OnRootClicked(); });
    auto* roots = new QGridLayout(rootBox);
    for (int i = 0; i < kRootCount; ++i) {
        m_roots[static_cast<std::size_t>(i)]->setText(Utf8(kRootTexts[i]));
        // Two columns of six, filled downwards: index 6 (#F) lands in row 0 of column 1 and index
        // 7 (G) in row 1 below it.
        roots->addWidget(m_roots[static_cast<std::size_t>(i)], i % 6, i / 6);
    }

    auto* kindBox = Named(new QGroupBox(column), kKindBox);
    m_kinds = MakeRadioGroup(*kindBox, kFirstKind, kKindCount, [this] { Exchange(true); });
    auto* kinds = new QGridLayout(kindBox);
    for (int i = 0; i < kKindCount; ++i) {
        m_kinds[static_cast<std::size_t>(i)]->setText(Utf8(kChordKindNames[static_cast<std::size_t>(i)]));
        // Starts disabled; EnableControls turns the kinds on for section mode.
        m_kinds[static_cast<std::size_t>(i)]->setEnabled(false);
        kinds->addWidget(m_kinds[static_cast<std::size_t>(i)], i % 3, i / 3);
    }

    auto* name = new QHBoxLayout;
    name->addWidget(Named(new QLabel(column), kChordNameLabel));
    name->addWidget(Named(new QLabel(column), kChordName), 1);

    auto* smart = Named(new QCheckBox(column), kSmartMode);
    connect(smart, &QCheckBox::clicked, this, [this] { OnSmartMode(); });

    // The button's index in the group is the layout mode: kSectionMode gives 0 and kBarMode, the
    // next id, gives 1. Exchange has to come first in the callback, since it puts the clicked
    // index into nLayoutMode, which is then applied.
    m_layoutButtons = MakeRadioGroup(*column, kSectionMode, 2, [this] {
        Exchange(true);
        SetLayoutMode(nLayoutMode);
    });
    auto* layouts = new QHBoxLayout;
    for (QAbstractButton* mode : m_layoutButtons)
        layouts->addWidget(mode);

    auto* commands = new QGridLayout;
    commands->addWidget(button(kClear, &CChordSelectDlg::OnClear), 0, 0);
    commands->addWidget(button(kInput, &CChordSelectDlg::OnInput), 0, 1);
    commands->addWidget(button(kPrevious, &CChordSelectDlg::OnPrevious), 1, 0);
    commands->addWidget(button(kNext, &CChordSelectDlg::OnNext), 1, 1);

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(melody);
    layout->addWidget(rootBox);
    layout->addWidget(kindBox);
    layout->addLayout(name);
    layout->addWidget(smart);
    layout->addLayout(layouts);
    layout->addLayout(commands);
    layout->addStretch(1);
    return column;
}

QWidget* CChordSelectDlg::BuildRightPane() {
    auto* pane = new QWidget(this);
    const auto button = [this, pane](int id, void (CChordSelectDlg::*handler)()) {
        return MakeCommandButton(*this, id, handler, pane);
    };
    const auto label = [pane](int id) { return Named(new QLabel(pane), id); };
    const auto spinRow = [](CSpinEdit& pair) {
        auto* row = new QHBoxLayout;
        row->addWidget(&pair.Edit());
        row->addWidget(&pair.Spin());
        return row;
    };

    auto* autoClear = Named(new QCheckBox(pane), kAutoClear);
    connect(autoClear, &QCheckBox::clicked, this, [this] { Exchange(true); });
    m_list = MakeReportList(*pane, kList, kColumnWidths, QAbstractItemView::SingleSelection);
    m_list->setAllColumnsShowFocus(true);
    m_list->setRootIsDecorated(false);
    connect(m_list, &QTreeWidget::itemClicked, this, [this] { OnPatternClicked(); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OnPatternDoubleClicked(); });
    m_files = MakeReportList(*pane, kFileList, kFileColumnWidths, QAbstractItemView::SingleSelection);
    // Passes on the row number, which OnLibraryFileOpened uses as an index into LibraryFiles.
    connect(m_files, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { OnLibraryFileOpened(m_files->indexOfTopLevelItem(item)); });
    m_meters = Named(new QComboBox(pane), kMeterBox);
    // currentIndexChanged also reports index changes made by the program, not just the user's. The
    // file list it leads to is therefore created above, before this connection.
    connect(m_meters, &QComboBox::currentIndexChanged, this, [this] { OnLibraryFilesChanged(); });
    m_filters = MakeRadioGroup(*pane, kFirstFilter, kFilterCount, [this] { OnLibraryFilesChanged(); });
    // Index 0 is kAllBars and index 1 is kCountedBars. OnFillNext relies on this order when it
    // tests nRangeMode == 0.
    m_rangeButtons = MakeRadioGroup(*pane, kAllBars, 2, [this] { Exchange(true); });
    // The three spins share OnSpun; the member pointer tells it which field the value belongs to.
    m_bar.onSpun = [this](int value) { OnSpun(&CChordSelectDlg::nBar, m_bar, value); };
    m_beat.onSpun = [this](int value) { OnSpun(&CChordSelectDlg::nBeat, m_beat, value); };
    m_count.onSpun = [this](int value) { OnSpun(&CChordSelectDlg::nBarCount, m_count, value); };

    auto* library = new QHBoxLayout;
    library->addWidget(label(kDataLabel));
    library->addStretch(1);
    library->addWidget(autoClear);
    library->addWidget(button(kClearAll, &CChordSelectDlg::OnClearAll));
    library->addWidget(button(kImport, &CChordSelectDlg::OnImport));

    auto* position = new QGridLayout;
    position->addWidget(label(kBarLabel), 0, 0);
    position->addLayout(spinRow(m_bar), 0, 1);
    position->addWidget(label(kBeatLabel), 0, 2);
    position->addLayout(spinRow(m_beat), 0, 3);
    position->addWidget(button(kPlay, &CChordSelectDlg::OnPlay), 0, 4);
    position->addWidget(button(kFillNext, &CChordSelectDlg::OnFillNext), 1, 0, 1, 2);
    position->addWidget(m_rangeButtons[0], 1, 2);
    position->addWidget(m_rangeButtons[1], 1, 3);
    position->addLayout(spinRow(m_count), 1, 4);

    auto* patterns = new QVBoxLayout;
    patterns->addLayout(library);
    patterns->addWidget(m_list, 1);
    patterns->addLayout(position);

    auto* filters = new QHBoxLayout;
    for (QAbstractButton* filter : m_filters)
        filters->addWidget(filter);
    auto* meter = new QHBoxLayout;
    meter->addWidget(label(kFilesLabel));
    meter->addStretch(1);
    meter->addWidget(label(kMeterLabel));
    meter->addWidget(m_meters);
    auto* close = Named(new QPushButton(pane), kClose);
    close->setDefault(true);
    // Closing only hides the window, so its fields and the loaded library remain for the next
    // Show.
    connect(close, &QPushButton::clicked, this, [this] { Show(0); });
    auto* files = new QVBoxLayout;
    files->addLayout(meter);
    files->addLayout(filters);
    files->addWidget(m_files, 1);
    files->addWidget(close, 0, Qt::AlignRight);

    auto* layout = new QHBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(patterns, 3);
    layout->addLayout(files, 2);
    return pane;
}

void CChordSelectDlg::LoadTexts() {
    CToolWindow::LoadTexts();
    // The root, chord kind and layout buttons keep their template texts in
    // every language.
    LoadControlTexts(kControlTexts);
    // The lists exist only once BuildControls has run, so a call before that skips their titles.
    if (m_list != nullptr)
        SetColumnTitles(*m_list, kColumnTitles);
    if (m_files != nullptr)
        SetColumnTitles(*m_files, kFileColumnTitles);
}

void CChordSelectDlg::hideEvent(QHideEvent* event) {
    // Qt calls this for hiding by any route, not just through Show(0), so bShown cannot stay set
    // on a hidden window.
    bShown = 0;
    CToolWindow::hideEvent(event);
}

bool CChordSelectDlg::Exchange(bool save) {
    bool read = true;
    if (save) {
        // Each number is read on its own: the handler goes on with what it has.
        const auto readInto = [this, &read](CSpinEdit& pair, int& value) {
            // A failed read leaves the field at its last good value and the remaining fields are
            // still taken. If the bar cannot be read but the beat is 3, nBar stays as it was and
            // nBeat becomes 3.
            if (pair.Read(*this))
                value = pair.Value();
            else
                read = false;
        };
        readInto(m_bar, nBar);
        readInto(m_beat, nBeat);
        readInto(m_count, nBarCount);
        strChordName = Control<QLabel>(kChordName)->text();
    } else {
        m_bar.Write(nBar);
        m_beat.Write(nBeat);
        m_count.Write(nBarCount);
        Control<QLabel>(kChordName)->setText(strChordName);
        // A check state outside 0 to 2 is reset to 0 before it is written to its box.
        for (int* box : {&bSmartMode, &bAutoClear}) {
            if (*box < 0 || *box > 2)
                *box = 0;
        }
    }
    // The save flag sets the direction of these calls. In each group the field holds the button's
    // index, so the order in which the buttons were built gives the numbers their meaning.
    DDX_Radio(m_rangeButtons, nRangeMode, save);
    DDX_Radio(m_filters, nPartFilter, save);
    DDX_Radio(m_layoutButtons, nLayoutMode, save);
    DDX_Radio(m_kinds, nChordKind, save);
    DDX_Radio(m_roots, nRootIndex, save);
    DDX_Check(*Control<QAbstractButton>(kSmartMode), bSmartMode, save);
    DDX_Check(*Control<QAbstractButton>(kAutoClear), bAutoClear, save);
    return read;
}

void CChordSelectDlg::EnableControls() {
    const bool section = nLayoutMode == 0;
    // The smart flag counts only in bar mode. If it stays set while the user switches to section
    // mode, the root buttons and the input button are enabled there all the same.
    const bool smart = !section && bSmartMode != 0;
    // In bar mode the kind comes from the selected pattern, and the buttons merely display it.
    for (QAbstractButton* kind : m_kinds)
        kind->setEnabled(section);
    for (QAbstractButton* root : m_roots)
        root->setEnabled(!smart);
    Control<QWidget>(kInput)->setEnabled(!smart);
    // These controls serve OnFillNext alone, so they are enabled exactly when the root buttons and
    // the input button are not.
    for (const int id : {kMelodyLabel, kMelodyBox, kFillNext, kAllBars, kCountedBars})
        Control<QWidget>(id)->setEnabled(smart);
    m_count.SetEnabled(smart);
}

void CChordSelectDlg::SetLayoutMode(int mode) {
    // Any value other than 1 becomes 0, so a stray -1 gives section mode. The field has to be set
    // before EnableControls, which reads it.
    nLayoutMode = mode == 1 ? 1 : 0;
    const bool bars = nLayoutMode == 1;
    m_rightPane->setVisible(bars);
    for (const int id : {kSmartMode, kChordNameLabel, kChordName})
        Control<QWidget>(id)->setVisible(bars);
    EnableControls();
    // The height the user gave it stays; before its first show the window has
    // none of its own yet and takes the one its controls need.
    resize(bars ? kBarModeWidth : kSectionModeWidth, std::max(height(), sizeHint().height()));
}

void CChordSelectDlg::OnSmartMode() {
    // The box has to be read first, because EnableControls decides by bSmartMode and not by the
    // control.
    Exchange(true);
    EnableControls();
}

void CChordSelectDlg::SetPosition(int tick) {
    SetLayoutMode(nLayoutMode);
    ShowAt(tick);
}

void CChordSelectDlg::SetBarBeat(int bar, int beat) {
    // Bar 0, beat 0 shows as 1 and 1. Exchange(false) then rewrites all the controls, so text
    // typed into a number field but not yet read is replaced.
    nBar = bar + 1;
    nBeat = beat + 1;
    Exchange(false);
}

void CChordSelectDlg::ShowAt(int tick) {
    int measure = 0;
    int beat = 0;
    int step = 0;
    // The step within the beat is computed but not used, since the fields hold only bar and beat.
    TickToMeasureBeatStep(m_services.Song().GetMusicScore().GetMeasureInfo(), tick, GridRounding::kTruncate, measure,
                          beat, step);
    SetBarBeat(measure, beat);
}

void CChordSelectDlg::Show(int flag) {
    bShown = flag == 1 ? 1 : 0;
    if (bShown == 0) {
        CToolWindow::Show(false);
        return;
    }
    if (bLibraryNotLoaded != 0) {
        // Read once per run, whatever comes of it; a file that cannot be opened
        // says nothing here.
        bLibraryNotLoaded = 0;
        const QString& path = m_services.Settings().User().chordFile;
        platform::ShowBox(m_engine.Libraries().LoadChordLibrary(LibraryFilePath(path), m_engine.Libraries().ChordLibrary, false, true));
        FillList();
    }
    // The order matters: FillLibraryFiles takes its time signature from the row selected in the
    // combo and from Meters, both of which FillMeters sets up.
    FillMelodyTracks();
    FillMeters();
    FillLibraryFiles();
    CToolWindow::Show(true);
}

void CChordSelectDlg::FillMelodyTracks() {
    FillTrackCombo(*m_melody, m_services.Song().GetMusicScore(), MelodyTracks);
}

void CChordSelectDlg::FillMeters() {
    FillMeterCombo(*m_meters, m_services.Song().GetMusicScore().GetMeasureInfo(), Meters);
}

void CChordSelectDlg::FillLibraryFiles() {
    // With no time signature selected the file list stays as it is. The upper bound keeps the
    // index inside Meters.
    const int row = m_meters->currentIndex();
    if (row < 0 || row >= static_cast<int>(Meters.size()))
        return;
    const auto [numerator, denominator] = Meters[static_cast<std::size_t>(row)];
    QStringList titles;
    for (const int title : kFileColumnTitles)
        titles << g_LangTexts().Row(title);
    // Refills LibraryFiles for this time signature and part filter. The rows are rebuilt from it
    // straight afterwards, so that a double-clicked row still finds its own file.
    CAppUtil::ScanPatternFiles(m_services.Settings().StylesFolder(), numerator, denominator, LibraryFiles, false,
                               nPartFilter);
    FillLibraryFileRows(*m_files, titles, kFileColumnWidths, LibraryFiles, {numerator, denominator});
}

void CChordSelectDlg::OnLibraryFilesChanged() {
    // Brings the clicked filter into nPartFilter before the folder is scanned with it.
    Exchange(true);
    FillLibraryFiles();
}

void CChordSelectDlg::FillList() { FillPatternListView(*m_list, m_engine.Libraries().ChordLibrary); }

std::optional<midi::CChord> CChordSelectDlg::ChosenCopy() const {
    // The row is used directly as the library index, which is why each change of the library in
    // this class is followed by FillList.
    const int row = SelectedRow(*m_list);
    if (row < 0 || row >= static_cast<int>(m_engine.Libraries().ChordLibrary.size()))
        return std::nullopt;
    midi::CChord copy = m_engine.Libraries().ChordLibrary[static_cast<std::size_t>(row)];
    // The target bar is passed to the engine separately, so the copy does not carry the bar number
    // stored in the library.
    copy.header.nBarIndex = 0;
    // With a root index outside 0 to 11 the copy keeps the pattern's own root.
    if (nRootIndex >= 0 && nRootIndex < kRootCount)
        copy.SetRoot(nRootIndex);
    return copy;
}

void CChordSelectDlg::OnPatternClicked() {
    m_engine.Preview().StopPatternPreview();
    OnRootClicked();
}

void CChordSelectDlg::OnRootClicked() {
    // Reads the new root before ChosenCopy uses it; otherwise the name would be formed on the
    // previous root. Without a selected pattern the root is still remembered, while the name and
    // kind stay unchanged.
    Exchange(true);
    const std::optional<midi::CChord> chosen = ChosenCopy();
    if (!chosen)
        return;
    strChordName = chosen->FormatChordName(chosen->header.nRoot);
    // A mode that is no chord kind (a pattern of another kind) leaves every
    // kind button off.
    nChordKind = chosen->header.nMode;
    Exchange(false);
}

void CChordSelectDlg::OnPatternDoubleClicked() {
    m_engine.Preview().StopPatternPreview();
    OnRootClicked();
    // Taken again after OnRootClicked has read the controls, so the preview sounds on the root
    // that is now shown.
    if (const std::optional<midi::CChord> chosen = ChosenCopy())
        m_engine.Preview().PreviewChordPattern(*chosen);
}

void CChordSelectDlg::OnPlay() {
    m_engine.Preview().StopPatternPreview();
    Exchange(true);
    if (const std::optional<midi::CChord> chosen = ChosenCopy())
        m_engine.Preview().PreviewChordPattern(*chosen);
}

int CChordSelectDlg::CurrentPart() const {
    const CMusicScore& song = m_services.Song().GetMusicScore();
    const int index = song.GetCurrentTrack();
    if (index < 0 || index >= song.GetTrackCount()) {
        ShowBrowserMessage(kNoTrackRow);
        // Told apart from a plain track because the user has already seen a message here; callers
        // just return.
        return -2;
    }
    return song.GetTrack(index)->Accompaniment().GetKind();
}

void CChordSelectDlg::Guarded(int failureRow, const std::function<void()>& change) {
    // Only exceptions derived from std::exception become a message; any other type passes through
    // to the caller.
    try {
        change();
    } catch (const std::exception&) {
        // The engine's edit was not committed: the song is as it was.
        ShowBrowserMessage(failureRow);
    }
}

void CChordSelectDlg::OnInput() {
    Exchange(true);
    const int part = CurrentPart();
    if (part < kFirstChordPart || part > kLastChordPart)
        return;
    // Bar mode places the selected library pattern, while section mode needs no selection and
    // works from the root and kind buttons.
    if (nLayoutMode == 1)
        PutPatternAtBar();
    else
        SetChordOnAllParts();
}

void CChordSelectDlg::PutPatternAtBar() {
    Guarded(kInsertFailedRow, [this] {
        // Without a chosen pattern nothing is taken for editing. The pattern
        // goes to the bar's first tick whatever the beat field says.
        if (const std::optional<midi::CChord> chosen = ChosenCopy())
            m_engine.Placed().ApplyChordPatternAtBar(*chosen, nBar - 1, 0);
    });
}

void CChordSelectDlg::SetChordOnAllParts() {
    // The kind can be out of range here, because OnRootClicked copies a pattern's mode into
    // nChordKind even when no button stands for it.
    if (nRootIndex < 0 || nRootIndex >= kRootCount || nChordKind < 0 || nChordKind >= kKindCount)
        return;
    // Gives a shift from -5 to 6: index 6 (#F) stays 6, index 7 (G) becomes 7 - 12 = -5, and index
    // 11 (B) becomes -1.
    const int root = nRootIndex < kFirstRootDown ? nRootIndex : nRootIndex - kRootCount;
    // Every chord part track's pattern at the bar in one undo step.
    Guarded(kInsertFailedRow, [this, root] { m_engine.Placed().SetPatternChordAtAllParts(nBar - 1, root, nChordKind); });
}

void CChordSelectDlg::OnClear() {
    Exchange(true);
    // One comparison covers both negative results, -1 for a plain track and -2 for none.
    if (CurrentPart() < kFirstChordPart)
        return;
    // A bar without a pattern changes nothing and records no step.
    Guarded(kClearFailedRow, [this] { m_engine.Placed().DeletePatternAtBar(nBar - 1, nBeat - 1); });
}

void CChordSelectDlg::OnFillNext() {
    Exchange(true);
    const int part = CurrentPart();
    if (part < kFirstChordPart || part > kLastChordPart)
        return;
    const int row = m_melody->currentIndex();
    // The combo row is an index into MelodyTracks, whose entry is the track number the engine
    // needs. With no row selected the user gets a message and the focus moves to the combo.
    if (row < 0 || row >= static_cast<int>(MelodyTracks.size())) {
        ShowBrowserMessage(kNoMelodyRow);
        m_melody->setFocus();
        return;
    }
    const int melody = MelodyTracks[static_cast<std::size_t>(row)];
    // CurrentPart has already checked this index against the track count, so it names an existing
    // track.
    const int target = m_services.Song().GetMusicScore().GetCurrentTrack();
    // Without a chosen pattern the engine's box says so and nothing changes.
    Guarded(kFillFailedRow, [this, melody, target] {
        platform::ShowBox(m_engine.Placed().FillTrackWithLibraryChords(melody, target, SelectedRow(*m_list), nBar - 1,
                                                              nBarCount, nRangeMode == 0));
    });
}

void CChordSelectDlg::StepBar(int (midi::CPatternCursor::*step)(int&, int&)) {
    // Reads the fields first, so stepping starts from a bar the user has just typed. The engine
    // then changes nBar and nBeat through references, and the last call shows the result.
    Exchange(true);
    StepBrowserPlace(m_engine, step, nBar, nBeat);
    Exchange(false);
}

void CChordSelectDlg::OnPrevious() { StepBar(&midi::CPatternCursor::StepToPreviousBar); }

void CChordSelectDlg::OnNext() { StepBar(&midi::CPatternCursor::StepToNextBar); }

void CChordSelectDlg::OnSpun(int CChordSelectDlg::*field, CSpinEdit& pair, int value) {
    // The count moves the cursor forward to the bar.
    const int forward = TakeSpunValue(this->*field, pair, value, field == &CChordSelectDlg::nBarCount);
    Exchange(false);
    // Whichever field was spun, the cursor goes to nBar and nBeat; the count only affects the last
    // argument.
    m_engine.Cursor().GotoBar(nBar - 1, nBeat - 1, forward);
}

void CChordSelectDlg::LoadLibraryFile(const QString& path, bool replace) {
    // Stored before loading, so the path is kept whatever the load reports. It is the same setting
    // that Show reads for its first load.
    m_services.Settings().User().chordFile = path;
    if (replace)
        m_engine.Libraries().ClearChordList(m_engine.Libraries().ChordLibrary);
    // Without the clearing above, the file's patterns are added to those already in the library.
    platform::ShowBox(m_engine.Libraries().LoadChordLibrary(LibraryFilePath(path), m_engine.Libraries().ChordLibrary, false, false));
    FillList();
}

void CChordSelectDlg::OnImport() {
    Exchange(true);
    m_engine.Preview().StopPatternPreview();
    const QString path =
        m_chooser().ChooseOpenFile(this, m_services.Settings().StylesFolder(), QString::fromUtf8(kChordFilter));
    // An empty path means the dialog was cancelled, and the library and setting stay untouched. An
    // import appends whatever the auto-clear box says; that box applies to files opened from the
    // list.
    if (!path.isEmpty())
        LoadLibraryFile(path, false);
}

void CChordSelectDlg::OnLibraryFileOpened(int row) {
    // indexOfTopLevelItem gives -1 for an item it does not find, and this test turns that away.
    if (row < 0 || row >= static_cast<int>(LibraryFiles.size()))
        return;
    Exchange(true);
    m_engine.Preview().StopPatternPreview();
    m_files->setCurrentItem(m_files->topLevelItem(row));
    // The path is passed as a reference into LibraryFiles, so LoadLibraryFile must not refill that
    // vector while it is using the path.
    LoadLibraryFile(LibraryFiles[static_cast<std::size_t>(row)].path, bAutoClear != 0);
}

void CChordSelectDlg::OnClearAll() {
    // Empties only the loaded library. The stored file path stays, and the list is refilled at
    // once so that no row points past the end.
    m_engine.Libraries().ClearChordList(m_engine.Libraries().ChordLibrary);
    FillList();
}
