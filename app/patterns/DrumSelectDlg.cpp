/*
 * Lets the user pick a pattern from the engine's drum library and place, repeat, clear or preview
 * it. Control values pass through Exchange, which reads them into the members before a command and
 * writes them back after a move. Bars and beats count from 1 in the members and from 0 in calls to
 * the engine. Song edits go through ChangeDrumTrack, which checks the fields and the current track
 * first and turns an exception into a message. List rows serve as indexes into DrumLibrary, Meters
 * and LibraryFiles, so a list has to be refilled when its data changes.
 */
#include "app/patterns/DrumSelectDlg.h"

#include "accomp/AppUtil.h"
#include "accomp/ChordManager.h"
#include "app/patterns/PatternBrowserParts.h"
#include "app/patterns/PatternListView.h"
#include "dialogs/CommandButton.h"
#include "dialogs/ReportList.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "platform/Reported.h"
#include "platform/gui/FileChooser.h"
#include "shell/ShellServices.h"
#include "texts/LangTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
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

const CDialogImpl::ControlText CDrumSelectDlg::kControlTexts[] = {
    {kBarLabel, 544},   {kBeatLabel, 545},  {kImport, 546},     {kClearAll, 547},   {kPlay, 548},
    {kClear, 549},      {kInput, 550},      {kPrevious, 551},   {kNext, 552},       {kFillNext, 553},
    {kDataLabel, 554},  {kAutoClear, 555},  {kFilesLabel, 556}, {kMeterLabel, 557}, {kAllBars, 558},
    {kCountedBars, 559},
};

namespace {

// The accompaniment part of the drum track.
constexpr int kDrumPart = 0;
constexpr const char* kDrumFilter = "Drum Files (*.drm);;All Files (*.*)";

} // namespace

// BuildControls has to come first, because FillList and Exchange use the widgets it creates.
CDrumSelectDlg::CDrumSelectDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame, CShellServices& services,
                               midi::CChordManager& engine, std::function<CFileChooser&()> chooser)
    : CToolWindow(windowTemplate, frame), m_services(services), m_engine(engine), m_chooser(std::move(chooser)),
      m_bar(*this, kBarEdit, kBarSpin), m_beat(*this, kBeatEdit, kBeatSpin), m_count(*this, kCountEdit, kCountSpin) {
    BuildControls();
    m_bar.SetRange(1, kMaxBar);
    // Four beats is a starting bound; SetPosition replaces it with the numerator of the bar it is
    // given.
    m_beat.SetRange(1, 4);
    // The time signatures and library files are listed at every Show: the
    // song may not exist yet.
    FillList();
    Exchange(false);
    // Registers the browser in the engine's window slot as a plain pointer, which the destructor
    // has to take back.
    m_engine.Cursor().Windows().drumBrowser = this;
}

CDrumSelectDlg::~CDrumSelectDlg() {
    // The slot is cleared only while it still names this browser, so another window registered
    // since then is not dropped.
    if (m_engine.Cursor().Windows().drumBrowser == this)
        m_engine.Cursor().Windows().drumBrowser = nullptr;
}

