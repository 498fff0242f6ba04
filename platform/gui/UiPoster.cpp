/*
 * Runs posted calls on the thread that made the poster. Post appends a call under m_lock and then
 * raises the event counter, which makes the descriptor readable; the notifier answers from the
 * event loop with RunPosted, which resets the counter and takes the whole list.
 */
#include "platform/gui/UiPoster.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <utility>

namespace platform {

CUiPoster::CUiPoster() : m_wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (m_wakeFd < 0)
        throw std::runtime_error("no event descriptor for the user-interface thread");
    m_notifier = std::make_unique<QSocketNotifier>(m_wakeFd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { RunPosted(); });
}

CUiPoster::~CUiPoster() {
    // The notifier goes first, so that it does not watch a closed descriptor.
    m_notifier.reset();
    close(m_wakeFd);
}

void CUiPoster::Post(std::function<void()> call) {
    {
        std::lock_guard lock(m_lock);
        m_calls.push_back(std::move(call));
    }
    const std::uint64_t one = 1;
    // The counter only wakes the loop; a full counter has woken it already.
    [[maybe_unused]] const ssize_t written = write(m_wakeFd, &one, sizeof one);
}

void CUiPoster::RunPosted() {
    std::uint64_t wakes = 0;
    // The counter is reset before the list is taken: a call posted after the swap raises it again
    // and wakes the loop once more. In the other order that wake could be lost.
    [[maybe_unused]] const ssize_t taken = read(m_wakeFd, &wakes, sizeof wakes);
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard lock(m_lock);
        calls.swap(m_calls);
    }
    // Run without the lock, so a call may itself Post; the new one waits for the next wake.
    for (const std::function<void()>& call : calls)
        call();
}

} // namespace platform
