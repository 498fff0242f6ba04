#pragma once

#include "model/NoteCodeItem.h"
#include "platform/Reported.h"
#include "shell/LateDurationInput.h"

#include <cstdint>

class CAppSettings;
class CNoteAudition;
class CPageLayout;
class CScoreDrawing;
class CDrawContext;
class CWindowLayer;
class CSongAccess;
class CWorkState;
namespace midi {
class CMidiTrack;
class CNoteOnMessage;
class CTrackPlayList;
} // namespace midi

// Note input at the cursor: the input durations, dots, triplets, accidentals
// and velocities, the input cursor's steps, and the notes put into a track at
// the cursor, at a click or by their values. The note-input windows show the
// input state again when it changes. User-interface thread only.
class CNoteInput {
public:
    // What the note input reaches; none is owned.
    struct Services {
        const CSongAccess& song;
        CWorkState& work;
        const CAppSettings& settings;
        CWindowLayer& windows;
        const CScoreDrawing& drawing;
        CPageLayout& pages;
        CNoteAudition& audition;
    };
    explicit CNoteInput(const Services& services)
        : m_song(services.song), m_work(services.work), m_settings(services.settings), m_windows(services.windows),
          m_drawing(services.drawing), m_pages(services.pages), m_audition(services.audition) {}

    // The note-input accidental: 1 flat, 2 none, 3 sharp. It also chooses how a
    // pitch is spelled in numbered notation.
    enum AccidentalChoice : std::int32_t { kInputFlat = 1, kInputNatural = 2, kInputSharp = 3 };
    std::int32_t InputAccidental() const { return m_values.inputAccidental; }
    void SetInputAccidental(std::int32_t accidental) { m_values.inputAccidental = accidental; }
    // Set while a flat or sharp is chosen for the next note.
    std::int32_t AccidentalPending() const { return m_values.accidentalPending; }
    void SetAccidentalPending(std::int32_t flag) { m_values.accidentalPending = flag; }

    // The duration index 0..6 (3 a quarter note).
    static constexpr int kQuarterCode = 3;
    static constexpr int kWholeCode = 6;
    std::int32_t InputDuration() const { return m_values.inputDuration; }
    void SetInputDuration(std::int32_t index) { m_values.inputDuration = index; }
    // The octave of typed and clicked notes (shown to the user less 5) and the
    // duration modifier (0 none, 1 dotted, 2 double-dotted).
    static constexpr std::int32_t kMiddleOctaveShift = 5;
    std::int32_t InputOctaveShift() const { return m_values.inputOctaveShift; }
    void SetInputOctaveShift(std::int32_t shift) { m_values.inputOctaveShift = shift; }
    std::int32_t InputDurationModifier() const { return m_values.inputDurationModifier; }
    void SetInputDurationModifier(std::int32_t modifier) { m_values.inputDurationModifier = modifier; }
    // Triplet groups are looked for only while this is set: from the start, so
    // that the triplets of an opened file are found, and again whenever triplet
    // input is switched on.
    std::int32_t TripletsInUse() const { return m_values.tripletsInUse; }
    void SetTripletsInUse(std::int32_t flag) { m_values.tripletsInUse = flag; }
    // The next notes are entered as triplets.
    std::int32_t GetTripletInput() const { return m_values.tripletInput; }
    void SetTripletInput(std::int32_t on) { m_values.tripletInput = on; }
    // Mouse positions snap to the input duration's grid.
    std::int32_t SnapToDuration() const { return m_values.snapToDuration; }
    void SetSnapToDuration(std::int32_t flag) { m_values.snapToDuration = flag; }
    // While set, entered notes stack at the cursor instead of advancing it.
    std::int32_t ChordEntry() const { return m_values.chordEntry; }
    void SetChordEntry(std::int32_t flag) { m_values.chordEntry = flag; }
    // The length of the last note entered while chord entry was on.
    std::int32_t LastChordLength() const { return m_values.lastChordLength; }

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
    // The velocity a new note at the tick takes (the settings' BeatVelocity of its beat).
    int GetInputVelocity(int tick) const;
    // A movable-do pitch in the key signature of the cursor's measure.
    int ApplyKeyAtCursor(int pitch) const;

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

