#pragma once

#include "accomp/ChordDialogs.h"
#include "accomp/ChordManagerHost.h"
#include "accomp/ChordPlayer.h"
#include "accomp/PartTrackHost.h"
#include "accomp/PatternLibrary.h"
#include "accomp/SongAccompaniment.h"
#include "accomp/StyleLoading.h"
#include "accomp/StylePlayer.h"
#include "accomp/StyleRecords.h"
#include "accomp/StyleSongHost.h"
#include "model/ChordBase.h"
#include "platform/Reported.h"

#include <QString>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class CMusicScore;
class CTreeCtrl;

namespace platform {
class CUiPoster;
}

namespace midi {

class CMidiMessage;
class CMidiOutSink;

// The accompaniment engine: what outlives a song (the chord and drum pattern
// libraries, the pattern preview), and what the pattern windows share. The
// song's own accompaniment record is CSongAccompaniment. The main frame owns
// one engine for the whole run and installs its host.
//
// Threads: the user-interface thread calls everything; the preview plays on
// the player's timer thread (see CChordPlayer), which reads only its own copy
// of the pattern, so the libraries may change while it plays.
class CChordManager final : public CChordDialogs, public CStyleSummaryReader {
public:
    // Channels of the previews (0-based).
    static constexpr int kChordChannel = 15;
    static constexpr int kDrumChannel = 9;

    // The output (the frame's MIDI output port) and the poster outlive the engine.
    CChordManager(CMidiOutSink& out, platform::CUiPoster& poster);
    ~CChordManager() override;
    CChordManager(const CChordManager&) = delete;
    CChordManager& operator=(const CChordManager&) = delete;

    // Set before the engine is used (not owned; null removes it).
    void SetHost(CChordManagerHost* host) { m_host = host; }
    PatternWindows& Windows() { return m_windows; }

    ChordPatternList ChordLibrary;
    DrumPatternList DrumLibrary;
    // Whether rendered and captured chord patterns fit their keys to the
    // chord's mode (a fixed pattern never does).
    bool AdaptToMode = true;

    // Library files read into a list (replace empties it first, quiet spares the
    // box of a file that cannot be opened) and written from one with every
    // name copied as the second name; the box is the window's to show.
    platform::Reported<int> LoadChordLibrary(const std::filesystem::path& path, ChordPatternList& list, bool replace,
                                             bool quiet);
    platform::Reported<int> LoadDrumLibrary(const std::filesystem::path& path, DrumPatternList& list, bool replace,
                                            bool quiet);
    platform::Reported<int> SaveChordLibrary(const std::filesystem::path& path, const ChordPatternList& list);
    platform::Reported<int> SaveDrumLibrary(const std::filesystem::path& path, const DrumPatternList& list);

    // The preview stops first, then the list is emptied.
    void ClearChordList(std::vector<CChord>& list);
    void ClearDrumList(std::vector<CDrum>& list);

    // With focus the track is soloed and shown alone, without every track is
    // unmuted and shown again; then the views are refreshed.
    void FocusPatternTrack(int track, bool focus);
    // The cursor and the player go to the beat of the bar (nothing past the
    // bar grid); the score scrolls there when the bar lies after the first
    // bar shown (direction 1) or before it (any other direction).
    void GotoBar(int bar, int beat, int direction);

    // The pattern editors that are shown follow the cursor.
    void RefreshDefineDialogs() override;
    // For an accompaniment track while a pattern browser is shown: the
    // browser of the track's kind (drums or chords) shows the cursor's
    // patterns and the other hides; 1 then, else 0.
    int SyncSelectDialogs() override;

    // Plays a copy of the pattern: a chord pattern on channel 15 moved by its
    // root, after the current track's program (none for a track without one),
    // a drum pattern on channel 9 as written. A pattern without events starts
    // nothing. The output is opened when it is closed, and closed again at the
    // end or the stop when the preview opened it and no song plays.
    void PreviewChordPattern(const CChord& pattern);
    void PreviewDrumPattern(const CDrum& pattern);
    void StopPatternPreview();
    bool IsPreviewPlaying() const { return m_player.IsPlaying(); }
    const CChordPlayer& Player() const { return m_player; }

    // The preview player's live-input echo (see CChordPlayer).
    void AllNotesOff() { m_player.AllNotesOff(); }
    void SetHold(int hold) { m_player.SetHold(hold); }
    void EchoInputMessage(const CMidiMessage& message) { m_player.EchoInputMessage(message); }

