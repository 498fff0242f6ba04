#pragma once

#include "model/NoteRef.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CSymbolBase;

namespace midi {

class CMidiTrack;

// What a MusicXML import hands over of an imported note besides its pitch: its
// lyrics (verse number text and syllable) and its spanner marks.
struct ImportedLyric {
    QString number;
    QString text;
};
struct ImportedMark {
    QString kind; // "start" opens a spanner, anything else ends one
    QString number;
    std::int32_t extra = 0;
};

// A spanner mark collected during an import, at the grid position of its note.
struct ImportMark {
    std::int32_t paired = 0;
    std::int32_t measure = 0;
    std::int32_t beat = 0;
    std::int32_t step = 0;
    std::int32_t value = 0;
    QString kind;
    QString number;
    std::int32_t extra = 0;
};

// Makes the slur symbol that joins two notes of a track; the symbols subsystem
// provides it to the import.
class CSlurBuilder {
public:
    virtual ~CSlurBuilder() = default;
    virtual std::unique_ptr<CSymbolBase> BuildSlur(const CMidiTrack& track, const NotePair& notes) = 0;
};

// What a MusicXML import leaves on a track besides its notes: the imported
// notes' lyrics placed in the track's verses, and their spanner marks, which
// become slurs once the track's notes are analysed.
class CTrackImport {
public:
    explicit CTrackImport(CMidiTrack& track);
    CTrackImport(const CTrackImport&) = delete;
    CTrackImport& operator=(const CTrackImport&) = delete;

    // The lyrics and marks of one imported note at the tick.
    void AddImportedNote(int tick, int value, const std::vector<ImportedLyric>& lyrics,
                         const std::vector<ImportedMark>& marks);
    // Pairs each start mark with the next end mark that has a note and adds a
    // slur over every pair.
    void BuildImportMarkSymbols(int trackIndex, CSlurBuilder& slurs);
    // The note on at the mark's position; -1 when none.
    int FindEventIndexAtMark(const ImportMark& mark) const;
    const std::vector<ImportMark>& GetImportMarks() const { return m_importMarks; }
    const std::vector<NotePair>& GetMarkPairs() const { return m_markPairs; }

private:
    CMidiTrack& m_track;
    std::vector<ImportMark> m_importMarks;
    std::vector<NotePair> m_markPairs;
};

} // namespace midi
