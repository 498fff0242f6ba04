/*
 * Brings the playback clock's ticks from the timer thread to the window, where they scroll the
 * view, and handles clicks on the ruler band and its painting. A tick passes through OnTick, the
 * posted TakePendingTicks and OnTickMessage with its divider, and ends in FollowTick, which
 * scrolls or winds up a finished song. The pending record is shared by the two threads under
 * m_tickLock, and the generation number tells ticks counted before a stop from current ones. Ticks
 * are ignored until AttachToSong has found a song and joined the clock.
 */
#include "views/TimeRulerCtrl.h"

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/TempoMap.h"
#include "platform/MessageBox.h"
#include "platform/gdi/DcState.h"
#include "playback/PlaybackEngine.h"
#include "render/Rulers.h"
#include "render/ScoreRefresh.h"
#include "shell/DocumentObserver.h"
#include "shell/ShellServices.h"
#include "shell/SongDocument.h"
#include "shell/TransportControl.h"
#include "shell/WorkState.h"

#include <QMouseEvent>
#include <QPainter>

#include <exception>
#include <limits>
#include <utility>

CTimeRulerCtrl::CTimeRulerCtrl(CShellServices& services, CNotationPainter& painter, midi::CPlaybackEngine& engine,
                               const RunOut& runOut, QWidget* parent)
    : CBaseCtrl(parent), m_services(services), m_runOut(runOut), m_engine(engine), m_detached(painter) {}

CTimeRulerCtrl::~CTimeRulerCtrl() {
    if (m_joined != nullptr)
        m_joined->RemoveListener(this);
}

CMusicScore* CTimeRulerCtrl::AttachedSong() const {
    return m_joined != nullptr ? m_services.Song().OpenSong() : nullptr;
}

int CTimeRulerCtrl::ShownTempo() const {
    const midi::CTickGenerator& clock = m_engine.Clock();
    CMusicScore* song = m_services.Song().OpenSong();
    if (m_engine.IsPlaying() || clock.GetTempoOverride() || song == nullptr)
        return clock.GetTempo();
    // GetTempoAt takes both variables to fill; only the tempo is used here.
    int index = 0;
    int tempo = 0;
    song->GetTempoMap().GetTempoAt(m_services.Work().CursorTick(), index, tempo);
    return tempo;
}

void CTimeRulerCtrl::AttachToSong() {
    CMusicScore* song = m_services.Song().OpenSong();
    if (song != nullptr) {
        m_joined = &m_engine.Clock().GetTimer();
        m_joined->AddListener(this);
        m_following = true;
    }
    SetFontFaceName(QStringLiteral("Gulim"), true);
    if (song != nullptr)
        song->DerivedMeasureInfo().SetOriginMeasure(0);
    m_services.Work().SetCursorTick(0);
    // Runs last, so an override finds the font, the grid's origin and the cursor already set.
    AttachEditor();
}

void CTimeRulerCtrl::OnTick(midi::CMMTimer& timer) {
    if (!m_following.load())
        return;
    // Read before the lock is taken. If a stop raises the generation in between, this tick is
    // recorded under the old number and TakePendingTicks drops it.
    const std::uint32_t generation = m_tickGeneration.load();
    bool post = false;
    {
        const std::lock_guard<std::mutex> lock(m_tickLock);
        // Ticks of an older generation are stale: a message for them is on
        // its way and will find these instead.
        if (m_pendingTicks.generation != generation)
            m_pendingTicks = {nullptr, generation, 0};
        m_pendingTicks.timer = &timer;
        // The count before the increment decides: three ticks in a row see 0, 1 and 2, so only the
        // first asks for a message.
        post = m_pendingTicks.count++ == 0;
    }
    // Posted after m_tickLock is released, so the poster's own lock is never taken inside it.
    if (post)
        m_poster.Post([this] { TakePendingTicks(); });
}

void CTimeRulerCtrl::TakePendingTicks() {
    PendingTicks ticks;
    {
        const std::lock_guard<std::mutex> lock(m_tickLock);
        // The swap empties the record in one step, so the next tick sees a count of 0 and posts a
        // new message, even while this one is still being handled.
        std::swap(ticks, m_pendingTicks);
        m_pendingTicks.generation = ticks.generation;
    }
    // The lock is released by now, so the timer thread can go on counting during the scroll. A
    // message may find the record already emptied by an earlier one; the timer pointer is then
    // null, and the count check must come before it is used.
    if (ticks.count > 0 && ticks.generation == m_tickGeneration.load())
        OnTickMessage(*ticks.timer, ticks.count);
}

