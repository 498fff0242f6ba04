#pragma once

#include "layout/PagesManager.h"
#include "model/MidiTrack.h"
#include "model/NotationLayout.h"
#include "model/TimeGrid.h"
#include "model/NoteCodeItem.h"
#include "model/TrackQuantizer.h"
#include "playback/mixer/Mixer.h"
#include "platform/Rect.h"
#include "render/ScoreHost.h"
#include "platform/Reported.h"
#include "shell/InstrumentScript.h"
#include "shell/LateDurationInput.h"
#include "shell/PreviewSound.h"
#include "shell/RecentFileList.h"
#include "shell/ScoreViewPeers.h"
#include "shell/UserSettings.h"
#include "symbols/catalogue/SymbolsLibrary.h"

#include <QPoint>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace midi {
class CMidiOutSink;
class CMidiTrack;
class CNoteOnMessage;
} // namespace midi
class CDocumentObserver;
class CDrawContext;
class CScoreViews;
class CEditSelection;
class CSongDocument;
class CSongEdit;
class CTransportControl;
class CMeasureInfo;
class CMusicScore;
class CMultiRow;
class CPluginHost;
class CSymbolRow;
class CSymbolScene;
struct TripletGroup;
namespace gdi {
class CDcState;
}

// A note message held by value: copying the holder copies the note. A silent
// note (key 60, velocity 0) until another is set.
class CHeldNote {
public:
    CHeldNote();
    ~CHeldNote();
    CHeldNote(const CHeldNote& other);
    CHeldNote& operator=(const CHeldNote& other);
    void Set(const midi::CNoteOnMessage& note);
    midi::CNoteOnMessage& Get() const { return *m_note; }

private:
    std::unique_ptr<midi::CNoteOnMessage> m_note;
};

// The application state: one object for the process.
class Global {
public:
    static Global& Instance();

    Global(const Global&) = delete;
    Global& operator=(const Global&) = delete;

    // The form the app chose for the next save: 860 after a ".jp860" name, else 0.
    std::uint16_t OlderFormWriteVersion() const { return m_state.m_olderFormWriteVersion; }
    void SetOlderFormWriteVersion(std::uint16_t version) { m_state.m_olderFormWriteVersion = version; }

    // The program's product variant: 0 this program, 1 the second product variant,
    // whose settings and default symbols have files of their own.
    std::int32_t ProductVariant() const { return m_state.m_productVariant; }
    void SetProductVariant(std::int32_t variant) { m_state.m_productVariant = variant; }

    // The note-input accidental: 1 flat, 2 none, 3 sharp. It also chooses how a
    // pitch is spelled in numbered notation.
    enum InputAccidental : std::int32_t { kInputFlat = 1, kInputNatural = 2, kInputSharp = 3 };
    std::int32_t InputAccidental() const { return m_state.m_inputAccidental; }
    void SetInputAccidental(std::int32_t accidental) { m_state.m_inputAccidental = accidental; }

    // What the application is doing; while the song plays the views truncate the
    // play position to its grid step instead of rounding it.
    enum WorkMode : std::int32_t {
        kWorkNormal = 0,
        kWorkNoteInput = 1,
        kWorkSymbols = 2,
        kWorkLyrics = 3,
        kWorkDelete = 4,
        kWorkPlaying = 5,
        kWorkRecording = 6
    };
    // Set on the window thread; other threads may read it.
    std::int32_t GetWorkMode() const {
        return std::atomic_ref<std::int32_t>(const_cast<std::int32_t&>(m_state.m_workMode)).load();
    }
    // Stores the mode alone, without the mode windows: the transport, as the
    // playback engine reports playing or recording.
    void StoreWorkMode(std::int32_t mode) { std::atomic_ref<std::int32_t>(m_state.m_workMode).store(mode); }
    // Switches the user's mode: modes 0 to 4 are stored and the document host
    // shows the tool windows of the mode; every value but 0 ends the preview mode.
    void SetWorkMode(std::int32_t mode);

    // The view the score is edited in. Setting 1 or 2 stores it; 0 hides both
    // score views; the document host shows the windows and updates the commands.
    enum EditingView : std::int32_t { kNoView = 0, kScrollView = 1, kPageView = 2 };
    std::int32_t GetEditingView() const { return m_state.m_editingView; }
    void SetEditingView(std::int32_t view);
    bool IsPageViewActive() const { return m_state.m_editingView == kPageView; }
    // The vertical scroll offset of the editing view: the page container's, or
    // the scroll view's as the score views give it.
    int GetActiveViewScrollY(const CScoreViews& views) const;
    // While set, the rows hide what is not printed and draw nothing past the song's end.
    std::int32_t PreviewMode() const { return m_state.m_previewMode; }
    void SetPreviewMode(std::int32_t flag) { m_state.m_previewMode = flag; }
    // The page form's preview check box as the user left it; the preview mode
    // follows it whenever the form reads the box again.
    std::int32_t SavedPreview() const { return m_state.m_savedPreview; }
    void SetSavedPreview(std::int32_t flag) { m_state.m_savedPreview = flag; }
    // The measure from which bar lines are left out while previewing; the
    // score rows set it to the song's measure count before they draw.
    std::int32_t LastMeasureToDraw() const { return m_state.m_lastMeasureToDraw; }
    void SetLastMeasureToDraw(std::int32_t measure) { m_state.m_lastMeasureToDraw = measure; }