void CDrumSelectDlg::BuildControls() {
    const auto label = [this](int id) { return Named(new QLabel(this), id); };
    const auto spinRow = [](CSpinEdit& pair) {
        auto* row = new QHBoxLayout;
        row->addWidget(&pair.Edit());
        row->addWidget(&pair.Spin());
        return row;
    };

    auto* autoClear = Named(new QCheckBox(this), kAutoClear);
    // A click reads the fields as well as the box, so a number that cannot be read keeps the new
    // tick from reaching bAutoClear.
    connect(autoClear, &QCheckBox::clicked, this, [this] { Exchange(true); });
    m_list = MakeReportList(*this, kList, kColumnWidths, QAbstractItemView::SingleSelection);
    m_list->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("名称"), QStringLiteral("拍号"),
                             QStringLiteral("速度"), QStringLiteral("小节数")});
    m_list->setAllColumnsShowFocus(true);
    connect(m_list, &QTreeWidget::itemClicked, this, [this] { OnPatternClicked(); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OnPlay(); });
    m_files = MakeReportList(*this, kFileList, kFileColumnWidths, QAbstractItemView::SingleSelection);
    connect(m_files, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { OnLibraryFileOpened(m_files->indexOfTopLevelItem(item)); });
    m_meters = Named(new QComboBox(this), kMeterBox);
    // This signal also fires when code changes the row, which is why FillMeterCombo blocks it
    // while filling and Show lists the files itself.
    connect(m_meters, &QComboBox::currentIndexChanged, this, [this] { OnMeterChosen(); });
    m_bar.onSpun = [this](int value) { OnSpun(&CDrumSelectDlg::nBar, m_bar, value); };
    m_beat.onSpun = [this](int value) { OnSpun(&CDrumSelectDlg::nBeat, m_beat, value); };
    m_count.onSpun = [this](int value) { OnSpun(&CDrumSelectDlg::nBarCount, m_count, value); };
    // The order matters: nRangeMode is exchanged against this vector and OnFillNext takes 1 as the
    // counted range, so kCountedBars has to stay second.
    for (const int id : {kAllBars, kCountedBars}) {
        auto* radio = Named(new QRadioButton(this), id);
        connect(radio, &QRadioButton::clicked, this, [this] { Exchange(true); });
        m_rangeButtons.push_back(radio);
    }

    auto* library = new QHBoxLayout;
    library->addWidget(label(kDataLabel));
    library->addStretch(1);
    library->addWidget(autoClear);
    library->addWidget(MakeCommandButton(*this, kClearAll, &CDrumSelectDlg::OnClearAll));
    library->addWidget(MakeCommandButton(*this, kImport, &CDrumSelectDlg::OnImport));

    auto* files = new QGridLayout;
    files->addWidget(label(kFilesLabel), 0, 0);
    files->addWidget(label(kMeterLabel), 0, 1);
    files->addWidget(m_meters, 0, 2);
    files->addWidget(m_files, 1, 0, 1, 3);

    auto* position = new QGridLayout;
    position->addWidget(label(kBarLabel), 0, 0);
    position->addLayout(spinRow(m_bar), 0, 1);
    position->addWidget(label(kBeatLabel), 0, 2);
    position->addLayout(spinRow(m_beat), 0, 3);
    position->addWidget(MakeCommandButton(*this, kPrevious, &CDrumSelectDlg::OnPrevious), 1, 0, 1, 2);
    position->addWidget(MakeCommandButton(*this, kNext, &CDrumSelectDlg::OnNext), 1, 2, 1, 2);
    position->addWidget(MakeCommandButton(*this, kPlay, &CDrumSelectDlg::OnPlay), 0, 4);
    position->addWidget(MakeCommandButton(*this, kFillNext, &CDrumSelectDlg::OnFillNext), 2, 0, 1, 2);
    position->addWidget(m_rangeButtons[0], 2, 2);
    position->addWidget(m_rangeButtons[1], 2, 3);
    position->addLayout(spinRow(m_count), 2, 4);
    position->addWidget(MakeCommandButton(*this, kInput, &CDrumSelectDlg::OnInput), 3, 0, 1, 2);
    position->addWidget(MakeCommandButton(*this, kClear, &CDrumSelectDlg::OnClear), 3, 2, 1, 2);
    auto* close = Named(new QPushButton(this), kClose);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, [this] { Show(0); });
    position->addWidget(close, 3, 4);

    auto* column = new QVBoxLayout(this);
    column->addLayout(library);
    column->addWidget(m_list, 2);
    column->addLayout(files, 1);
    column->addLayout(position);
}

void CDrumSelectDlg::LoadTexts() {
    CToolWindow::LoadTexts();
    LoadControlTexts(kControlTexts);
    if (auto* close = Control<QAbstractButton>(kClose))
        SetCommonText(*close, kCloseButton);
    SetColumnTitles(*m_list, kColumnTitles);
}

void CDrumSelectDlg::hideEvent(QHideEvent* event) {
    // A hide that did not come through Show clears the flag too, so IsShown stays right.
    bShown = 0;
    CToolWindow::hideEvent(event);
}

// Reading stops at the first field that fails and keeps what was read before it: with a bad count,
// nBar and nBeat are already new while nBarCount, the range mode and auto-clear stay old. Callers
// that go on to act on the song or cursor test the result.
bool CDrumSelectDlg::Exchange(bool save) {
    auto& autoClear = *Control<QAbstractButton>(kAutoClear);
    if (save) {
        if (!m_bar.Read(*this))
            return false;
        nBar = m_bar.Value();
        if (!m_beat.Read(*this))
            return false;
        nBeat = m_beat.Value();
        if (!m_count.Read(*this))
            return false;
        nBarCount = m_count.Value();
    } else {
        m_bar.Write(nBar);
        m_beat.Write(nBeat);
        m_count.Write(nBarCount);
        if (bAutoClear < 0 || bAutoClear > 2)
            bAutoClear = 0;
    }
    DDX_Radio(m_rangeButtons, nRangeMode, save);
    DDX_Check(autoClear, bAutoClear, save);
    return true;
}

