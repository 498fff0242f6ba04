/*
 * Turns a track, bar and beat fields, a range kind and a pitch range into a tick range on the
 * shared edit selection. The handlers lead to ApplyRange, which works out start and end ticks for
 * the stored choice and passes them to SelectRange, which writes the selection and marks it.
 * ApplyRange reads m_rangeChoice, not the radio buttons, so ReadFields has to run first when a
 * choice changed. While m_filling is set that path does nothing, which lets the code write its own
 * fields. OK and Cancel both apply the range before closing.
 */
#include "dialogs/EditSelectDlg.h"

#include "dialogs/BarPosition.h"
#include "dialogs/ComboText.h"
#include "dialogs/DialogButtons.h"
#include "editing/EditSelection.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/TimeGrid.h"
#include "shell/WorkState.h"
#include "texts/LangTexts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The row's text with its two "%d" replaced by the numbers, in order.
QString FormatRow(int row, int first, int second) {
    // With a row "bar %d, beat %d" and the numbers 3 and 2 the result is "bar 3, beat 2". The
    // second search can start from the front again because the digits put in first hold no "%d". A
    // row with fewer marks simply leaves the remaining numbers out.
    QString text = g_LangTexts().Row(row);
    for (const int number : {first, second}) {
        const qsizetype at = text.indexOf(QLatin1String("%d"));
        if (at < 0)
            break;
        text.replace(at, 2, QString::number(number));
    }
    return text;
}

// The 1-based bar and beat of the tick.
QString PositionText(const CMeasureInfo& grid, int row, int tick) {
    int measure = 0, beat = 0, step = 0;
    // The step is computed but not shown; measure and beat come back 0-based, hence the + 1 below.
    TickToMeasureBeatStep(grid, tick, GridRounding::kNearest, measure, beat, step);
    return FormatRow(row, measure + 1, beat + 1);
}

// Marks the dialog as writing its own fields while it lives; then the flag is
// as it was found.
class CFillGuard {
public:
    // Keeping the earlier value makes guards nest: OnInitDialog sets the flag and calls functions
    // with guards of their own, and these must not clear it before the whole dialog is filled.
    explicit CFillGuard(bool& filling) : m_filling(filling), m_before(filling) { m_filling = true; }
    ~CFillGuard() { m_filling = m_before; }
    CFillGuard(const CFillGuard&) = delete;
    CFillGuard& operator=(const CFillGuard&) = delete;

private:
    bool& m_filling;
    const bool m_before;
};

} // namespace

