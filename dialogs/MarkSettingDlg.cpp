/*
 * Lists the song's markers and adds, changes or deletes them, with a position entered as bar, beat
 * and tick. The bar field drives the ranges of the other two, so it is written and read first. A
 * list row is an index into the song's collected markers, each of which names a track and an event
 * position; since an edit can shift those positions, the handlers that edit finish by collecting
 * and listing the markers again. Clicking a row copies its marker into the fields, from which Add
 * and Modify take their values.
 */
#include "dialogs/MarkSettingDlg.h"

#include "dialogs/ReportList.h"
#include "model/MarkerList.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "shell/SongDocument.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

const CDialogImpl::ControlText CMarkSettingDlg::kControlTexts[] = {
    {kAdd, 794},       {kTextLabel, 795}, {kShowMarks, 796}, {kPositionLabel, 798}, {kMeasureLabel, 799},
    {kBeatLabel, 801}, {kTickLabel, 802}, {kDelete, 803},    {kModify, 804},
};

namespace {

// The ticks of one beat of the bar.
int BeatTicks(const MeasureStepInfo& measure, int ppq) {
    // Eight splits make a quarter note of ppq ticks. At a ppq of 480, 8 splits give 480 ticks and
    // 4 splits give 240.
    return static_cast<int>(measure.nSplitsPerBeat * ppq * 0.125);
}

} // namespace

CMarkSettingDlg::CMarkSettingDlg(CSongDocument& document, int tick, std::int32_t& showMarks, QWidget* parent)
    : CDialogImpl(kTemplate, parent), m_document(document), m_showMarks(showMarks), m_openTick(tick),
      m_text(Named(new QLineEdit(this), kText)), m_showBox(Named(new QCheckBox(this), kShowMarks)),
      m_list(MakeReportList(*this, kList, kColumnWidths, QAbstractItemView::SingleSelection)),
      m_delete(Named(new QPushButton(this), kDelete)),
      m_measure(*this, kMeasureEdit, kMeasureSpin), m_beat(*this, kBeatEdit, kBeatSpin),
      m_tick(*this, kTickEdit, kTickSpin) {
    auto* position = new QHBoxLayout;
    position->addWidget(Named(new QLabel(this), kPositionLabel));
    const std::array<std::pair<int, CSpinEdit*>, 3> fields = {
        {{kMeasureLabel, &m_measure}, {kBeatLabel, &m_beat}, {kTickLabel, &m_tick}}};
    // Room for five digits: the fields are small numbers.
    const int numberWidth = fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12;
    for (const auto& [labelId, field] : fields) {
        field->Edit().setFixedWidth(numberWidth);
        auto* label = Named(new QLabel(this), labelId);
        label->setBuddy(&field->Edit());
        position->addWidget(label);
        position->addWidget(&field->Edit());
        position->addWidget(&field->Spin());
    }
    auto* textRow = new QHBoxLayout;
    auto* textLabel = Named(new QLabel(this), kTextLabel);
    textLabel->setBuddy(m_text);
    textRow->addWidget(textLabel);
    textRow->addWidget(m_text, 1);
    textRow->addWidget(m_showBox);

    auto* buttons = new QHBoxLayout;
    auto* add = Named(new QPushButton(this), kAdd);
    auto* modify = Named(new QPushButton(this), kModify);
    auto* close = Named(new QPushButton(this), kClose);
    // Without this, QDialog could let Enter in a field press one of these buttons and edit the
    // song; Enter is left to Close.
    for (QPushButton* button : {add, modify, m_delete})
        button->setAutoDefault(false);
    close->setDefault(true);
    buttons->addWidget(add);
    buttons->addWidget(modify);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    buttons->addWidget(close);


    // Only the list grows with the dialog; the rest keeps its place and size.
    auto* controls = new QWidget(this);
    controls->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* controlsLayout = new QVBoxLayout(controls);
    controlsLayout->setContentsMargins(0, 0, 0, 0);
    controlsLayout->addLayout(textRow);
    controlsLayout->addLayout(position);
    controlsLayout->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(controls, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_list, 1);

    // Must be set before OnInitDialog writes the first position, as that write relies on it to set
    // the beat and tick ranges.
    m_measure.onChanged = [this](int measure) { OnMeasureChanged(measure); };
    connect(add, &QPushButton::clicked, this, &CMarkSettingDlg::OnAdd);
    connect(modify, &QPushButton::clicked, this, &CMarkSettingDlg::OnModify);
    connect(m_delete, &QPushButton::clicked, this, &CMarkSettingDlg::OnDelete);
    connect(close, &QPushButton::clicked, this, &CMarkSettingDlg::accept);
    connect(m_list, &QTreeWidget::itemClicked, this, &CMarkSettingDlg::OnRowClicked);

    resize(DialogUnitsToPixels(kTemplateWidth, kTemplateHeight, fontMetrics()).expandedTo(sizeHint()));
}

