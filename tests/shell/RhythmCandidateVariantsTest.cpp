// The octave variants of a selected candidate, the fixed rhythm sets of typed
// digits and the selections they leave.
#include "fileio/UserDict.h"
#include "shell/RhythmCandidateEngine.h"

#include "tests/shell/RhythmCandidateRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using CodeList = std::vector<std::string>;
using nvtest::Codes;

// No test here puts an entry into the dictionary; it is only there because the engine is
// constructed from one, so it must be declared first.
class RhythmCandidateVariants : public ::testing::Test {
protected:
    fileio::CUserDict m_dictionary;
    CRhythmCandidateEngine m_engine{m_dictionary};
};

// Digits 0 to 7 count, and duration marks and spaces do not matter. An octave mark or a bracket
// anywhere makes the whole count 0. A rest on its own counts 0, with or without a duration, but
// beside another note it counts: "02" and "00" both give 2.
TEST(RhythmCandidateNotes, NotesAreCountedUnlessMarkedBracketedOrALoneRest) {
    const struct {
        const char* code;
        int count;
    } cases[] = {
        {"3T", 1}, {"0T", 0}, {"0", 0},   {"3,T", 0}, {"3'", 0},  {"[1", 0},     {"1]", 0},
        {"12", 2}, {"02", 2}, {"00", 2},  {"1T2.", 2}, {"123", 3}, {"1T2 3T", 3}, {"1234", 4},
        {"", 0},   {"89", 0}, {"x", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CRhythmCandidateEngine::CountNoteDigits(c.code), c.count) << c.code;
        // The predicate must agree with the count on every code, so "0T" and "3,T" are not single
        // notes either.
        EXPECT_EQ(CRhythmCandidateEngine::IsSingleNoteCode(c.code), c.count == 1) << c.code;
    }
}

// Marks and spaces stay with the note before them: "1T2 3T" is cut before 2 and before 3, and the
// space ends up in the second part.
TEST(RhythmCandidateNotes, CodesAreCutBeforeTheirSecondAndThirdNoteDigits) {
    QString first = "unchanged";
    QString second = "unchanged";
    QString third = "unchanged";
    EXPECT_TRUE(CRhythmCandidateEngine::SplitTwoNotes("1T2.", first, second));
    EXPECT_EQ(first, "1T");
    EXPECT_EQ(second, "2.");
    EXPECT_TRUE(CRhythmCandidateEngine::SplitThreeNotes("1T2 3T", first, second, third));
    EXPECT_EQ(first, "1T");
    EXPECT_EQ(second, "2 ");
    EXPECT_EQ(third, "3T");

    // One note, three notes, and two codes that count as none because of a comma and a bracket. A
    // refused split must leave its output strings untouched.
    for (const char* code : {"1", "123", "1,2", "[12]"}) {
        QString a = "a";
        QString b = "b";
        EXPECT_FALSE(CRhythmCandidateEngine::SplitTwoNotes(code, a, b)) << code;
        EXPECT_EQ(a + b, "ab") << code;
    }
    for (const char* code : {"12", "1234", "1'23"}) {
        QString a = "a";
        QString b = "b";
        QString c = "c";
        EXPECT_FALSE(CRhythmCandidateEngine::SplitThreeNotes(code, a, b, c)) << code;
        EXPECT_EQ(a + b + c, "abc") << code;
    }
}

// The mark goes right behind the digit and before any duration, so "1T" with a comma becomes
// "1,T". The match is on the character, not the position, which is why "11" is marked twice. An
// empty mark changes nothing.
TEST(RhythmCandidateNotes, MarksFollowEveryOccurrenceOfANotesFirstCharacter) {
    EXPECT_EQ(CRhythmCandidateEngine::ComposeTwoNotes("1T", "2.", ",", "''"), "1,T2''.");
    EXPECT_EQ(CRhythmCandidateEngine::ComposeTwoNotes("11", "2", "'", ""), "1'1'2");
    EXPECT_EQ(CRhythmCandidateEngine::ComposeThreeNotes("1", "2", "3", "", ",,", "'"), "12,,3'");
}

// Names the builder to call. It is not derived from the code, because each builder must also
// refuse codes with another number of notes.
enum class Builder { kOne, kTwo, kThree };

struct VariantCase {
    const char* code;
    Builder builder;
    CodeList variants;
};

