/*
 * Opens a short-lived JACK client that may not start a server; getting one means a server runs.
 */
#include "playback/JackServer.h"

#include <jack/jack.h>

namespace midi {

bool IsJackServerRunning() {
    jack_status_t status{};
    jack_client_t* probe = jack_client_open("Notavera probe", JackNoStartServer, &status);
    if (probe == nullptr)
        return false;
    jack_client_close(probe);
    return true;
}

} // namespace midi
