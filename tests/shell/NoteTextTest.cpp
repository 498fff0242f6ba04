// Note text: the typed codes of tracks written to a file, byte for byte, and
// text files read back whole.
#include "model/EventList.h"
#include "model/SongBuilder.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "shell/Global.h"
#include "shell/NoteText.h"
#include "shell/SongDocument.h"

#include "tests/support/FileContents.h"
#include "tests/support/GlobalStateGuard.h"
#include "tests/support/SongTicks.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using nvtest::kQuarter;

// Tick and length are in ticks, 96 to the quarter; the key is a MIDI key number, 60 being step 1
// without octave marks.
struct NoteSpec {
    int tick;
    int length;
    int key;
};

// A song of PPQ 96 in 4/4 with a tempo track and two melody tracks, the live
// song of the application state.
class NoteText : public ::testing::Test {
protected:
    // The export takes its score from the application state, so the document has to be set there.
    // Channels 0 and 1 go to tracks 1 and 2, which is why notes are later added on channel track -
    // 1.
    void SetUp() override {
        global.Song().SetDocument(&document);
        nvtest::AddTrack(Song());
        for (int channel = 0; channel < 2; ++channel)
            nvtest::AddTrack(Song()).AssignChannel(channel);
        Song().SetCurrentTrack(1);
        CSongBuilder(Song()).MeasureInfo().UpdateMeasureCount(1, 8);
        CSongBuilder(Song()).MeasureInfo().ResetStepWidths(0);
    }

    CMusicScore& Song() { return document.Song(); }
    midi::CMidiTrack& Track(int index) { return *CSongBuilder(Song()).Track(index); }

    // A note spelled in C major with sharps, as the note input spells it; its index.
    int AddNote(int track, const NoteSpec& spec) {
        const int index =
            Track(track).InsertNote(spec.tick, nvtest::NoteOnEvent(track - 1, spec.key, 100, spec.length));
        midi::CNoteOnMessage* note = midi::NoteOnOf(Track(track).GetEvents().at(static_cast<std::size_t>(index)));
        int octave = 0;
        int step = 0;
        int accidental = 0;
        // The codes are written from octave, step and accidental and not from the pitch, so a note
        // has to be spelled before it is exported.
        midi::CNoteOnMessage::PitchToNotation(spec.key, PitchSpelling::kSharp, octave, step, accidental);
        note->SetOctave(octave);
        note->SetStep(step);
        note->SetAccidental(accidental);
        return index;
    }
    void AddNotes(int track, const std::vector<NoteSpec>& notes) {
        for (const NoteSpec& spec : notes)
            AddNote(track, spec);
    }

    // Reads the file back as raw bytes, so line ends and the code page are compared too. The
    // checks are EXPECT because a fatal assertion cannot be used in a function that returns a
    // value.
    std::string Export(const std::vector<int>& tracks) {
        const std::filesystem::path path = nvtest::TestFilePath(".txt");
        const platform::Reported<int> result =
            ExportNoteText(global.Song().GetMusicScore(), QString::fromStdString(path.string()), tracks, 1.0f);
        EXPECT_EQ(result.value, 1);
        EXPECT_FALSE(result.box.has_value());
        return nvtest::FileBytes(path);
    }

    // Declared first, so it exists before SetUp changes the application state and is destroyed
    // after the document.
    nvtest::CGlobalStateGuard guard;
    Global& global = Global::Instance();
    CSongDocument document;
};

// Eight quarters fill two 4/4 measures; the last, 72, is step 1 an octave up and is written with
// an apostrophe.
std::vector<NoteSpec> CMajorScale() {
    std::vector<NoteSpec> notes;
    int tick = 0;
    for (int key : {60, 62, 64, 65, 67, 69, 71, 72}) {
        notes.push_back({tick, kQuarter, key});
        tick += kQuarter;
    }
    return notes;
}

// Each token ends in a blank and the separator begins with one, hence the two blanks before a bar.
TEST_F(NoteText, TheCMajorScaleOnOneTrackHasNoHeader) {
    AddNotes(1, CMajorScale());
    EXPECT_EQ(Export({1}), "\n1 2 3 4  | 5 6 7 1'  | \n\n");
}

