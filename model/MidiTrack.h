#pragma once

#include "model/ChordBase.h"
#include "model/Clef.h"
#include "model/EventList.h"
#include "model/MidiOutSink.h"
#include "model/NotationSettings.h"
#include "model/NotationStructure.h"
#include "model/PlayRange.h"
#include "model/SymbolBase.h"
#include "model/TrackPluginSlots.h"
#include "model/TrackRowSpan.h"
#include "model/TrackTranspose.h"
#include "model/TripletGroups.h"

#include "platform/Rect.h"
#include "platform/Reported.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CMeasureInfo;
class CMusicScore;
struct SongOptions;

namespace midi {

class CMetaMessage;

// One bar's notation values of a track: a hidden flag, the row painter's slur
// level count, a spare value and the stem setting.
struct TrackBarRecord {
    static constexpr std::size_t kHiddenWord = 0;
    // How many chord layers the bar's highest slur stands over, as last drawn.
    static constexpr std::size_t kArcLevelWord = 1;
    std::array<std::int32_t, 4> values{};
    std::int32_t rowOffset = 0;
};

// Where the scroll view's layout put the track's rows: the y and height below
// it of its numbered-notation row and of its staff row, and the room each
// keeps above its y.
struct ScrollRowMetrics {
    std::int32_t numberedY = 0;
    std::int32_t numberedHeight = 0;
    std::int32_t staffY = 0;
    std::int32_t staffHeight = 0;
    std::int32_t numberedMargin = 0;
    std::int32_t staffMargin = 0;

    // The base y of the numbered-notation row (kind 1) or of the staff row.
    int BaseY(int rowKind) const { return rowKind == 1 ? numberedY : staffY; }
};

// One syllable of a lyric line, at the grid position of the note that carries it.
struct LyricSyllable {
    std::int32_t measure = -1;
    std::int32_t beat = -1;
    std::int32_t step = -1;
    QString text;
};

// One lyric line of a track.
struct LyricVerse {
    std::int32_t offset = 0;
    std::int32_t settings = 0;
    std::vector<LyricSyllable> syllables;
};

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

// A note of the song: the track index and the edit-list index of its note on.
struct NoteRef {
    std::int32_t track = -1;
    std::int32_t eventIndex = -1;
    friend bool operator==(const NoteRef&, const NoteRef&) = default;
};
using NotePair = std::pair<NoteRef, NoteRef>;

class CMidiTrack;

// Makes the slur symbol that joins two notes of a track; the symbols subsystem
// provides it to the import.
class CSlurBuilder {
public:
    virtual ~CSlurBuilder() = default;
    virtual std::unique_ptr<CSymbolBase> BuildSlur(const CMidiTrack& track, const NotePair& notes) = 0;
};

// One program change of a track, with the bank selects at its tick.
struct ProgramChangeInfo {
    std::int32_t eventIndex = 0;
    std::int32_t instrument = -1;
    std::int32_t program = 0;
    std::int32_t bankMsb = -1;
    std::int32_t bankLsb = -1;
    std::int32_t bar = 0;
    std::int32_t beat = 0;
};

// What the mixer shows of a track.
// One event of the export order of a track: the tick it is written at and its
// edit-list event.
struct ExportEventRef {
    std::int32_t tick = 0;
    std::int32_t delta = 0;
    std::int32_t event = 0;
};

struct MixerSettings {
    std::int32_t enabled = 1;
    std::int32_t program = -1;
    std::int32_t volume = -1;
    std::int32_t pan = -1;
};

// Which notes a range deletion may remove; the editing selection implements it.
class CPitchRangeFilter {
public:
    virtual ~CPitchRangeFilter() = default;
    virtual bool IsInPitchRange(const CChannelMessage& message) const = 0;
};

// One track of a song: its edit list of timed events, always closed by an End of
// Track event, its play list, score symbols, lyric verses and notation settings,
// and cached values of its channel, program, volume, pan and name. The track owns
// its events' messages and its symbols.
class CMidiTrack {
public:
    static constexpr int kVerseCount = 25;

