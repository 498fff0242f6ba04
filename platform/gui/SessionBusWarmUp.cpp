/*
 * Asks Qt for the session bus on a worker, which the destructor joins, since destroying a joinable
 * std::thread ends the program.
 */
#include "platform/gui/SessionBusWarmUp.h"

#include <QDBusConnection>

namespace platform {

CSessionBusWarmUp::CSessionBusWarmUp() : m_worker([] { static_cast<void>(QDBusConnection::sessionBus()); }) {}

CSessionBusWarmUp::~CSessionBusWarmUp() { m_worker.join(); }

} // namespace platform