// The code itself comes first, followed by its shifted forms. In the two-note builder a rest takes
// no mark, so "02" has only three different forms and "00" gets no row. The three-note builder
// marks a rest like any other note: "103" gives "1,0,3,".
TEST_F(RhythmCandidateVariants, TheRowMovesTheNotesByOctaves) {
    const VariantCase cases[] = {
        {"3T", Builder::kOne, {"3T", "3,,T", "3,T", "3'T", "3''T"}},
        {"0T", Builder::kOne, {}},
        {"3,T", Builder::kOne, {}},
        {"[1", Builder::kOne, {}},
        {"12", Builder::kOne, {}},
        {"12", Builder::kTwo, {"12", "1,2,", "1'2'", "1,2", "12'", "12,", "1'2", "1,2'", "1'2,"}},
        {"02", Builder::kTwo, {"02", "02,", "02'"}},
        {"20", Builder::kTwo, {"20", "2,0", "2'0"}},
        {"00", Builder::kTwo, {}},
        {"1T2.",
         Builder::kTwo,
         {"1T2.", "1,T2,.", "1'T2'.", "1,T2.", "1T2'.", "1T2,.", "1'T2.", "1,T2'.", "1'T2,."}},
        {"[12]", Builder::kTwo, {}},
        {"123", Builder::kTwo, {}},
        {"123", Builder::kThree, {"123", "1,2,3,", "1'2'3'", "1,2,3", "123'", "1'23'", "1'2'3", "12,3,", "12'3'"}},
        {"103", Builder::kThree, {"103", "1,0,3,", "1'0'3'", "1,0,3", "103'", "1'03'", "1'0'3", "10,3,", "10'3'"}},
        {"1'23", Builder::kThree, {}},
    };
    for (const VariantCase& c : cases) {
        SCOPED_TRACE(c.code);
        // A row of an earlier selection, which every build replaces.
        m_engine.BuildThreeNoteVariants("765");
        // Proves that there is a full row to replace. Otherwise an empty result could not be told
        // from a row that was never filled.
        ASSERT_EQ(m_engine.Variants().size(), 9u);
        int count = 0;
        switch (c.builder) {
        case Builder::kOne: count = m_engine.BuildOneNoteVariants(c.code); break;
        case Builder::kTwo: count = m_engine.BuildTwoNoteVariants(c.code); break;
        case Builder::kThree: count = m_engine.BuildThreeNoteVariants(c.code); break;
        }
        EXPECT_EQ(Codes(m_engine.Variants()), c.variants);
        // The returned count is the size of the new row, 0 for a refused code.
        EXPECT_EQ(count, static_cast<int>(c.variants.size()));
        for (const RhythmCandidate& variant : m_engine.Variants())
            EXPECT_EQ(variant, (RhythmCandidate{.code = variant.code}));
    }
}

// Reading the code is what checks the selection: an index outside the row gives an empty text and
// sets the selection back to 0.
TEST_F(RhythmCandidateVariants, ASelectionPastTheRowReadsAsNoneAndIsReset) {
    m_engine.BuildTwoNoteVariants("12");
    m_engine.SetSelectedVariant(8);
    EXPECT_EQ(m_engine.SelectedVariantCode(), "1'2,");
    EXPECT_EQ(m_engine.SelectedVariant(), 8);

    const struct {
        // The row of "3T" has five variants, so 4 is the last valid index and 5 the first one past
        // it.
        int selection;
        const char* code;
    } cases[] = {{5, ""}, {-1, ""}, {4, "3''T"}, {0, "3T"}};
    m_engine.BuildOneNoteVariants("3T");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection);
        m_engine.SetSelectedVariant(c.selection);
        // Must come before the next check, since this call does the reset that SelectedVariant
        // then reports.
        EXPECT_EQ(m_engine.SelectedVariantCode(), c.code);
        EXPECT_EQ(m_engine.SelectedVariant(), *c.code == '\0' ? 0 : c.selection);
    }
    // A rest on its own has no variants, so even index 0 lies outside the row.
    m_engine.BuildOneNoteVariants("0");
    m_engine.SetSelectedVariant(0);
    EXPECT_EQ(m_engine.SelectedVariantCode(), "") << "an empty row has nothing to select";
}

