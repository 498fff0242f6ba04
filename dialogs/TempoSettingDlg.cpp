/*
 * Edits a song's tempo events on a working song and brings the result into the document when the
 * dialog is accepted. The constructor gives the working song its own copies of the tracks that may
 * be edited and notes their indexes. OnApply and OnDelete change only those copies and set
 * m_changed. FillList shows the events in the order of the song's tempo list, so a row number
 * doubles as an index into that list. Commit finally copies the noted tracks back within one
 * document edit.
 */
#include "dialogs/TempoSettingDlg.h"

#include "dialogs/ReportList.h"
#include "model/MeasureInfo.h"
#include "model/MetaMessage.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "model/TempoMap.h"
#include "platform/MessageBox.h"
#include "shell/SongDocument.h"
#include "texts/LangTexts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

bool HoldsTempo(const midi::CMidiTrack& track) {
    return std::any_of(track.GetEvents().begin(), track.GetEvents().end(),
                       [](const midi::CMidiEvent& event) { return event.IsTempo(); });
}

} // namespace

CTempoSettingDlg::CTempoSettingDlg(CSongDocument& document, int tick, QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_document(document), m_song(document.Song()),
      m_working(std::make_unique<CMusicScore>()), m_positionTick(tick) {
    m_working->SetOptions(m_song.GetOptions());
    CSongBuilder working(*m_working);
    working.CopyFrom(m_song);
    // The tempo track takes new tempos; the others are edited where they hold
    // one: the working song gets copies of its own of them.
    for (int t = 0; t < m_working->GetTrackCount(); ++t) {
        // Commit writes back only the tracks noted here. With tempos in tracks 0 and 2 of four,
        // the list becomes 0, 2. Track 0 is included even when it holds no tempo, because new ones
        // are put there.
        if (t == 0 || HoldsTempo(*m_working->GetTrack(t))) {
            auto own = std::make_shared<midi::CMidiTrack>(m_working.get());
            own->CopyFrom(*m_working->GetTrack(t), true);
            working.PutTrackBack(t, std::move(own));
            m_copiedTracks.push_back(t);
        }
    }
    BuildControls();
}

CTempoSettingDlg::~CTempoSettingDlg() = default;

void CTempoSettingDlg::BuildControls() {
    setWindowTitle(g_LangTexts().Row(kCaptionRow));
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QGridLayout;
    std::array<QLabel*, kLabelRows.size()> labels{};
    for (std::size_t i = 0; i < labels.size(); ++i)
        labels[i] = new QLabel(this);
    const auto spin = [this](int id, int minimum, int maximum) {
        auto* box = Named(new QSpinBox(this), id);
        box->setRange(minimum, maximum);
        return box;
    };
    // The position boxes start with ranges of a single value, as their real limits depend on the
    // measure grid. LoadFields and OnBarChanged set them.
    m_bar = spin(kBarSpin, 1, 1);
    m_beat = spin(kBeatSpin, 1, 1);
    m_tick = spin(kTickSpin, 0, 0);
    m_tempo = spin(kTempoSpin, kMinBpm, kMaxBpm);
    fields->addWidget(labels[0], 0, 0);
    fields->addWidget(m_bar, 0, 1);
    fields->addWidget(labels[1], 0, 2);
    fields->addWidget(m_beat, 0, 3);
    fields->addWidget(labels[2], 0, 4);
    fields->addWidget(m_tick, 0, 5);
    fields->addWidget(labels[3], 0, 6);
    fields->addWidget(labels[4], 1, 0);
    fields->addWidget(m_tempo, 1, 1);
    // These are the widgets that count only when a tempo is set at a chosen position;
    // EnableControls switches them as a group.
    m_positionControls = {labels[0], labels[1], labels[2], labels[3], m_bar, m_beat, m_tick};
    // Each label carries its text row as a property, so LoadTexts can find and fill it without a
    // member for every label.
    for (std::size_t i = 0; i < labels.size(); ++i)
        labels[i]->setProperty("textRow", kLabelRows[i]);
    layout->addLayout(fields);

    auto* modes = new QHBoxLayout;
    for (std::size_t i = 0; i < m_modes.size(); ++i) {
        m_modes[i] = Named(new QRadioButton(this), kModeTexts[i].id);
        connect(m_modes[i], &QRadioButton::clicked, this, [this] { Guarded([this] { OnModeChanged(); }); });
        modes->addWidget(m_modes[i]);
    }
    m_apply = Named(new QPushButton(this), kApply);
    m_toggle = Named(new QPushButton(this), kListToggle);
    modes->addWidget(m_apply);
    modes->addWidget(m_toggle);
    layout->addLayout(modes);

    // The list and its three buttons share one parent widget, so ToggleList can hide or show them
    // with one call.
    m_listPart = new QWidget(this);
    auto* listLayout = new QVBoxLayout(m_listPart);
    listLayout->setContentsMargins(0, 0, 0, 0);
    m_list = MakeReportList(*m_listPart, kList, kColumnWidths, QAbstractItemView::ExtendedSelection);
    listLayout->addWidget(m_list);
    auto* listButtons = new QHBoxLayout;
    m_delete = Named(new QPushButton(m_listPart), kDelete);
    auto* selectAll = Named(new QPushButton(m_listPart), kSelectAll);
    auto* invert = Named(new QPushButton(m_listPart), kInvert);
    listButtons->addWidget(m_delete);
    listButtons->addWidget(selectAll);
    listButtons->addWidget(invert);
    listLayout->addLayout(listButtons);
    layout->addWidget(m_listPart);

    auto* exit = Named(new QPushButton(this), kExit);
    layout->addWidget(exit);
    // Push buttons in a dialog are auto-default, so Enter in a spin box would press one. The loop
    // must come after the last button is created to reach them all.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);

    connect(m_bar, &QSpinBox::valueChanged, this, [this] { Guarded([this] { OnBarChanged(); }); });
    connect(m_apply, &QPushButton::clicked, this, [this] { Guarded([this] { OnApply(); }); });
    connect(m_toggle, &QPushButton::clicked, this, [this] { Guarded([this] { ToggleList(); }); });
    connect(m_delete, &QPushButton::clicked, this, [this] { Guarded([this] { OnDelete(); }); });
    connect(selectAll, &QPushButton::clicked, this, [this] { OnSelectAll(); });
    connect(invert, &QPushButton::clicked, this, [this] { OnInvertSelection(); });
    connect(exit, &QPushButton::clicked, this, &CTempoSettingDlg::accept);
}

// Qt does not support exceptions passing out of a slot, so the handlers that work on the song run
// inside this. A failure ends in a message box and normal return; what the handler changed before
// it stays changed.
template <typename Handler>
void CTempoSettingDlg::Guarded(Handler handler) {
    try {
        handler();
    } catch (const std::exception& failure) {
        platform::CMessageBox::Show(QString::fromUtf8(failure.what()),
                                    g_LangTexts().Row(CLangTexts::kErrorMarkCaptionRow));
    }
}

void CTempoSettingDlg::LoadTexts() {
    const CLangTexts& texts = g_LangTexts();
    setWindowTitle(texts.Row(kCaptionRow));
    for (QLabel* label : findChildren<QLabel*>()) {
        // Labels without the property are skipped and keep their text.
        if (const QVariant row = label->property("textRow"); row.isValid())
            label->setText(texts.Row(row.toInt()));
    }
    for (std::size_t i = 0; i < m_modes.size(); ++i)
        m_modes[i]->setText(texts.Row(kModeTexts[i].row));
    m_delete->setText(texts.Row(kDeleteRow));
    m_toggle->setText(texts.Row(kToggleRow));
    SetColumnTitles(*m_list, kColumnRows);
    Control<QPushButton>(kSelectAll)->setText(texts.Row(kSelectAllRow));
    Control<QPushButton>(kInvert)->setText(texts.Row(kInvertRow));
    Control<QPushButton>(kExit)->setText(texts.Row(kExitRow));
}

void CTempoSettingDlg::OnInitDialog() { Guarded([this] { LoadFields(); }); }

void CTempoSettingDlg::LoadFields() {
    const CMeasureInfo& grid = m_working->GetMeasureInfo();
    int bar = 0, beat = 0, tickInBeat = 0;
    grid.TickToMeasureBeatTick(m_positionTick, bar, beat, tickInBeat);
    {
        // Setting the bar here keeps the beat and tick of the opening tick.
        const QSignalBlocker blocker(m_bar);
        // The upper limit is the smaller of kMaxBar and the measure count, but at least 1, so an
        // empty grid still gives a valid range. The grid counts bars and beats from 0, the boxes
        // from 1.
        m_bar->setRange(1, std::max(1, std::min(kMaxBar, grid.GetMeasureCount())));
        m_bar->setValue(bar + 1);
    }
    // The clamp covers an opening tick beyond the last measure, which then uses that measure's
    // numerator. Without measures, 4 beats are assumed.
    const int numerator =
        grid.GetMeasureCount() > 0 ? grid.GetMeasure(std::clamp(bar, 0, grid.GetMeasureCount() - 1)).numerator : 4;
    // The range has to come before the value, since a spin box cuts values to its range: with the
    // initial 1 to 1, beat 3 would become 1.
    m_beat->setRange(1, numerator);
    m_beat->setValue(beat + 1);
    m_tick->setRange(0, m_working->GetPPQ());
    m_tick->setValue(tickInBeat);
    m_tempo->setValue(m_working->GetTempoMap().GetBpmAt(m_positionTick, true));
    m_mode = 0;
    DDX_Radio(m_modes, m_mode, false);
    // ToggleList flips this, so starting from true opens the list and fills it. The position boxes
    // must be set by then, because FillList reads them through FieldsTick.
    m_collapsed = true;
    ToggleList();
    OnModeChanged();
}

int CTempoSettingDlg::FieldsTick() const {
    const CMeasureInfo& grid = m_working->GetMeasureInfo();
    const MeasureStepInfo& measure = grid.GetMeasure(m_bar->value() - 1);
    // A beat lasts nSplitsPerBeat eighths of PPQ. With PPQ 480 and 8 splits that is 480 ticks,
    // with 4 splits 240. For a measure starting at tick 1920 with 8 splits, beat 3 and tick 10
    // give 1920 + 2 * 480 + 10 = 2890.
    const double beatTicks = measure.nSplitsPerBeat * m_working->GetPPQ() * 0.125;
    return static_cast<int>(measure.nTicks + (m_beat->value() - 1) * beatTicks + m_tick->value());
}

void CTempoSettingDlg::OnBarChanged() {
    const CMeasureInfo& grid = m_working->GetMeasureInfo();
    const MeasureStepInfo& measure = grid.GetMeasure(m_bar->value() - 1);
    m_beat->setRange(1, measure.numerator);
    // The upper limit is a full beat and is included, so with 480 ticks per beat, tick 480 names
    // the same place as tick 0 of the next beat.
    m_tick->setRange(0, static_cast<int>(measure.nSplitsPerBeat * m_working->GetPPQ() * 0.125));
    // A new bar starts at its first beat and tick 0. LoadFields blocks the bar's signal so that
    // this reset does not wipe the opening position.
    m_beat->setValue(1);
    m_tick->setValue(0);
}

void CTempoSettingDlg::OnModeChanged() {
    DDX_Radio(m_modes, m_mode, true);
    m_apply->setText(g_LangTexts().Row(kApplyRows[m_mode == 1 ? 1 : 0]));
    EnableControls();
}

void CTempoSettingDlg::EnableControls() {
    for (QWidget* control : m_positionControls)
        control->setEnabled(m_mode == 1);
    // Deleting needs a visible list with at least one row, so this method must run again whenever
    // the list is filled, shown or hidden.
    m_delete->setEnabled(!m_collapsed && m_list->topLevelItemCount() > 0);
}

void CTempoSettingDlg::OnApply() {
    CTempoMap& tempos = CSongBuilder(*m_working).TempoMap();
    // Tempos are stored as microseconds per quarter note: 120 becomes 500000. Integer division
    // drops the rest, so 130 becomes 461538.
    const int tempo = 60000000 / m_tempo->value();
    // In the other mode the tick stays as it was last set, by the constructor or by FillList.
    if (m_mode == 1)
        m_positionTick = FieldsTick();
    tempos.Collect();
    int index = -1, current = 0;
    tempos.GetTempoAt(m_positionTick, index, current);
    m_changed = true;
    // A new event is set on track 0 when a position was chosen, or when no tempo event is in force
    // at the tick and there is nothing to change. Otherwise the event in force gets the new tempo
    // on its own track.
    if (m_mode == 1 || index < 0) {
        tempos.SetTempo(m_positionTick, tempo, 0);
        FillList();
        return;
    }
    const TempoEventRef event = m_working->GetTempoEvents()[static_cast<std::size_t>(index)];
    tempos.SetTempoOfEvent(event.event, tempo, event.track);
    if (m_collapsed)
        return;
    // Only the tempo has changed, not the event's position or order, so updating one cell replaces
    // a full refill.
    if (QTreeWidgetItem* row = m_list->topLevelItem(index))
        row->setText(1, QString::number(CTempoMap::TempoToBpm(tempo)));
    m_list->setFocus();
    SelectRow(index);
}

void CTempoSettingDlg::FillList() {
    // A hidden list is left as it is; ToggleList fills it when it opens.
    if (m_collapsed)
        return;
    m_positionTick = FieldsTick();
    CTempoMap& tempos = CSongBuilder(*m_working).TempoMap();
    tempos.Collect();
    int inForce = -1, tempo = 0;
    tempos.GetTempoAt(m_positionTick, inForce, tempo);
    m_list->clear();
    const CMeasureInfo& grid = m_working->GetMeasureInfo();
    const std::vector<TempoEventRef>& events = m_working->GetTempoEvents();
    for (std::size_t i = 0; i < events.size(); ++i) {
        const midi::CMidiEvent& event =
            m_working->GetTrack(events[i].track)->GetEvents().at(static_cast<std::size_t>(events[i].event));
        int bar = 0, beat = 0, tickInBeat = 0;
        grid.TickToMeasureBeatTick(event.GetTick(), bar, beat, tickInBeat);
        const int bpm = CTempoMap::TempoToBpm(static_cast<int>(event.AsMetaMessage()->GetTempo()));
        // Bar and beat are shown from 1, ticks from 0: bar 0, beat 2, tick 10 reads "1:3:10". The
        // first column counts from 0, like the tempo list.
        m_list->addTopLevelItem(
            new QTreeWidgetItem({QString::number(i), QString::number(bpm),
                                 QStringLiteral("%1:%2:%3").arg(bar + 1).arg(beat + 1).arg(tickInBeat)}));
    }
    m_list->setFocus();
    // With no tempo in force this passes -1, for which the tree has no item, so SelectRow leaves
    // nothing selected.
    SelectRow(inForce);
    EnableControls();
}

void CTempoSettingDlg::SelectRow(int row) {
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    if (item == nullptr)
        return;
    m_list->clearSelection();
    item->setSelected(true);
    // NoUpdate moves the current item without touching the selection, which has just been set to
    // this one row.
    m_list->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    m_list->scrollToItem(item);
}

void CTempoSettingDlg::OnDelete() {
    std::vector<int> rows;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        if (m_list->topLevelItem(i)->isSelected())
            rows.push_back(i);
    }
    if (rows.empty())
        return;
    // A single row is deleted without asking; two or more need a Yes.
    if (rows.size() >= 2 &&
        platform::CMessageBox::Show(g_LangTexts().Row(kAskDeleteRow), g_LangTexts().Row(CLangTexts::kWideNoticeCaptionRow),
                                    platform::MsgButtons::YesNo) != platform::MsgResult::Yes)
        return;
    const std::vector<TempoEventRef>& events = m_working->GetTempoEvents();
    // From the last up, so that the events of the rows before keep their places.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        // If two rows stand for places 4 and 9 in one track, deleting 4 first would move the other
        // to 8, and its stored place would be wrong.
        const TempoEventRef event = events.at(static_cast<std::size_t>(*row));
        CSongBuilder(*m_working).Track(event.track)->Events().DeleteEvent(event.event, 0);
    }
    m_changed = true;
    // The list again from the events that remain: a row's number is its place
    // in the song's tempo list, which the next delete relies on.
    FillList();
}

