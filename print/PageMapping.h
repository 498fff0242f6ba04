#pragma once

#include "platform/Rect.h"

class QPaintDevice;

namespace print {

// What a printing device tells of itself, in the device-capability terms the
// page mapping is defined in: resolutions in dots per inch, the printable area
// in device pixels and millimetres, and the whole paper in device pixels.
struct DeviceMetrics {
    int logPixelsX = 96;
    int logPixelsY = 96;
    int horzRes = 0;
    int vertRes = 0;
    int horzSizeMm = 0;
    int physicalWidth = 0;
    int physicalHeight = 0;

    // The metrics of a paint device; a printer's paper comes from its page layout.
    static DeviceMetrics Of(const QPaintDevice& device);
};

// How a page laid out in screen units (1/96 inch) lands on a device: the device
// pixels of one unit across and down, the printable area in units and the
// paper's margins in units.
struct PageMapping {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    platform::Rect pageRect;
    platform::Rect pageMargins;
};

// The mapping of a device with the paper's margins (hundredths of a millimetre,
// left, top, right, bottom). The scales are resolution / 96 as fractions: a
// 600-dpi printer has 6.25 pixels to the unit, not 6.
PageMapping SetupPageMapping(const DeviceMetrics& device, const platform::Rect& paperMargins);

} // namespace print
