#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace midi {

class CMidiTrack;

// One syllable of a lyric line, at the grid position of the note that carries it.
struct LyricSyllable {
    std::int32_t measure = -1;
    std::int32_t beat = -1;
    std::int32_t step = -1;
    QString text;

    // What a row shows of the text: one line, its line breaks dropped.
    QString ShownText() const;
};

// Where a syllable's text stands against its note's x: a numbered page row
// starts it a little left of the note, the other rows centre it over the
// note's width.
struct LyricPlacement {
    // The left edge of a text of the width at the note's x.
    static int Left(int noteX, int textWidth, bool shiftedLeft, int noteWidth);
    // The least distance between two notes' x that keeps their texts `gap`
    // apart in either placement.
    static int Room(int textWidth, int nextTextWidth, int noteWidth, int gap);
};

// One lyric line of a track.
struct LyricVerse {
    std::int32_t offset = 0;
    std::int32_t settings = 0;
    std::vector<LyricSyllable> syllables;
};

// A track's lyric verses, placed on its notes by the notation structure of
// the track's last analysis; verse 0 is also kept as the track's Lyric events.
// A verse's text is its syllables, each followed by "/". Verse numbers outside
// the 25 raise std::out_of_range.
class CTrackLyrics {
public:
    static constexpr int kVerseCount = 25;

    explicit CTrackLyrics(CMidiTrack& track);
    CTrackLyrics(const CTrackLyrics&) = delete;
    CTrackLyrics& operator=(const CTrackLyrics&) = delete;

    // The source's verses; the verse texts read from a file stay.
    void CopyFrom(const CTrackLyrics& source) { m_verses = source.m_verses; }
    // Every verse empty.
    void Reset() { m_verses.assign(kVerseCount, LyricVerse()); }

    std::vector<LyricVerse>& GetVerses() { return m_verses; }
    const std::vector<LyricVerse>& GetVerses() const { return m_verses; }
    // Verse texts read from a score file, one per stored verse, until the song
    // places them on the notes.
    std::vector<QString>& GetLoadedVerseTexts() { return m_loadedVerseTexts; }
    const std::vector<QString>& GetLoadedVerseTexts() const { return m_loadedVerseTexts; }

    QString GetVerseText(int verse) const;
    QString GetVerseTextPart(int verse, int count) const;
    // Splits the text at "/" and places the syllables on the notes in order;
    // syllables beyond the notes stay unplaced (-1).
    void SetVerseText(const QString& text, int verse);
    // Appends the "/"-separated pieces of the text to the verse as syllables
    // not placed on any note.
    void AppendVerseText(const QString& text, int verse);
    // Where the syllable starts in the verse's text; the text's length for a
    // syllable past the last.
    int GetSyllableTextPosition(int verse, int syllable) const;
    // Verse 0 from the Lyric events, and back.
    void ImportLyricEvents();
    void WriteVerseToLyricEvents();
    // One syllable per note in every verse that has syllables, empty where none was.
    void RealignVerses();
    // The first syllable at or after the cursor tick, or the last one.
    int GetSyllableAtCursor(int verse, int cursorTick) const;
    int CountUsedVerses() const;
    // The verses up to the last one with syllables, which the rows make room for.
    int VersesInUse() const;

private:
    CMidiTrack& m_track;
    std::vector<LyricVerse> m_verses;
    std::vector<QString> m_loadedVerseTexts;
};

} // namespace midi