    // The transport of the main frame (play, stop, record, measure steps,
    // audition); it installs itself (not owned). Null while there is none.
    CTransportControl* Transport() const { return m_state.m_transport; }
    void SetTransport(CTransportControl* transport) { m_state.m_transport = transport; }
    // Pauses while the song plays and is not paused, else plays; nothing without
    // a transport.
    void TogglePlayback() const;
    // A key pressed in a score view (a Qt::Key code with the event's modifiers),
    // carried out by the work mode's tool as the key map says
    // (shell/ScoreKeyMap.h), through the tools the peers name; nothing without
    // them. A key held down acts once. The result of Undo and Redo, else 0.
    int OnKeyDown(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);

    // Long operations that change how the views follow each edit.
    enum BatchState : std::int32_t {
        kBatchIdle = 0,
        kBatchNoteDrag = 1,   // notes are dragged in the scroll view
        kBatchImport = 2,     // a MusicXML file is imported, in the scroll view
        kBatchNoteCodes = 3   // typed note codes: no refresh or scrolling after each note
    };
    std::int32_t GetBatchMode() const { return m_state.m_batchState; }
    // Entering the import state brings the scroll view forward first.
    void SetBatchMode(std::int32_t state);

    // Set when every view has to be redrawn before the next recording starts (the
    // end of a recording and the keyboard windows set it).
    std::int32_t ViewRefresh() const { return m_state.m_viewRefresh; }
    void SetViewRefresh(std::int32_t flag) { m_state.m_viewRefresh = flag; }

    // The cursor tick shared by the views and the transport.
    std::int32_t CursorTick() const { return m_state.m_cursorTick; }
    void SetCursorTick(std::int32_t tick) { m_state.m_cursorTick = tick; }
    // The song's end as Go to End last found it; the views that follow playback
    // compare the play position with it.
    std::int32_t SongEndMarkTick() const { return m_state.m_songEndMarkTick; }
    void SetSongEndMarkTick(std::int32_t tick) { m_state.m_songEndMarkTick = tick; }
    // Added to the place of every bar number on the pages, in pixels.
    float BarNumberDX() const { return m_state.m_barNumberDX; }
    float BarNumberDY() const { return m_state.m_barNumberDY; }
    void SetBarNumberOffset(float dx, float dy) {
        m_state.m_barNumberDX = dx;
        m_state.m_barNumberDY = dy;
    }

    // The note-input state.
    // The duration index 0..6 (3 a quarter note).
    std::int32_t InputDuration() const { return m_state.m_inputDuration; }
    void SetInputDuration(std::int32_t index) { m_state.m_inputDuration = index; }
    // The octave of typed and clicked notes (shown to the user less 5) and the
    // duration modifier (0 none, 1 dotted, 2 double-dotted).
    std::int32_t InputOctaveShift() const { return m_state.m_inputOctaveShift; }
    void SetInputOctaveShift(std::int32_t shift) { m_state.m_inputOctaveShift = shift; }
    std::int32_t InputDurationModifier() const { return m_state.m_inputDurationModifier; }
    void SetInputDurationModifier(std::int32_t modifier) { m_state.m_inputDurationModifier = modifier; }
    // Set while triplet input is on; triplet groups are looked for only then.
    std::int32_t TripletsInUse() const { return m_state.m_tripletsInUse; }
    void SetTripletsInUse(std::int32_t flag) { m_state.m_tripletsInUse = flag; }
    // The next notes are entered as triplets.
    std::int32_t GetTripletInput() const { return m_state.m_tripletInput; }
    void SetTripletInput(std::int32_t on) { m_state.m_tripletInput = on; }
    // The input note length in ticks with its dots; with triplet input on, the
    // triplet length of durations 1 to 4. -1 for a duration without a length.
    int GetInputDurationTicks() const;
    // The length of the duration index (-1: the input duration) with the dots,
    // which it uses up: dots apply to one note, and the palette shows them gone.
    int UseInputDuration(int index);
    // The triplet length of input durations 1 to 4, else -1.
    int GetTripletDuration() const;
    // The length of a typed note: its note-value code with its dots, or with its
    // triplet flag the triplet length of codes 1 to 4.
    int GetDurationTicks(const NoteCodeItem& item) const;
    // The velocity a new note at the tick takes (BeatVelocity of its beat).
    int GetInputVelocity(int tick) const;
    // A typed note's movable-do pitch: octave code x 12 plus its step's offset.
    static int StepOctaveToPitch(const NoteCodeItem& item);
    // A movable-do pitch in the key signature of the cursor's measure.
    int ApplyKeyAtCursor(int pitch) const;
    // A natural pitch raised or lowered as the key signature (-7..7) alters its
    // letter in clefs 0 to 3; other pitches, key 0 and other clefs keep it.
    static int ApplyKeySignature(int key, int clef, int pitch);
    // The typed code of a movable-do pitch: accidental prefix, scale step and
    // octave marks, black keys spelled with sharps ("#1" for 61). Any thread.
    static QString PitchToNoteCode(int pitch);
    // Moves the note-input cursor forward or back by the ticks (-1: one input
    // note, which uses up its dots), not below 0, and the views follow it.
    // Notes played into a chord on the MIDI keyboard leave it unless forced.
    void StepInputCursor(int forward, int ticks, int force);
    // Dots kind 1 or 2 switched on, or off when already set; another kind
    // clears them. The editing view shows it at once.
    void ToggleInputDots(int kind);
    // Button 1 switches the flat, 2 the sharp (on, or back to none); another
    // button chooses none. In note input the accidental then waits for a note.
    void ToggleInputAccidental(int button);

