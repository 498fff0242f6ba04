#pragma once

#include "dialogs/DialogImpl.h"

#include <atomic>
#include <functional>
#include <limits>
#include <memory>

class CThread;
class QProgressBar;

// The progress window of a read: one bar from 0 to 1000, set by its creator at the
// steps of the open road and advanced by the reader from its own thread.
//
// Threads: the user-interface thread makes, shows, sets and destroys the window.
// A reader posts positions through a CPoster from its own thread; they wait in
// a mailbox that the window shows while its creator waits for the reader (the
// user-interface thread handles no events meanwhile, so that no timer or input
// reaches the song). The mailbox outlives the window: a position posted after
// the window is gone is dropped.
class CProgressDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 257;
    static constexpr int kBarId = 2209;
    static constexpr int kRangeMinimum = 0;
    static constexpr int kRangeMaximum = 1000;

    CProgressDlg();
    ~CProgressDlg() override;

    // The bar's range, 0 to 1000 unless set; the window takes it when it is
    // shown, so it is set before Create.
    void SetRange(int minimum, int maximum);
    // Makes the window, hidden, as a window of the parent; the creator shows it.
    void Create(QWidget* parent);
    // Sets the bar at once, clamped to its range; on the user-interface thread.
    void SetPos(int position);
    int Pos() const;

    // Posts positions to the window from any thread.
    class CPoster {
    public:
        // False, and nothing posted, once the window is gone.
        bool Post(int position) const;

    private:
        friend class CProgressDlg;
        struct Mailbox {
            std::atomic<bool> open{true};
            // The last position posted and not yet shown, or kNone.
            static constexpr int kNone = std::numeric_limits<int>::min();
            std::atomic<int> pending{kNone};
        };
        explicit CPoster(std::shared_ptr<Mailbox> mailbox) : m_mailbox(std::move(mailbox)) {}
        std::shared_ptr<Mailbox> m_mailbox;
    };
    CPoster Poster() const { return CPoster(m_mailbox); }
    // A reader's progress sink that posts to this window.
    std::function<void(int)> Reporter() const;
    // Starts the worker and returns when its body has ended, showing what it posts.
    void WaitFor(CThread& worker);

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 713;

    // Shows the position posted last, if any.
    void ShowPosted();

    std::shared_ptr<CPoster::Mailbox> m_mailbox = std::make_shared<CPoster::Mailbox>();
    QProgressBar* m_bar;
    int m_minimum = kRangeMinimum;
    int m_maximum = kRangeMaximum;
};
