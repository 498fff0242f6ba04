/*
 * Adapts three differently shaped library callbacks to one path: each hands its text to LogLine,
 * which puts the library's name in front and writes it to the debug log.
 */
#include "playback/SoundLibraryLogs.h"

#include "platform/DebugLog.h"
#include "playback/FluidSynthLibrary.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace midi {
namespace {

void LogLine(const char* library, const char* text) { WriteDebugLog(std::string(library) + ": " + text); }

void LogJack(const char* text) { LogLine("JACK", text); }

void LogAlsa(const char* file, int line, const char* function, int, const char* format, ...) {
    // vsnprintf stops at the buffer's end, so a message longer than 511 characters is cut short.
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    LogLine("ALSA", (std::string(file) + ":" + std::to_string(line) + " " + function + ": " + text).c_str());
}

void LogFluidSynth(int, const char* text, void*) { LogLine("FluidSynth", text); }

} // namespace

void RouteFluidSynthLog(const CFluidSynthLibrary& fluid) {
    // FluidSynth keeps a separate handler for each level, so all five are set.
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid.setLogFunction(level, &LogFluidSynth, nullptr);
}

void RouteSoundLibraryLogs() {
    jack_set_error_function(&LogJack);
    jack_set_info_function(&LogJack);
    snd_lib_error_set_handler(&LogAlsa);
}

} // namespace midi
