#pragma once

#include <QPointer>
#include <QProgressDialog>

#include <functional>

// The progress window of a read: 0 to 1000, set by the frame at the steps of the
// open road and by the reader from its own thread.
class CProgressWindow {
public:
    explicit CProgressWindow(QWidget* parent);
    ~CProgressWindow();
    CProgressWindow(const CProgressWindow&) = delete;
    CProgressWindow& operator=(const CProgressWindow&) = delete;

    void SetPosition(int position);
    // From any thread: the position reaches the window on its own thread.
    void PostPosition(int position);
    // A sink for a reader's progress that posts to this window.
    std::function<void(int)> Poster() {
        return [this](int position) { PostPosition(position); };
    }

private:
    QPointer<QProgressDialog> m_dialog;
};
