// Typed note codes: the records a code gives, the preview rows, the typing
// hints, and the notes typed into a real song at the input cursor.

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "shell/NoteCodeChars.h"
#include "fileio/UserDict.h"
#include "shell/NoteCodeParser.h"
#include "shell/RhythmCandidateEngine.h"
#include "shell/ShellServices.h"
#include "shell/SongDocument.h"

#include "tests/support/ServicesOverSong.h"
#include "tests/support/TrackNotes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A new song (PPQ 96, 4/4, key 0) with its melody track current and four
// measures, in note input with the computer keyboard, the cursor at 0.
class NoteCodeParser : public ::testing::Test {
protected:
    // Each record as "step octave accidental duration dots triplet tie skip
    // chord ticks text", records apart by "|".
    static std::string Describe(const std::vector<NoteCodeItem>& records) {
        std::string text;
        for (const NoteCodeItem& r : records) {
            if (!text.empty())
                text += " | ";
            // Each number is followed by a blank, so a record without text ends in one; before the
            // next record this gives the two blanks seen in "96  | 2".
            for (int value : {r.step, r.octave, r.accidental, r.duration, r.dots, r.triplet, r.tie, r.skip,
                              r.chordMark, r.ticks})
                text += std::to_string(value) + ' ';
            text += r.text.toStdString();
        }
        return text;
    }

    // Each parse replaces the parser's items, so one parser can serve a whole table of codes
    // without records piling up.
    std::string Records(const QString& code) {
        parser.ParseForFreeNote(code);
        return Describe(parser.Items());
    }

    // Track 1 is the melody track. Each note reads as tick:pitch:length, as in "96:62:96 ".
    std::string Notes() const { return nvtest::DescribeNotes(*document.Song().GetTrack(1)); }

    // Owns the document and the services that the references below are bound to, so it has to be
    // declared first.
    nvtest::CServicesOverSong song;
    CSongDocument& document = song.document;
    CShellServices& services = song.services;
    CNoteCodeParser& parser = services.NoteCodeParser();
};