    // ---- The accompaniment parts, their tracks and the patterns placed at bars ----
    // A part track is a song track whose accompaniment kind is its part
    // (AccompanimentPart: 0 drums on channel 9, 1 bass 10, 2 piano 11, 3 guitar
    // 12, 4 strings 13, 5 and 6 the extra parts 14 and 15); its notes are always
    // rendered from its patterns. What belongs to one song (the plan, the style
    // of each time signature, the loaded meter sets, the intro and ending bars)
    // is the document's CSongAccompaniment, reached through the song host.

    // Set before part tracks are used (not owned; null removes it).
    void SetSongHost(CPartTrackHost* host) { m_songHost = host; }

    // The intro variation chosen for the plan.
    int nIntroVariation = 0;
    // The reset argument when the plan is renumbered after an edit.
    int nPlanNumbering = 0;
    // A part track's volume is written as 127 instead of the part's.
    int bMaxVolume = 1;
    // The settings' "ACC_AUTO_PRE": 1 starts the plan with an intro.
    int nIntroOption = 0;
    // The settings of parts 0..6, each {1, the part's program, 100, 64, -1, -1}.
    std::array<StyleChannelSetting, kPartCount> PartSettings = DefaultPartSettings();
    // The meter sets of a new style.
    std::array<StyleMeterSet, 2> DefaultMeterSets;
    // The 16 style categories, in the interface language at construction.
    std::vector<QString> StyleCategories = StyleCategoryTexts();
    static std::array<StyleChannelSetting, kPartCount> DefaultPartSettings();
    static std::vector<QString> StyleCategoryTexts();

    // Edits: the caller commits. The part's first track, emptied of patterns and
    // notes as a copy for the edit (undo snapshots keep what it held); else a new
    // one on the part's channel (any other number makes a piano part), told to
    // the host. Null when the song has no room.
    CMidiTrack* GetOrCreatePartTrack(CSongEdit& edit, int part);
    // A new part track appended to the live song, which the caller's edit holds,
    // with its row and the part's settings. Channel -1 chooses: 9 for the drums,
    // else the track count - 1 below 17 tracks, else none; a melodic part never
    // gets 9 but 10. Null when the song has no room.
    CMidiTrack* AddPartTrack(int part, int channel);
    // For a part that is on and has a track: program at tick 0 (none counts as
    // 0), the program's instrument name, the volume (127 with maxVolume) and pan.
    int ApplyPartSettings(CSongEdit& edit, int part, bool maxVolume);
    void ApplyAllPartSettings(CSongEdit& edit, bool maxVolume);
    // One undo step: a track for every part; detached tracks become ordinary
    // tracks that keep the part's channel, program and name.
    void CreateAllPartTracks(bool detach);
    // The same within the caller's edit, which commits.
    void CreateAllPartTracks(CSongEdit& edit, bool detach);
    // The part becomes {1, the track's first program, its volume, its pan}.
    void ReadPartSettingsFromTrack(CMidiTrack& track, int part);
    // The tracks named for the parts ("NV_DRUM" or "NV_01" ..., exact), their
    // settings read, the others' parts switched off (drums and bass stay on);
    // the visible tracks become the found ones in part order, the only ones
    // the player plays.
    void MapPartTracksByName(std::array<int, kPartCount>& indices);
    // With clear every track is ordinary; else kinds follow the first program
    // (channel 9 drums, 32..39 bass, 0..8 piano, 24..31 guitar, 48..51 strings;
    // other programs keep the kind).
    void ClassifyTracksByProgram(CSongEdit& edit, bool clear);
    // Takes every ordinary track but the tempo track out of the song.
    void RemoveOrdinaryTracks(CSongEdit& edit);
    CMidiTrack* FindPartTrack(int part);
    int FindPartTrackIndex(int part);
    // The table name of parts 0..4; empty otherwise.
    static QString PartTrackName(int part);
    // The index in the part track's pattern array of the first pattern that
    // starts at or after the bar (exact set to 1 when at it), the array's size
    // when all start earlier, -1 for an ordinary track.
    int FindPatternAtBar(const CMidiTrack& track, int bar, int beat, int& exact) const;
    // The notes of a part track rendered again from its patterns; 0 for an
    // ordinary track. With refresh the views are refreshed.
    int RenderPartTrack(CMidiTrack& track, bool refresh);
    void RenderAllPartTracks(CSongEdit& edit);
    // The chord patterns rendered, then for parts 1..6 the part's program at tick 0.
    void RenderPartTrackWithProgram(CMidiTrack& track, int part);
    void RenderDrumPartTrack(CMidiTrack& track);
    // The cursor to the next (previous) bar at beat 0 for the usual beat units;
    // the new tick, -1 past the bar grid.
    int StepToNextBar(int& bar, int& beat);
    int StepToPreviousBar(int& bar, int& beat);

