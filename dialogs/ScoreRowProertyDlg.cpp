/*
 * Builds the dialog for one score row and carries out its edits along two routes. The buttons for
 * empty bars and bar lines meet in SetBarWords, which writes per-bar words through a song edit;
 * the name buttons change track rows of the page layout inside RecordLayoutStep. Each button first
 * reads the gap field and stops if that fails. The dialog holds the row's place, not the row, and
 * looks it up in the pages whenever it needs it. OK only takes over the name flag, so StoreToRow
 * has to run afterwards to put gap and flag into the layout.
 */
#include "dialogs/ScoreRowProertyDlg.h"

#include "dialogs/DialogButtons.h"
#include "dialogs/LayoutStep.h"
#include "layout/MultiRow.h"
#include "layout/PagesManager.h"
#include "layout/SinglePage.h"
#include "layout/SongPages.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "shell/SongDocument.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

const CDialogImpl::ControlText CScoreRowProertyDlg::kControlTexts[] = {
    {kGapLabelId, 971},
    {kHideEmptyId, 972},
    {kHideBarLinesId, 973},
    {kEmptyOnLineId, kApplyButton},
    {kBarLinesOnLineId, kApplyButton},
    {kNameOnLineId, kApplyButton},
    {kEmptyOnTrackId, kOnTrackRow},
    {kBarLinesOnTrackId, kOnTrackRow},
    {kNameOnTrackId, kOnTrackRow},
    {kHideNameId, kHideNameRow},
    {kGroupId, 974},
};