// Ticks follow from the length: an eighth (2) is 48, a quarter (3) 96, a half (4) 192. One dot on
// a quarter gives 96 + 48 = 144, two give 168. A triplet mark takes two thirds, 48 to 32 and 96 to
// 64. A tie to the same pitch adds the second length to the first record, so "1T+1" is 48 + 96 =
// 144, while "1+2" stays two notes and a blank before the plus also keeps the notes apart.
TEST_F(NoteCodeParser, CodesGiveTheirRecords) {
    // A length letter reaches back over all digits before it that have no length yet: "123T" gives
    // three eighths, "12T3" two eighths and a quarter. Octaves start at 5 and stop at 0 and 10,
    // however many marks are typed. Of two accidental prefixes the later one counts, so "B#1" is
    // sharp. Accidental 2 is the plain note.
    struct Case {
        const char* code;
        const char* records;
    };
    // step octave accidental duration dots triplet tie skip chord ticks text
    const Case cases[] = {
        {"1 2 3", "1 5 2 3 0 0 0 0 0 96  | 2 5 2 3 0 0 0 0 0 96  | 3 5 2 3 0 0 0 0 0 96 "},
        {"123T", "1 5 2 2 0 0 0 0 0 48  | 2 5 2 2 0 0 0 0 0 48  | 3 5 2 2 0 0 0 0 0 48 "},
        {"12T3", "1 5 2 2 0 0 0 0 0 48  | 2 5 2 2 0 0 0 0 0 48  | 3 5 2 3 0 0 0 0 0 96 "},
        {"1TF", "1 5 2 2 0 0 0 0 0 48 "},
        {"12-", "1 5 2 4 0 0 0 0 0 192  | 2 5 2 4 0 0 0 0 0 192  | 2 5 2 3 0 0 0 1 0 96 - | 2 5 2 3 0 0 0 1 0 96 -"},
        {"1---", "1 5 2 6 0 0 0 0 0 384  | 1 5 2 3 0 0 0 1 0 96 - | 1 5 2 3 0 0 0 1 0 96 - | 1 5 2 3 0 0 0 1 0 96 -"},
        {"1-.", "1 5 2 3 1 0 0 0 0 144 "},
        {"1..", "1 5 2 3 2 0 0 0 0 168 "},
        {"1T.S", "1 5 2 2 1 0 0 0 0 72 "},
        {"1T..", "1 5 2 2 2 0 0 0 0 84 "},
        {"1TS", "1 5 2 2 0 1 0 0 0 32 "},
        {"1S", "1 5 2 3 0 1 0 0 0 64 "},
        {"1W", "1 5 2 9 0 0 0 0 0 672 "},
        {"5'", "5 6 2 3 0 0 0 0 0 96 "},
        {"5'''''''", "5 10 2 3 0 0 0 0 0 96 "},
        {"1,,,,,,,", "1 0 2 3 0 0 0 0 0 96 "},
        {"#4", "4 5 3 3 0 0 0 0 0 96 "},
        {"B#1", "1 5 3 3 0 0 0 0 0 96 "},
        {"b7", "7 5 1 3 0 0 0 0 0 96 "},
        {"v3", "3 5 0 3 0 0 0 0 0 96 "},
        {"1+1", "1 5 2 3 0 0 0 0 0 192 "},
        {"1T+1", "1 5 2 2 0 0 0 0 0 144 "},
        {"1+2", "1 5 2 3 0 0 0 0 0 96  | 2 5 2 3 0 0 0 0 0 96 "},
        {"1-+1", "1 5 2 4 0 0 0 0 0 288  | 1 5 2 3 0 0 0 1 0 96 -"},
        {"1 +1", "1 5 2 3 0 0 0 0 0 96  | 1 5 2 3 0 0 0 0 0 96 "},
        {"[135]", "1 5 2 3 0 0 0 1 1 96 [ | 1 5 2 3 0 0 0 0 0 96  | 3 5 2 3 0 0 0 0 0 96  | "
                  "5 5 2 3 0 0 0 0 0 96  | 1 5 2 3 0 0 0 1 1 96 ]"},
        {"|", "1 5 2 3 0 0 0 1 0 96 |"},
        {"x", "1 5 2 3 0 0 0 0 0 96 x"},
        {"中", "1 5 2 3 0 0 0 0 0 96 中"},
        {"0-", "0 5 2 4 0 0 0 0 0 192  | 0 5 2 3 0 0 0 1 0 96 -"},
        {"8", ""},
        {"9", ""},
        {"n", ""},
        {"T", ""},
        {"", ""},
        {"1\n2", "1 5 2 3 0 0 0 0 0 96  | 2 5 2 3 0 0 0 0 0 96 "},
    };
    // A dash lengthens the note itself and also adds a record with skip set for each dash, so
    // "1---" has one note of 384 ticks and three dash records. With a dot after the dash, as in
    // "1-.", the note is a dotted quarter with no dash record. Brackets give records with both
    // skip and chord mark set.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Records(QString::fromUtf8(c.code)), c.records);
    }
}

