#pragma once

#include <QObject>

#include <functional>

// The main frame's filter of the program's events, ahead of their delivery:
// - F6 and F10 are kept from the menus and accelerators, and while either is held
//   down no key or mouse input is delivered (windows still paint and timers
//   still run);
// - after each event that can change what the commands may do, the frame's idle
//   work runs once the queue is empty.
class CFrameEventFilter : public QObject {
public:
    explicit CFrameEventFilter(std::function<void()> onIdle) : m_onIdle(std::move(onIdle)) {}

    bool IsHoldKeyDown() const { return m_f6Down || m_f10Down; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ScheduleIdle();

    std::function<void()> m_onIdle;
    bool m_f6Down = false;
    bool m_f10Down = false;
    bool m_idlePending = false;
};
