#pragma once

#include <QString>

#include <array>
#include <cstdint>

// The stored description of a font, in the 92-byte form the score file keeps:
// five 32-bit fields, eight single-byte fields and a face
// name of 32 UTF-16 units.
struct LogFont {
    static constexpr int kFaceUnits = 32;
    static constexpr int kRecordSize = 92;
    static constexpr std::uint8_t kDefaultCharset = 1;
    static constexpr std::int32_t kNormalWeight = 400;
    static constexpr std::int32_t kBoldWeight = 700;

    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charset = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::array<char16_t, kFaceUnits> face{};

    // The description of a point font as CreatePointFont makes it on a 96-dpi
    // screen: an em of the size in tenths of a point, rounded to whole pixels
    // (a negative height), with the face cut to 31 units.
    static LogFont PointFont(int tenthsOfPoint, const QString& face, bool bold, bool italic);

    QString FaceName() const;
    // Longer names are cut to 31 units so that the name stays terminated.
    void SetFaceName(const QString& name);

    void Store(std::uint8_t* bytes) const;
    void Load(const std::uint8_t* bytes);

    friend bool operator==(const LogFont&, const LogFont&) = default;
};