    explicit CMidiTrack(CMusicScore* song);
    CMidiTrack(const CMidiTrack&) = delete;
    CMidiTrack& operator=(const CMidiTrack&) = delete;

    CMusicScore* GetSong() const { return m_song; }

    // Life cycle and copying.
    void InitNewTrack(const QString& name, int accompanimentKind);
    void ApplyNotationDefaults();
    void ResetVerses();
    // Frees the events and symbols; the track stays usable. Returns 1.
    int Clear();
    // Makes this track a copy of the source; events generated by score symbols
    // are copied only with the flag set. Returns 1.
    int CopyFrom(const CMidiTrack& source, bool withSymbolEvents);

    // Cached values, each recomputed from the edit list.
    int GetEventCount() const { return static_cast<int>(m_events.size()); }
    QString GetName();
    int UpdateChannel();
    int GetFirstProgram();
    int GetPan();
    int GetVolume();
    int GetMixerSettings(MixerSettings& settings);
    // A track of meta and system-exclusive events alone is a tempo track: it is
    // flagged so and ends as the rule below says.
    int IsTempoTrack();
    // The one rule for a tempo track's End of Track wherever a song is read or
    // prepared: it stands at tick 0 whatever the track holds, its delta leading
    // back from the event before it, so that a song and its export read back
    // alike. A track not flagged as a tempo track is left as it is.
    void ApplyTempoTrackEnd();
    int PrepareLoadedTrack();

    int GetChannel() const { return m_channel; }
    // Stores the cached channel without touching the messages.
    void SetChannel(int channel) { m_channel = channel; }
    int GetProgram() const { return m_program; }
    int GetTempoTrackFlag() const { return m_tempoTrack; }
    int GetTransposition() const { return m_transposition; }
    int GetVisible() const { return m_visible; }
    void SetVisible(int visible) { m_visible = visible; }
    bool IsAccompaniment() const { return m_accompanimentKind != -1; }
    int GetAccompanimentKind() const { return m_accompanimentKind; }
    void SetAccompanimentKind(int kind) { m_accompanimentKind = kind; }
    int GetBankMode() const { return m_bankMode; }
    void SetBankMode(int mode) { m_bankMode = mode; }

    // Program list; in bank mode 1 the song's patch lookup gives the instruments.
    void RebuildProgramList();
    const std::vector<ProgramChangeInfo>& GetProgramList() const { return m_programList; }
    int FindProgramChangeAt(int tick) const;
    int FindProgramChangeInBar(int bar) const;

    // Accompaniment parts: deletes the notes and pitch bends the engine wrote.
    int RemoveGeneratedNotes();
    // Empties both pattern arrays, then removes the generated notes; only for an
    // accompaniment track (0 otherwise).
    int ResetAccompanimentPart();
    // The patterns of a drum part (kind 0) and of a chord part (positive kinds),
    // each kept in ascending start-tick order.
    std::vector<CDrum>& GetDrumPatterns() { return m_drumPatterns; }
    const std::vector<CDrum>& GetDrumPatterns() const { return m_drumPatterns; }
    std::vector<CChord>& GetChordPatterns() { return m_chordPatterns; }
    const std::vector<CChord>& GetChordPatterns() const { return m_chordPatterns; }
    // The second name of the pattern that starts exactly at the bar's start:
    // a drum pattern on channel 9, else a chord pattern. Empty when none, and for
    // a bar outside the song's bar grid.
    QString GetPatternNameAt(int bar) const;

    CTrackPluginSlots& GetPluginSlots() { return m_pluginSlots; }
    const CTrackPluginSlots& GetPluginSlots() const { return m_pluginSlots; }

    // Transposition: moves every note by the difference to the target; returns 1
    // when notes changed. TransposeNote moves one note with its note off. Notes
    // are respelled as the song's options spell them.
    int SetTransposition(int semitones);
    void TransposeNote(int index, int semitones);
    CTrackTranspose& GetTranspose() { return m_transpose; }
    const CTrackTranspose& GetTranspose() const { return m_transpose; }