    // Note input into the track. A typed note goes in at the input cursor, which
    // moves on by its length (a rest moves it alone); chord flags switch chord
    // entry. A note refused gives the box to show: one of the same key in the
    // beat, or a place where no (triplet) note may go. 1 when a note or rest
    // went in, else 0.
    platform::Reported<int> InsertNoteCodeItem(const NoteCodeItem& item, midi::CMidiTrack* track);
    // A note of the input pitch where the mouse was clicked, one undo step,
    // heard at once. Its tick; -1 (silently) where it cannot be placed; 0 with
    // no current track, or with the box to show when the track has no channel.
    // The point is one of the views drawn through the context.
    platform::Reported<int> InsertNoteAtClick(const CDrawContext& context, int x, int y, int useSelection);
    // A note by its values (the piano roll); nothing for a bad tick, length or key.
    void InsertNoteEvent(int tick, int length, int key, int velocity, midi::CMidiTrack* track);
    // A note read from a MusicXML file at the tick, written as the item says
    // (the extra accidental of the import included); no undo step.
    void InsertNoteRecord(int tick, const NoteCodeItem& item, midi::CMidiTrack* track, int extra);
    // A note the track's score symbols sound, into its play list (key 0 when
    // ignoreKey is 1). The input duration, restored.
    int InsertInputNote(int tick, const NoteCodeItem& item, midi::CMidiTrack* track, int ignoreKey);
    // The note InsertInputNote would build, copied into out; nothing is
    // inserted and a rest builds nothing. Returns 1.
    int MakeInputNoteMessage(midi::CMidiTrack* track, int tick, const NoteCodeItem& item, midi::CNoteOnMessage& out,
                             int ignoreKey);
    // The key under the input y on the current track's staff row (the selected
    // row's when useSelection is set): 4 pixels a diatonic step; 71 on a
    // percussion staff. The scroll view's rows are laid out through the context.
    int GetKeyAtInputY(const CDrawContext& context, int useSelection);
    // The note of the input pitch and duration drawn in grey at x, with its
    // ledger lines and dots, while note input has an input position.
    void DrawInputCursor(gdi::CDcState& dc, int x, int useSelection);
    // The note being entered: the last one placed or chosen (silent until then).
    midi::CNoteOnMessage& PreviewNote() const { return m_state.m_previewNote.Get(); }
    void SetPreviewNote(const midi::CNoteOnMessage& note) { m_state.m_previewNote.Set(note); }
    // Sounds the preview note through the MIDI output (not while its velocity is 0).
    void PlayInputNote();
    // Sounds the preview note as it stands with the instrument the track has at
    // the tick.
    void AuditionTrackNote(int tick, int track);
    // The note palette shows the step and velocity of the note just entered.
    void ShowNoteInPalette(const midi::CNoteOnMessage& note);
    // The scale step (1..7) the note palette shows.
    std::int32_t PaletteDigit() const { return m_state.m_paletteDigit; }
    // The length of the last note entered while chord entry was on.
    std::int32_t LastChordLength() const { return m_state.m_lastChordLength; }
    CLateDurationInput& LateDurationInput() { return m_state.m_lateDuration; }
    // Set while a flat or sharp is chosen for the next note.
    std::int32_t AccidentalPending() const { return m_state.m_accidentalPending; }
    void SetAccidentalPending(std::int32_t flag) { m_state.m_accidentalPending = flag; }
    // Mouse positions snap to the input duration's grid.
    std::int32_t SnapToDuration() const { return m_state.m_snapToDuration; }
    void SetSnapToDuration(std::int32_t flag) { m_state.m_snapToDuration = flag; }
    // Whether the scroll window shows its piano-roll pane and its controller-lane pane.
    std::int32_t PianoRollShown() const { return m_state.m_pianoRollShown; }
    void SetPianoRollShown(std::int32_t flag) { m_state.m_pianoRollShown = flag; }
    std::int32_t LaneShown() const { return m_state.m_laneShown; }
    void SetLaneShown(std::int32_t flag) { m_state.m_laneShown = flag; }
    // While set, entered notes stack at the cursor instead of advancing it.
    std::int32_t ChordEntry() const { return m_state.m_chordEntry; }
    void SetChordEntry(std::int32_t flag) { m_state.m_chordEntry = flag; }
    // The velocity the note palette shows.
    std::int32_t PaletteVelocity() const { return m_state.m_paletteVelocity; }
    void SetPaletteVelocity(std::int32_t velocity) { m_state.m_paletteVelocity = velocity; }
    // Pixels per scale step when the mouse chooses a pitch on a numbered-notation row.
    std::int32_t NumberedStepHeight() const { return m_state.m_numberedStepHeight; }
    void SetNumberedStepHeight(std::int32_t pixels) { m_state.m_numberedStepHeight = pixels; }
    // The key under the mouse in note input, and the mouse position there; an
    // input y of 0 means there is no input position.
    std::int32_t InputPitch() const { return m_state.m_inputPitch; }
    void SetInputPitch(std::int32_t key) { m_state.m_inputPitch = key < 0 ? 0 : (key > 127 ? 127 : key); }
    std::int32_t InputX() const { return m_state.m_inputX; }
    std::int32_t InputY() const { return m_state.m_inputY; }
    void SetInputPosition(std::int32_t x, std::int32_t y) {
        m_state.m_inputX = x;
        m_state.m_inputY = y;
    }
    // Which window note input opens (setting "NOTE_INPUT_MODE").
    void SetNoteInputMode(std::int32_t mode) { m_state.m_settings.noteInputMode = mode; }
    // The velocity of new notes: with velocity mode 0 every note takes entry 0 of
    // the table, otherwise a note takes the entry of its beat in the measure
    // (entry 1 for the first beat). Settings "SAME_VELOCITY_DATA" and
    // "BEAT_VELOCITY_0" to "BEAT_VELOCITY_16".
    using VelocityTable = decltype(UserSettings::velocityTable);
    static constexpr int kVelocityEntries = static_cast<int>(std::tuple_size_v<VelocityTable>);
    std::int32_t VelocityMode() const { return m_state.m_settings.velocityMode; }
    void SetVelocityMode(std::int32_t mode) { m_state.m_settings.velocityMode = mode; }
    const VelocityTable& GetVelocityTable() const { return m_state.m_settings.velocityTable; }
    void SetVelocityTable(const VelocityTable& table) { m_state.m_settings.velocityTable = table; }
    // The velocity of a note on the beat (0 the first); beats past the table's
    // last take its last entry.
    int BeatVelocity(int beat) const;
    // SMART_KEY: the automatic key choice for imported MIDI files runs only when 1.
    std::int32_t SmartKey() const { return m_state.m_settings.smartKey; }
    void SetSmartKey(std::int32_t flag) { m_state.m_settings.smartKey = flag; }

