/*
 * Turns chosen events and symbols of a track into one block of bytes, and turns such a block back
 * into objects that a track can take over. Encoding measures first and writes second, into a
 * buffer of the measured size. Decoding checks the header, then walks the records with a running
 * offset, since the end of one record is the start of the next. Inside the decoder a refusal is an
 * exception, which DecodeClipboardBlock turns into an empty result. PasteIntoTrack moves the
 * decoded objects into the track and rescales their ticks.
 */
#include "editing/ClipboardBlock.h"

#include "model/MetaMessage.h"
#include "model/MidiTrack.h"
#include "model/NoteOnMessage.h"
#include "model/RecordIo.h"
#include "model/SysExMessage.h"
#include "platform/TextError.h"
#include "symbols/ArcNCtrl.h"
#include "symbols/BarLineCtrls.h"
#include "symbols/FreeNoteCtrl.h"
#include "symbols/FreeStaffNoteCtrl.h"
#include "symbols/GraphCtrls.h"
#include "symbols/LabelCtrl.h"
#include "symbols/LineCtrl.h"
#include "symbols/OrnamentCtrls.h"
#include "symbols/PictureCtrl.h"
#include "symbols/SelfSymbolCtrls.h"
#include "symbols/SymbolCtrls.h"

#include <cmath>
#include <cstddef>

