#pragma once

#include "playback/mixer/MixerBackend.h"

#include <map>
#include <set>
#include <vector>

namespace mixer {

// A mixer backend over a table of devices, destinations, source lines and
// controls built by its owner. Values are kept in the table unless a derived
// backend keeps them elsewhere (ReadValues, WriteValues).
//
// Line ids: a destination's is its index; a source's holds its index + 1 in
// the high word and its destination's index in the low word.
class CTableMixerBackend : public CMixerBackend {
public:
    // The device's id.
    int AddDevice(const QString& name);
    // The destination's line id.
    int AddDestination(int device, const QString& name, int componentType, int channels);
    // The source's line id.
    int AddSource(int device, int destination, const QString& name, int channels);
    // The control's id. A volume takes 0..65535, the value given on every
    // channel; a mute and a multiplexer are uniform. A multiplexer's items are
    // the destination's sources at the time it is added; the first is selected.
    int AddControl(int device, int lineId, std::uint32_t type, const QString& name, std::int32_t value = 0);
    // The control's reads and writes fail from now on (or no longer).
    void SetFailing(int device, int controlId, bool failing);
    void SetDefaultMixer(int kind, int id) { m_defaults[kind] = id; }

    int CountDevices() override { return static_cast<int>(m_devices.size()); }
    QString DeviceName(int id) override;
    int Open(int id, int& handle) override;
    void Close(int handle) override;
    int DefaultMixer(int kind, int& id) override;
    int GetDestination(int handle, int componentType, LineInfo& line) override;
    int GetSource(int handle, int destination, int source, LineInfo& line) override;
    int GetControls(int handle, int lineId, std::vector<ControlInfo>& controls) override;
    int GetValues(int handle, int controlId, int channels, int items, std::vector<std::int32_t>& values) override;
    int SetValues(int handle, int controlId, int channels, int items, const std::vector<std::int32_t>& values) override;
    int GetItems(int handle, int controlId, std::vector<ListItem>& items) override;

    static int SourceLineId(int destination, int source) { return ((source + 1) << 16) | destination; }

protected:
    struct Control {
        ControlInfo info;
        int lineId = -1;
        std::vector<std::int32_t> values;
        std::vector<ListItem> items;
    };
    // The control's values, channel by channel; a derived backend that keeps
    // them elsewhere reads and writes them there.
    virtual std::vector<std::int32_t> ReadValues(int device, const Control& control) const;
    virtual void WriteValues(int device, Control& control, const std::vector<std::int32_t>& values);

private:
    struct Line {
        LineInfo info;
        std::vector<int> controls;
    };
    struct Destination {
        Line line;
        std::vector<Line> sources;
    };
    struct Device {
        QString name;
        std::vector<Destination> destinations;
        std::vector<Control> controls;
        std::set<int> failing;
    };
    Line* FindLine(Device& device, int lineId);
    Device* DeviceOf(int handle);
    Control* FindControl(int handle, int controlId, int& device);

    std::vector<Device> m_devices;
    std::map<int, int> m_handles;
    int m_nextHandle = 1;
    std::map<int, int> m_defaults;
};

} // namespace mixer
