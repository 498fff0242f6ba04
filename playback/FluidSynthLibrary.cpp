/*
 * Binds FluidSynth's C functions to typed pointers at run time. The constructor opens the library,
 * looks up each name into its member and logs a failure last. The pointers start null, so check
 * IsLoaded before calling through one.
 */
#include "playback/FluidSynthLibrary.h"

namespace midi {

const CFluidSynthLibrary& CFluidSynthLibrary::Installed() {
    // A local static is initialised once; threads arriving meanwhile wait for the constructor to
    // finish.
    static const CFluidSynthLibrary library(NV_FLUIDSYNTH_SONAME);
    return library;
}

CFluidSynthLibrary::CFluidSynthLibrary(const char* soname) {
    m_library.Open(soname);
    // Each string must name the function in its member's decltype; the compiler cannot check the
    // pairing.
    m_library.Resolve("fluid_set_log_function", setLogFunction);
    m_library.Resolve("new_fluid_settings", newSettings);
    m_library.Resolve("delete_fluid_settings", deleteSettings);
    m_library.Resolve("fluid_settings_setnum", settingsSetNum);
    m_library.Resolve("fluid_settings_setint", settingsSetInt);
    m_library.Resolve("fluid_settings_setstr", settingsSetStr);
    m_library.Resolve("new_fluid_synth", newSynth);
    m_library.Resolve("delete_fluid_synth", deleteSynth);
    // This variant takes a caller's audio callback, where new_fluid_audio_driver renders the synth
    // directly.
    m_library.Resolve("new_fluid_audio_driver2", newAudioDriver);
    m_library.Resolve("delete_fluid_audio_driver", deleteAudioDriver);
    m_library.Resolve("fluid_synth_sfload", sfload);
    m_library.Resolve("fluid_synth_noteon", noteOn);
    m_library.Resolve("fluid_synth_noteoff", noteOff);
    m_library.Resolve("fluid_synth_key_pressure", keyPressure);
    m_library.Resolve("fluid_synth_cc", controlChange);
    m_library.Resolve("fluid_synth_program_change", programChange);
    m_library.Resolve("fluid_synth_channel_pressure", channelPressure);
    m_library.Resolve("fluid_synth_pitch_bend", pitchBend);
    m_library.Resolve("fluid_synth_sysex", sysex);
    m_library.Resolve("fluid_synth_process", process);
    m_library.Resolve("fluid_synth_write_float", writeFloat);
    // Without the library the synthesizer is only said to be unavailable; why is kept here.
    m_library.LogIfMissing("FluidSynth");
}

} // namespace midi
