#include "playback/FluidSynthLibrary.h"

#include "platform/DebugLog.h"

#include <dlfcn.h>

#include <type_traits>
#include <utility>

namespace midi {

const CFluidSynthLibrary& CFluidSynthLibrary::Installed() {
    static const CFluidSynthLibrary library(NV_FLUIDSYNTH_SONAME);
    return library;
}

CFluidSynthLibrary::CFluidSynthLibrary(const char* soname) {
    m_handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr) {
        const char* error = dlerror();
        Fail(error != nullptr ? error : soname);
        return;
    }
    const auto resolve = [this, soname](const char* name, auto& function) {
        if (m_handle == nullptr)
            return;
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(m_handle, name));
        if (function != nullptr)
            return;
        Fail(std::string(soname) + " has no " + name);
    };
    resolve("fluid_set_log_function", setLogFunction);
    resolve("new_fluid_settings", newSettings);
    resolve("delete_fluid_settings", deleteSettings);
    resolve("fluid_settings_setnum", settingsSetNum);
    resolve("fluid_settings_setint", settingsSetInt);
    resolve("fluid_settings_setstr", settingsSetStr);
    resolve("new_fluid_synth", newSynth);
    resolve("delete_fluid_synth", deleteSynth);
    resolve("new_fluid_audio_driver2", newAudioDriver);
    resolve("delete_fluid_audio_driver", deleteAudioDriver);
    resolve("fluid_synth_sfload", sfload);
    resolve("fluid_synth_noteon", noteOn);
    resolve("fluid_synth_noteoff", noteOff);
    resolve("fluid_synth_key_pressure", keyPressure);
    resolve("fluid_synth_cc", controlChange);
    resolve("fluid_synth_program_change", programChange);
    resolve("fluid_synth_channel_pressure", channelPressure);
    resolve("fluid_synth_pitch_bend", pitchBend);
    resolve("fluid_synth_sysex", sysex);
    resolve("fluid_synth_process", process);
    resolve("fluid_synth_write_float", writeFloat);
}

void CFluidSynthLibrary::Fail(std::string error) {
    if (m_handle != nullptr)
        dlclose(m_handle);
    m_handle = nullptr;
    m_error = std::move(error);
    // Without the library the synthesizer is only said to be unavailable; why is kept here.
    WriteDebugLog("FluidSynth: " + m_error);
}

CFluidSynthLibrary::~CFluidSynthLibrary() {
    if (m_handle != nullptr)
        dlclose(m_handle);
}

} // namespace midi