// The tracks are asked for in reverse. The header numbers follow the place in the request and not
// the track index, so track 2 comes first and is headed 1.
TEST_F(NoteText, TwoTracksEachGetAHeaderWithTheirPositionInCodePage936) {
    AddNotes(1, CMajorScale());
    AddNotes(2, {{0, 4 * kQuarter, 55}});
    // Kept apart from the digit that follows: a hex escape takes in every hex digit after it, so a
    // 1 directly behind \xEC would become part of the escape.
    const std::string header = "TRK(\xD2\xF4\xB9\xEC";
    EXPECT_EQ(Export({2, 1}), "\n" + header + "1)\n5,---  | \n\n" + header + "2)\n1 2 3 4  | 5 6 7 1'  | \n\n");
}

// Songs whose analysis cuts notes at beats and bar lines: the pieces are
// written as one token, and every change of measure between two written
// tokens gets its separator, and its line feed, once.
struct SongCase {
    // The name becomes part of the test name and may hold only letters and digits; the text is the
    // whole file expected.
    const char* name;
    std::vector<NoteSpec> notes;
    const char* text;
};

class NoteTextSongs : public NoteText, public ::testing::WithParamInterface<SongCase> {};

TEST_P(NoteTextSongs, WriteTheirTokensBarsAndLines) {
    AddNotes(1, GetParam().notes);
    EXPECT_EQ(Export({1}), GetParam().text);
}

using nvtest::kBar;

// A note stays one token across beats, while a rest is split at them. In TenThirtySeconds 120
// ticks are a quarter plus a sixteenth, "5+5F"; the 168 ticks of rest up to the fourth beat become
// 72 to fill the second beat, "0T.", and 96 for the third, "0". In the two cases about measure
// five the line feed follows the fifth bar, so their names count measures from 0. A note tied over
// that bar is written once, before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoteTextSongs,
    ::testing::Values(
        SongCase{"HalfNotes", {{0, 2 * kQuarter, 67}, {2 * kQuarter, 2 * kQuarter, 67}}, "\n5- 5-  | \n\n"},
        SongCase{"DottedQuarter", {{0, 144, 67}, {144, 48, 67}, {2 * kQuarter, 2 * kQuarter, 67}},
                 "\n5. 5T 5-  | \n\n"},
        SongCase{"TenThirtySeconds", {{0, 120, 67}, {3 * kQuarter, kQuarter, 67}}, "\n5+5F 0T. 0 5  | \n\n"},
        SongCase{"SixteenthRest", {{24, 72, 67}, {kQuarter, 3 * kQuarter, 67}}, "\n0F 5T. 5--  | \n\n"},
        SongCase{"MergedHalfNoteBeforeTheNextMeasure",
                 {{0, 2 * kQuarter, 60}, {2 * kQuarter, 2 * kQuarter, 67}, {kBar, kBar, 60}},
                 "\n1- 5-  | 1---  | \n\n"},
        SongCase{"LineFeedBeforeMeasureFive",
                 {{0, kBar, 60}, {kBar, kBar, 62}, {2 * kBar, kBar, 64}, {3 * kBar, kBar, 65}, {4 * kBar, kBar, 67},
                  {5 * kBar, kBar, 69}},
                 "\n1---  | 2---  | 3---  | 4---  | 5---  | \n6---  | \n\n"},
        SongCase{"NoteTiedIntoMeasureFive",
                 {{0, kBar, 60}, {kBar, kBar, 62}, {2 * kBar, kBar, 64}, {3 * kBar, kBar, 65},
                  {4 * kBar + 2 * kQuarter, 3 * kQuarter, 67}, {5 * kBar + kQuarter, 3 * kQuarter, 69}},
                 "\n1---  | 2---  | 3---  | 4---  | 0 0 5--  | \n6--  | \n\n"},
        SongCase{"Chord", {{0, kQuarter, 60}, {0, kQuarter, 64}, {0, kQuarter, 67}}, "\n[135] 0 0 0  | \n\n"}),
    [](const ::testing::TestParamInfo<SongCase>& param) { return param.param.name; });

