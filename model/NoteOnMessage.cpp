/*
 * Holds a note's playing data beside its numbered notation, converts one into the other, and
 * stores both in two record layouts. Conversion from key to notation first shifts the key so that
 * the tonic of the key signature falls on C, then looks up step and accidental in a spelling
 * table; the way back applies the same shift in reverse. The score stream record depends on the
 * format version, while the memory buffer record has one fixed layout, and each reader must take
 * fields in exactly the order its writer puts them. Note length is in neither record, so a loaded
 * note starts at -1.
 */
#include "model/NoteOnMessage.h"

#include "model/MessageText.h"
#include "model/RecordIo.h"

#include <algorithm>
#include <ostream>

namespace midi {

// Every note of a song is two of these (its note-on and its note-off): a field
// added where it pads the record costs megabytes.
static_assert(sizeof(void*) != 8 || sizeof(CNoteOnMessage) <= 48, "a note message grew");
static_assert(sizeof(void*) != 8 || sizeof(CChannelMessage) <= 24, "a channel message grew");

namespace {

// The first format version whose note records carry the accidental display.
constexpr std::uint16_t kAccidentalDisplayVersion = 831;
// The first format version whose note records carry the four values.
constexpr std::uint16_t kNoteValuesVersion = 905;
// Bytes of a note's memory record before its substitute text.
constexpr int kBufferHeadSize = 36;

int ClampPitch(int pitch) { return std::clamp(pitch, 0, 127); }

// One spelling of a semitone: the step 1..7 and an accidental code, where 2 means none. The tables
// below are indexed by semitones above C, so index 1 is {2, 1}, a flat second step, with flats and
// {1, 3}, a sharp first step, with sharps.
struct Spelling {
    std::uint8_t step;
    std::uint8_t accidental;
};

constexpr Spelling kFlatSpelling[12] = {{1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}, {4, 2},
                                        {5, 1}, {5, 2}, {6, 1}, {6, 2}, {7, 1}, {7, 2}};
constexpr Spelling kSharpSpelling[12] = {{1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 2}, {4, 2},
                                         {4, 3}, {5, 2}, {5, 3}, {6, 2}, {6, 3}, {7, 2}};
constexpr Spelling kDefaultSpelling[12] = {{1, 2}, {1, 3}, {2, 2}, {3, 1}, {3, 2}, {4, 2},
                                           {4, 3}, {5, 2}, {5, 3}, {6, 2}, {7, 1}, {7, 2}};

// Semitones above C, indexed by step - 1.
constexpr int kStepSemitones[7] = {0, 2, 4, 5, 7, 9, 11};
// Indexed by the accidental code, so code 1 (flat) lowers by one semitone.
constexpr int kAlterations[5] = {-2, -1, 0, 1, 2};

// Semitones from C to the tonic of the major key with the given sharps (positive)
// or flats, taken at most two below C and nine above it.
constexpr int kTonicOffsets[15] = {-1, 6, 1, 8, 3, -2, 5, 0, 7, 2, 9, 4, -1, 6, 1};

} // namespace

// Makes a deep copy, so two notes never share one Extras. An Extras already held is reused rather
// than allocated again, and assigning a slot to itself leaves it as it was. The copy constructor
// also comes through here, with nothing held yet.
CNoteOnMessage::ExtrasSlot& CNoteOnMessage::ExtrasSlot::operator=(const ExtrasSlot& other) {
    if (other.m_extras == nullptr)
        m_extras.reset();
    else if (m_extras == nullptr)
        m_extras = std::make_unique<Extras>(*other.m_extras);
    else if (this != &other)
        *m_extras = *other.m_extras;
    return *this;
}

// Notes without Extras all read the one constant kNone, which is why the result must not be kept
// across a change to the slot: the first Set that allocates makes the reference stale.
const CNoteOnMessage::Extras& CNoteOnMessage::ExtrasSlot::Get() const {
    static const Extras kNone;
    return m_extras != nullptr ? *m_extras : kNone;
}

// Comparing with a fresh Extras is what keeps plain notes small: storing a starting value in an
// empty slot allocates nothing. Once held, the Extras stays even if every field is set back.
template <class T>
void CNoteOnMessage::ExtrasSlot::Set(T Extras::* field, const T& value) {
    if (m_extras == nullptr) {
        if (value == Extras().*field)
            return;
        m_extras = std::make_unique<Extras>();
    }
    (*m_extras).*field = value;
}

void CNoteOnMessage::SetSubstituteText(const QString& text) { m_extras.Set(&Extras::substituteText, text); }

void CNoteOnMessage::SetValues(const std::array<std::int32_t, 4>& values) { m_extras.Set(&Extras::values, values); }

void CNoteOnMessage::SetHeadType(std::int32_t type) {
    // Worked on as a copy because GetValues may refer to the shared constant; the other three
    // values are written back unchanged.
    std::array<std::int32_t, 4> values = GetValues();
    values[0] = type;
    SetValues(values);
}

CNoteOnMessage::CNoteOnMessage(std::uint32_t packed) : CChannelMessage(Kind::kNoteOn, packed) {}

CNoteOnMessage::CNoteOnMessage(int command, int channel, int key, int velocity, int length)
    : CChannelMessage(Kind::kNoteOn, command, channel, key, velocity), m_length(length) {}

// The link is saved around the base assignment so that this note keeps its own. The rare fields go
// through their setters, so copying between two plain notes allocates nothing.
CNoteOnMessage& CNoteOnMessage::CopyFrom(const CNoteOnMessage& other) {
    const std::int32_t link = m_link;
    CChannelMessage::operator=(other);
    m_link = link;
    m_length = other.m_length;
    m_step = other.m_step;
    m_octave = other.m_octave;
    m_accidental = other.m_accidental;
    m_accidentalDisplay = other.m_accidentalDisplay;
    m_entryKey = other.m_entryKey;
    m_showNote = other.m_showNote;
    m_substitute = other.m_substitute;
    SetSubstituteText(other.GetSubstituteText());
    SetValues(other.GetValues());
    return *this;
}

int CNoteOnMessage::CopyAllFrom(const CNoteOnMessage* other) {
    if (other == nullptr)
        return 0;
    CopyFrom(*other);
    m_keyShift = other->m_keyShift;
    m_displayKey = other->m_displayKey;
    m_octaveCorrection = other->m_octaveCorrection;
    return 1;
}

// The copy constructor is private, so make_unique cannot reach it. Unlike CopyFrom, this also
// carries key shift, display key and octave correction; the link is cleared so the copy does not
// claim the original's.
std::unique_ptr<CNoteOnMessage> CNoteOnMessage::CloneNote() const {
    std::unique_ptr<CNoteOnMessage> copy(new CNoteOnMessage(*this));
    copy->m_link = -1;
    return copy;
}

std::unique_ptr<CMidiMessage> CNoteOnMessage::Clone() const { return CloneNote(); }

std::unique_ptr<CNoteOnMessage> CNoteOnMessage::MakeNoteOff() const {
    std::unique_ptr<CNoteOnMessage> noteOff = CloneNote();
    noteOff->SetNoteOff();
    // The clone brought the length of the sounding note along; a note-off has none.
    noteOff->m_length = -1;
    return noteOff;
}

void CNoteOnMessage::SetNoteOff() { SetDataBytes(GetData1(), 0); }

// The order here is the file format. Key shift, display key and octave correction are not written.
void CNoteOnMessage::WriteScore(std::ostream& os, const FileContext& context) const {
    const std::uint8_t head[9] = {
        m_command, m_channel, static_cast<std::uint8_t>(GetData1()), static_cast<std::uint8_t>(GetData2()), m_step, m_octave,
        m_accidental, m_accidentalDisplay, static_cast<std::uint8_t>(m_entryKey)};
    WriteBytes(os, head, sizeof head);
    std::uint8_t word[4];
    record::StoreLE32(word, static_cast<std::uint32_t>(m_bSymbol));
    WriteBytes(os, word, sizeof word);
    WriteByte(os, static_cast<std::uint8_t>(m_showNote));
    WriteByte(os, static_cast<std::uint8_t>(m_substitute));
    // The reader tests the same version; if the two disagreed, these 16 bytes would be taken for
    // the start of the text.
    if (context.Holds(kNoteValuesVersion)) {
        for (std::int32_t value : GetValues()) {
            record::StoreLE32(word, static_cast<std::uint32_t>(value));
            WriteBytes(os, word, sizeof word);
        }
    }
    WriteString(os, GetSubstituteText(), false, context.codePage);
}

// The caller has already read the command byte, so reading starts at the channel.
std::unique_ptr<CNoteOnMessage> CNoteOnMessage::CreateFromStream(std::istream& is, std::uint8_t command,
                                                                 const FileContext& context) {
    const std::uint8_t channel = ReadByte(is);
    const std::uint8_t key = ReadByte(is);
    const std::uint8_t velocity = ReadByte(is);
    CheckRecordBytes(command, channel, key, velocity);
    auto note = std::make_unique<CNoteOnMessage>(command, channel, key, velocity, -1);
    note->m_step = ReadByte(is);
    note->m_octave = ReadByte(is);
    note->m_accidental = ReadByte(is);
    // Records of older and variant files have no such byte. Reading one anyway would shift every
    // later field, so the display stays 0.
    if (context.Holds(kAccidentalDisplayVersion) && !context.variantFile)
        note->m_accidentalDisplay = ReadByte(is);
    // The key is signed: three flats, -3, is stored as 253 and becomes -3 again through the cast.
    note->m_entryKey = static_cast<std::int8_t>(ReadByte(is));
    std::uint8_t word[4];
    ReadBytes(is, word, sizeof word);
    note->m_bSymbol = static_cast<std::int32_t>(record::LoadLE32(word));
    note->m_showNote = ReadByte(is);
    note->m_substitute = ReadByte(is);
    if (context.Holds(kNoteValuesVersion)) {
        std::array<std::int32_t, 4> values{};
        for (std::int32_t& value : values) {
            ReadBytes(is, word, sizeof word);
            value = static_cast<std::int32_t>(record::LoadLE32(word));
        }
        note->SetValues(values);
    }
    note->SetSubstituteText(ReadString(is, false, context.codePage));
    return note;
}

// Must agree with SaveToBuffer: 4 bytes of command, 8 single bytes, two flags of 4 and four values
// of 4 make the 36 before the text.
int CNoteOnMessage::GetBufferSize(const FileContext& context) const {
    return kBufferHeadSize + GetAnsiRecordSize(GetSubstituteText(), context.codePage);
}

// Unlike the score record, this one holds the four values whatever the version, widens command and
// flags to 32 bits, and leaves out the symbol flag.
int CNoteOnMessage::SaveToBuffer(MutableBytes buffer, const FileContext& context) const {
    int offset = 0;
    record::WriteLE32(buffer, offset, m_command);
    const std::uint8_t bytes[8] = {m_channel,
                                   static_cast<std::uint8_t>(GetData1()),
                                   static_cast<std::uint8_t>(GetData2()),
                                   m_step,
                                   m_octave,
                                   m_accidental,
                                   m_accidentalDisplay,
                                   static_cast<std::uint8_t>(m_entryKey)};
    WriteToBuffer(buffer, offset, bytes, sizeof bytes);
    record::WriteLE32(buffer, offset, m_showNote);
    record::WriteLE32(buffer, offset, m_substitute);
    for (std::int32_t value : GetValues())
        record::WriteLE32(buffer, offset, value);
    WriteStringToBuffer(buffer, offset, GetSubstituteText(), false, context.codePage);
    return offset;
}

std::unique_ptr<CNoteOnMessage> CNoteOnMessage::LoadFromBuffer(ConstBytes buffer, int& used,
                                                               const FileContext& context) {
    int offset = 0;
    const std::int32_t command = record::ReadLE32(buffer, offset);
    std::uint8_t bytes[8];
    ReadFromBuffer(buffer, offset, bytes, sizeof bytes);
    // Only the high four bits of the command are checked, so 0x93 is checked as 0x90, while the
    // constructor gets the whole command.
    CheckRecordBytes(command & 0xF0, bytes[0], bytes[1], bytes[2]);
    auto note = std::make_unique<CNoteOnMessage>(command, bytes[0], bytes[1], bytes[2], -1);
    note->m_step = bytes[3];
    note->m_octave = bytes[4];
    note->m_accidental = bytes[5];
    note->m_accidentalDisplay = bytes[6];
    note->m_entryKey = static_cast<std::int8_t>(bytes[7]);
    // The setters keep only the low byte of each 32-bit flag.
    note->SetShowNote(record::ReadLE32(buffer, offset));
    note->SetSubstitute(record::ReadLE32(buffer, offset));
    std::array<std::int32_t, 4> values{};
    for (std::int32_t& value : values)
        value = record::ReadLE32(buffer, offset);
    note->SetValues(values);
    note->SetSubstituteText(ReadStringFromBuffer(buffer, offset, false, context.codePage));
    used = offset;
    return note;
}

void CNoteOnMessage::Dump(std::ostream& os) const {
    CChannelMessage::Dump(os);
    // The figure printed as Delay is the note length, -1 while unpaired.
    os << FormatNarrow("Delay=%-6d", m_length);
}

QString CNoteOnMessage::ToString() const {
    return CChannelMessage::ToString() + QString::asprintf("  Delay=%d  ", m_length) +
           (GetData2() != 0 ? QStringLiteral("(NoteOn)") : QStringLiteral("(NoteOff)"));
}

void CNoteOnMessage::PitchToNotation(int pitch, PitchSpelling spelling, int& octave, int& step, int& accidental) {
    octave = pitch / 12;
    const Spelling* table = spelling == PitchSpelling::kFlat    ? kFlatSpelling
                            : spelling == PitchSpelling::kSharp ? kSharpSpelling
                                                                : kDefaultSpelling;
    // Folding the remainder keeps the index within 0..11 even for a negative pitch. Pitch 61 gives
    // octave 5 and index 1.
    const Spelling& spelled = table[((pitch % 12) + 12) % 12];
    step = spelled.step;
    accidental = spelled.accidental;
}

// A step outside 1..7, such as a rest's 0, or an unknown accidental adds nothing. Octave 5, step
// 3, flat gives 60 + 4 - 1 = 63; octave 0, step 1, flat gives -1, which PitchFromNotation raises
// to 0.
int CNoteOnMessage::NotationPitch(int octave, int step, int accidental) {
    const int semitone = (step >= 1 && step <= 7) ? kStepSemitones[step - 1] : 0;
    const int alteration = (accidental >= 0 && accidental <= 4) ? kAlterations[accidental] : 0;
    return 12 * octave + semitone + alteration;
}

int CNoteOnMessage::PitchFromNotation(int octave, int step, int accidental) {
    return ClampPitch(NotationPitch(octave, step, accidental));
}

// Keys outside -7..7 count as C. Two sharps give 2 (D), three flats give 3 (E flat).
int CNoteOnMessage::TonicOffset(int key) { return (key >= -7 && key <= 7) ? kTonicOffsets[key + 7] : 0; }

// With two sharps, key 62 becomes 60, so D reads as step 1. Clamping makes the round trip inexact
// at the ends: key 1 becomes 0 and returns as 2.
int CNoteOnMessage::KeyPitchToMovableDo(int key, int pitch) {
    return ClampPitch(pitch - TonicOffset(key));
}

int CNoteOnMessage::MovableDoToKeyPitch(int key, int pitch) {
    return ClampPitch(ClampPitch(pitch) + TonicOffset(key));
}

int CNoteOnMessage::MakeWhiteKeyPitch(int octave, int semitone, bool keepBlackKeys) {
    const int pitch = ClampPitch(12 * octave + semitone);
    if (keepBlackKeys)
        return pitch;
    // A black key moves down to the white key below it, 66 to 65. The lowest black key is 1, so
    // the result cannot fall below 0.
    switch (pitch % 12) {
    case 1:
    case 3:
    case 6:
    case 8:
    case 10:
        return pitch - 1;
    default:
        return pitch;
    }
}

// Example with two sharps: key 66 becomes 64, spelled octave 5, step 3, no accidental. The entry
// key is left alone.
void CNoteOnMessage::UpdateNotationFromPitch(int key, PitchSpelling spelling) {
    int octave = 0;
    int step = 0;
    int accidental = 0;
    PitchToNotation(KeyPitchToMovableDo(key, GetData1()), spelling, octave, step, accidental);
    m_octave = static_cast<std::uint8_t>(octave);
    m_step = static_cast<std::uint8_t>(step);
    m_accidental = static_cast<std::uint8_t>(accidental);
}

// The octave correction is taken off last, so a correction of 1 sounds 12 semitones lower than
// written. Velocity is passed through, which keeps a note-off a note-off.
void CNoteOnMessage::UpdatePitchFromNotation(int key) {
    m_entryKey = static_cast<std::int8_t>(key);
    int pitch = MovableDoToKeyPitch(key, PitchFromNotation(m_octave, m_step, m_accidental));
    if (m_octaveCorrection != 0)
        pitch = ClampPitch(pitch - 12 * m_octaveCorrection);
    SetDataBytes(pitch, GetData2());
}

QString CNoteOnMessage::GetLabel() const {
    // Only a flag of exactly 1 selects the text.
    return m_substitute == 1 ? GetSubstituteText() : QString::number(m_step);
}

} // namespace midi
