#pragma once

#include "model/DrawnArcLevels.h"
#include "model/MarkerList.h"
#include "model/MeasureInfo.h"
#include "model/NotationSettings.h"
#include "model/PlayRange.h"
#include "model/SelectionMarks.h"
#include "model/SongOptions.h"
#include "model/SongPageRecords.h"
#include "model/SongPlayLists.h"
#include "model/TempoMap.h"
#include "model/TitleTexts.h"
#include "platform/Reported.h"

#include <QString>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace midi {
class CMidiTrack;
}
class CSongObserver;

// The name of a new track without one: "音轨 N" in the interface's language.
QString NumberedTrackName(int number);
// The name a read track without one goes by: "Track N", N its index.
QString UnnamedTrackName(int index);

// The song: its tracks (track 0 is the tempo track), the title texts, the bar
// grid, the tempo map, the markers, the default notation settings of new tracks,
// the ticks per quarter note and the MIDI file format. Its public face reads
// it and keeps what the program derives from it; what changes its content is
// private and reaches only an edit and the builder of a new song (CSongWriter).
//
// Tracks are shared with the undo history's snapshots, so the song holds them by
// shared pointer and never changes in place a track that a snapshot may hold:
// an edit (CSongEdit, the only road) first replaces the track by a copy.
// A track reaches the song that made it for the options, the patch lookup and
// the ticks per quarter, so the tracks of a snapshot follow the live song's.
//
// The options, the patch lookup, the observer and the user's selection belong to
// the song object, not to its content: CopyFrom leaves them as they are (the
// selection drops the marks of the tracks it replaced).
class CMusicScore {
public:
    using TrackPtr = std::shared_ptr<midi::CMidiTrack>;
    // A track held to read, beside the song (a snapshot of the player or of a step).
    using SharedTrack = std::shared_ptr<const midi::CMidiTrack>;

    // The fewest ticks per quarter the time grid can divide into 32nd steps.
    static constexpr int kMinTicksPerQuarter = 8;
    // The track count is a 16-bit number: a song never holds more tracks.
    static constexpr int kMaxTrackCount = 0xFFFF;
    // The most tracks the user adds to a song and a song file brings: the tempo
    // track and the 64 rows of the tracks list.
    static constexpr int kTrackLimit = 65;

    CMusicScore();
    ~CMusicScore();
    CMusicScore(const CMusicScore&) = delete;
    CMusicScore& operator=(const CMusicScore&) = delete;

    const midi::NotationSettings& GetDefaultNotation() const { return m_defaultNotation; }

    const SongOptions& GetOptions() const { return m_options; }
    void SetOptions(const SongOptions& options) { m_options = options; }
    // How the tracks' program lists find their instruments; without one none is found.
    const PatchLookup& GetPatchLookup() const { return m_patchLookup; }
    void SetPatchLookup(PatchLookup lookup) { m_patchLookup = std::move(lookup); }
    // The observer told of each change (not owned; null for none).
    void SetObserver(CSongObserver* observer) { m_observer = observer; }
    // The undo history recorded the song as a step: the play lists are out of
    // date and the observer is told.
    void StepRecorded();

    // Which events and symbols the user selected, kept beside the tracks the
    // snapshots share (see CSelectionMarks).
    CSelectionMarks& Selection() { return m_selection; }
    const CSelectionMarks& Selection() const { return m_selection; }
    // The slur levels the row painter drew the tracks' bars with, kept beside
    // the tracks for the same reason; the painter sets those of the track at an index.
    const CDrawnArcLevels& ArcLevels() const { return m_arcLevels; }
    void SetDrawnArcLevel(int trackIndex, int bar, int level);
    // The sizes the painter measured from a track's fonts, kept beside the
    // tracks likewise; the defaults for a track not measured yet.
    const midi::TrackFontMeasures& FontMeasures(const midi::CMidiTrack& track) const;
    void SetFontMeasures(int trackIndex, const midi::TrackFontMeasures& measures);

    // The player's play lists of the tracks, kept with the song object, not
    // its content (CopyFrom leaves them, the undo steps hold none).
    CSongPlayLists& PlayLists() { return m_playLists; }
    const CSongPlayLists& PlayLists() const { return m_playLists; }
    // Set when the tracks' play lists no longer match what they were made
    // from; the next snapshot makes every play list again while it is set. A
    // new song's play lists are out of date.
    bool PlayListsDirty() const { return m_playLists.OutOfDate(); }
    void SetPlayListsDirty() { m_playLists.MarkOutOfDate(); }
    void ClearPlayListsDirty() { m_playLists.MarkUpToDate(); }

