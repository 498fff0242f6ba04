/*
 * Turns a song description into the bytes of a format 1 MIDI file: the header, a tempo track, then
 * one track per part. Each track is gathered in a TrackEvents under absolute ticks, so events may
 * be added in any order; Chunk puts them in sequence and turns the ticks into delta times.
 */
#include "tests/support/SmfWriter.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace nvtest {
namespace {

void Put32(ByteVector& out, std::uint32_t value) {
    for (const int shift : {24, 16, 8, 0})
        out.push_back(static_cast<std::uint8_t>(value >> shift & 0xFF));
}

// Seven bits a byte, highest group first, with the top bit set on all but the last. The groups are
// gathered from the low end and copied in reverse: 480 gives 83 60. Zero still gives one byte.
void PutVarLen(ByteVector& out, std::uint32_t value) {
    ByteVector groups{static_cast<std::uint8_t>(value & 0x7F)};
    while ((value >>= 7) != 0)
        groups.push_back(static_cast<std::uint8_t>(0x80 | (value & 0x7F)));
    out.insert(out.end(), groups.rbegin(), groups.rend());
}

// The events of one track by tick; at one tick, note-offs before metas
// before note-ons, so that a note ending where the next starts never
// overlaps it.
class TrackEvents {
public:
    // The running count keeps events of equal tick and order as they were added. It also makes
    // each key unique; without it the map would drop the second of two such events.
    void Add(int tick, int order, ByteVector message) { m_events.emplace(std::make_tuple(tick, order, m_count++), std::move(message)); }
    void AddMeta(int tick, int type, const ByteVector& data) {
        ByteVector message{0xFF, static_cast<std::uint8_t>(type)};
        PutVarLen(message, static_cast<std::uint32_t>(data.size()));
        message.insert(message.end(), data.begin(), data.end());
        Add(tick, 1, std::move(message));
    }
    void AddText(int tick, int type, const std::string& text) { AddMeta(tick, type, ByteVector(text.begin(), text.end())); }

    ByteVector Chunk() const {
        ByteVector data;
        int last = 0;
        for (const auto& [key, message] : m_events) {
            // Ticks must not be negative: the first delta counts from 0, and a negative one would
            // wrap to a huge unsigned value.
            PutVarLen(data, static_cast<std::uint32_t>(std::get<0>(key) - last));
            last = std::get<0>(key);
            data.insert(data.end(), message.begin(), message.end());
        }
        // End of track at delta 0, so the track ends on the tick of its last event.
        for (const std::uint8_t byte : {0x00, 0xFF, 0x2F, 0x00})
            data.push_back(byte);
        ByteVector chunk{'M', 'T', 'r', 'k'};
        Put32(chunk, static_cast<std::uint32_t>(data.size()));
        chunk.insert(chunk.end(), data.begin(), data.end());
        return chunk;
    }

private:
    std::map<std::tuple<int, int, int>, ByteVector> m_events;
    int m_count = 0;
};

// Rounds down: 8 gives 3, 6 gives 2, and anything below 2 gives 0.
int Log2(int value) {
    int power = 0;
    while ((1 << (power + 1)) <= value)
        ++power;
    return power;
}

} // namespace

ByteVector SmfBytes(const SmfSong& song) {
    ByteVector file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    // One more than the parts, for the tempo track.
    const auto tracks = static_cast<std::uint16_t>(song.tracks.size() + 1);
    file.push_back(static_cast<std::uint8_t>(tracks >> 8));
    file.push_back(static_cast<std::uint8_t>(tracks & 0xFF));
    file.push_back(static_cast<std::uint8_t>(song.ticksPerQuarter >> 8));
    file.push_back(static_cast<std::uint8_t>(song.ticksPerQuarter & 0xFF));

    TrackEvents tempo;
    // 120 quarters a minute.
    tempo.AddMeta(0, 0x51, {0x07, 0xA1, 0x20});
    for (const SmfTimeSignature& meter : song.meters)
        tempo.AddMeta(meter.tick, 0x58,
                      {static_cast<std::uint8_t>(meter.numerator), static_cast<std::uint8_t>(Log2(meter.denominator)),
                       24, 8});
    // Flats go out as a signed byte: two flats, -2, become 0xFE. The mode byte after it is 0,
    // major.
    for (const SmfKeySignature& key : song.keys)
        tempo.AddMeta(key.tick, 0x59, {static_cast<std::uint8_t>(static_cast<std::int8_t>(key.fifths)), 0});
    const ByteVector tempoChunk = tempo.Chunk();
    file.insert(file.end(), tempoChunk.begin(), tempoChunk.end());

    for (std::size_t t = 0; t < song.tracks.size(); ++t) {
        // Only a track that says so plays drums.
        const std::size_t slot = t % 15;
        // The slots skip channel 9: track 8 plays on 8, track 9 on 10, track 14 on 15, and track
        // 15 starts again at 0. A track with its own channel still uses up its slot.
        const auto channel = static_cast<std::uint8_t>(song.tracks[t].channel >= 0 ? song.tracks[t].channel
                                                       : slot < 9                  ? slot
                                                                                   : slot + 1);
        TrackEvents events;
        events.AddText(0, 0x03, song.tracks[t].name);
        for (const SmfNote& note : song.tracks[t].notes) {
            const auto key = static_cast<std::uint8_t>(note.key);
            if (!note.lyric.empty())
                events.AddText(note.tick, 0x05, note.lyric);
            // Order 2 puts the note after its lyric. The length must be above 0, or the note-off
            // would sort ahead of this note-on.
            events.Add(note.tick, 2, {static_cast<std::uint8_t>(0x90 | channel), key, 90});
            events.Add(note.tick + note.length, 0, {static_cast<std::uint8_t>(0x80 | channel), key, 0});
        }
        const ByteVector chunk = events.Chunk();
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    return file;
}

} // namespace nvtest