// The grid counts from 0 and the fields from 1, so a tick in measure 2, beat 1 shows as bar 3,
// beat 2.
void CDrumSelectDlg::SetPosition(int tick) {
    const CMeasureInfo& grid = m_services.Song().GetMusicScore().GetMeasureInfo();
    int measure = 0;
    int beat = 0;
    int rest = 0;
    grid.TickToMeasureBeatTick(tick, measure, beat, rest);
    nBar = measure + 1;
    nBeat = beat + 1;
    // A tick past the last measure has no time signature to read, so four beats are assumed.
    const int numerator = measure < grid.GetMeasureCount() ? grid.GetMeasure(measure).numerator : 4;
    m_bar.SetRange(1, kMaxBar);
    // The bounds are set before Exchange writes the values; the lower limit of 1 keeps the range
    // from being empty should a numerator be 0.
    m_beat.SetRange(1, std::max(numerator, 1));
    m_count.SetRange(1, kMaxBar);
    Exchange(false);
}

void CDrumSelectDlg::SetBarBeat(int bar, int beat) {
    nBar = bar + 1;
    nBeat = beat + 1;
    Exchange(false);
}

// Moves the fields but, unlike SetPosition, leaves the spin ranges as they are.
void CDrumSelectDlg::ShowAt(int tick) {
    int measure = 0;
    int beat = 0;
    int rest = 0;
    m_services.Song().GetMusicScore().GetMeasureInfo().TickToMeasureBeatTick(tick, measure, beat, rest);
    SetBarBeat(measure, beat);
}

void CDrumSelectDlg::Show(int flag) {
    // Only the value 1 shows the window; 2, for instance, hides it just as 0 does.
    bShown = flag == 1 ? 1 : 0;
    if (bShown == 0) {
        CToolWindow::Show(false);
        return;
    }
    if (bLibraryNotLoaded != 0) {
        // A library that cannot be opened says nothing here; it is looked for
        // again at the next show.
        const QString& path = m_services.Settings().User().drumFile;
        // A result of 1 counts as loaded. Any other leaves bLibraryNotLoaded set, and that is what
        // brings about the next try.
        if (platform::ShowBox(m_engine.Libraries().LoadDrumLibrary(LibraryFilePath(path), m_engine.Libraries().DrumLibrary, false, true)) == 1) {
            bLibraryNotLoaded = 0;
            FillList();
        }
    }
    // The time signatures come first, because FillLibraryFiles takes its numerator and denominator
    // from the row chosen here.
    FillMeters();
    FillLibraryFiles();
    CToolWindow::Show(true);
}

void CDrumSelectDlg::FillMeters() {
    FillMeterCombo(*m_meters, m_services.Song().GetMusicScore().GetMeasureInfo(), Meters);
}

void CDrumSelectDlg::FillLibraryFiles() {
    const int row = m_meters->currentIndex();
    // With no time signature chosen the method ends here, and the file list and LibraryFiles keep
    // their former contents.
    if (row < 0 || row >= static_cast<int>(Meters.size()))
        return;
    const auto [numerator, denominator] = Meters[static_cast<std::size_t>(row)];
    QStringList titles;
    for (const char* title : kFileColumnTitles)
        titles << QString::fromUtf8(title);
    // The scan's results and the rows made from them share one order, so OnLibraryFileOpened can
    // use a row number as an index into LibraryFiles.
    CAppUtil::ScanPatternFiles(m_services.Settings().StylesFolder(), numerator, denominator, LibraryFiles, true, 0);
    FillLibraryFileRows(*m_files, titles, kFileColumnWidths, LibraryFiles, {numerator, denominator});
}

void CDrumSelectDlg::OnMeterChosen() { FillLibraryFiles(); }

// Has to follow each load or clear of DrumLibrary, since ChosenPattern takes the selected row as
// the index of the pattern.
void CDrumSelectDlg::FillList() { FillPatternListView(*m_list, m_engine.Libraries().DrumLibrary); }

midi::CDrum* CDrumSelectDlg::ChosenPattern() {
    const int row = SelectedRow(*m_list);
    if (row < 0 || row >= static_cast<int>(m_engine.Libraries().DrumLibrary.size()))
        return nullptr;
    // The pointer returned leads into the engine's own list, so the reset below changes the stored
    // pattern. Use it at once and do not keep it across a load or clear.
    midi::CDrum& pattern = m_engine.Libraries().DrumLibrary[static_cast<std::size_t>(row)];
    pattern.header.nBarIndex = 0;
    return &pattern;
}

bool CDrumSelectDlg::DrumTrackIsCurrent() const {
    const CMusicScore& song = m_services.Song().GetMusicScore();
    const int index = song.GetCurrentTrack();
    if (index < 0 || index >= song.GetTrackCount()) {
        ShowBrowserMessage(kNoTrackRow);
        return false;
    }
    // A current track of another kind gives false without a message; only a missing track is
    // reported above.
    return song.GetTrack(index)->Accompaniment().GetKind() == kDrumPart;
}

// The fields are read before the track is checked, so the change works with the numbers now on
// screen. If either step fails, the change is not run.
void CDrumSelectDlg::ChangeDrumTrack(int failureRow, const std::function<void()>& change) {
    if (!Exchange(true) || !DrumTrackIsCurrent())
        return;
    try {
        change();
    } catch (const std::exception&) {
        // The engine's edit was not committed: the song is as it was.
        ShowBrowserMessage(failureRow);
    }
}

