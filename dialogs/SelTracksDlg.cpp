/*
 * Lets the user check tracks in a list and hands the checked set to the tracks manager, the score
 * views or the text export. The song's visible tracks are copied into m_tracks, which fills the
 * check boxes; the commands collect the boxes back into m_tracks before they pass it on. Checks
 * live only in the list until then, so a refill drops them. Every way of closing the pane ends in
 * HideAndApply.
 */
#include "dialogs/SelTracksDlg.h"

#include "dialogs/TracksManagerDlg.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "texts/LangTexts.h"

#include <QEvent>
#include <QGridLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

const CDialogImpl::ControlText CSelTracksDlg::kControlTexts[] = {
    {kSelectAll, 561}, {kClearAll, 562},      {kExport, 563},    {kInvert, 1353},
    {kRefresh, 457},   {kApply, kApplyButton}, {kSolo, kSoloRow}, {kChordTracks, kChordTracksRow}};

// The buttons are created and given their ids first, because the connections find them by id. The
// list and its texts must be ready before Reload fills it.
CSelTracksDlg::CSelTracksDlg(CSelTracksHost& host, QWidget& window)
    : CDialogImpl({.id = kDialogId, .child = true}, &window), m_host(host), m_window(window),
      m_list(Named(new QTreeWidget(this), kTrackList)) {
    m_list->setColumnCount(static_cast<int>(kColumnWidths.size()));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setMouseTracking(true);
    m_list->setAllColumnsShowFocus(true);

    auto* buttons = new QGridLayout;
    const std::array<int, 8> ids = {kSelectAll, kClearAll, kInvert, kChordTracks, kRefresh, kApply, kSolo, kExport};
    // Eight buttons fill two rows of four: index 5, the apply button, lands in row 1, column 1. OK
    // goes below them in row 2.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto* button = Named(new QPushButton(this), ids[i]);
        buttons->addWidget(button, static_cast<int>(i / 4), static_cast<int>(i % 4));
    }
    auto* ok = Named(new QPushButton(this), 1);
    ok->setDefault(true);
    buttons->addWidget(ok, 2, 3);

    connect(Control<QPushButton>(kSelectAll), &QPushButton::clicked, this, [this] { CheckAll(true); });
    connect(Control<QPushButton>(kClearAll), &QPushButton::clicked, this, [this] { CheckAll(false); });
    connect(Control<QPushButton>(kInvert), &QPushButton::clicked, this, &CSelTracksDlg::InvertChecks);
    connect(Control<QPushButton>(kChordTracks), &QPushButton::clicked, this, &CSelTracksDlg::CheckChordTracks);
    connect(Control<QPushButton>(kRefresh), &QPushButton::clicked, this, &CSelTracksDlg::OnRefresh);
    connect(Control<QPushButton>(kApply), &QPushButton::clicked, this, &CSelTracksDlg::ApplySelection);
    connect(Control<QPushButton>(kSolo), &QPushButton::clicked, this, &CSelTracksDlg::OnSolo);
    connect(Control<QPushButton>(kExport), &QPushButton::clicked, this, &CSelTracksDlg::OnExport);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    auto* windowLayout = new QVBoxLayout(&m_window);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(this);
    m_window.installEventFilter(this);

    LoadTexts();
    // The frame's export asks the list from the start, before the first show.
    Reload();
}

void CSelTracksDlg::LoadTexts() {
    LoadControlTexts(kControlTexts);
    QStringList titles;
    for (const int row : kColumnTitleRows)
        titles << g_LangTexts().Row(row);
    m_list->setHeaderLabels(titles);
    for (std::size_t c = 0; c < kColumnWidths.size(); ++c)
        m_list->setColumnWidth(static_cast<int>(c), kColumnWidths[c]);
}

void CSelTracksDlg::ShowPanel(int show) {
    if (show != 1) {
        HideAndApply();
        return;
    }
    // The list is filled again at every showing, so it follows changes made to the song while the
    // window was hidden.
    Reload();
    LoadTexts();
    ApplyDialogColor();
    m_window.show();
    m_window.raise();
    m_window.activateWindow();
}

void CSelTracksDlg::Reload() {
    TakeSongSelection();
    FillTrackList();
}

void CSelTracksDlg::TakeSongSelection() { m_tracks = m_host.Song().GetVisibleTracks(); }

