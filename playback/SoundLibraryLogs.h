#pragma once

namespace midi {

class CFluidSynthLibrary;

// The sound libraries (JACK, ALSA, FluidSynth) print what they find, such as a
// missing server or sound card, on the standard error unless told otherwise;
// these send it to the program's debug log instead. They set the libraries'
// process-wide handlers and may be called any number of times. FluidSynth's
// is set as the synthesizer is made, the library being loaded only then.
void RouteSoundLibraryLogs();
void RouteFluidSynthLog(const CFluidSynthLibrary& fluid);

} // namespace midi
