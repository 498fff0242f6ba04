/*
 * Checks how CNoteOnMessage turns pitches into octaves, steps and accidentals and back, how notes
 * are copied, and how they are stored. Notation is relative to the key: the tonic is shifted to C
 * before a step is read and shifted back when a pitch is computed, with results held within 0 to
 * 127. RichNote supplies a note with distinctive values, and ExpectSameNotation compares the
 * fields that the copy and storage tests have in common. A stored note has two forms: a stream
 * record, whose command byte the caller reads first, and a buffer record, which is loaded with its
 * command. Both take a FileContext.
 */
#include "model/NoteOnMessage.h"

#include "platform/TextError.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using midi::CNoteOnMessage;
using nvtest::BytesOf;
using nvtest::Hex;
using nvtest::InputOf;
using nvtest::ToHex;

// Steps count 1 to 7 from C and the octave is the pitch divided by 12, so pitch 60 is octave 5,
// step 1. Accidental 1 is flat, 2 natural and 3 sharp.
struct SpellingCase {
    PitchSpelling spelling;
    int pitch;
    int octave;
    int step;
    int accidental;
};

class PitchToNotation : public ::testing::TestWithParam<SpellingCase> {};

TEST_P(PitchToNotation, SpellsByTheInputAccidental) {
    const SpellingCase& c = GetParam();
    // None of the expected results is -1, so an output left unwritten shows up.
    int octave = -1;
    int step = -1;
    int accidental = -1;
    CNoteOnMessage::PitchToNotation(c.pitch, c.spelling, octave, step, accidental);
    EXPECT_EQ(octave, c.octave);
    EXPECT_EQ(step, c.step);
    EXPECT_EQ(accidental, c.accidental);
}

constexpr PitchSpelling kFlat = PitchSpelling::kFlat;
constexpr PitchSpelling kNone = PitchSpelling::kDefault;
constexpr PitchSpelling kSharp = PitchSpelling::kSharp;

// By default 61, 66 and 68 are spelled with sharps and 63 and 70 with flats; kFlat or kSharp
// overrides this for black keys. A white key such as 127, octave 10 and step 5, stays natural even
// under kFlat.
INSTANTIATE_TEST_SUITE_P(
    Pitches, PitchToNotation,
    ::testing::Values(SpellingCase{kNone, 60, 5, 1, 2}, SpellingCase{kNone, 61, 5, 1, 3},
                      SpellingCase{kFlat, 61, 5, 2, 1}, SpellingCase{kSharp, 61, 5, 1, 3},
                      SpellingCase{kNone, 63, 5, 3, 1}, SpellingCase{kSharp, 63, 5, 2, 3},
                      SpellingCase{kNone, 66, 5, 4, 3}, SpellingCase{kFlat, 66, 5, 5, 1},
                      SpellingCase{kNone, 68, 5, 5, 3}, SpellingCase{kFlat, 68, 5, 6, 1},
                      SpellingCase{kNone, 70, 5, 7, 1}, SpellingCase{kSharp, 70, 5, 6, 3},
                      SpellingCase{kNone, 71, 5, 7, 2}, SpellingCase{kNone, 0, 0, 1, 2},
                      SpellingCase{kFlat, 127, 10, 5, 2}));

struct NotationCase {
    int octave;
    int step;
    int accidental;
    int pitch;
};

class PitchFromNotation : public ::testing::TestWithParam<NotationCase> {};

TEST_P(PitchFromNotation, AddsStepAndAlterationWithinTheMidiRange) {
    const NotationCase& c = GetParam();
    EXPECT_EQ(CNoteOnMessage::PitchFromNotation(c.octave, c.step, c.accidental), c.pitch);
}

