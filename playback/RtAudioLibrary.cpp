#include "playback/RtAudioLibrary.h"

namespace mmsys {

const CRtAudioLibrary& CRtAudioLibrary::Installed() {
    static const CRtAudioLibrary library(NV_RTAUDIO_SONAME);
    return library;
}

CRtAudioLibrary::CRtAudioLibrary(const char* soname) {
    m_library.Open(soname);
    m_library.Resolve("rtaudio_get_num_compiled_apis", compiledApiCount);
    m_library.Resolve("rtaudio_compiled_api", compiledApis);
    m_library.Resolve("rtaudio_create", create);
    m_library.Resolve("rtaudio_destroy", destroy);
    m_library.Resolve("rtaudio_error", error);
    m_library.Resolve("rtaudio_show_warnings", showWarnings);
    m_library.Resolve("rtaudio_device_count", deviceCount);
    m_library.Resolve("rtaudio_get_device_info", deviceInfo);
    m_library.Resolve("rtaudio_open_stream", openStream);
    m_library.Resolve("rtaudio_close_stream", closeStream);
    m_library.Resolve("rtaudio_start_stream", startStream);
    m_library.Resolve("rtaudio_abort_stream", abortStream);
    m_library.Resolve("rtaudio_is_stream_open", isStreamOpen);
    m_library.Resolve("rtaudio_is_stream_running", isStreamRunning);
    // Without the library only JACK's devices and PulseAudio's monitor are listed; why is kept here.
    m_library.LogIfMissing("RtAudio");
}

} // namespace mmsys