// The six position pairs must stand in the order of the Position enum (start, end, cursor), bar
// before beat, because Pair and the change handlers find them by index.
CEditSelectDlg::CEditSelectDlg(CMusicScore& song, CEditSelection& selection, CSelectRangeView& view,
                               const CWorkState& work, QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_song(song), m_selection(selection), m_view(view),
      m_work(work), m_positions{{{*this, kStartBarEdit, kStartBarSpin},
                                 {*this, kStartBeatEdit, kStartBeatSpin},
                                 {*this, kEndBarEdit, kEndBarSpin},
                                 {*this, kEndBeatEdit, kEndBeatSpin},
                                 {*this, kCursorBarEdit, kCursorBarSpin},
                                 {*this, kCursorBeatEdit, kCursorBeatSpin}}},
      m_highest(*this, kHighestEdit, kHighestSpin), m_lowest(*this, kLowestEdit, kLowestSpin) {
    BuildControls();
    // SelectRange before any opening keeps the selection's pitch range.
    LoadPitchFilter();
}

CEditSelectDlg::~CEditSelectDlg() = default;

void CEditSelectDlg::BuildControls() {
    const auto label = [this](const ControlText& control) { return Named(new QLabel(this), control.id); };
    // A pair takes three columns: caption, edit and spin. The second pair of a row therefore
    // starts at column 3.
    const auto addPair = [](QGridLayout& grid, QLabel* caption, CSpinEdit& pair, int row, int column) {
        grid.addWidget(caption, row, column);
        grid.addWidget(&pair.Edit(), row, column + 1);
        grid.addWidget(&pair.Spin(), row, column + 2);
    };
    auto* layout = new QVBoxLayout(this);

    auto* trackRow = new QHBoxLayout;
    m_tracks = Named(new QComboBox(this), kTrackCombo);
    trackRow->addWidget(label(kTrackLabel));
    trackRow->addWidget(m_tracks, 1);
    layout->addLayout(trackRow);

    auto* cursorGroup = Named(new QGroupBox(this), kCursorGroup.id);
    auto* cursorGrid = new QGridLayout(cursorGroup);
    // The labels begin with the cursor's, while the Position enum begins with the start, so label
    // indices and position indices do not match.
    addPair(*cursorGrid, label(kPositionLabels[0]), *Pair(kCursor).bar, 0, 0);
    addPair(*cursorGrid, label(kPositionLabels[1]), *Pair(kCursor).beat, 0, 3);
    layout->addWidget(cursorGroup);

    auto* rangeGrid = new QGridLayout;
    addPair(*rangeGrid, label(kPositionLabels[2]), *Pair(kStart).bar, 0, 0);
    addPair(*rangeGrid, label(kPositionLabels[3]), *Pair(kStart).beat, 0, 3);
    addPair(*rangeGrid, label(kPositionLabels[4]), *Pair(kEnd).bar, 1, 0);
    addPair(*rangeGrid, label(kPositionLabels[5]), *Pair(kEnd).beat, 1, 3);
    layout->addLayout(rangeGrid);

    auto* rangeGroup = new QGroupBox(this);
    auto* rangeLayout = new QVBoxLayout(rangeGroup);
    for (std::size_t i = 0; i < m_rangeChoices.size(); ++i) {
        // The ids of the four choices are consecutive, and the index i is also the value of
        // m_rangeChoice that ApplyRange switches on. Inserting a choice means changing both.
        m_rangeChoices[i] = Named(new QRadioButton(rangeGroup), kWholeTrack + static_cast<int>(i));
        // The clicked signal comes from the user, not from setChecked, so setting the choice in
        // code does not select a range.
        connect(m_rangeChoices[i], &QRadioButton::clicked, this, [this] { OnRangeChoice(); });
        rangeLayout->addWidget(m_rangeChoices[i]);
    }
    layout->addWidget(rangeGroup);

    auto* pitchGroup = new QGroupBox(this);
    auto* pitchGrid = new QGridLayout(pitchGroup);
    for (std::size_t i = 0; i < m_pitchChoices.size(); ++i) {
        m_pitchChoices[i] = Named(new QRadioButton(pitchGroup), kAllNotes + static_cast<int>(i));
        connect(m_pitchChoices[i], &QRadioButton::clicked, this, [this] { OnPitchChoice(); });
        pitchGrid->addWidget(m_pitchChoices[i], static_cast<int>(i), 0);
    }
    addPair(*pitchGrid, Named(new QLabel(this), kHighestLabel), m_highest, 2, 0);
    addPair(*pitchGrid, Named(new QLabel(this), kLowestLabel), m_lowest, 3, 0);
    layout->addWidget(pitchGroup);
    AddOkCancel(*this, *layout);

    for (std::size_t i = 0; i < m_positions.size(); ++i) {
        // Bar and beat share one position: entries 4 and 5 both give 2, the cursor.
        const auto position = static_cast<Position>(i / 2);
        m_positions[i].onChanged = [this, position](int) { OnPositionChanged(position); };
    }
    // The captured reference is to the array element, which lives as long as the dialog, and
    // OnSpun compares its address to tell which field was spun.
    for (CSpinEdit& pair : m_positions)
        pair.onSpun = [this, &pair](int) { OnSpun(pair); };
    // Here the loop variable is itself a pointer that ends with the loop, so it is captured by
    // value.
    for (CSpinEdit* pair : {&m_highest, &m_lowest})
        pair->onSpun = [this, pair](int) { OnSpun(*pair); };
    connect(m_tracks, &QComboBox::activated, this, [this](int index) { OnTrackChosen(index); });
}

CEditSelectDlg::PositionPair CEditSelectDlg::Pair(Position position) {
    // For kEnd, which is 1, these are entries 2 (bar) and 3 (beat).
    return {&m_positions[2 * position], &m_positions[2 * position + 1]};
}

void CEditSelectDlg::LoadTexts() {
    const CLangTexts& texts = g_LangTexts();
    setWindowTitle(texts.Row(kCaptionRow));
    Control<QLabel>(kTrackLabel.id)->setText(texts.Row(kTrackLabel.row));
    Control<QGroupBox>(kCursorGroup.id)->setTitle(texts.Row(kCursorGroup.row));
    for (const ControlText& control : kPositionLabels)
        Control<QLabel>(control.id)->setText(texts.Row(control.row));
    for (std::size_t i = 0; i < m_rangeChoices.size(); ++i)
        m_rangeChoices[i]->setText(texts.Row(kRangeChoiceRows[i]));
    for (std::size_t i = 0; i < m_pitchChoices.size(); ++i)
        m_pitchChoices[i]->setText(texts.Row(kPitchChoiceRows[i]));
    Control<QLabel>(kHighestLabel)->setText(texts.Row(kHighestRow));
    Control<QLabel>(kLowestLabel)->setText(texts.Row(kLowestRow));
    SetCommonText(*Control<QAbstractButton>(1), kOkButton);
    SetCommonText(*Control<QAbstractButton>(2), kCancelButton);
}

void CEditSelectDlg::OnInitDialog() {
    m_filling = true;
    FillTrackCombo();
    // Each opening starts with the choice between two positions, whatever was chosen last time.
    m_rangeChoice = 3;
    LoadPitchFilter();
    // Without a selected range the stored kind of pitch choice is dropped in favour of all notes;
    // the stored limits stay in their fields.
    if (m_selection.GetStart() == m_selection.GetEnd())
        m_pitchChoice = 0;
    FillPositionFields();
    // Needs the final m_pitchChoice, so it comes after the pitch filter is loaded and possibly
    // reset.
    EnablePitchFields();
    DDX_Radio(m_rangeChoices, m_rangeChoice, false);
    DDX_Radio(m_pitchChoices, m_pitchChoice, false);
    // From here on user changes reach the selection.
    m_filling = false;
}

void CEditSelectDlg::LoadPitchFilter() {
    const CFillGuard guard(m_filling);
    int highest = 0, lowest = 0;
    // The selection's filter fills m_pitchChoice directly; the radio buttons follow only when
    // DDX_Radio writes them.
    m_selection.GetPitchFilter(m_pitchChoice, highest, lowest);
    m_highest.Write(highest);
    m_lowest.Write(lowest);
}

// The leading :: is needed because this member hides the shared function of the same name.
void CEditSelectDlg::FillTrackCombo() { ::FillTrackCombo(*m_tracks, m_song, m_listedTracks); }

void CEditSelectDlg::FillPositionFields() {
    const CFillGuard guard(m_filling);
    const CMeasureInfo& grid = m_song.GetMeasureInfo();
    int measure = 0, beat = 0, tickInBeat = 0;
    grid.TickToMeasureBeatTick(m_work.CursorTick(), measure, beat, tickInBeat);
    const int bars = m_song.GetTrackBarCount(m_song.GetCurrentTrack());
    // All three beat fields get the beat count of the cursor's bar, since all three are set to the
    // cursor.
    const int beats = BarNumerator(grid, measure + 1);
    for (const Position position : {kStart, kEnd, kCursor}) {
        const PositionPair pair = Pair(position);
        // The end is exclusive, so it may lie one bar further: in a track of 8 bars, bar 9 beat 1
        // is the tick where bar 8 ends.
        pair.bar->SetRange(1, position == kEnd ? bars + 1 : bars);
        pair.beat->SetRange(1, beats);
        // Start and end both get the cursor's position, so the range between them is empty until
        // one is moved.
        pair.bar->Write(measure + 1);
        pair.beat->Write(beat + 1);
    }
    m_highest.SetRange(1, kHighestKey);
    m_lowest.SetRange(1, kHighestKey);
}

void CEditSelectDlg::EnablePitchFields() {
    const bool enabled = m_pitchChoice == 1;
    m_highest.SetEnabled(enabled);
    m_lowest.SetEnabled(enabled);
    Control<QWidget>(kHighestLabel)->setEnabled(enabled);
    Control<QWidget>(kLowestLabel)->setEnabled(enabled);
}

void CEditSelectDlg::SelectRange(int start, int end) {
    // The old range must be unmarked while the selection still holds it; after SetRange its track
    // and ticks are gone and its marks would stay.
    m_selection.MarkSelected(m_song, 0);
    // An end before the start is pulled up to it: 960 and 480 give [960, 960), an empty range with
    // the selected state 0.
    m_selection.SetRange(m_song.GetCurrentTrack(), start, std::max(start, end));
    const int selected = start < end ? 1 : 0;
    m_selection.SetSelected(selected);
    // The filter is stored before marking, so the selection is complete when MarkSelected reads
    // it.
    m_selection.SetPitchFilter(m_pitchChoice, m_highest.Value(), m_lowest.Value());
    m_selection.MarkSelected(m_song, selected);
}

QString CEditSelectDlg::GetSelectionText() const {
    return DescribeRange(m_song, m_selection.GetTrack(), m_selection.GetStart(), m_selection.GetEnd(),
                         QStringLiteral("\r\n\r\n"));
}

QString CEditSelectDlg::DescribeRange(const CMusicScore& song, int track, int start, int end, const QString& between) {
    const CLangTexts& texts = g_LangTexts();
    // Tested before the track is looked up, so an empty range needs no valid track.
    if (start == end)
        return texts.Row(kNoRangeRow);
    const midi::CMidiTrack* ranged = song.GetTrack(track);
    const CMeasureInfo& grid = song.GetMeasureInfo();
    // A track that is not found leaves the name empty, but the positions are still given.
    return texts.Row(kTrackIsRow) + (ranged != nullptr ? ranged->GetName() : QString()) + QStringLiteral("\r\n\r\n") +
           PositionText(grid, kStartIsRow, start) + between + PositionText(grid, kEndIsRow, end);
}

void CEditSelectDlg::ApplyRange() {
    if (m_filling || m_rangeChoice < 0 || m_rangeChoice > 3)
        return;
    const CMeasureInfo& grid = m_song.GetMeasureInfo();
    // The start of bar b + 1: the end of a track of b bars.
    const int trackEnd = BarBeatTick(grid, m_song.GetTrackBarCount(m_song.GetCurrentTrack()) + 1, 1);
    const auto tickOf = [this, &grid](Position position) {
        // The current values of the pair are used, so typed text must have been read before.
        const PositionPair pair = Pair(position);
        return BarBeatTick(grid, pair.bar->Value(), pair.beat->Value());
    };
    // A case sets only what differs from 0: the whole track and the start to the cursor both begin
    // at tick 0.
    int start = 0, end = 0;
    switch (m_rangeChoice) {
    case 0:
        end = trackEnd;
        break;
    case 1:
        end = tickOf(kCursor);
        break;
    case 2:
        start = tickOf(kCursor);
        end = trackEnd;
        break;
    default:
        start = tickOf(kStart);
        end = tickOf(kEnd);
        break;
    }
    SelectRange(start, end);
    m_view.RefreshAllViews(1);
}

bool CEditSelectDlg::ReadFields() {
    // The choices are read before the numbers, so both are stored even when a field fails.
    // OnPitchChoice relies on this.
    DDX_Radio(m_rangeChoices, m_rangeChoice, true);
    DDX_Radio(m_pitchChoices, m_pitchChoice, true);
    for (CSpinEdit& pair : m_positions) {
        if (!pair.Read(*this))
            return false;
    }
    // The && stops at the first failing field, so a single message is shown.
    return m_highest.Read(*this) && m_lowest.Read(*this);
}

void CEditSelectDlg::OnPositionChanged(Position position) {
    if (m_filling)
        return;
    const PositionPair pair = Pair(position);
    // The fields count from 1, the view from 0: bar 3 beat 1 is passed as 2 and 0. The refresh is
    // 0 because ApplyRange refreshes right after.
    m_view.ScrollToPosition(pair.bar->Value() - 1, pair.beat->Value() - 1, 0, 0);
    ApplyRange();
}

void CEditSelectDlg::OnSpun(CSpinEdit& pair) {
    CSpinEdit& startBar = *Pair(kStart).bar;
    CSpinEdit& endBar = *Pair(kEnd).bar;
    // The bars push each other along: with both at 5, spinning the start to 6 takes the end to 6
    // as well. Beats are not compared; within one bar an end beat before the start beat gives an
    // empty range through SelectRange.
    if (&pair == &startBar && startBar.Value() > endBar.Value())
        endBar.Write(startBar.Value());
    else if (&pair == &endBar && endBar.Value() < startBar.Value())
        startBar.Write(endBar.Value());
    ApplyRange();
}

void CEditSelectDlg::OnRangeChoice() {
    if (ReadFields())
        ApplyRange();
}

void CEditSelectDlg::OnPitchChoice() {
    const bool read = ReadFields();
    // Enabling follows the new choice even when a number field could not be read; only the
    // selection is then left as it was.
    EnablePitchFields();
    if (read)
        ApplyRange();
}

void CEditSelectDlg::OnTrackChosen(int index) {
    // The combo box and m_listedTracks run in parallel, and tracks left out of the list make the
    // entry index differ from the track index.
    if (index < 0 || index >= static_cast<int>(m_listedTracks.size()))
        return;
    // The track must change first: ApplyRange takes the end of the current track and SelectRange
    // selects on it. The marks on the former track go too, because SelectRange unmarks before it
    // sets the new range.
    m_song.SetCurrentTrack(m_listedTracks[static_cast<std::size_t>(index)]);
    ApplyRange();
    m_view.Redraw();
    FillPositionFields();
}

void CEditSelectDlg::accept() {
    // A field without a number keeps the dialog open, so the user can correct it.
    if (!ReadFields())
        return;
    ApplyRange();
    CDialogImpl::accept();
}

void CEditSelectDlg::reject() {
    // A field that holds no number is reported; Cancel closes all the same.
    ReadFields();
    ApplyRange();
    CDialogImpl::reject();
}

void CEditSelectDlg::done(int code) {
    CDialogImpl::done(code);
    // Until the next opening has filled its fields again.
    m_filling = true;
}
