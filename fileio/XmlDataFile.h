#pragma once

#include "accomp/StyleFiles.h"
#include "fileio/MusicXmlModel.h"
#include "fileio/RecentFileItem.h"
#include "model/NoteRecord.h"
#include "model/SongOptions.h"
#include "model/TrackPluginSlots.h"
#include "platform/Reported.h"

#include <QString>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

class CInstrumentGroups;
class CMusicScore;
class CXmlDocument;

namespace midi {
class CMidiTrack;
class CSlurBuilder;
} // namespace midi

// The note-input state a MusicXML import places its notes with, as note entry
// places notes typed in: the note-input duration (its index) for notes without
// a duration or a type, and the velocity note entry gives a note on each beat.
struct MusicXmlNoteInput {
    int durationIndex = 0;
    BeatVelocity beatVelocity;
};

// Where the notes of a measure of a part go: the measure's place in its part and
// what is in force there, the divisions of a quarter note and the semitones the
// part sounds above where it is written; whether the part's unpitched notes
// sound on the drum channel.
struct MusicXmlMeasurePlace {
    int index = 0;
    int divisions = 1;
    int transpose = 0;
    bool percussion = false;
};

// The last note an import placed: the note-input cursor moves to its tick, and
// triplet input is in use as the note was a tuplet note.
struct ImportedNoteInput {
    int cursorTick = 0;
    int tripletsInUse = 0;

    friend bool operator==(const ImportedNoteInput&, const ImportedNoteInput&) = default;
};

// What an import has to tell its caller besides the song: the boxes for the user
// in the order the import met them (a warning that did not stop it comes before
// the failure that did), and the last note it placed, if any.
struct MusicXmlImportReport {
    std::vector<platform::MessageBoxRequest> messages;
    std::optional<ImportedNoteInput> lastNote;
};

// What a MusicXML import gives its caller: the song built from the document, the
// song's instrument groups and the report. Song and groups are new; the caller
// makes them the live ones only when the import succeeded, so a failed import
// never leaves a half-built song in place of the open one.
struct ImportedSong {
    std::unique_ptr<CMusicScore> song;
    std::unique_ptr<CInstrumentGroups> groups;
    MusicXmlImportReport report;
};

// One folder of the song library: its index, the name shown and its path.
struct WorkingFolderEntry {
    std::int32_t index = 0;
    QString name;
    QString path;

    friend bool operator==(const WorkingFolderEntry&, const WorkingFolderEntry&) = default;
};


// The object behind the program's XML files: made on the caller's stack for one
// or two operations. Each list reader loads its file, checks the root element
// (giving the file kind's message with the caption "注意" when it is missing),
// and reads item after item, each item's children in their order; each writer
// writes the program's prolog, the root and one element per record with one
// child element per field. Nothing here shows a box: the readers return their
// messages, and the window layer shows them.
class CXmlDataFile {
public:
    // The MusicXML import. Reads the "score-partwise" document at the path and
    // builds it into a new song with the given ticks per quarter and options; an
    // empty path (the user cancelled the file dialog) does nothing. The song is
    // null when nothing was imported; the report says why then. Notes are placed
    // with the note input's durations and velocities.
    ImportedSong ImportMusicXml(const std::filesystem::path& path, int ticksPerQuarter, const SongOptions& options,
                                const MusicXmlNoteInput& input, midi::CSlurBuilder& slurs);
    // Loads the document and enters its "score-partwise" root; whether it did. A
    // document that is not well-formed, or a missing root, gives its message; an
    // empty path gives none.
    static platform::Reported<bool> OpenMusicXml(CXmlDocument& xml, const std::filesystem::path& path);
    // The import's song from the document read: built into a new song with the
    // ticks per quarter and options, each track's verses laid along its notes and
    // its slur marks made into slurs. A failure gives no song and its message.
    ImportedSong BuildImportedSong(int ticksPerQuarter, const SongOptions& options, const MusicXmlNoteInput& input,
                                   midi::CSlurBuilder& slurs);
    const musicxml::ImportedScore& Score() const { return m_score; }
    musicxml::ImportedScore& Score() { return m_score; }
    // What the import has to tell its caller so far.
    const MusicXmlImportReport& Report() const { return m_report; }

    // The score header and part list, each read forward from where the one
    // before left the position at the "score-partwise" level; found flags.
    int ReadWork(CXmlDocument& xml);
    int ReadMovementNumber(CXmlDocument& xml);
    int ReadMovementTitle(CXmlDocument& xml);
    int ReadIdentification(CXmlDocument& xml);
    int ReadDefaults(CXmlDocument& xml);
    int ReadCredits(CXmlDocument& xml);
    int ReadPartList(CXmlDocument& xml);
    void ReadCreditWords(CXmlDocument& xml, musicxml::ImportedCreditWords& words);
    void ReadScorePart(CXmlDocument& xml, musicxml::ImportedScorePart& part);
    void ReadPartGroup(CXmlDocument& xml, musicxml::ImportedPartGroup& group);

