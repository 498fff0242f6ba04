/*
 * Builds font descriptions from a point size and converts them to and from a fixed byte record.
 * Store and Load walk the same fields in the same order with a running offset, so a change to one
 * must be matched in the other. Neither checks a length: the caller's buffer must hold 28 bytes
 * plus two for each unit of the face name.
 */
#include "model/LogFont.h"

#include "model/RecordIo.h"
#include "platform/gdi/DcState.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// GDI's MulDiv: the product over the divisor, rounded half away from zero.
int MulDiv(int number, int numerator, int denominator) {
    const long long product = static_cast<long long>(number) * numerator;
    // Half the divisor is added away from zero before the truncating division: 5 × 1 / 2 becomes 6
    // / 2 = 3, and -5 gives -3.
    const long long half = denominator / 2;
    return static_cast<int>((product >= 0 ? product + half : product - half) / denominator);
}

constexpr int kTenthsPerInch = 720;

} // namespace

LogFont LogFont::PointFont(int tenthsOfPoint, const QString& name, bool bold, bool italic) {
    LogFont font;
    font.charset = kDefaultCharset;
    font.SetFaceName(name);
    if (bold)
        font.weight = kBoldWeight;
    if (italic)
        font.italic = 1;
    // GDI takes a negative height as the character height without internal leading, a positive one
    // as the cell height. 120 tenths, 12 points, give a sixth of the logical DPI.
    font.height = -std::abs(MulDiv(gdi::kLogicalDpi, tenthsOfPoint, kTenthsPerInch));
    return font;
}

QString LogFont::FaceName() const {
    // Without a NUL the search ends at the array's end, so the whole array is the name.
    const auto end = std::find(face.begin(), face.end(), u'\0');
    return QString::fromUtf16(face.data(), end - face.begin());
}

void LogFont::SetFaceName(const QString& name) {
    face.fill(u'\0');
    // One unit is held back, so a longer name is cut and the face still ends in a NUL.
    const auto units = std::min<qsizetype>(name.size(), kFaceUnits - 1);
    std::copy_n(name.utf16(), units, face.begin());
}

void LogFont::Store(std::uint8_t* bytes) const {
    int at = 0;
    for (std::int32_t field : {height, width, escapement, orientation, weight}) {
        midi::record::StoreLE32(bytes + at, static_cast<std::uint32_t>(field));
        at += 4;
    }
    for (std::uint8_t field : {italic, underline, strikeOut, charset, outPrecision, clipPrecision, quality, pitchAndFamily})
        bytes[at++] = field;
    for (char16_t unit : face) {
        // Low byte first whatever the host's order: 0x65B0 is stored as B0 65.
        bytes[at++] = static_cast<std::uint8_t>(unit & 0xFF);
        bytes[at++] = static_cast<std::uint8_t>(unit >> 8);
    }
}

void LogFont::Load(const std::uint8_t* bytes) {
    int at = 0;
    for (std::int32_t* field : {&height, &width, &escapement, &orientation, &weight}) {
        *field = static_cast<std::int32_t>(midi::record::LoadLE32(bytes + at));
        at += 4;
    }
    for (std::uint8_t* field :
         {&italic, &underline, &strikeOut, &charset, &outPrecision, &clipPrecision, &quality, &pitchAndFamily})
        *field = bytes[at++];
    for (char16_t& unit : face) {
        unit = static_cast<char16_t>(bytes[at] | bytes[at + 1] << 8);
        at += 2;
    }
}
