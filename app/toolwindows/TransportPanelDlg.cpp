/*
 * Runs the transport panel: buttons that call the transport control, and a loop range edited as
 * bars and beats but held by the playback engine as ticks. The loop handlers build new settings
 * from the fields, the cursor or the engine's present loop, pass them through ApplyLoop and then
 * tell the listener. RefillFromLoop goes the other way, from the engine's ticks to the 1-based
 * numbers in m_fields. WriteControls and ReadControls carry m_fields and m_loopChoice to and from
 * the widgets.
 */
#include "app/toolwindows/TransportPanelDlg.h"

#include "model/MeasureInfo.h"
#include "model/TimeGrid.h"
#include "shell/ShellServices.h"
#include "shell/TransportControl.h"
#include "texts/LangTexts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

struct TextControl {
    int id;
    int row;
};
// Entries 0 and 1 label the left column of spins from the top, 2 and 3 the right one.
constexpr std::array<TextControl, 4> kLabels = {{{3347, 877}, {3348, 878}, {3349, 879}, {3350, 880}}};

// The transport buttons in the order of their rows, and what each does.
struct TransportButton {
    int id;
    int row;
    void (CTransportControl::*action)();
};
// BuildControls sets these four to a row, so kPlay at index 6 lands in row 1, column 2. LoadTexts
// reads the same table for the captions.
constexpr std::array<TransportButton, 8> kTransportButtons = {{
    {CTransportPanelDlg::kPause, 881, &CTransportControl::Pause},
    {CTransportPanelDlg::kStop, 882, &CTransportControl::Stop},
    {CTransportPanelDlg::kForward, 883, &CTransportControl::NextMeasure},
    {CTransportPanelDlg::kRewind, 884, &CTransportControl::PrevMeasure},
    {CTransportPanelDlg::kToBegin, 885, &CTransportControl::GoToStart},
    {CTransportPanelDlg::kToEnd, 886, &CTransportControl::GoToEnd},
    {CTransportPanelDlg::kPlay, 887, &CTransportControl::Play},
    {CTransportPanelDlg::kRecord, 888, &CTransportControl::Record},
}};
constexpr TextControl kSetBeginText{CTransportPanelDlg::kSetBegin, 889};
constexpr TextControl kSetEndText{CTransportPanelDlg::kSetEnd, 890};
constexpr TextControl kLoopText{CTransportPanelDlg::kLoopCheck, 891};
constexpr std::array<TextControl, 2> kChoiceTexts = {{{CTransportPanelDlg::kLoopAll, 892},
                                                      {CTransportPanelDlg::kLoopPartly, 893}}};

// The panel's size in dialog units.
constexpr int kWidthUnits = 395;
constexpr int kHeightUnits = 51;

// The tick of a 0-based bar and beat; 0 on a grid without measures.
int BarBeatTick(const CMeasureInfo& grid, int bar, int beat) {
    return grid.GetMeasureCount() == 0 ? 0 : MeasureBeatStepToTick(grid, bar, beat, 0);
}

// The beats of a bar; a bar past the grid's records has the last record's.
int BarNumerator(const CMeasureInfo& grid, int bar) {
    // An empty grid has no record to clamp to, so the beat spins then run from 1 to 4.
    if (grid.GetMeasureCount() == 0)
        return 4;
    return grid.GetMeasure(std::clamp(bar, 0, grid.GetMeasureCount() - 1)).numerator;
}

} // namespace

// Engine and view state get the same four values here; setting the loop in only one of them would
// let the two disagree.
void ApplyLoop(midi::CPlaybackEngine& engine, ScoreViewState& view, const midi::LoopSettings& loop) {
    engine.SetLoop(loop.on, loop.rangeOnly, loop.startTick, loop.endTick);
    view.loopPlay = loop.on;
    view.loopSecond = loop.rangeOnly;
    view.loopStart = loop.startTick;
    view.loopEnd = loop.endTick;
}

// Qt calls this when the user steps the spin, not on setValue or setRange, so the panel can fill
// its fields without triggering onSpun. The base goes first so that value() is already the new,
// limited number.
void CSpinField::stepBy(int steps) {
    QSpinBox::stepBy(steps);
    if (onSpun)
        onSpun(value());
}

CTransportPanelDlg::CTransportPanelDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame,
                                       CShellServices& services, CTransportControl& transport,
                                       midi::CPlaybackEngine& engine, LoopChanged loopChanged)
    : CToolWindow(windowTemplate, frame), m_services(services), m_transport(transport), m_engine(engine),
      m_loopChanged(std::move(loopChanged)) {
    // The controls come first because sizeHint depends on the finished layout; the panel takes the
    // larger of that and its dialog-unit size in each direction.
    BuildControls();
    resize(DialogUnitsToPixels(kWidthUnits, kHeightUnits, fontMetrics()).expandedTo(sizeHint()));
}

