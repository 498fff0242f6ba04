#pragma once

#include <QByteArray>
#include <QPaintDevice>
#include <QSize>

#include <memory>

namespace emf {

class CEmfPaintEngine;

// A page that QPainter draws into as an enhanced metafile: its logical size
// is the page size given (pixels at 96 per inch), and so are the window and
// viewport extents of its isotropic mapping. Each paint from begin to end
// makes one picture. User-interface thread only.
class CEmfDevice final : public QPaintDevice {
public:
    explicit CEmfDevice(QSize page);
    ~CEmfDevice() override;
    CEmfDevice(const CEmfDevice&) = delete;
    CEmfDevice& operator=(const CEmfDevice&) = delete;

    QPaintEngine* paintEngine() const override;
    QSize PageSize() const { return m_page; }
    // The file's bytes of the paint that ended last; empty before one ends.
    const QByteArray& Bytes() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize m_page;
    std::unique_ptr<CEmfPaintEngine> m_engine;
};

} // namespace emf
