/*
 * Fills a list with rows about the current song's events or symbols and writes text dumps of that
 * song. The controls' signals end in OnCommand, which copies the boxes and radio buttons into
 * members where a command needs them, then refills the list, redraws the score or passes the id
 * on. FillList chooses the row builder from m_listMode and, outside the page mode, asks
 * SelectedTrack for the track. SelectedTrack relies on m_trackIndices, which FillTrackCombo
 * rebuilds together with the combo so that both keep the same order. The song is fetched through
 * its callback each time and is never stored.
 */
#include "dialogs/AatestDlg.h"

#include "layout/SongPages.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SymbolBase.h"
#include "model/TimeGrid.h"
#include "platform/Reported.h"
#include "platform/gui/FileChooser.h"
#include "render/NotationPainter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

// The order here is the order on screen, five buttons to a row. A new id without its own case in
// OnCommand goes to the frame.
const CDialogImpl::FixedText CAatestDlg::kButtons[] = {
    {kMidiInfo, "MIDI信息"},
    {kOpenCasm, "Open Casm File"},
    {kShowCasm, "Show Casm dlg"},
    {kConvertToMidi, "T3:ConvertToMidiFileMode"},
    {kRefresh, "刷新"},
    {kStyleToOwnFormat, "TT1:open sff file,and save to sy"},
    {kNewSongFromStyle, "TT2:New song from style"},
    {kReadOwnStyle, "TT3:Open sy and Acc"},
    {kWebVersion, "写网络版本号"},
    {kVstTest, "Vst Test"},
};
// These ids must stay consecutive and in the order of ListMode, because the mode is computed as
// the id minus kModeEvents.
const CDialogImpl::FixedText CAatestDlg::kModeTexts[] = {
    {kModeEvents, "midi事件"},
    {kModeNumbered, "音轨简谱符号"},
    {kModeStaff, "音轨五线谱符号"},
    {kModePages, "页面符号"},
};

namespace {

// Every column is as wide as its title and this much; the modes then set
// their first columns.
constexpr int kTitleMargin = 15;

// Kinds count from 1, so the name of kind k stands at index k - 1.
constexpr std::array<const char*, 12> kKindNames = {
    "SelfSembolCtrls", "BarLineCtrl", "GraphCtrl",     "LineCtrl",     "ArcNCtrl",      "LabelCtrl",
    "FreeNoteCtrl",    "OrnamentCtrl", "PictureCtrl", "PageMeterCtrl", "MultiBarCtrl", "SymbolCtrl",
};

// Kind 1 gives "1:SelfSembolCtrls" and kind 12 gives "12:SymbolCtrl"; 0, 13 or a negative kind
// falls through to "OtherCtrls" with its number still shown.
QString KindName(int kind) {
    if (kind >= 1 && kind <= static_cast<int>(kKindNames.size()))
        return QStringLiteral("%1:%2").arg(kind).arg(QString::fromLatin1(kKindNames[static_cast<std::size_t>(kind - 1)]));
    return QStringLiteral("%1:OtherCtrls").arg(kind);
}

QString RowKindName(int binding) {
    if (binding == kNumberedRows)
        return QStringLiteral("%1:简").arg(binding);
    if (binding == kStaffRows)
        return QStringLiteral("%1:线").arg(binding);
    return QStringLiteral("%1:无").arg(binding);
}

// The measure is counted from 0 and printed from 1, while beat and step are printed as they come.
// A grid without measures is not asked at all, and the result is then "1:0:0".
QString MeasureBeatStep(const CMeasureInfo& grid, int tick) {
    int measure = 0;
    int beat = 0;
    int step = 0;
    if (grid.GetMeasureCount() > 0)
        TickToMeasureBeatStep(grid, tick, GridRounding::kNearest, measure, beat, step);
    return QString::asprintf("%d:%d:%d", measure + 1, beat, step);
}

// Rounds rather than cuts off, so 12.6 shows as "13".
QString Whole(double value) { return QString::asprintf("%.0f", value); }

// A state of a check box as the members keep it: 0 to 2.
int StateOf(const QCheckBox& box) { return static_cast<int>(box.checkState()); }

// Qt numbers the states 0 unchecked, 1 partial and 2 checked, so a ticked box is 2 and not 1. The
// range test keeps a stray number from being cast to a state that does not exist.
void SetState(QCheckBox& box, int state) {
    box.setCheckState(state >= 0 && state <= 2 ? static_cast<Qt::CheckState>(state) : Qt::Unchecked);
}

} // namespace

