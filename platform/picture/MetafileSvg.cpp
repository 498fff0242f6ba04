/*
 * Turns metafile bytes into SVG text, enhanced ones with emf2svg and Windows ones with libwmf, and
 * gives nullopt when a step fails or no text results. The enhanced road is one converter call. The
 * Windows road opens the bytes, scans them for their bounds, works out a size, gives the SVG
 * device a stream and plays the records into it; each step uses what the earlier ones set. Both
 * copy the text into a QByteArray before the library's memory is freed.
 */
#include "platform/picture/MetafileSvg.h"

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

#include <cstdlib>
#include <memory>

namespace picture {

std::optional<QByteArray> EnhancedMetafileToSvg(const QByteArray& bytes) {
    generatorOptions options{};
    options.nameSpace = nullptr;
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    char* svg = nullptr;
    std::size_t length = 0;
    // The converter only reads the bytes, though it asks for them writable.
    QByteArray copy = bytes;
    const int converted = emf2svg(copy.data(), static_cast<std::size_t>(copy.size()), &svg, &length, &options);
    // Takes the converter's buffer before the checks, so that it is freed on each way out, a
    // failed conversion included.
    const std::unique_ptr<char, decltype(&std::free)> owned(svg, &std::free);
    if (converted == 0 || svg == nullptr || length == 0)
        return std::nullopt;
    return QByteArray(svg, static_cast<qsizetype>(length));
}

namespace {

struct WmfApiDeleter {
    void operator()(wmfAPI* api) const { wmf_api_destroy(api); }
};

} // namespace

std::optional<QByteArray> WindowsMetafileToSvg(const QByteArray& bytes) {
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    wmfAPI* created = nullptr;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&created, flags, &options) != wmf_E_None) {
        // A failed creation can still leave an API object behind, which the unique_ptr below does
        // not own yet.
        if (created != nullptr)
            wmf_api_destroy(created);
        return std::nullopt;
    }
    const std::unique_ptr<wmfAPI, WmfApiDeleter> api(created);
    // libwmf reads the bytes in place, never writing them.
    QByteArray copy = bytes;
    if (wmf_mem_open(api.get(), reinterpret_cast<unsigned char*>(copy.data()), copy.size()) != wmf_E_None)
        return std::nullopt;
    wmfD_Rect bounds{};
    // Finds the drawing's bounds, which the size, the device and the playing below depend on.
    if (wmf_scan(api.get(), 0, &bounds) != wmf_E_None)
        return std::nullopt;
    unsigned int width = 0;
    unsigned int height = 0;
    // The size in pixels at 96 dots per inch; a drawing with a zero side is refused.
    if (wmf_display_size(api.get(), &width, &height, 96.0, 96.0) != wmf_E_None || width == 0 || height == 0)
        return std::nullopt;
    wmf_svg_t* device = WMF_SVG_GetData(api.get());
    // With no file behind it the stream collects its text in memory, to be handed over when it is
    // destroyed.
    device->out = wmf_stream_create(api.get(), nullptr);
    if (device->out == nullptr)
        return std::nullopt;
    device->Description = nullptr;
    device->bbox = bounds;
    device->width = width;
    device->height = height;
    const wmf_error_t played = wmf_play(api.get(), 0, &bounds);
    char* svg = nullptr;
    unsigned long length = 0;
    // Closed even when playing failed, and the result is checked only afterwards; this call also
    // fills in `svg` and `length`.
    wmf_stream_destroy(api.get(), device->out, &svg, &length);
    if (played != wmf_E_None || svg == nullptr || length == 0)
        return std::nullopt;
    // The stream's memory belongs to the API, which frees it with itself.
    return QByteArray(svg, static_cast<qsizetype>(length));
}

} // namespace picture
