/*
 * Wraps a plain driver callback as a Notifier and supplies the millisecond time stamps.
 */
#include "playback/DriverTypes.h"

#include <chrono>

namespace mmsys {

Notifier CallbackNotifier(DriverCallback callback, std::uintptr_t instance) {
    return [callback, instance](std::uint32_t message, std::uintptr_t param1, std::uintptr_t param2) {
        callback(message, instance, param1, param2);
    };
}

std::uint32_t SystemMs() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // Keeps the low 32 bits, so stamps wrap to 0 about every 49.7 days.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

} // namespace mmsys
