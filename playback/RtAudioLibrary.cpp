/*
 * Loads the RtAudio C library at run time and fills a table of function pointers from it, which
 * the rest of the program shares through Installed.
 */
#include "playback/RtAudioLibrary.h"

#include <string_view>

namespace mmsys {

const CRtAudioLibrary& CRtAudioLibrary::Installed() {
    // Built on the first call and kept until the program ends; initialisation of a local static is
    // thread-safe, so concurrent first calls load it once.
    static const CRtAudioLibrary library(NV_RTAUDIO_SONAME);
    return library;
}

CRtAudioLibrary::CRtAudioLibrary(const char* soname) {
    m_library.Open(soname);
    // decltype takes the type from RtAudio's header without calling the function or needing it at
    // link time.
    decltype(&rtaudio_version) version = nullptr;
    m_library.Resolve("rtaudio_version", version);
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
    if (m_library.LogIfMissing("RtAudio")) {
        // The version is asked for only inside this branch, since the pointer cannot be called
        // when the library is missing.
        const std::string_view number = version();
        // True for a one-digit major version below 6: "5.2.0" sets it, "6.0.1" does not, and
        // "10.0" fails the test for a dot in second place. The size is checked first so that
        // number[1] exists.
        m_destroyLeavesHandle = number.size() > 1 && number[1] == '.' && number[0] < '6';
    }
}

} // namespace mmsys