void CSelTracksDlg::FillTrackList() {
    m_list->clear();
    CMusicScore& song = m_host.Song();
    const midi::PatchNamer names = m_host.PatchNames();
    // Track 0 is left out, so row r stands for track r + 1; the loops below depend on this shift.
    for (int t = 1; t < song.GetTrackCount(); ++t) {
        const midi::CMidiTrack& track = *song.GetTrack(t);
        // Track 3 starts with "03: ", and channel 0 is shown as 1.
        auto* row = new QTreeWidgetItem(QStringList{
            QStringLiteral("%1: %2").arg(t, 2, 10, QLatin1Char('0')).arg(track.GetName()),
            // A track without a channel (−1) shows 0.
            QString::number(track.GetChannel() + 1), QString::number(song.GetTrackBarCount(t)),
            track.GetProgramName(0, names)});
        // An item shows a check box only once a check state is set, so each row gets one here
        // before the selection is applied.
        row->setCheckState(0, Qt::Unchecked);
        m_list->addTopLevelItem(row);
    }
    for (int row = 0; row < RowCount(); ++row) {
        const bool listed = std::find(m_tracks.begin(), m_tracks.end(), row + 1) != m_tracks.end();
        // An empty selection checks all rows. With tracks 1 and 3 selected, rows 0 and 2 are
        // checked.
        SetRowChecked(row, m_tracks.empty() || listed);
    }
}

int CSelTracksDlg::RowCount() const { return m_list->topLevelItemCount(); }

bool CSelTracksDlg::IsRowChecked(int row) const { return m_list->topLevelItem(row)->checkState(0) == Qt::Checked; }

void CSelTracksDlg::SetRowChecked(int row, bool checked) {
    m_list->topLevelItem(row)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

// Rows are read from top to bottom, so the numbers come out ascending without duplicates. The
// returned reference is to m_tracks itself, and the next collection or reload changes what it
// shows.
const std::vector<int>& CSelTracksDlg::CollectCheckedTracks() {
    m_tracks.clear();
    for (int row = 0; row < RowCount(); ++row) {
        if (IsRowChecked(row))
            m_tracks.push_back(row + 1);
    }
    return m_tracks;
}

void CSelTracksDlg::ApplySelection() {
    CollectCheckedTracks();
    CMusicScore& song = m_host.Song();
    CTracksManagerDlg& manager = m_host.TracksManager();
    manager.ShowListedTracks(m_tracks);
    manager.UpdateTrackNames();
    // With nothing checked there is no first track to take, so the song's current track stays as
    // it is.
    if (!m_tracks.empty())
        song.SetCurrentTrack(m_tracks.front());
    m_host.ShowChangedTracks();
}

void CSelTracksDlg::CheckAll(bool checked) {
    for (int row = 0; row < RowCount(); ++row)
        SetRowChecked(row, checked);
}

void CSelTracksDlg::InvertChecks() {
    for (int row = 0; row < RowCount(); ++row)
        SetRowChecked(row, !IsRowChecked(row));
}

// Replaces the checks instead of adding to them: channel 8 clears a row, channel 9 and above
// checks it. Nothing reaches the song until the set is applied.
void CSelTracksDlg::CheckChordTracks() {
    CMusicScore& song = m_host.Song();
    for (int row = 0; row < RowCount(); ++row) {
        const midi::CMidiTrack* track = song.GetTrack(row + 1);
        // A track without a channel (−1) counts as below.
        SetRowChecked(row, track != nullptr && track->GetChannel() >= kFirstChordChannel);
    }
}

// Exports the checks as they stand in the list, without applying them to the views.
void CSelTracksDlg::OnExport() { m_host.ExportNoteText(CollectCheckedTracks()); }

void CSelTracksDlg::OnRefresh() { Reload(); }

void CSelTracksDlg::OnSolo() {
    CollectCheckedTracks();
    m_host.TracksManager().ApplyTrackSelection(m_tracks);
    m_host.RefreshScore();
}

void CSelTracksDlg::HideAndApply() {
    m_window.hide();
    ApplySelection();
}

// QDialog brings both accept and reject here, and the code is ignored, so Escape applies the
// checks too. The base version is not called because it would hide the pane itself, while
// ShowPanel shows only the window around it.
void CSelTracksDlg::done(int) { HideAndApply(); }

// The constructor installs this filter on the tool window. The close event is consumed, so the
// window's own close handler does not run after the checks were applied.
bool CSelTracksDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_window && event->type() == QEvent::Close) {
        HideAndApply();
        return true;
    }
    return CDialogImpl::eventFilter(watched, event);
}
