/*
 * Serves mixer queries from a table that the Add methods build and that only grows, so ids given
 * out stay valid. Device ids are positions in the table, control ids are positions plus one within
 * their device, and line ids pack source and destination together. Callers Open a device first;
 * the handle then leads to the device, and from there to a line or control. Values pass through
 * ReadValues and WriteValues, which a derived class may override.
 */
#include "playback/mixer/TableMixerBackend.h"

namespace mixer {

int CTableMixerBackend::AddDevice(const QString& name) {
    m_devices.push_back(Device{name, {}, {}, {}});
    return static_cast<int>(m_devices.size()) - 1;
}

int CTableMixerBackend::AddDestination(int device, const QString& name, int componentType, int channels) {
    // An unknown device throws std::out_of_range here and in the other Add methods, whereas the
    // handle-based calls return error codes.
    Device& owner = m_devices.at(static_cast<std::size_t>(device));
    const int index = static_cast<int>(owner.destinations.size());
    Destination destination;
    // The index serves as line id and as destination number. The two zeros after the channels are
    // counts that AddSource and AddControl raise later.
    destination.line.info = LineInfo{name, channels, 0, 0, componentType, kLineActive, index, 0, index};
    owner.destinations.push_back(destination);
    return index;
}

int CTableMixerBackend::AddSource(int device, int destination, const QString& name, int channels) {
    Destination& owner = m_devices.at(static_cast<std::size_t>(device)).destinations.at(static_cast<std::size_t>(destination));
    const int source = static_cast<int>(owner.sources.size());
    Line line;
    // A source takes its destination's component type. Its id for source 0 of destination 1 is (1
    // << 16) | 1 = 65537.
    line.info = LineInfo{name,        channels, 0, 0, owner.line.info.componentType, kLineActive | kLineSource,
                         SourceLineId(destination, source), source, destination};
    owner.sources.push_back(line);
    owner.line.info.connections = static_cast<int>(owner.sources.size());
    return line.info.lineId;
}

// Source ids have at least 1 in the high word, so they don't collide with destination indexes
// below 65536. The pointer leads into the device's vectors, and adding a line can invalidate it.
CTableMixerBackend::Line* CTableMixerBackend::FindLine(Device& device, int lineId) {
    for (Destination& destination : device.destinations) {
        if (destination.line.info.lineId == lineId)
            return &destination.line;
        for (Line& source : destination.sources) {
            if (source.info.lineId == lineId)
                return &source;
        }
    }
    return nullptr;
}

int CTableMixerBackend::AddControl(int device, int lineId, std::uint32_t type, const QString& name, std::int32_t value) {
    Device& owner = m_devices.at(static_cast<std::size_t>(device));
    Line* line = FindLine(owner, lineId);
    if (line == nullptr)
        return -1;
    Control control;
    control.lineId = lineId;
    control.info.name = name;
    // Ids start at 1 in each device, so two devices can both have a control 1. GetControls and
    // FindControl rely on id - 1 being the position in owner.controls.
    control.info.id = static_cast<int>(owner.controls.size()) + 1;
    control.info.type = type;
    if (type == kControlVolume) {
        control.info.maximum = 65535;
        control.info.steps = 65536;
        // Holds one value per channel, and at least one even for a line with no channels.
        // SetValues later compares against this size.
        control.values.assign(static_cast<std::size_t>(std::max(line->info.channels, 1)), value);
    } else if (type == kControlMultiplexer) {
        control.info.flags = kControlUniform;
        // The low word is the destination's index for a destination and a source line alike: 65537
        // & 0xFFFF gives 1.
        const Destination& destination = owner.destinations.at(static_cast<std::size_t>(lineId & 0xFFFF));
        for (const Line& source : destination.sources)
            control.items.push_back(ListItem{source.info.name, source.info.lineId});
        control.info.items = static_cast<int>(control.items.size());
        // One value per item, 1 for the selected one; the value argument plays no part for a
        // multiplexer.
        control.values.assign(control.items.size(), 0);
        if (!control.values.empty())
            control.values.front() = 1;
    } else {
        control.info.flags = kControlUniform;
        control.info.maximum = 1;
        control.values.assign(1, value);
    }
    line->controls.push_back(control.info.id);
    line->info.controlCount = static_cast<int>(line->controls.size());
    owner.controls.push_back(control);
    return control.info.id;
}

void CTableMixerBackend::SetFailing(int device, int controlId, bool failing) {
    std::set<int>& set = m_devices.at(static_cast<std::size_t>(device)).failing;
    if (failing)
        set.insert(controlId);
    else
        set.erase(controlId);
}

QString CTableMixerBackend::DeviceName(int id) {
    return id >= 0 && id < CountDevices() ? m_devices[static_cast<std::size_t>(id)].name : QString();
}

int CTableMixerBackend::Open(int id, int& handle) {
    if (id < 0 || id >= CountDevices())
        return kBadDeviceId;
    // Each Open takes a new number, even for a device already open, so a closed handle is not
    // handed out again for another device.
    handle = m_nextHandle++;
    m_handles[handle] = id;
    return kOk;
}

void CTableMixerBackend::Close(int handle) { m_handles.erase(handle); }

int CTableMixerBackend::DefaultMixer(int kind, int& id) {
    if (m_devices.empty())
        return kBadDeviceId;
    const auto found = m_defaults.find(kind);
    // A kind with no default set falls back to the first device.
    id = found == m_defaults.end() ? 0 : found->second;
    return kOk;
}

CTableMixerBackend::Device* CTableMixerBackend::DeviceOf(int handle) {
    const auto found = m_handles.find(handle);
    return found == m_handles.end() ? nullptr : &m_devices[static_cast<std::size_t>(found->second)];
}

int CTableMixerBackend::GetDestination(int handle, int componentType, LineInfo& line) {
    Device* device = DeviceOf(handle);
    if (device == nullptr)
        return kInvalidHandle;
    // The first destination of the type wins when several share it.
    for (const Destination& destination : device->destinations) {
        if (destination.line.info.componentType == componentType) {
            line = destination.line.info;
            return kOk;
        }
    }
    return kInvalidLine;
}

int CTableMixerBackend::GetSource(int handle, int destination, int source, LineInfo& line) {
    Device* device = DeviceOf(handle);
    if (device == nullptr)
        return kInvalidHandle;
    if (destination < 0 || destination >= static_cast<int>(device->destinations.size()))
        return kInvalidLine;
    const std::vector<Line>& sources = device->destinations[static_cast<std::size_t>(destination)].sources;
    if (source < 0 || source >= static_cast<int>(sources.size()))
        return kInvalidLine;
    line = sources[static_cast<std::size_t>(source)].info;
    return kOk;
}

int CTableMixerBackend::GetControls(int handle, int lineId, std::vector<ControlInfo>& controls) {
    Device* device = DeviceOf(handle);
    if (device == nullptr)
        return kInvalidHandle;
    const Line* line = FindLine(*device, lineId);
    if (line == nullptr)
        return kInvalidLine;
    controls.clear();
    for (const int id : line->controls) {
        // One failing control fails the whole listing; the caller's vector then holds just the
        // controls before it.
        if (device->failing.count(id) != 0)
            return kInvalidControl;
        controls.push_back(device->controls[static_cast<std::size_t>(id - 1)].info);
    }
    return kOk;
}

// Returns null alike for an unknown handle, an id out of range and a control set to fail, so the
// callers report kInvalidControl for all three. The device is filled in once the handle is known.
CTableMixerBackend::Control* CTableMixerBackend::FindControl(int handle, int controlId, int& device) {
    const auto found = m_handles.find(handle);
    if (found == m_handles.end())
        return nullptr;
    device = found->second;
    Device& owner = m_devices[static_cast<std::size_t>(device)];
    if (controlId < 1 || controlId > static_cast<int>(owner.controls.size()) || owner.failing.count(controlId) != 0)
        return nullptr;
    return &owner.controls[static_cast<std::size_t>(controlId - 1)];
}

int CTableMixerBackend::GetValues(int handle, int controlId, int channels, int items,
                                  std::vector<std::int32_t>& values) {
    int device = 0;
    const Control* control = FindControl(handle, controlId, device);
    if (control == nullptr)
        return kInvalidControl;
    const std::vector<std::int32_t> kept = ReadValues(device, *control);
    // Zero items counts as one: a stereo volume asked with 2 channels and 0 items expects 2
    // values, a uniform multiplexer of 3 sources with 1 channel expects 3. On a mismatch the
    // caller's vector is left as it was.
    if (static_cast<std::size_t>(channels * std::max(items, 1)) != kept.size())
        return kInvalidParameter;
    values = kept;
    return kOk;
}

int CTableMixerBackend::SetValues(int handle, int controlId, int channels, int items,
                                  const std::vector<std::int32_t>& values) {
    int device = 0;
    Control* control = FindControl(handle, controlId, device);
    if (control == nullptr)
        return kInvalidControl;
    // The count must fit both the request and the table's own vector, even where a derived class
    // keeps the values elsewhere. WriteValues can therefore index up to that size.
    if (static_cast<std::size_t>(channels * std::max(items, 1)) != values.size() ||
        values.size() != control->values.size())
        return kInvalidParameter;
    WriteValues(device, *control, values);
    // Comes after the write, so that anything it sets off can read the new values.
    Tell(handle, false, controlId);
    return kOk;
}

int CTableMixerBackend::GetItems(int handle, int controlId, std::vector<ListItem>& items) {
    int device = 0;
    const Control* control = FindControl(handle, controlId, device);
    // Only a multiplexer has a list; other types are refused rather than answered with an empty
    // one.
    if (control == nullptr || control->info.type != kControlMultiplexer)
        return kInvalidControl;
    items = control->items;
    return kOk;
}

std::vector<std::int32_t> CTableMixerBackend::ReadValues(int, const Control& control) const { return control.values; }

void CTableMixerBackend::WriteValues(int, Control& control, const std::vector<std::int32_t>& values) {
    control.values = values;
}

} // namespace mixer
