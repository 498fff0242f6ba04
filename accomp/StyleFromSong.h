#pragma once

#include "accomp/AccompanimentContext.h"
#include "accomp/StyleFiles.h"
#include "platform/Reported.h"

#include <array>
#include <filesystem>
#include <vector>

class CMusicScore;

namespace midi {

class CMeterStyles;
class CMidiTrack;
class CPartTracks;

// Styles made from songs. The sections of a style lie in the song's part
// tracks: track 1 the drums, tracks 2 to 7 parts 1 to 6; the section rows
// (StyleFiles.h) say where each section lies. The first default meter set of
// the settings is the style being made, the second the style opened as a
// song. User-interface thread only.
class CStyleFromSong {
public:
    // Everything given outlives this.
    CStyleFromSong(const AccompanimentHosts& hosts, AccompanimentSettings& settings, const CMeterStyles& styles,
                   CPartTracks& parts)
        : m_hosts(hosts), m_settings(settings), m_styles(styles), m_parts(parts) {}

    // The first default meter set filled from the live song: for each row in
    // order, one pattern per part, from tracks 1 to 7, or with AdaptToMode
    // from the song's first visible tracks when it has any. A row whose first
    // bar lies outside the bar grid (an empty start bar reads as -1) is
    // skipped. Returns 1.
    int CaptureStyleFromSong(const std::vector<FuncMouldInfo>& rows);
    // The rows that make a section of the style: those of which CapturePattern
    // would file at least one pattern (a kind among the five, a first bar in
    // the bar grid and the song's bars, a mapped track that is there).
    int CountStyleSections(const std::vector<FuncMouldInfo>& rows) const;
    // The same count, with the box of kNoStyleSectionRow when it is 0.
    platform::Reported<int> CheckStyleSections(const std::vector<FuncMouldInfo>& rows) const;
    // One pattern of the row's bars from the track (a drum pattern on channel
    // 9, else a chord pattern), filed for the type (1 the drums, 2 to 7 parts
    // 1 to 6) in the row's group; whether it was filed. False, filing nothing,
    // for a first bar outside the bar grid or the song's bars, a track that is
    // not there or a kind outside the five.
    bool CapturePattern(int trackIndex, const FuncMouldInfo& row, int type);
    // The group's drum patterns one after the other from the start bar on
    // track 1 of the song, each marked by a Marker of its name on track 0 and
    // appended to the rows as a row; parts 1 to 4 on tracks 2 to 5 (each as
    // far as the tracks go). Unless renderOnly, copies of the patterns join
    // the tracks' pattern arrays. The start bar becomes the furthest bar any
    // track reached. The caller holds the song for editing. Returns 1.
    int RenderGroupIntoTracks(CMusicScore& song, int& startBar, const StyleSectionGroup& group, bool renderOnly,
                              std::vector<FuncMouldInfo>& rows);
    // The list's patterns one after the other on the track (of a song) from
    // the start bar, joining its chord patterns unless renderOnly; the start
    // bar becomes, and the result is, the bar after the last.
    int RenderChordList(int& startBar, const std::vector<CChord>& list, CMidiTrack& track, bool renderOnly);
    // The groups of the second default meter set into the song from bar 0 in
    // the order A main, B main, fill, intro, ending, their rows appended;
    // then tracks 1 to 5 normalised. The caller holds the song for editing.
    void WriteStyleSectionsToSong(CMusicScore& song, std::vector<FuncMouldInfo>& rows);
    // A ".sy" style opened as a new song in place of the document: the style
    // read into the second default meter set and the state's header, the
    // state's song settings taking the style's time signature and tempo; a
    // tempo track in that time signature and tempo, the seven part tracks
    // (ordinary tracks with the detach setting), the sections written into
    // them with the state's rows made again from them. 1 when it opened; 0
    // with the reader's box when the style does not read, 0 without a box
    // when the user kept the open song (nothing changed then).
    platform::Reported<int> OpenStyleAsSong(const std::filesystem::path& path, StyleMakingState& state);
    // The first default meter set emptied, filled from the live song by the
    // rows, then written as a ".sy" file under the header: ExportStyle at
    // format version 100 (no parts 5 and 6, no part settings), ExportStyleAtLevel
    // at the level given (parts 5 and 6 and the part settings from 200 on).
    // The writer's box on failure. Rows that make no section (CountStyleSections
    // gives 0) write nothing: 0 with the box of CheckStyleSections.
    static constexpr int kNoStyleSectionRow = 1587;
    platform::Reported<int> ExportStyle(const std::filesystem::path& path, StyleHeaderInfo& header,
                                        const std::vector<FuncMouldInfo>& rows);
    platform::Reported<int> ExportStyleAtLevel(const std::filesystem::path& path, int level, StyleHeaderInfo& header,
                                               const std::vector<FuncMouldInfo>& rows);
    // Every visible track of the live song named for the part its channel
    // plays in the "Main A" section of the standard style read last: "NV_0n"
    // for style channel 8 + n, with "_min" for the minor table. One undo step
    // when a name changed; the number of tracks renamed.
    int NameTracksForStyle();

private:
    // The part tracks capture reads: tracks 1 to 7, or with AdaptToMode the
    // song's first visible tracks when it has any.
    std::array<int, kPartCount> CaptureTracks() const;
    // The track a pattern of the row would be captured from; null when the
    // row's kind or first bar, or the track, rule it out.
    const CMidiTrack* CaptureSource(int trackIndex, const FuncMouldInfo& row) const;
    // The first default meter set emptied, captured by the rows and written
    // under the header at the level, its parts by the write version; nothing
    // written for rows that make no section.
    platform::Reported<int> CaptureAndWriteStyle(const std::filesystem::path& path, int writeVersion, int level,
                                                 StyleHeaderInfo& header, const std::vector<FuncMouldInfo>& rows);
    void RefreshViews();

    const AccompanimentHosts& m_hosts;
    AccompanimentSettings& m_settings;
    const CMeterStyles& m_styles;
    CPartTracks& m_parts;
};

} // namespace midi