void CTimeRulerCtrl::OnTickMessage(midi::CMMTimer& timer, int ticks) {
    // Read for each message, so a changed setting counts from the next one on.
    const int n = m_services.Settings().User().playLineRefresh;
    bool acts = false;
    for (int i = 0; i < ticks && !acts; ++i)
        acts = m_divider.Count(n);
    if (!acts)
        return;
    try {
        FollowTick(timer);
    } catch (const std::exception&) {
        // Reported once: every later message would fail the same way.
        StopFollowing();
        // Following has already ended here, so ticks that arrive while the box is up post nothing,
        // and those still queued are stale.
        platform::CMessageBox::Show(TickErrorText(), QString(), platform::MsgButtons::Ok, platform::MsgIcon::Error);
    }
}

void CTimeRulerCtrl::FollowPosition(int tick) { CScoreRefresh(DrawContext()).ScrollToTick(tick); }

void CTimeRulerCtrl::OnSongFinished() {
    ScrollToPlayPosition();
    m_runOut.observer.RefreshAll();
}

void CTimeRulerCtrl::ReturnToStartTick() {
    CScoreRefresh(DrawContext()).ScrollToTick(m_engine.GetStartTick());
    m_runOut.observer.RefreshAll();
}

// The divider is replaced as a whole, along with whatever it had counted. No refresh setting can
// exceed the int limit it starts from.
void CTimeRulerCtrl::ActOnFirstTick() { m_divider = CTickDivider(std::numeric_limits<int>::max()); }

// Scrolls first, also for the message that finds the song finished. Then the order matters: the
// player stops, the work mode is stored and the queued ticks are dropped before OnSongFinished, so
// an override of it starts from a stopped player.
void CTimeRulerCtrl::FollowTick(midi::CMMTimer& timer) {
    FollowPosition(timer.tickCounter.load());
    // The engine keeps its finished flag until the next play: a song already
    // stopped (by the transport, or by an earlier message) is not stopped again.
    if (!m_engine.IsPlaying() || !m_engine.IsFinished()) {
        m_divider.Resume();
        return;
    }
    // The song stops as the Stop command stops it (the output closes with it).
    m_runOut.transport.Stop();
    m_services.Work().StoreWorkMode(CWorkState::kWorkNormal);
    // The ticks queued while the song ran out would move the cursor off the
    // play position again.
    DropQueuedTicks();
    OnSongFinished();
}

// The view stays in the clock's listener list, so OnTick is still called but returns at its first
// check.
void CTimeRulerCtrl::StopFollowing() {
    m_following = false;
    DropQueuedTicks();
}

void CTimeRulerCtrl::ScrollToPlayPosition() {
    CMusicScore* song = AttachedSong();
    if (song == nullptr)
        return;
    const int start = m_engine.GetStartTick();
    // One call moves the grid's origin and returns the measure it chose; keeping that result as
    // the scroll position makes the two agree.
    const int origin = song->DerivedMeasureInfo().SetFirstMeasureByTick(start);
    m_services.Work().SetCursorTick(start);
    m_horzScrollPos = origin;
    update();
}

// The start tick is set besides the seek because ScrollToPlayPosition and ReturnToStartTick go
// back to it later. The callers have checked that a song is attached.
void CTimeRulerCtrl::MoveTo(int tick) {
    m_engine.SetStartTick(tick);
    m_engine.Seek(tick);
    CScoreRefresh refresh(DrawContext());
    refresh.ScrollToTick(tick);
    refresh.SetCurrentPosition(tick);
}

void CTimeRulerCtrl::MoveToSongStart() {
    if (AttachedSong() != nullptr)
        MoveTo(0);
}

void CTimeRulerCtrl::MoveToSongEnd() {
    CMusicScore* song = AttachedSong();
    if (song == nullptr)
        return;
    const int end = song->GetLastTick();
    m_services.Work().SetSongEndMarkTick(end);
    MoveTo(end);
}

void CTimeRulerCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        CBaseCtrl::mousePressEvent(event);
        return;
    }
    CMusicScore* song = AttachedSong();
    // A song without measures has no tick under any x.
    if (song == nullptr || song->GetMeasureInfo().GetMeasureCount() == 0)
        return;
    // The offset must be the one OnDrawBackground passes to DrawTimeRuler, or a click would set
    // the cursor beside the mark it hit.
    const int x = static_cast<int>(event->position().x());
    Services().Work().SetCursorTick(
        XToTick(song->GetMeasureInfo(), x, nullptr, kTimeAxisOffset, DrawContext().XScale()));
    RepaintAll();
}

void CTimeRulerCtrl::OnDrawBackground(QPainter& painter) {
    gdi::CDcState dc(&painter);
    CRulerPainter(DrawContext()).DrawTimeRuler(dc, 0, 0, width(), kTimeAxisOffset, false);
}
