/*
 * Runs the lister on a worker once the event loop turns and posts the names to the listener.
 */
#include "app/CaptureDeviceListing.h"

#include <QTimer>

CCaptureDeviceListing::CCaptureDeviceListing(Lister list, Listener listed) {
    QTimer::singleShot(0, this, [this, list = std::move(list), listed = std::move(listed)] {
        m_worker = std::thread([this, list, listed] {
            std::vector<QString> names = list();
            m_poster.Post([listed, names = std::move(names)] { listed(names); });
        });
    });
}

CCaptureDeviceListing::~CCaptureDeviceListing() {
    // Not joinable when the timer never fired.
    if (m_worker.joinable())
        m_worker.join();
}
