/*
 * Decodes a plug-in's zero-terminated ANSI bytes into a QString; the text must be non-null and
 * terminated.
 */
#include "audio/PluginText.h"

#include "model/FileOperater.h"
#include "platform/TextCodec.h"

#include <cstring>

QString FromPluginText(const char* text) {
    return midi::CFileOperater::AnsiUpToNul(
        midi::ConstBytes(reinterpret_cast<const std::uint8_t*>(text), std::strlen(text)), platform::kDefaultAnsiCodePage);
}
