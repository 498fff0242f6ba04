/*
 * Asks where a paste should go and how often it repeats. Ask lends the dialog the song and start
 * tick for one modal run; OnInitDialog turns the tick into bar, beat and tick for the fields, and
 * accept turns the fields back into one tick in m_choice. Ask returns that choice, or nothing when
 * the dialog was cancelled.
 */
#include "dialogs/PasteParaDlg.h"

#include "dialogs/BarPosition.h"
#include "dialogs/DialogButtons.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "texts/LangTexts.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <array>

CPasteParaDlg::CPasteParaDlg(QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_bar(*this, kBarEdit, kBarSpin), m_beat(*this, kBeatEdit, kBeatSpin),
      m_tick(*this, kTickEdit, kTickSpin), m_repeat(*this, kRepeatEdit, kRepeatSpin),
      m_trackName(Named(new QLineEdit(this), kTrackName)) {
    setWindowTitle(g_LangTexts().Row(kCaptionRow));
    m_trackName->setReadOnly(true);
    const auto label = [this](const ControlText& control) { return Named(new QLabel(this), control.id); };
    auto* grid = new QGridLayout;
    grid->addWidget(label(kTrackLabel), 0, 0);
    grid->addWidget(m_trackName, 0, 1, 1, 6);
    grid->addWidget(label(kPositionLabel), 2, 0);
    const std::array<CSpinEdit*, 3> position = {&m_bar, &m_beat, &m_tick};
    for (std::size_t i = 0; i < position.size(); ++i) {
        // Each field takes two columns, edit and spin, so the three start at columns 1, 3 and 5,
        // and each head spans its pair.
        const int column = 1 + 2 * static_cast<int>(i);
        grid->addWidget(label(kColumnHeads[i]), 1, column, 1, 2);
        grid->addWidget(&position[i]->Edit(), 2, column);
        grid->addWidget(&position[i]->Spin(), 2, column + 1);
    }
    grid->addWidget(label(kRepeatLabel), 3, 0);
    grid->addWidget(&m_repeat.Edit(), 3, 1);
    grid->addWidget(&m_repeat.Spin(), 3, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    AddOkCancel(*this, *layout);
}

std::optional<PasteChoice> CPasteParaDlg::Ask(const CMusicScore& song, int startTick) {
    m_song = &song;
    m_startTick = startTick;
    const int result = exec();
    // The song is borrowed for the run alone. accept still needs it inside exec, so the pointer is
    // cleared only afterwards.
    m_song = nullptr;
    if (result != QDialog::Accepted)
        return std::nullopt;
    return m_choice;
}

void CPasteParaDlg::LoadTexts() {
    const CLangTexts& texts = g_LangTexts();
    setWindowTitle(texts.Row(kCaptionRow));
    for (const ControlText& control : {kTrackLabel, kPositionLabel, kColumnHeads[0], kColumnHeads[1],
                                       kColumnHeads[2], kRepeatLabel})
        Control<QLabel>(control.id)->setText(texts.Row(control.row));
    // Ids 1 and 2 are the OK and Cancel buttons, which the constructor has to add before the texts
    // are loaded.
    SetCommonText(*Control<QAbstractButton>(1), kOkButton);
    SetCommonText(*Control<QAbstractButton>(2), kCancelButton);
}

void CPasteParaDlg::OnInitDialog() {
    // Without a song there is nothing to take ranges or a position from, so the fields are left
    // alone.
    if (m_song == nullptr)
        return;
    const CMeasureInfo& grid = m_song->GetMeasureInfo();
    int measure = 0, beat = 0, tickInBeat = 0;
    // Measure and beat come back counted from 0 and are shown from 1, so the song's first beat
    // reads bar 1, beat 1. The tick within the beat stays counted from 0.
    grid.TickToMeasureBeatTick(m_startTick, measure, beat, tickInBeat);
    m_bar.SetRange(1, kMaxBar);
    m_bar.Write(measure + 1);
    m_beat.SetRange(1, BarNumerator(grid, measure + 1));
    m_beat.Write(beat + 1);
    m_tick.SetRange(0, m_song->GetPPQ());
    m_tick.Write(tickInBeat);
    m_repeat.SetRange(1, kMaxRepeat);
    m_repeat.Write(1);
    // The current track may not exist; the name then stays empty.
    const midi::CMidiTrack* track = m_song->GetTrack(m_song->GetCurrentTrack());
    m_trackName->setText(track != nullptr ? track->GetName() : QString());
}

void CPasteParaDlg::accept() {
    // The tick field is added to the start of the chosen beat: with 120 entered, the paste begins
    // 120 ticks after what BarBeatTick returns. Without a song m_choice stays unchanged.
    if (m_song != nullptr) {
        // A typed value past its spin's range would put the paste anywhere, or
        // repeat it without end: each is held to its range.
        m_choice.tick = BarBeatTick(m_song->GetMeasureInfo(), m_bar.Clamped(), m_beat.Clamped()) + m_tick.Clamped();
        m_choice.repeatCount = m_repeat.Clamped();
    }
    CDialogImpl::accept();
}