    int GetPPQ() const { return m_ticksPerQuarter; }
    int GetFormat() const { return static_cast<std::uint16_t>(m_format); }

    int GetTrackCount() const { return static_cast<std::uint16_t>(m_tracks.size()); }
    // The track at the index, to read; null outside the song. Its events and
    // settings change through an edit (CSongEdit::Track), which copies it first.
    const midi::CMidiTrack* GetTrack(int index) const;
    // The track at the index as the song holds it, for holders that must keep it
    // alive to read (the player's snapshots); null outside the song.
    SharedTrack ShareTrack(int index) const;
    // The track at the index for what the program derives from its events and
    // settings and still keeps in it: the beat analysis's notation structure
    // and note fields, the scroll view's row placement, the symbol fonts' sizes
    // that follow the note font, the symbols' drawn layout, the audio engine's
    // hold on its plug-in slots, and the spare room of its lists; null outside
    // the song. Never for its events or settings: the track is the one the undo
    // history's and the player's snapshots share.
    midi::CMidiTrack* DerivedTrack(int index);
    // Settles the track at the index (model/TrackSettling.h) when it needs it
    // and no edit of the song is open: a track read from a file, before its
    // first analysis. A track that anything beside the song holds (a snapshot)
    // is replaced by a settled copy and stays as it was; an open edit settles
    // what it changed as it commits. Whether the song's track changed.
    bool SettleTrack(int index);
    int GetTrackBarCount(int index) const;
    // The entries of a track list that starts at track 1: "%d:" and the name of
    // each track after the tempo track, in order, "(隐藏)" behind a hidden one.
    std::vector<QString> TrackListTexts() const;
    void DeselectVisibleSymbols();

    // The tracks the score views show, in order, and the track editing works on.
    const std::vector<int>& GetVisibleTracks() const { return m_visibleTracks; }
    int GetCurrentTrack() const { return m_currentTrack; }
    // For an index of the song: makes it current and returns 0. Else returns the index.
    int SetCurrentTrack(int index);
    // No track is current.
    void ClearCurrentTrack() { m_currentTrack = -1; }

    // The largest tick of a last event before the End of Track over all tracks.
    int GetLastTick() const;
    // The bars the song's content needs (at most the options' measure limit), plus one.
    int GetBarCount() const;
    // The bars the ordinary (not accompaniment) tracks need, at most the measure limit.
    int GetUsedBarCount() const;

    // The page-layout records, to read; null until page layout makes them for
    // the song (through CPageRecordsDoor).
    const CSongPageRecords* GetPageRecords() const { return m_pageRecords.get(); }

    // Title texts and the tempo track.
    const CTitleTexts& GetTitle() const { return m_title; }
    // The title a new song, or a read one that names none, starts with: the
    // model knows no interface language, so the layer that does hands it in.
    void SetUntitledTitle(const QString& title) { m_untitledTitle = title; }
    const QString& GetUntitledTitle() const { return m_untitledTitle; }
    TrackPtr CreateTempoTrack();
    void WriteTitleMetas(midi::CMidiTrack& track);
    // Track 0 of the song as an edit hands it over (the edit marks the song
    // modified): every text, notice and name event goes, wherever it stands,
    // and the six title texts come in at its front, as WriteTitleMetas puts them.
    void WriteTitleEvents(midi::CMidiTrack& track) const;

    int GetMeterAndTempoText(QString& meters, QString& tempos);
    // Places every track's verses on its notes again, in note order.
    void ReapplyVerseTexts();
    // All tracks in one, for writing single-track MIDI files.
    int BuildMergedTrack();
    const midi::CMidiTrack* GetMergedTrack() const { return m_mergedTrack.get(); }
    midi::CMidiTrack* GetMergedTrack() { return m_mergedTrack.get(); }

    // The song's own parts, to read; they change through CSongWriter.
    const CMeasureInfo& GetMeasureInfo() const { return m_measureInfo; }
    // The bar grid for what the analysis, the layout and the views derive from
    // the tracks and keep in it: the measures laid out, their steps, spacings
    // and computed widths, their positions, the views' first measure. Never
    // for its meters, keys, bar lines or the widths the user sets, which
    // change through CSongWriter.
    CMeasureInfo& DerivedMeasureInfo() { return m_measureInfo; }
    const CTempoMap& GetTempoMap() const { return m_tempoMap; }
    const std::vector<TempoEventRef>& GetTempoEvents() const { return m_tempoEvents; }
    const CMarkerList& GetMarkers() const { return m_markers; }
    // The markers are an index the readers collect from the tracks' events.
    CMarkerList& GetMarkers() { return m_markers; }