    // The numbered notation of every note on, from its pitch and its display key,
    // spelled as the song's options say.
    void UpdateNotation();
    // The pitch of every paired note from its notation and key of entry.
    void UpdatePitchesFromNotation();

    // The play list: the edit list's events, shared, and the notes the score
    // symbols play (see PlayList); its size.
    int BuildPlayList();
    // For a score symbol building the play list: adds a note on (and its note off,
    // its length later) that the track keeps; the note on's index in the play
    // list, or -1 (adding nothing) when the event is not a note on.
    int AddPlayNote(int tick, CMidiEvent&& note);
    // The export order of the events over the song's play order (PlayOrder),
    // which the caller finds once for all tracks.
    void BuildExportList(const std::vector<PlayRange>& order);
    const std::vector<ExportEventRef>& GetExportList() const { return m_exportList; }
    // The body of the track's standard MIDI file chunk, which starts without a
    // running status: the events in the play order when it holds two or more
    // ranges, else the edit list as it stands.
    void WriteMidiEvents(std::ostream& os, const std::vector<PlayRange>& order);
    void FindEventsInRange(int a, int b, int& first, int& last) const;
    void DumpExportList(std::ostream& os) const;

    // Triplet groups, found again from the note lengths by every analysis while
    // the song's options look for them.
    void RebuildTripletGroups();
    CTripletGroups& GetTripletGroups() { return m_tripletGroups; }
    const CTripletGroups& GetTripletGroups() const { return m_tripletGroups; }

    // Queries on the notation structure.
    int IsBarEmpty(int bar) const;
    int AreBarsEmpty(int firstBar, int lastBar) const;
    int BeatHasPitch(int bar, int beat, int step, const CNoteOnMessage& note) const;
    static int FindChordNoteY(std::span<const AnalysisChordNote> members);
    int GetBarYOffset(int bar, int mode) const;
    int GetStaffExtent(int firstBar, int lastBar, bool above) const;
    // What the page layout reserves for the track's rows over a bar range. The
    // room its chords take above the numbered-notation row.
    int GetNumberedTopExtent(int firstBar, int lastBar) const;
    // The room above a row (mode 1 numbered notation, 2 staff): its notes' or
    // its score symbols' of that row, whichever reach further up.
    int GetSymbolsTopMargin(int firstBar, int lastBar, int mode) const;
    // The room under the numbered-notation row (lyrics, symbols) and under the
    // staff row (low notes, lyrics, symbols).
    int GetRowTopExtent(int firstBar, int lastBar) const;
    int GetRowBottomExtent(int firstBar, int lastBar) const;
    // How far the symbols of the placement with ticks in [fromTick, toTick)
    // reach from their row, graphs and lines aside; at least 0.
    int GetSymbolsReach(int fromTick, int toTick, int placement) const;
    // No note in the bars; a range that the table clamps to one bar, or that
    // ends at bar 0, is never blank.
    bool IsBarRangeBlank(int firstBar, int lastBar) const;
    // The rows' rectangle within a source rectangle: part 1 the numbered-notation
    // row, 2 the staff row, 0 the rows the song's score type shows.
    platform::Rect GetRowRect(const platform::Rect& source, int part) const;
    platform::Rect GetRowHeaderRect(const platform::Rect& source, int part) const;
    platform::Rect GetRowBodyRect(const platform::Rect& source, int part) const;
    // The extents of the track's two rows for the instrument groups, tagged with
    // the value; with numberedOnly only the numbered-notation half is shown, else
    // the rows the song's score type shows.
    void FillRowGeometry(TrackRowSpan& span, int numberedOnly, int value) const;
    // The colour of the numbered-notation digits.
    std::uint32_t GetNoteColor() const { return m_notation.noteFont.GetTextColor(); }
    void SetNoteColor(std::uint32_t colour) { m_notation.noteFont.SetTextColor(colour); }

    // The notation structure that the beat analysis leaves in the track.
    NotationStructure& GetNotationStructure() { return m_notationStructure; }
    const NotationStructure& GetNotationStructure() const { return m_notationStructure; }
    void ClearNotation() { m_notationStructure.clear(); }
    int GetMaxChordSize() const { return m_maxChordSize; }
    void SetMaxChordSize(int size) { m_maxChordSize = size; }

