#include "playback/RtMidiPorts.h"

#include "playback/JackServer.h"

#include <algorithm>

namespace midi {
namespace {

// The RtMidi back ends whose ports are listed, in this order.
constexpr RtMidi::Api kApis[] = {RtMidi::LINUX_ALSA, RtMidi::UNIX_JACK};

// RtMidi reports problems (such as a JACK server that is not running) through
// this callback instead of printing them; a back end that cannot start simply
// has no ports.
void IgnoreRtMidiError(RtMidiError::Type, const std::string&, void*) {}

template <class Client> std::unique_ptr<Client> MakeRtMidiClient(RtMidi::Api api) {
    // RtMidi's JACK back end leaks its buffers when no JACK server runs.
    if (api == RtMidi::UNIX_JACK && !IsJackServerRunning())
        return nullptr;
    try {
        auto client = std::make_unique<Client>(api, "Notavera");
        client->setErrorCallback(&IgnoreRtMidiError, nullptr);
        return client;
    } catch (const RtMidiError&) {
        return nullptr;
    }
}

} // namespace

template <class Client> std::unique_ptr<Client> MakeRtMidiClientFor(const RtMidiPortRef& port) {
    std::unique_ptr<Client> client = MakeRtMidiClient<Client>(port.api);
    if (client == nullptr || port.number >= client->getPortCount())
        return nullptr;
    return client;
}

template <class Client> std::vector<RtMidiPortRef> ListRtMidiPorts() {
    std::vector<RtMidiPortRef> ports;
    std::vector<RtMidi::Api> compiled;
    RtMidi::getCompiledApi(compiled);
    for (RtMidi::Api api : kApis) {
        if (std::find(compiled.begin(), compiled.end(), api) == compiled.end())
            continue;
        std::unique_ptr<Client> client = MakeRtMidiClient<Client>(api);
        if (client == nullptr)
            continue;
        const unsigned int count = client->getPortCount();
        for (unsigned int i = 0; i < count; ++i)
            ports.push_back({api, i, QString::fromStdString(client->getPortName(i))});
    }
    return ports;
}

template std::unique_ptr<RtMidiIn> MakeRtMidiClientFor<RtMidiIn>(const RtMidiPortRef&);
template std::unique_ptr<RtMidiOut> MakeRtMidiClientFor<RtMidiOut>(const RtMidiPortRef&);
template std::vector<RtMidiPortRef> ListRtMidiPorts<RtMidiIn>();
template std::vector<RtMidiPortRef> ListRtMidiPorts<RtMidiOut>();

} // namespace midi
