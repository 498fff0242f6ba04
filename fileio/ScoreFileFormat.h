#pragma once

#include <array>
#include <cstdint>
#include <utility>

// The frame of the score file: its tags, the format versions from which records
// grew, and the fixed blocks that the writer and the reader share.
namespace midi::jp {

using Tag = std::array<char, 4>;
inline constexpr Tag kHeaderTag = {'N', 'V', 'J', 'P'};
inline constexpr Tag kManaTag = {'M', 'A', 'N', 'A'};
inline constexpr Tag kTrackTag = {'M', 'T', 'r', 'k'};
inline constexpr Tag kVariablesTag = {'T', 'R', 'V', 'A'};

inline constexpr std::uint32_t kHeaderLength = 8;
inline constexpr int kHeaderSize = 16;
// A chunk's tag and its big-endian length.
inline constexpr int kChunkHead = 8;

// The version a ".jp860" name asks for.
inline constexpr std::uint16_t kOlderFormVersion = 860;

// Versions from which the track settings part holds more.
inline constexpr int kBankModeVersion = 760;
inline constexpr int kTrackClefVersion = 821;
inline constexpr int kShowBarLinesVersion = 830;
inline constexpr int kTransposeVersion = 901;
inline constexpr int kVerseSettingsVersion = 960;
// From this version the lyric texts' form follows the lyric font's full wide-text
// test, before it only its vertical flag.
inline constexpr int kVerseFontTestVersion = 980;

// Lyric verses the settings part stores at most.
inline constexpr int kStoredVerses = 25;

// The bytes of a track's per-bar record.
inline constexpr int kBarRecordSize = 20;

// The counts and settings at the head of a track's settings part, eleven words:
// the symbol count, six notation settings, then the verse entries, the track's
// accompaniment part and the drum and chord pattern counts.
struct TrackVariablesHeader {
    std::int32_t symbolCount = 0;
    std::array<std::int32_t, 6> notation{};
    std::int32_t verseEntries = 0;
    std::int32_t accompanimentKind = -1;
    std::int32_t drumCount = 0;
    std::int32_t chordCount = 0;

    std::array<std::int32_t*, 11> Words() {
        return {&symbolCount, &notation[0], &notation[1], &notation[2],      &notation[3], &notation[4],
                &notation[5], &verseEntries, &accompanimentKind, &drumCount, &chordCount};
    }
};

// The notation settings the header stores, in its order: spacing to the tracks
// above and below, lyric distance and line spacing, the spare word, show lyrics.
template <class Settings>
std::array<decltype(&std::declval<Settings&>().spacingAbove), 6> HeaderNotationFields(Settings& n) {
    return {&n.spacingAbove, &n.spacingBelow, &n.lyricDistance, &n.lyricLineSpacing, &n.spareWord, &n.showLyrics};
}

// The view state after the bar grid in the "MANA" chunk, eight words.
struct ManaViewState {
    static constexpr std::int32_t kSize = 32;

    std::int32_t size = kSize;
    std::int32_t octaveShift = 0;
    std::int32_t durationIndex = 0;
    std::int32_t durationModifier = 0;
    std::int32_t workMode = 0;
    std::int32_t reserved = 0;
    std::int32_t measureScale = 0;
    float zoom = 1.0f;
};

} // namespace midi::jp
