/*
 * Builds style files as bytes: a format 0 MIDI file followed by the spec's trailer. Small helpers
 * encode numbers, messages and chunks. The table functions fill fixed layouts by byte position,
 * and Cseg and Casm nest finished chunks, so that inner lengths are settled before outer ones.
 * SharedStyle puts notes, markers and a CASM into one spec, which StandardStyleBytes turns into
 * the file.
 */
#include "tests/support/StandardStyleFixture.h"

#include <algorithm>

namespace nvtest {
namespace {

// Writes the lowest size bytes, highest first, and drops the bits above them: 96 in two bytes is
// 00 60.
void AppendBigEndian(ByteVector& bytes, std::uint32_t value, int size) {
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The lowest seven bits are gathered first and written last, without the continuation bit. A bar
// of 384 ticks gives 83 00.
void AppendVarLen(ByteVector& bytes, std::uint32_t value) {
    ByteVector groups{static_cast<std::uint8_t>(value & 0x7F)};
    while ((value >>= 7) != 0)
        groups.push_back(static_cast<std::uint8_t>(0x80 | (value & 0x7F)));
    bytes.insert(bytes.end(), groups.rbegin(), groups.rend());
}

void Append(ByteVector& bytes, const ByteVector& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }

ByteVector Text(const std::string& text) { return {text.begin(), text.end()}; }

// A track chunk of the events in tick order (those of one tick as given).
ByteVector Track(std::vector<StyleEvent> events) {
    // The sort must be stable: the caller's order decides what comes first within a tick. The
    // events are a copy, so the caller's list stays as it was.
    std::stable_sort(events.begin(), events.end(),
                     [](const StyleEvent& a, const StyleEvent& b) { return a.tick < b.tick; });
    ByteVector body;
    int last = 0;
    for (const StyleEvent& event : events) {
        // Message bytes carry no tick, so each is preceded by its distance from the event before,
        // the first by its distance from 0.
        AppendVarLen(body, static_cast<std::uint32_t>(event.tick - last));
        Append(body, event.message);
        last = event.tick;
    }
    Append(body, {0x00, 0xFF, 0x2F, 0x00});
    return Chunk("MTrk", body);
}

ByteVector Meta(int type, const ByteVector& data) {
    ByteVector message{0xFF, static_cast<std::uint8_t>(type)};
    AppendVarLen(message, static_cast<std::uint32_t>(data.size()));
    Append(message, data);
    return message;
}

// The note-off goes in right after its note-on, out of tick order; Track sorts the list later.
void AddNote(std::vector<StyleEvent>& events, int tick, int length, int channel, int key) {
    events.push_back({tick, {static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(key), 100}});
    events.push_back({tick + length, {static_cast<std::uint8_t>(0x80 | channel), static_cast<std::uint8_t>(key), 0}});
}

// Fills the 20 bytes both table kinds share, so the size must be at least 20. The callers fill in
// what follows, where the kinds differ.
ByteVector TableBody(const StyleTable& table, std::size_t size) {
    ByteVector body(size, 0);
    body[0] = static_cast<std::uint8_t>(table.source);
    // The name has eight bytes: a longer one is cut, a shorter one leaves zeros. "Bass" fills
    // bytes 1 to 4, and 5 to 8 stay 0.
    for (std::size_t i = 0; i < 8 && i < table.name.size(); ++i)
        body[1 + i] = static_cast<std::uint8_t>(table.name[i]);
    body[9] = static_cast<std::uint8_t>(table.destination);
    body[10] = static_cast<std::uint8_t>(table.editable);
    body[11] = static_cast<std::uint8_t>(table.noteMute[0]);
    body[12] = static_cast<std::uint8_t>(table.noteMute[1]);
    // Chord mute, source chord and its type, in both kinds.
    for (std::size_t i = 13; i < 18; ++i)
        body[i] = 0x1F;
    body[18] = 0;
    body[19] = static_cast<std::uint8_t>(table.chordType);
    return body;
}

} // namespace

// The length is written as given, not measured, so a test can declare one that differs from the
// body's size.
ByteVector ChunkWithLength(const std::string& tag, const ByteVector& body, std::uint32_t length) {
    ByteVector bytes = Text(tag);
    AppendBigEndian(bytes, length, 4);
    Append(bytes, body);
    return bytes;
}

ByteVector Chunk(const std::string& tag, const ByteVector& body) {
    return ChunkWithLength(tag, body, static_cast<std::uint32_t>(body.size()));
}

ByteVector CtabBody(const StyleTable& table) {
    ByteVector body = TableBody(table, 27);
    body[20] = static_cast<std::uint8_t>(table.ntr);
    body[21] = static_cast<std::uint8_t>(table.ntt);
    // High key, note limits, retrigger rule.
    body[22] = 7;
    body[23] = 24;
    body[24] = 108;
    body[25] = 2;
    body[26] = 0xAA;
    return body;
}

// The rules sit two bytes later than in a Ctab: ntr at 22 instead of 20, ntt at 23 instead of 21.
ByteVector Ctb2Body(const StyleTable& table) {
    ByteVector body = TableBody(table, 47);
    // Two bytes before the transposition rules in this kind, and 18 after them.
    body[20] = 0x21;
    body[21] = 0x22;
    body[22] = static_cast<std::uint8_t>(table.ntr);
    body[23] = static_cast<std::uint8_t>(table.ntt);
    // Each byte holds its own position, so a value read from the wrong offset shows where it came
    // from.
    for (std::size_t i = 24; i < 46; ++i)
        body[i] = static_cast<std::uint8_t>(i);
    body[46] = 0xAA;
    return body;
}

ByteVector Ctab(const StyleTable& table) { return Chunk("Ctab", CtabBody(table)); }
ByteVector Ctb2(const StyleTable& table) { return Chunk("Ctb2", Ctb2Body(table)); }

ByteVector Cntt(int channel, int value) {
    return Chunk("Cntt", {static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(value)});
}

// The section list comes first, then the chunks in the order given, all counted in the CSEG's
// length.
ByteVector Cseg(const std::string& sections, const std::vector<ByteVector>& chunks) {
    ByteVector body = Chunk("Sdec", Text(sections));
    for (const ByteVector& chunk : chunks)
        Append(body, chunk);
    return Chunk("CSEG", body);
}

ByteVector Casm(const std::vector<ByteVector>& segments) {
    ByteVector body;
    for (const ByteVector& segment : segments)
        Append(body, segment);
    return Chunk("CASM", body);
}

ByteVector StandardStyleBytes(const StandardStyleSpec& spec) {
    ByteVector bytes = Text("MThd");
    AppendBigEndian(bytes, 6, 4);
    // Format 0 with a single track, so meter, tempo, markers and channel events all share that
    // track.
    AppendBigEndian(bytes, 0, 2);
    AppendBigEndian(bytes, 1, 2);
    AppendBigEndian(bytes, static_cast<std::uint32_t>(spec.division), 2);
    // The meter stores the denominator as a power of two: 4 gives 2, 8 gives 3. Other values round
    // up, so 6 also gives 3.
    int power = 0;
    while ((1 << power) < spec.denominator)
        ++power;
    // Microseconds a quarter, cut to three bytes below: 100 a minute is 600000, or 09 27 C0. The
    // bpm must not be 0, and below 4 the value no longer fits.
    const std::uint32_t tempo = static_cast<std::uint32_t>(60000000 / spec.bpm);
    std::vector<StyleEvent> conductor{
        {0, Meta(0x58, {static_cast<std::uint8_t>(spec.numerator), static_cast<std::uint8_t>(power), 24, 8})},
        {0, Meta(0x51, {static_cast<std::uint8_t>(tempo >> 16), static_cast<std::uint8_t>(tempo >> 8),
                        static_cast<std::uint8_t>(tempo)})}};
    for (const StyleMarker& marker : spec.markers)
        conductor.push_back({marker.tick, Meta(0x06, Text(marker.text))});
    // Added after the metas, so that at a shared tick the markers come before the channel events:
    // "Main A" stands ahead of the first notes at tick 0.
    conductor.insert(conductor.end(), spec.events.begin(), spec.events.end());
    Append(bytes, Track(conductor));
    Append(bytes, spec.trailer);
    return bytes;
}

ByteVector SharedCasm(bool secondKind) {
    // Both kinds get the same tables, only laid out differently. Fields a table leaves out keep
    // their defaults.
    const auto table = [secondKind](const StyleTable& t) { return secondKind ? Ctb2(t) : Ctab(t); };
    const ByteVector first = Cseg("Main A,Main B", {table({9, "Drums", 9}), table({10, "Bass", 10}),
                                                    table({11, "Piano", 10}), table({10, "BassMin", 10, 1, {0, 0}, 8}),
                                                    table({12, "Low", 3}), Cntt(10, 2)});
    // " Main C" names no section; the later list gives Main B tables of its own.
    ByteVector second = Cseg(" Main C,Intro A", {table({10, "Bass", 10}), table({11, "Piano", 11})});
    {
        // Drops the tag and length, eight bytes, and wraps the body anew below, so that the CSEG's
        // length also covers the second section list and its tables.
        ByteVector body(second.begin() + 8, second.end());
        Append(body, Chunk("Sdec", Text("Main B")));
        Append(body, table({10, "BassB", 10}));
        Append(body, table({11, "PianoB", 11}));
        second = Chunk("CSEG", body);
    }
    // A chunk of another kind ends this segment: "Intro B" after it is not read.
    ByteVector third = Cseg("Fill In AA,Ending A", {table({10, "Bass", 10}), Chunk("Junk", {1, 2, 3})});
    {
        // Unwrapped in the same way, to put "Intro B" behind the Junk chunk inside one CSEG.
        ByteVector body(third.begin() + 8, third.end());
        Append(body, Chunk("Sdec", Text("Intro B")));
        Append(body, table({10, "Bass", 10}));
        third = Chunk("CSEG", body);
    }
    const ByteVector fourth = Cseg("Ending B", {table({9, "Drums", 9})});
    return Casm({first, second, third, fourth});
}

StandardStyleSpec SharedStyle(int division, const std::string& tag) {
    StandardStyleSpec spec;
    spec.division = division;
    // Counts on the spec's default 4/4. At division 96 a bar is 384 ticks, so Main B starts at
    // 3072.
    const int bar = 4 * division;
    spec.markers = {{0, tag},          {0, "Main A"},        {8 * bar, "Main B"},
                    {10 * bar, "Fill In AA"}, {11 * bar, "Intro A"}, {19 * bar, "Ending A"}};
    auto& events = spec.events;
    // Program changes go in before the notes, so they stay ahead of bar 0's notes at tick 0.
    events.push_back({0, {0xCA, 33}});
    events.push_back({0, {0xCB, 4}});
    for (int b = 0; b < 20; ++b) {
        AddNote(events, b * bar, division / 2, 9, 36);
        // The bass key runs from 36 to 40 and repeats every five bars, so neighbouring bars can be
        // told apart.
        AddNote(events, b * bar, division, 10, 36 + b % 5);
        AddNote(events, b * bar + division, division, 11, 60);
    }
    // A note across the end of Main A, a pitch bend and a modulation change in it.
    AddNote(events, 8 * bar - division / 2, division, 10, 43);
    // The bend's data bytes go low then high: 0x48 << 7 is 9216, 1024 above the centre of 8192.
    events.push_back({2 * division, {0xEA, 0x00, 0x48}});
    events.push_back({3 * division, {0xBA, 0x01, 0x40}});
    // The last event closes bar 20.
    events.push_back({20 * bar, {0xBA, 0x07, 100}});
    // Only the tag "SFF2" picks the Ctb2 tables; any other tag gets Ctab ones.
    spec.trailer = SharedCasm(tag == "SFF2");
    return spec;
}

} // namespace nvtest
