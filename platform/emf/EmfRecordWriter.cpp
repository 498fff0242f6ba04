/*
 * Builds an enhanced metafile in memory as a growing little-endian byte array, one record at a
 * time. The constructor writes the header with zeroed totals and then the mapping records; later
 * calls open a record with Begin, giving its type and full size, and append its fields in order.
 * Pens and brushes share one table of used slots, whose largest size ends up in the header. Finish
 * must come last: it adds the closing record, patches the totals into the header and hands the
 * bytes over, after which Begin throws.
 */
#include "platform/emf/EmfRecordWriter.h"

#include "platform/emf/EmfFormat.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace emf {

namespace {

// Hundredths of a millimetre and micrometres per logical unit: a page unit is
// one pixel at 96 per inch.
constexpr double kHundredthsMmPerUnit = 2540.0 / 96.0;
constexpr double kMicronsPerUnit = 25400.0 / 96.0;

// One coordinate outside -32768 to 32767 sends the whole record to 32-bit points; an empty list
// fits.
bool Fits16(const std::vector<QPoint>& points) {
    return std::all_of(points.begin(), points.end(), [](QPoint p) {
        constexpr int lo = std::numeric_limits<std::int16_t>::min();
        constexpr int hi = std::numeric_limits<std::int16_t>::max();
        return p.x() >= lo && p.x() <= hi && p.y() >= lo && p.y() <= hi;
    });
}

// The inclusive bounding rectangle the records carry.
QRect BoundsOf(const std::vector<QPoint>& points) {
    // No points give the null rectangle, which RectL writes as 0, 0, -1, -1; points[0] below needs
    // at least one.
    if (points.empty())
        return {};
    int left = points[0].x(), right = left, top = points[0].y(), bottom = top;
    for (QPoint p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Turns 0xAARRGGBB into 0x00BBGGRR and drops the alpha: 0xFF102030 becomes 0x00302010.
std::uint32_t ColourRef(QRgb colour) {
    return static_cast<std::uint32_t>(qRed(colour)) | static_cast<std::uint32_t>(qGreen(colour)) << 8 |
           static_cast<std::uint32_t>(qBlue(colour)) << 16;
}

// Bitmap rows are padded to a multiple of four bytes: 5 pixels of 3 bytes are 15, and (15 + 3) &
// ~3 gives 16.
std::uint32_t RowBytes(int width, int bytesPerPixel) {
    return (static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(bytesPerPixel) + 3u) & ~3u;
}

} // namespace

CEmfRecordWriter::CEmfRecordWriter(QSize page) {
    // An empty page is taken as 1 by 1, so that the extents below are not zero.
    const int w = std::max(page.width(), 1);
    const int h = std::max(page.height(), 1);
    const auto hundredths = [](int units) { return static_cast<std::int32_t>(std::lround(units * kHundredthsMmPerUnit)); };
    Begin(kHeader, kHeaderSize);
    RectL(QRect(0, 0, w, h));
    // The stored rectangle includes its right and bottom edges: 96 units are 2540 hundredths of a
    // millimetre, so the frame runs from 0 to 2539.
    RectL(QRect(QPoint(0, 0), QPoint(hundredths(w) - 1, hundredths(h) - 1)));
    U32(kSignature);
    U32(kVersion);
    // This zero and the next two are patched at the fixed offsets 48, 52 and 56, so no field may
    // be added or removed before them.
    U32(0); // bytes, filled in by Finish
    U32(0); // records, filled in by Finish
    U16(0); // handles, filled in by Finish
    U16(0);
    U32(0); // no description
    U32(0);
    U32(0); // no palette
    // The reference device: the page itself at 96 pixels per inch.
    I32(w);
    I32(h);
    I32(static_cast<std::int32_t>(std::lround(w * kMicronsPerUnit / 1000.0)));
    I32(static_cast<std::int32_t>(std::lround(h * kMicronsPerUnit / 1000.0)));
    U32(0); // no pixel format
    U32(0);
    U32(0); // no OpenGL records
    I32(static_cast<std::int32_t>(std::lround(w * kMicronsPerUnit)));
    I32(static_cast<std::int32_t>(std::lround(h * kMicronsPerUnit)));

    Begin(kSetMapMode, 12);
    U32(kMapModeIsotropic);
    Begin(kSetWindowExtEx, 16);
    I32(w);
    I32(h);
    Begin(kSetViewportExtEx, 16);
    I32(w);
    I32(h);
    Begin(kSetBkMode, 12);
    U32(kBkModeTransparent);
}

// Opens a record and counts it. The size covers the whole record, these eight bytes included, and
// is not checked: the caller must append exactly size - 8 more, or a reader would look for the
// next record in the wrong place. Once Finish has run it throws before touching the buffer.
void CEmfRecordWriter::Begin(std::uint32_t type, std::uint32_t size) {
    if (m_finished)
        throw std::logic_error("EMF record written after the end of the picture");
    U32(type);
    U32(size);
    ++m_records;
}

void CEmfRecordWriter::U32(std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                           static_cast<char>((value >> 16) & 0xFF), static_cast<char>((value >> 24) & 0xFF)};
    m_bytes.append(bytes, 4);
}

void CEmfRecordWriter::I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }

