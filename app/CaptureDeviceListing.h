#pragma once

#include "platform/gui/UiPoster.h"

#include <QObject>
#include <QString>

#include <functional>
#include <thread>
#include <vector>

// Lists the capture devices on a worker once the event loop runs, so after the
// window shows (RtAudio may connect to a sound server for it), and hands the
// names to the listener on the thread that made it. Destroying it waits for
// the worker; names that arrive after it are dropped. The names come back
// through the poster, whose hand-over the thread sanitizer can follow.
class CCaptureDeviceListing : public QObject {
public:
    using Lister = std::function<std::vector<QString>()>;
    using Listener = std::function<void(const std::vector<QString>&)>;

    CCaptureDeviceListing(Lister list, Listener listed);
    ~CCaptureDeviceListing() override;
    CCaptureDeviceListing(const CCaptureDeviceListing&) = delete;
    CCaptureDeviceListing& operator=(const CCaptureDeviceListing&) = delete;

private:
    platform::CUiPoster m_poster;
    std::thread m_worker;
};