    // The open document's modified flag (CSongDocument::IsModified); 0 and
    // ignored while no document is installed.
    std::int32_t IsModified() const;
    void SetModified(std::int32_t flag);

    // Which part of a track row has the cursor: 1 numbered notation, 2 staff.
    enum RowKind : std::int32_t { kNumberedRow = 1, kStaffRow = 2 };
    std::int32_t RowPart() const { return m_state.m_rowPart; }
    void SetRowPart(std::int32_t part) { m_state.m_rowPart = part; }

    // The colour new shape symbols (lines, graphs, tuplet marks, ...) take, and the
    // code of the symbol-catalogue entry last chosen in the palette, which new
    // symbols keep as their catalogue code.
    std::uint32_t DefaultSymbolColor() const { return m_state.m_defaultSymbolColor; }
    void SetDefaultSymbolColor(std::uint32_t colour) { m_state.m_defaultSymbolColor = colour; }
    std::int32_t CurrentSymbolCode() const { return m_state.m_currentSymbolCode; }
    void SetCurrentSymbolCode(std::int32_t code) { m_state.m_currentSymbolCode = code; }
    // The symbol group the symbol palette shows; the palette sets it.
    const QString& SymbolPaletteGroup() const { return m_state.m_symbolPaletteGroup; }
    void SetSymbolPaletteGroup(const QString& group) { m_state.m_symbolPaletteGroup = group; }
    // Set while the bar-line tool waits for its click: the views' editors stay
    // in add mode with nothing to place, and the click sets a bar line instead.
    std::int32_t BarLineToolArmed() const { return m_state.m_barLineToolArmed; }
    void SetBarLineToolArmed(std::int32_t armed) { m_state.m_barLineToolArmed = armed; }

    // The edit selection, the loop, the play position and the display options
    // the score views show.
    ScoreViewState& ViewState() { return m_state.m_viewState; }
    const ScoreViewState& ViewState() const { return m_state.m_viewState; }

    // The settings of the settings file.
    UserSettings& Settings() { return m_state.m_settings; }
    const UserSettings& Settings() const { return m_state.m_settings; }
    // The start-up values that the settings file does not hold.
    void InitDefaults();
    // Reads the settings file (every missing or damaged key takes its default),
    // creates the program's data folders and reads the instrument script. Returns
    // 1, with the box to show when the instrument script is damaged.
    platform::Reported<int> LoadSettings();
    // Writes every setting; a failure is not reported and leaves the file as it was.
    void SaveSettings() const;
    // Counts this run and saves; the counter restarts outside 0..100000.
    void SaveSettingsOnExit();
    // The version tag of the online pages, built from the write version; also
    // stored as the setting.
    QString MakeWebVersionTag();

    // Which notations the score rows show (UserSettings::scoreType).
    std::int32_t ScoreType() const { return m_state.m_settings.scoreType; }
    void SetScoreType(std::int32_t type) { m_state.m_settings.scoreType = type; }
    // The score type dialog's choice: numbered notation alone (0) also makes
    // all tracks one instrument group when none is defined; the settings file is
    // written at once. The caller refreshes the score.
    void ApplyScoreType(std::int32_t type);
    // The most measures a song's content is counted to.
    std::int32_t MeasureLimit() const { return m_state.m_settings.measureLimit; }
    void SetMeasureLimit(std::int32_t limit) { m_state.m_settings.measureLimit = limit; }
    int LimitMeasureCount(int count) const {
        return count < m_state.m_settings.measureLimit ? count : m_state.m_settings.measureLimit;
    }

    // The folder of the style files, below the program folder.
    const QString& StylesFolder() const { return m_state.m_stylesFolder; }
    // The background of dialogs that the skin does not set, not stored.
    ColorRef SecondDialogColor() const { return m_state.m_secondDialogColor; }
    // The options of score quantisation.
    using QuantiseOptions = QuantizeSwitches;
    const QuantiseOptions& GetQuantiseOptions() const { return m_state.m_quantiseOptions; }
    void SetQuantiseOptions(const QuantiseOptions& options) { m_state.m_quantiseOptions = options; }
    // Quantises the track's notes with the quantise options (model/TrackQuantizer.h);
    // an accompaniment part is left alone. The caller copies the tracks first and
    // records the undo step and refreshes after. Raises std::invalid_argument,
    // leaving the track as it was, for a note beyond the bar grid. Returns 0.
    int QuantizeTrack(midi::CMidiTrack& track);
    // Its two steps over the quantisation list: the list of the track's notes
    // (returns its count), then the plan of every note.
    int BuildQuantizeList(const midi::CMidiTrack& track);
    void ClassifyQuantizeNotes(const midi::CMidiTrack& track);
    const std::vector<QuantizeRecord>& QuantizeList() const { return m_quantizeList; }

