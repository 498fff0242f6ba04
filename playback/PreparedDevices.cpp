/*
 * Hands out MIDI devices that a worker may have opened ahead of time, and falls back to the
 * wrapped list for the rest. Prepare starts the worker; GetNames and Open wait for it to finish
 * before they look at what it holds. Reading the names leaves the device held, while Open empties
 * the holder, even when the index is another one.
 */
#include "playback/PreparedDevices.h"

namespace midi {

void CPreparedMidiOutputs::Prepare(int index, std::function<void()> done) {
    m_held.Start(
        index, [this] { return m_devices.GetNames(); }, [this](int chosen) { return m_devices.Open(chosen); },
        std::move(done));
}

std::vector<QString> CPreparedMidiOutputs::GetNames() {
    if (const std::vector<QString>* names = m_held.Names())
        return *names;
    return m_devices.GetNames();
}

std::unique_ptr<CMidiOutputDevice> CPreparedMidiOutputs::Open(int index) {
    // A filled optional may hold null: that open was tried and failed, so null is returned without
    // a second attempt.
    if (std::optional<std::unique_ptr<CMidiOutputDevice>> held = m_held.Take(index))
        return std::move(*held);
    return m_devices.Open(index);
}

void CPreparedMidiInputs::Prepare(int index, std::function<void()> done) {
    m_held.Start(
        index, [this] { return m_devices.GetNames(); },
        [this](int chosen) {
            // The caller's handler is unknown until Open, so the device is opened on the relay,
            // which Open binds later.
            auto input = std::make_unique<CRelayedMidiInput>(
                [this, chosen](CMidiInputHandler& relay) { return m_devices.Open(chosen, relay); });
            return input->IsOpen() ? std::move(input) : nullptr;
        },
        std::move(done));
}

std::vector<QString> CPreparedMidiInputs::GetNames() {
    if (const std::vector<QString>* names = m_held.Names())
        return *names;
    return m_devices.GetNames();
}

std::unique_ptr<CMidiInputDevice> CPreparedMidiInputs::Open(int index, CMidiInputHandler& handler) {
    if (std::optional<std::unique_ptr<CRelayedMidiInput>> held = m_held.Take(index)) {
        if (*held != nullptr)
            (*held)->Bind(handler);
        return std::move(*held);
    }
    return m_devices.Open(index, handler);
}

} // namespace midi