void CMarkSettingDlg::LoadTexts() {
    LoadControlTexts(kCaptionRow, kControlTexts);
    SetCommonText(*Control<QPushButton>(kClose), kCloseButton);
    SetColumnTitles(*m_list, kColumnRows);
}

void CMarkSettingDlg::OnInitDialog() {
    // Only bars of the grid.
    m_measure.SetRange(1, std::max(1, std::min(kMaxMeasure, m_document.Song().GetMeasureInfo().GetMeasureCount())));
    // A provisional range of one quarter note; showing the position narrows or widens it to the
    // beat of the bar.
    m_tick.SetRange(0, m_document.Song().GetPPQ());
    ShowPosition(m_openTick);
    m_text->clear();
    // Selects the first marker but leaves the fields at the opening tick, since they are filled
    // from a row only when it is clicked.
    FillMarkerList(0, true);
    DDX_Check(*m_showBox, m_showMarks, false);
}

// The grid counts bars and beats from 0 and the fields from 1, while ticks start at 0 in both: the
// start of the song shows as 1, 1, 0.
void CMarkSettingDlg::ShowPosition(int tick) {
    int measure = 0, beat = 0, tickInBeat = 0;
    m_document.Song().GetMeasureInfo().TickToMeasureBeatTick(tick, measure, beat, tickInBeat);
    // The bar first: it sets the ranges of the beat and the tick.
    m_measure.Write(measure + 1);
    m_beat.Write(beat + 1);
    m_tick.Write(tickInBeat);
}

void CMarkSettingDlg::OnMeasureChanged(int measure) {
    const CMusicScore& song = m_document.Song();
    const CMeasureInfo& grid = song.GetMeasureInfo();
    // The bar number indexes the grid below, so one outside it leaves the ranges as they were.
    if (measure < 1 || measure > grid.GetMeasureCount())
        return;
    const MeasureStepInfo& bar = grid.GetMeasure(measure - 1);
    const int beatTicks = BeatTicks(bar, song.GetPPQ());
    m_beat.SetRange(1, bar.numerator);
    m_tick.SetRange(0, beatTicks);
    // Pulls the old values into the new bar: beat 4 becomes 3 on entering a bar of three beats.
    if (m_beat.Value() > bar.numerator)
        m_beat.Write(bar.numerator);
    if (m_tick.Value() > beatTicks)
        m_tick.Write(beatTicks);
}

// The reverse of ShowPosition. The bar must exist in the grid, so callers run ReadFields first.
// For a bar starting at tick 1920, with 8 splits per beat and a ppq of 480, beat 3 and tick 10
// give 2 * 480 + 1920 + 10 = 2890.
int CMarkSettingDlg::PositionToTick() const {
    const CMusicScore& song = m_document.Song();
    const MeasureStepInfo& bar = song.GetMeasureInfo().GetMeasure(m_measure.Value() - 1);
    return static_cast<int>((m_beat.Value() - 1) * bar.nSplitsPerBeat * song.GetPPQ() * 0.125 + bar.nTicks +
                            m_tick.Value());
}

bool CMarkSettingDlg::ReadFields() {
    // Comes before the number checks, so the check box is stored even when a field is refused.
    DDX_Check(*m_showBox, m_showMarks, true);
    // The bar's edit sets the ranges of the beat and the tick.
    return m_measure.ReadInRange(*this) && m_beat.ReadInRange(*this) && m_tick.ReadInRange(*this);
}

