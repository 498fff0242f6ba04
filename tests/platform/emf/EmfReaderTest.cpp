// Our metafile reader over damaged and truncated files and over records that
// break the objects' rules.
#include "platform/emf/EmfDevice.h"
#include "platform/emf/EmfFormat.h"
#include "platform/emf/EmfReader.h"
#include "platform/emf/EmfRecordWriter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A small picture of every kind of record the reader looks into.
QByteArray SmallPicture() {
    emf::CEmfDevice device(QSize(64, 48));
    {
        // The inner block destroys the painter, which ends painting on the device, before Bytes()
        // is asked for the metafile.
        QPainter painter(&device);
        painter.setPen(QPen(Qt::red, 2));
        painter.drawLine(1, 2, 30, 40);
        painter.setBrush(Qt::blue);
        const QPoint corners[] = {{5, 5}, {20, 5}, {12, 20}};
        painter.drawPolygon(corners, 3);
        painter.drawEllipse(QRect(30, 10, 20, 14));
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::green);
        painter.drawImage(QRect(40, 30, 8, 8), image);
    }
    return device.Bytes();
}

// Puts four bytes together with the lowest first, so 14 00 00 00 reads as 20. The step through
// uint8_t matters where char is signed: a byte of 0x80 would otherwise be sign-extended and set
// all the higher bits. The caller must keep at + 4 within the bytes.
std::uint32_t Get32(const QByteArray& bytes, qsizetype at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
    return value;
}