void CEmfRecordWriter::U16(std::uint16_t value) {
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
    m_bytes.append(bytes, 2);
}

void CEmfRecordWriter::RectL(const QRect& rect) {
    I32(rect.left());
    I32(rect.top());
    I32(rect.right());
    I32(rect.bottom());
}

void CEmfRecordWriter::Put32(int offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        m_bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Takes the lowest free slot after index 0, which stays in use. With 1 and 2 taken and 1 then
// deleted, the next object gets 1 again; with none free the table grows by one. m_tableSize keeps
// the largest index plus one and does not shrink on deletion.
std::uint32_t CEmfRecordWriter::NewHandle() {
    const auto free = std::find(m_handles.begin() + 1, m_handles.end(), false);
    const auto index = static_cast<std::uint32_t>(free - m_handles.begin());
    if (free == m_handles.end())
        m_handles.push_back(true);
    else
        *free = true;
    m_tableSize = std::max(m_tableSize, index + 1);
    return index;
}

std::uint32_t CEmfRecordWriter::CreatePen(const LogPen& pen) {
    const std::uint32_t handle = NewHandle();
    Begin(kCreatePen, kCreatePenSize);
    U32(handle);
    U32(pen.style);
    I32(pen.width);
    I32(0);
    U32(ColourRef(pen.colour));
    return handle;
}

std::uint32_t CEmfRecordWriter::CreateBrush(const LogBrush& brush) {
    const std::uint32_t handle = NewHandle();
    Begin(kCreateBrushIndirect, kCreateBrushSize);
    U32(handle);
    U32(kBrushSolid);
    U32(ColourRef(brush.colour));
    U32(0);
    return handle;
}

void CEmfRecordWriter::SelectObject(std::uint32_t handle) {
    Begin(kSelectObject, 12);
    U32(handle);
}

void CEmfRecordWriter::DeleteObject(std::uint32_t handle) {
    // Index 0, an index past the table and a slot already freed are refused before anything is
    // written. Once freed, the index may go to the next object created, so the old handle must not
    // be used again.
    if (handle == 0 || handle >= m_handles.size() || !m_handles[handle])
        throw std::logic_error("EMF object deleted that does not exist");
    m_handles[handle] = false;
    Begin(kDeleteObject, 12);
    U32(handle);
}

void CEmfRecordWriter::SetPolyFillMode(std::uint32_t mode) {
    Begin(kSetPolyFillMode, 12);
    U32(mode);
}

// Shared by the four point-list records. The narrow form takes 4 bytes a point and the wide one 8,
// so three points add 12 or 24 bytes.
void CEmfRecordWriter::Poly(std::uint32_t type32, std::uint32_t type16, const std::vector<QPoint>& points) {
    const bool small = Fits16(points);
    const auto count = static_cast<std::uint32_t>(points.size());
    const std::uint32_t pointBytes = count * (small ? 4 : 8);
    Begin(small ? type16 : type32, kPolyHeadSize + pointBytes);
    RectL(BoundsOf(points));
    U32(count);
    for (QPoint p : points) {
        if (small) {
            U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(p.x())));
            U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(p.y())));
        } else {
            I32(p.x());
            I32(p.y());
        }
    }
}

void CEmfRecordWriter::Polyline(const std::vector<QPoint>& points) { Poly(kPolyline, kPolyline16, points); }
void CEmfRecordWriter::Polygon(const std::vector<QPoint>& points) { Poly(kPolygon, kPolygon16, points); }
void CEmfRecordWriter::PolylineTo(const std::vector<QPoint>& points) { Poly(kPolylineTo, kPolylineTo16, points); }
void CEmfRecordWriter::PolyBezierTo(const std::vector<QPoint>& points) {
    Poly(kPolyBezierTo, kPolyBezierTo16, points);
}

void CEmfRecordWriter::BeginPath() { Begin(kBeginPath, kRecordHeadSize); }
void CEmfRecordWriter::EndPath() { Begin(kEndPath, kRecordHeadSize); }
void CEmfRecordWriter::CloseFigure() { Begin(kCloseFigure, kRecordHeadSize); }

void CEmfRecordWriter::MoveTo(QPoint point) {
    Begin(kMoveToEx, 16);
    I32(point.x());
    I32(point.y());
}

void CEmfRecordWriter::PathDraw(std::uint32_t type, const QRect& bounds) {
    Begin(type, 24);
    RectL(bounds);
}

