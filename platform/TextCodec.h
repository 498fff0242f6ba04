#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The ANSI code page of narrow strings where nothing chooses another: 936
// (simplified Chinese). Every conversion names its code page.
constexpr int kDefaultAnsiCodePage = 936;

// Text in the ANSI code page, without a terminating NUL. Characters the code page
// lacks become its default character '?'; a code page the system does not know
// holds ASCII alone.
std::string ToAnsi(QStringView text, int codePage);
// Bytes in the ANSI code page; invalid sequences, and every byte beyond ASCII in
// a code page the system does not know, become U+FFFD.
QString FromAnsi(std::string_view bytes, int codePage);

// The wide form of saved strings: UTF-16 code units, little-endian.
std::string ToUtf16LE(QStringView text);
QString FromUtf16LE(const std::uint8_t* bytes, std::size_t unitCount);

} // namespace platform