    // Song-wide operations.
    // The triplet lengths at this song's ticks per quarter.
    std::array<int, 4> GetTripletLengths() const;
    // The triplet kind (0..3, 4 none) of the note-input duration index (0..6, 3 a
    // quarter note), stored as the song's.
    int UpdateTripletKind(int inputDuration);
    int GetTripletKind() const { return m_tripletKind; }
    // The grouping that keeps the bar's triplet groups together; `starts` holds,
    // per beat (or per slot for beat units 8 and 16), the index of the track's
    // triplet group that starts there, or -1.
    void GetBeatGroupsWithTriplets(const midi::CMidiTrack& track, std::vector<int>& groups, int numerator,
                                   int beatUnit, const std::vector<int>& starts) const;
    int FindMelodyTrack() const;
    void UpdateAllNotation();
    // Developer dumps of every track's events and of its export order.
    // A file that cannot be opened gives the box.
    [[nodiscard]] std::optional<platform::MessageBoxRequest> DumpEditLists(const std::filesystem::path& path) const;
    void DumpPlayLists(const std::filesystem::path& path, const std::vector<PlayRange>& ranges);

    // The default grouping of a bar's beats: one group per beat for beat units 1, 2
    // and 4, fixed groupings of twos and threes of eighth or sixteenth slots.
    // "(key name)" with the General MIDI percussion name of keys 35..81 in the
    // interface language; empty for other keys.
    static QString GetDrumKeyLabel(int key);
    static void GetBeatGroups(std::vector<int>& groups, int numerator, int beatUnit, int variant);
    // The augmentation dots and duration lines of a length in splits.
    static std::pair<int, int> DecodeBeatSplit(int splits);

private:
    friend class CSongEdit;
    // The mutators below and the song's own parts reach only these: an edit,
    // which keeps what the song was first, and the builder of a song no
    // snapshot shares yet (CSongWriter's holders); the bar grid and the tempo
    // map change their events in the tempo track for a caller that holds the
    // song through one of them.
    friend class CSongWriter;
    friend class CSongBuilder;
    friend class CMeasureInfo;
    friend class CTempoMap;
    friend class CPageRecordsDoor;

    // The track at the index as the song holds it, to put back or to play.
    TrackPtr ShareOwnTrack(int index) const;
    // Empties the song and builds a tempo track and track 1; returns track 1.
    midi::CMidiTrack* NewSong();
    // Makes this song a copy of another that shares the other's tracks.
    int CopyFrom(const CMusicScore& other);
    // Refuses (returning false, changing nothing) values below the minimum.
    bool SetPPQ(int ticksPerQuarter);
    void SetFormat(int format) { m_format = format; }
    // Puts a track this song shared back at the index (an edit that failed
    // returns to the track it copied); false, changing nothing, outside the song.
    bool PutTrackBack(int index, TrackPtr track);
    // Adds a track at the end; returns its index, or -1 (adding nothing) when the
    // song already holds kMaxTrackCount tracks.
    int AppendTrack(TrackPtr track);
    // Takes the track out of the song, the later ones moving down by one (a
    // snapshot that holds it keeps it); false for an index outside the tracks.
    bool RemoveTrack(int index);
    // Drops every track from the song (a track still held elsewhere lives on);
    // 0 when there were none.
    int ClearTracks();
    void RemoveAccompanimentTracks();