void CTempoSettingDlg::OnSelectAll() {
    m_list->selectAll();
    m_list->setFocus();
}

void CTempoSettingDlg::OnInvertSelection() {
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        item->setSelected(!item->isSelected());
    }
    m_list->setFocus();
}

void CTempoSettingDlg::ToggleList() {
    m_collapsed = !m_collapsed;
    m_listPart->setVisible(!m_collapsed);
    m_toggle->setText(g_LangTexts().Row(m_collapsed ? kToggleRow : kListShownRow));
    if (!m_collapsed)
        FillList();
    // FillList does this only while the list is shown, so the call is needed here to switch Delete
    // off when it is hidden.
    EnableControls();
    adjustSize();
}

void CTempoSettingDlg::accept() {
    // If the commit fails, its message is shown first and the dialog then closes all the same.
    Guarded([this] { Commit(); });
    CDialogImpl::accept();
}

void CTempoSettingDlg::Commit() {
    if (m_changed) {
        CSongEdit edit = m_document.Edit();
        // The copy goes by track index, so the working song must keep its tracks in the same order
        // as the document's.
        for (const int t : m_copiedTracks)
            edit.Track(t)->CopyFrom(*m_working->GetTrack(t), true);
        // The tempo list is collected again once the tracks hold their new events, before the edit
        // is completed.
        m_song.GetTempoMap().Collect();
        edit.Commit();
    }
    // This runs even when no tempo was changed, but not when the edit above throws.
    m_song.SetPlayListsDirty();
}