    // Event editing.
    int FindEventIndex(int tick, int afterEqual) const;
    int InsertEvent(int tick, CMidiEvent&& event, int afterEqual);
    int InsertEventAt(int index, int tick, CMidiEvent&& event);
    // Appends the event its delta after the last one (a file's events come in
    // order); false, appending nothing, when its tick would pass kMaxTick.
    bool AppendEvent(CMidiEvent&& event);
    // A file's End of Track follows the last event by its own delta; false,
    // changing nothing, when its tick would pass kMaxTick.
    bool SetEndOfTrackDelta(int delta);
    int InsertNote(int tick, CMidiEvent&& event);
    // Notes are refused without force, and the End of Track always. Returns
    // whether the event was deleted.
    bool DeleteEvent(int index, int force);
    void DeleteNote(int index);
    int FindNoteOff(const CNoteOnMessage& noteOn, int index) const;
    int FindNoteOffFor(int key, int index);
    int Normalize();
    void UpdateNote(int index, const CNoteOnMessage& values);
    void SetNoteVelocity(int index, int velocity);
    // Deletes what lies in [min(a, b), max(a, b)) but the track's header events;
    // notes only when the filter (if any) lets their key pass. Closing the gap
    // shifts what follows earlier; the box of a failed shift, if any.
    [[nodiscard]] std::optional<platform::MessageBoxRequest> DeleteEventsInRange(
        int a, int b, int closeGap, const CPitchRangeFilter* filter = nullptr);
    // Shift the events from the tick on by the ticks; 1 when they moved, 0 when
    // the shift was refused. A failure while shifting gives 0 and the box.
    platform::Reported<int> ShiftEventsLater(int from, int ticks);
    platform::Reported<int> ShiftEventsEarlier(int from, int ticks);
    // Takes the events over, placing each at to + (tick - from) × scale.
    int PasteEvents(int to, int from, float scale, EventList&& events);
    int AssignChannel(int channel);
    static int SetChannelOfMessages(int channel, EventList& events);
    int SetName(const QString& name);
    // The controller is sent to the preview's port at once when it has one.
    int SetPan(int value, int position, const MidiPreview& preview);
    int SetVolume(int value, int position, const MidiPreview& preview);
    CChannelMessage* SetProgramAt(int tick, int program, int bankMsb, int bankLsb);
    int DeleteProgramChangesAt(int tick);
    void AddDelta(int index, int ticks);
    int HasNoteOnInRange(int from, int to) const;
    int FindNoteAtTick(int tick, int mode) const;
    // The bars up to the last event, at most the song's measure limit.
    int GetBarCount() const;

    // Developer dumps.
    void DumpEvents(std::ostream& os, int first, int last) const;
    static void DumpEventList(std::ostream& os, const EventList& events);

    // Room for that many events, for a reader that knows about how many come.
    void ReserveEvents(std::size_t count) { m_events.reserve(count); }
    EventList& GetEvents() { return m_events; }
    const EventList& GetEvents() const { return m_events; }
    const PlayList& GetPlayList() const { return m_playList; }

    std::vector<std::unique_ptr<CSymbolBase>>& GetSymbols() { return m_symbols; }
    const std::vector<std::unique_ptr<CSymbolBase>>& GetSymbols() const { return m_symbols; }

