#pragma once

#include "platform/LoadedLibrary.h"

#include <fluidsynth.h>

#include <string>

namespace midi {

// FluidSynth, loaded when the synthesizer is first made instead of with the
// program: the library and the many it needs (sound servers, codecs, GLib) would
// otherwise be loaded and relocated at every start, before the window shows.
// The functions the synthesizer calls are looked up once; a library without one
// of them counts as missing.
class CFluidSynthLibrary {
public:
    // The library the program was built against, loaded on the first call from
    // any thread and kept for the rest of the run.
    static const CFluidSynthLibrary& Installed();

    // Loads the shared library of that name; a failure is written to the debug log.
    explicit CFluidSynthLibrary(const char* soname);
    CFluidSynthLibrary(const CFluidSynthLibrary&) = delete;
    CFluidSynthLibrary& operator=(const CFluidSynthLibrary&) = delete;

    bool IsLoaded() const { return m_library.IsOpen(); }
    // Why the library could not be loaded; empty when it was.
    const std::string& Error() const { return m_library.Error(); }

    decltype(&fluid_set_log_function) setLogFunction = nullptr;
    decltype(&new_fluid_settings) newSettings = nullptr;
    decltype(&delete_fluid_settings) deleteSettings = nullptr;
    decltype(&fluid_settings_setnum) settingsSetNum = nullptr;
    decltype(&fluid_settings_setint) settingsSetInt = nullptr;
    decltype(&fluid_settings_setstr) settingsSetStr = nullptr;
    decltype(&new_fluid_synth) newSynth = nullptr;
    decltype(&delete_fluid_synth) deleteSynth = nullptr;
    decltype(&new_fluid_audio_driver2) newAudioDriver = nullptr;
    decltype(&delete_fluid_audio_driver) deleteAudioDriver = nullptr;
    decltype(&fluid_synth_sfload) sfload = nullptr;
    decltype(&fluid_synth_noteon) noteOn = nullptr;
    decltype(&fluid_synth_noteoff) noteOff = nullptr;
    decltype(&fluid_synth_key_pressure) keyPressure = nullptr;
    decltype(&fluid_synth_cc) controlChange = nullptr;
    decltype(&fluid_synth_program_change) programChange = nullptr;
    decltype(&fluid_synth_channel_pressure) channelPressure = nullptr;
    decltype(&fluid_synth_pitch_bend) pitchBend = nullptr;
    decltype(&fluid_synth_sysex) sysex = nullptr;
    decltype(&fluid_synth_process) process = nullptr;
    decltype(&fluid_synth_write_float) writeFloat = nullptr;

private:
    platform::CLoadedLibrary m_library;
};

} // namespace midi
