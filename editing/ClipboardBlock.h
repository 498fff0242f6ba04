#pragma once

#include "model/EventList.h"
#include "model/FileContext.h"
#include "model/FileOperater.h"
#include "model/SymbolBase.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace midi {
class CMidiTrack;
}

// The program's private clipboard block "NOTA_VERA_DATA": a 20-byte header, the
// event records (message record, absolute tick, delta), then the symbol
// records, all integers little-endian. The records carry no length of their
// own, so a reader knows a record's end only by parsing it.

// The block's first 20 bytes.
struct ClipboardHeader {
    static constexpr int kSize = 20;

    std::int32_t eventCount = 0;
    std::int32_t symbolCount = 0;
    std::int32_t startTick = 0;
    std::int32_t length = 0;
    std::int32_t ticksPerQuarter = 0;

    friend bool operator==(const ClipboardHeader&, const ClipboardHeader&) = default;
};

// What a block holds once read: events and symbols owned until a track takes them.
struct ClipboardContent {
    ClipboardHeader header;
    midi::EventList events;
    std::vector<std::unique_ptr<CSymbolBase>> symbols;

    bool IsEmpty() const { return events.empty() && symbols.empty(); }
    void Clear() {
        events.clear();
        symbols.clear();
    }
};

// The system clipboard's private format of the block.
inline const QString kClipboardMimeType = QStringLiteral("application/x-NOTA_VERA_DATA");

// Whether a symbol record of the kind can be read back; only those are copied.
bool IsClipboardSymbolKind(std::int32_t kind);

// The block of a track's events and symbols at the indices (as the track's range
// query gives them). Only records a reader takes are written: channel messages
// among the events, the readable kinds among the symbols; the header counts
// what is written and the block is as long as what is written.
std::vector<std::uint8_t> EncodeClipboardBlock(const midi::CMidiTrack& track, const std::vector<int>& events,
                                               const std::vector<int>& symbols, int startTick, int length,
                                               int ticksPerQuarter, const midi::FileContext& context);

// The header of a block, or nothing for a block shorter than a header.
std::optional<ClipboardHeader> ReadClipboardHeader(midi::ConstBytes block);

// Reads a whole block. Every read is bounded by the block: a count the block
// cannot hold, a negative count, a tick outside a song's, no ticks per quarter, a
// record whose first byte or kind no reader takes, or a damaged record refuses
// the whole block (nothing is returned, nothing read is kept).
std::optional<ClipboardContent> DecodeClipboardBlock(midi::ConstBytes block, const midi::FileContext& context);

// Hands the content over to the track at the tick, rescaled from the block's
// ticks per quarter to the song's: each event and symbol goes to (tick - start)
// x scale + to; what would land outside the song's ticks is freed. The content
// is empty afterwards. Returns where the next copy goes: to + length x scale.
double PasteIntoTrack(midi::CMidiTrack& track, ClipboardContent& content, int to, int ticksPerQuarter);