void CTransportPanelDlg::BuildControls() {
    auto* layout = new QHBoxLayout(this);
    auto* range = new QGridLayout;
    for (std::size_t i = 0; i < m_spins.size(); ++i) {
        // Two spins share a row: index 3 gives row 1, with its label, entry 3, in column 2 and the
        // spin in column 3.
        const int row = static_cast<int>(i / 2);
        const int column = static_cast<int>(i % 2) * 2;
        range->addWidget(Named(new QLabel(this), kLabels[i % 2 == 0 ? row : 2 + row].id), row, column);
        m_spins[i] = Named(new CSpinField(this), kSpinIds[i]);
        m_spins[i]->Edit()->setObjectName(QString::number(kEditIds[i]));
        // The loop index is used as the Field, so Field, kSpinIds, kEditIds and m_fields must keep
        // one order.
        m_spins[i]->onSpun = [this, i](int position) { OnSpun(static_cast<Field>(i), position); };
        range->addWidget(m_spins[i], row, column + 1);
    }
    auto* setBegin = Named(new QPushButton(this), kSetBegin);
    auto* setEnd = Named(new QPushButton(this), kSetEnd);
    connect(setBegin, &QPushButton::clicked, this, [this] { OnSetFromCursor(true); });
    connect(setEnd, &QPushButton::clicked, this, [this] { OnSetFromCursor(false); });
    range->addWidget(setBegin, 0, 4);
    range->addWidget(setEnd, 1, 4);
    layout->addLayout(range);

    auto* buttons = new QGridLayout;
    for (std::size_t i = 0; i < kTransportButtons.size(); ++i) {
        auto* button = Named(new QPushButton(this), kTransportButtons[i].id);
        const auto action = kTransportButtons[i].action;
        connect(button, &QPushButton::clicked, this, [this, action] { (m_transport.*action)(); });
        buttons->addWidget(button, static_cast<int>(i / 4), static_cast<int>(i % 4));
    }
    layout->addLayout(buttons);

    auto* loop = new QGridLayout;
    m_loopCheck = Named(new QCheckBox(this), kLoopCheck);
    // clicked reports the user's clicks only; the setChecked in SetLoopCheck does not come back
    // through OnLoopClicked.
    connect(m_loopCheck, &QCheckBox::clicked, this, [this] { OnLoopClicked(); });
    loop->addWidget(m_loopCheck, 0, 0);
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        m_choices[i] = Named(new QRadioButton(this), kChoiceTexts[i].id);
        connect(m_choices[i], &QRadioButton::clicked, this, [this] { OnChoiceClicked(); });
        loop->addWidget(m_choices[i], static_cast<int>(i) + 1, 0);
    }
    layout->addLayout(loop);
    // Enter and Escape hide the panel instead of pressing a button.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
}

void CTransportPanelDlg::LoadTexts() {
    CToolWindow::LoadTexts();
    const CLangTexts& texts = g_LangTexts();
    for (const TextControl& label : kLabels) {
        if (auto* control = Control<QLabel>(label.id))
            control->setText(texts.Row(label.row));
    }
    auto setText = [&](const TextControl& button) {
        if (auto* control = Control<QAbstractButton>(button.id))
            control->setText(texts.Row(button.row));
    };
    for (const TransportButton& button : kTransportButtons)
        setText({button.id, button.row});
    for (const TextControl& button : {kSetBeginText, kSetEndText, kLoopText, kChoiceTexts[0], kChoiceTexts[1]})
        setText(button);
}

// RefillFromLoop replaces the four fields with the engine's range but leaves m_loopChoice alone,
// so the choice starts at index 0, kLoopAll.
void CTransportPanelDlg::OnInitDialog() {
    m_fields = {1, 1, 1, 1};
    m_loopChoice = 0;
    RefillFromLoop();
}

void CTransportPanelDlg::ShowPanel(int show) {
    if (show == 0) {
        Show(false);
        return;
    }
    Show(true);
    // Read from the engine at each opening, so a loop changed while the panel was hidden shows
    // correctly.
    SetLoopCheck();
    RefillFromLoop();
}

void CTransportPanelDlg::SetLoopCheck() { m_loopCheck->setChecked(m_engine.IsLoopOn()); }

int CTransportPanelDlg::LastTick(const CMeasureInfo& grid) const {
    // Bars count from 0 here, so the song's bar count names the bar just after it: for 8 bars,
    // index 8, whose first tick is the song's end.
    return BarBeatTick(grid, grid.GetSongMeasureCount(), 0);
}

void CTransportPanelDlg::SetPartialLoop(int startTick, int endTick) {
    // Setting a range selects kLoopPartly as well, while the loop stays on or off as it was.
    m_loopChoice = 1;
    ApplyLoop(m_engine, m_services.Work().ViewState(), {m_engine.IsLoopOn(), true, startTick, endTick});
}

