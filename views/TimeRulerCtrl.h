#pragma once

#include "model/TimeGrid.h"
#include "platform/gui/UiPoster.h"
#include "render/EmptyScoreHost.h"
#include "playback/MMTimer.h"
#include "ui/BaseCtrl.h"
#include "views/TickDivider.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class CDocumentObserver;
class CShellServices;
class CTransportControl;

class CMusicScore;
class QMouseEvent;
namespace midi {
class CPlaybackEngine;
}

// The window base of the views that follow playback, and on its own the time
// ruler band: the song's time axis with its bar and beat marks, on which a click
// sets the cursor. It binds a view to the playback engine's clock and turns the
// clock's ticks into messages to the window, so that no view ever draws on the
// timer thread, and it follows the play position on every N-th message (N the
// "PLAYPAGE_LINE_REFRESH" setting).
//
// The live song is looked up whenever it is needed (New and imports replace the
// song object); the view counts as attached once AttachToSong found a song and
// joined the clock, and what needs a song does nothing before that.
//
// Threads:
// - The engine's timer thread calls OnTick (and OnTimer, which does nothing).
//   OnTick reads only the two atomics below and counts the tick in the pending
//   record under its lock; only when nothing was pending does it post a tick
//   message (a call through this view's poster, whose list lock and wake-up
//   descriptor the thread checker sees, unlike Qt's own event queue), which
//   takes every tick counted since. So at most one message waits, however far
//   the window falls behind the clock: a message for every tick would pile up
//   while the machine is busy and starve the window's other events. It reads no
//   song state and draws nothing.
// - The user-interface thread owns everything else: the song, the player
//   commands, the divider, the painter and the window. It handles the tick
//   messages and reads the tick from the timer when it does, so a message
//   always uses the newest tick.
// - The clock's listener list belongs to the timer thread while the clock runs
//   (see midi::CMMTimer), so AttachToSong and the destructor run while the
//   engine's clock is stopped, as for every other listener of it. The engine
//   outlives the view.
class CTimeRulerCtrl : public CBaseCtrl, public midi::CMMTimerListener {
public:
    // Where a song that ran out goes: the transport stops it as the Stop
    // command does, and the observer brings the command states up to date.
    // Both outlive the view.
    struct RunOut {
        CTransportControl& transport;
        CDocumentObserver& observer;
    };

    // The x at which the time axis starts on the band, and in the scroll view.
    static constexpr int kTimeAxisOffset = kScrollViewOriginX;
    // What a failure while a tick message is acted on is reported as.
    static constexpr const char* kTickErrorText = "OnTick ruler error!";

    // Detached: no clock joined, no song; drawn through the painter given
    // until it is handed a drawing context.
    CTimeRulerCtrl(CShellServices& services, CNotationPainter& painter, midi::CPlaybackEngine& engine,
                   const RunOut& runOut, QWidget* parent = nullptr);
    // Leaves the clock when it joined it; touches no timer otherwise.
    ~CTimeRulerCtrl() override;
    CTimeRulerCtrl(const CTimeRulerCtrl&) = delete;
    CTimeRulerCtrl& operator=(const CTimeRulerCtrl&) = delete;

    // Called once the window exists: with a live song, joins the engine's clock
    // (again when called again: the view is then told of each tick twice) and
    // follows playback; takes the face "Gulim" (substituted where the system
    // lacks it) and redraws; puts the bar grid's origin and the cursor at 0;
    // then gives the view's symbol editor this window (AttachEditor).
    void AttachToSong();

    // Timer thread: counts the tick, and posts the tick message when none is
    // pending, while the view follows playback.
    void OnTick(midi::CMMTimer& timer) override;

    // The bar grid's origin goes to the measure of the player's start tick, the
    // cursor to that tick, the horizontal scroll position to that measure; the
    // band is redrawn.
    void ScrollToPlayPosition();
    // The transport's Go to Start and Go to End: the player's start tick and
    // position, the painter's scroll and current position go to 0, or to the
    // song's last tick, which also becomes the song's end mark.
    void MoveToSongStart();
    void MoveToSongEnd();

