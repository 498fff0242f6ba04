#include "playback/RtMidiPorts.h"

#include <alsa/asoundlib.h>

#include <algorithm>

namespace midi {
namespace {

// The RtMidi back ends whose ports are listed, in this order.
constexpr RtMidi::Api kApis[] = {RtMidi::LINUX_ALSA, RtMidi::UNIX_JACK};

// RtMidi reports problems (such as a JACK server that is not running) through
// this callback instead of printing them; a back end that cannot start simply
// has no ports.
void IgnoreRtMidiError(RtMidiError::Type, const std::string&, void*) {}

// Whether the ALSA sequencer opens: a machine without its device has none.
bool IsAlsaSequencerThere() {
    snd_seq_t* sequencer = nullptr;
    if (snd_seq_open(&sequencer, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0)
        return false;
    snd_seq_close(sequencer);
    return true;
}

} // namespace

template <typename Port> std::unique_ptr<Port> MakeRtMidiPort(RtMidi::Api api, CJackSession& jack) {
    // RtMidi's JACK back end leaks its buffers when no JACK server runs.
    if (api == RtMidi::UNIX_JACK && !jack.IsServerRunning())
        return nullptr;
    // RtMidi prints its ALSA back end's failure to start on the terminal before
    // the error callback below can be set.
    if (api == RtMidi::LINUX_ALSA && !IsAlsaSequencerThere())
        return nullptr;
    try {
        auto port = std::make_unique<Port>(api, "Notavera");
        port->setErrorCallback(&IgnoreRtMidiError, nullptr);
        return port;
    } catch (const RtMidiError&) {
        return nullptr;
    }
}

template <typename Port> std::unique_ptr<Port> MakeRtMidiClientFor(const RtMidiPortRef& port, CJackSession& jack) {
    std::unique_ptr<Port> client = MakeRtMidiPort<Port>(port.api, jack);
    if (client == nullptr || port.number >= client->getPortCount())
        return nullptr;
    return client;
}

template <typename Port> std::vector<RtMidiPortRef> ListRtMidiPorts(CJackSession& jack) {
    std::vector<RtMidiPortRef> ports;
    std::vector<RtMidi::Api> compiled;
    RtMidi::getCompiledApi(compiled);
    for (RtMidi::Api api : kApis) {
        if (std::find(compiled.begin(), compiled.end(), api) == compiled.end())
            continue;
        std::unique_ptr<Port> client = MakeRtMidiPort<Port>(api, jack);
        if (client == nullptr)
            continue;
        const unsigned int count = client->getPortCount();
        for (unsigned int i = 0; i < count; ++i)
            ports.push_back({api, i, QString::fromStdString(client->getPortName(i))});
    }
    return ports;
}

template <typename Port>
std::unique_ptr<Port> OpenRtMidiPort(const RtMidiPortRef& port, const char* ourName, CJackSession& jack) {
    std::unique_ptr<Port> client = MakeRtMidiClientFor<Port>(port, jack);
    if (client == nullptr)
        return nullptr;
    try {
        client->openPort(port.number, ourName);
    } catch (const RtMidiError&) {
        return nullptr;
    }
    if (!client->isPortOpen())
        return nullptr;
    return client;
}

template std::unique_ptr<RtMidiIn> MakeRtMidiClientFor<RtMidiIn>(const RtMidiPortRef&, CJackSession&);
template std::unique_ptr<RtMidiOut> MakeRtMidiClientFor<RtMidiOut>(const RtMidiPortRef&, CJackSession&);
template std::vector<RtMidiPortRef> ListRtMidiPorts<RtMidiIn>(CJackSession&);
template std::vector<RtMidiPortRef> ListRtMidiPorts<RtMidiOut>(CJackSession&);
template std::unique_ptr<RtMidiIn> OpenRtMidiPort<RtMidiIn>(const RtMidiPortRef&, const char*, CJackSession&);
template std::unique_ptr<RtMidiOut> OpenRtMidiPort<RtMidiOut>(const RtMidiPortRef&, const char*, CJackSession&);

} // namespace midi