void CDrumSelectDlg::OnInput() {
    ChangeDrumTrack(kInsertFailedRow, [this] {
        // The pattern goes to the bar's first tick whatever the beat field says.
        if (const midi::CDrum* pattern = ChosenPattern())
            m_engine.Placed().ApplyDrumPatternAtBar(*pattern, nBar - 1, 0);
    });
}

void CDrumSelectDlg::OnFillNext() {
    ChangeDrumTrack(kInsertFailedRow, [this] {
        const midi::CDrum* pattern = ChosenPattern();
        if (pattern == nullptr)
            return;
        // Mode 1 fills a counted range: with bar 5 and count 3 the engine gets start index 4 and 3
        // bars. In the other mode the count is ignored.
        if (nRangeMode == 1)
            m_engine.Placed().FillDrumPatternRange(*pattern, nBar - 1, nBarCount);
        else
            m_engine.Placed().FillDrumPatternToEnd(*pattern, nBar - 1);
    });
}

void CDrumSelectDlg::OnClear() {
    // Only the drum track's pattern goes, as only the drum track's are put; a
    // bar without one changes nothing and records no step.
    ChangeDrumTrack(kClearFailedRow, [this] { m_engine.Placed().DeletePatternAtBar(nBar - 1, nBeat - 1); });
}

// Takes the engine's step as a member pointer so both directions share this path. The fields are
// read first, so a bar just typed is where the step starts.
void CDrumSelectDlg::StepBar(int (midi::CPatternCursor::*step)(int&, int&)) {
    if (!Exchange(true))
        return;
    StepBrowserPlace(m_engine, step, nBar, nBeat);
    Exchange(false);
}

void CDrumSelectDlg::OnPrevious() { StepBar(&midi::CPatternCursor::StepToPreviousBar); }

void CDrumSelectDlg::OnNext() { StepBar(&midi::CPatternCursor::StepToNextBar); }

// The member pointer names which of the three numbers was spun. Bar 5 spun down to 4 gives
// direction 0 and bar index 3, whereas a new count gives 1 even when it shrinks.
void CDrumSelectDlg::OnSpun(int CDrumSelectDlg::*field, CSpinEdit& pair, int value) {
    // The count moves the cursor forward to the bar.
    const int forward = TakeSpunValue(this->*field, pair, value, field == &CDrumSelectDlg::nBarCount);
    // Writes the other fields back from the members too, so a number typed there but not yet read
    // is replaced.
    Exchange(false);
    m_engine.Cursor().GotoBar(nBar - 1, nBeat - 1, forward);
}

void CDrumSelectDlg::OnPatternClicked() { m_engine.Preview().StopPatternPreview(); }

void CDrumSelectDlg::OnPlay() {
    // A double click lands here after its first click, and stopping first also lets a repeated
    // Play start the pattern afresh.
    m_engine.Preview().StopPatternPreview();
    if (const midi::CDrum* pattern = ChosenPattern())
        m_engine.Preview().PreviewDrumPattern(*pattern);
}

void CDrumSelectDlg::LoadLibraryFile(const QString& path, bool replace) {
    // The path is stored before the load and whatever its result; it is the same setting from
    // which Show makes its first load.
    m_services.Settings().User().drumFile = path;
    if (replace)
        m_engine.Libraries().ClearDrumList(m_engine.Libraries().DrumLibrary);
    platform::ShowBox(m_engine.Libraries().LoadDrumLibrary(LibraryFilePath(path), m_engine.Libraries().DrumLibrary, false, false));
    // Refills the list whatever the load returned, so that the rows match the library as it now
    // stands.
    FillList();
}

void CDrumSelectDlg::OnImport() {
    const QString path =
        m_chooser().ChooseOpenFile(this, m_services.Settings().StylesFolder(), QString::fromUtf8(kDrumFilter));
    // An empty path means that no file was chosen. An imported file is added to the library
    // whatever the auto-clear box says.
    if (!path.isEmpty())
        LoadLibraryFile(path, false);
    Exchange(false);
}

void CDrumSelectDlg::OnLibraryFileOpened(int row) {
    if (row < 0 || row >= static_cast<int>(LibraryFiles.size()))
        return;
    m_files->setCurrentItem(m_files->topLevelItem(row));
    // Here auto-clear decides: when set, the opened file replaces the library, otherwise its
    // patterns are added.
    LoadLibraryFile(LibraryFiles[static_cast<std::size_t>(row)].path, bAutoClear != 0);
}

void CDrumSelectDlg::OnClearAll() {
    m_engine.Libraries().ClearDrumList(m_engine.Libraries().DrumLibrary);
    FillList();
}
