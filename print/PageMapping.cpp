/*
 * Reads a paint device's metrics and derives from them the scale, printable area and margins of a
 * page laid out at 96 units to the inch. Of gathers the figures, and SetupPageMapping is plain
 * arithmetic on them, so it works on any metrics given.
 */
#include "print/PageMapping.h"

#include <QPaintDevice>
#include <QPrinter>

namespace print {

namespace {

constexpr double kScreenDpi = 96.0;

int Truncated(double value) { return static_cast<int>(value); }

} // namespace

DeviceMetrics DeviceMetrics::Of(const QPaintDevice& device) {
    DeviceMetrics metrics;
    metrics.logPixelsX = device.logicalDpiX();
    metrics.logPixelsY = device.logicalDpiY();
    metrics.horzRes = device.width();
    metrics.vertRes = device.height();
    metrics.horzSizeMm = device.widthMM();
    metrics.physicalWidth = device.width();
    metrics.physicalHeight = device.height();
    // Width and height describe the drawing area; for a printer the full sheet has to come from
    // the page layout, at the printer's resolution.
    if (const auto* printer = dynamic_cast<const QPrinter*>(&device)) {
        const QRect paper = printer->pageLayout().fullRectPixels(printer->resolution());
        metrics.physicalWidth = paper.width();
        metrics.physicalHeight = paper.height();
    }
    return metrics;
}

PageMapping SetupPageMapping(const DeviceMetrics& device, const platform::Rect& paperMargins) {
    PageMapping mapping;
    const double factorX = device.logPixelsX / kScreenDpi;
    const double factorY = device.logPixelsY / kScreenDpi;
    mapping.scaleX = static_cast<float>(factorX);
    mapping.scaleY = static_cast<float>(factorY);
    // Units per hundredth of a millimetre, from the printable area's pixels per
    // millimetre.
    const double k = device.horzSizeMm > 0 ? device.horzRes / (device.horzSizeMm * factorX * 100.0) : 0.0;
    // At 600 dpi, 4724 pixels over 200 mm give k = 4724 / (200 * 6.25 * 100) = 0.037792, so a 10
    // mm margin of 1000 becomes 37 units. The horizontal k serves all four margins, and a device
    // with no width in millimetres gets zero margins instead of a division by zero.
    mapping.pageMargins = {Truncated(paperMargins.left * k), Truncated(paperMargins.top * k),
                           Truncated(paperMargins.right * k), Truncated(paperMargins.bottom * k)};
    mapping.pageRect = {0, 0, Truncated(device.horzRes / factorX), Truncated(device.vertRes / factorY)};
    return mapping;
}

} // namespace print
