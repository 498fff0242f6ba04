#pragma once

#include "accomp/StyleFiles.h"
#include "fileio/MusicXmlModel.h"
#include "model/SongOptions.h"
#include "model/TrackPluginSlots.h"
#include "shell/Global.h"

#include <QString>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

class CInstrumentGroups;
class CMusicScore;
class CXmlDocument;

namespace midi {
class CMidiTrack;
class CSlurBuilder;
} // namespace midi

// What a MusicXML import gives its caller: the song built from the document and
// the song's instrument groups. Both are new; the caller makes them the live ones
// only when the import succeeded, so a failed import never leaves a half-built
// song in place of the open one.
struct ImportedSong {
    std::unique_ptr<CMusicScore> song;
    std::unique_ptr<CInstrumentGroups> groups;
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
// (showing the file kind's message with the caption "注意" when it is missing),
// and reads item after item, each item's children in their order; each writer
// writes the program's prolog, the root and one element per record with one
// child element per field.
class CXmlDataFile {
public:
    // The MusicXML import. Reads the "score-partwise" document at the path and
    // builds it into a new song with the given ticks per quarter and options; an
    // empty path (the user cancelled the file dialog) does nothing. The song is
    // null when nothing was imported; a failure has been shown then. As for notes
    // typed in, the note-input cursor and triplet input follow the notes placed,
    // and notes take the note-input state's velocities.
    ImportedSong ImportMusicXml(const std::filesystem::path& path, int ticksPerQuarter, const SongOptions& options,
                                midi::CSlurBuilder& slurs);
    // Loads the document and enters its "score-partwise" root; a missing root is
    // shown. False, without a message, for an empty path.
    static bool OpenMusicXml(CXmlDocument& xml, const std::filesystem::path& path);
    // The import's song from the document read: built into a new song with the
    // ticks per quarter and options, each track's verses laid along its notes and
    // its slur marks made into slurs. A failure is shown and gives no song.
    ImportedSong BuildImportedSong(int ticksPerQuarter, const SongOptions& options, midi::CSlurBuilder& slurs);
    const musicxml::ImportedScore& Score() const { return m_score; }
    musicxml::ImportedScore& Score() { return m_score; }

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
    void ReadAttributes(CXmlDocument& xml, musicxml::ImportedAttributes& attributes);
    void ReadNote(CXmlDocument& xml, musicxml::ImportedNote& note);
    void ReadDirection(CXmlDocument& xml, musicxml::ImportedDirection& direction);
    // The duration of the backup element at the position; 0 when it has none.
    static int ReadBackupDuration(CXmlDocument& xml, int& duration);

    // The song from the document: tracks, bar grid, clefs, notes, tempos.
    int BuildSong(CMusicScore& song, CInstrumentGroups& groups);
    int BuildMeterKeyChanges(CMusicScore& song);
    int PlaceFirstStaffNotes(midi::CMidiTrack& track, musicxml::ImportedMeasure& measure, int& secondStaff);
    int PlaceSecondStaffNotes(midi::CMidiTrack& track, musicxml::ImportedMeasure& measure);

    // The plug-in list into the instrument list (type 1) and the effect list
    // (type 2); returns the items read, those of another type included.
    int ReadVstPluginList(std::vector<VstPluginInfo>& instruments, std::vector<VstPluginInfo>& effects);
    bool WriteVstPluginList(const std::vector<VstPluginInfo>& instruments, const std::vector<VstPluginInfo>& effects);

    // The headers of the styles in the time signature, from the style-header
    // list, which is built from the styles folder first when it is missing.
    int ReadStyleHeadersForMeter(int beatsPerBar, int beatUnit, std::vector<midi::StyleHeaderInfo>& headers,
                                 const midi::CStyleSummaryReader& styles);
    int WriteStyleHeaders(const midi::CStyleSummaryReader& styles);

    // A function-mould file the user chose (empty when the choice was cancelled)
    // into the table; returns the table's count.
    int ReadFuncMoulds(const std::filesystem::path& path, std::vector<midi::FuncMouldInfo>& table);

    // The recent files whose file still exists; returns the items read.
    int ReadRecentFiles(std::vector<RecentFileItem>& files);
    bool WriteRecentFiles(const std::vector<RecentFileItem>& files);

    // The song-library folders that still exist, or that moved into the program's
    // "datas" folder; 1 when any folder is left.
    int ReadWorkingFolders(std::vector<WorkingFolderEntry>& folders);
    bool WriteWorkingFolders(const std::vector<WorkingFolderEntry>& folders);

    // The conversions of element and attribute texts: the leading integer, the
    // leading decimal number and that number truncated toward zero; 0 when the
    // text does not start with one.
    static int TextToInt(const QString& text);
    static double TextToReal(const QString& text);
    static int TextToTruncatedInt(const QString& text);

private:
    // Shows that the document could not be imported; no song.
    static ImportedSong FailImport();

    musicxml::ImportedScore m_score;
};