    // One undo step each, on the current track, which must be a melodic part
    // track (chord patterns) or the drum part track: the pattern that starts at
    // the bar is replaced, else a copy inserted in order, starting at the beat.
    // 0, changing nothing, when the track does not qualify.
    int ApplyChordPatternAtBar(const CChordBase& pattern, int bar, int beat);
    int ApplyDrumPatternAtBar(const CChordBase& pattern, int bar, int beat);
    // The current part track's pattern that starts at the bar goes; 0, changing
    // nothing, without one.
    int DeletePatternAtBar(int bar, int beat);
    // The drum pattern at every bar from fromBar to the song's last bar (or for
    // barCount bars, at most to the last).
    int FillDrumPatternToEnd(const CChordBase& pattern, int fromBar);
    int FillDrumPatternRange(const CChordBase& pattern, int fromBar, int barCount);
    // The chord of the melodic part track's pattern that starts at the bar;
    // 0 for another track, 1 otherwise.
    int SetPatternChordAt(int track, int bar, int beat, int root, int kind);
    // The same on every melodic part track at once, as one undo step; the
    // number of tracks whose pattern at the bar changed (0 changes nothing).
    int SetPatternChordAtAllParts(int bar, int root, int kind);

    // ---- The chord of every bar and the accompaniment builder ----
    // Degrees are 1..7: in a major key the chords on the major scale's steps,
    // in a minor key degree 1 is the chord on step 6 (la), 2 on 7, 3 on 1 and
    // so on; 0 marks a bar without notes. Roots are semitones above the tonic
    // of the key written as C major. A key mode is 1 major, 0 minor.

    // The melody track chosen in the configuration dialog; -1 none.
    int nMelodyTrack = -1;

    // Writes the accompaniment of the melody (a track index of the song) as
    // one undo step: every part track goes, then the drum part and parts 1..6
    // that are on get a new track each, filled from the plan and the loaded
    // style. 0, changing nothing, without a song, for an index outside it or
    // for a melody that is itself a part track.
    int BuildAccompaniment(int melodyIndex);
    // The drum step of the build on the given drum track, which the caller's
    // edit holds; the variations of the plan given, the build's own copy of the
    // song's, are normalised on the way.
    void BuildDrumTrack(const CMidiTrack& melody, CMidiTrack& drumTrack, int majorKey,
                        std::vector<SectionPlanEntry>& plan);
    // A melodic part's track rebuilt from the plan (the caller's edit holds it).
    void BuildPartTrack(const CMidiTrack& melody, CMidiTrack& partTrack, int part, int melodyBars, int majorKey,
                        const std::vector<SectionPlanEntry>& plan);
    // One plan entry's patterns appended to the part track: main sections a
    // pattern per bar, fills, intros and endings one placement per pattern.
    void AddSectionChordPatterns(const CMidiTrack& melody, CMidiTrack& partTrack, int part,
                                 const SectionPlanEntry& entry, int melodyBars, int majorKey);
    void AddOtherSectionChordPatterns(const CMidiTrack& melody, CMidiTrack& partTrack, int part,
                                      const SectionPlanEntry& entry, int melodyBars, int majorKey);
    // The same for the drum part; the entry's variation is normalised first.
    void AddSectionDrumPatterns(const CMidiTrack& melody, CMidiTrack& drumTrack, SectionPlanEntry& entry,
                                int melodyBars, int majorKey);
    void AddOtherSectionDrumPatterns(const CMidiTrack& melody, CMidiTrack& drumTrack, SectionPlanEntry& entry,
                                     int melodyBars, int majorKey);

