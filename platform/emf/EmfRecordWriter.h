#pragma once

#include <QByteArray>
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <vector>

class QImage;

namespace emf {

// A pen as a created object carries it: style, width in logical units (0 is
// one device pixel) and colour.
struct LogPen {
    std::uint32_t style = 0;
    std::int32_t width = 0;
    QRgb colour = 0;
    friend bool operator==(const LogPen&, const LogPen&) = default;
};

// A solid brush's colour.
struct LogBrush {
    QRgb colour = 0;
    friend bool operator==(const LogBrush&, const LogBrush&) = default;
};

// The bytes of one enhanced metafile, record by record: the header first (its
// totals filled in by Finish), the mapping of a page of the given size in
// logical units, then the caller's records, and the end-of-file record. Keeps
// the object table: indexes of deleted objects are given out again, and the
// header counts the table's largest size. Owned by one paint engine; the
// thread that paints.
class CEmfRecordWriter {
public:
    // Starts a picture of the page: header, MM_ISOTROPIC with window and
    // viewport extents both the page size, transparent text background.
    explicit CEmfRecordWriter(QSize page);

    std::uint32_t CreatePen(const LogPen& pen);
    std::uint32_t CreateBrush(const LogBrush& brush);
    void SelectObject(std::uint32_t handle);
    void DeleteObject(std::uint32_t handle);

    void SetPolyFillMode(std::uint32_t mode);
    // Points in logical units; 16-bit records when every point fits.
    void Polyline(const std::vector<QPoint>& points);
    void Polygon(const std::vector<QPoint>& points);
    void BeginPath();
    void MoveTo(QPoint point);
    void PolylineTo(const std::vector<QPoint>& points);
    // Three points per curve: two control points and the end.
    void PolyBezierTo(const std::vector<QPoint>& points);
    void CloseFigure();
    void EndPath();
    // Each consumes the path closed last; `bounds` is where it draws.
    void FillPath(const QRect& bounds);
    void StrokePath(const QRect& bounds);
    void StrokeAndFillPath(const QRect& bounds);
    // The path closed last becomes the clip; NoClip drops the clip.
    void SelectClipPath();
    void ResetClip();
    // The image stretched onto the destination: an opaque one as plain
    // 24-bit rows, one with transparency blended through its alpha.
    void DrawImage(const QRect& destination, const QImage& image);

    // Ends the picture with its end-of-file record, fills in the header's
    // totals and gives the bytes. Nothing may be written after.
    QByteArray Finish();

private:
    void Begin(std::uint32_t type, std::uint32_t size);
    void U32(std::uint32_t value);
    void I32(std::int32_t value);
    void U16(std::uint16_t value);
    void RectL(const QRect& rect);
    void Poly(std::uint32_t type32, std::uint32_t type16, const std::vector<QPoint>& points);
    void PathDraw(std::uint32_t type, const QRect& bounds);
    std::uint32_t NewHandle();
    void Put32(int offset, std::uint32_t value);

    QByteArray m_bytes;
    std::uint32_t m_records = 0;
    // Which table indexes are in use (index 0 is the player's own).
    std::vector<bool> m_handles{true};
    std::uint32_t m_tableSize = 1;
    bool m_finished = false;
};

} // namespace emf