    // A typed note goes in at the input cursor, which moves on by its length (a
    // rest moves it alone); chord flags switch chord entry. A note refused
    // gives the box to show: one of the same key in the beat, or a place where
    // no (triplet) note may go. 1 when a note or rest went in, else 0.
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
    // A note the track's score symbols sound, into the play list being built
    // for it (key 0 when ignoreKey is 1); the track and its edit list stay as
    // they are. The input duration, restored.
    int InsertInputNote(int tick, const NoteCodeItem& item, const midi::CMidiTrack& track, midi::CTrackPlayList& list,
                        int ignoreKey);
    // The note InsertInputNote would build, copied into out; nothing is
    // inserted and a rest builds nothing. Returns 1.
    int MakeInputNoteMessage(const midi::CMidiTrack* track, int tick, const NoteCodeItem& item, midi::CNoteOnMessage& out,
                             int ignoreKey);

    // The note palette shows the step and velocity of the note just entered.
    void ShowNoteInPalette(const midi::CNoteOnMessage& note);
    // The scale step (1..7) and the velocity the note palette shows.
    std::int32_t PaletteDigit() const { return m_values.paletteDigit; }
    std::int32_t PaletteVelocity() const { return m_values.paletteVelocity; }
    void SetPaletteVelocity(std::int32_t velocity) { m_values.paletteVelocity = velocity; }
    // The note whose length is given after it was entered.
    CLateDurationInput& LateDurationInput() { return m_values.lateDuration; }

    // Pixels per scale step when the mouse chooses a pitch on a numbered-notation row.
    std::int32_t NumberedStepHeight() const { return m_values.numberedStepHeight; }
    void SetNumberedStepHeight(std::int32_t pixels) { m_values.numberedStepHeight = pixels; }
    // The key under the mouse in note input, and the mouse position there; an
    // input y of 0 means there is no input position.
    std::int32_t InputPitch() const { return m_values.inputPitch; }
    void SetInputPitch(std::int32_t key) { m_values.inputPitch = key < 0 ? 0 : (key > 127 ? 127 : key); }
    std::int32_t InputX() const { return m_values.inputX; }
    std::int32_t InputY() const { return m_values.inputY; }
    void SetInputPosition(std::int32_t x, std::int32_t y) {
        m_values.inputX = x;
        m_values.inputY = y;
    }

    // Everything above as one value, saved and restored as a whole.
    struct Values {
        std::int32_t inputAccidental = kInputNatural;
        std::int32_t accidentalPending = 0;
        std::int32_t inputDuration = 3;
        std::int32_t inputOctaveShift = 5;
        std::int32_t inputDurationModifier = 0;
        std::int32_t tripletsInUse = 1;
        std::int32_t tripletInput = 0;
        std::int32_t snapToDuration = 1;
        std::int32_t chordEntry = 0;
        std::int32_t paletteVelocity = 100;
        std::int32_t paletteDigit = 1;
        std::int32_t lastChordLength = 0;
        std::int32_t numberedStepHeight = 5;
        std::int32_t inputPitch = 0;
        std::int32_t inputX = 0;
        std::int32_t inputY = 0;
        CLateDurationInput lateDuration;
    };
    const Values& GetValues() const { return m_values; }
    void SetValues(const Values& values) { m_values = values; }

private:
    // The note palette and the keyboard window show the input state again.
    void RefreshPalette() const;

    const CSongAccess& m_song;
    CWorkState& m_work;
    const CAppSettings& m_settings;
    CWindowLayer& m_windows;
    const CScoreDrawing& m_drawing;
    CPageLayout& m_pages;
    CNoteAudition& m_audition;
    Values m_values;
};