    // Track-wide edits for dialogs and palettes, into the calling command's
    // edit, which the command commits.
    // Gives the notes of the edit selection's track in [start, end) their beat's
    // velocity (BeatVelocity). 1 when a note was given one, else 0.
    int ApplyVelocityTable(CSongEdit& edit);
    // The size of the signs (kinds 1 and 12), or the place of every symbol moved
    // by dx, dy, in [from, to) of the track, or with allTracks of every track but
    // the tempo track. 1 when a track had symbols to look at, else 0.
    int SetSymbolSizeInRange(CSongEdit& edit, int track, int from, int to, int value, bool allTracks);
    int MoveSymbolsInRange(CSongEdit& edit, int track, int from, int to, int dx, int dy, bool allTracks);
    // Sets (clefs 0 to 3) or removes (4) the current track's clef change at the
    // cursor's measure and updates the measure's head width. 1 when a change
    // there was replaced, else 0.
    int SetClefAtCursor(CSongEdit& edit, int clef);
    // The largest numerator of the grid's meter changes; 4 without one.
    int GetMaxMeterNumerator() const;

    // The files opened and saved, most recent first.
    RecentFileList& RecentFiles() { return m_state.m_recentFiles; }
    // Puts the current file at the front of the list and saves the list (the
    // second form does not save).
    void AddRecentFile();
    void AddRecentFileNoSave();

    // The open score's full path; empty for a new song.
    const QString& CurrentFile() const { return m_state.m_currentFile; }
    void SetCurrentFile(const QString& path) { m_state.m_currentFile = path; }
    // The kind of a file by its ending, letter case included.
    enum FileKind : int { kFileOther = 0, kFileMidi = 1, kFileScore = 2, kFileScoreX = 3, kFileStyle = 7 };
    static int GetFileKind(const QString& path);

    // 1: key signatures of a track are shown transposed by its transposition.
    std::int32_t TransposedDisplay() const { return m_state.m_transposedDisplay; }
    void SetTransposedDisplay(std::int32_t flag) { m_state.m_transposedDisplay = flag; }

    // The page view's zoom (1.0 at start) and the page rectangle and margins, in
    // pixels, that the paper settings give at that zoom.
    float PageZoom() const { return m_state.m_pageZoom; }
    // Not 0 while new symbols go freely on the page (their page role); it also
    // keeps the rows from marking the current one.
    std::int32_t FreePagePlacement() const { return m_state.m_freePagePlacement; }
    void SetFreePagePlacement(std::int32_t placement) { m_state.m_freePagePlacement = placement; }
    void SetPageZoom(float zoom) { m_state.m_pageZoom = zoom; }
    const platform::Rect& PageRect() const { return m_state.m_pageRect; }
    // Left, top, right and bottom margins.
    const platform::Rect& PageMargins() const { return m_state.m_pageMargins; }
    void SetPageGeometry(const platform::Rect& page, const platform::Rect& margins) {
        m_state.m_pageRect = page;
        m_state.m_pageMargins = margins;
    }
    // The page rectangle less the margins.
    platform::Rect GetPageContentRect() const;
    // How far the page container has scrolled the page, in pixels.
    int PageScrollX() const { return m_state.m_pageScrollX; }
    int PageScrollY() const { return m_state.m_pageScrollY; }
    void SetPageScroll(int x, int y) {
        m_state.m_pageScrollX = x;
        m_state.m_pageScrollY = y;
    }

    // The factor beam groups are drawn with, and the gap around texts: kind 1
    // always has 6 pixels, the others the text gap in whole pixels.
    float BeamScale() const { return m_state.m_beamScale; }
    int GetTextGap(int kind) const { return kind == 1 ? 6 : static_cast<int>(m_state.m_textGap); }

