#pragma once

#include <QPointer>
#include <QProgressDialog>

#include <atomic>
#include <functional>

class CThread;

// The progress window of a read: 0 to 1000, set by the frame at the steps of the
// open road and reported by the reader from its own thread. While the reader
// runs, the user-interface thread waits for it here without handling events, so
// that no timer or input can reach the song in the meantime; the window is
// painted directly each time the reported position changes.
class CProgressWindow {
public:
    explicit CProgressWindow(QWidget* parent);
    ~CProgressWindow();
    CProgressWindow(const CProgressWindow&) = delete;
    CProgressWindow& operator=(const CProgressWindow&) = delete;

    // On the user-interface thread.
    void SetPosition(int position);
    // A sink for the reader's progress, called on the reader's thread; the
    // position is shown by WaitFor.
    std::function<void(int)> Reporter() {
        return [this](int position) { m_reported.store(position); };
    }
    // Starts the worker and returns when its body has ended.
    void WaitFor(CThread& worker);

private:
    QPointer<QProgressDialog> m_dialog;
    // The last position reported and not yet shown; -1 for none.
    std::atomic<int> m_reported{-1};
};