    int DetectKeyMode(const CMidiTrack& melody) const;
    int DetectBarChordMajor(const CMidiTrack& melody, int bar) const;
    int DetectBarChordMinor(const CMidiTrack& melody, int bar) const;
    // The indices of the track's note ons from a sixty-fourth note before
    // fromTick up to a sixty-fourth before toTick, ascending (replaced).
    static void CollectBarNotes(const CMidiTrack& track, int fromTick, int toTick, std::vector<int>& indices);
    static int DegreeToRoot(int degree, int majorKey);
    // 0 major or 3 minor.
    static int DegreeMode(int degree, int majorKey);
    // 1 for the bars whose degree fills, intros and endings force to 1: the
    // intro's and ending's bars, bar 0 and the melody's last bar.
    int IsFixedChordBar(int bar, int melodyBars) const;

    // The style's own pattern of a variation (the v-th major one of the bass
    // list), its minor version for a mode other than 0 when there is one; null
    // when there is none. Never changed here: callers change their copies.
    static const CChord* GetPartPattern(const StyleSectionGroup& group, int variation, int mode, int part);
    static const CDrum* GetDrumPattern(const StyleSectionGroup& group, int variation, int mode);
    // Bars of a variation and the number of variations, both from the bass list.
    static int GetVariationBars(const StyleSectionGroup& group, int variation);
    static int CountVariations(const StyleSectionGroup& group);
    // The intro plays the chosen intro variation; another variation past the
    // group's count becomes the entry's ordinal modulo the count (0 without any).
    void NormaliseVariation(const StyleMeterSet& meterSet, SectionPlanEntry& entry) const;
    const CChord* GetChordPatternOfMeter(int numerator, int denominator, const SectionPlanEntry& entry, int mode,
                                         int part);
    const CDrum* GetDrumPatternOfMeter(int numerator, int denominator, const SectionPlanEntry& entry, int mode);
    // Bars of the variation in the group of the kind of the bar's time signature.
    int GetSectionBarCountAtBar(int bar, int kind, int variation);
    // The end bar after a section edit: the chosen melody's bars, the song's
    // used bars or the end of a closing ending, whichever is largest.
    int GetLastUsedBar();
    // The loaded meter set of a time signature (of the bar's); null when none.
    StyleMeterSet* FindMeterSet(int numerator, int denominator);
    StyleMeterSet* FindMeterSetOfBar(int bar);

    // ---- The style of every time signature ----
    // Style names are relative to this folder (set before styles are loaded):
    // a fixed one, or where the settings say at each ask.
    void SetStylesFolder(const std::filesystem::path& folder) {
        m_stylesFolder = [folder] { return folder; };
    }
    void SetStylesFolder(std::function<std::filesystem::path()> folder) { m_stylesFolder = std::move(folder); }
    std::filesystem::path StylesFolder() const { return m_stylesFolder ? m_stylesFolder() : std::filesystem::path(); }
    // A style list for the song, which is left as it is: for every distinct
    // time signature of its bar grid, the first style the header list holds
    // for it (its name relative to the styles folder), or an empty name.
    std::vector<MeterStyleRef> MakeStyleMeterFiles(CStyleHeaderList& headers) const;
    // The song's meter sets loaded again from its style list, one for each
    // entry: a style that does not load (a missing file, a name that leaves
    // the styles folder, a damaged file) gives an empty set with the default
    // part settings. Then the ending bars, and the part settings taken from
    // the first set (the second after a pickup bar, when there is one).
    // Returns the number of meter sets, with the box of the first style file
    // that is there but was refused, for the window to show.
    platform::Reported<int> LoadStyle();
    // The ending's bars: the first drum pattern of the last meter set's ending
    // group, 0 when that group has none.
    void UpdateEndingBars();
    // The style file into the meter set (see CStyleFileLoader); false, the set
    // unchanged, when it does not load, with the reader's box when the file
    // is there.
    platform::Reported<bool> LoadStyleMeterSet(const std::filesystem::path& path, StyleMeterSet& meterSet);
    // The header of a style file by its kind (the reader of the style lists).
    bool ReadStyleSummary(const std::filesystem::path& path, StyleHeaderInfo& header) const override;
    // The style of a name (relative to the styles folder) into the meter set,
    // which takes the time signature of the style list's last entry; 0 when
    // the list is empty or the style does not load, with the reader's box
    // when it refused the file.
    platform::Reported<int> LoadStyleForEachMeter(const QString& fileName, const std::vector<MeterStyleRef>& files,
                                                  StyleMeterSet& meterSet);
    // The intro variation chosen and the intro bars set from it; the bars, or
    // 0 (nothing changed) for a variation the intro group does not hold.
    int SetIntroVariation(const StyleMeterSet& meterSet, int variation);
    // The style name of an entry of the song's style list; empty outside it.
    QString GetStyleMeterFileName(int index);
    // The file version (of the score file read) and the style names, for the
    // configuration window's title.
    QString FormatStyleFilesInfo(int fileVersion);
    // The format version of the loaded meter set of the time signature; 200
    // without one.
    int GetMeterSetLevel(int numerator, int denominator);
    static void ResetMeterSetPartSettings(StyleMeterSet& meterSet);
    // "[n小节]" with the variation's bars; empty without a meter set.
    static QString FormatSectionBars(const StyleMeterSet* meterSet, int kind, int variation);
    const CStyleFileLoader& StyleLoader() const { return m_styleLoader; }
    // Standard styles load through the frame's style manager.
    void SetStandardStyleManager(CCasmManager* manager) { m_styleLoader.SetStandardStyleManager(manager); }