// Accidental 4 raises by two semitones: 60 + 11 + 2 = 73. Octave 4, step 3 flat is 48 + 4 - 1 =
// 51, and octave 10, step 7 would be 131 but is cut to 127. Steps 0 and 8 and accidental 9 lie
// outside their ranges and add nothing, which leaves 60.
INSTANTIATE_TEST_SUITE_P(Notations, PitchFromNotation,
                         ::testing::Values(NotationCase{5, 1, 2, 60}, NotationCase{5, 7, 4, 73},
                                           NotationCase{0, 1, 0, 0}, NotationCase{10, 7, 2, 127},
                                           NotationCase{4, 3, 1, 51}, NotationCase{5, 0, 2, 60},
                                           NotationCase{5, 8, 9, 60}));

// A positive key counts sharps and a negative one flats. The pitch named movableDo is the one the
// note would have if the key were C.
struct KeyCase {
    int key;
    int movableDo;
    int keyPitch;
};

class KeyTransposition : public ::testing::TestWithParam<KeyCase> {};

// One row serves both directions, so its pitches must stay clear of the clamping, which would lose
// the way back.
TEST_P(KeyTransposition, MovesTheTonicToCAndBack) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(CNoteOnMessage::MovableDoToKeyPitch(c.key, c.movableDo), c.keyPitch);
    EXPECT_EQ(CNoteOnMessage::KeyPitchToMovableDo(c.key, c.keyPitch), c.movableDo);
}

// The shift is not always upward: keys 5 and -7 go down by 1 and key -2 by 2, while key 3 goes up
// by 9. Key 12 lies outside -7 to 7 and shifts nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTransposition,
    ::testing::Values(KeyCase{0, 60, 60}, KeyCase{1, 60, 67}, KeyCase{2, 60, 62},
                      KeyCase{3, 60, 69}, KeyCase{4, 60, 64}, KeyCase{5, 60, 59},
                      KeyCase{6, 60, 66}, KeyCase{7, 60, 61}, KeyCase{-1, 60, 65},
                      KeyCase{-2, 60, 58}, KeyCase{-3, 60, 63}, KeyCase{-4, 60, 68},
                      KeyCase{-5, 60, 61}, KeyCase{-6, 60, 66}, KeyCase{-7, 60, 59},
                      KeyCase{12, 60, 60}));

// Key -2 shifts by -2, so 1 would become -1 and is held at 0. Key 3 shifts by 9, so 125 would
// become 134, and the way back from 2 would give -7. An input already out of range, such as 200,
// is cut as well.
TEST(KeyTransposition, ClampsAtTheEndsOfTheRange) {
    EXPECT_EQ(CNoteOnMessage::MovableDoToKeyPitch(-2, 1), 0);
    EXPECT_EQ(CNoteOnMessage::MovableDoToKeyPitch(3, 125), 127);
    EXPECT_EQ(CNoteOnMessage::MovableDoToKeyPitch(1, 200), 127);
    EXPECT_EQ(CNoteOnMessage::KeyPitchToMovableDo(3, 2), 0);
    EXPECT_EQ(CNoteOnMessage::KeyPitchToMovableDo(-2, 127), 127);
}

// The pitch is octave * 12 plus the semitone: 5 and 10 make 70, a black key, which drops to 69. 11
// and 0 make 132, which ends at 127.
TEST(WhiteKeys, BlackKeysFallToTheWhiteKeyBelowUnlessKept) {
    EXPECT_EQ(CNoteOnMessage::MakeWhiteKeyPitch(5, 1, false), 60);
    EXPECT_EQ(CNoteOnMessage::MakeWhiteKeyPitch(5, 1, true), 61);
    EXPECT_EQ(CNoteOnMessage::MakeWhiteKeyPitch(5, 10, false), 69);
    EXPECT_EQ(CNoteOnMessage::MakeWhiteKeyPitch(5, 4, false), 64);
    EXPECT_EQ(CNoteOnMessage::MakeWhiteKeyPitch(11, 0, false), 127);
}

class NoteNotation : public ::testing::Test {
protected:
};

