/*
 * Edits a private copy of the song's play ranges through three number fields and a table. The
 * button handlers change m_ranges first and then have FillRangeList rebuild the table from it, so
 * a table row is also an index into the ranges. Stored bars count from 0 and shown bars from 1:
 * ShowFields and FillRangeList add one, ReadRange takes it off again. Clicking a row copies its
 * range into the fields.
 */
#include "dialogs/RepeatPlayDlg.h"

#include "dialogs/ReportList.h"
#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "platform/MessageBox.h"
#include "texts/LangTexts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

const CDialogImpl::ControlText CRepeatPlayDlg::kControlTexts[] = {
    {kFromLabel, 727}, {kToLabel, 728}, {kTimesLabel, 729}, {kDelete, 730},
    {kModify, 731},    {kInsert, 732},  {kAdd, 733},        {kDefault, 734},
};

namespace {

void ShowNotice(int row) {
    platform::CMessageBox::Show(g_LangTexts().Row(row), g_LangTexts().Row(CLangTexts::kNoticeCaptionRow));
}

} // namespace

// The ranges are copied, but the song is held by reference and must outlive the dialog.
CRepeatPlayDlg::CRepeatPlayDlg(const CMusicScore& song, const midi::CPlayRanges& ranges, QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_song(song), m_ranges(ranges),
      m_list(MakeReportList(*this, kList, kColumnWidths, QAbstractItemView::SingleSelection)),
      m_from(*this, kFromEdit, kFromSpin), m_to(*this, kToEdit, kToSpin), m_times(*this, kTimesEdit, kTimesSpin) {
    auto* fields = new QGridLayout;
    const std::array<std::pair<int, CSpinEdit*>, 3> rows = {{{kFromLabel, &m_from}, {kToLabel, &m_to},
                                                             {kTimesLabel, &m_times}}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto* label = Named(new QLabel(this), rows[i].first);
        // The buddy lets a shortcut key in the label's text move the focus to the edit.
        label->setBuddy(&rows[i].second->Edit());
        const int row = static_cast<int>(i);
        fields->addWidget(label, row, 0);
        fields->addWidget(&rows[i].second->Edit(), row, 1);
        fields->addWidget(&rows[i].second->Spin(), row, 2);
    }
    auto* buttons = new QVBoxLayout;
    auto* close = Named(new QPushButton(this), kClose);
    close->setDefault(true);
    buttons->addWidget(close);
    const std::array<std::pair<int, void (CRepeatPlayDlg::*)()>, 5> actions = {{{kInsert, &CRepeatPlayDlg::OnInsert},
                                                                               {kAdd, &CRepeatPlayDlg::OnAdd},
                                                                               {kModify, &CRepeatPlayDlg::OnModify},
                                                                               {kDelete, &CRepeatPlayDlg::OnDelete},
                                                                               {kDefault, &CRepeatPlayDlg::OnDefault}}};
    for (const auto& [id, handler] : actions) {
        auto* button = Named(new QPushButton(this), id);
        // Push buttons in a dialog are auto-default at first, so a focused one would take the
        // Enter key from Close.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, handler);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(fields);
    top->addLayout(buttons);

    // itemClicked comes from mouse clicks alone, so a row that FillRangeList selects by code
    // leaves the typed fields as they are.
    connect(m_list, &QTreeWidget::itemClicked, this, &CRepeatPlayDlg::OnRowClicked);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    connect(close, &QPushButton::clicked, this, &CRepeatPlayDlg::accept);
}

void CRepeatPlayDlg::LoadTexts() {
    LoadControlTexts(kCaptionRow, kControlTexts);
    SetCommonText(*Control<QPushButton>(kClose), kCloseButton);
    SetColumnTitles(*m_list, kColumnRows);
}

void CRepeatPlayDlg::OnInitDialog() {
    m_songBars = m_song.GetMeasureInfo().GetSongMeasureCount();
    // An empty list opens as the Default button would leave it, provided the song has a bar.
    if (m_ranges.Get().empty() && m_songBars >= 1)
        m_ranges.Reset(m_song);
    if (m_songBars < 1) {
        // Without bars the repeat count is pinned to 1 and the table is not filled.
        m_times.SetRange(1, 1);
        ShowFields({0, 0, 0, 0, 1});
    } else {
        m_times.SetRange(1, kMaxRepeat);
        FillRangeList(0);
        if (!m_ranges.Get().empty())
            ShowFields(m_ranges.Get().front());
    }
    // A range starts inside the bar grid: at most at the last bar the grid has
    // a record for.
    m_from.SetRange(1, std::max(1, std::min(m_songBars + 1, m_song.GetMeasureInfo().GetMeasureCount())));
    // To is exclusive and may name the bar after the last one: in a song of 8 bars it goes up to
    // 9, and from 1 to 9 covers the whole song.
    m_to.SetRange(1, m_songBars + 1);
}

void CRepeatPlayDlg::FillRangeList(int row) {
    const std::vector<PlayRange>& ranges = m_ranges.Get();
    if (!ranges.empty() && ranges.front().startBar != 0) {
        ShowNotice(kFirstRowRow);
        PlayRange first = ranges.front();
        // Only the start moves; the end and the count stay, so a first range shown as 3 to 6
        // becomes 1 to 6. This also applies when an edit, such as deleting row 0, brings another
        // range to the front.
        first.startBar = 0;
        first.startTick = 0;
        m_ranges.Set(0, first);
    }
    m_list->clear();
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        // The index column counts from 0 and the bar columns from 1: a first range with startBar 0
        // and endBar 4 reads 0, 1, 5 and its count.
        const PlayRange& range = ranges[i];
        m_list->addTopLevelItem(new QTreeWidgetItem({QString::number(i), QString::number(range.startBar + 1),
                                                     QString::number(range.endBar + 1),
                                                     QString::number(range.repeatCount)}));
    }
    // topLevelItem gives null for a row outside the table, so -1 or a row past the end selects
    // nothing.
    if (QTreeWidgetItem* item = m_list->topLevelItem(row)) {
        m_list->setFocus();
        m_list->setCurrentItem(item);
        item->setSelected(true);
        m_list->scrollToItem(item);
    }
}

std::optional<PlayRange> CRepeatPlayDlg::ReadRange() {
    // The fields are read in turn and the first refusal ends the reading, so the user gets one
    // error at a time.
    if (!m_from.ReadInRange(*this) || !m_to.ReadInRange(*this) || !m_times.ReadInRange(*this))
        return std::nullopt;
    // Equal values are refused too: with To exclusive, such a range would hold no bar.
    if (m_from.Value() >= m_to.Value()) {
        ShowNotice(kStartNotBeforeEndRow);
        return std::nullopt;
    }
    // From 3 and To 5 are passed as 2 and 4, which stand for the third and fourth bars.
    return BarsRange(m_song, m_from.Value() - 1, m_to.Value() - 1, m_times.Value());
}

void CRepeatPlayDlg::ShowFields(const PlayRange& range) {
    m_from.Write(range.startBar + 1);
    m_to.Write(range.endBar + 1);
    m_times.Write(range.repeatCount);
}


void CRepeatPlayDlg::OnAdd() {
    if (const std::optional<PlayRange> range = ReadRange()) {
        m_ranges.Add(*range);
        FillRangeList(static_cast<int>(m_ranges.Get().size()) - 1);
    }
}

void CRepeatPlayDlg::OnInsert() {
    if (const std::optional<PlayRange> range = ReadRange()) {
        // After the selected row; at the front when none is selected.
        const int at = SelectedRow(*m_list) + 1;
        // With row 1 selected the new range goes to index 2; with none selected, -1 + 1 gives 0.
        m_ranges.Insert(at, *range);
        FillRangeList(at);
    }
}

void CRepeatPlayDlg::OnModify() {
    const int row = SelectedRow(*m_list);
    if (const std::optional<PlayRange> range = ReadRange()) {
        m_ranges.Set(row, *range);
        FillRangeList(row);
    }
}

void CRepeatPlayDlg::OnDelete() {
    const int row = SelectedRow(*m_list);
    m_ranges.Remove(row);
    // The same row number now names the range that followed the deleted one, so repeated clicks
    // delete downwards. If the last row was deleted, no row is selected.
    FillRangeList(row);
}

void CRepeatPlayDlg::OnDefault() {
    m_ranges.Reset(m_song);
    FillRangeList(0);
}

void CRepeatPlayDlg::OnRowClicked() {
    const int row = SelectedRow(*m_list);
    // A click can also clear the selection, as with Ctrl held on the selected row, and then there
    // is no range to show.
    if (row >= 0 && row < static_cast<int>(m_ranges.Get().size()))
        ShowFields(m_ranges.Get()[static_cast<std::size_t>(row)]);
}
