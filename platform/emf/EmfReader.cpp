/*
 * Parses a metafile's bytes into a picture that lists its header, record types and drawings.
 * ReadPicture checks the header and walks the records by their stated sizes; CRecordReader decodes
 * each one through a cursor bounded to that record, and CObjectTable tracks the pens and brushes
 * so that each shape or image carries those in force. Broken structure throws CCorrupt, which
 * ReadEmf turns into an error text, while misused objects are only noted in the picture and
 * reading goes on.
 */
#include "platform/emf/EmfReader.h"

#include "platform/emf/EmfFormat.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

namespace emf {

namespace {

// Why the bytes cannot be read; caught at the reader's entry.
class CCorrupt : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text given here is what ReadEmf returns as the error.
void Require(bool condition, const char* why) {
    if (!condition)
        throw CCorrupt(why);
}

// Little-endian fields of one record, never read past its end.
class CRecordCursor {
public:
    // Both limits are offsets into the whole array, not into the record. The array is held by
    // reference and must outlive the cursor.
    CRecordCursor(const QByteArray& bytes, qsizetype begin, qsizetype end) : m_bytes(bytes), m_at(begin), m_end(end) {}

    std::uint32_t U32() {
        Need(4);
        std::uint32_t value = 0;
        // Each byte goes through an unsigned type first, since a char of 0x80 or more could
        // otherwise spread its sign over the higher bits. The bytes 20 45 4D 46 give 0x464D4520.
        for (int i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(m_bytes[m_at + i])) << (8 * i);
        m_at += 4;
        return value;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::uint16_t U16() {
        Need(2);
        const auto value = static_cast<std::uint16_t>(static_cast<std::uint8_t>(m_bytes[m_at]) |
                                                      static_cast<std::uint8_t>(m_bytes[m_at + 1]) << 8);
        m_at += 2;
        return value;
    }
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    QRect RectL() {
        // Declarators are initialised from left to right, so the fields are read in file order.
        // Right and bottom are inclusive, as in QRect.
        const int left = I32(), top = I32(), right = I32(), bottom = I32();
        return QRect(QPoint(left, top), QPoint(right, bottom));
    }
    QSize SizeL() {
        // The first field is read into a variable because the order in which arguments are
        // evaluated is not fixed; two reads in one call could swap them.
        const int w = I32();
        return QSize(w, I32());
    }
    QPoint PointL() {
        const int x = I32();
        return QPoint(x, I32());
    }
    void Skip(qsizetype count) {
        Need(count);
        m_at += count;
    }
    qsizetype Left() const { return m_end - m_at; }

private:
    // Compares with the bytes left instead of adding to the position, so a large count cannot
    // overflow.
    void Need(qsizetype count) const { Require(count >= 0 && m_end - m_at >= count, "a record is shorter than its fields"); }

    const QByteArray& m_bytes;
    qsizetype m_at;
    qsizetype m_end;
};

EmfHeader ReadHeader(CRecordCursor& in) {
    EmfHeader header;
    header.bounds = in.RectL();
    header.frame = in.RectL();
    Require(in.U32() == kSignature, "the signature is not that of an enhanced metafile");
    header.version = in.U32();
    header.bytes = in.U32();
    header.records = in.U32();
    header.handles = in.U16();
    // Fourteen bytes the picture does not keep. With them the fields end at byte 88, just the
    // least header size that ReadPicture accepts.
    in.Skip(2 + 4 + 4 + 4);
    header.device = in.SizeL();
    header.millimetres = in.SizeL();
    return header;
}

// Reads the shared layout of the poly records: a bounding rectangle, which is dropped, a count and
// the points, as 16-bit or 32-bit pairs.
std::vector<QPoint> ReadPoints(CRecordCursor& in, bool small) {
    in.RectL();
    const std::uint32_t count = in.U32();
    // Checked before the reserve, so that a false count cannot ask for a huge allocation. With 24
    // bytes left, six small points or three large ones fit.
    Require(count <= static_cast<std::uint32_t>(in.Left() / (small ? 4 : 8)), "a point count exceeds its record");
    std::vector<QPoint> points;
    points.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (small) {
            const int x = in.I16();
            points.emplace_back(x, in.I16());
        } else {
            points.push_back(in.PointL());
        }
    }
    return points;
}

// Red is the lowest byte of the stored colour, so 0x000000FF is pure red.
QRgb FromColourRef(std::uint32_t colour) {
    return qRgb(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

// A bitmap's header and rows inside its record: 24 or 32 bits, bottom-up or top-down.
QImage ReadBitmap(const QByteArray& bytes, qsizetype record, qsizetype recordSize, std::uint32_t offInfo,
                  std::uint32_t infoBytes, std::uint32_t offBits, std::uint32_t bitsBytes) {
    const auto size = static_cast<std::uint64_t>(recordSize);
    // Subtracting after the first test cannot wrap below zero. In a record of 100 bytes, a header
    // of 40 at offset 80 fails because only 20 remain.
    Require(offInfo <= size && infoBytes <= size - offInfo && infoBytes >= kBitmapInfoHeaderSize,
            "a bitmap header lies outside its record");
    Require(offBits <= size && bitsBytes <= size - offBits, "bitmap rows lie outside their record");
    // The offsets count from the start of the record, its type and size included.
    CRecordCursor info(bytes, record + offInfo, record + offInfo + infoBytes);
    info.U32();
    const std::int32_t width = info.I32();
    const std::int32_t height = info.I32();
    info.U16();
    const std::uint16_t bits = info.U16();
    const std::uint32_t compression = info.U32();
    Require(compression == kBiRgb && (bits == 24 || bits == 32), "a bitmap is not of plain 24- or 32-bit rows");
    // A negative height marks rows stored from the top down. It is widened before the sign is
    // turned, since the lowest 32-bit value has no positive counterpart.
    const std::int64_t rows = height < 0 ? -static_cast<std::int64_t>(height) : height;
    // The limits keep the products below well inside 64 bits and refuse empty bitmaps.
    Require(width > 0 && width <= 1 << 16 && rows > 0 && rows <= 1 << 16, "a bitmap's size is out of range");
    const std::int64_t pixelBytes = bits / 8;
    // Rows are padded to four bytes: 5 pixels of 24 bits take 15 bytes and are stored in 16.
    const std::int64_t rowBytes = (width * pixelBytes + 3) & ~std::int64_t{3};
    Require(rowBytes * rows <= static_cast<std::int64_t>(bitsBytes), "a bitmap has fewer rows than it states");
    QImage image(width, static_cast<int>(rows), bits == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    for (std::int64_t row = 0; row < rows; ++row) {
        const char* in = bytes.constData() + record + offBits + row * rowBytes;
        const int y = static_cast<int>(height < 0 ? row : rows - 1 - row);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const std::uint8_t*>(in + x * pixelBytes);
            // The bytes stand as blue, green, red and, with 32 bits, alpha. The colours are taken
            // over unchanged as premultiplied ones; 24-bit pixels become opaque.
            out[x] = qRgba(p[2], p[1], p[0], bits == 32 ? p[3] : 255);
        }
    }
    return image;
}

// The object table as the records change it, with the faults found on the way.
class CObjectTable {
public:
    CObjectTable(EmfPicture& picture) : m_picture(picture) {}

    void Create(std::uint32_t handle, std::optional<LogPen> pen, std::optional<LogBrush> brush) {
        ++m_picture.objectsCreated;
        // The header's count includes the reserved index 0, so a count of 3 allows the handles 1
        // and 2.
        if (handle == 0 || handle >= m_picture.header.handles)
            Fault(handle, "created beyond the header's table");
        if (m_live.count(handle) != 0)
            Fault(handle, "created over a live object");
        // Stored even after a fault, so that later selections still find the object and do not
        // raise further faults.
        m_live[handle] = {pen, brush};
    }
    void Select(std::uint32_t handle) {
        // Of the stock objects only the null pen and null brush change the state; another one
        // leaves the current pen and brush as they were.
        if ((handle & kStockObject) != 0) {
            if (handle == kStockNullPen) {
                m_pen = std::nullopt;
                m_selectedPen = 0;
            } else if (handle == kStockNullBrush) {
                m_brush = std::nullopt;
                m_selectedBrush = 0;
            }
            return;
        }
        const auto found = m_live.find(handle);
        if (found == m_live.end()) {
            Fault(handle, "selected without being created");
            return;
        }
        // Create is called with either a pen or a brush, so an object without a pen is a brush.
        if (found->second.pen) {
            m_pen = found->second.pen;
            m_selectedPen = handle;
        } else {
            m_brush = found->second.brush;
            m_selectedBrush = handle;
        }
    }
    void Delete(std::uint32_t handle) {
        ++m_picture.objectsDeleted;
        if (m_live.erase(handle) == 0)
            Fault(handle, "deleted without being created");
        // Zero stands for no created object being selected, so it must not match here.
        if (handle != 0 && (handle == m_selectedPen || handle == m_selectedBrush))
            Fault(handle, "deleted while selected");
        // Only the handle is forgotten. The pen's values stay in m_pen, so later drawings still
        // carry them.
        if (handle == m_selectedPen)
            m_selectedPen = 0;
        if (handle == m_selectedBrush)
            m_selectedBrush = 0;
    }
    // Whatever is still in the table was never deleted, so this must run after the last record.
    void End() {
        for (const auto& [handle, object] : m_live)
            Fault(handle, "left undeleted at the end");
    }
    // Copies the pen and brush in force now, so later selections do not alter drawings already
    // made. An empty one means the null object.
    EmfDrawing Drawing(std::uint32_t type) const {
        EmfDrawing drawing;
        drawing.type = type;
        drawing.pen = m_pen;
        drawing.brush = m_brush;
        return drawing;
    }

private:
    struct Object {
        std::optional<LogPen> pen;
        std::optional<LogBrush> brush;
    };
    void Fault(std::uint32_t handle, const char* what) {
        m_picture.objectFaults.push_back(QStringLiteral("object %1 %2").arg(handle).arg(QLatin1String(what)));
    }

    // The same picture that the record reader fills; its header must be read before the first
    // object is created, as Create checks handles against it.
    EmfPicture& m_picture;
    std::map<std::uint32_t, Object> m_live;
    // The player's defaults: a black pen one pixel wide and a white brush.
    std::optional<LogPen> m_pen = LogPen{kPenSolid, 0, qRgb(0, 0, 0)};
    std::optional<LogBrush> m_brush = LogBrush{qRgb(255, 255, 255)};
    std::uint32_t m_selectedPen = 0;
    std::uint32_t m_selectedBrush = 0;
};

// Reads one record's fields into the picture. The path being built collects
// its points until a record fills, strokes or clips with it.
class CRecordReader {
public:
    CRecordReader(const QByteArray& bytes, EmfPicture& picture) : m_bytes(bytes), m_picture(picture), m_objects(picture) {}

    void Read(std::uint32_t type, qsizetype record, qsizetype size) {
        // Starts behind the type and size and ends with the record, so a field too many throws
        // instead of reading the next record.
        CRecordCursor in(m_bytes, record + kRecordHeadSize, record + size);
        switch (type) {
        case kSetMapMode:
            m_picture.mapMode = in.U32();
            break;
        case kSetWindowExtEx:
            m_picture.windowExtent = in.SizeL();
            break;
        case kSetViewportExtEx:
            m_picture.viewportExtent = in.SizeL();
            break;
        case kCreatePen: {
            const std::uint32_t handle = in.U32();
            LogPen pen;
            pen.style = in.U32();
            pen.width = in.I32();
            // The pen's width is stored as a point; its second number is passed over.
            in.I32();
            pen.colour = FromColourRef(in.U32());
            m_objects.Create(handle, pen, std::nullopt);
            break;
        }
        case kCreateBrushIndirect: {
            const std::uint32_t handle = in.U32();
            in.U32();
            const LogBrush brush{FromColourRef(in.U32())};
            m_objects.Create(handle, std::nullopt, brush);
            break;
        }
        case kSelectObject:
            m_objects.Select(in.U32());
            break;
        case kDeleteObject:
            m_objects.Delete(in.U32());
            break;
        case kPolyline:
        case kPolygon:
        case kPolyBezier:
        case kPolyline16:
        case kPolygon16:
        case kPolyBezier16: {
            EmfDrawing drawing = m_objects.Drawing(type);
            // The 16-bit poly types begin at 85 and their 32-bit forms lie below, so one
            // comparison tells the point size. It serves the path records further down too.
            drawing.points = ReadPoints(in, type >= kPolyBezier16);
            m_picture.drawings.push_back(std::move(drawing));
            break;
        }
        case kBeginPath:
            m_path.clear();
            break;
        case kMoveToEx:
        case kLineTo:
            // Moves and lines add their point alike, so the collected path does not show where a
            // new figure starts.
            m_path.push_back(in.PointL());
            break;
        case kPolylineTo:
        case kPolyBezierTo:
        case kPolylineTo16:
        case kPolyBezierTo16: {
            const std::vector<QPoint> points = ReadPoints(in, type >= kPolyBezier16);
            m_path.insert(m_path.end(), points.begin(), points.end());
            break;
        }
        case kFillPath:
        case kStrokePath:
        case kStrokeAndFillPath: {
            EmfDrawing drawing = m_objects.Drawing(type);
            // Hands the points over and leaves the path empty, so that the next drawing does not
            // repeat them.
            drawing.points = std::exchange(m_path, {});
            m_picture.drawings.push_back(std::move(drawing));
            break;
        }
        case kSelectClipPath:
        case kExtSelectClipRgn: {
            // A clip is kept as a drawing of its own: the path it clips to,
            // none when the clip goes back to the whole page.
            EmfDrawing clip;
            clip.type = type;
            if (type == kSelectClipPath)
                clip.points = std::exchange(m_path, {});
            m_picture.drawings.push_back(std::move(clip));
            break;
        }
        case kStretchDibits:
            ReadStretchDibits(in, record, size);
            break;
        case kAlphaBlend:
            ReadAlphaBlend(in, record, size);
            break;
        // Other types, the end of a path among them, leave no more than their number in
        // recordTypes.
        default:
            break;
        }
    }

    void End() { m_objects.End(); }

private:
    void ReadStretchDibits(CRecordCursor& in, qsizetype record, qsizetype size) {
        EmfDrawing drawing = m_objects.Drawing(kStretchDibits);
        in.RectL();
        const QPoint origin = in.PointL();
        in.Skip(16); // source rectangle
        const std::uint32_t offInfo = in.U32(), infoBytes = in.U32(), offBits = in.U32(), bitsBytes = in.U32();
        in.Skip(8); // usage and raster operation
        // The target's size comes last in this record, behind the bitmap offsets, and completes
        // the 80 bytes of its fixed part.
        const QSize extent = in.SizeL();
        drawing.destination = QRect(origin, extent);
        drawing.bitmap = ReadBitmap(m_bytes, record, size, offInfo, infoBytes, offBits, bitsBytes);
        m_picture.drawings.push_back(std::move(drawing));
    }

    void ReadAlphaBlend(CRecordCursor& in, qsizetype record, qsizetype size) {
        EmfDrawing drawing = m_objects.Drawing(kAlphaBlend);
        in.RectL();
        const QPoint origin = in.PointL();
        const QSize extent = in.SizeL();
        // These 44 bytes lead to the bitmap offsets. The source size that follows those offsets is
        // not read.
        in.Skip(4 + 8 + 24 + 4 + 4); // blending, source origin, transform, background, usage
        const std::uint32_t offInfo = in.U32(), infoBytes = in.U32(), offBits = in.U32(), bitsBytes = in.U32();
        drawing.destination = QRect(origin, extent);
        drawing.bitmap = ReadBitmap(m_bytes, record, size, offInfo, infoBytes, offBits, bitsBytes);
        m_picture.drawings.push_back(std::move(drawing));
    }

    const QByteArray& m_bytes;
    EmfPicture& m_picture;
    CObjectTable m_objects;
    std::vector<QPoint> m_path;
};

EmfPicture ReadPicture(const QByteArray& bytes) {
    EmfPicture picture;
    Require(bytes.size() >= kBaseHeaderSize, "the file is shorter than a metafile header");
    CRecordCursor head(bytes, 0, bytes.size());
    Require(head.U32() == kHeader, "the file does not begin with a metafile header");
    const std::uint32_t headerSize = head.U32();
    Require(headerSize >= kBaseHeaderSize && headerSize <= static_cast<std::uint64_t>(bytes.size()),
            "the metafile header's size is out of range");
    // Bounded by the header's own size, so its fields cannot be taken from the record after it.
    CRecordCursor headerFields(bytes, kRecordHeadSize, headerSize);
    picture.header = ReadHeader(headerFields);
    Require(picture.header.bytes == static_cast<std::uint64_t>(bytes.size()),
            "the file's length differs from the one its header states");

    CRecordReader reader(bytes, picture);
    qsizetype at = 0;
    bool ended = false;
    // The walk starts at 0 again, so the header is listed among the record types although its
    // fields are already read.
    while (at < bytes.size()) {
        Require(!ended, "records follow the end-of-file record");
        CRecordCursor frame(bytes, at, bytes.size());
        const std::uint32_t type = frame.U32();
        const std::uint32_t size = frame.U32();
        // The lower limit also guarantees progress: a record of size 0 would keep the loop in
        // place for ever.
        Require(size >= kRecordHeadSize && size % 4 == 0, "a record's size is not a whole number of fields");
        Require(size <= static_cast<std::uint64_t>(bytes.size() - at), "a record runs past the end of the file");
        picture.recordTypes.push_back(type);
        if (type == kHeader)
            Require(at == 0, "a second metafile header");
        else
            reader.Read(type, at, size);
        // Set only by the latest record, so the check at the top of the loop refuses anything
        // behind the end record.
        ended = type == kEof;
        at += size;
    }
    Require(ended, "the end-of-file record is missing");
    reader.End();
    return picture;
}

} // namespace

int EmfPicture::Count(std::uint32_t type) const {
    return static_cast<int>(std::count(recordTypes.begin(), recordTypes.end(), type));
}

EmfReadResult ReadEmf(const QByteArray& bytes) {
    // Gives either a picture with an empty text or no picture with the reason. Exceptions other
    // than CCorrupt, such as a failed allocation, pass through to the caller.
    try {
        return {ReadPicture(bytes), QString()};
    } catch (const CCorrupt& corrupt) {
        return {std::nullopt, QString::fromUtf8(corrupt.what())};
    }
}

} // namespace emf