    // The open document, which the main frame owns and installs (not owned). Null
    // while there is none.
    CSongDocument* Document() const { return m_state.m_document; }
    void SetDocument(CSongDocument* document) { m_state.m_document = document; }
    // What the window layer is told of the state's changes; the main frame
    // installs itself (not owned). Null while there is none.
    CDocumentObserver* Observer() const { return m_state.m_observer; }
    void SetObserver(CDocumentObserver* observer) { m_state.m_observer = observer; }
    // The application's one edit selection and private clipboard, over the view
    // state's range; the main frame installs it (not owned). Null while there is none.
    CEditSelection* EditSelection() const { return m_state.m_editSelection; }
    void SetEditSelection(CEditSelection* selection) { m_state.m_editSelection = selection; }
    // The windows and services the score views call, each installed by its owner.
    CScoreViewPeers& Peers() { return m_state.m_peers; }
    // The accessors below need the document; without one they raise std::logic_error.
    CMusicScore& GetMusicScore() const;
    CMeasureInfo& GetMeasureInfo() const;
    int GetPPQ() const;
    // The track at the song's current index, clamped into the track list; with no
    // tracks the index becomes -1 and the result is null.
    midi::CMidiTrack* GetCurrentTrack() const;
    // Null for an index outside the track list.
    midi::CMidiTrack* GetTrack(int index) const;
    // Whether the current track plays on channel 10.
    bool IsCurrentTrackDrum() const;
    // The key signature (-7..7) of a measure; past the end the last measure's, 0
    // for an empty bar grid. The second form shows it transposed by the track's
    // transposition while transposed display is on.
    int GetMeasureKey(int measure) const;
    // Cursor navigation over the current track's beat analysis. Each query
    // returns 0 without a current track, and the tick itself when its measure
    // or beat lies beyond the analysis.
    // The start of the entry before (after) the tick: its note's own tick, or
    // its grid point for a rest. Backward, the search ends at the song's start.
    int GetPrevNoteTick(int tick) const;
    int GetNextNoteTick(int tick) const;
    // The grid tick of the entry start at or before the tick within its beat,
    // and of the next one after it (model/SplitTicks.h).
    int GetNoteStartAt(int tick) const;
    int GetNextNoteStart(int tick) const;
    // A bar-grid position a beat (to a beat's first step) or a 32nd step back or
    // forward in a grid of measureCount measures; 0 where it cannot move.
    int StepPositionBeat(MeasurePos& pos, int measureCount, bool backward) const;
    int StepPositionStep(MeasurePos& pos, int measureCount, bool backward) const;
    // The cursor to the previous (next) note; the selected notes become those
    // at the new cursor when collect is set, else none. Their count.
    int MoveCursorToPrevNote(bool collect);
    int MoveCursorToNextNote(bool collect);
    // The cursor to the previous or next half beat (step 0 or 4), or a 32nd step.
    int StepCursorHalfBeat(bool backward);
    int StepCursorByStep(bool backward);

    // The selected notes: note-ons of one track that commands act on and
    // symbols are added at, listed in click order (or event order when
    // collected). One list, also the one smart adding fills (SelectNote).
    const std::vector<midi::NoteRef>& SmartAddNoteList() const { return m_state.m_smartAddNotes; }
    // The note-ons of the edit selection's track in its range (the larger tick
    // excluded); the count.
    int CollectSelectedNotes();
    // The note at the cursor in the current track, with its chord when asked; the count.
    int CollectNotesAtCursor(bool withChord);
    // Deletes the selected notes with their note-offs as one undo step and
    // empties the list. Returns 1.
    int DeleteCollectedNotes();
    // The first selected note that still exists is copied into the preview
    // note; its tick, 0 when there is none.
    int GetFirstSelectedNote(midi::CNoteOnMessage& previewNote) const;
    // On a numbered-notation row: the selected notes (the edit selection's when
    // none are) show the text in place of their digit, or their digit again.
    // Whether a note changed.
    bool SetSelectedNotesText(bool set, const QString& text);
    // On a staff row: the selected notes (the edit selection's when none are)
    // take the head type (0 by the value, 1 a cross, 2 a diamond). Whether a
    // note changed.
    bool SetSelectedNotesHeadType(std::int32_t type);
    // The note-on a listed note names; null when its indices no longer name
    // one, as after an edit that removed or moved it.
    midi::CNoteOnMessage* GetListedNote(const midi::NoteRef& ref) const;
    // Sets or clears the selected flag of a note-on.
    void SelectNoteEvent(int track, int event, bool selected);

