/*
 * Turns events and symbols into comparable texts, measures their records and makes altered blocks
 * for the clipboard tests. The record functions size a buffer by asking the object, let it write
 * itself there and return the bytes as hex. The size functions add up the same record sizes, which
 * lets a test find where the symbols start in a block. The altering functions take the block by
 * value, so one good block can serve many cases.
 */
#pragma once

// Records of events and symbols as hex texts, to compare what a block reads back
// with what was copied, and damaged copies of a block.
#include "editing/ClipboardBlock.h"
#include "model/MidiTrack.h"
#include "model/RecordIo.h"
#include "tests/support/Bytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nvtest::clipboard {

inline std::string Hex(const std::vector<std::uint8_t>& bytes) {
    return nvtest::ToHex(bytes);
}

// The message's memory record, then its tick and delta.
inline std::string EventRecord(const midi::CMidiEvent& event) {
    const midi::FileContext context;
    // Meant for channel messages only: the result of AsChannelMessage() is dereferenced unchecked.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(event.AsChannelMessage()->GetBufferSize(context)));
    event.GetMessage()->SaveToBuffer(bytes, context);
    return Hex(bytes) + " @" + std::to_string(event.GetTick()) + "+" + std::to_string(event.GetDelta());
}

inline std::vector<std::string> EventRecords(const midi::EventList& events) {
    std::vector<std::string> records;
    for (const midi::CMidiEvent& event : events)
        records.push_back(EventRecord(event));
    return records;
}

inline std::string SymbolRecord(const CSymbolBase& symbol) {
    const midi::FileContext context;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(symbol.GetMemorySize(context)));
    symbol.WriteToMemory(bytes, context);
    return Hex(bytes);
}

inline std::vector<std::string> SymbolRecords(const std::vector<std::unique_ptr<CSymbolBase>>& symbols) {
    std::vector<std::string> records;
    for (const auto& symbol : symbols)
        records.push_back(SymbolRecord(*symbol));
    return records;
}

inline int SymbolsSize(const ClipboardContent& content, const midi::FileContext& context) {
    int size = 0;
    for (const auto& symbol : content.symbols)
        size += symbol->GetMemorySize(context);
    return size;
}

// Adds 8 bytes to each event for its tick and delta; the header is not counted.
inline int RecordsSize(const ClipboardContent& content, const midi::FileContext& context) {
    int size = SymbolsSize(content, context);
    for (const midi::CMidiEvent& event : content.events)
        size += event.AsChannelMessage()->GetBufferSize(context) + 8;
    return size;
}

// Damaged copies of a block.
inline std::vector<std::uint8_t> Truncated(std::vector<std::uint8_t> block, std::size_t size) {
    // A size above the block's own would pad it with zeros instead of cutting it.
    block.resize(size);
    return block;
}

inline std::vector<std::uint8_t> WithWord(std::vector<std::uint8_t> block, std::size_t offset, std::int32_t value) {
    // The offset is not checked and must leave four bytes in the block. Negative values keep their
    // bit pattern, so -1 is stored as four 0xFF bytes.
    midi::record::StoreLE32(block.data() + offset, static_cast<std::uint32_t>(value));
    return block;
}

inline std::vector<std::uint8_t> WithByte(std::vector<std::uint8_t> block, std::size_t offset, std::uint8_t value) {
    // Unlike WithWord, an offset past the end throws here.
    block.at(offset) = value;
    return block;
}

} // namespace nvtest::clipboard
