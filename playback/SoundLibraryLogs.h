#pragma once

namespace midi {

// The sound libraries (JACK, ALSA, FluidSynth) print what they find, such as a
// missing server or sound card, on the standard error unless told otherwise;
// these send it to the program's debug log instead. They set the libraries'
// process-wide handlers and may be called any number of times.
void RouteSoundLibraryLogs();
void RouteFluidSynthLog();

} // namespace midi