    // The index of the first visible bar, as the last scroll to the play
    // position left it; 0 until then.
    int GetHorzScrollPos() const { return m_horzScrollPos; }

    // The drawing context the view draws, hit-tests and scrolls through (not
    // owned); until one is handed, one of no song and no views.
    void SetDrawContext(CDrawContext& context) { m_context = &context; }
    CDrawContext& DrawContext() const { return *m_context; }

protected:
    // The background of the views over the band.
    static constexpr std::uint32_t kViewBackground = 0x00FAFAFA;

    void mousePressEvent(QMouseEvent* event) override;
    // The ruler band over the whole width, the time axis from kTimeAxisOffset,
    // with the chord lane and the markers.
    void OnDrawBackground(QPainter& painter) override;

    // The every-N-th rule, over the ticks one message brings (each counts as a
    // message; as an acting one reads the newest tick, a message acts at most
    // once and the ticks after the acting one are dropped): a message that
    // acts scrolls the painter to the timer's tick; when the song has finished it also stops the player, scrolls
    // to the play position and refreshes the frame, and the messages still
    // queued then do nothing. A failure stops following playback and is shown
    // in a message box; the program goes on.
    void OnTickMessage(midi::CMMTimer& timer, int ticks);

    // The song while attached, else null.
    CMusicScore* AttachedSong() const;
    // The tempo the forms show, in microseconds per quarter: the player's while
    // the song plays or the user's tempo overrides the song's, else the song's
    // own at the cursor, which the player takes only when it starts.
    int ShownTempo() const;
    midi::CPlaybackEngine& Engine() const { return m_engine; }
    // The application state's services the view shows and edits.
    CShellServices& Services() const { return m_services; }

    // Hands the view's own symbol editor this window as the one it edits. The
    // ruler itself has no editor; the views that own one do it here.
    virtual void AttachEditor() {}
    // What an acting tick message does with the timer's tick: the ruler
    // scrolls the painter to it.
    virtual void FollowPosition(int tick);
    // What follows a finished song once the player is stopped: the ruler
    // scrolls to the play position and the frame is refreshed.
    virtual void OnSongFinished();
    // The text a failure while following is shown with.
    virtual QString TickErrorText() const { return QString::fromLatin1(kTickErrorText); }
    // What the score views do once a finished song stopped: the painter goes
    // back to the player's start tick and the frame is refreshed.
    void ReturnToStartTick();
    // The first tick message acts, instead of the (N + 1)-th.
    void ActOnFirstTick();
    void SetHorzScrollPos(int bar) { m_horzScrollPos = bar; }

private:
    // The tick message: takes the ticks counted since it was posted.
    void TakePendingTicks();
    void FollowTick(midi::CMMTimer& timer);
    // Ends following until the next AttachToSong: nothing more is posted and
    // what is queued is dropped.
    void StopFollowing();
    // Drops the tick messages posted so far.
    void DropQueuedTicks() { m_tickGeneration.fetch_add(1); }
    void MoveTo(int tick);

    CShellServices& m_services;
    const RunOut m_runOut;
    midi::CPlaybackEngine& m_engine;
    // The clock's timer once joined; the user-interface thread's.
    midi::CMMTimer* m_joined = nullptr;
    int m_horzScrollPos = 0;
    CTickDivider m_divider;
    // Written on the user-interface thread, read by OnTick: whether to post, and
    // the number a posted message carries, so that messages posted before a
    // stop are known as stale.
    std::atomic<bool> m_following{false};
    std::atomic<std::uint32_t> m_tickGeneration{0};
    // The ticks counted and not yet handled, all of one generation: counted by
    // the timer thread, taken by the user-interface thread, both under
    // m_tickLock. A message is posted when the count leaves 0.
    struct PendingTicks {
        midi::CMMTimer* timer = nullptr;
        std::uint32_t generation = 0;
        int count = 0;
    };
    std::mutex m_tickLock;
    PendingTicks m_pendingTicks;
    platform::CUiPoster m_poster;
    CDetachedDrawContext m_detached;
    CDrawContext* m_context = &m_detached.Context();
};