    // Swaps the track with the next (previous) one; the new index, -1 when it
    // cannot move. The symbols keep their track numbers: the tracks may be the
    // ones snapshots hold, so the caller renumbers copies (RenumberTrackSymbols).
    int MoveTrackDown(int index);
    int MoveTrackUp(int index);
    // Gives every track's symbols the track's index.
    int RenumberTrackSymbols();
    // Rescales every event's tick and delta to another ticks per quarter.
    void RescaleTicks(int ticksPerQuarter);
    void SetVisibleTracks(std::vector<int> tracks) { m_visibleTracks = std::move(tracks); }
    // Every track but the tempo track shown, in order; track 1 current when none is.
    void ShowAllTracks();
    // Gives every track without a name (the tempo track aside) its
    // UnnamedTrackName. A name is an event at the track's start, which moves
    // every later event's index: name before the measures are analysed. How
    // many were named.
    int NameUnnamedTracks();
    // What a read or imported song is prepared with, and the defaults of its new tracks.
    void SetDefaultNotation();
    // New tracks take the settings part of the given ones, fonts included.
    void SetDefaultNotationFrom(const midi::NotationSettings& settings) {
        m_defaultNotation.CopySettingsFrom(settings);
    }
    void ImportTitle(int noticeOnly);
    // After a file was read: format 0 split, a tempo track, the title, the track
    // caches, the bar grid's changes, note pairing, tempos and markers.
    int PrepareLoadedSong(int noticeOnly);
    // Places each track's verse texts read from a score file on its notes.
    void ApplyLoadedVerseTexts();
    // Turns a format-0 song of one track into a tempo track and one track per used
    // channel; the track count. Another song is refused with 0 and the box.
    platform::Reported<int> SplitFormat0();
    // For an imported MIDI file whose key does not come from its events: the key
    // whose numbered notation needs the fewest accidentals in the melody; returns
    // the key shift chosen. The caller decides whether the choice runs at all.
    int AutoSelectKey();
    int AssignTrackChannels();
    // Gives the tracks on the drum channel (9) whose clef is still automatic the
    // one-line percussion clef, from measure 0: a MIDI file names no clef, and
    // the automatic choice would write drum keys as pitches. How many got it.
    int GiveDrumTracksPercussionClef();

    // The track at the index to change in place; null outside the song.
    midi::CMidiTrack* OwnTrack(int index);
    // Whether nothing but the song holds the track at the index (no snapshot).
    bool HoldsAlone(int index) const;

    // Copy-on-write, for an edit: the track at the index is replaced by a fresh
    // copy, which is returned or changed by the edit; the old object stays with
    // its other holders.
    int CopyTrackForEdit(int index, bool withSymbolEvents);
    midi::CMidiTrack* CopyCurrentTrackForEdit();
    int CopyAllTracksForEdit();

    TrackPtr NewTrack();
    void ReportModified() const;
    static void RemoveTitleMetas(midi::CMidiTrack& track);
    void InsertTitleMetas(midi::CMidiTrack& track) const;
    int LastTickOf(bool ordinaryTracksOnly) const;
    // A tempo track at the front when track 0 carries channel messages and the
    // song holds fewer than kTrackLimit tracks.
    void EnsureTempoTrack();
    // Moves the tempo changes of every track into track 0; the tempo tracks
    // keep their End of Track where their rule puts it.
    void GatherTempoChanges();
    bool HasRoomForTrack() const { return m_tracks.size() < kMaxTrackCount; }

    CTitleTexts m_title;
    QString m_untitledTitle = CTitleTexts::StartingTitle();
    std::unique_ptr<CSongPageRecords> m_pageRecords;
    CMeasureInfo m_measureInfo;
    std::vector<TempoEventRef> m_tempoEvents;
    CTempoMap m_tempoMap;
    CMarkerList m_markers;
    midi::NotationSettings m_defaultNotation;
    std::vector<TrackPtr> m_tracks;
    std::vector<int> m_visibleTracks;
    std::int32_t m_currentTrack = -1;
    std::unique_ptr<midi::CMidiTrack> m_mergedTrack;
    std::uint16_t m_ticksPerQuarter = 96;
    std::int32_t m_format = 1;
    std::int32_t m_tripletKind = 2;
    SongOptions m_options;
    PatchLookup m_patchLookup;
    CSongObserver* m_observer = nullptr;
    // Forgets the derived data of tracks nothing holds any more.
    void DropGoneDerived();

    CSelectionMarks m_selection;
    CDrawnArcLevels m_arcLevels;
    CByTrackObject<midi::TrackFontMeasures> m_fontMeasures;
    CSongPlayLists m_playLists;
    // How many edits of the song are open (CSongEdit counts itself in).
    int m_openEdits = 0;
};

// Page layout's road to the records it keeps with the song (derived from the
// song, kept in it so that the undo snapshots carry them): the records, made
// by the layout the first time it needs them, and the title texts its title
// block shows and writes back.
class CPageRecordsDoor {
public:
    explicit CPageRecordsDoor(CMusicScore& song) : m_song(song) {}

    CSongPageRecords* Records() const { return m_song.m_pageRecords.get(); }
    void SetRecords(std::unique_ptr<CSongPageRecords> records) const { m_song.m_pageRecords = std::move(records); }
    CTitleTexts& TitleTexts() const { return m_song.m_title; }

private:
    CMusicScore& m_song;
};
