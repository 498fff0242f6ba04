#pragma once

#include "platform/TextCodec.h"

#include <cstdint>

class CPluginHost;

namespace midi {

// The score file's format versions: the one this program writes, which is also
// the newest it reads without asking.
inline constexpr std::uint16_t kWriteVersion = 1200;
// A stored version above this marks a file of the second product variant; its
// real version is this much less.
inline constexpr std::uint16_t kVariantOffset = 50000;
// Whether this program can read files of the version.
constexpr bool CanReadVersion(int version) { return version <= kWriteVersion; }

// What one read or write of records goes by: the format version, the product
// variant of the file, where its symbols are read from, the code page of its
// narrow strings and the audio engine of its plug-in banks. Each read or write
// has its own, so that reads and writes never depend on one another.
struct FileContext {
    // The symbol-source markers.
    static constexpr std::int32_t kTrackSymbols = 0;
    static constexpr std::int32_t kPageSymbols = -1;
    // The first version whose texts may be stored in the wide form (UTF-16).
    static constexpr int kWideTextVersion = 950;

    // The format version being read or written.
    std::uint16_t version = kWriteVersion;
    // Set while a file of the second product variant is read; those files lack
    // some records of their versions.
    bool variantFile = false;
    // kTrackSymbols while a track's symbol list is read, whose symbols always hang
    // on ticks; kPageSymbols otherwise, where page symbols keep their page places.
    std::int32_t symbolSource = kPageSymbols;
    // The ANSI code page of narrow strings.
    int codePage = platform::kDefaultAnsiCodePage;
    // Through it plug-in slot records save and load their banks; null when there
    // is no audio engine.
    CPluginHost* pluginHost = nullptr;

    // Whether the record part that a version added belongs to the record.
    bool Holds(int since) const { return version >= since; }
    // Whether a text that asks for the wide form is stored wide.
    bool StoresWide(bool wide) const { return wide && Holds(kWideTextVersion); }

    // The context of reading the version a file stores, with the variant mark applied.
    static FileContext FromStoredVersion(std::uint16_t stored) {
        FileContext context;
        context.variantFile = stored > kVariantOffset;
        context.version = context.variantFile ? static_cast<std::uint16_t>(stored - kVariantOffset) : stored;
        return context;
    }
    // This context while a track's symbol list is read.
    FileContext ForTrackSymbols() const {
        FileContext context = *this;
        context.symbolSource = kTrackSymbols;
        return context;
    }
};

} // namespace midi