// The inverse of Get32: overwrites four bytes in place, lowest first, and leaves the array's
// length as it was.
void Put32(QByteArray& bytes, qsizetype at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Where the first record of the type starts.
qsizetype RecordOf(const QByteArray& bytes, std::uint32_t type) {
    // A record begins with its type and then its size in bytes, so adding the size leads to the
    // next record. The bound keeps both fields readable. A size of 0 would never advance, so the
    // walk is for undamaged bytes; the cases below look up their record before they write to it.
    for (qsizetype at = 0; at + 8 <= bytes.size(); at += Get32(bytes, at + 4)) {
        if (Get32(bytes, at) == type)
            return at;
    }
    // The failure is recorded without stopping the test, since a function that returns a value
    // cannot use ASSERT. The 0 returned is the start of the file, so a caller's write still lands
    // on existing bytes.
    ADD_FAILURE() << "no record of type " << type;
    return 0;
}

TEST(EmfReader, ReadsTheSmallPictureWhole) {
    const emf::EmfReadResult read = emf::ReadEmf(SmallPicture());
    ASSERT_TRUE(read.picture.has_value()) << read.error.toStdString();
    EXPECT_TRUE(read.error.isEmpty());
    // The line, the polygon, the ellipse and the image; setting a pen or a brush does not count as
    // a drawing.
    EXPECT_EQ(read.picture->drawings.size(), 4u);
}

TEST(EmfReader, EveryTruncationIsAnError) {
    const QByteArray whole = SmallPicture();
    // Starts with the empty file and stops one byte short of the whole one, which would read
    // without error.
    for (qsizetype length = 0; length < whole.size(); ++length) {
        const emf::EmfReadResult read = emf::ReadEmf(whole.left(length));
        EXPECT_FALSE(read.picture.has_value()) << length;
        EXPECT_FALSE(read.error.isEmpty()) << length;
    }
}

TEST(EmfReader, DamagedFieldsAreErrors) {
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> damage;
    };
    // Builds a damage that overwrites one 32-bit field, counted in bytes from the start of the
    // first record of the type: 0 is the record's type, 4 its size. The inner lambda captures by
    // value because it runs after these parameters are gone.
    const auto inRecord = [](std::uint32_t type, qsizetype field, std::uint32_t value) {
        return [=](QByteArray& bytes) { Put32(bytes, RecordOf(bytes, type) + field, value); };
    };
    const std::vector<Case> cases = {
        {"not a header first", inRecord(emf::kHeader, 0, emf::kEof)},
        {"a wrong signature", inRecord(emf::kHeader, 40, 0x20202020)},
        {"a header larger than the file", inRecord(emf::kHeader, 4, 0xFFFFFFF0)},
        {"a header smaller than its fields", inRecord(emf::kHeader, 4, 16)},
        {"a stated length that is not the file's", inRecord(emf::kHeader, 48, 12345)},
        {"a record of no size", inRecord(emf::kSetMapMode, 4, 0)},
        {"a record size not in whole fields", inRecord(emf::kSetMapMode, 4, 14)},
        {"a record running past the end", inRecord(emf::kSetMapMode, 4, 0x7FFFFFF0)},
        {"a record shorter than its fields", inRecord(emf::kCreatePen, 4, 12)},
        {"more points than the record holds", inRecord(emf::kPolyline16, 24, 0x40000000)},
        {"bitmap rows outside the record", inRecord(emf::kStretchDibits, 56, 0xFFFFFF00)},
        {"a bitmap header outside the record", inRecord(emf::kStretchDibits, 48, 0x7FFFFFFF)},
        {"a bitmap taller than its rows", [](QByteArray& bytes) {
             // The field at 48 holds the distance from the record's start to the bitmap header,
             // and the height is 8 bytes into that header. The image has 2 rows, so 5000 asks for
             // far more than the record holds.
             const qsizetype record = RecordOf(bytes, emf::kStretchDibits);
             Put32(bytes, record + Get32(bytes, record + 48) + 8, 5000);
         }},
        {"a bitmap of unknown depth", [](QByteArray& bytes) {
             const qsizetype record = RecordOf(bytes, emf::kStretchDibits);
             // Two 16-bit fields share these four bytes: the low half keeps the plane count at 1,
             // the high half sets 7 bits per pixel, a depth bitmaps do not have.
             Put32(bytes, record + Get32(bytes, record + 48) + 12, 1 | (7u << 16));
         }},
        {"no end-of-file record", inRecord(emf::kEof, 0, emf::kSetBkMode)},
        {"records after the end", [](QByteArray& bytes) {
             // The last 20 bytes are the end-of-file record, which is appended a second time. The
             // length stated in the header at 48 is then brought up to date, so that the extra
             // record is the error met and not a wrong length.
             const QByteArray eof = bytes.right(20);
             bytes.append(eof);
             Put32(bytes, 48, static_cast<std::uint32_t>(bytes.size()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages a fresh picture, so no damage carries over into the next case.
        QByteArray bytes = SmallPicture();
        c.damage(bytes);
        const emf::EmfReadResult read = emf::ReadEmf(bytes);
        EXPECT_FALSE(read.picture.has_value());
        EXPECT_FALSE(read.error.isEmpty());
    }
}

// Whatever one byte becomes, the reader gives a picture or an error and
// reads nothing outside the bytes.
TEST(EmfReader, AnyByteChangedGivesAPictureOrAnError) {
    const QByteArray whole = SmallPicture();
    // The three values clear all the bits of a byte, set all but the top one, and set all of them,
    // which makes sizes, counts and offsets very small, very large or negative.
    for (char value : {'\x00', '\x7F', '\xFF'}) {
        for (qsizetype at = 0; at < whole.size(); ++at) {
            // Writing to the copy detaches it, so the whole picture stays intact for the next
            // position.
            QByteArray bytes = whole;
            bytes[at] = value;
            const emf::EmfReadResult read = emf::ReadEmf(bytes);
            // Holds when exactly one of the two is present: a picture along with an error fails,
            // and so does neither. A byte that already had the value leaves a good picture, which
            // passes as well.
            EXPECT_NE(read.picture.has_value(), !read.error.isEmpty()) << at;
        }
    }
}

// A broken object rule does not fail the read: the picture still comes back, with the faults
// listed in it as text. The lists are compared whole, so an additional fault fails a case as a
// missing one does.
TEST(EmfReader, ObjectsThatBreakTheRulesAreFaults) {
    struct Case {
        const char* name;
        std::function<void(emf::CEmfRecordWriter&)> records;
        std::vector<QString> faults;
    };
    const emf::LogPen pen{emf::kPenSolid, 1, qRgb(0, 0, 0)};
    const std::vector<Case> cases = {
        {"created, selected, released and deleted",
         [&](emf::CEmfRecordWriter& w) {
             const std::uint32_t h = w.CreatePen(pen);
             w.SelectObject(h);
             // Selecting a stock pen releases the created one, so that the delete after it is
             // allowed.
             w.SelectObject(emf::kStockNullPen);
             w.DeleteObject(h);
         },
         {}},
        {"selected without being created", [](emf::CEmfRecordWriter& w) { w.SelectObject(7); },
         {QStringLiteral("object 7 selected without being created")}},
        {"deleted while selected",
         [&](emf::CEmfRecordWriter& w) {
             const std::uint32_t h = w.CreateBrush({qRgb(1, 2, 3)});
             w.SelectObject(h);
             // The brush is still selected here. One fault is expected, so the same brush must not
             // be reported again as left undeleted.
             w.DeleteObject(h);
         },
         {QStringLiteral("object 1 deleted while selected")}},
        {"left at the end", [&](emf::CEmfRecordWriter& w) { w.CreatePen(pen); },
         {QStringLiteral("object 1 left undeleted at the end")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emf::CEmfRecordWriter writer(QSize(10, 10));
        c.records(writer);
        const emf::EmfReadResult read = emf::ReadEmf(writer.Finish());
        ASSERT_TRUE(read.picture.has_value()) << read.error.toStdString();
        EXPECT_EQ(read.picture->objectFaults, c.faults);
    }
}

TEST(EmfReader, AnObjectBeyondTheHeadersTableIsAFault) {
    emf::CEmfRecordWriter writer(QSize(10, 10));
    // The pen is created and deleted properly, so the table's size is the only rule left to break.
    writer.DeleteObject(writer.CreatePen({emf::kPenSolid, 1, 0}));
    QByteArray bytes = writer.Finish();
    // The header now claims a table of the player's own object alone.
    bytes[56] = 1;
    // Bytes 56 and 57 are the low and high halves of the header's 16-bit object count. A count of
    // 1 covers index 0 alone, and the pen has index 1.
    bytes[57] = 0;
    const emf::EmfReadResult read = emf::ReadEmf(bytes);
    ASSERT_TRUE(read.picture.has_value()) << read.error.toStdString();
    EXPECT_EQ(read.picture->objectFaults, std::vector<QString>{QStringLiteral("object 1 created beyond the header's table")});
}

} // namespace