// The controls that later code needs are made in the initialiser list, so they exist before any
// connection or fill below uses them. Qt's parent links own them, and the member pointers only
// refer to them.
CAatestDlg::CAatestDlg(Services services, QWidget& window)
    : CDialogImpl({.id = kDialogId, .child = true}, &window), m_services(std::move(services)),
      m_tracks(Named(new QComboBox(this), kTrackCombo)), m_list(Named(new QTreeWidget(this), kList)),
      m_noteFramesBox(Named(new QCheckBox(QStringLiteral("显示音符绘制边框"), this), kNoteFrames)),
      m_symbolFramesBox(Named(new QCheckBox(QStringLiteral("显示符号绘制边框"), this), kSymbolFrames)),
      m_modes(new QButtonGroup(this)) {
    auto* buttons = new QGridLayout;
    int place = 0;
    for (const FixedText& button : kButtons) {
        auto* control = Named(new QPushButton(QString::fromUtf8(button.text), this), button.id);
        // Place 4 is row 0, column 4, and place 5 starts row 1 at column 0.
        buttons->addWidget(control, place / 5, place % 5);
        ++place;
        // The id is copied into the lambda, which outlives the loop's reference.
        connect(control, &QPushButton::clicked, this, [this, id = button.id] { OnCommand(id); });
    }
    auto* modes = new QGroupBox(QStringLiteral("显示类型"), this);
    auto* modeRow = new QHBoxLayout(modes);
    for (const FixedText& mode : kModeTexts) {
        auto* radio = Named(new QRadioButton(QString::fromUtf8(mode.text), modes), mode.id);
        // The group id equals the command id, so idClicked can feed OnCommand directly and
        // ReadControls can compute the mode from checkedId.
        m_modes->addButton(radio, mode.id);
        modeRow->addWidget(radio);
    }
    // The signals used here and below (idClicked, clicked, activated) follow user actions, not
    // changes made by code. FillTrackCombo and SetControls can therefore set the controls without
    // running OnCommand again.
    connect(m_modes, &QButtonGroup::idClicked, this, [this](int id) { OnCommand(id); });
    for (QCheckBox* box : {m_noteFramesBox, m_symbolFramesBox})
        connect(box, &QCheckBox::clicked, this, [this, id = box == m_noteFramesBox ? kNoteFrames : kSymbolFrames] {
            OnCommand(id);
        });
    connect(m_tracks, &QComboBox::activated, this, [this] { OnCommand(kTrackCombo); });
    auto* options = new QHBoxLayout;
    options->addWidget(new QLabel(QStringLiteral("音轨:"), this));
    options->addWidget(m_tracks, 1);
    options->addWidget(m_noteFramesBox);
    options->addWidget(m_symbolFramesBox);
    auto* ok = Named(new QPushButton(QStringLiteral("确定"), this), 1);
    auto* cancel = Named(new QPushButton(QStringLiteral("取消"), this), 2);
    connect(ok, &QPushButton::clicked, this, [this] { OnCommand(1); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCommand(2); });
    options->addWidget(ok);
    options->addWidget(cancel);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setAllColumnsShowFocus(true);
    // Lets the tree skip measuring each row, which matters for long event lists. It requires that
    // all rows have the same height.
    m_list->setUniformRowHeights(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(options);
    layout->addWidget(modes);
    // The list takes what the window gains.
    layout->addWidget(m_list, 1);
    resize(DialogUnitsToPixels(420, 300, fontMetrics()));
    // The painter's values are taken before SetControls runs, so the boxes open showing what is
    // really drawn. Without a painter both stay 0.
    if (m_services.painter != nullptr) {
        m_noteFrames = m_services.painter->Frames().notes;
        m_symbolFrames = m_services.painter->Frames().symbols;
    }
    // Only the combo and the controls are filled here; the list stays empty until a mode or track
    // is chosen.
    FillTrackCombo();
    SetControls();
}

void CAatestDlg::OnCommand(int id) {
    switch (id) {
    case 1:
    case 2:
        // Hides the top-level window around this pane. Both ids do the same, and Cancel takes
        // nothing back.
        window()->hide();
        return;
    case kMidiInfo:
        ChooseDumpFile();
        return;
    case kRefresh:
        // The controls are read first so that SetControls puts back what the user had set. The
        // list keeps its present rows.
        ReadControls();
        FillTrackCombo();
        SetControls();
        return;
    case kNoteFrames:
    case kSymbolFrames:
        // Both boxes are read, but only the clicked one is written to the painter, so the other
        // painter setting is not overwritten. The redraw comes last because it has to see the new
        // value.
        ReadControls();
        if (m_services.painter != nullptr) {
            if (id == kNoteFrames)
                m_services.painter->Frames().notes = m_noteFrames;
            else
                m_services.painter->Frames().symbols = m_symbolFrames;
        }
        if (m_services.refreshScore)
            m_services.refreshScore();
        return;
    case kModeEvents:
    case kModeNumbered:
    case kModeStaff:
    case kModePages:
        // FillList goes by m_listMode and not by the radio buttons, so the members must be updated
        // first.
        ReadControls();
        FillList();
        return;
    case kTrackCombo:
        // SelectedTrack reads the combo itself, so no members need updating here.
        FillList();
        return;
    default:
        if (m_services.frameCommand)
            m_services.frameCommand(id);
        return;
    }
}

void CAatestDlg::ReadControls() {
    m_noteFrames = StateOf(*m_noteFramesBox);
    m_symbolFrames = StateOf(*m_symbolFramesBox);
    // With no button checked the id is -1 and the previous mode stays. For example, 3625 - 3623
    // gives 2, the staff symbols.
    if (const int checked = m_modes->checkedId(); checked >= kModeEvents && checked <= kModePages)
        m_listMode = checked - kModeEvents;
}

void CAatestDlg::SetControls() {
    SetState(*m_noteFramesBox, m_noteFrames);
    SetState(*m_symbolFramesBox, m_symbolFrames);
    if (QAbstractButton* mode = m_modes->button(kModeEvents + m_listMode))
        mode->setChecked(true);
}

void CAatestDlg::FillTrackCombo() {
    // Both are emptied before the song is asked for, so without a song the combo has no selection
    // and SelectedTrack answers null.
    m_tracks->clear();
    m_trackIndices.clear();
    CMusicScore* song = m_services.song ? m_services.song() : nullptr;
    if (song == nullptr)
        return;
    for (int track = 0; track < song->GetTrackCount(); ++track) {
        m_trackIndices.push_back(track);
        m_tracks->addItem(QString::asprintf("%d:", track) + song->GetTrack(track)->GetName());
    }
    // The merged track gets a combo entry but no number in m_trackIndices; that difference is how
    // SelectedTrack recognises it.
    if (midi::CMidiTrack* merged = song->GetMergedTrack())
        m_tracks->addItem(merged->GetName());
    // Clamps to the last entry: with three tracks and a merged one, a current track of 7 selects
    // entry 3. An empty combo gives -1, which Qt takes as no selection.
    m_tracks->setCurrentIndex(std::min(song->GetCurrentTrack(), m_tracks->count() - 1));
}

const midi::CMidiTrack* CAatestDlg::SelectedTrack() const {
    CMusicScore* song = m_services.song ? m_services.song() : nullptr;
    const int entry = m_tracks->currentIndex();
    if (song == nullptr || entry < 0)
        return nullptr;
    if (entry < static_cast<int>(m_trackIndices.size())) {
        const int track = m_trackIndices[static_cast<std::size_t>(entry)];
        // The song may have lost tracks or been replaced since the combo was filled, so the stored
        // number is checked against the present count.
        return track < song->GetTrackCount() ? song->GetTrack(track) : nullptr;
    }
    // An index past the numbered entries can only be the merged one: with three tracks, that is
    // entry 3.
    return song->GetMergedTrack();
}

// Each column first gets its title's width, then the given widths replace the leading ones. The
// list may be shorter than the titles: the page mode gives six widths for ten columns, so the last
// four keep their title widths.
void CAatestDlg::SetColumns(const QStringList& titles, std::initializer_list<int> widths) {
    m_list->setColumnCount(static_cast<int>(titles.size()));
    m_list->setHeaderLabels(titles);
    const QFontMetrics metrics = m_list->header()->fontMetrics();
    for (int column = 0; column < titles.size(); ++column)
        m_list->setColumnWidth(column, metrics.horizontalAdvance(titles[column]) + kTitleMargin);
    int column = 0;
    for (int width : widths)
        m_list->setColumnWidth(column++, width);
}

void CAatestDlg::FillList() {
    m_list->clear();
    // Removes the old headers too, so an early return below leaves a blank list and not the
    // columns of the previous mode.
    m_list->setColumnCount(0);
    CMusicScore* song = m_services.song ? m_services.song() : nullptr;
    if (song == nullptr)
        return;
    // Handled before the track is looked up, because page symbols need no selection in the combo.
    if (m_listMode == kPageSymbols) {
        AddPageSymbolRows(*song);
        return;
    }
    const midi::CMidiTrack* track = SelectedTrack();
    if (track == nullptr)
        return;
    if (m_listMode == kEvents)
        AddEventRows(*track);
    else
        AddTrackSymbolRows(*track, m_listMode == kNumberedSymbols ? kNumberedRows : kStaffRows);
}

void CAatestDlg::AddEventRows(const midi::CMidiTrack& track) {
    SetColumns({QStringLiteral("序号"), QStringLiteral("MIDI信息"), QStringLiteral("Ticks"), QStringLiteral("tick"),
                QStringLiteral("M:B:T"), QStringLiteral("Ch"), QStringLiteral("Data1"), QStringLiteral("Data2"),
                QStringLiteral("Dur"), QStringLiteral("EndIndex")},
               {60, 450, 60, 60, 60, 60, 60, 60, 60, 60});
    // A track may belong to no song. Its position cell is then left empty but still added, so the
    // later columns do not shift.
    const CMeasureInfo* grid = track.GetSong() != nullptr ? &track.GetSong()->GetMeasureInfo() : nullptr;
    const midi::CTrackEvents& events = track.Events();
    QList<QTreeWidgetItem*> rows;
    for (int i = 0; i < events.Count(); ++i) {
        const midi::CMidiEvent& event = events.List()[static_cast<std::size_t>(i)];
        QStringList cells = {QString::number(i), event.GetMessage()->ToString(), QString::number(event.GetTick()),
                             QString::number(event.GetDelta()),
                             grid != nullptr ? MeasureBeatStep(*grid, event.GetTick()) : QString(),
                             QString::number(event.GetChannel())};
        // Other events end after the channel, and the tree shows their remaining columns blank.
        if (event.IsNote()) {
            const midi::CChannelMessage& message = *event.AsChannelMessage();
            const auto* note = dynamic_cast<const midi::CNoteOnMessage*>(event.GetMessage());
            cells << QString::number(message.GetData1()) << QString::number(message.GetData2())
                  << QString::number(note != nullptr ? note->GetNoteLength() : 0);
            // The cast alone does not decide: an event that counts as a note-off is labelled so
            // even if its message is a note-on object. Only real note starts are searched for
            // their end.
            if (event.IsNoteOff() || note == nullptr) {
                cells << QStringLiteral("NoteOff");
            } else {
                const int end = events.FindNoteOff(*note, i);
                cells << (end >= 0 ? QString::number(end) : QString::asprintf("%d ???", end));
            }
        }
        rows << new QTreeWidgetItem(cells);
    }
    // The rows are handed over in one call, so the tree updates once; it owns them from then on.
    m_list->addTopLevelItems(rows);
}

void CAatestDlg::AddTrackSymbolRows(const midi::CMidiTrack& track, int binding) {
    const bool named = binding == kNumberedRows;
    SetColumns({QStringLiteral("序号"), QStringLiteral("类型"), QStringLiteral("Ticks"), QStringLiteral("乐谱类型"),
                QStringLiteral("MBT"), QStringLiteral("Ch"), QStringLiteral("w"), QStringLiteral("h"),
                QStringLiteral("OffX"), QStringLiteral("offY")},
               {60, named ? 120 : 100, 60, named ? 100 : 120, 60, 60, 60, 60, 60, 60});
    const CMeasureInfo* grid = track.GetSong() != nullptr ? &track.GetSong()->GetMeasureInfo() : nullptr;
    QList<QTreeWidgetItem*> rows;
    int index = 0;
    for (const auto& symbol : track.GetSymbols()) {
        // Skipped symbols are not counted, so the first column numbers the rows shown and not the
        // positions in the track. If only the third and fifth symbols match, they show as 0 and 1.
        if (symbol->GetPlacement() != binding)
            continue;
        rows << new QTreeWidgetItem(
            {QString::number(index++), named ? KindName(symbol->GetKind()) : QString::number(symbol->GetKind()),
             QString::number(symbol->GetTick()), RowKindName(symbol->GetPlacement()),
             grid != nullptr ? MeasureBeatStep(*grid, symbol->GetTick()) : QString(),
             QString::number(track.GetChannel()), Whole(symbol->GetWidth()), Whole(symbol->GetHeight()),
             Whole(symbol->GetXOffset()), Whole(symbol->GetYOffset())});
    }
    m_list->addTopLevelItems(rows);
}

void CAatestDlg::AddPageSymbolRows(CMusicScore& song) {
    SetColumns({QStringLiteral("序号"), QStringLiteral("页码"), QStringLiteral("符号类型"), QStringLiteral("乐谱类型"),
                QStringLiteral("MBT"), QStringLiteral("border"), QStringLiteral("w"), QStringLiteral("h"),
                QStringLiteral("OffX"), QStringLiteral("offY")},
               {60, 80, 60, 80, 60, 120});
    const CMeasureInfo& grid = song.GetMeasureInfo();
    QList<QTreeWidgetItem*> rows;
    const std::vector<PageSymbolList>& pages = SongPages(song).GetPagesUndo().GetPages();
    for (std::size_t page = 0; page < pages.size(); ++page) {
        // Two counters run here: the row number goes on across pages, while this one restarts on
        // each. After five symbols on the first page, the first symbol of the second shows "05"
        // and "2: 00".
        int index = 0;
        for (const auto& symbol : pages[page].symbols) {
            const platform::Rect& border = symbol->GetPageRect();
            rows << new QTreeWidgetItem(
                {QString::asprintf("%02d", static_cast<int>(rows.size())),
                 QString::asprintf("%d: %02d", static_cast<int>(page) + 1, index++),
                 QString::number(symbol->GetKind()), QString::asprintf("乐谱:%d", symbol->GetPlacement()),
                 MeasureBeatStep(grid, symbol->GetTick()),
                 QString::asprintf("rc:%d,%d,%d,%d", border.left, border.top, border.right, border.bottom),
                 Whole(symbol->GetWidth()), Whole(symbol->GetHeight()), Whole(symbol->GetXOffset()),
                 Whole(symbol->GetYOffset())});
        }
    }
    m_list->addTopLevelItems(rows);
}

// For "MidiInfo.txt" and the suffix "Drawing.txt" the result is "MidiInfoDrawing.txt" in the same
// folder. Only the last extension goes, so "a.b.txt" keeps "a.b".
std::filesystem::path CAatestDlg::DumpBeside(const std::filesystem::path& path, const char* suffix) {
    // The chosen name without its extension, whatever it is (or none).
    return path.parent_path() / (path.stem().string() + suffix);
}

// An empty result means either that there was no song or that the end was reached, so a caller
// cannot tell the two apart.
std::optional<platform::MessageBoxRequest> CAatestDlg::WriteDumps(const std::filesystem::path& path) const {
    CMusicScore* song = m_services.song ? m_services.song() : nullptr;
    if (song == nullptr)
        return std::nullopt;
    if (std::optional<platform::MessageBoxRequest> failed = song->DumpEditLists(path))
        return failed;
    if (m_services.dumpDrawing)
        m_services.dumpDrawing(DumpBeside(path, "Drawing.txt"));
    song->GetMeasureInfo().DumpToFile(DumpBeside(path, "StepsInfo.txt").string());
    // Without the callback the play lists are dumped with an empty set of ranges.
    song->DumpPlayLists(DumpBeside(path, "RepeatInfo.txt"),
                        m_services.playRanges ? m_services.playRanges() : std::vector<PlayRange>{});
    return std::nullopt;
}

void CAatestDlg::ChooseDumpFile() {
    if (m_services.files == nullptr)
        return;
    const QString chosen = m_services.files->ChooseSaveFile(this, QString(), QStringLiteral("MidiInfo.txt"),
                                                            QStringLiteral("MIDI Info Files (*.txt);;All Files (*)"));
    // An empty name ends the command before anything is written.
    if (chosen.isEmpty())
        return;
    platform::ShowBox(WriteDumps(chosen.toStdString()));
}
