#pragma once

#include "accomp/StyleFiles.h"
#include "model/ChordBase.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// The records a style passes through on its way to the accompaniment engine:
// the fixed form (one section per standard section), the list form (sections
// sorted by kind) and the engine's form (patterns grouped by section kind and
// part, one set per time signature). Every record holds its texts, arrays and
// patterns by value, so a copy copies the patterns with their events.
namespace midi {

// The engine's seven accompaniment parts: 0 drums, 1 bass, 2 piano, 3 guitar,
// 4 strings, 5 and 6 the two extra parts.
inline constexpr int kPartCount = 7;
inline constexpr int kDrumPart = 0;
inline constexpr int kPianoPart = 2;
// The 0-based channel of each part.
inline constexpr std::array<int, kPartCount> kPartChannels = {9, 10, 11, 12, 13, 14, 15};
// The program each part starts with; -1 none (the drums).
inline constexpr std::array<int, kPartCount> kDefaultPartPrograms = {-1, 33, 0, 25, 50, 26, 27};

// The text-table rows of the part track names "鼓", "贝司", "钢琴", "吉他",
// "弦乐" (parts 0..4), and of the 16 style categories from "流行" on.
inline constexpr int kPartNameRow = 219;
inline constexpr int kPartNameCount = 5;
inline constexpr int kStyleCategoryRow = 1225;
inline constexpr int kStyleCategoryCount = 16;

// The starting program of a part; -1 for the drums and for a number that is no part.
int DefaultPartProgram(int part);

// The mixer setting of one channel or part.
struct StyleChannelSetting {
    std::int32_t on = 1;
    // General MIDI program, -1 none.
    std::int32_t program = 0;
    std::int32_t volume = 100;
    std::int32_t pan = 64;
    std::int32_t reserved1 = -1;
    std::int32_t reserved2 = -1;

    friend bool operator==(const StyleChannelSetting&, const StyleChannelSetting&) = default;
};

// The setting a part starts with in a style of the engine's form.
StyleChannelSetting DefaultPartSetting(int part);

// One channel's pattern of one section of the fixed form.
struct StyleChannelPart {
    std::int32_t barCount = 1;
    // The first program of the song track the events came from, -1 none.
    std::int32_t program = 0;
    // The channel table the part was filed under.
    CasmChannelEntry entry;
    // The section's transposition override for the entry's source channel, 255 none.
    std::uint8_t transpositionOverride = 0;
    std::vector<PatternEvent> events;

    void CopyFrom(const StyleChannelPart& other) { *this = other; }

    friend bool operator==(const StyleChannelPart&, const StyleChannelPart&) = default;
};

// The channel parts of one section for one chord family: array i holds the
// parts whose destination channel is 8 + i.
struct SectionChannelParts {
    static constexpr int kChannelCount = 8;

    // Kept and stored, never read.
    std::int32_t head = 0;
    std::array<std::vector<StyleChannelPart>, kChannelCount> channels;

    void CopyFrom(const SectionChannelParts& other) { *this = other; }
    // Every channel's parts go.
    void Clear();

    friend bool operator==(const SectionChannelParts&, const SectionChannelParts&) = default;
};

// One section of the fixed or the list form.
struct StyleSection {
    // The standard section name ("Main A" ...).
    QString name = QStringLiteral("NONE");
    // The label shown; the list form gives its own.
    QString label = QStringLiteral("NONE");
    // Parts written for a minor source chord (chord type 8 or more).
    SectionChannelParts minorParts;
    // Parts written for a major source chord; only these reach the engine.
    SectionChannelParts majorParts;
    QString secondName = QStringLiteral("NoName");
    std::int32_t firstBar = 0;
    std::int32_t barCount = 0;
    std::int32_t startTick = 0;
    // Exclusive.
    std::int32_t endTick = 0;
    // Kept and stored, never read.
    std::int32_t reservedA = -1;
    std::int32_t reservedB = -1;

    void CopyFrom(const StyleSection& other) { *this = other; }
    // Both channel-part tables are emptied; texts and numbers stay.
    void ClearParts();

    friend bool operator==(const StyleSection&, const StyleSection&) = default;
};

// The 16 MIDI channels' settings of the fixed and the list form, all {1, 0, 100, 64, -1, -1}.
using StyleChannelTable = std::array<StyleChannelSetting, 16>;

// The fixed form: the 15 standard sections in their standard order.
struct StyleFileImage {
    static constexpr int kSectionCount = 15;

    StyleHeaderInfo header;
    std::array<StyleSection, kSectionCount> sections;
    StyleChannelTable channels{};

    void CopyFrom(const StyleFileImage& other) { *this = other; }
    // The header back to its defaults and every section's parts emptied.
    void Reset();

    friend bool operator==(const StyleFileImage&, const StyleFileImage&) = default;
};

// The list form: the sections sorted by kind (in this order, which is not the
// kind numbering).
struct StyleSectionLists {
    StyleHeaderInfo header;
    std::vector<StyleSection> mainsA;
    std::vector<StyleSection> mainsB;
    std::vector<StyleSection> intros;
    // Fills and the break.
    std::vector<StyleSection> fills;
    std::vector<StyleSection> endings;
    StyleChannelTable channels{};

    void CopyFrom(const StyleSectionLists& other) { *this = other; }
    // The header and the channels back to their defaults, every section's parts emptied.
    void Reset();

    friend bool operator==(const StyleSectionLists&, const StyleSectionLists&) = default;
};

// The patterns of one section kind in the engine's form.
struct StyleSectionGroup {
    // List 0 holds style channel 8, which no part plays; list 1 the drums;
    // lists 2 to 7 parts 1 to 6.
    static constexpr int kPartListCount = 6;

    // PatternSectionKind.
    std::int32_t kind = kSectionMainA;
    std::vector<CChord> channel8;
    std::vector<CDrum> drums;
    std::array<std::vector<CChord>, kPartListCount> parts;

    // The chord patterns of a melodic part (1..6).
    std::vector<CChord>& PartList(int part) { return parts[static_cast<std::size_t>(part - 1)]; }
    const std::vector<CChord>& PartList(int part) const { return parts[static_cast<std::size_t>(part - 1)]; }

    void CopyFrom(const StyleSectionGroup& other) { *this = other; }
    // Every list emptied; the kind stays.
    void Clear();
};

// A style's patterns for one time signature, in the engine's form.
struct StyleMeterSet {
    static constexpr int kGroupCount = 5;

    StyleMeterSet();

    std::int32_t numerator = 4;
    std::int32_t denominator = 4;
    // The style's name as shown.
    QString name = QStringLiteral("无路径");
    // The style's format version.
    std::int32_t version = 200;
    // In kind order: A main, fill, B main, intro, ending.
    std::array<StyleSectionGroup, kGroupCount> groups;
    std::array<StyleChannelSetting, kPartCount> partSettings;

    void CopyFrom(const StyleMeterSet& other) { *this = other; }
    // Every list of every group emptied and every part at {1, 0, 100, 64, -1, -1}
    // (program 0, not the part's default); the time signature, name and version stay.
    void Reset();
};

} // namespace midi
