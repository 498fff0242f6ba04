#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// What the mixer model needs of a mixer device: its destinations and their
// source lines, each with controls whose values are read and written per
// channel. The values and codes are those of the Windows mixer interface, so
// that the model keeps its arithmetic whatever the backend.
namespace mixer {

// Control types.
inline constexpr std::uint32_t kControlVolume = 0x50030001;
inline constexpr std::uint32_t kControlMute = 0x20010002;
inline constexpr std::uint32_t kControlMultiplexer = 0x70010001;
// A uniform control has one value for all channels.
inline constexpr std::uint32_t kControlUniform = 0x1;

// Component types of destinations.
inline constexpr int kDestinationUndefined = 0;
inline constexpr int kDestinationDigital = 1;
inline constexpr int kDestinationSpeakers = 4;
inline constexpr int kDestinationWaveIn = 7;

// Line flags.
inline constexpr std::uint32_t kLineActive = 0x1;
inline constexpr std::uint32_t kLineDisconnected = 0x8000;
inline constexpr std::uint32_t kLineSource = 0x80000000;

// Result codes.
inline constexpr int kOk = 0;
inline constexpr int kBadDeviceId = 2;
inline constexpr int kInvalidHandle = 5;
inline constexpr int kInvalidParameter = 11;
inline constexpr int kInvalidLine = 1024;
inline constexpr int kInvalidControl = 1025;

struct LineInfo {
    QString name;
    int channels = 0;
    // Source lines of a destination.
    int connections = 0;
    int controlCount = 0;
    int componentType = -1;
    std::uint32_t flags = 0;
    int lineId = -1;
    int source = 0;
    int destination = 0;
};

struct ControlInfo {
    QString name;
    int id = 0;
    std::uint32_t type = 0;
    std::uint32_t flags = 0;
    // Items of a multiplexer.
    int items = 0;
    int minimum = 0;
    int maximum = 0;
    int steps = 0;
};

// One item of a multiplexer: the source line it selects.
struct ListItem {
    QString name;
    int lineId = -1;
};

// Threads: the user-interface thread calls every function, and the backend
// calls its listener there.
class CMixerBackend {
public:
    // A control's value changed (lineChange false, the control's id) or a
    // line's state did (true, the line's id), on the mixer of that handle.
    using Listener = std::function<void(int handle, bool lineChange, int id)>;

    virtual ~CMixerBackend() = default;
    void SetListener(Listener listener) { m_listener = std::move(listener); }

    virtual int CountDevices() = 0;
    virtual QString DeviceName(int id) = 0;
    // Opens the mixer device; the handle is above 0. A result code.
    virtual int Open(int id, int& handle) = 0;
    virtual void Close(int handle) = 0;
    // The mixer of the default wave device of the kind (0 output, 1 input).
    virtual int DefaultMixer(int kind, int& id) = 0;
    // The destination of that component type.
    virtual int GetDestination(int handle, int componentType, LineInfo& line) = 0;
    virtual int GetSource(int handle, int destination, int source, LineInfo& line) = 0;
    virtual int GetControls(int handle, int lineId, std::vector<ControlInfo>& controls) = 0;
    // channels x items values, channel by channel.
    virtual int GetValues(int handle, int controlId, int channels, int items, std::vector<std::int32_t>& values) = 0;
    virtual int SetValues(int handle, int controlId, int channels, int items,
                          const std::vector<std::int32_t>& values) = 0;
    virtual int GetItems(int handle, int controlId, std::vector<ListItem>& items) = 0;

protected:
    void Tell(int handle, bool lineChange, int id) const {
        if (m_listener)
            m_listener(handle, lineChange, id);
    }

private:
    Listener m_listener;
};

} // namespace mixer
