// The rhythm candidates of a typed note code: routing, the suffix rows, the
// combinations of one to five notes, the hint lines and the user dictionary's
// matches read from a dictionary file.
#include "fileio/UserDict.h"
#include "shell/RhythmCandidateEngine.h"

#include "tests/shell/RhythmCandidateRows.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using CodeList = std::vector<std::string>;
using nvtest::Codes;

// The run of spaces is part of the text. AnEmptyCodeKeepsTheRowAndShowsTheInputHint checks the
// length of this constant, so changing the padding changes that number too.
const QString kHintHeader = QStringLiteral("输入代码提示:                            结束输入: 回车");
const QString kInputHint = QStringLiteral("输入：请输入音符的数字:12345670  选择：空格加数字序号");

// Lines a previous paint left behind, which a build must overwrite or keep.
QStringList OldHintLines() { return {"old 0", "old 1", "old 2", "old 3"}; }

// Starts each test with one old candidate and an old selection, so a build that leaves something
// alone can be told from one that rewrites it. The engine is constructed from m_dictionary, so the
// dictionary has to stay declared before it.
class RhythmCandidates : public ::testing::Test {
protected:
    // A row and a selection that a build must replace or keep.
    void SetUp() override {
        // The row goes in before the selection, because setting a single candidate also selects
        // index 0 and would wipe out kOldSelection.
        m_engine.SetSingleCandidate("7654321");
        m_engine.SetSelectedCandidate(kOldSelection);
    }

    // Lies past the one-candidate row on purpose. The setter takes it as it is, and a build that
    // resets the selection to 0 shows up at once.
    static constexpr int kOldSelection = 4;
    fileio::CUserDict m_dictionary;
    CRhythmCandidateEngine m_engine{m_dictionary};
};

// One typed code with the row, the hint lines and the selection that Generate must leave, starting
// from the state SetUp makes.
struct GenerateCase {
    const char* typed;
    CodeList codes;
    // The suffix path keeps the hint lines; the note-part path rewrites them.
    bool keepsHintLines;
    // Either kKept, when the build leaves the selection alone, or 0, when the code itself becomes
    // the only candidate and is selected.
    int selection;
};

// Must have the same value as kOldSelection, since it stands for the selection SetUp made and the
// build did not touch.
constexpr int kKept = 4;

