#pragma once

#include "model/MidiMessage.h"
#include "model/SongOptions.h"

#include <array>
#include <memory>

namespace midi {

// The command of a note-on; with velocity 0 the message is a note-off.
inline constexpr int kNoteOnCommand = 0x90;

// A message of command 0x90 (a note-off when its velocity is 0) with the note's
// numbered notation: movable-do step, octave and accidental relative to the key
// signature, how the accidental is shown, the key it was entered in, its length
// in ticks, display flags and a substitute text. Where a note was drawn is the
// drawing view's (symbols/DrawnNotes.h), not the note's.
// A song holds hundreds of thousands of these, so what few notes carry (the
// substitute text and the four values) is held apart, allocated when first set
// to anything but its starting value; a note without it reads empty text and
// zero values.
class CNoteOnMessage : public CChannelMessage {
public:
    enum Accidental : int { kDoubleFlat = 0, kFlat = 1, kNatural = 2, kSharp = 3, kDoubleSharp = 4 };

    explicit CNoteOnMessage(std::uint32_t packed);
    CNoteOnMessage(int command, int channel, int key, int velocity, int length);

    // Copies content and notation; the symbol flag, the beat-analysis fields,
    // link stay.
    CNoteOnMessage& CopyFrom(const CNoteOnMessage& other);
    // CopyFrom plus key shift, display key and octave correction; 0 for null.
    int CopyAllFrom(const CNoteOnMessage* other);
    std::unique_ptr<CMidiMessage> Clone() const override;
    std::unique_ptr<CNoteOnMessage> CloneNote() const;
    // A copy with velocity 0 and no length: the note-off of this note.
    std::unique_ptr<CNoteOnMessage> MakeNoteOff() const;
    void SetNoteOff();

    void WriteScore(std::ostream& os, const FileContext& context) const override;
    int SaveToBuffer(MutableBytes buffer, const FileContext& context) const override;
    void Dump(std::ostream& os) const override;
    QString ToString() const override;
    int GetBufferSize(const FileContext& context) const override;

    static std::unique_ptr<CNoteOnMessage> CreateFromStream(std::istream& is, std::uint8_t command,
                                                            const FileContext& context);
    static std::unique_ptr<CNoteOnMessage> LoadFromBuffer(ConstBytes buffer, int& used, const FileContext& context);

    // Spells a movable-do pitch with flats, sharps, or the default C sharp, E
    // flat, F sharp, G sharp, B flat.
    static void PitchToNotation(int pitch, PitchSpelling spelling, int& octave, int& step, int& accidental);
    static int PitchFromNotation(int octave, int step, int accidental);
    // The same pitch before it is held to 0..127.
    static int NotationPitch(int octave, int step, int accidental);
    // Semitones from C to the tonic of the key signature (sharps positive).
    static int TonicOffset(int key);
    static int KeyPitchToMovableDo(int key, int pitch);
    static int MovableDoToKeyPitch(int key, int pitch);
    static int MakeWhiteKeyPitch(int octave, int semitone, bool keepBlackKeys);

    void UpdateNotationFromPitch(int key, PitchSpelling spelling);
    void UpdatePitchFromNotation(int key);
    // The substitute text when it replaces the digit, else the step.
    QString GetLabel() const;

    int GetKey() const { return GetData1(); }
    int GetVelocity() const { return GetData2(); }

    int GetStep() const { return m_step; }
    void SetStep(int step) { m_step = static_cast<std::uint8_t>(step); }
    int GetOctave() const { return m_octave; }
    // The dots above a numbered-notation digit: one for each octave above the
    // octave of key 60 (octave 5).
    int GetHighOctaveDots() const { return m_octave > 5 ? m_octave - 5 : 0; }
    void SetOctave(int octave) { m_octave = static_cast<std::uint8_t>(octave); }
    int GetAccidental() const { return m_accidental; }
    void SetAccidental(int accidental) { m_accidental = static_cast<std::uint8_t>(accidental); }
    // 0 flats and sharps shown, 1 every accidental shown, 2 none shown.
    int GetAccidentalDisplay() const { return m_accidentalDisplay; }
    void SetAccidentalDisplay(int display) { m_accidentalDisplay = static_cast<std::uint8_t>(display); }
    int GetEntryKey() const { return m_entryKey; }
    void SetEntryKey(int key) { m_entryKey = static_cast<std::int8_t>(key); }
    int GetKeyShift() const { return m_keyShift; }
    void SetKeyShift(int shift) { m_keyShift = static_cast<std::int8_t>(shift); }
    int GetDisplayKey() const { return m_displayKey; }
    void SetDisplayKey(int key) { m_displayKey = static_cast<std::int8_t>(key); }
    int GetOctaveCorrection() const { return m_octaveCorrection; }
    void SetOctaveCorrection(int correction) { m_octaveCorrection = static_cast<std::int8_t>(correction); }
    // Ticks to the paired note-off; -1 until the track pairs the note.
    std::int32_t GetNoteLength() const { return m_length; }
    void SetNoteLength(std::int32_t length) { m_length = length; }
    std::int32_t GetShowNote() const { return m_showNote; }
    void SetShowNote(std::int32_t show) { m_showNote = static_cast<std::uint8_t>(show); }
    std::int32_t GetSubstitute() const { return m_substitute; }
    void SetSubstitute(std::int32_t flag) { m_substitute = static_cast<std::uint8_t>(flag); }
    const QString& GetSubstituteText() const { return m_extras.Get().substituteText; }
    void SetSubstituteText(const QString& text);
    const std::array<std::int32_t, 4>& GetValues() const { return m_extras.Get().values; }
    void SetValues(const std::array<std::int32_t, 4>& values);
    // The staff note head: 0 by the note value, 1 a cross, 2 a diamond. Kept
    // as the first of the four values, which files and copies carry.
    std::int32_t GetHeadType() const { return GetValues()[0]; }
    void SetHeadType(std::int32_t type);

private:
    CNoteOnMessage(const CNoteOnMessage&) = default;

    std::uint8_t m_step = 0;
    std::uint8_t m_octave = 5;
    std::uint8_t m_accidental = kNatural;
    std::uint8_t m_accidentalDisplay = 0;
    std::int8_t m_entryKey = 0;
    std::int8_t m_keyShift = 0;
    std::int8_t m_displayKey = 0;
    std::int8_t m_octaveCorrection = 0;
    std::int32_t m_length = -1;
    // Flags, stored as the score file's bytes.
    std::uint8_t m_showNote = 1;
    std::uint8_t m_substitute = 0;

    struct Extras {
        QString substituteText;
        std::array<std::int32_t, 4> values{};
    };
    // The note's Extras, none until one is set; copies of the note copy them.
    class ExtrasSlot {
    public:
        ExtrasSlot() = default;
        ExtrasSlot(const ExtrasSlot& other) { *this = other; }
        ExtrasSlot& operator=(const ExtrasSlot& other);
        // The starting values when none are held.
        const Extras& Get() const;
        // Sets the field to the value, holding Extras first unless the value is
        // the field's starting value and none are held.
        template <class T>
        void Set(T Extras::* field, const T& value);

    private:
        std::unique_ptr<Extras> m_extras;
    };
    ExtrasSlot m_extras;
};

} // namespace midi