    // Score symbols, kept in tick order. Spanning symbols move their end tick
    // together with their tick.
    // Before the symbols of the same tick.
    int InsertSymbol(std::unique_ptr<CSymbolBase> symbol);
    void DeleteSymbol(int index);
    // First and last index of the symbols in [from, to); both -1 when none.
    void FindSymbolsInRange(int from, int to, int& first, int& last) const;
    // With closeGap the later symbols move back by the range's length.
    void DeleteSymbolsInRange(int a, int b, int closeGap);
    void ShiftSymbolsLater(int from, int ticks);
    // Moves the symbols from `from` to `to`, stretching times by scale, and takes them.
    int PasteSymbols(int to, int from, float scale, std::vector<std::unique_ptr<CSymbolBase>> symbols);
    int SetSymbolColorInRange(int from, int to, std::uint32_t colour);
    // Only signs (kinds 1 and 12) have a size.
    int SetSymbolSizeInRange(int from, int to, int size);
    int MoveSymbolsInRange(int from, int to, float dx, float dy);
    int SetSymbolsTrackIndex(int index);
    // Fills out (emptied first) with the indices of the symbols drawn in the
    // rows of the placement whose tick span meets the measures from first to
    // last: from the first tick of the first to the last step of the last's
    // last beat. Nothing when last is before first or not a measure of the grid.
    void CollectSymbolsInMeasures(std::vector<int>& out, const CMeasureInfo& grid, int firstMeasure, int lastMeasure,
                                  int placement) const;
    // Gives a copy of the font to every free note (kind 7: its text font) or
    // every ornament (kind 8: its digit font) of the track and realises it
    // again; returns how many symbols changed, 0 for any other kind.
    int ApplySymbolFont(CScoreFont& font, int kind);
    // The bar's stem setting (values[3]): 1 stems down, 2 stems up, else
    // automatic; 0 for a bar without a record.
    int GetBarStemSetting(int bar) const;
    std::vector<TrackBarRecord>& GetBarRecords() { return m_barRecords; }
    const std::vector<TrackBarRecord>& GetBarRecords() const { return m_barRecords; }
    // Verse texts read from a score file, one per stored verse, until the song
    // places them on the notes.
    std::vector<QString>& GetLoadedVerseTexts() { return m_loadedVerseTexts; }
    std::vector<LyricVerse>& GetVerses() { return m_verses; }
    const std::vector<LyricVerse>& GetVerses() const { return m_verses; }

    // Lyric verses. A verse's text is its syllables, each followed by "/".
    // Verse numbers outside the 25 raise std::out_of_range.
    QString GetVerseText(int verse) const;
    QString GetVerseTextPart(int verse, int count) const;
    // Splits the text at "/" and places the syllables on the notes in order;
    // syllables beyond the notes stay unplaced (-1).
    void SetVerseText(const QString& text, int verse);
    // Verse 0 from the Lyric events, and back.
    void ImportLyricEvents();
    void WriteVerseToLyricEvents();
    // One syllable per note in every verse that has syllables, empty where none was.
    void RealignVerses();
    // The first syllable at or after the cursor tick, or the last one.
    int GetSyllableAtCursor(int verse, int cursorTick) const;
    int CountUsedVerses() const;
    void UpdateVerseCount();

    // The events and symbols of [from, to) for the clipboard: notes (on and off,
    // when their off is found and their key passes the filter), pitch bends and
    // symbols. Returns the bytes their records need in the context.
    int CollectSelection(int from, int to, std::vector<int>& events, std::vector<int>& symbols,
                         const FileContext& context, const CPitchRangeFilter* filter = nullptr) const;

    // MusicXML import: the lyrics and marks of one imported note at the tick.
    void AddImportedNote(int tick, int value, const std::vector<ImportedLyric>& lyrics,
                         const std::vector<ImportedMark>& marks);
    // Pairs each start mark with the next end mark that has a note and adds a
    // slur over every pair.
    void BuildImportMarkSymbols(int trackIndex, CSlurBuilder& slurs);
    // The note on at the mark's position; -1 when none.
    int FindEventIndexAtMark(const ImportMark& mark) const;
    const std::vector<ImportMark>& GetImportMarks() const { return m_importMarks; }
    const std::vector<NotePair>& GetMarkPairs() const { return m_markPairs; }
    NotationSettings& GetNotation() { return m_notation; }
    const NotationSettings& GetNotation() const { return m_notation; }