// Octave keys are turned into marks before the code is routed: "19" becomes "1'" and gets the same
// eleven forms as "1", while "38T" becomes "3,T", which has a duration and is therefore offered
// alone. A digit with one duration mark gets up to three forms in three octaves, so "3T" lists
// nine and "5E", with one form, lists three.
TEST_F(RhythmCandidates, GenerateBuildsTheRowOfTheTypedCode) {
    const GenerateCase cases[] = {
        {"1", {"1", "1T", "1T.", "1F", "1E", "1.", "1-", "1--", "1---", "1'", "1,"}, false, kKept},
        {"12", {"12", "12T", "12F", "12E", "1.2T", "1T2.", "1T.2F", "1F2T.", "1F.2E", "1E2F."}, false, kKept},
        {"123", {"123", "1T2 3T", "1T23F", "12F3T", "123TS", "123FS", "1F2T3F", "1T.23E", "1.23F"}, false, kKept},
        {"1234",
         {"1234", "12T 34T", "1234F", "1234E", "1F.2E34F", "1F2F.3E4F", "12F3F.4E", "1T 2 34F", "12F 3 4T"},
         false,
         kKept},
        {"12345", {"12345", "1E2E3F4F5F", "1F2E3E4F5F", "1F2F3E4E5F", "1F2F3F4E5E", "1F2F 3 4F5F"}, false, kKept},
        // "9" and "8" type an octave up and down.
        {"19", {"1'", "1'T", "1'T.", "1'F", "1'E", "1'.", "1'-", "1'--", "1'---", "1''", "1',"}, false, kKept},
        {"18", {"1,", "1,T", "1,T.", "1,F", "1,E", "1,.", "1,-", "1,--", "1,---", "1,'", "1,,"}, false, kKept},
        {"1'2", {"1'2", "1'2T", "1'2F", "1'2E", "1'.2T", "1'T2.", "1'T.2F", "1'F2T.", "1'F.2E", "1'E2F."}, false, kKept},
        // A leading mark makes a part of its own: six parts combine into nothing.
        {"'12345", {}, false, kKept},
        // More than five notes, or a duration already typed: the code alone, selected.
        {"123456", {"123456"}, true, 0},
        {"1T2", {"1T2"}, true, 0},
        {"38T", {"3,T"}, true, 0},
        {"3T", {"3T", "3T.", "3TS", "3'T", "3'T.", "3'TS", "3,T", "3,T.", "3,TS"}, true, kKept},
        {"3/", {"3T", "3T.", "3TS", "3'T", "3'T.", "3'TS", "3,T", "3,T.", "3,TS"}, true, kKept},
        {"0-", {"0-", "0--", "0---", "0'-", "0'--", "0'---", "0,-", "0,--", "0,---"}, true, kKept},
        {"5.", {"5.", "5T.", "5F.", "5'.", "5'T.", "5'F.", "5,.", "5,T.", "5,F."}, true, kKept},
        {"6S", {"6S", "6TS", "6FS", "6'S", "6'TS", "6'FS", "6,S", "6,TS", "6,FS"}, true, kKept},
        {"7F", {"7F", "7F.", "7FS", "7'F", "7'F.", "7'FS", "7,F", "7,F.", "7,FS"}, true, kKept},
        {"5E", {"5E", "5'E", "5,E"}, true, kKept},
    };
    for (const GenerateCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // Restores the old row and selection for every case. Without it the 0 left by "38T" would
        // still be there for "3T", which expects the selection to be kept.
        SetUp();
        QStringList lines = OldHintLines();
        m_engine.Generate(QString::fromUtf8(c.typed), lines);
        EXPECT_EQ(Codes(m_engine.Candidates()), c.codes);
        EXPECT_EQ(m_engine.SelectedCandidate(), c.selection);
        if (c.keepsHintLines) {
            // The suffix path changes the row but writes none of the four lines, so the caller's
            // old text is still there.
            EXPECT_EQ(lines, OldHintLines());
        } else {
            EXPECT_EQ(lines, (QStringList{kHintHeader, m_engine.BuildDisplayText(), "", ""}));
        }
        // Compares whole candidates and not just codes, so a generated candidate with any other
        // field set away from its default fails here.
        for (const RhythmCandidate& candidate : m_engine.Candidates())
            EXPECT_EQ(candidate, (RhythmCandidate{.code = candidate.code})) << "a generated candidate is plain";
    }
}

TEST_F(RhythmCandidates, HintLinesListTheCandidatesNumbered) {
    QStringList lines = OldHintLines();
    m_engine.Generate("12", lines);
    // Each entry is its number from 1, a point, a space, the code and four spaces. The last entry
    // has the four spaces too.
    EXPECT_EQ(lines[1], "1. 12    2. 12T    3. 12F    4. 12E    5. 1.2T    6. 1T2.    7. 1T.2F    8. 1F2T.    "
                        "9. 1F.2E    10. 1E2F.    ");

    // Reuses the same lines, which shows that the longer text of "12" is replaced and not added
    // to.
    m_engine.Generate("1", lines);
    EXPECT_TRUE(lines[1].startsWith("1. 1    2. 1T    ")) << lines[1].toStdString();
}

// An empty code leaves row and selection alone but still rewrites all four lines, with the input
// hint in place of a candidate list.
TEST_F(RhythmCandidates, AnEmptyCodeKeepsTheRowAndShowsTheInputHint) {
    QStringList lines = OldHintLines();
    m_engine.Generate("", lines);
    EXPECT_EQ(Codes(m_engine.Candidates()), CodeList{"7654321"});
    EXPECT_EQ(m_engine.SelectedCandidate(), kOldSelection);
    EXPECT_EQ(lines, (QStringList{kHintHeader, kInputHint, "", ""}));
    // Counts UTF-16 units: 7 for the first label, 28 spaces and 8 for the rest make 43.
    EXPECT_EQ(kHintHeader.size(), 43);
}

