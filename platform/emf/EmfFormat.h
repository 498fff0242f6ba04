#pragma once

// The enhanced-metafile layout that the writer and the reader share: record
// numbers, the fixed sizes of the records used, and the constants they carry.
// Every field is little-endian; every record is a 32-bit type, a 32-bit size
// (a multiple of four, the eight bytes of type and size included) and its data.

#include <cstdint>

namespace emf {

enum RecordType : std::uint32_t {
    kHeader = 1,
    kPolyBezier = 2,
    kPolygon = 3,
    kPolyline = 4,
    kPolyBezierTo = 5,
    kPolylineTo = 6,
    kSetWindowExtEx = 9,
    kSetViewportExtEx = 11,
    kEof = 14,
    kSetMapMode = 17,
    kSetBkMode = 18,
    kSetPolyFillMode = 19,
    kExtSelectClipRgn = 75,
    kMoveToEx = 27,
    kSelectObject = 37,
    kCreatePen = 38,
    kCreateBrushIndirect = 39,
    kDeleteObject = 40,
    kLineTo = 54,
    kBeginPath = 59,
    kEndPath = 60,
    kCloseFigure = 61,
    kFillPath = 62,
    kStrokeAndFillPath = 63,
    kStrokePath = 64,
    kSelectClipPath = 67,
    kStretchDibits = 81,
    kPolyBezier16 = 85,
    kPolygon16 = 86,
    kPolyline16 = 87,
    kPolyBezierTo16 = 88,
    kPolylineTo16 = 89,
    kAlphaBlend = 114,
};

// " EMF" read as a little-endian number.
constexpr std::uint32_t kSignature = 0x464D4520;
constexpr std::uint32_t kVersion = 0x00010000;

// Record sizes, the eight bytes of type and size included. The header carries
// both of its optional extensions (pixel format, micrometres) and no description.
constexpr std::uint32_t kHeaderSize = 108;
// A header without the extensions, the least a reader accepts.
constexpr std::uint32_t kBaseHeaderSize = 88;
constexpr std::uint32_t kRecordHeadSize = 8;
constexpr std::uint32_t kCreatePenSize = 28;
constexpr std::uint32_t kCreateBrushSize = 24;
// The point count follows a bounding rectangle; the points follow the count.
constexpr std::uint32_t kPolyHeadSize = 28;
constexpr std::uint32_t kStretchDibitsHeadSize = 80;
constexpr std::uint32_t kAlphaBlendHeadSize = 108;
constexpr std::uint32_t kBitmapInfoHeaderSize = 40;

constexpr std::uint32_t kMapModeIsotropic = 7;
constexpr std::uint32_t kBkModeTransparent = 1;
constexpr std::uint32_t kFillAlternate = 1;
constexpr std::uint32_t kFillWinding = 2;
constexpr std::uint32_t kRegionAnd = 1;
constexpr std::uint32_t kRegionCopy = 5;

// Objects of the player's own stock carry the top bit instead of a table index.
constexpr std::uint32_t kStockObject = 0x80000000;
constexpr std::uint32_t kStockNullBrush = kStockObject | 5;
constexpr std::uint32_t kStockNullPen = kStockObject | 8;

// Pen and brush styles.
constexpr std::uint32_t kPenSolid = 0;
constexpr std::uint32_t kPenDash = 1;
constexpr std::uint32_t kPenDot = 2;
constexpr std::uint32_t kPenDashDot = 3;
constexpr std::uint32_t kPenDashDotDot = 4;
constexpr std::uint32_t kBrushSolid = 0;

// Bitmaps: uncompressed device-independent rows, colours given directly.
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kDibRgbColors = 0;
constexpr std::uint32_t kRopSourceCopy = 0x00CC0020;
// Source-over blending with the bitmap's own (premultiplied) alpha.
constexpr std::uint32_t kBlendSourceOverWithAlpha = 0x01FF0000;

} // namespace emf
