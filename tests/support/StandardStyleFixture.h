#pragma once

#include "tests/support/Bytes.h"

#include <string>
#include <vector>

namespace nvtest {

// Standard style files written byte by byte from their layouts: a MIDI file of
// format 0 whose one track holds the meter, the tempo, the section markers and
// the channel events, followed by the style chunks.

// One channel event: the MIDI message's bytes at a tick.
struct StyleEvent {
    int tick;
    ByteVector message;
};

struct StyleMarker {
    int tick;
    std::string text;
};

// The fields of a channel table; the rest of its body is zero.
struct StyleTable {
    int source = 8;
    std::string name = "Bass";
    int destination = 10;
    int editable = 1;
    int noteMute[2] = {0x0F, 0xFF};
    int chordType = 0;
    int ntr = 1;
    int ntt = 0;
};

// One chunk: a four-letter tag, its body and the length it declares.
ByteVector Chunk(const std::string& tag, const ByteVector& body);
ByteVector ChunkWithLength(const std::string& tag, const ByteVector& body, std::uint32_t length);
// The body of a "Ctab" (27 bytes) or "Ctb2" (47 bytes) table.
ByteVector CtabBody(const StyleTable& table);
ByteVector Ctb2Body(const StyleTable& table);
ByteVector Ctab(const StyleTable& table);
ByteVector Ctb2(const StyleTable& table);
ByteVector Cntt(int channel, int value);
// A "CSEG" of a "Sdec" list and the chunks after it.
ByteVector Cseg(const std::string& sections, const std::vector<ByteVector>& chunks);
ByteVector Casm(const std::vector<ByteVector>& segments);

struct StandardStyleSpec {
    int division = 96;
    int numerator = 4;
    int denominator = 4;
    int bpm = 100;
    std::vector<StyleMarker> markers;
    std::vector<StyleEvent> events;
    // The bytes after the tracks (the "CASM" chunk or anything else).
    ByteVector trailer;
};

// The whole file.
ByteVector StandardStyleBytes(const StandardStyleSpec& spec);

// The style the tests share: 20 bars of 4/4 at the division; markers "SFF1",
// "Main A" (bar 0), "Main B" (bar 8), "Fill In AA" (bar 10), "Intro A" (bar 11),
// "Ending A" (bar 19); notes on channels 9 to 11 (one across the end of Main A),
// a pitch bend and a modulation change in Main A, programs 33 (channel 10) and
// 4 (channel 11); four "CSEG"s: the first lists "Main A,Main B" with tables
// 9->9, 10->10, 11->10, a minor 10->10 and 12->3, and an override of channel
// 10; the second " Main C,Intro A" with two tables, then "Main B" again with
// two; the third "Fill In AA,Ending A" with one table, a chunk of another
// kind and "Intro B"; the fourth "Ending B".
StandardStyleSpec SharedStyle(int division = 96, const std::string& tag = "SFF1");
// The shared style's "CASM" chunk in the given kind ("SFF1" or "SFF2").
ByteVector SharedCasm(bool secondKind);

} // namespace nvtest
