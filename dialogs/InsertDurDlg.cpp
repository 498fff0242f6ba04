/*
 * Asks where and how much time to insert, and turns the answer into ticks. Ask lends the song to
 * the dialog for the length of one modal run; during it InitFields fills the fields from the song,
 * and accept checks them and builds m_choice, which Ask returns. Changing the bar adjusts the
 * range of the beat, because bars can differ in their number of beats.
 */
#include "dialogs/InsertDurDlg.h"

#include "dialogs/BarPosition.h"
#include "dialogs/DialogButtons.h"
#include "dialogs/DialogEdits.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <array>

const CDialogImpl::ControlText CInsertDurDlg::kControlTexts[] = {
    {kPpqLabel, 594},        {kAllTracks, 595},      {kTrackLabel, 596},     {kStartGroup, 597},
    {kStartLabels[0], 598},  {kStartLabels[1], 599}, {kStartLabels[2], 600}, {kLengthGroup, 601},
    {kLengthLabels[0], 602}, {kLengthLabels[1], 603},
};

namespace {

// A label with the edit it names beside it.
QHBoxLayout* LabelledEdit(QWidget& dialog, int labelId, QLineEdit& edit) {
    // The layout is made without a parent; the addLayout call of the caller takes it over.
    auto* row = new QHBoxLayout;
    auto* label = CDialogImpl::Named(new QLabel(&dialog), labelId);
    label->setBuddy(&edit);
    row->addWidget(label);
    row->addWidget(&edit);
    return row;
}

// A group box of labelled number edits with their spins, one row each.
QGroupBox* SpinGroup(QWidget& dialog, int groupId, std::span<const int> labelIds, std::span<CSpinEdit* const> spins) {
    // Labels and spins are paired by index, so labelIds needs at least as many entries as spins.
    // Adding the edits and spin controls to the group's layout makes the group box their parent.
    auto* group = CDialogImpl::Named(new QGroupBox(&dialog), groupId);
    auto* grid = new QGridLayout(group);
    for (std::size_t i = 0; i < spins.size(); ++i) {
        auto* label = CDialogImpl::Named(new QLabel(group), labelIds[i]);
        label->setBuddy(&spins[i]->Edit());
        const int row = static_cast<int>(i);
        grid->addWidget(label, row, 0);
        grid->addWidget(&spins[i]->Edit(), row, 1);
        grid->addWidget(&spins[i]->Spin(), row, 2);
    }
    return group;
}

} // namespace

CInsertDurDlg::CInsertDurDlg(QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_trackName(ReadOnlyEdit(this, kTrackName)),
      m_allTracks(Named(new QCheckBox(this), kAllTracks)), m_ppq(ReadOnlyEdit(this, kPpqEdit)),
      m_bar(*this, kBarEdit, kBarSpin), m_beat(*this, kBeatEdit, kBeatSpin), m_tick(*this, kTickEdit, kTickSpin),
      m_lengthBeats(*this, kLengthBeatsEdit, kLengthBeatsSpin),
      m_lengthTicks(*this, kLengthTicksEdit, kLengthTicksSpin) {
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(LabelledEdit(*this, kTrackLabel, *m_trackName));
    layout->addWidget(m_allTracks);
    // These orders must match kStartLabels and kLengthLabels, or a field would stand beside
    // another field's label.
    const std::array<CSpinEdit*, 3> start = {&m_bar, &m_beat, &m_tick};
    const std::array<CSpinEdit*, 2> length = {&m_lengthBeats, &m_lengthTicks};
    auto* groups = new QHBoxLayout;
    groups->addWidget(SpinGroup(*this, kStartGroup, kStartLabels, start));
    groups->addWidget(SpinGroup(*this, kLengthGroup, kLengthLabels, length));
    layout->addLayout(groups);
    layout->addLayout(LabelledEdit(*this, kPpqLabel, *m_ppq));
    AddOkCancel(*this, *layout);
    // The start beat counts the beats of the bar that is entered.
    m_bar.onChanged = [this](int bar) {
        if (m_song != nullptr)
            m_beat.SetRange(1, BarNumerator(m_song->GetMeasureInfo(), bar));
    };
}

// m_song is set only while exec runs. Outside that time it is null, and the bar handler,
// InitFields and accept all test for it. Any result but Accepted drops the entries and returns no
// choice.
std::optional<InsertDurationChoice> CInsertDurDlg::Ask(CMusicScore& song, int cursorTick) {
    m_song = &song;
    m_startTick = cursorTick;
    const int result = exec();
    m_song = nullptr;
    if (result != QDialog::Accepted)
        return std::nullopt;
    return m_choice;
}

void CInsertDurDlg::LoadTexts() { LoadControlTexts(kCaptionRow, kControlTexts); }

void CInsertDurDlg::OnInitDialog() { InitFields(); }

void CInsertDurDlg::InitFields() {
    if (m_song == nullptr)
        return;
    const CMeasureInfo& grid = m_song->GetMeasureInfo();
    const int ppq = m_song->GetPPQ();
    int measure = 0, beat = 0, tickInBeat = 0;
    // The grid counts measures and beats from 0 while the fields count from 1: measure 4, beat 2
    // shows as bar 5, beat 3. The tick within the beat is shown unchanged.
    grid.TickToMeasureBeatTick(m_startTick, measure, beat, tickInBeat);
    m_bar.SetRange(1, kMaxBar);
    // The bar is written before the beat, whose range is set nowhere but in m_bar.onChanged.
    m_bar.Write(measure + 1);
    m_beat.Write(beat + 1);
    m_tick.SetRange(0, ppq);
    m_tick.Write(tickInBeat);
    m_lengthBeats.SetRange(0, kMaxLengthBeats);
    // BarNumerator takes the bar number counted from 1, as the bar handler passes it. Opening in a
    // bar of 3 beats therefore proposes a length of 3 beats and 0 ticks.
    m_lengthBeats.Write(BarNumerator(grid, measure + 1));
    m_lengthTicks.SetRange(0, ppq);
    m_lengthTicks.Write(0);
    m_allTracks->setChecked(false);
    m_ppq->setText(QString::number(ppq));
    const midi::CMidiTrack* track = m_song->GetTrack(m_song->GetCurrentTrack());
    m_trackName->setText(track != nullptr ? track->GetName() : QString());
}

// Stops at the first field refused, so a single message appears even when several fields are
// wrong.
bool CInsertDurDlg::ReadFields() {
    for (CSpinEdit* field : {&m_bar, &m_beat, &m_tick, &m_lengthBeats, &m_lengthTicks}) {
        if (!field->ReadInRange(*this))
            return false;
    }
    return true;
}

void CInsertDurDlg::accept() {
    if (m_song != nullptr) {
        // A start past its bar would land in a later one, and a negative length
        // would take time away instead of inserting it.
        if (!ReadFields())
            return;
        // Reached only after every field has passed, so a refused OK leaves m_choice as it was.
        m_choice.allTracks = m_allTracks->isChecked();
        m_choice.tick = BarBeatTick(m_song->GetMeasureInfo(), m_bar.Value(), m_beat.Value()) + m_tick.Value();
        // A beat of the length counts as PPQ ticks: with a PPQ of 480, 4 beats and 120 ticks give
        // 4 * 480 + 120 = 2040.
        m_choice.length = m_lengthBeats.Value() * m_song->GetPPQ() + m_lengthTicks.Value();
    }
    CDialogImpl::accept();
}
