#pragma once

#include <QString>

#include <array>

// A plug-in's texts (names of programs, products, keys) are asked into a
// buffer of this many bytes and read in the system's ANSI code page.
inline constexpr int kPluginTextBytes = 256;
using PluginTextBuffer = std::array<char, kPluginTextBytes>;

// The text a plug-in wrote, up to its first zero.
QString FromPluginText(const char* text);
