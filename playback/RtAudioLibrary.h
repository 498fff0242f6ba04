#pragma once

#include "platform/LoadedLibrary.h"

#include <rtaudio/rtaudio_c.h>

#include <string>

namespace mmsys {

// RtAudio, loaded when the audio devices are first listed or opened instead of
// with the program: it brings the PulseAudio client library and the sound-file
// codecs under it, which the dynamic linker would otherwise load and relocate
// at every start, before the window shows. Its C interface is used, whose
// functions are looked up once; a library without one of them counts as missing.
class CRtAudioLibrary {
public:
    // The library the program was built against, loaded on the first call from
    // any thread and kept for the rest of the run.
    static const CRtAudioLibrary& Installed();

    // Loads the shared library of that name; a failure is written to the debug log.
    explicit CRtAudioLibrary(const char* soname);
    CRtAudioLibrary(const CRtAudioLibrary&) = delete;
    CRtAudioLibrary& operator=(const CRtAudioLibrary&) = delete;

    bool IsLoaded() const { return m_library.IsOpen(); }
    // Whether destroy leaves the handle's own memory to the caller: RtAudio 5's
    // C interface deletes the back end behind a handle but not the handle.
    bool DestroyLeavesHandle() const { return m_destroyLeavesHandle; }
    // Why the library could not be loaded; empty when it was.
    const std::string& Error() const { return m_library.Error(); }

    decltype(&rtaudio_get_num_compiled_apis) compiledApiCount = nullptr;
    decltype(&rtaudio_compiled_api) compiledApis = nullptr;
    decltype(&rtaudio_create) create = nullptr;
    decltype(&rtaudio_destroy) destroy = nullptr;
    decltype(&rtaudio_error) error = nullptr;
    decltype(&rtaudio_show_warnings) showWarnings = nullptr;
    decltype(&rtaudio_device_count) deviceCount = nullptr;
    decltype(&rtaudio_get_device_info) deviceInfo = nullptr;
    decltype(&rtaudio_open_stream) openStream = nullptr;
    decltype(&rtaudio_close_stream) closeStream = nullptr;
    decltype(&rtaudio_start_stream) startStream = nullptr;
    decltype(&rtaudio_abort_stream) abortStream = nullptr;
    decltype(&rtaudio_is_stream_open) isStreamOpen = nullptr;
    decltype(&rtaudio_is_stream_running) isStreamRunning = nullptr;

private:
    platform::CLoadedLibrary m_library;
    bool m_destroyLeavesHandle = false;
};

} // namespace mmsys