void CTransportPanelDlg::OnSetFromCursor(bool begin) {
    CWorkState& work = m_services.Work();
    const int last = LastTick(m_services.Song().GetMeasureInfo());
    // Past the song the cursor is held at its end, for either button.
    if (work.CursorTick() > last)
        work.SetCursorTick(last);
    const int cursor = work.CursorTick();
    int start = m_engine.GetLoop().startTick;
    int end = m_engine.GetLoop().endTick;
    if (begin) {
        start = cursor;
        // The new start wins: with the start at 960 and an old end of 480, the end becomes 960. An
        // end beyond the song is brought back to its last tick.
        end = end < start ? start : std::min(end, last);
    } else {
        end = cursor;
        // The new end wins: a cursor at 480 with the start at 960 moves the start to 480.
        start = std::min(start, end);
    }
    SetPartialLoop(start, end);
    // The fields show only the bar and beat the cursor is in, while the engine keeps the exact
    // tick. A later spin step rebuilds both ends from the fields and drops the rest.
    RefillFromLoop();
    LoopChangedNow();
}

void CTransportPanelDlg::OnSpun(Field field, int position) {
    // Picks up numbers typed into the other spins before the stepped one is stored over its own
    // field.
    ReadControls();
    m_fields[field] = position;
    // The stepped bar wins and drags the other along: moving the start from 4 to 5 with the end at
    // 4 sets the end to 5.
    if (field == kStartBar && m_fields[kEndBar] < position)
        m_fields[kEndBar] = position;
    else if (field == kEndBar && m_fields[kStartBar] > position)
        m_fields[kStartBar] = position;
    const CMeasureInfo& grid = m_services.Song().GetMeasureInfo();
    // Fields count from 1 and the grid from 0, so bar 3, beat 1 goes in as 2 and 0.
    SetPartialLoop(BarBeatTick(grid, m_fields[kStartBar] - 1, m_fields[kStartBeat] - 1),
                   BarBeatTick(grid, m_fields[kEndBar] - 1, m_fields[kEndBeat] - 1));
    WriteControls();
    LoopChangedNow();
}

void CTransportPanelDlg::OnLoopClicked() {
    // Working on a copy of the engine's settings keeps the range and its rangeOnly flag while only
    // the on state changes.
    midi::LoopSettings loop = m_engine.GetLoop();
    loop.on = m_loopCheck->isChecked();
    ApplyLoop(m_engine, m_services.Work().ViewState(), loop);
    RefillFromLoop();
    LoopChangedNow();
}

void CTransportPanelDlg::OnChoiceClicked() {
    // Needed for m_loopChoice, where 1 is kLoopPartly. The bar and beat fields read with it are
    // not applied here; the loop keeps its ticks.
    ReadControls();
    midi::LoopSettings loop = m_engine.GetLoop();
    // Leaving the loop range gives the player back the range end it replaced.
    loop.rangeOnly = m_loopChoice == 1;
    ApplyLoop(m_engine, m_services.Work().ViewState(), loop);
    LoopChangedNow();
}

void CTransportPanelDlg::RefillFromLoop() {
    const CMeasureInfo& grid = m_services.Song().GetMeasureInfo();
    const int songBars = grid.GetSongMeasureCount();
    const midi::LoopSettings& loop = m_engine.GetLoop();
    const auto fill = [&](int tick, Field bar, Field beat, int barLimit) {
        int measure = 0, beatIndex = 0, step = 0;
        // Without measures the zeros stand, and the fields show bar 1, beat 1.
        if (grid.GetMeasureCount() > 0)
            TickToMeasureBeatStep(grid, tick, GridRounding::kTruncate, measure, beatIndex, step);
        m_fields[bar] = measure + 1;
        m_fields[beat] = beatIndex + 1;
        // setRange may limit the spin's old value at once; that does no harm, since WriteControls
        // sets the new number from m_fields afterwards.
        m_spins[bar]->setRange(1, barLimit);
        m_spins[beat]->setRange(1, BarNumerator(grid, measure));
    };
    // With 8 song bars the start can go up to bar 9, the one just after the song, and the end up
    // to bar 10.
    fill(loop.startTick, kStartBar, kStartBeat, songBars + 1);
    fill(loop.endTick, kEndBar, kEndBeat, songBars + 2);
    WriteControls();
}

void CTransportPanelDlg::WriteControls() {
    for (std::size_t i = 0; i < m_spins.size(); ++i) {
        // A number outside the spin's range is shown as it is.
        m_spins[i]->setRange(std::min(m_spins[i]->minimum(), m_fields[i]),
                             std::max(m_spins[i]->maximum(), m_fields[i]));
        // setValue limits to the range, so the widening has to come first: 12 against a maximum of
        // 10 would otherwise show as 10.
        m_spins[i]->setValue(m_fields[i]);
    }
    DDX_Radio(m_choices, m_loopChoice, false);
}

void CTransportPanelDlg::ReadControls() {
    for (std::size_t i = 0; i < m_spins.size(); ++i)
        m_fields[i] = m_spins[i]->value();
    DDX_Radio(m_choices, m_loopChoice, true);
}

// Each handler calls this after ApplyLoop, so the listener finds the engine and the view state
// already changed. Refilling the panel does not call it, as the loop stays the same.
void CTransportPanelDlg::LoopChangedNow() {
    if (m_loopChanged)
        m_loopChanged();
}
