/*
 * Tells QPainter the page's size and resolution and hands it the engine that records the drawing.
 * The finished picture's bytes stay in the engine, which the device owns and keeps for its whole
 * life.
 */
#include "platform/emf/EmfDevice.h"

#include "platform/emf/EmfPaintEngine.h"

#include <cmath>

namespace emf {

namespace {

// The logical resolution of the page: a unit is a pixel at 96 per inch.
constexpr int kDotsPerInch = 96;

// Rounds to the nearest millimetre: 794 units give 210.08 and so 210.
int Millimetres(int units) { return static_cast<int>(std::lround(units * 25.4 / kDotsPerInch)); }

} // namespace

CEmfDevice::CEmfDevice(QSize page) : m_page(page), m_engine(std::make_unique<CEmfPaintEngine>()) {}

// Defaulted here because unique_ptr needs the complete engine type to delete it, and the header
// only declares that type.
CEmfDevice::~CEmfDevice() = default;

QPaintEngine* CEmfDevice::paintEngine() const { return m_engine.get(); }

const QByteArray& CEmfDevice::Bytes() const { return m_engine->Bytes(); }

int CEmfDevice::metric(PaintDeviceMetric metric) const {
    switch (metric) {
    case PdmWidth:
        return m_page.width();
    case PdmHeight:
        return m_page.height();
    case PdmWidthMM:
        return Millimetres(m_page.width());
    case PdmHeightMM:
        return Millimetres(m_page.height());
    case PdmNumColors:
        return 0x7FFFFFFF;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return kDotsPerInch;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(metric);
    }
}

} // namespace emf
