#pragma once

#include <thread>

namespace platform {

// Connects the desktop's session bus on a worker while the window is built.
// Qt's accessibility bridge asks for that bus as the first widget shows a
// text, and the connection (where no bus address is set, an attempt to launch
// one) would otherwise hold the window thread; the worker makes the very
// connection Qt keeps for the whole process, so the bridge finds it made or
// waits only for the rest of it.
//
// Threads: made and destroyed on the user-interface thread after the
// application object exists; the worker touches nothing but Qt's own bus
// connection, and is joined when the warm-up goes.
class CSessionBusWarmUp {
public:
    CSessionBusWarmUp();
    ~CSessionBusWarmUp();
    CSessionBusWarmUp(const CSessionBusWarmUp&) = delete;
    CSessionBusWarmUp& operator=(const CSessionBusWarmUp&) = delete;

private:
    std::thread m_worker;
};

} // namespace platform