TEST_F(NoteNotation, DoInDMajor) {
    CNoteOnMessage note(0x90, 0, 62, 100, -1);
    // Pitch 62 is the tonic of key 2, so it is read as if it were 60: octave 5, step 1. The entry
    // key is 0 afterwards, not the key passed in.
    note.UpdateNotationFromPitch(2, PitchSpelling::kDefault);
    EXPECT_EQ(note.GetStep(), 1);
    EXPECT_EQ(note.GetOctave(), 5);
    EXPECT_EQ(note.GetAccidental(), CNoteOnMessage::kNatural);
    EXPECT_EQ(note.GetEntryKey(), 0);
}

TEST_F(NoteNotation, PitchFollowsNotationInTheKey) {
    CNoteOnMessage note(0x93, 3, 60, 90, 96);
    note.SetOctave(5);
    note.SetStep(5);
    note.SetAccidental(CNoteOnMessage::kSharp);
    // Octave 5, step 5 sharp is 60 + 7 + 1 = 68 in C, and key -1 adds 5, giving 73. In this
    // direction the key passed in does become the entry key.
    note.UpdatePitchFromNotation(-1);
    EXPECT_EQ(note.GetEntryKey(), -1);
    EXPECT_EQ(note.GetKey(), 73);
    // From the high byte down the packed form holds velocity, key and status: 0x5A is 90, 0x49 is
    // 73, and 0x93 joins command 0x90 with channel 3.
    EXPECT_EQ(note.GetPacked(), 0x5A4993u);
}

TEST_F(NoteNotation, OctaveCorrectionClampsInsteadOfWrapping) {
    CNoteOnMessage note(0x90, 0, 60, 90, 96);
    note.SetOctave(0);
    note.SetStep(6);
    note.SetAccidental(CNoteOnMessage::kFlat);
    // A positive correction takes octaves off. Step 6 flat in octave 0 is 8, and 8 - 12 = -4 is
    // held at 0.
    note.SetOctaveCorrection(1);
    note.UpdatePitchFromNotation(0);
    EXPECT_EQ(note.GetKey(), 0);
    note.SetOctave(10);
    note.SetStep(7);
    // A negative correction adds an octave. With the flat still set the note is already 120 + 11 -
    // 1 = 130, so the key ends at 127.
    note.SetOctaveCorrection(-1);
    note.UpdatePitchFromNotation(0);
    EXPECT_EQ(note.GetKey(), 127);
}

TEST(NoteLabel, SubstituteTextReplacesTheStepDigit) {
    CNoteOnMessage note(0x90, 0, 64, 90, 96);
    note.SetStep(3);
    EXPECT_EQ(note.GetLabel(), QStringLiteral("3"));
    // The text alone changes nothing; the label shows it once the substitute flag is set as well.
    note.SetSubstituteText(QStringLiteral("X"));
    EXPECT_EQ(note.GetLabel(), QStringLiteral("3"));
    note.SetSubstitute(1);
    EXPECT_EQ(note.GetLabel(), QStringLiteral("X"));
}

// A note with every field set apart from its default.
std::unique_ptr<CNoteOnMessage> RichNote() {
    auto note = std::make_unique<CNoteOnMessage>(0x90, 2, 66, 90, 96);
    note->SetStep(4);
    note->SetOctave(5);
    note->SetAccidental(CNoteOnMessage::kSharp);
    note->SetAccidentalDisplay(1);
    note->SetEntryKey(-2);
    note->SetKeyShift(3);
    note->SetDisplayKey(1);
    note->SetOctaveCorrection(-1);
    note->SetShowNote(0);
    note->SetSubstitute(1);
    note->SetSubstituteText(QString::fromUtf8("音"));
    // A negative number and one with four different bytes make a lost sign or a wrong byte order
    // visible.
    note->SetValues({7, -1, 0x12345678, 4});
    note->SetSymbol(1);
    note->SetLink(30);
    return note;
}