// The line count is checked before anything is changed, so a list that is too short leaves both
// itself and the row as they were.
TEST_F(RhythmCandidates, FewerThanFourHintLinesBuildNothing) {
    // With four lines these two codes end differently, one in the input hint and one in a
    // candidate row, so both are tried.
    for (const char* typed : {"", "12"}) {
        SCOPED_TRACE(typed);
        QStringList lines = {"a", "b", "c"};
        m_engine.Generate(typed, lines);
        EXPECT_EQ(lines, (QStringList{"a", "b", "c"}));
        EXPECT_EQ(Codes(m_engine.Candidates()), CodeList{"7654321"});
    }
}

TEST_F(RhythmCandidates, AnEmptyRowListsAsNothing) {
    // Passes the parts in directly. Typed as "123456" they would take the suffix path and give one
    // candidate. Six parts have no combinations, and the row from SetUp is emptied, not kept.
    m_engine.CombineNoteParts({"1", "2", "3", "4", "5", "6"});
    EXPECT_TRUE(m_engine.Candidates().empty());
    EXPECT_EQ(m_engine.BuildDisplayText(), "");
}

// Digits are counted, not characters: "1'2'3'4'5'" has ten characters but five notes and is not
// routed, while six digits are, even with spaces between them. One duration mark is enough for a
// short code. Marks are case-sensitive, so "1t" is not routed.
TEST(RhythmCandidateRouting, CodesWithMarksOrManyNotesTakeTheSuffixPath) {
    const struct {
        const char* code;
        bool routed;
    } cases[] = {
        {"", false},           {"1", false},          {"12345", false},      {"123456", true},
        {"1'2'3'4'5'", false}, {"1,2,3,4,5,", false}, {"1 2 3 4 5 6", true}, {"18293", false},
        {"1-", true},          {"1.", true},          {"1/", true},          {"1S", true},
        {"1T", true},          {"1F", true},          {"1E", true},          {"1t", false},
        {"[135]", false},      {"12|34", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CRhythmCandidateEngine::IsSuffixedOrLongCode(c.code), c.routed) << c.code;
}

// The result is 0 unless the code is exactly one digit from 0 to 7 and one known mark. "3/" and
// "3T" differ in kind, 7 and 4, although Generate offers the same row for both.
TEST(RhythmCandidateRouting, SuffixKindsAreOneDigitAndOneMark) {
    const struct {
        const char* code;
        int kind;
    } cases[] = {
        {"1-", 1}, {"2.", 2}, {"3S", 3}, {"4T", 4},  {"5F", 5},  {"6E", 6},  {"7/", 7},  {"0T", 4},
        {"8T", 0}, {"1t", 0}, {"T1", 0}, {"1T.", 0}, {"12", 0},  {"1", 0},   {"", 0},    {"[T", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CRhythmCandidateEngine::ClassifySuffixCode(c.code), c.kind) << c.code;
}

// Each 8 becomes a comma and each 9 an apostrophe wherever they stand, so "1898T" turns into 1,
// comma, apostrophe, comma, T.
TEST(RhythmCandidateRouting, EightAndNineBecomeOctaveMarks) {
    EXPECT_EQ(CRhythmCandidateEngine::NormaliseOctaveKeys("1898T"), "1,',T");
    EXPECT_EQ(CRhythmCandidateEngine::NormaliseOctaveKeys("1234567"), "1234567");
}

// The count shows how many parts were cut: 11 for one part, 10 for two, 9 for three. Bars are
// dropped, so "1|2" equals "12". Text before the first digit is a part of its own, which makes
// "x1" two parts and "a1b2" three.
TEST_F(RhythmCandidates, NotePartsAreCutBeforeEveryNoteDigitButTheFirst) {
    const struct {
        const char* typed;
        int count;
        const char* first;
    } cases[] = {
        {"1", 11, "1"}, {"1|2", 10, "12"}, {"|12", 10, "12"}, {"1'2,", 10, "1'2,"}, {"x1", 10, "x1"},
        {"a1b2", 9, "a1b2"}, {"1234567", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(m_engine.GenerateFromNoteParts(c.typed), c.count);
        // Has to be an ASSERT, because front() below must not be called on an empty row.
        ASSERT_EQ(m_engine.Candidates().size(), static_cast<std::size_t>(c.count));
        if (c.first != nullptr) {
            EXPECT_EQ(m_engine.Candidates().front().code, c.first);
        }
    }
}

// A dictionary written to its file and read back, as the program keeps it.
class RhythmCandidateDictionary : public RhythmCandidates {
protected:
    // Fills the dictionary through a file. The code "12" is entered twice with different texts and
    // both must survive, which the count of 5 confirms. If an ASSERT fails here, the test body is
    // not run.
    void SetUp() override {
        RhythmCandidates::SetUp();
        fileio::CUserDict written;
        written.InsertUserDictEntry("12", "1T2T");
        written.InsertUserDictEntry("13", "1F3F");
        written.InsertUserDictEntry("12", "1,2,");
        written.InsertUserDictEntry("Ab", "5,6,7,");
        written.InsertUserDictEntry("'12345", "1'2'3'4'5'");
        const std::filesystem::path path = nvtest::TestFilePath(".nvjn");
        ASSERT_EQ(written.SaveUserDict(path), 5);
        // The engine was constructed before this load and still finds the entries, so it has to
        // work on this dictionary and not on an earlier copy.
        ASSERT_EQ(m_dictionary.LoadUserDict(path), 5);
    }

    std::vector<int> DictionaryFlags() const {
        std::vector<int> flags;
        for (const RhythmCandidate& candidate : m_engine.Candidates())
            flags.push_back(candidate.fromDictionary);
        return flags;
    }
};

TEST_F(RhythmCandidateDictionary, MatchesFollowTheGeneratedCandidates) {
    QStringList lines = OldHintLines();
    m_engine.Generate("12", lines);
    // Copied before the matches are added, to show that adding them leaves the hint line as it
    // was.
    const QString listed = lines[1];
    // Has to follow Generate, which replaces the row. The two matches for "12" are appended in the
    // order they were entered, giving 10 + 2 candidates.
    m_engine.AddDictionaryMatches("12");
    EXPECT_EQ(Codes(m_engine.Candidates()),
              (CodeList{"12", "12T", "12F", "12E", "1.2T", "1T2.", "1T.2F", "1F2T.", "1F.2E", "1E2F.", "1T2T", "1,2,"}));
    EXPECT_EQ(DictionaryFlags(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(lines[1], listed);
    EXPECT_FALSE(listed.contains("1T2T")) << "the hint line lists only generated candidates";
}

// A match needs the whole code: "1" finds neither "12" nor "13". For "'12345" nothing is
// generated, so the match stands alone in the row.
TEST_F(RhythmCandidateDictionary, MatchesIgnoreLetterCaseAndNeedNoGeneratedCandidates) {
    const struct {
        const char* typed;
        CodeList matches;
    } cases[] = {
        {"AB", {"5,6,7,"}},
        {"ab", {"5,6,7,"}},
        {"'12345", {"1'2'3'4'5'"}},
        {"13", {"1F3F"}},
        {"1", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QStringList lines = OldHintLines();
        m_engine.Generate(c.typed, lines);
        // Taken between the two calls, as it marks where the matches begin: 0 for "'12345", 11 for
        // "1".
        const std::size_t generated = m_engine.Candidates().size();
        m_engine.AddDictionaryMatches(c.typed);
        const CodeList all = Codes(m_engine.Candidates());
        // Stops the test on a wrong size, since the iterator arithmetic and the indexing below
        // rely on it.
        ASSERT_EQ(all.size(), generated + c.matches.size());
        EXPECT_EQ(CodeList(all.begin() + static_cast<std::ptrdiff_t>(generated), all.end()), c.matches);
        for (std::size_t i = generated; i < all.size(); ++i) {
            EXPECT_EQ(m_engine.Candidates()[i].fromDictionary, 1);
            EXPECT_EQ(m_engine.Candidates()[i].caption, "");
        }
    }
}

} // namespace
