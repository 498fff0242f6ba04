#include "playback/RtMidiPorts.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <algorithm>
#include <string>

namespace midi {
namespace {

// RtMidi reports problems through this callback instead of printing them; a
// back end that cannot start simply has no ports.
void IgnoreRtMidiError(RtMidiError::Type, const std::string&, void*) {}

// Whether the ALSA sequencer opens: a machine without its device has none.
bool IsAlsaSequencerThere() {
    snd_seq_t* sequencer = nullptr;
    if (snd_seq_open(&sequencer, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0)
        return false;
    snd_seq_close(sequencer);
    return true;
}

bool IsAlsaCompiled() {
    std::vector<RtMidi::Api> compiled;
    RtMidi::getCompiledApi(compiled);
    return std::find(compiled.begin(), compiled.end(), RtMidi::LINUX_ALSA) != compiled.end();
}

// A client of RtMidi's ALSA back end that reports no errors; null when the
// sequencer is not there.
template <typename Port> std::unique_ptr<Port> MakeAlsaClient() {
    // RtMidi prints its ALSA back end's failure to start on the terminal before
    // the error callback below can be set.
    if (!IsAlsaCompiled() || !IsAlsaSequencerThere())
        return nullptr;
    try {
        auto port = std::make_unique<Port>(RtMidi::LINUX_ALSA, "Notavera");
        port->setErrorCallback(&IgnoreRtMidiError, nullptr);
        return port;
    } catch (const RtMidiError&) {
        return nullptr;
    }
}

// The JACK ports a port of ours of that kind connects to: outputs for an input
// of ours, inputs for an output.
template <typename Port> constexpr unsigned long kJackPeerFlags = 0;
template <> constexpr unsigned long kJackPeerFlags<RtMidiIn> = JackPortIsOutput;
template <> constexpr unsigned long kJackPeerFlags<RtMidiOut> = JackPortIsInput;

} // namespace

template <typename Port> std::unique_ptr<Port> MakeRtMidiClientFor(const RtMidiPortRef& port) {
    if (port.api != RtMidi::LINUX_ALSA)
        return nullptr;
    std::unique_ptr<Port> client = MakeAlsaClient<Port>();
    if (client == nullptr || port.number >= client->getPortCount())
        return nullptr;
    return client;
}

template <typename Port> std::vector<RtMidiPortRef> ListRtMidiPorts(CJackSession& jack) {
    std::vector<RtMidiPortRef> ports;
    if (std::unique_ptr<Port> alsa = MakeAlsaClient<Port>()) {
        const unsigned int count = alsa->getPortCount();
        for (unsigned int i = 0; i < count; ++i)
            ports.push_back({RtMidi::LINUX_ALSA, i, QString::fromStdString(alsa->getPortName(i))});
    }
    const std::vector<std::string> jackPorts = jack.Ports(JACK_DEFAULT_MIDI_TYPE, kJackPeerFlags<Port>);
    for (std::size_t i = 0; i < jackPorts.size(); ++i)
        ports.push_back({RtMidi::UNIX_JACK, static_cast<unsigned int>(i), QString::fromStdString(jackPorts[i])});
    return ports;
}

template <typename Port> std::unique_ptr<Port> OpenRtMidiPort(const RtMidiPortRef& port, const char* ourName) {
    std::unique_ptr<Port> client = MakeRtMidiClientFor<Port>(port);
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

template std::unique_ptr<RtMidiIn> MakeRtMidiClientFor<RtMidiIn>(const RtMidiPortRef&);
template std::unique_ptr<RtMidiOut> MakeRtMidiClientFor<RtMidiOut>(const RtMidiPortRef&);
template std::vector<RtMidiPortRef> ListRtMidiPorts<RtMidiIn>(CJackSession&);
template std::vector<RtMidiPortRef> ListRtMidiPorts<RtMidiOut>(CJackSession&);
template std::unique_ptr<RtMidiIn> OpenRtMidiPort<RtMidiIn>(const RtMidiPortRef&, const char*);
template std::unique_ptr<RtMidiOut> OpenRtMidiPort<RtMidiOut>(const RtMidiPortRef&, const char*);

} // namespace midi