void CMarkSettingDlg::FillMarkerList(int row, bool select) {
    CMusicScore& song = m_document.Song();
    CMarkerList& markers = song.GetMarkers();
    // Refreshes the track and event positions, which the lookups below and the row handlers depend
    // on.
    markers.Collect(song);
    const std::vector<MarkerRef>& list = markers.GetMarkers();
    m_list->clear();
    // Done before the early return, so an empty list leaves Delete disabled.
    m_delete->setEnabled(false);
    if (list.empty())
        return;
    // Keeps the row inside a list that may have shrunk: row 5 of 3 markers becomes 2. A negative
    // row is raised to 0 further down.
    row = std::min(row, static_cast<int>(list.size()) - 1);
    const CMeasureInfo& grid = song.GetMeasureInfo();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const MarkerRef& marker = list[i];
        const int tick = song.GetTrack(marker.track)->GetEvents().at(static_cast<std::size_t>(marker.event)).GetTick();
        int measure = 0, beat = 0, tickInBeat = 0;
        grid.TickToMeasureBeatTick(tick, measure, beat, tickInBeat);
        m_list->addTopLevelItem(new QTreeWidgetItem(
            {QStringLiteral("%1(%2)").arg(i).arg(marker.track),
             QStringLiteral("%1:%2:%3").arg(measure + 1).arg(beat + 1).arg(tickInBeat), marker.text}));
    }
    m_list->setFocus();
    QTreeWidgetItem* item = m_list->topLevelItem(std::max(row, 0));
    // NoUpdate makes the row current without selecting it, and Delete then stays disabled until a
    // row is clicked.
    m_list->setCurrentItem(item, 0, select ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate);
    m_delete->setEnabled(select);
}


void CMarkSettingDlg::OnAdd() {
    // A refused field ends here, before an edit is opened.
    if (!ReadFields())
        return;
    CSongEdit edit = m_document.Edit();
    const int place = InsertMarkerEvent(*edit.Track(0), PositionToTick(), m_text->text());
    edit.Commit();
    FillMarkerList(place - 1, true);
}

void CMarkSettingDlg::OnModify() {
    const int row = SelectedRow(*m_list);
    if (!ReadFields() || row < 0)
        return;
    // Copied by value, so it does not depend on the marker list while the edit changes the song.
    const MarkerRef marker = m_document.Song().GetMarkers().GetMarkers().at(static_cast<std::size_t>(row));
    CSongEdit edit = m_document.Edit();
    // Deleted before the insertion, which could shift event positions in the same track. Both
    // belong to one edit and so to one undo step. The new event goes into track 0, whichever track
    // held the old one.
    edit.Track(marker.track)->Events().DeleteEvent(marker.event, 0);
    InsertMarkerEvent(*edit.Track(0), PositionToTick(), m_text->text());
    edit.Commit();
    FillMarkerList(row, true);
}

void CMarkSettingDlg::OnDelete() {
    const int row = SelectedRow(*m_list);
    if (row < 0)
        return;
    const MarkerRef marker = m_document.Song().GetMarkers().GetMarkers().at(static_cast<std::size_t>(row));
    CSongEdit edit = m_document.Edit();
    edit.Track(marker.track)->Events().DeleteEvent(marker.event, 0);
    edit.Commit();
    // Makes the row above current but unselected, so pressing Delete again does not remove a
    // second marker without a new click.
    FillMarkerList(std::max(row - 1, 0), false);
}

void CMarkSettingDlg::OnRowClicked() {
    const int row = SelectedRow(*m_list);
    // A click can also leave nothing selected, for instance with Ctrl held; Delete is then
    // disabled and the fields keep their contents.
    m_delete->setEnabled(row >= 0);
    if (row < 0)
        return;
    const CMusicScore& song = m_document.Song();
    const MarkerRef& marker = song.GetMarkers().GetMarkers().at(static_cast<std::size_t>(row));
    m_text->setText(marker.text);
    ShowPosition(song.GetTrack(marker.track)->GetEvents().at(static_cast<std::size_t>(marker.event)).GetTick());
}

void CMarkSettingDlg::done(int code) {
    // However the dialog ends, the check box is the setting.
    DDX_Check(*m_showBox, m_showMarks, true);
    CDialogImpl::done(code);
}

void CMarkSettingCommand::Run(QObject* parent, CSongDocument& document, int tick) {
    // The dialog writes the check box through the m_showMarks reference, so no result is read
    // after exec. A parent that is no widget casts to null, giving a dialog without a parent.
    CMarkSettingDlg dialog(document, tick, m_showMarks, qobject_cast<QWidget*>(parent));
    dialog.exec();
}
