#pragma once

#include <QColor>

#include <cstdint>

// Colours kept in the Windows COLORREF form 0x00BBGGRR, as the program's files and
// controls store them, and their Qt counterparts.
constexpr std::uint32_t MakeColorRef(int red, int green, int blue) {
    return static_cast<std::uint32_t>(red & 0xFF) | static_cast<std::uint32_t>(green & 0xFF) << 8
        | static_cast<std::uint32_t>(blue & 0xFF) << 16;
}

inline QColor ColorFromColorRef(std::uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
        static_cast<int>((colour >> 16) & 0xFF));
}

// The opaque ARGB value (0xAARRGGBB) of a COLORREF.
inline std::uint32_t OpaqueArgbFromColorRef(std::uint32_t colour) {
    return 0xFF000000U | ColorFromColorRef(colour).rgb();
}

inline std::uint32_t ColorRefFromColor(const QColor& colour) {
    const QRgb rgb = colour.rgb();
    return static_cast<std::uint32_t>(qRed(rgb)) | static_cast<std::uint32_t>(qGreen(rgb)) << 8
        | static_cast<std::uint32_t>(qBlue(rgb)) << 16;
}