    // The tree of a style's sections: a root named as the meter set, under it
    // the five groups "A段伴奏", "加花", "B段伴奏", "前间奏", "尾奏", under each
    // its variations "伴奏n[m小节]"; the item of the kind and variation given
    // is selected. Nothing without a meter set.
    static void FillSectionTree(CTreeCtrl& tree, const StyleMeterSet* meterSet, int selectKind, int selectVariation);
    // The kind and variation of the tree's selected variation item under the
    // root of the name; both -1 for any other selection. An intro's variation
    // becomes the chosen intro variation.
    void ReadSectionTreeSelection(const CTreeCtrl& tree, const QString& rootName, int& kind, int& variation);

    // ---- Styles made from songs ----
    // The sections of a style lie in the song's part tracks: track 1 the
    // drums, tracks 2 to 7 parts 1 to 6; the section rows (StyleFiles.h) say
    // where each section lies. The first default meter set is the style being
    // made, the second the style opened as a song.

    // Set before a style opens as a song (not owned; null removes it).
    void SetStyleSongHost(CStyleSongHost* host) { m_styleSongHost = host; }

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

    // ---- The section player ----
    // Stops the section preview, then plays the section's variation of the
    // meter set with all its parts (nothing for a null set or a negative kind
    // or variation). The output is opened when it is closed.
    void PreviewStyleSection(const StyleMeterSet* meterSet, int kind, int variation);
    void StopStylePreview();
    bool IsStylePreviewPlaying() const { return m_stylePlayer.IsPlaying(); }
    const CStylePlayer& StylePlayer() const { return m_stylePlayer; }
    CStylePlayer& StylePlayer() { return m_stylePlayer; }

    // ---- The section plan and the chords of part tracks ----
    // Proposes the plan from the melody's long notes and rests: chunks of 8
    // bars (4 for short melodies), a fill before each main section, an intro
    // and an ending when their bars are set. With analyseOnly only the bar
    // analyses are made. 0 without a song or melody, else 1.
    int MakeSectionPlan(int melodyIndex, int introBars, int analyseOnly, int variationMode);
    void AddPlanEntry(const SectionPlanEntry& entry);
    void AddIntroEntry(int firstBar, int barCount, int variation);
    // Nothing at bar 0.
    void AddEndingEntry(int firstBar, int barCount);
    // A one-bar fill at the bar when past the intro, then an A (mode 1) or B
    // main section from the next bar.
    void AddMainEntry(int bar, int ignored, int mode);
    // reset 0: ordinals (and with setVariation the variations) count the
    // earlier entries of the kind; else every ordinal and variation is 0.
    void NumberPlanEntries(int reset, int setVariation);
    // Empties the plan and the style of every time signature.
    void ClearPlan();
    // The best of the bar and its neighbours to start a main section at (see
    // the weights in the source); the section is added. Returns the bar.
    int ChooseSectionStart(int bar, int mode, int direction);
    // The section edit: the kind and variation from the bar on, as a one-bar
    // fill, a split or a change of the entry there; neighbours of the same
    // kind and variation merge.
    void SetSectionAtBar(int bar, int kind, int variation);
    // The meter set of the bar (1 with nothing else when none) and the kind and
    // variation of the last entry starting at or before it; returns 1.
    int GetPlanEntryAtBar(int bar, StyleMeterSet*& meterSet, int& kind, int& variation);
    // The song's plan to read; null before the song host is set.
    const std::vector<SectionPlanEntry>* SectionPlan() const;
    // The chord of the melodic part tracks' pattern that starts at the bar:
    // root 0..11 above the tonic, mode 0 or 3, chord kind; the last such track
    // gives them. Returns 1.
    int GetBarChordInfo(int bar, int& root, int& mode, int& chordKind);
    // Every melodic part track's pattern that starts at the bar takes the
    // chord, and the tracks render again: one undo step. 1, or 0 when no
    // pattern starts there.
    int SetBarChord(int bar, int root, int minor, int chordKind);
    // The part track (index) filled bar by bar with copies of the library's
    // major or minor pattern on the chord the melody suggests, one undo step.
    // Without a chosen library pattern: 0 and the box, nothing changed.
    platform::Reported<int> FillTrackWithLibraryChords(int melodyIndex, int partTrackIndex, int libraryIndex,
                                                      int fromBar, int barCount, bool toTrackEnd);
    // The major and minor patterns of the library that belong together with
    // the one at the index: a namesake, else its neighbour. 0 for an index
    // outside the library, changing nothing.
    int FindLibraryPair(int libraryIndex, int& majorIndex, int& minorIndex) const;
    // The first percentage of the bar that one of its notes lasts, reaching
    // minPercent; -1 when none does.
    int FindLongNotePercent(const CMidiTrack& track, int bar, int minPercent) const;
    // The percentage of the bar's beats the beat analysis finds resting, as
    // the planner counts them; -1 below minPercent.
    int RestRunPercent(const CMidiTrack& track, int bar, int minPercent) const;

