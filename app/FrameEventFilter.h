#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;

// The main frame's filter of the program's events, ahead of their delivery:
// - F6 and F10 are kept from the menus and accelerators, and while either is held
//   down no key or mouse input is delivered (windows still paint and timers
//   still run); their presses go to the hold-key receiver, which hands them on
//   to the one window that takes them;
// - after each event that can change what the commands may do, the frame's idle
//   work runs once the queue is empty.
class CFrameEventFilter : public QObject {
public:
    explicit CFrameEventFilter(std::function<void()> onIdle) : m_onIdle(std::move(onIdle)) {}

    bool IsHoldKeyDown() const { return m_f6Down || m_f10Down; }
    using HoldKeyReceiver = std::function<void(const QKeyEvent& key)>;
    void SetHoldKeyReceiver(HoldKeyReceiver receiver) { m_holdKeyReceiver = std::move(receiver); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ScheduleIdle();

    std::function<void()> m_onIdle;
    HoldKeyReceiver m_holdKeyReceiver;
    bool m_f6Down = false;
    bool m_f10Down = false;
    bool m_idlePending = false;
};
