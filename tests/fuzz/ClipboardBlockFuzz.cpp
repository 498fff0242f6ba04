// The private clipboard block as the paste reads it: a block is taken whole or
// refused whole, and what is taken is pasted into a track, rescaled, at the
// song's start and near its last tick.
#include "editing/ClipboardBlock.h"
#include "model/MidiEvent.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "tests/fuzz/FuzzSupport.h"

#include <optional>

NV_FUZZ_READER(clipboard_block) {
    const midi::FileContext context;
    std::optional<ClipboardContent> content = DecodeClipboardBlock(nvfuzz::Input(data, size), context);
    if (!content)
        return 0;
    nvfuzz::Require(static_cast<int>(content->events.size()) == content->header.eventCount &&
                        static_cast<int>(content->symbols.size()) == content->header.symbolCount,
                    "a block was taken in part");
    for (const auto& symbol : content->symbols)
        nvfuzz::Require(IsClipboardSymbolKind(symbol->GetKind()), "a symbol of a kind the paste does not take");

    for (const int to : {0, midi::kMaxTick - 100}) {
        std::optional<ClipboardContent> copy = DecodeClipboardBlock(nvfuzz::Input(data, size), context);
        CMusicScore song;
        midi::CMidiTrack* track = CSongBuilder(song).NewSong();
        const int events = track->GetEventCount();
        PasteIntoTrack(*track, *copy, to, 960);
        nvfuzz::Require(copy->IsEmpty(), "the paste left content behind");
        // The track closes a pasted note on that lacks its note off.
        nvfuzz::Require(track->GetEventCount() <= events + 2 * content->header.eventCount,
                        "the paste made events up");
        // The track places in single precision, which near the last tick rounds
        // to steps of 64 ticks; the bound keeps that from overflowing.
        for (const auto& symbol : track->GetSymbols())
            nvfuzz::Require(symbol->GetTick() >= 0 && symbol->GetTick() <= 2 * midi::kMaxTick,
                            "a pasted symbol lies outside the song");
    }
    return 0;
}
