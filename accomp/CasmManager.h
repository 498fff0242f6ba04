#pragma once

#include "accomp/CasmFile.h"
#include "accomp/CasmStyle.h"
#include "accomp/StyleRecords.h"
#include "model/MarkerList.h"
#include "platform/Reported.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class CMusicScore;

namespace midi {

class CStyleDocumentHost;

// Reads a standard style file as a song: the MIDI file reader on its worker
// thread, with the style-data reader installed, while the caller waits. The
// readers' chain provides it; it always ends, and a read that throws ends with
// its message.
class CStyleSongReader {
public:
    virtual ~CStyleSongReader() = default;
    // 1 after a usable read, else 0; the box of the first message the read left.
    virtual platform::Reported<int> ReadStyleSong(const std::filesystem::path& path, CMusicScore& song,
                                                  CCasmFile& casm) = 0;
};

// The progress window of one load, made by the window layer over the main
// frame: shown from its making until it is destroyed. User-interface thread.
class CLoadProgress {
public:
    virtual ~CLoadProgress() = default;
    // The bar at the position, 0 to 1000.
    virtual void SetPos(int position) = 0;
};

// Makes the progress window of each load that shows one.
using LoadProgressWindows = std::function<std::unique_ptr<CLoadProgress>()>;

// Loads standard styles and fixed images for the engine: reads the file as a
// song, keeps the song and its markers, turns song and style data into the
// fixed form, the fixed form into the list form and that into a meter set.
// Runs on the user-interface thread; the song reader's worker touches only
// the song and the style data it is handed, and only while the caller waits.
class CCasmManager {
public:
    // The reader is the caller's and outlives the manager.
    explicit CCasmManager(CStyleSongReader& reader);
    virtual ~CCasmManager();

    // The progress windows of the loads that show one; without, they load
    // without a window.
    void SetProgressWindows(LoadProgressWindows windows) { m_progressWindows = std::move(windows); }

    // The header of a standard style file (read as a song, without a progress window).
    platform::Reported<int> ReadStandardStyleSummary(const std::filesystem::path& path, StyleHeaderInfo& header);
    // The song, its bar grid and the style data with its sections' bars,
    // behind a progress window at 10, 700, 860 and 1000.
    platform::Reported<int> LoadStandardStyleSong(const std::filesystem::path& path, CMusicScore& song,
                                                  CasmStyleData& data);
    // A standard style into the meter set, read into the manager's song behind
    // the progress window; a failed load leaves the meter set as it was and
    // returns the failure.
    platform::Reported<int> LoadStandardStyleMeterSet(const std::filesystem::path& path, StyleMeterSet& meterSet);
    // A ".syx" file into the meter set, under the same rule.
    static platform::Reported<int> LoadFixedStyleMeterSet(const std::filesystem::path& path, StyleMeterSet& meterSet);
    // The chain stopped at the fixed or at the list form.
    platform::Reported<int> LoadStandardStyleImage(const std::filesystem::path& path, CMusicScore& song,
                                                   StyleFileImage& image);
    platform::Reported<int> LoadStandardStyleLists(const std::filesystem::path& path, CMusicScore& song,
                                                   StyleSectionLists& lists);

    // The sections labelled (伴奏n, 前奏n, 加花n, 断奏, 尾奏n) and sorted into their lists.
    static void ImageToSectionLists(StyleFileImage& image, StyleSectionLists& lists);
    // The lists' sections into the groups of their kinds, channels 9 to 15 into the part settings.
    static void SectionListsToMeterSet(const StyleSectionLists& lists, StyleMeterSet& meterSet);
    static void SectionToGroup(const StyleSection& section, StyleSectionGroup& group, int kind);
    // One pattern per part of the array, stopping after the first when several
    // come from style channels; an empty array gives one empty pattern (and 0).
    template <class Pattern>
    static int ChannelArrayToPatterns(const std::vector<StyleChannelPart>& parts, std::vector<Pattern>& list, int bars);

    // The route of a style channel in a section of the style read last.
    bool FindChannelRoute(int channel, int& destination, int& major, const QString& sectionName) const;
    // "Tr=%d,Ch=%d;" for each table of the section: its source and destination channel.
    static QString DescribeChannelRoutes(const CasmSection& section);
    // The fixed form of the style loaded last from its song.
    void BuildImage(const CMusicScore& song, StyleFileImage& image) const;

    // The reading step alone, with the bar grid rebuilt; with and without the
    // progress window.
    platform::Reported<int> LoadSongWithProgress(const std::filesystem::path& path, CMusicScore& song);
    platform::Reported<int> LoadSong(const std::filesystem::path& path, CMusicScore& song);
    // The manager's song becomes a copy of the song; its track count.
    int CopyLiveSong(const CMusicScore& song);
    int CollectMarkers(const CMusicScore& song);

    // ---- Commands on the open document (the developer test dialog's) ----
    // The program's document road (not owned; null removes it). Without one
    // the commands do nothing and return 0.
    void SetDocumentHost(CStyleDocumentHost* host) { m_documentHost = host; }
    // The style read last (its song) becomes the open document under its
    // path, with its markers; the track count. A cancelled close returns 0;
    // a failed one 0 with its box, and the command stops there.
    platform::Reported<int> OpenStyleAsSong();
    // A new song that plays the standard style: the style loaded (a refused
    // file returns its box and leaves the open song), the document closed as
    // above, the style kept as the engine's second default meter set and as
    // the song's one meter set, a melody track added, the bar grid and tempo
    // set from the style's header (one undo step), then the accompaniment of
    // each section of the style that has bars, one after the other, built
    // under it (another). The load's result.
    platform::Reported<int> NewSongFromStyle(const std::filesystem::path& path);
    // The live song becomes the open document under the path, as after opening a file.
    void InstallSongAsDocument(const std::filesystem::path& path);

    // The style data a MIDI read filled, taken over after a usable read.
    void TakeReadData(CCasmFile&& casm) { m_casm = std::move(casm); }

    const CasmStyleData& StyleData() const { return m_data; }
    CMusicScore& Song() { return *m_song; }
    const CMarkerList& Markers() const { return m_markers; }
    const CCasmFile& CasmReader() const { return m_casm; }
    const std::filesystem::path& Path() const { return m_path; }
    // The header of the standard style loaded last.
    const StyleHeaderInfo& LastHeader() const { return m_lastHeader; }

private:
    // Bars the grid of a style song keeps past its end.
    static constexpr int kExtraBars = 60;

    platform::Reported<int> ReadSong(const std::filesystem::path& path, CMusicScore& song, bool showProgress);
    // The target becomes a copy of the source with tracks of its own: a track
    // belongs to the song that made it.
    static void CopySong(CMusicScore& target, const CMusicScore& source);
    // The open document closed through the host: 1, or 0 with the box of a failure.
    platform::Reported<int> CloseOpenDocument();

    CStyleSongReader& m_reader;
    CasmStyleData m_data;
    std::unique_ptr<CMusicScore> m_song;
    CMarkerList m_markers;
    CCasmFile m_casm;
    std::filesystem::path m_path;
    StyleHeaderInfo m_lastHeader;
    LoadProgressWindows m_progressWindows;
    CStyleDocumentHost* m_documentHost = nullptr;
};

} // namespace midi