    int GetShowBarLines() const { return m_showBarLines; }
    void SetShowBarLines(int show) { m_showBarLines = show; }
    int GetStaffBaseline() const { return m_staffBaseline; }
    int GetStaffAbove() const { return m_staffAbove; }
    int GetStaffBelow() const { return m_staffBelow; }
    int GetStaffLineSpacing() const { return m_staffLineSpacing; }
    int GetTrackClef() const { return m_trackClef; }
    void SetTrackClef(int clef) { m_trackClef = clef; }
    CClef& GetClefs() { return m_clefs; }
    const CClef& GetClefs() const { return m_clefs; }
    // The clef in effect at the bar when a change is drawn there, else -1.
    int GetClefChange(int bar) const;
    // Written by the scroll view's layout of the track rows.
    const ScrollRowMetrics& GetScrollRowMetrics() const { return m_scrollRows; }
    void SetScrollRowMetrics(const ScrollRowMetrics& metrics) { m_scrollRows = metrics; }
    // The scroll view's layout: the metrics, and the rows' rectangles
    // (GetRowRect) from the same y, margins and heights.
    void PlaceScrollRows(const ScrollRowMetrics& metrics);

private:
    int TicksPerQuarter() const;
    // The song's options; a track without a song has the starting values.
    const SongOptions& Options() const;
    // The channel for messages the track makes itself: its own, or 0 until it has one.
    int MessageChannel() const { return m_channel >= 0 ? m_channel : 0; }
    // The half of the staff gap above and below a staff row, by the score type.
    int StaffGap() const;
    CMetaMessage* FirstMeta(int type) const;
    CChannelMessage* FirstController(int number) const;
    int SetController(int number, int value, int position, const MidiPreview& preview);
    // Whether the event is part of the header a shift leaves at tick 0.
    static bool IsHeaderEvent(const CMidiEvent& event);
    // The event that a shift of time at `from` moves; -1 when none.
    int FindShiftEvent(int from) const;
    // Recomputes the ticks from the deltas and puts back the note offs that a
    // shift at `shiftIndex` left in front of it.
    void RepairAfterShift(int shiftIndex, int oldTick);
    platform::Reported<int> ShiftEvents(int from, int ticks, bool later);
    // Applies the operation to every symbol in [from, to); 0 when the track has none.
    template <class Operation>
    int ForSymbolsInRange(int from, int to, Operation operation);

    CMusicScore* m_song;
    CTrackPluginSlots m_pluginSlots;
    std::vector<TrackBarRecord> m_barRecords;
    std::vector<LyricVerse> m_verses;
    std::vector<QString> m_loadedVerseTexts;
    std::vector<ImportMark> m_importMarks;
    std::vector<NotePair> m_markPairs;
    NotationStructure m_notationStructure;
    std::int32_t m_maxChordSize = 1;
    NotationSettings m_notation;
    std::int32_t m_showBarLines = 1;
    CTrackTranspose m_transpose;
    std::int32_t m_staffBaseline = 0;
    std::int32_t m_staffAbove = 0;
    std::int32_t m_staffBelow = 0;
    std::int32_t m_staffLineSpacing = 8;
    std::int32_t m_trackClef = -1;
    CClef m_clefs;
    ScrollRowMetrics m_scrollRows;
    void ClearPlayList();
    // Keeps an event a symbol added to the play list; where it stays.
    const CMidiEvent* KeepPlayEvent(CMidiEvent&& event);

    PlayList m_playList;
    // The events the symbols added to the play list, each where the list points.
    std::vector<std::unique_ptr<CMidiEvent>> m_symbolPlayEvents;
    EventList m_events;
    std::int32_t m_visible = 1;
    std::int32_t m_channel = -1;
    std::int32_t m_program = -1;
    std::int32_t m_tempoTrack = 0;
    std::int32_t m_transposition = 0;
    std::int32_t m_volume = -1;
    std::int32_t m_pan = -1;
    QString m_name;
    std::vector<std::unique_ptr<CSymbolBase>> m_symbols;
    std::int32_t m_accompanimentKind = -1;
    std::vector<CDrum> m_drumPatterns;
    std::vector<CChord> m_chordPatterns;
    std::vector<ProgramChangeInfo> m_programList;
    std::vector<ExportEventRef> m_exportList;
    CTripletGroups m_tripletGroups;
    std::int32_t m_bankMode = 0;
};

} // namespace midi
