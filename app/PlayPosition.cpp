/*
 * Shows the play position and the output's state in labels that follow the engine's clock. A clock
 * tick only posts a request, at a limited rate, and the posted call runs Refresh, which reads the
 * song and the engine and writes the labels. The state setters and the warning timer go through
 * Refresh too, so the text is put together in one place. Until Install has created the labels,
 * Refresh still updates the miss count but has nothing to write to.
 */
#include "app/PlayPosition.h"

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/TimeGrid.h"
#include "platform/gui/UiPoster.h"
#include "playback/PlaybackEngine.h"
#include "shell/SongDocument.h"
#include "texts/LangTexts.h"

#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

namespace {

// The timer thread asks for an update at most this often.
constexpr std::int64_t kPostEveryNanos = 50000000;
// The warning stays this long after the output last missed a message.
constexpr int kWarningMs = 1500;
constexpr int kUnavailableRow = 1381;
constexpr int kBehindRow = 1382;
// "请稍候...": the output is still being prepared.
constexpr int kPreparingRow = 1340;

enum class OutputState { kPreparing, kUnavailable, kBehind };

// The words of the states, in the interface's language.
QString StateWords(OutputState state) {
    const CLangTexts& texts = g_LangTexts();
    if (state == OutputState::kPreparing)
        return texts.Row(kPreparingRow);
    if (state == OutputState::kUnavailable)
        return texts.Row(kUnavailableRow);
    return texts.Row(kBehindRow);
}

} // namespace

QString FormatPlayPosition(CMusicScore& song, int tick) {
    tick = std::max(tick, 0);
    int measure = 0;
    int beat = 0;
    int step = 0;
    if (song.GetMeasureInfo().GetMeasureCount() > 0)
        TickToMeasureBeatStep(song.GetMeasureInfo(), tick, GridRounding::kTruncate, measure, beat, step);
    // Whole tenths of a second, the rest cut off: 125430000 microseconds give 1254, shown as
    // 2:05.4 (1254 / 600 = 2, 125 % 60 = 5, 1254 % 10 = 4). Without measures the part before it
    // stays 1:1.
    const std::int64_t tenths = song.GetTempoMap().TickToMicros(tick) / 100000;
    return QStringLiteral("%1:%2  %3:%4.%5")
        .arg(measure + 1)
        .arg(beat + 1)
        .arg(tenths / 600)
        .arg(tenths / 10 % 60, 2, 10, QLatin1Char('0'))
        .arg(tenths % 10);
}

CPlayPositionDisplay::CPlayPositionDisplay(midi::CPlaybackEngine& engine, CSongDocument& document,
                                           platform::CUiPoster& poster)
    : m_engine(engine), m_document(document), m_poster(poster) {
    m_sinceStart.start();
    m_warningEnd.setSingleShot(true);
    // Redraws when the warning time has run out, so that its words need not wait for another tick
    // to go.
    connect(&m_warningEnd, &QTimer::timeout, this, [this] { Refresh(); });
    // The clock is stopped: its listeners may change.
    m_engine.Clock().GetTimer().AddListener(this);
}

CPlayPositionDisplay::~CPlayPositionDisplay() { m_engine.Clock().GetTimer().RemoveListener(this); }

// The labels belong to their bars through Qt's parent ownership. Without a transport bar only the
// status label is made.
void CPlayPositionDisplay::Install(QStatusBar& statusBar, QToolBar* transportBar) {
    m_statusLabel = new QLabel(&statusBar);
    statusBar.addPermanentWidget(m_statusLabel);
    if (transportBar != nullptr) {
        m_transportLabel = new QLabel(transportBar);
        m_transportLabel->setContentsMargins(6, 0, 6, 0);
        transportBar->addWidget(m_transportLabel);
    }
    Refresh();
}

void CPlayPositionDisplay::SetOutputUnavailable(bool unavailable) {
    m_unavailable = unavailable;
    Refresh();
}

void CPlayPositionDisplay::SetOutputPreparing(bool preparing) {
    m_preparing = preparing;
    Refresh();
}

QString CPlayPositionDisplay::StatusText() const { return m_statusLabel != nullptr ? m_statusLabel->text() : QString(); }

void CPlayPositionDisplay::OnTick(midi::CMMTimer&) {
    const std::int64_t now = midi::MonotonicNow().nanos;
    // The time test must come first: a tick 30 ms after the last post returns before the exchange.
    // Were the flag set without a post following, nothing would clear it and updates from ticks
    // would stop.
    if (now - m_lastPost.load() < kPostEveryNanos || m_updatePosted.exchange(true))
        return;
    m_lastPost = now;
    m_poster.Post([this] {
        // Cleared before the refresh, so a tick arriving during it can already queue the next one.
        m_updatePosted = false;
        Refresh();
    });
}

void CPlayPositionDisplay::Refresh() {
    // The song may have changed since: its tempos are collected afresh.
    m_document.Song().GetTempoMap().Collect();
    const bool playing = m_engine.IsPlaying();
    const QString position =
        FormatPlayPosition(m_document.Song(), playing ? m_engine.GetCurrentTick() : m_engine.GetStartTick());
    const midi::OutputCounts counts = m_engine.GetOutputCounts();
    const std::uint64_t missed = counts.late + counts.lost;
    // The count is compared with that of the previous refresh: going from 3 to 5 starts or extends
    // the warning, staying at 5 lets it run out.
    if (playing && missed > m_missed) {
        m_behindUntil = m_sinceStart.elapsed() + kWarningMs;
        m_warningEnd.start(kWarningMs);
    }
    // Taken over while stopped as well, so misses already counted then raise no warning when
    // playing starts.
    m_missed = missed;
    QString status = position;
    // At most one state is shown: preparing hides unavailable, and both hide the warning. The
    // transport label gets the bare position.
    if (m_preparing)
        status += QStringLiteral("  ") + StateWords(OutputState::kPreparing);
    else if (m_unavailable)
        status += QStringLiteral("  ") + StateWords(OutputState::kUnavailable);
    else if (playing && m_sinceStart.elapsed() < m_behindUntil)
        status += QStringLiteral("  ") + StateWords(OutputState::kBehind);
    if (m_statusLabel != nullptr)
        m_statusLabel->setText(status);
    if (m_transportLabel != nullptr)
        m_transportLabel->setText(position);
}