// Length, key shift, display key, octave correction, symbol flag and link are left out, because
// copying and loading do not treat them alike. A test that depends on one of them has to check it
// itself.
void ExpectSameNotation(const CNoteOnMessage& a, const CNoteOnMessage& b) {
    EXPECT_EQ(a.GetPacked(), b.GetPacked());
    EXPECT_EQ(a.GetStep(), b.GetStep());
    EXPECT_EQ(a.GetOctave(), b.GetOctave());
    EXPECT_EQ(a.GetAccidental(), b.GetAccidental());
    EXPECT_EQ(a.GetAccidentalDisplay(), b.GetAccidentalDisplay());
    EXPECT_EQ(a.GetEntryKey(), b.GetEntryKey());
    EXPECT_EQ(a.GetShowNote(), b.GetShowNote());
    EXPECT_EQ(a.GetSubstitute(), b.GetSubstitute());
    EXPECT_EQ(a.GetSubstituteText(), b.GetSubstituteText());
    EXPECT_EQ(a.GetValues(), b.GetValues());
}

TEST(NoteCopies, CloneCarriesEverythingButLink) {
    const auto note = RichNote();
    const auto clone = note->CloneNote();
    ExpectSameNotation(*clone, *note);
    EXPECT_EQ(clone->GetNoteLength(), 96);
    EXPECT_EQ(clone->GetKeyShift(), 3);
    EXPECT_EQ(clone->GetDisplayKey(), 1);
    EXPECT_EQ(clone->GetOctaveCorrection(), -1);
    EXPECT_EQ(clone->GetSymbol(), 1);
    EXPECT_EQ(clone->GetLink(), -1);
}

TEST(NoteCopies, CopyFromLeavesAnalysisFieldsAndSymbolFlag) {
    const auto source = RichNote();
    CNoteOnMessage target(0x90, 0, 60, 1, -1);
    // Link 5 differs from the source's 30 and from the -1 of a clone, so the check below shows
    // that the target keeps its own.
    target.SetLink(5);
    target.CopyFrom(*source);
    ExpectSameNotation(target, *source);
    EXPECT_EQ(target.GetNoteLength(), 96);
    EXPECT_EQ(target.GetSymbol(), 0);
    EXPECT_EQ(target.GetKeyShift(), 0);
    EXPECT_EQ(target.GetDisplayKey(), 0);
    EXPECT_EQ(target.GetOctaveCorrection(), 0);
    EXPECT_EQ(target.GetLink(), 5);

    // CopyAllFrom also brings the three fields that CopyFrom left at 0, and returns 1. A null
    // source is answered with 0.
    EXPECT_EQ(target.CopyAllFrom(source.get()), 1);
    EXPECT_EQ(target.GetKeyShift(), 3);
    EXPECT_EQ(target.GetDisplayKey(), 1);
    EXPECT_EQ(target.GetOctaveCorrection(), -1);
    EXPECT_EQ(target.CopyAllFrom(nullptr), 0);
}

// The substitute text and values are held apart from the note: a copy takes
// them over or empties them as the source has them or not.
TEST(NoteCopies, SubstituteTextAndValuesFollowTheSourceWhereverTheyAreHeld) {
    const auto rich = RichNote();
    const CNoteOnMessage plain(0x90, 0, 60, 1, -1);
    struct Case {
        const char* name;
        const CNoteOnMessage& target;
        const CNoteOnMessage& source;
    };
    // The rows cover text and values being emptied, created and overwritten.
    for (const Case& c : {Case{"rich from plain", *rich, plain}, Case{"plain from rich", plain, *rich},
                          Case{"rich from rich", *rich, *rich}}) {
        SCOPED_TRACE(c.name);
        // The target is cloned because rich and plain serve several rows and must keep their
        // contents.
        const auto target = c.target.CloneNote();
        target->CopyFrom(c.source);
        ExpectSameNotation(*target, c.source);
        // A second copy shows that the state just taken over, filled or empty, is itself passed
        // on.
        const auto copy = target->CloneNote();
        ExpectSameNotation(*copy, c.source);
    }
}