void CEmfRecordWriter::FillPath(const QRect& bounds) { PathDraw(kFillPath, bounds); }
void CEmfRecordWriter::StrokePath(const QRect& bounds) { PathDraw(kStrokePath, bounds); }
void CEmfRecordWriter::StrokeAndFillPath(const QRect& bounds) { PathDraw(kStrokeAndFillPath, bounds); }

// RGN_COPY makes the path replace the clip in force instead of being combined with it.
void CEmfRecordWriter::SelectClipPath() {
    Begin(kSelectClipPath, 12);
    U32(kRegionCopy);
}

void CEmfRecordWriter::ResetClip() {
    // No region data with RGN_COPY restores the default clip: the whole page.
    Begin(kExtSelectClipRgn, 16);
    U32(0);
    U32(kRegionCopy);
}

// Writes the fixed fields, a bitmap header and the pixel rows as one record. The field order
// depends on the kind: the blended record has the destination's size right after its origin, the
// opaque one at the end of the fixed fields.
void CEmfRecordWriter::DrawImage(const QRect& destination, const QImage& image) {
    const bool alpha = image.hasAlphaChannel();
    // Blended bitmaps are premultiplied 32-bit rows; opaque ones plain 24-bit
    // rows, which every player reads.
    const QImage source = alpha ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                : image.convertToFormat(QImage::Format_RGB32);
    const int w = source.width();
    const int h = source.height();
    const int bytesPerPixel = alpha ? 4 : 3;
    const std::uint32_t rowBytes = RowBytes(w, bytesPerPixel);
    const std::uint32_t bitsBytes = rowBytes * static_cast<std::uint32_t>(h);
    const std::uint32_t head = alpha ? kAlphaBlendHeadSize : kStretchDibitsHeadSize;
    Begin(alpha ? kAlphaBlend : kStretchDibits, head + kBitmapInfoHeaderSize + bitsBytes);
    RectL(destination);
    I32(destination.left());
    I32(destination.top());
    if (alpha) {
        I32(destination.width());
        I32(destination.height());
        U32(kBlendSourceOverWithAlpha);
        I32(0); // source origin
        I32(0);
        // The identity transform of the source, as six floats.
        for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) {
            std::uint32_t bits = 0;
            static_assert(sizeof bits == sizeof f);
            std::memcpy(&bits, &f, sizeof f);
            U32(bits);
        }
        U32(0); // background colour
        U32(kDibRgbColors);
        // Offsets count from the record's start, so the size of the fixed part is also where the
        // bitmap header begins, and the pixels follow that header.
        U32(head);
        U32(kBitmapInfoHeaderSize);
        U32(head + kBitmapInfoHeaderSize);
        U32(bitsBytes);
        I32(w);
        I32(h);
    } else {
        I32(0); // source origin and size
        I32(0);
        I32(w);
        I32(h);
        U32(head);
        U32(kBitmapInfoHeaderSize);
        U32(head + kBitmapInfoHeaderSize);
        U32(bitsBytes);
        U32(kDibRgbColors);
        U32(kRopSourceCopy);
        I32(destination.width());
        I32(destination.height());
    }
    // The bitmap's header: bottom-up rows, no compression.
    U32(kBitmapInfoHeaderSize);
    I32(w);
    I32(h);
    U16(1);
    U16(static_cast<std::uint16_t>(bytesPerPixel * 8));
    U32(kBiRgb);
    U32(bitsBytes);
    I32(3780); // 96 per inch in pixels per metre
    I32(3780);
    U32(0);
    U32(0);
    // One buffer serves all rows. The inner loop writes only w * bytesPerPixel bytes of it, so the
    // padding at the end stays zero.
    QByteArray row(static_cast<qsizetype>(rowBytes), '\0');
    for (int y = h - 1; y >= 0; --y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            char* at = row.data() + x * bytesPerPixel;
            at[0] = static_cast<char>(qBlue(pixels[x]));
            at[1] = static_cast<char>(qGreen(pixels[x]));
            at[2] = static_cast<char>(qRed(pixels[x]));
            if (alpha)
                at[3] = static_cast<char>(qAlpha(pixels[x]));
        }
        m_bytes.append(row);
    }
}

QByteArray CEmfRecordWriter::Finish() {
    Begin(kEof, 20);
    U32(0); // no palette
    U32(16);
    U32(20);
    // The totals are taken only now, with the closing record already counted and appended, so both
    // include it.
    Put32(48, static_cast<std::uint32_t>(m_bytes.size()));
    Put32(52, m_records);
    m_bytes[56] = static_cast<char>(m_tableSize & 0xFF);
    m_bytes[57] = static_cast<char>((m_tableSize >> 8) & 0xFF);
    m_finished = true;
    // Leaves the writer empty; m_finished makes any later record, a second Finish included, throw
    // in Begin.
    return std::exchange(m_bytes, QByteArray());
}

} // namespace emf
