#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The ANSI code page of saved strings: 936 (simplified Chinese) unless the
// settings choose another. It is process-wide, like a system code page.
constexpr int kDefaultAnsiCodePage = 936;

int AnsiCodePage();
// Returns false, changing nothing, when the code page is not available.
bool SetAnsiCodePage(int codePage);

// Text in the current ANSI code page, without a terminating NUL. Characters the
// code page lacks become its default character '?'.
std::string ToAnsi(QStringView text);
// Bytes in the current ANSI code page; invalid sequences become U+FFFD.
QString FromAnsi(std::string_view bytes);

// The wide form of saved strings: UTF-16 code units, little-endian.
std::string ToUtf16LE(QStringView text);
QString FromUtf16LE(const std::uint8_t* bytes, std::size_t unitCount);

} // namespace platform
