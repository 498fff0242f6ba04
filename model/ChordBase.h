#pragma once

#include "model/FileContext.h"
#include "model/FileOperater.h"

#include <QString>

#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <vector>

class CMeasureInfo;

namespace midi {

class CMidiTrack;

// The kinds of accompaniment section a pattern is written for.
enum PatternSectionKind : std::int32_t {
    kSectionMainA = 0,
    kSectionFill = 1,
    kSectionMainB = 2,
    kSectionIntro = 3,
    kSectionEnding = 4,
};

// One event of a pattern, at 96 ticks per quarter note whatever the song's
// resolution. Its record is 12 bytes.
struct PatternEvent {
    enum Type : std::uint8_t { kNoteOn = 0, kNoteOff = 1, kPitchBend = 2, kController = 3 };

    std::uint8_t nType = kNoteOn;
    // Key, pitch-bend low bits or controller number.
    std::uint8_t nData1 = 0;
    // Velocity (0 for a note off), pitch-bend high bits or controller value.
    std::uint8_t nData2 = 0;
    std::uint8_t reserved = 0;
    // The source event's delta time.
    std::int32_t nTick = 0;
    // Position from the pattern's start.
    std::int32_t nTicks = 0;

    friend bool operator==(const PatternEvent&, const PatternEvent&) = default;
};

// A standard style's channel table for one part, kept as its 52 stored bytes.
// A source channel of 128 means that the pattern has no table.
struct CasmChannelEntry {
    static constexpr std::size_t kSize = 52;
    static constexpr std::uint8_t kNoTable = 128;

    std::array<std::uint8_t, kSize> bytes{kNoTable};

    bool HasTable() const { return bytes[0] != kNoTable; }
    int DestinationChannel() const { return bytes[9]; }
    // 0 major, 2 major seventh, 8 minor, 10 minor seventh, 19 seventh.
    int SourceChordType() const { return bytes[24]; }
    // Note transposition rule: 0 the notes follow the root, 1 the root stays.
    int TranspositionRule() const { return bytes[27]; }
    // Note transposition table: 0 bypass, 1 melody; 128 and 129 the same for a bass.
    int TranspositionTable() const { return bytes[28]; }
    // Copies the fields a table carries: the source channel, the name up to its
    // terminating zero, the destination, the editable flag and bytes 16 to 50.
    void CopyFrom(const CasmChannelEntry& other);

    friend bool operator==(const CasmChannelEntry&, const CasmChannelEntry&) = default;
};

// Source chord types of a standard style's channel table that hold a seventh.
inline constexpr int kSourceMajorSeventh = 2;
inline constexpr int kSourceMinorSeventh = 10;
inline constexpr int kSourceSeventh = 19;

inline bool IsSeventhSource(int type) {
    return type == kSourceMajorSeventh || type == kSourceMinorSeventh || type == kSourceSeventh;
}

// The fields of a pattern that its record stores as one 32-byte block.
struct PatternHeader {
    // A fixed pattern's name is its chord name and its root never changes.
    std::int32_t bFixed = 0;
    // Song tick where the pattern was last placed; -1 none.
    std::int32_t nStartTick = -1;
    // Preview tempo in beats per minute.
    std::int32_t nTempo = 120;
    // Format level of the record; records below 300 are upgraded when read.
    std::int32_t nLevel = 300;
    std::int32_t nSectionKind = kSectionMainA;
    // 0 nBars bars, -1 one bar, n > 0 n quarter notes or beats.
    std::int32_t nLength = 0;
    // The chord the pattern is written for: 0 major ... 3 minor ... 7 other.
    std::int8_t nMode = 0;
    std::int8_t nBars = 1;
    std::int8_t nBeatsPerBar = 4;
    std::int8_t nBeatUnit = 4;
    // Semitones above the tonic of the key written as C major.
    std::int8_t nRoot = 0;
    // Scale degree 1..7 the engine found for the bar; 0 none.
    std::int8_t nDegree = 0;
    // Which bar of a multi-bar main pattern plays.
    std::int8_t nBarIndex = 0;
    std::int8_t reserved = 0;

    friend bool operator==(const PatternHeader&, const PatternHeader&) = default;
};

// An accompaniment pattern: a short piece of music for one accompaniment part,
// held by value in styles, libraries and the pattern arrays of part tracks.
class CChordBase : public CFileOperater {
public:
    // The record level from which the chord kind and the channel table are stored.
    static constexpr std::int32_t kCurrentLevel = 300;
    // The chord modes of the header that the key mapping tells apart.
    static constexpr int kMajorMode = 0;
    static constexpr int kMinorMode = 3;
    // The smallest record: two empty names, the 32-byte block and a count of no
    // events, as an older record stores it.
    static constexpr std::int64_t kSmallestRecord = 4 + 4 + 32 + 4;

    CChordBase() = default;
    CChordBase(const CChordBase&) = default;
    CChordBase(CChordBase&&) = default;
    CChordBase& operator=(const CChordBase&) = default;
    CChordBase& operator=(CChordBase&&) = default;
    virtual ~CChordBase() = default;

    void Assign(const CChordBase& other) { *this = other; }
    // Empties both names and the events; the other fields stay.
    void Clear();