namespace {

// The smallest records: a channel message with its tick and delta, a symbol's
// base part. A count that many records could not fit is refused before reading.
constexpr std::int64_t kMinEventRecord = 4 + 8;
constexpr std::int64_t kMinSymbolRecord = CSymbolBase::kMemoryFixedSize;

// Leaves the decoder from whatever depth it has reached; what was read so far is freed as the
// stack unwinds.
[[noreturn]] void Refuse() { throw platform::CTextError("clipboard block refused"); }

// Ticks of a song: what lies outside is refused, as for a file.
bool IsSongTick(std::int64_t tick) { return tick >= 0 && tick <= midi::kMaxTick; }

// A template of the kind's class, which reads the record; null for a kind no
// reader takes.
std::unique_ptr<CSymbolBase> SymbolTemplate(std::int32_t kind) {
    // The kinds here must match IsClipboardSymbolKind: a kind that passes there but has no case
    // here would be written, and then make the decoder refuse the whole block.
    switch (kind) {
    case kSymbolSelf:
        return std::make_unique<CSelfSymbolCtrls>();
    case kSymbolBarLine:
        return std::make_unique<CBarLineCtrls>();
    case kSymbolGraph:
        return std::make_unique<CGraphCtrls>();
    case kSymbolLine:
        return std::make_unique<CLineCtrl>();
    case kSymbolArc:
        return std::make_unique<CArcNCtrl>();
    case kSymbolLabel:
        return std::make_unique<CLabelCtrl>();
    case kSymbolFreeNote:
        return std::make_unique<CFreeNoteCtrl>();
    case kSymbolOrnament:
        return std::make_unique<COrnamentCtrls>();
    case kSymbolPicture:
        return std::make_unique<CPictureCtrl>();
    case kSymbolSymbol:
        return std::make_unique<CSymbolCtrls>();
    case kSymbolFreeStaffNote:
        return std::make_unique<CFreeStaffNoteCtrl>();
    default:
        return nullptr;
    }
}

// The first byte chooses the class that parses the record; the caller moves its offset on by the
// length returned in used.
std::unique_ptr<midi::CMidiMessage> ReadMessageRecord(midi::ConstBytes record, int& used,
                                                      const midi::FileContext& context) {
    // Rest never returns an empty span, so there is a first byte to look at.
    const int status = record[0];
    // Tested before the general channel test, so that 0x90 always goes to the note class, which
    // also needs the file context.
    if (status == 0x90)
        return midi::CNoteOnMessage::LoadFromBuffer(record, used, context);
    if (midi::CChannelMessage::IsChannelStatus(status))
        return midi::CChannelMessage::LoadFromBuffer(record, used);
    if (midi::CMetaMessage::IsMetaStatus(status))
        return midi::CMetaMessage::LoadFromBuffer(record, used);
    if (midi::CSysExMessage::IsSysExStatus(status))
        return midi::CSysExMessage::LoadFromBuffer(record, used);
    Refuse();
}

// The rest of the block from the offset; refused when the offset is past its end.
midi::ConstBytes Rest(midi::ConstBytes block, int offset) {
    // An offset equal to the size is refused too, so a record reader gets at least one byte.
    if (offset < 0 || static_cast<std::size_t>(offset) >= block.size())
        Refuse();
    return block.subspan(static_cast<std::size_t>(offset));
}

// Rejects a header before its numbers are used as loop limits, as ticks or, for ticksPerQuarter,
// as the divisor in PasteIntoTrack.
void CheckHeader(const ClipboardHeader& header, std::size_t blockSize) {
    const auto room = static_cast<std::int64_t>(blockSize) - ClipboardHeader::kSize;
    if (header.eventCount < 0 || header.symbolCount < 0 || !IsSongTick(header.startTick) ||
        !IsSongTick(header.length) || header.ticksPerQuarter <= 0)
        Refuse();
    // The products are 64-bit, so large counts do not wrap. A block of 100 bytes has room for 80:
    // six events need at least 72 and pass this test, seven need 84 and are refused.
    if (header.eventCount * kMinEventRecord + header.symbolCount * kMinSymbolRecord > room)
        Refuse();
}

// Symbols that would land outside the song's ticks are freed, as the track
// drops such events.
void DropSymbolsOutsideSong(std::vector<std::unique_ptr<CSymbolBase>>& symbols, int to, int from, double scale) {
    // Computes where a tick lands after the paste, in double so that the subtraction cannot
    // overflow an int. With from 240, scale 2 and to 1000, tick 480 lands at (480 - 240) x 2 +
    // 1000 = 1480.
    const auto fits = [&](int tick) {
        const double placed = (static_cast<double>(tick) - from) * scale + to;
        return placed >= 0.0 && placed <= midi::kMaxTick;
    };
    std::erase_if(symbols, [&](const std::unique_ptr<CSymbolBase>& symbol) {
        // A spanning symbol needs both ends inside the song; it is dropped whole, not cut short.
        return !fits(symbol->GetTick()) || (symbol->IsSpanning() && !fits(symbol->GetEndTick()));
    });
}

ClipboardContent DecodeOrThrow(midi::ConstBytes block, const midi::FileContext& context) {
    const std::optional<ClipboardHeader> header = ReadClipboardHeader(block);
    if (!header)
        Refuse();
    CheckHeader(*header, block.size());
    ClipboardContent content;
    content.header = *header;
    int offset = ClipboardHeader::kSize;
    for (std::int32_t i = 0; i < header->eventCount; ++i) {
        int used = 0;
        std::unique_ptr<midi::CMidiMessage> message = ReadMessageRecord(Rest(block, offset), used, context);
        offset += used;
        // ReadLE32 moves the offset on by itself, so these two reads must stay in the order in
        // which EncodeClipboardBlock writes the values. The event below takes them the other way
        // round, delta first.
        const std::int32_t tick = midi::record::ReadLE32(block, offset);
        const std::int32_t delta = midi::record::ReadLE32(block, offset);
        if (!IsSongTick(tick))
            Refuse();
        content.events.emplace_back(std::move(message), delta, tick);
    }
    for (std::int32_t i = 0; i < header->symbolCount; ++i) {
        // The kind is read through a copy of the offset, because ReadFromMemory has to start at
        // the beginning of the record, kind included.
        int at = offset;
        std::unique_ptr<CSymbolBase> reader = SymbolTemplate(midi::record::ReadLE32(block, at));
        if (reader == nullptr)
            Refuse();
        int used = 0;
        std::unique_ptr<CSymbolBase> symbol = reader->ReadFromMemory(Rest(block, offset), used, context);
        // A symbol that reports no bytes used is refused, since the offset would not move on. The
        // tick tests come after the null test because they use the symbol.
        if (symbol == nullptr || used <= 0 || !IsSongTick(symbol->GetTick()) ||
            (symbol->IsSpanning() && !IsSongTick(symbol->GetEndTick())))
            Refuse();
        offset += used;
        content.symbols.push_back(std::move(symbol));
    }
    return content;
}

} // namespace

// Relies on the kinds from kSymbolSelf to kSymbolPicture being numbered without a gap that
// SymbolTemplate does not know.
bool IsClipboardSymbolKind(std::int32_t kind) {
    return (kind >= kSymbolSelf && kind <= kSymbolPicture) || kind == kSymbolSymbol || kind == kSymbolFreeStaffNote;
}

