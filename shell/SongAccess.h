#pragma once

#include <QString>

#include <cstdint>

class CMeasureInfo;
class CMusicScore;
class CSongDocument;
namespace midi {
class CMidiTrack;
}

// The kind of a file by its ending, letter case included.
enum FileKind : int { kFileOther = 0, kFileMidi = 1, kFileScore = 2, kFileScoreX = 3, kFileStyle = 7 };
int GetFileKind(const QString& path);

// The open document, which the main frame owns and installs (not owned), the
// file it came from, and the queries of its song that the services share.
// User-interface thread only.
class CSongAccess {
public:
    // Null while no document is installed.
    CSongDocument* Document() const { return m_values.document; }
    void SetDocument(CSongDocument* document) { m_values.document = document; }
    // The installed document; raises std::logic_error without one, which is a
    // fault of the caller.
    CSongDocument& OpenDocument() const;
    // The installed document's song; null without a document.
    CMusicScore* OpenSong() const;

    // The open score's full path; empty for a new song.
    const QString& CurrentFile() const { return m_values.currentFile; }
    void SetCurrentFile(const QString& path) { m_values.currentFile = path; }
    // The form the app chose for the next save: 860 after a ".jp860" name, else 0.
    std::uint16_t OlderFormWriteVersion() const { return m_values.olderFormWriteVersion; }
    void SetOlderFormWriteVersion(std::uint16_t version) { m_values.olderFormWriteVersion = version; }

    // The open document's modified flag (CSongDocument::IsModified); 0 and
    // ignored while no document is installed.
    std::int32_t IsModified() const;
    void SetModified(std::int32_t flag);

    // The accessors below need the document; without one they raise std::logic_error.
    CMusicScore& GetMusicScore() const;
    const CMeasureInfo& GetMeasureInfo() const;
    int GetPPQ() const;
    // The track at the song's current index, clamped into the track list; with no
    // tracks the index becomes -1 and the result is null.
    const midi::CMidiTrack* GetCurrentTrack() const;
    // The same track for the derived data alone (CMusicScore::DerivedTrack):
    // the triplet groups of its analysis, which note input keeps its slots in.
    midi::CMidiTrack* GetCurrentTrackDerived() const;
    // Null for an index outside the track list.
    const midi::CMidiTrack* GetTrack(int index) const;
    // Whether the current track plays on channel 10.
    bool IsCurrentTrackDrum() const;
    // The key signature (-7..7) of a measure; past the end the last measure's, 0
    // for an empty bar grid.
    int GetMeasureKey(int measure) const;

    // Everything above as one value, saved and restored as a whole.
    struct Values {
        CSongDocument* document = nullptr;
        QString currentFile;
        std::uint16_t olderFormWriteVersion = 0;
    };
    const Values& GetValues() const { return m_values; }
    void SetValues(const Values& values) { m_values = values; }

private:
    // The song's current index clamped into the track list; -1 (and none
    // current) without tracks.
    int CurrentTrackIndex() const;

    Values m_values;
};