TEST_F(RhythmCandidateVariants, ASingleCandidateIsSelected) {
    m_engine.SetFixedPatterns({1, 2});
    // An index that the one-candidate row could not hold, so the reset to 0 is needed and can be
    // seen.
    m_engine.SetSelectedCandidate(6);
    m_engine.SetSingleCandidate("5,6,");
    EXPECT_EQ(Codes(m_engine.Candidates()), CodeList{"5,6,"});
    EXPECT_EQ(m_engine.SelectedCandidate(), 0);
}

// Typed digits and the row they must give. The digits are numbers, one per note, and not a code
// text.
struct FixedSetCase {
    std::vector<int> digits;
    CodeList codes;
};

// The row put in before each case. Expecting it means the digits have no set: none or five of
// them, or an 8 among them.
const CodeList kUnchanged = {"earlier"};

// One digit gives seven plain forms. A 1 adds four with an apostrophe and a 5 four with a comma,
// which makes eleven, while 0 and 4 add none. Two digits give eight plain forms plus octave forms
// that depend on the pair: {1, 4} adds none, {2, 3} two and {1, 5} six.
TEST_F(RhythmCandidateVariants, FixedSetsFollowTheTypedDigits) {
    const FixedSetCase cases[] = {
        {{8}, kUnchanged},
        {{1}, {"1", "1T", "1F", "1E", "1.", "1T.", "1F.", "1'", "1'T", "1'F", "1'E"}},
        {{0}, {"0", "0T", "0F", "0E", "0.", "0T.", "0F."}},
        {{4}, {"4", "4T", "4F", "4E", "4.", "4T.", "4F."}},
        {{5}, {"5", "5T", "5F", "5E", "5.", "5T.", "5F.", "5,", "5,T", "5,F", "5,E"}},
        {{5, 1},
         {"51", "5.1T", "51T", "5T.1F", "5T1", "5 1T", "51F", "51E", "5,1T", "51'T", "5,T.1F"}},
        {{1, 5},
         {"15", "1.5T", "15T", "1T.5F", "1T5", "1 5T", "15F", "15E", "15,T", "1'5T", "1.5,T", "1'.5T", "1T.5,F",
          "1'T.5F"}},
        {{2, 3}, {"23", "2.3T", "23T", "2T.3F", "2T3", "2 3T", "23F", "23E", "2'3'T", "2'T.3'F"}},
        {{5, 6}, {"56", "5.6T", "56T", "5T.6F", "5T6", "5 6T", "56F", "56E", "5,6,T", "5,T.6,F"}},
        {{7, 6}, {"76", "7.6T", "76T", "7T.6F", "7T6", "7 6T", "76F", "76E", "7,6,T", "7,T.6,F"}},
        {{6, 2}, {"62", "6.2T", "62T", "6T.2F", "6T2", "6 2T", "62F", "62E", "6,2T", "62'T", "6,T.2F"}},
        {{1, 4}, {"14", "1.4T", "14T", "1T.4F", "1T4", "1 4T", "14F", "14E"}},
        {{4, 8}, kUnchanged},
        {{5, 6, 1},
         {"561", "5T6 1T", "5F6T1F", "56F1T", "5T61F", "561T", "561TS", "561FS", "5,T6, 1T", "5,6,F1T", "5,T6,1F",
          "5,6,1TS"}},
        {{1, 2, 3}, {"123", "1T2 3T", "1F2T3F", "12F3T", "1T23F", "123T", "123TS", "123FS"}},
        {{1, 2, 3, 4},
         {"1234", "1234T", "1234F", "1,2,3,4,F", "1'2'3'4'F", "1234E", "1,2,3,4,E", "1'2'3'4'E"}},
        {{}, kUnchanged},
        {{1, 2, 3, 4, 5}, kUnchanged},
    };
    for (const FixedSetCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.digits));
        m_engine.SetSingleCandidate("earlier");
        // Set after the single candidate, which would reset it to 0.
        m_engine.SetSelectedCandidate(3);
        m_engine.SetFixedPatterns(c.digits);
        EXPECT_EQ(Codes(m_engine.Candidates()), c.codes);
        // A fixed set replaces the row only. The selection stays, also when the digits have no
        // set.
        EXPECT_EQ(m_engine.SelectedCandidate(), 3);
    }
}

} // namespace