std::vector<std::uint8_t> EncodeClipboardBlock(const midi::CMidiTrack& track, const std::vector<int>& events,
                                               const std::vector<int>& symbols, int startTick, int length,
                                               int ticksPerQuarter, const midi::FileContext& context) {
    std::vector<const midi::CMidiEvent*> written;
    std::int64_t size = ClipboardHeader::kSize;
    for (const int index : events) {
        // An index outside the track's list makes at() throw, so callers must be ready for an
        // exception.
        const midi::CMidiEvent& event = track.GetEvents().at(static_cast<std::size_t>(index));
        if (const midi::CChannelMessage* message = event.AsChannelMessage()) {
            written.push_back(&event);
            // The 8 bytes are the tick and the delta that follow the message, 4 each.
            size += message->GetBufferSize(context) + 8;
        }
    }
    std::vector<const CSymbolBase*> writtenSymbols;
    for (const int index : symbols) {
        const CSymbolBase& symbol = *track.GetSymbols().at(static_cast<std::size_t>(index));
        if (IsClipboardSymbolKind(symbol.GetKind())) {
            writtenSymbols.push_back(&symbol);
            size += symbol.GetMemorySize(context);
        }
    }

    std::vector<std::uint8_t> block(static_cast<std::size_t>(size));
    const midi::MutableBytes bytes(block);
    int offset = 0;
    // The counts come from the filtered lists, not from the index lists passed in, so they agree
    // with the records that follow. The order of the five values is the one ReadClipboardHeader
    // expects.
    for (const std::int32_t value : {static_cast<std::int32_t>(written.size()),
                                     static_cast<std::int32_t>(writtenSymbols.size()), startTick, length,
                                     ticksPerQuarter})
        midi::record::WriteLE32(bytes, offset, value);
    for (const midi::CMidiEvent* event : written) {
        // SaveToBuffer returns the length it wrote and leaves the offset to this line, while
        // WriteLE32 advances it itself.
        offset += event->GetMessage()->SaveToBuffer(bytes.subspan(static_cast<std::size_t>(offset)), context);
        midi::record::WriteLE32(bytes, offset, event->GetTick());
        midi::record::WriteLE32(bytes, offset, event->GetDelta());
    }
    for (const CSymbolBase* symbol : writtenSymbols)
        offset += symbol->WriteToMemory(bytes.subspan(static_cast<std::size_t>(offset)), context);
    // A record longer than its class said would have been refused by the bounded
    // writes above; a shorter one leaves no gap in the block.
    block.resize(static_cast<std::size_t>(offset));
    return block;
}

// Tests the length alone; the values are checked by CheckHeader, and that happens when the whole
// block is decoded.
std::optional<ClipboardHeader> ReadClipboardHeader(midi::ConstBytes block) {
    if (block.size() < static_cast<std::size_t>(ClipboardHeader::kSize))
        return std::nullopt;
    int offset = 0;
    ClipboardHeader header;
    for (std::int32_t* field : {&header.eventCount, &header.symbolCount, &header.startTick, &header.length,
                                &header.ticksPerQuarter})
        *field = midi::record::ReadLE32(block, offset);
    return header;
}

std::optional<ClipboardContent> DecodeClipboardBlock(midi::ConstBytes block, const midi::FileContext& context) {
    // Besides the refusals made here, a standard exception thrown by a record's own reader also
    // ends as an empty result.
    try {
        return DecodeOrThrow(block, context);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

double PasteIntoTrack(midi::CMidiTrack& track, ClipboardContent& content, int to, int ticksPerQuarter) {
    const ClipboardHeader& header = content.header;
    // One side is cast first, as an integer division would lose the fraction: from 480 to 120
    // ticks per quarter the scale is 0.25, not 0.
    const double scale = static_cast<double>(ticksPerQuarter) / header.ticksPerQuarter;
    // Must run while the symbols are still in the content, before they are moved into the track.
    DropSymbolsOutsideSong(content.symbols, to, header.startTick, scale);
    track.PasteEvents(to, header.startTick, static_cast<float>(scale), std::move(content.events));
    track.Symbols().Paste(to, header.startTick, static_cast<float>(scale), std::move(content.symbols));
    content.Clear();
    // Clear leaves the header alone, so the length can still be read. The result is rounded down
    // to a whole tick: to 10, length 101 and scale 0.25 give 35.25, so the next copy starts at 35.
    return std::floor(to + header.length * scale);
}