    // The planner's bar analyses: {bar, percent}.
    struct BarPercent {
        int bar = 0;
        int percent = 0;
    };
    const std::vector<BarPercent>& LongNoteBars() const { return m_longNoteBars; }
    const std::vector<BarPercent>& RestBars() const { return m_restBars; }

private:
    CMidiTrack* AddPartTrackTo(CMusicScore& song, int part, int channel);
    // The same without telling the host: for a song that is not the document yet.
    CMidiTrack* AppendPartTrack(CMusicScore& song, int part, int channel);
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
    // The chord of the melodic part track's pattern that starts at the tick,
    // in the edit; false when the track has none there or is no melodic part.
    bool SetPatternChordIn(CSongEdit& edit, int trackIndex, int barTick, int root, int kind);
    void ApplySettingsTo(CMidiTrack& track, int part, bool maxVolume);
    // The generated notes go and the drum (or chord) patterns render again;
    // for a melodic part the part's program is set at tick 0.
    void RenderTrackPatterns(CMidiTrack& track, bool drums, int programPart);
    // The current track's index when it is the drum part (drums) or a melodic
    // part; -1 otherwise.
    int CurrentPartTrackIndex(bool drums);
    // One step: the pattern at the beat of the bar on the current drum (or
    // melodic) part track.
    int PlacePatternAtBar(const CChordBase& pattern, int bar, int beat, bool drums);
    // Places copies of the drum pattern at the bars [fromBar, endBar) as one step.
    int FillDrumPattern(const CChordBase& pattern, int fromBar, int endBar);
    int StepToBar(int& bar, int& beat, int step);
    CPartTrackHost* m_songHost = nullptr;
    std::vector<BarPercent> m_longNoteBars;
    std::vector<BarPercent> m_restBars;
    // The song's plan; the song host must be set.
    std::vector<SectionPlanEntry>& Plan();
    // Bar counts from the last entry to the first: up to the next entry, the
    // last up to endBar.
    void UpdatePlanBarCounts(int endBar);
    // Weighted choice of the bar to start a section at.
    int WeighSectionStart(int bar, int direction) const;
    int DetectBarChord(const CMidiTrack& melody, int bar, int majorKey) const;
    // The degree of the bar as the fill, intro and ending builders take it.
    int OtherSectionDegree(const CMidiTrack& melody, int bar, int melodyBars, int majorKey) const;
    // ---- end of the part tracks ----

private:
    // Opens the output for a preview, remembering whether the preview opened it.
    void OpenPreviewOutput();
    // Closes the output when the preview opened it and no song plays.
    void ReleasePreviewOutput();

    CMidiOutSink& m_out;
    CChordManagerHost* m_host = nullptr;
    CStyleSongHost* m_styleSongHost = nullptr;
    std::function<std::filesystem::path()> m_stylesFolder;
    CStyleFileLoader m_styleLoader;
    PatternWindows m_windows;
    bool m_previewOpenedOutput = false;
    // Last: they stop before the rest goes.
    CChordPlayer m_player;
    CStylePlayer m_stylePlayer;
};

} // namespace midi
