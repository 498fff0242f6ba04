#pragma once

#include "playback/MMTimer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <atomic>
#include <cstdint>

class CMusicScore;
class CSongDocument;
class QLabel;
class QStatusBar;
class QToolBar;
namespace midi {
class CPlaybackEngine;
}
namespace platform {
class CUiPoster;
}

// The play position as the user reads it: "bar:beat" counted from 1 and the
// song's time there (at the tempos collected), "m:ss.t".
QString FormatPlayPosition(CMusicScore& song, int tick);

// What the status bar and the transport tool bar show of playback: the play
// position (where playback is, or where Play starts), and in the status bar a
// warning while the output falls behind (it writes messages after their time or
// loses them) or a note while the output is being prepared or is unavailable.
//
// Threads: a listener of the engine's clock, added and removed while the clock
// is stopped; its OnTick runs on the timer thread and only posts an update to
// the user-interface thread, one at a time and at most every 50 ms. Everything
// else runs on the user-interface thread.
class CPlayPositionDisplay : public QObject, public midi::CMMTimerListener {
public:
    CPlayPositionDisplay(midi::CPlaybackEngine& engine, CSongDocument& document, platform::CUiPoster& poster);
    ~CPlayPositionDisplay() override;
    CPlayPositionDisplay(const CPlayPositionDisplay&) = delete;
    CPlayPositionDisplay& operator=(const CPlayPositionDisplay&) = delete;

    // Shows the display in both bars (which own its labels).
    void Install(QStatusBar& statusBar, QToolBar* transportBar);
    void SetOutputUnavailable(bool unavailable);
    void SetOutputPreparing(bool preparing);
    // Shows the position now and whether the output falls behind.
    void Refresh();
    // What the status bar shows.
    QString StatusText() const;

    void OnTick(midi::CMMTimer& timer) override;

private:
    midi::CPlaybackEngine& m_engine;
    CSongDocument& m_document;
    platform::CUiPoster& m_poster;
    QPointer<QLabel> m_statusLabel;
    QPointer<QLabel> m_transportLabel;
    bool m_unavailable = false;
    bool m_preparing = false;
    // The output's late and lost messages when last looked at, and until when
    // the warning shows after they grew.
    std::uint64_t m_missed = 0;
    QElapsedTimer m_sinceStart;
    qint64 m_behindUntil = -1;
    QTimer m_warningEnd;
    // The timer thread's.
    std::atomic<bool> m_updatePosted{false};
    std::atomic<std::int64_t> m_lastPost{0};
};