// Triplet groups found in the notes: each note of a group is written with
// the triplet mark after the length of its kind, in place of the beat's entries.
class NoteTextTriplets : public NoteTextSongs {};

TEST_P(NoteTextTriplets, WriteTheGroupsNotes) {
    AddNotes(1, GetParam().notes);
    // As while triplet input is on: the analysis finds the groups.
    SongOptions options = Song().GetOptions();
    // Has to be set before the export, whose analysis looks for the groups.
    options.findTriplets = true;
    Song().SetOptions(options);
    EXPECT_EQ(Export({1}), GetParam().text);
    // Shows that the marks come from groups found in the analysis.
    EXPECT_FALSE(Track(1).Analysis().GetTripletGroups().GetGroups().empty());
}

// A triplet note lasts two thirds of the length it is written with: 48 becomes 32, 96 becomes 64
// and 24 becomes 16. Three of them fill 96, 192 or 48 ticks, so the sixteenths leave half a beat,
// which the next note takes as "1'T".
INSTANTIATE_TEST_SUITE_P(
    Cases, NoteTextTriplets,
    ::testing::Values(
        SongCase{"Eighths", {{0, 32, 67}, {32, 32, 69}, {64, 32, 71}, {kQuarter, kQuarter, 72}},
                 "\n5TS 6TS 7TS 1' 0 0  | \n\n"},
        SongCase{"Quarters", {{0, 64, 67}, {64, 64, 69}, {128, 64, 71}, {2 * kQuarter, 2 * kQuarter, 72}},
                 "\n5S 6S 7S 1'-  | \n\n"},
        SongCase{"SixteenthsInTheFirstHalf", {{0, 16, 67}, {16, 16, 69}, {32, 16, 71}, {48, 48, 72},
                                                {kQuarter, 3 * kQuarter, 60}},
                 "\n5FS 6FS 7FS 1'T 1--  | \n\n"}),
    [](const ::testing::TestParamInfo<SongCase>& param) { return param.param.name; });

// Single items, each followed by the track's closing separator.
struct TokenCase {
    // Counted in thirty-second notes, so 8 is a quarter and 32 a whole 4/4 measure.
    int length;
    bool rest;
    const char* text;
};

class NoteTextTokens : public NoteText, public ::testing::WithParamInterface<TokenCase> {};

TEST_P(NoteTextTokens, FollowTheLengthTable) {
    const int note = AddNote(1, {0, kQuarter, 67});
    // The item names its notes by event index, and an empty list makes it a rest. The length is
    // the item's own: the note in the track stays a quarter in every case.
    const NoteTextItem item{GetParam().rest ? std::vector<int>{} : std::vector<int>{note}, GetParam().length, 0, 0};
    std::string out;
    WriteTrackNoteText(Track(1), 1, {item}, out, 0);
    EXPECT_EQ(out, std::string(GetParam().text) + " | \n\n");
}

// Lengths are split into written values: 6 = 4 + 2 is a dotted eighth, 7 = 4 + 2 + 1 a
// double-dotted one, while 5 = 4 + 1 needs a tie, as does 20 = 16 + 4. Rests are spelled by beats,
// so 12 is "0 0T" where a note would be "5. ", and 32 is four zeros and not a zero with dashes.
INSTANTIATE_TEST_SUITE_P(Lengths, NoteTextTokens,
                         ::testing::Values(TokenCase{1, false, "5E "}, TokenCase{2, false, "5F "},
                                           TokenCase{3, false, "5F. "}, TokenCase{4, false, "5T "},
                                           TokenCase{5, false, "5T+5E "}, TokenCase{6, false, "5T. "},
                                           TokenCase{7, false, "5T.. "}, TokenCase{8, false, "5 "},
                                           TokenCase{10, false, "5+5F "}, TokenCase{12, false, "5. "},
                                           TokenCase{14, false, "5.. "}, TokenCase{16, false, "5- "},
                                           TokenCase{20, false, "5-+5T "}, TokenCase{32, false, "5--- "},
                                           TokenCase{2, true, "0F "}, TokenCase{5, true, "0T+0E "},
                                           TokenCase{8, true, "0 "}, TokenCase{12, true, "0 0T "},
                                           TokenCase{32, true, "0 0 0 0  "}));

