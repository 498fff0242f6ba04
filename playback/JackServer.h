#pragma once

namespace midi {

// Whether a JACK server runs. Asking never starts one: clients of the sound
// libraries would otherwise start a server of their own on the sound card.
bool IsJackServerRunning();

} // namespace midi
