#pragma once

#include "platform/emf/EmfRecordWriter.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace emf {

// What an enhanced metafile's header states.
struct EmfHeader {
    QRect bounds;
    QRect frame; // hundredths of a millimetre
    std::uint32_t version = 0;
    std::uint32_t bytes = 0;
    std::uint32_t records = 0;
    std::uint16_t handles = 0;
    QSize device;
    QSize millimetres;
};

// One thing drawn: the record that drew it, its points in logical units (a
// path's points with its curves' control points), the pen and brush selected
// then (none for a null one) and, for a bitmap, where it went and its pixels.
// A change of the clip is one too: the path clipped to, or no points when the
// clip goes back to the whole page.
struct EmfDrawing {
    std::uint32_t type = 0;
    std::vector<QPoint> points;
    std::optional<LogPen> pen;
    std::optional<LogBrush> brush;
    QRect destination;
    QImage bitmap;
};

// A metafile read back: its header, every record's type in order, the
// mapping it sets, what it draws, and how its objects lived: every break of
// the rules (an object selected or deleted that does not exist, one deleted
// while selected, one left at the end, one beyond the header's table) is a
// fault.
struct EmfPicture {
    EmfHeader header;
    std::vector<std::uint32_t> recordTypes;
    std::uint32_t mapMode = 0;
    QSize windowExtent;
    QSize viewportExtent;
    int objectsCreated = 0;
    int objectsDeleted = 0;
    std::vector<QString> objectFaults;
    std::vector<EmfDrawing> drawings;

    int Count(std::uint32_t type) const;
};

// The picture, or why the bytes are no metafile this reader can follow.
struct EmfReadResult {
    std::optional<EmfPicture> picture;
    QString error;
};

// Reads the bytes with every length and offset checked against them: a
// truncated or damaged file gives an error, never a read outside the bytes.
// Records it does not know are counted and passed over.
EmfReadResult ReadEmf(const QByteArray& bytes);

} // namespace emf