TEST(NoteCopies, NoteOffIsASilentCopyWithoutLength) {
    const auto note = RichNote();
    const auto noteOff = note->MakeNoteOff();
    EXPECT_EQ(noteOff->GetVelocity(), 0);
    // Only the velocity byte is cleared: 0x5A4292 becomes 0x004292, and the status stays 0x92
    // instead of changing to another command.
    EXPECT_EQ(noteOff->GetPacked(), 0x004292u);
    EXPECT_EQ(noteOff->GetNoteLength(), -1);
    EXPECT_EQ(noteOff->GetKey(), 66);
    EXPECT_EQ(noteOff->GetChannel(), 2);
    EXPECT_EQ(noteOff->GetStep(), 4);
    EXPECT_EQ(noteOff->GetSymbol(), 1);
    EXPECT_EQ(note->GetVelocity(), 90);
}

// Score-file records of one note at different format versions.
struct ScoreRecordCase {
    // Becomes part of the test's name, so it has to be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::uint16_t version;
    bool variant;
    const char* record;
};

class NoteScoreRecord : public ::testing::TestWithParam<ScoreRecordCase> {};

TEST_P(NoteScoreRecord, ReadsTheFieldsOfItsVersion) {
    const ScoreRecordCase& c = GetParam();
    midi::FileContext context;
    context.version = c.version;
    context.variantFile = c.variant;
    std::istringstream is = InputOf(Hex(c.record));
    // The command byte is taken off first and passed in, so CreateFromStream starts at the channel
    // byte.
    const std::uint8_t command = midi::CFileOperater::ReadByte(is);
    const auto note = CNoteOnMessage::CreateFromStream(is, command, context);
    EXPECT_FALSE(is.fail());
    EXPECT_EQ(is.peek(), std::char_traits<char>::eof()) << "the whole record is read";

    EXPECT_EQ(note->GetPacked(), 0x5A4292u);
    EXPECT_EQ(note->GetStep(), 4);
    EXPECT_EQ(note->GetAccidental(), 3);
    EXPECT_EQ(note->GetEntryKey(), -2);
    EXPECT_EQ(note->GetSymbol(), 1);
    EXPECT_EQ(note->GetShowNote(), 1);
    EXPECT_EQ(note->GetSubstitute(), 7);
    EXPECT_EQ(note->GetSubstituteText(), QString::fromUtf8("音"));
    // The score record does not carry the note length, so a note read from it has -1.
    EXPECT_EQ(note->GetNoteLength(), -1);
    // The accidental display byte exists from version 831 on, but not in variant files; without it
    // the field stays 0.
    const bool hasDisplay = c.version >= 831 && !c.variant;
    EXPECT_EQ(note->GetAccidentalDisplay(), hasDisplay ? 1 : 0);
    // Records before version 905 lack the four values, which then read as zeros.
    const std::array<std::int32_t, 4> values = {-1, 0x12345678, 4, 3};
    EXPECT_EQ(note->GetValues(), (c.version >= 905 ? values : std::array<std::int32_t, 4>{}));
}