// Two blanks in a row enclose an empty item. With blanks kept, each blank is an item of its own,
// so "1  2" gives five items, yet a blank at the end is not followed by an empty one.
TEST_F(NoteCodeParser, ItemsAreSplitAtBlanks) {
    struct Case {
        const char* code;
        bool keepBlanks;
        QStringList items;
    };
    const Case cases[] = {
        {"1 2", false, {"1", "2"}},
        {"1  2", false, {"1", "", "2"}},
        {"1  2", true, {"1", " ", "", " ", "2"}},
        {"1 ", true, {"1", " "}},
        {"", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        parser.SplitItems(QString::fromUtf8(c.code), c.keepBlanks);
        EXPECT_EQ(parser.SplitList(), c.items);
    }
}

TEST_F(NoteCodeParser, ThePreviewShowsBlanksAsRowsAndCountsBrackets) {
    CFreeNoteCtrl preview;
    preview.ClearRows();
    // The result is 1 when the code gives rows and 0 when nothing in it can be used, as with "8n"
    // below.
    EXPECT_EQ(parser.ParseForPreview(QStringLiteral("1  2T"), preview), 1);
    QStringList texts;
    for (const FreeNoteRow& row : preview.GetRows())
        texts.append(row.text);
    EXPECT_EQ(texts, (QStringList{"1", " ", " ", "2"}));
    // Rows count the lines under the note, unlike records, where an eighth has duration 2.
    EXPECT_EQ(preview.GetRows().back().duration, 1) << "an eighth: one line under it";

    // The brackets count across parses until the next preview.
    parser.ParseForFreeNote(QStringLiteral("[13"));
    EXPECT_EQ(parser.ChordBracketCount(), 1);
    parser.ParseForFreeNote(QStringLiteral("[13"));
    EXPECT_EQ(parser.ChordBracketCount(), 2);
    // A preview counts afresh: the two brackets of "[5]" give 2, where adding to the earlier
    // parses would give 4.
    EXPECT_EQ(parser.ParseForPreview(QStringLiteral("[5]"), preview), 1);
    EXPECT_EQ(parser.ChordBracketCount(), 2);
    EXPECT_EQ(parser.ParseForPreview(QStringLiteral("5"), preview), 1);
    EXPECT_EQ(parser.ChordBracketCount(), 0);
    EXPECT_EQ(parser.ParseForPreview(QStringLiteral("8n"), preview), 0);

    // Every parse empties the parser's own preview first.
    EXPECT_EQ(parser.ParseForPreview(QStringLiteral("1 2"), parser.PreviewNote()), 1);
    // Two notes and the blank between them make three rows; the next parse leaves one, so rows do
    // not pile up.
    EXPECT_EQ(parser.PreviewNote().GetRows().size(), 3U);
    EXPECT_EQ(parser.ParseForPreview(QStringLiteral("3"), parser.PreviewNote()), 1);
    EXPECT_EQ(parser.PreviewNote().GetRows().size(), 1U);
    // Parsing for input writes no preview rows but still empties the parser's own preview.
    parser.ParseForFreeNote(QStringLiteral("4"));
    EXPECT_TRUE(parser.PreviewNote().GetRows().empty());
}

// The last character picks the lines. After T or F a triplet mark or a dot may follow, after E
// only a blank or the end of input, and after 8 or 9, which are no notes, the first choices stay
// empty.
TEST_F(NoteCodeParser, HintLinesFollowTheLastCharacter) {
    const QString head = QStringLiteral("输入代码提示:                            结束输入: 回车");
    const QString chord = QStringLiteral("柱式和弦  开始 [     结束 ]");
    struct Case {
        const char* code;
        QStringList lines;
    };
    const Case cases[] = {
        {"",
         {head, QStringLiteral("1.输数字:12345670     2.文字        3.高八度: '  低八度: , "), "",
          QStringLiteral("顺序: 数字+ 八度+ 时值(TEF-)+ 三连音S或 附点.")}},
        {"1 ", {head, QStringLiteral("1.数字 12345670   2.文字       3.和弦 ["), "", chord}},
        {"1T", {head, QStringLiteral("1.三连音 S       2.附点 .      3.空格 "), "", chord}},
        {"1F", {head, QStringLiteral("1.三连音 S       2.附点 .      3.空格 "), "", chord}},
        {"1E", {head, QStringLiteral("1.空格            2.回车 "), "", chord}},
        {"18", {head, "", "", chord}},
        {"19", {head, "", "", chord}},
        {"1",
         {head, QStringLiteral("1.数字: 12345670      2.空格 或 |       3.回车  "),
          QStringLiteral("8分 T  16分 F  32分 E  增时 -  附点 ."), QStringLiteral("高八度: 单引号'      低八度: 逗号,")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Filled with old text and one line too long, to show that leftovers are cleared, the
        // fifth line included.
        QStringList lines{"old", "old", "old", "old", "old"};
        CNoteCodeParser::BuildHintLines(QString::fromUtf8(c.code), lines);
        EXPECT_EQ(lines.mid(0, 4), c.lines);
        EXPECT_EQ(lines[4], QString()) << "every line is emptied";
    }
    // Three lines are too few for the hints, so the list is left untouched; four are enough.
    QStringList three{"a", "b", "c"};
    CNoteCodeParser::BuildHintLines(QStringLiteral("1"), three);
    EXPECT_EQ(three, (QStringList{"a", "b", "c"}));
}

// Both scripts are stored under the same code, and neither replaces the other. They join the
// candidates after the generated ones, in the order of insertion, but do not appear in the hint
// lines.
TEST_F(NoteCodeParser, HintsAreCandidatesWithTheDictionaryScriptsUntilTheCombinationGoesOff) {
    EXPECT_TRUE(parser.CombinationOn());
    services.UserDict().InsertUserDictEntry(QStringLiteral("12"), QStringLiteral("5555"));
    services.UserDict().InsertUserDictEntry(QStringLiteral("12"), QStringLiteral("[12]"));
    QStringList lines(4);
    parser.BuildHints(QStringLiteral("12"), lines);

    // The same code's candidates without a dictionary: line 1 lists them alone.
    const fileio::CUserDict empty;
    CRhythmCandidateEngine generated(empty);
    QStringList generatedLines(4);
    generated.Generate(QStringLiteral("12"), generatedLines);
    // With no generated candidates the comparisons below would prove little, so the test stops
    // here.
    ASSERT_FALSE(generated.Candidates().empty());
    EXPECT_EQ(lines, generatedLines);

    std::vector<RhythmCandidate> expected = generated.Candidates();
    for (const char* script : {"5555", "[12]"}) {
        // Only the code and the dictionary mark are set; the other members keep their defaults and
        // take part in the comparison.
        RhythmCandidate match;
        match.code = QString::fromUtf8(script);
        match.fromDictionary = 1;
        expected.push_back(match);
    }
    EXPECT_EQ(parser.Candidates().Candidates(), expected);

    // With the combination off the parser writes the plain hint lines over the candidate lines and
    // does not touch the candidate list.
    parser.SetCombination(false);
    QStringList hints(4);
    CNoteCodeParser::BuildHintLines(QStringLiteral("12"), hints);
    parser.BuildHints(QStringLiteral("12"), lines);
    EXPECT_EQ(lines, hints);
    EXPECT_EQ(parser.Candidates().Candidates(), expected) << "the candidates are left as they were";
}

// In most columns -1 means that the character is not of that class. Upper and lower case are not
// alike everywhere: b and B are the same accidental, but t is no length while T is.
TEST(NoteCodeChars, ClassesOfCharacters) {
    struct Case {
        char16_t c;
        // Digits 0 to 7 give their own value; 8 is a blank, 9 text, 10 a bar and 12 either
        // bracket.
        int item;
        int accidental;
        int duration;
        int step;
        // Here 0 means no index, so the digit 0 cannot be told from other characters by this
        // column; the dash itself gives 9.
        int dash;
        // 0 is the mark for an octave down, 1 for an octave up.
        int octave;
    };
    const Case cases[] = {
        {u'0', 0, -1, -1, 0, 0, -1},    {u'7', 7, -1, -1, 7, 7, -1},     {u'8', -1, -1, -1, -1, 8, -1},
        {u' ', 8, -1, -1, -1, 0, -1},   {u'x', 9, -1, -1, -1, 0, -1},    {u'X', 9, -1, -1, -1, 0, -1},
        {u'中', 9, -1, -1, -1, 0, -1},  {u'é', -1, -1, -1, -1, 0, -1},   {u'|', 10, -1, -1, -1, 0, -1},
        {u'[', 12, -1, -1, -1, 0, -1},  {u']', 12, -1, -1, -1, 0, -1},   {u'v', -1, 0, -1, -1, 0, -1},
        {u'B', -1, 1, -1, -1, 0, -1},   {u'b', -1, 1, -1, -1, 0, -1},    {u'#', -1, 3, -1, -1, 0, -1},
        {u'n', -1, -1, -1, -1, 0, -1},  {u'E', -1, -1, 0, -1, 0, -1},    {u'F', -1, -1, 1, -1, 0, -1},
        {u'T', -1, -1, 2, -1, 0, -1},   {u'-', -1, -1, 3, -1, 9, -1},    {u'.', -1, -1, 7, -1, 0, -1},
        {u'S', -1, -1, 8, -1, 0, -1},   {u'W', -1, -1, 9, -1, 0, -1},    {u'Q', -1, -1, 10, -1, 0, -1},
        {u't', -1, -1, -1, -1, 0, -1},  {u',', -1, -1, -1, -1, 0, 0},    {u'\'', -1, -1, -1, -1, 0, 1},
    };
    for (const Case& c : cases) {
        const QChar ch(c.c);
        SCOPED_TRACE(QString(ch).toStdString());
        EXPECT_EQ(NoteCodeItemClass(ch), c.item);
        EXPECT_EQ(NoteCodeAccidentalPrefix(ch), c.accidental);
        EXPECT_EQ(NoteCodeDurationIndex(ch), c.duration);
        EXPECT_EQ(NoteCodeStepIndex(ch), c.step);
        EXPECT_EQ(NoteCodeDashIndex(ch), c.dash);
        EXPECT_EQ(NoteCodeOctaveMark(ch), c.octave);
        EXPECT_EQ(IsNoteCodeTie(ch), c.c == u'+');
        EXPECT_EQ(IsNoteCodeDot(ch), c.c == u'.');
        EXPECT_EQ(IsNoteCodeTriplet(ch), c.c == u'S');
    }
    // The table holds no plus sign, so the loop only shows which characters are no tie; this is
    // the positive case.
    EXPECT_TRUE(IsNoteCodeTie(QChar(u'+')));

    NoteCodeItem a;
    NoteCodeItem b;
    a.step = b.step = 3;
    a.ticks = 5;
    EXPECT_TRUE(IsSameNoteCodePitch(a, b)) << "length does not count";
    // The unary plus turns each lambda into a plain function pointer. Without it the three would
    // have different types and could not stand in one braced list.
    for (auto change : {+[](NoteCodeItem& r) { r.step = 4; }, +[](NoteCodeItem& r) { r.octave = 6; },
                        +[](NoteCodeItem& r) { r.accidental = 3; }}) {
        // Copied afresh from b each time, so exactly one of step, octave and accidental differs
        // from a.
        NoteCodeItem c = b;
        change(c);
        EXPECT_FALSE(IsSameNoteCodePitch(a, c));
    }
}

// The dash lengthens the third note to 192 ticks and its own record is skipped, so three notes go
// in and the cursor ends at 96 + 96 + 192 = 384.
TEST_F(NoteCodeParser, TypedCodesGoInAsOneUndoStep) {
    const platform::Reported<int> typed = parser.InputText(QStringLiteral("1 2 3-"));
    EXPECT_EQ(typed.value, 1);
    EXPECT_FALSE(typed.box);
    EXPECT_EQ(Notes(), "0:60:96 96:62:96 192:64:192 ");
    EXPECT_EQ(services.Work().CursorTick(), 384);
    EXPECT_EQ(services.Work().GetBatchMode(), CWorkState::kBatchIdle);
    ASSERT_TRUE(document.Undo().CanUndo());
    // One step back has to remove all three notes and leave nothing more to undo.
    ASSERT_TRUE(document.StepThroughHistory(false));
    EXPECT_FALSE(document.Undo().CanUndo()) << "one step";
    EXPECT_EQ(Notes(), "");
}

// The result is 0 without a message box, and no undo step is recorded, so the document does not
// count as modified.
TEST_F(NoteCodeParser, ACodeWithoutRecordsChangesNothing) {
    for (const char* code : {"", "   ", "8 n"}) {
        SCOPED_TRACE(code);
        const platform::Reported<int> typed = parser.InputText(QString::fromUtf8(code));
        EXPECT_EQ(typed.value, 0);
        EXPECT_FALSE(typed.box);
        EXPECT_FALSE(document.Undo().CanUndo());
        EXPECT_FALSE(document.IsModified());
    }
}

TEST_F(NoteCodeParser, ANoteTheBeatHoldsComesBackRefused) {
    ASSERT_EQ(parser.InputText(QStringLiteral("1")).value, 1);
    // Back to the tick where the first note already sounds, so that typing it again meets itself.
    services.Work().SetCursorTick(0);
    const platform::Reported<int> typed = parser.InputText(QStringLiteral("1 3"));
    // A refusal is reported in the box, while the value still says that the code was taken. The 3
    // lands on tick 0, so the refused note did not move the cursor on.
    EXPECT_EQ(typed.value, 1);
    ASSERT_TRUE(typed.box);
    EXPECT_EQ(typed.box->caption, QStringLiteral("提示!"));
    EXPECT_EQ(Notes(), "0:60:96 0:64:96 ") << "the notes after the refused one still go in";
}

} // namespace
