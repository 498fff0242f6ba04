#pragma once

#include <cstdint>
#include <functional>

// What the MIDI and wave device layers share of the system's device drivers:
// how an open device is told what its driver did, and the driver's clock.
namespace mmsys {

// The notification mode in the flags of an open.
inline constexpr std::uint32_t kCallbackTypeMask = 0x70000;
inline constexpr std::uint32_t kCallbackWindow = 0x10000;
inline constexpr std::uint32_t kCallbackThread = 0x20000;
inline constexpr std::uint32_t kCallbackFunction = 0x30000;
inline constexpr std::uint32_t kCallbackEvent = 0x50000;

// An owner's notification function: the driver message, the instance data given
// at open, and the message's two parameters. It runs on the driver's thread.
using DriverCallback = void (*)(std::uint32_t message, std::uintptr_t instance, std::uintptr_t param1,
                                std::uintptr_t param2);
// The instance data that asks for the device's own.
inline constexpr std::uintptr_t kDefaultInstance = ~std::uintptr_t{0};

// What an open device does with each driver message: the message and its two
// parameters.
using Notifier = std::function<void(std::uint32_t message, std::uintptr_t param1, std::uintptr_t param2)>;

// The notifier that hands every message to an owner's function with its
// instance data.
Notifier CallbackNotifier(DriverCallback callback, std::uintptr_t instance);

// The answer of a driver to a driver-specific message: no Linux driver takes one.
inline constexpr std::uint32_t kNotSupported = 8;

// The system's millisecond clock, for time stamps.
std::uint32_t SystemMs();

// The device id of the mapper, the system's default device.
inline constexpr int kMapperId = -1;

} // namespace mmsys