    // Smart adding: catalogue entries placed together at the notes clicked one
    // after another (the selected-note list above).
    // Marks and lists a clicked note: with appending (Ctrl held) after the listed
    // ones, else in place of them; a note of another track starts the list
    // afresh. The list's new length; 0 for a negative track.
    int SelectNote(int track, int event, bool appending);
    // Unmarks and forgets the listed notes; with none listed, the current
    // track's events lose their selected flag.
    void ClearSelectedNotes();
    // The drawn rectangle of a listed note in the active row kind; empty when
    // the note is gone or the row kind is neither.
    platform::Rect GetNoteRect(int index) const;
    // Where an entry's glyph goes next to a note's rectangle, by its placement
    // and offsets.
    static platform::Rect PlaceAtNote(const platform::Rect& note, const SymbolEntry& entry);
    // The symbols of a glyph or text entry, one by the maker for every listed
    // note, placed at it in the scene, selected and added to the notes' track
    // as one undo step. A listed note that is no longer a note-on is passed
    // over. Any other entry but the bar-line tool spans the first and the last
    // listed note. The number of symbols added.
    using SymbolMaker = std::function<std::unique_ptr<CSymbolBase>()>;
    int AddAtSelectedNotes(const CSymbolScene& scene, const SymbolEntry& entry, const SymbolMaker& make);
    // One symbol by the maker spanning two listed notes (list indices, either
    // order), shaped by the entry: slurs bend to follow the notes' height
    // difference. Placed, selected and added to the notes' track as one undo
    // step. False, with nothing added, for an index outside the list, a listed
    // note that is gone or no symbol.
    bool AddSpanningSymbol(const CSymbolScene& scene, const SymbolEntry& entry, const SymbolMaker& make, int first,
                           int last);
    // The same inside an importer's edit, which records the one undo step of
    // the import: the symbol left unselected.
    bool AddSpanningSymbolQuietly(const CSymbolScene& scene, CSongEdit& edit, const SymbolEntry& entry,
                                  const SymbolMaker& make, int first, int last);
    // Bends a slur's rectangle to follow the height difference (slope) of its
    // two notes; other shapes only forget their slope.
    static void FitSlurToSlope(CSymbolBase& symbol, platform::Rect& rect, int slope);
    // A note's staff position in a clef, and the stem length of a mode
    // (model/StaffPosition.h).
    static int GetNoteStaffLine(int clef, const midi::CMidiTrack* track, const midi::CNoteOnMessage* note);
    static int GetStemLength(int mode);
    // The staff steps a beam spans on a row of the kind: 4 numbered notation, else 7.
    static int GetRowKindSpan(int kind) { return kind == kNumberedRow ? 4 : 7; }
    int GetTrackMeasureKey(int measure, const midi::CMidiTrack* track) const;
    // The dots above the digit of the track's event: its octave above octave 5,
    // 0 for event -1 and for an event that is no note on. Raises
    // std::out_of_range for another index outside the edit list.
    static int GetHighOctaveDots(const midi::CMidiTrack& track, int eventIndex);
    // The base y of the track's row of a kind (1 numbered notation, 2 staff): in
    // the row when one is given, else where the scroll view laid the track out.
    static int GetRowBaseY(const midi::CMidiTrack& track, int kind, const CSymbolRow* row);
    // Where the head glyph of an analysed note stands against its x and staff
    // line: of the entry's lowest note with the stem up (first), else of its
    // top chord member; {0, 0} for a note without an event. The head follows
    // the entry's draw code (the note model keeps no head type). Raises
    // std::out_of_range for indexes outside the analysis.
    static QPoint GetNoteGlyphPos(const midi::CMidiTrack& track, int measure, int beat, int entry, bool first);
    // The same for the lowest (first) or top note of one slot of a triplet
    // group, by the group's head kind; {0, 0} for an empty slot. Raises
    // std::out_of_range for a slot past the third.
    static QPoint GetBeamGroupEndPos(const TripletGroup& group, int voice, bool first);
    // The indices of the track's symbols of the placement (a SymbolRowBinding)
    // that meet the measures (midi::CMidiTrack::CollectSymbolsInMeasures).
    void CollectTrackSymbols(std::vector<int>& out, int firstMeasure, int lastMeasure,
                             const midi::CMidiTrack& track, int placement) const;
    // The bar lines of the instrument groups. In the scroll view, over the
    // visible bars [firstBar, endBar): a group of kind 1 gets one line through
    // all its tracks, every other track its own. On a page system also the
    // group brackets and names and the line that joins the system's rows;
    // nothing while previewing a system that starts past the song's end. The
    // bars stand where the context's grid and zoom place them.
    void DrawScrollGroupBarLines(const CDrawContext& context, gdi::CDcState& graphics, int firstBar, int endBar) const;
    void DrawSystemGroupBarLines(const CDrawContext& context, gdi::CDcState& graphics, CMultiRow& system) const;

    // The MIDI output port that previews and controller changes are sent through;
    // the main frame installs it (not owned). Null while there is none.
    midi::CMidiOutSink* MidiOutPort() const { return m_state.m_midiOutPort; }
    // A preview note sounding on the output before is forgotten: the frame sets
    // the output once and takes it away only as it closes it.
    void SetMidiOutPort(midi::CMidiOutSink* port) {
        if (port != m_state.m_midiOutPort)
            m_previewSound.Forget();
        m_state.m_midiOutPort = port;
    }

    // The audio engine with its plug-in lists; it installs itself (not owned).
    // Null while there is none.
    CPluginHost* PluginHost() const { return m_state.m_pluginHost; }
    void SetPluginHost(CPluginHost* host) { m_state.m_pluginHost = host; }

    // The Core Audio mode: while 1, every mixer line's volume and mute are the
    // master volume's. This system has no such mode: it is 0 unless set.
    std::int32_t CoreAudioMode() const { return m_state.m_coreAudioMode; }
    void SetCoreAudioMode(std::int32_t mode) { m_state.m_coreAudioMode = mode; }
    // The mixer model, built once at start-up (InitMixers), and the lines the
    // volume controls bind to; a line that was not found is null.
    CMixers& Mixers() { return m_mixers; }
    CMixerLine* MasterLine() const { return m_mixerLines.master; }
    CMixerLine* SynthLine() const { return m_mixerLines.synth; }
    CMixerLine* RecordingLine() const { return m_mixerLines.recording; }
    // Builds the mixer model over the backend and picks its lines. In the Core
    // Audio mode the lines use the stage's master volume, and a missing
    // recording device leaves a box to show.
    platform::Reported<int> InitMixers(std::unique_ptr<mixer::CMixerBackend> backend,
                                       std::shared_ptr<COutputStage> stage);

    // How numbered notation is drawn; score files carry it.
    const NotationLayout& GetNotationLayout() const { return m_state.m_notationLayout; }
    void SetNotationLayout(const NotationLayout& layout) { m_state.m_notationLayout = layout; }

    // The patches of the external keyboard's instrument script; empty until one is
    // read. Reading one and clearing it also set the script the settings name.
    const CInstrumentScript& InstrumentScript() const { return m_state.m_instrumentScript; }
    platform::Reported<int> ReadInstrumentScript(const QString& path);
    void ClearPatchList();
    // Takes the script as it stands, loaded or cleared, with the setting that
    // names it (none for a script that is not loaded).
    void SetInstrumentScript(const CInstrumentScript& script);

    // The note text of the listed tracks (song indices, shell/NoteText.h), one
    // block each with its header when more than one is listed, lengths times
    // the scale, written to the file whole. 1 when written; 0 with the box
    // naming the file when it could not be.
    platform::Reported<int> ExportNoteText(const QString& path, const std::vector<int>& trackIndices, float scale);
    // The whole text file in the ANSI code page, line ends as single line
    // feeds; empty when it cannot be read.
    static QString ReadTextFile(const QString& path);