// After the command come channel, key, velocity, step, octave and accidental, then the display
// byte where there is one, and the entry key, FE for -2. The symbol flag takes four bytes, the
// show and substitute fields one each. Where present, the four values follow as little-endian
// 32-bit numbers. The text comes last, behind a size that counts its closing zero. Versions 830
// and 831, and 904 and 905, stand on either side of a format change.
INSTANTIATE_TEST_SUITE_P(
    Versions, NoteScoreRecord,
    ::testing::Values(
        ScoreRecordCase{"V1200", 1200, false,
                        "90 02 42 5A 04 05 03 01 FE 01 00 00 00 01 07 FF FF FF FF 78 56 34 12 04 00 "
                        "00 00 03 00 00 00 03 00 00 00 D2 F4 00"},
        ScoreRecordCase{"V905", 905, false,
                        "90 02 42 5A 04 05 03 01 FE 01 00 00 00 01 07 FF FF FF FF 78 56 34 12 04 00 "
                        "00 00 03 00 00 00 03 00 00 00 D2 F4 00"},
        ScoreRecordCase{"V904", 904, false,
                        "90 02 42 5A 04 05 03 01 FE 01 00 00 00 01 07 03 00 00 00 D2 F4 00"},
        ScoreRecordCase{"V831", 831, false,
                        "90 02 42 5A 04 05 03 01 FE 01 00 00 00 01 07 03 00 00 00 D2 F4 00"},
        ScoreRecordCase{"V830", 830, false,
                        "90 02 42 5A 04 05 03 FE 01 00 00 00 01 07 03 00 00 00 D2 F4 00"},
        ScoreRecordCase{"Variant1200", 1200, true,
                        "90 02 42 5A 04 05 03 FE 01 00 00 00 01 07 FF FF FF FF 78 56 34 12 04 00 00 "
                        "00 03 00 00 00 03 00 00 00 D2 F4 00"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(NoteScoreRecordWrite, CurrentVersionWritesEveryField) {
    CNoteOnMessage note(0x90, 1, 60, 100, 96);
    note.UpdateNotationFromPitch(0, PitchSpelling::kDefault);
    std::ostringstream os;
    note.WriteScore(os, midi::FileContext());
    // The lone 01 after the symbol flag's four zeros is the show field, which is 1 in a new note.
    // An empty text still has size 1 and its closing zero.
    EXPECT_EQ(ToHex(BytesOf(os)),
              "90 01 3C 64 01 05 02 00 00 00 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 "
              "00 00 00 00 01 00 00 00 00");
}

TEST(NoteScoreRecordWrite, OlderFormLeavesTheFourValuesOut) {
    midi::FileContext context;
    // Version 860 lies between the two format changes: the display byte 01 is written before FE,
    // but the 16 bytes of values are absent before the text size.
    context.version = 860;
    const auto note = RichNote();
    std::ostringstream os;
    note->WriteScore(os, context);
    EXPECT_EQ(ToHex(BytesOf(os)), "90 02 42 5A 04 05 03 01 FE 01 00 00 00 00 01 03 00 00 00 D2 F4 00");
}

TEST(NoteScoreRecordWrite, RoundTripAtTheCurrentVersion) {
    const midi::FileContext context;
    const auto note = RichNote();
    std::ostringstream os;
    note->WriteScore(os, context);
    std::istringstream is = InputOf(BytesOf(os));
    const std::uint8_t command = midi::CFileOperater::ReadByte(is);
    const auto read = CNoteOnMessage::CreateFromStream(is, command, context);
    ExpectSameNotation(*read, *note);
    // The symbol flag survives this form, unlike the buffer form.
    EXPECT_EQ(read->GetSymbol(), 1);
}

TEST(NoteBufferRecord, RoundTripWithItsSize) {
    const midi::FileContext context;
    const auto note = RichNote();
    const int size = note->GetBufferSize(context);
    // To 36 fixed bytes come four for the text size and three for the text: two for the character
    // in the default code page and a closing zero.
    EXPECT_EQ(size, 36 + 4 + 3);
    nvtest::ByteVector buffer(static_cast<std::size_t>(size));
    EXPECT_EQ(note->SaveToBuffer(buffer, context), 43);
    // The command fills four bytes here instead of one, so the channel stands at offset 4.
    EXPECT_EQ(ToHex(nvtest::ByteVector(buffer.begin(), buffer.begin() + 12)),
              "90 00 00 00 02 42 5A 04 05 03 01 FE");
    int used = 0;
    const auto loaded = CNoteOnMessage::LoadFromBuffer(buffer, used, context);
    EXPECT_EQ(used, 43);
    ExpectSameNotation(*loaded, *note);
    // The source had length 96 and symbol flag 1; neither comes back from a buffer.
    EXPECT_EQ(loaded->GetNoteLength(), -1);
    EXPECT_EQ(loaded->GetSymbol(), 0);
}

// The substitute text is stored in the context's code page, and its size counted in it.
TEST(NoteBufferRecord, TheSubstituteTextIsInTheContextsCodePage) {
    midi::FileContext traditional;
    traditional.codePage = 950;
    const auto note = RichNote();
    note->SetSubstituteText(QString::fromUtf8("音軌"));
    nvtest::ByteVector buffer(static_cast<std::size_t>(note->GetBufferSize(traditional)));
    ASSERT_EQ(note->SaveToBuffer(buffer, traditional), 36 + 4 + 5);
    // The last nine bytes are the size 5, two characters of two bytes each and the closing zero.
    EXPECT_EQ(ToHex(nvtest::ByteVector(buffer.end() - 9, buffer.end())), "05 00 00 00 AD B5 AD 79 00");

    int used = 0;
    EXPECT_EQ(CNoteOnMessage::LoadFromBuffer(buffer, used, traditional)->GetSubstituteText(),
              QString::fromUtf8("音軌"));
    // The same bytes give another text under the default context, so a buffer has to be loaded
    // with the code page it was saved in.
    EXPECT_NE(CNoteOnMessage::LoadFromBuffer(buffer, used, midi::FileContext())->GetSubstituteText(),
              QString::fromUtf8("音軌"));

    midi::FileContext western;
    western.codePage = 1252;
    EXPECT_EQ(note->GetBufferSize(western), 36 + 4 + 3) << "each character the code page lacks is one '?'";
}

// A note record with a channel above 15, or a key or velocity above 127, is
// damaged: neither form of it is taken.
TEST(NoteRecords, KeysVelocitiesAndChannelsOutsideTheMidiRangesAreRefused) {
    const midi::FileContext context;
    struct Case {
        const char* what;
        std::size_t at; // of the byte replaced, counted behind the command
        std::uint8_t value;
    };
    // 16 and 0x80 are the first values past their limits, so an off-by-one in either check would
    // show.
    for (const Case& c : {Case{"channel 16", 0, 16}, Case{"key 200", 1, 200}, Case{"velocity 0x80", 2, 0x80}}) {
        SCOPED_TRACE(c.what);
        std::ostringstream os;
        RichNote()->WriteScore(os, context);
        nvtest::ByteVector record = BytesOf(os);
        // Only one command byte precedes the channel here, while the buffer form below has four,
        // hence the different offsets.
        record[1 + c.at] = c.value;
        // The stream begins behind the command, which is handed over separately as record[0].
        std::istringstream is = InputOf(nvtest::ByteVector(record.begin() + 1, record.end()));
        EXPECT_THROW(CNoteOnMessage::CreateFromStream(is, record[0], context), platform::CTextError);

        nvtest::ByteVector buffer(static_cast<std::size_t>(RichNote()->GetBufferSize(context)));
        RichNote()->SaveToBuffer(buffer, context);
        buffer[4 + c.at] = c.value;
        int used = 0;
        EXPECT_THROW(CNoteOnMessage::LoadFromBuffer(buffer, used, context), platform::CTextError);
    }
}

TEST(NoteBufferRecord, TruncatedRecordIsRefused) {
    const midi::FileContext context;
    const auto note = RichNote();
    nvtest::ByteVector buffer(static_cast<std::size_t>(note->GetBufferSize(context)));
    note->SaveToBuffer(buffer, context);
    // The cut removes the end of the text while its size field still says 3, so the announced text
    // runs past the buffer and the load has to throw.
    buffer.resize(buffer.size() - 2);
    int used = 0;
    EXPECT_THROW(CNoteOnMessage::LoadFromBuffer(buffer, used, context), platform::CTextError);
}

TEST(NoteText, DumpAndToStringShowTheLength) {
    CNoteOnMessage note(0x90, 0, 60, 100, 96);
    std::ostringstream os;
    note.Dump(os);
    // The output is compared space for space, so a changed field width fails here too. The note
    // length appears as Delay.
    EXPECT_EQ(os.str(), "cmd=0x   90ch=       0Data1=    60Data2=   100bSymbol=     0Delay=96    ");
    EXPECT_EQ(note.ToString(), QStringLiteral("CChannelMessage  cmd=0X90  Data1=60  Data2=100   "
                                              "bSymbol=0    Delay=96  (NoteOn)"));
    // SetNoteOff changes this note itself, where MakeNoteOff returns a separate one.
    note.SetNoteOff();
    EXPECT_TRUE(note.ToString().endsWith(QStringLiteral("(NoteOff)")));
}

} // namespace