    // The chord name for a root pitch class: a fixed pattern's own name, else the
    // root's text and the suffix of the chord kind.
    QString FormatChordName(int rootPitchClass) const;
    // The chord name and the root pitch class (0..11) in a key signature (-7..7).
    QString GetDegreeChordName(int keySignature) const;
    int GetRootInKey(int keySignature) const;
    // The list text: section kind and number (or "调整" for a negative index),
    // and for multi-bar patterns the bar count and the bar that plays.
    QString GetDisplayName(int index) const;
    // A fixed pattern keeps its root.
    void SetRoot(int root);
    // The chord the pattern plays: its chord kind, or its mode when the kind is 0
    // (major). Kind 7 takes its name from the second name.
    int GetChordKind() const { return nChordKind != 0 ? nChordKind : header.nMode; }
    static constexpr int kCustomChordKind = 7;

    // Semitones from C to the tonic of the major key with the given sharps
    // (positive) or flats; 0 outside -7..7.
    static int TonicOffset(int keySignature);

    // The stored record. Read replaces the pattern only when the whole record was
    // read, and returns whether it was; an older record is upgraded to level 300.
    bool Read(std::istream& is, const FileContext& context);
    void Write(std::ostream& os, const FileContext& context) const;

    // Fitting notes to a chord and a key. adaptToMode is the program's chord-mode
    // adaptation switch; a fixed pattern is never adapted.
    // The highest of the C keys 12..120 that any event names; 0 when none.
    int FindHighestC() const;
    // Without a channel table: a major mode (0) raises E-flat and B-flat a
    // semitone, a minor mode (3) lowers E and B.
    int AdaptKeyToMode(int key, int mode, bool adaptToMode) const;
    // With a channel table: a key of the style's source chord moved onto the
    // major (0) or minor (3) triad.
    int MapSourceNote(int key, int chordKind, bool adaptToMode) const;
    // A key taken through the channel table into the chord's root in the key.
    int MapNoteThroughTable(int key, int keySignature, int highestC, bool adaptToMode) const;

    // The window of pattern ticks that rendering plays: a main section's bar
    // (nBarIndex) and length, else the whole pattern. A beat unit that is not
    // positive counts as quarter beats.
    void GetEventWindow(int& start, int& end) const;
    int GetWindowStart() const;
    int GetWindowEnd() const;
    // The last song tick a placement at startTick may sound: the pattern's length
    // from the bar of startTick, at most one measure (that of bar) unless the
    // pattern is an intro or an ending.
    int GetEndTick(const CMeasureInfo& grid, int startTick, int bar) const;
    int GetEndTickUncapped(const CMeasureInfo& grid, int startTick) const;
    // The song tick of the bar that plays.
    int GetBarStartTick(int ticksPerQuarter) const;
    // The indices of the events that rendering plays, in event order: the notes
    // of the window with their note offs, pitch bends and modulation.
    std::vector<int> SelectEvents() const;

    // Inserts the pattern's notes at startTick of the track (after the events at
    // each tick), in the key of the bar there; the caller normalises the track.
    virtual void RenderToTrack(CMidiTrack& track, int startTick, bool adaptToMode);
    // Replaces the events by the notes of the track's bars from firstBar on (the
    // bar count of shape), their keys fitted to its mode. Nothing changes when the
    // bars hold no complete note.
    void CaptureFromTrack(const CMidiTrack& track, int firstBar, const PatternHeader& shape, bool adaptToMode);
    // The ascending indices of the track's notes (note on and its note off) that
    // start in [fromTick, toTick), and with the flag of the pitch bends and
    // modulation there.
    static std::vector<int> CollectTrackEventIndices(const CMidiTrack& track, int fromTick, int toTick,
                                                     bool withBendAndModulation);
    // One event's 12-byte record; a short read fails the stream.
    static PatternEvent ReadPatternEvent(std::istream& is);
    static void WritePatternEvent(std::ostream& os, const PatternEvent& event);
    // Writes the events as text, a diagnostic aid; false when the file cannot be
    // written (also told to the debug log).
    bool DumpEvents(const std::filesystem::path& path) const;

    QString strName;
    // The chord-name suffix when the chord kind is 7.
    QString strName2;
    PatternHeader header;
    std::vector<PatternEvent> ArrDatas;
    // 0 major triad, 1 major seventh, 2 major ninth, 3 minor triad, 4 minor
    // seventh, 5 minor ninth, 6 ending, 7 custom name.
    std::int32_t nChordKind = 0;
    CasmChannelEntry ChannelTable;

protected:
    // Rendering of both pattern kinds: drums play their keys as they are and
    // only their notes.
    void Render(CMidiTrack& track, int startTick, bool drums, bool adaptToMode);

private:
    int RenderedKey(int sourceKey, int keySignature, int highestC, bool drums, bool adaptToMode) const;
    bool IsMainWindow() const;
};

// A pattern of a melodic part.
class CChord : public CChordBase {
public:
    CChord() = default;
    explicit CChord(const CChordBase& pattern) : CChordBase(pattern) {}
};

// A pattern of the drum part.
class CDrum : public CChordBase {
public:
    CDrum() = default;
    explicit CDrum(const CChordBase& pattern) : CChordBase(pattern) {}

    void RenderToTrack(CMidiTrack& track, int startTick, bool adaptToMode) override;
};

} // namespace midi
