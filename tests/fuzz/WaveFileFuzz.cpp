// The wave image reader: an image that reads is written, and that file must read
// back to the same image and be written to the same bytes again.
#include "audio/soundfiles/Wave.h"
#include "platform/TextError.h"
#include "tests/fuzz/FuzzSupport.h"

#include <sstream>
#include <string>

namespace {

std::string Written(const audio::CWave& wave) {
    std::ostringstream os;
    wave.Write(os);
    return os.str();
}

bool ReadInto(audio::CWave& wave, const std::string& bytes) {
    std::istringstream is(bytes, std::ios::binary);
    try {
        wave.Read(is);
    } catch (const platform::CTextError&) {
        return false;
    }
    return true;
}

} // namespace

NV_FUZZ_READER(wave_file) {
    audio::CWave wave;
    if (!ReadInto(wave, std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    nvfuzz::Require(wave.GetBuffer().GetByteCount() + audio::CWave::kHeaderBytes <= size,
                    "more frames read than the file holds");
    const std::string written = Written(wave);
    audio::CWave again;
    nvfuzz::Require(ReadInto(again, written), "a written image does not read back");
    nvfuzz::Require(again.GetFormat() == wave.GetFormat(), "the format changed on its way back");
    nvfuzz::Require(Written(again) == written, "the image changed on its way back");
    return 0;
}
