/*
 * Lists the MIDI outputs and opens one by its position in that list. GetNames and Open walk the
 * same sequence separately, so a change to the order in one must be made in the other. Open lists
 * the ports afresh, so an index means the device at that position now, not when the names were
 * read.
 */
#include "playback/SystemMidiOutputs.h"

#include "playback/JackMidiOutput.h"
#include "playback/RtMidiPorts.h"

#include <mutex>

namespace midi {
namespace {

class CRtMidiOutput : public CMidiOutputDevice {
public:
    explicit CRtMidiOutput(std::unique_ptr<RtMidiOut> out) : m_out(std::move(out)) {}
    bool SendShort(std::uint32_t message) override {
        std::uint8_t bytes[3];
        return Send(bytes, ShortMessageBytes(message, bytes));
    }
    bool SendLong(const std::uint8_t* data, std::size_t length) override { return Send(data, length); }

private:
    bool Send(const unsigned char* data, std::size_t length) {
        // RtMidi takes one sender at a time, and the timer thread, the MIDI input
        // thread and the user-interface thread all send.
        std::lock_guard<std::mutex> lock(m_sendLock);
        // RtMidi reports a failed send by throwing; callers get false instead.
        try {
            m_out->sendMessage(data, length);
            return true;
        } catch (const RtMidiError&) {
            return false;
        }
    }
    std::unique_ptr<RtMidiOut> m_out;
    std::mutex m_sendLock;
};

} // namespace

std::vector<QString> CSystemMidiOutputs::GetNames() {
    std::vector<QString> names = {QString::fromLatin1(kSynthName)};
    for (const RtMidiPortRef& port : ListRtMidiPorts<RtMidiOut>(*m_session))
        names.push_back(port.name);
    for (const std::string& input : ListJackMidiInputs(*m_session))
        names.push_back(QString::fromLatin1(kJackPrefix) + QString::fromStdString(input));
    return names;
}

std::unique_ptr<CMidiOutputDevice> CSystemMidiOutputs::Open(int index) {
    // The setting is asked at each opening, so a changed choice takes effect the next time;
    // without a function the choice is automatic.
    if (index == 0)
        return CSynthOutput::Open(m_synthDriver ? m_synthDriver() : SynthAudioDriver::kAutomatic, m_stage, m_session);
    if (index < 1)
        return nullptr;
    const std::vector<RtMidiPortRef> ports = ListRtMidiPorts<RtMidiOut>(*m_session);
    const auto rtMidiIndex = static_cast<std::size_t>(index - 1);
    if (rtMidiIndex < ports.size()) {
        const RtMidiPortRef& port = ports[rtMidiIndex];
        // A JACK port found through RtMidi is still opened on the program's session, by name, and
        // not by an RtMidi client.
        if (port.api == RtMidi::UNIX_JACK)
            return CJackMidiOutput::Open(m_session, port.name.toStdString());
        std::unique_ptr<RtMidiOut> out = OpenRtMidiPort<RtMidiOut>(port, "Notavera Out");
        if (out == nullptr)
            return nullptr;
        return std::make_unique<CRtMidiOutput>(std::move(out));
    }
    const std::vector<std::string> inputs = ListJackMidiInputs(*m_session);
    // With three RtMidi ports, index 5 gives rtMidiIndex 4 and jackIndex 1, the second JACK input.
    // The branch above has returned for smaller values, so the subtraction can't wrap.
    const std::size_t jackIndex = rtMidiIndex - ports.size();
    if (jackIndex >= inputs.size())
        return nullptr;
    return CJackMidiOutput::Open(m_session, inputs[jackIndex]);
}

} // namespace midi