    // Everything the application state holds, as one value: saved and restored as a
    // whole where a caller needs the state back as it was.
    struct State {
        std::uint16_t m_olderFormWriteVersion = 0;
        std::int32_t m_productVariant = 0;
        std::int32_t m_inputAccidental = kInputNatural;
        std::int32_t m_accidentalPending = 0;
        std::int32_t m_workMode = kWorkNormal;
        std::int32_t m_editingView = 0;
        std::int32_t m_previewMode = 0;
        std::int32_t m_savedPreview = 0;
        std::int32_t m_lastMeasureToDraw = 0;
        std::int32_t m_batchState = kBatchIdle;
        std::int32_t m_viewRefresh = 0;
        std::int32_t m_cursorTick = 0;
        std::int32_t m_songEndMarkTick = 0;
        float m_barNumberDX = 0.0f;
        float m_barNumberDY = 0.0f;
        std::int32_t m_inputDuration = 3;
        std::int32_t m_inputOctaveShift = 5;
        std::int32_t m_inputDurationModifier = 0;
        std::int32_t m_tripletsInUse = 0;
        std::int32_t m_tripletInput = 0;
        std::int32_t m_snapToDuration = 1;
        std::int32_t m_pianoRollShown = 0;
        std::int32_t m_laneShown = 0;
        std::int32_t m_chordEntry = 0;
        std::int32_t m_paletteVelocity = 100;
        std::int32_t m_paletteDigit = 1;
        std::int32_t m_lastChordLength = 0;
        CHeldNote m_previewNote;
        std::int32_t m_numberedStepHeight = 5;
        std::int32_t m_inputPitch = 0;
        std::int32_t m_inputX = 0;
        std::int32_t m_inputY = 0;
        std::int32_t m_rowPart = kNumberedRow;
        std::uint32_t m_defaultSymbolColor = 0;
        std::int32_t m_currentSymbolCode = 0;
        QString m_symbolPaletteGroup;
        std::int32_t m_barLineToolArmed = 0;
        ScoreViewState m_viewState;
        std::vector<midi::NoteRef> m_smartAddNotes;
        CLateDurationInput m_lateDuration;
        std::int32_t m_transposedDisplay = 1;
        std::int32_t m_freePagePlacement = 0;
        std::int32_t m_coreAudioMode = 0;
        float m_pageZoom = 1.0f;
        float m_beamScale = 1.0f;
        float m_textGap = 10.0f;
        platform::Rect m_pageRect;
        platform::Rect m_pageMargins;
        std::int32_t m_pageScrollX = 0;
        std::int32_t m_pageScrollY = 0;
        midi::CMidiOutSink* m_midiOutPort = nullptr;
        CPluginHost* m_pluginHost = nullptr;
        CSongDocument* m_document = nullptr;
        CDocumentObserver* m_observer = nullptr;
        CEditSelection* m_editSelection = nullptr;
        CScoreViewPeers m_peers;
        CTransportControl* m_transport = nullptr;
        NotationLayout m_notationLayout;
        UserSettings m_settings;
        QString m_stylesFolder;
        ColorRef m_secondDialogColor = 0x00F0F0F0;
        QuantiseOptions m_quantiseOptions = {1, 0, 1, 0, 0, 0};
        QString m_currentFile;
        CInstrumentScript m_instrumentScript;
        RecentFileList m_recentFiles;
    };
    const State& GetState() const { return m_state; }
    void SetState(const State& state) { m_state = state; }

    // The page layout of the open song.
    CPagesManager& GetPagesManager() { return m_pagesManager; }
    // The current page; null without pages or with a negative index.
    CSinglePage* GetCurrentPage();
    // The first selected row of the current page (numbered before staff, in
    // system and track-row order), the system and the track row holding it;
    // null when none is selected.
    CRgnSelCtrl* GetSelectedRow();
    CMultiRow* GetSelectedMultiRow();
    CMonoRow* GetSelectedMonoRow();
    // The first track row of the current page with the current numbered or
    // staff row; null for none.
    CMonoRow* FindCurrentTrackRow();
    // Places the symbol on the current page (inside the page), marks the song
    // modified, records an undo step and redraws the page view.
    void AddPageSymbol(std::unique_ptr<CSymbolBase> symbol);

    // The symbol catalogue the palette shows; it lives for the whole run.
    CSymbolsLibrary& SymbolsLibrary() { return m_symbolsLibrary; }

private:
    Global() = default;

    // The change on every selected note while the row kind is active, the
    // edit selection's notes listed first when none are. Whether one changed.
    template <class Change>
    bool ChangeSelectedNotes(std::int32_t rowKind, const Change& change);

    struct MixerLines {
        CMixerLine* master = nullptr;
        CMixerLine* synth = nullptr;
        CMixerLine* recording = nullptr;
    };

    State m_state;
    CMixers m_mixers;
    // The preview note sounding, through the output the frame installed.
    CPreviewSound m_previewSound{[this] { return MidiOutPort(); }};
    // The output stage the master volume of the Core Audio mode works on.
    std::shared_ptr<COutputStage> m_stage;
    MixerLines m_mixerLines;
    CPagesManager m_pagesManager;
    // The notes of the track being quantised, rebuilt for every track.
    std::vector<QuantizeRecord> m_quantizeList;
    CSymbolsLibrary m_symbolsLibrary;
};