namespace {

constexpr int kMostGap = 500;

// An apply button; it does not take Enter for itself.
QPushButton* ApplyButton(QWidget* parent, int id) {
    auto* button = CDialogImpl::Named(new QPushButton(parent), id);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The row is only read here. Its track and bar range are copied into constants, so the line
// buttons keep to the bars the row had at opening, even if the pages are laid out again meanwhile.
// A row without a track row counts as showing its name.
CScoreRowProertyDlg::CScoreRowProertyDlg(const PageRowServices& services, CRgnSelCtrl& row, int kind, QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_services(services), m_place(CPageRowPlace::OfRow(services.pages, row)),
      m_kind(kind), m_track(row.GetTrackIndex()), m_firstBar(row.GetFirstBar()), m_endBar(row.GetEndBar()),
      m_showName(row.GetTrackRow() != nullptr ? row.GetTrackRow()->ShowsName() : 1),
      m_gap(*this, kGapId, kGapSpinId, CSpinEdit::kClamped),
      m_hideEmpty(Named(new QCheckBox(this), kHideEmptyId)),
      m_hideBarLines(Named(new QCheckBox(this), kHideBarLinesId)),
      m_hideName(Named(new QCheckBox(this), kHideNameId)) {
    m_gap.SetRange(0, kMostGap);
    m_gap.Write(row.GetExtraHeight());

    auto* group = Named(new QGroupBox(this), kGroupId);
    auto* lines = new QGridLayout(group);
    struct Line {
        QCheckBox* box;
        QPushButton* onLine;
        QPushButton* onTrack;
    };
    // The index in this table is both the grid row and the number the connections below use, so a
    // new order here needs the same order there.
    const Line table[] = {
        {m_hideEmpty, ApplyButton(this, kEmptyOnLineId), ApplyButton(this, kEmptyOnTrackId)},
        {m_hideBarLines, ApplyButton(this, kBarLinesOnLineId), ApplyButton(this, kBarLinesOnTrackId)},
        {m_hideName, ApplyButton(this, kNameOnLineId), ApplyButton(this, kNameOnTrackId)},
    };
    for (int r = 0; r < 3; ++r) {
        lines->addWidget(table[r].box, r, 0);
        lines->addWidget(table[r].onLine, r, 1);
        lines->addWidget(table[r].onTrack, r, 2);
    }
    // The bar count is asked at the click, not at construction, so the track buttons cover the
    // song as it is then.
    const auto songBars = [this] { return m_services.document.Song().GetBarCount(); };
    connect(table[0].onLine, &QPushButton::clicked, this, [this] { HideEmptyBars(m_firstBar, m_endBar); });
    connect(table[0].onTrack, &QPushButton::clicked, this, [this, songBars] { HideEmptyBars(0, songBars()); });
    connect(table[1].onLine, &QPushButton::clicked, this, [this] { HideBarLines(m_firstBar, m_endBar); });
    connect(table[1].onTrack, &QPushButton::clicked, this, [this, songBars] { HideBarLines(0, songBars()); });
    connect(table[2].onLine, &QPushButton::clicked, this, [this] { ShowNameOnLine(); });
    connect(table[2].onTrack, &QPushButton::clicked, this, [this] { ShowNameOnTrack(); });

    auto* gapLine = new QHBoxLayout;
    gapLine->addWidget(Named(new QLabel(this), kGapLabelId));
    gapLine->addWidget(&m_gap.Edit());
    gapLine->addWidget(&m_gap.Spin());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(gapLine);
    layout->addWidget(group);
    AddOkCancel(*this, *layout);
}

void CScoreRowProertyDlg::LoadTexts() {
    LoadControlTexts(m_kind == 0 ? kNumberedCaptionRow : kStaffCaptionRow, kControlTexts);
}

void CScoreRowProertyDlg::OnInitDialog() {
    // The flag says show while the box says hide, so the value is turned round: a flag of 1 leaves
    // the box clear. ShowNameValue turns it back.
    int hideName = m_showName == 0 ? 1 : 0;
    DDX_Check(*m_hideName, hideName, false);
}

int CScoreRowProertyDlg::ShowNameValue() const { return m_hideName->isChecked() ? 0 : 1; }

// Works in two passes: the wanted values are all computed from the song's own track, then compared
// with and written to the edit's copy. The callback therefore never sees a half-changed track.
void CScoreRowProertyDlg::SetBarWords(int first, int end, std::size_t word,
                                      const std::function<int(const midi::CMidiTrack&, int)>& value) {
    const midi::CMidiTrack* shown = m_services.document.Song().GetTrack(m_track);
    if (!m_gap.Read(*this) || shown == nullptr)
        return;
    // The values come from the track as analysed, before the edit takes its copy.
    first = std::max(first, 0);
    // With first 4, end 12 and 10 records, bars 4 to 9 are handled. If the range comes out empty,
    // both loops are skipped and nothing is committed.
    const int last = std::min(end, shown->Settings().GetBarRecordCount());
    std::vector<int> wanted;
    for (int bar = first; bar < last; ++bar)
        wanted.push_back(value(*shown, bar));
    CSongEdit edit = m_services.document.Edit();
    midi::CTrackScoreSettings& records = edit.Track(m_track)->Settings();
    bool changed = false;
    for (int bar = first; bar < last; ++bar) {
        // The values are stored from index 0, so with first 4, bar 6 takes wanted[2].
        const int next = wanted[static_cast<std::size_t>(bar - first)];
        // Bars that already hold the value are passed over, so only a real difference leads to
        // Commit and a redraw.
        if (records.GetBarRecord(bar).values[word] == next)
            continue;
        records.SetBarWord(bar, word, next);
        changed = true;
    }
    if (!changed)
        return;
    edit.Commit();
    if (m_services.redrawViews)
        m_services.redrawViews();
}

// Every bar in the range gets a value, not just the empty ones. Clearing the box thus writes 0
// throughout, and applying it again with the box checked shows bars that have since gained notes.
void CScoreRowProertyDlg::HideEmptyBars(int first, int end) {
    const bool hide = m_hideEmpty->isChecked();
    SetBarWords(first, end, midi::TrackBarRecord::kHiddenWord, [hide](const midi::CMidiTrack& track, int bar) {
        return hide && track.Analysis().IsBarEmpty(bar) != 0 ? 1 : 0;
    });
}

void CScoreRowProertyDlg::HideBarLines(int first, int end) {
    const int hide = m_hideBarLines->isChecked() ? 1 : 0;
    SetBarWords(first, end, kBarLineHiddenWord, [hide](const midi::CMidiTrack&, int) { return hide; });
}

void CScoreRowProertyDlg::ShowNameOnLine() {
    if (!m_gap.Read(*this))
        return;
    const int show = ShowNameValue();
    bool recorded = false;
    // The row is looked up inside the step, and the callback returns whether the flag really
    // changed. The same result, kept in recorded, decides on the redraw after the step; it starts
    // as false, so a missing row causes none.
    RecordLayoutStep(m_services.document, m_services.pages, [&](CMusicScore&) {
        CMonoRow* trackRow = m_place.TrackRow(m_services.pages);
        recorded = trackRow != nullptr && trackRow->ShowsName() != show;
        if (recorded)
            trackRow->SetShowName(show);
        return recorded;
    });
    if (recorded && m_services.redrawViews)
        m_services.redrawViews();
}

void CScoreRowProertyDlg::ShowNameOnTrack() {
    if (!m_gap.Read(*this))
        return;
    const int show = ShowNameValue();
    bool recorded = false;
    RecordLayoutStep(m_services.document, m_services.pages, [&](CMusicScore&) {
        for (CSinglePage& page : m_services.pages.GetPages()) {
            for (CMultiRow& system : page.GetSystems()) {
                for (int r = 0; r < system.GetTrackRowCount(); ++r) {
                    CMonoRow& trackRow = system.GetTrackRow(r);
                    // Track rows are matched by the track of their numbered row, for a staff row's
                    // dialog as well.
                    if (trackRow.GetNumberedRow().GetTrackIndex() != m_track)
                        continue;
                    // The comparison must come before SetShowName, or the flag would be compared
                    // with itself. Once true, recorded stays true for the rest of the pages.
                    recorded = recorded || trackRow.ShowsName() != show;
                    trackRow.SetShowName(show);
                    // Only the first row of the track in a system takes the flag; the search goes
                    // on with the next system.
                    break;
                }
            }
        }
        return recorded;
    });
    if (!recorded)
        return;
    // A new layout of the names is asked for only while the song shows track names. Otherwise, or
    // when that callback is not set, a redraw is enough.
    if (SongPages(m_services.document.Song()).GetTrackName().GetShowTrackNames() != 0 && m_services.relayoutNames)
        m_services.relayoutNames();
    else if (m_services.redrawViews)
        m_services.redrawViews();
}

// A refused gap keeps the dialog open. The name flag leaves its opening value only here, so
// cancelling does not take over the box, though steps made by the buttons stay.
void CScoreRowProertyDlg::accept() {
    if (!m_gap.Read(*this))
        return;
    m_showName = ShowNameValue();
    CDialogImpl::accept();
}

// Row and track row are looked up separately, since a button may have changed the layout while the
// dialog was open. If one is not found, only its half is left out, and the result is still 1.
int CScoreRowProertyDlg::StoreToRow() {
    if (CRgnSelCtrl* row = m_place.Row(m_services.pages, m_kind))
        row->SetExtraHeight(m_gap.Clamped());
    if (CMonoRow* trackRow = m_place.TrackRow(m_services.pages))
        trackRow->SetShowName(m_showName);
    return 1;
}