    // The parts and everything inside their measures.
    int ReadParts(CXmlDocument& xml);
    int ReadMeasures(CXmlDocument& xml, musicxml::ImportedPart& part);
    int ReadMeasureContent(CXmlDocument& xml, musicxml::ImportedMeasure& measure);
    // An "attributes" element of the measure; a key it changes after the
    // measure's first note is the measure's later key.
    void ReadMeasureAttributes(CXmlDocument& xml, musicxml::ImportedMeasure& measure);
    void ReadAttributes(CXmlDocument& xml, musicxml::ImportedAttributes& attributes);
    void ReadNote(CXmlDocument& xml, musicxml::ImportedNote& note);
    void ReadDirection(CXmlDocument& xml, musicxml::ImportedDirection& direction);
    // The duration of the backup element at the position; 0 when it has none.
    static int ReadBackupDuration(CXmlDocument& xml, int& duration);

    // The song from the document: tracks, bar grid, clefs, notes (placed with the
    // note input), tempos. The report takes the warnings and the last note placed.
    int BuildSong(CMusicScore& song, CInstrumentGroups& groups, const MusicXmlNoteInput& input);
    // The bar grid's meter and key changes from the measures' attributes; a
    // measure that is not counted (a pickup) is as long as its notes reach, and
    // so is one whose notes reach past or short of its meter, unless it ends the
    // document. A key that changes inside a measure starts with the next one.
    int BuildMeterKeyChanges(CMusicScore& song, const MusicXmlNoteInput& input);
    // The measure's notes that are not on staff 2 into the track; the flag is set
    // when the measure has staff-2 notes. Every note moves the time cursor,
    // whatever its staff.
    int PlaceFirstStaffNotes(midi::CMidiTrack& track, musicxml::ImportedMeasure& measure,
                             const MusicXmlMeasurePlace& place, const MusicXmlNoteInput& input, int& secondStaff);
    // The measure's staff-2 notes into the track.
    int PlaceSecondStaffNotes(midi::CMidiTrack& track, musicxml::ImportedMeasure& measure,
                              const MusicXmlMeasurePlace& place, const MusicXmlNoteInput& input);

    // Each list reader gives its count with the message of a failure, if any.

    // The plug-in list into the instrument list (type 1) and the effect list
    // (type 2); the items read, those of another type included.
    platform::Reported<int> ReadVstPluginList(std::vector<VstPluginInfo>& instruments,
                                              std::vector<VstPluginInfo>& effects);
    bool WriteVstPluginList(const std::vector<VstPluginInfo>& instruments, const std::vector<VstPluginInfo>& effects);

    // The headers of the styles in the time signature, from the style-header
    // list, which is built from the styles folder first when it is missing.
    platform::Reported<int> ReadStyleHeadersForMeter(int beatsPerBar, int beatUnit,
                                                     std::vector<midi::StyleHeaderInfo>& headers,
                                                     const midi::CStyleSummaryReader& styles);
    int WriteStyleHeaders(const midi::CStyleSummaryReader& styles);

    // A function-mould file the user chose (empty when the choice was cancelled)
    // into the table; the table's count.
    platform::Reported<int> ReadFuncMoulds(const std::filesystem::path& path, std::vector<midi::FuncMouldInfo>& table);
    // The table as a function-mould file at the path the user chose; false
    // when the choice was cancelled (an empty path) or the file was not written.
    bool WriteFuncMoulds(const std::filesystem::path& path, const std::vector<midi::FuncMouldInfo>& table);

    // The recent files whose file still exists; the items read.
    platform::Reported<int> ReadRecentFiles(std::vector<RecentFileItem>& files);
    bool WriteRecentFiles(const std::vector<RecentFileItem>& files);

    // The song-library folders that still exist, or that moved into the program's
    // "datas" folder; 1 when any folder is left.
    platform::Reported<int> ReadWorkingFolders(std::vector<WorkingFolderEntry>& folders);
    bool WriteWorkingFolders(const std::vector<WorkingFolderEntry>& folders);

    // The conversions of element and attribute texts: the leading integer, the
    // leading decimal number and that number truncated toward zero; 0 when the
    // text does not start with one.
    static int TextToInt(const QString& text);
    static double TextToReal(const QString& text);
    static int TextToTruncatedInt(const QString& text);

private:
    // No song, with the report and its last message that the document could not be imported.
    ImportedSong FailImport();
    // No song, with the report so far.
    ImportedSong NoSong();

    musicxml::ImportedScore m_score;
    MusicXmlImportReport m_report;
    // The unpitched notes of pitched parts that the build left out.
    int m_unpitchedLeftOut = 0;
};