TEST_F(NoteText, AccidentalsAndOctavesPrefixAndFollowTheStep) {
    AddNotes(1, {{0, kQuarter, 61}, {kQuarter, kQuarter, 80}, {2 * kQuarter, kQuarter, 59}});
    std::string out;
    for (int index = 0; index < Track(1).GetEventCount(); ++index) {
        // By MIDI convention a note-on with velocity 0 is a note-off, so such events are passed
        // over.
        if (const midi::CNoteOnMessage* note = midi::NoteOnOf(Track(1).GetEvents()[static_cast<std::size_t>(index)]);
            note != nullptr && note->GetVelocity() > 0)
            WriteNoteCode(*note, 8, out);
    }
    // 61 is step 1 sharp, 80 step 5 sharp an octave up, 59 step 7 an octave down. Length 8, a
    // quarter, adds no mark.
    EXPECT_EQ(out, "#1#5'7,");
    // Built by hand to reach a double flat, which the sharp spelling of AddNote does not give.
    // Octave 3 lies two below the unmarked octave 5, hence two commas, and length 16 puts its dash
    // after them.
    midi::CNoteOnMessage flat(0x90, 0, 58, 100, kQuarter);
    flat.SetStep(7);
    flat.SetOctave(3);
    flat.SetAccidental(midi::CNoteOnMessage::kDoubleFlat);
    out.clear();
    WriteNoteCode(flat, 16, out);
    EXPECT_EQ(out, "bb7,,-");
}

TEST_F(NoteText, AFileThatCannotBeWrittenIsReportedByName) {
    AddNotes(1, CMajorScale());
    // The folder in this path is not created, so the file cannot be opened for writing.
    const QString path = QString::fromStdString((nvtest::TestFilePath("") / "missing" / "notes.txt").string());
    const platform::Reported<int> result = ExportNoteText(global.Song().GetMusicScore(), path, {1}, 1.0f);
    EXPECT_EQ(result.value, 0);
    ASSERT_TRUE(result.box.has_value());
    EXPECT_TRUE(result.box->text.contains(path));
}

TEST(ReadTextFile, DecodesADoubleByteCharacterAcrossByte1023AndJoinsLineEnds) {
    // Counted from 1, the first double-byte character takes bytes 1023 and 1024. A reader that
    // decoded pieces of 1023 bytes on their own would cut it in half.
    std::string bytes(1022, 'a');
    bytes += "\xD2\xF4\xB9\xEC\r\n1 2 3\r\n";
    const std::filesystem::path path = nvtest::TestFilePath(".txt");
    // Binary mode keeps the CR LF pairs as given on every platform. The temporary stream closes at
    // the end of the statement, so the file is complete before it is read.
    std::ofstream(path, std::ios::binary) << bytes;
    const platform::Reported<QString> read = ReadTextFile(QString::fromStdString(path.string()));
    EXPECT_FALSE(read.box.has_value());
    EXPECT_EQ(read.value, QString(1022, QLatin1Char('a')) + QStringLiteral("音轨\n1 2 3\n"));
}

// A missing file and a folder fail alike: the text is empty and the message names the path, so the
// caller can tell this from an empty file by the box.
TEST(ReadTextFile, WhatIsNoReadableFileIsRefusedByName) {
    for (const nvtest::BadPath kind : {nvtest::BadPath::kMissing, nvtest::BadPath::kFolder}) {
        const QString path = QString::fromStdString(nvtest::MakeBadPath(kind, ".txt").string());
        SCOPED_TRACE(path.toStdString());
        const platform::Reported<QString> read = ReadTextFile(path);
        EXPECT_TRUE(read.value.isEmpty());
        ASSERT_TRUE(read.box.has_value());
        EXPECT_TRUE(read.box->text.contains(path));
    }
}

} // namespace
