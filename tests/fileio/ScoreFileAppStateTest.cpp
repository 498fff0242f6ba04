/*
 * Tests how the notation layout and score type are written to and read from one section of a score
 * file, byte by byte. Small builders turn numbers into four-byte words and join them into the
 * stream a file would hold. The fixture keeps one state that writing takes its values from and
 * reading changes, so a test can read a hand-built stream and write the state back to compare. The
 * tests cover the stored order, which values each file version holds, values out of range, and a
 * section that ends too early.
 */
#include "fileio/ScoreFileAppState.h"

#include "model/FileOperater.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <limits>
#include <sstream>
#include <vector>

namespace {

using nvtest::ByteVector;

// Lowest byte first, whatever the host's byte order: 0x5EEDBEEF becomes EF BE ED 5E. The cast to
// unsigned keeps the bit pattern of negative values, so -2 becomes FE FF FF FF.
ByteVector IntWord(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits >> 16),
            static_cast<std::uint8_t>(bits >> 24)};
}

// Stores the float's bits unchanged, so 1.0f, which is 0x3F800000, becomes 00 00 80 3F. A NaN can
// be stored the same way.
ByteVector FloatWord(float value) { return IntWord(std::bit_cast<std::int32_t>(value)); }

// The section's 24 values at their defaults, parameter 1 first.
const std::vector<ByteVector> kDefaultWords = {
    FloatWord(0.05f), FloatWord(0.18f), FloatWord(0.0f), FloatWord(0.0f), FloatWord(0.3f), FloatWord(0.45f),
    FloatWord(0.3f),  FloatWord(0.0f),  FloatWord(0.15f), FloatWord(0.0f), FloatWord(0.25f), FloatWord(0.2f),
    FloatWord(0.2f),  FloatWord(0.07f), FloatWord(0.2f), FloatWord(1.0f),  FloatWord(3.0f),  FloatWord(1.0f),
    FloatWord(1.0f),  IntWord(1),       FloatWord(1.0f), FloatWord(0.0f),  FloatWord(0.0f),  IntWord(3)};

// What a test file stores for parameter k: a value apart from every default,
// within the range of the parameters that have one.
ByteVector StoredWord(int k) {
    switch (k) {
    case 15: return FloatWord(0.45f);
    case 16: return FloatWord(1.25f);
    case 18: return FloatWord(1.5f);
    case 19: return FloatWord(1.75f);
    case 20: return IntWord(0);
    case 24: return IntWord(2);
    // A half is exact in binary, so 11.5 for parameter 11 can be compared with plain equality
    // after reading.
    default: return FloatWord(static_cast<float>(k) + 0.5f);
    }
}

ByteVector Join(const std::vector<ByteVector>& words) {
    ByteVector bytes;
    for (const ByteVector& word : words)
        bytes.insert(bytes.end(), word.begin(), word.end());
    return bytes;
}

// Both ends are included: Parameters(17, 23) gives seven numbers.
std::vector<int> Parameters(int first, int last) {
    std::vector<int> numbers;
    for (int k = first; k <= last; ++k)
        numbers.push_back(k);
    return numbers;
}

// The left list is taken by value, so appending leaves the caller's list alone. Parameters(1, 15)
// plus {17} lists the 16 values of version 700.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The section of the notation layout and the score type.
class AppStateSection : public ::testing::Test {
protected:
    // Matches the last word of kDefaultWords, so an untouched fixture writes exactly that list. It
    // also differs from the 0 that reading gives where no score type is stored.
    void SetUp() override { m_state.scoreType = 3; }
    ByteVector Written(std::uint16_t version) const {
        midi::FileContext context;
        context.version = version;
        std::ostringstream os;
        fileio::WriteAppStateSection(os, m_state, context);
        return nvtest::BytesOf(os);
    }
    // Without a context the default one applies, and the tests that rely on it supply all 24
    // values.
    void Read(std::istream& is, const midi::FileContext& context = {}) {
        fileio::ReadAppStateSection(is, m_state, context);
    }

    ScoreFileAppState m_state;
};

TEST_F(AppStateSection, DefaultsAreWrittenInTheirStoredOrder) {
    EXPECT_EQ(nvtest::ToHex(Written(1200)), nvtest::ToHex(Join(kDefaultWords)));
}

TEST_F(AppStateSection, TheWrittenVersionDecidesTheValuesStored) {
    struct Case {
        std::uint16_t version;
        std::size_t values;
    };
    // The pairs 822/821, 760/759 and 730/729 sit on both sides of each change, so a limit that is
    // off by one fails here.
    const Case cases[] = {{1200, 24}, {860, 24}, {822, 24}, {821, 23}, {800, 23}, {760, 23},
                          {759, 22},  {740, 22}, {730, 22}, {729, 16}, {700, 16}};
    for (const Case& c : cases)
        EXPECT_EQ(Written(c.version).size(), 4 * c.values) << c.version;

    // The size alone would not show which value is missing. Fifteen words fill 60 bytes, so bytes
    // 60 to 63 must hold the 3.0 of parameter 17, not the 1.0 of parameter 16.
    const ByteVector at740 = Written(740);
    std::vector<ByteVector> expected = {kDefaultWords.begin(), kDefaultWords.begin() + 15};
    expected.push_back(FloatWord(3.0f));
    EXPECT_EQ(nvtest::ToHex(ByteVector(at740.begin(), at740.begin() + 64)), nvtest::ToHex(Join(expected)))
        << "parameter 17 follows parameter 15";
}

TEST_F(AppStateSection, TheReadVersionDecidesTheValuesRead) {
    struct Case {
        std::uint16_t version;
        bool variant;
        std::vector<int> stored;
    };
    const Case cases[] = {
        {1200, false, Parameters(1, 24)},
        {800, false, Parameters(1, 23)},                                     // the score type becomes 0
        {740, false, Parameters(1, 15) + Parameters(17, 23)},                // the slur height becomes 1.0
        {700, false, Parameters(1, 15) + std::vector<int>{17}},              // bar values keep theirs
        {900, true, Parameters(1, 23)},                                      // stored as 50900
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version + 50000 * c.variant);
        // Each case starts from the same state, or values read by the case before would pass for
        // defaults. The slur height is set to 1.2 and the score type to 3 so that a reset to 1.0
        // or 0 differs from leaving them untouched.
        m_state.layout = NotationLayout();
        m_state.layout.slurHeightFactor = 1.2f;
        m_state.scoreType = 3;
        midi::FileContext context;
        context.version = c.version;
        context.variantFile = c.variant;

        std::vector<ByteVector> words;
        for (int k : c.stored)
            words.push_back(StoredWord(k));
        words.push_back(IntWord(0x5EEDBEEF)); // the next section
        std::istringstream is = nvtest::InputOf(Join(words));
        Read(is, context);
        // This word comes back only if the section took exactly its own bytes. One value too few
        // would return a parameter here, and one too many would already have consumed the marker.
        std::int32_t next = 0;
        midi::CFileOperater::ReadInt32(is, next);
        EXPECT_EQ(next, 0x5EEDBEEF);

        // Writing at version 1200 exposes all 24 parameters, including those the case did not
        // store. Parameter 24 needs its own branch because its missing value is 0, while the
        // default list holds 3.
        std::vector<ByteVector> expected;
        for (int k = 1; k <= 24; ++k) {
            if (std::find(c.stored.begin(), c.stored.end(), k) != c.stored.end())
                expected.push_back(StoredWord(k));
            else if (k == 16)
                expected.push_back(FloatWord(1.0f));
            else if (k == 24)
                expected.push_back(IntWord(0));
            else
                expected.push_back(kDefaultWords[static_cast<std::size_t>(k - 1)]);
        }
        EXPECT_EQ(nvtest::ToHex(Written(1200)), nvtest::ToHex(Join(expected)));
    }
}

// The same mix-up in reading and writing would cancel out in a round trip, so this ties stored
// positions to the fields themselves.
TEST_F(AppStateSection, ValuesReachTheirNamedParameters) {
    std::vector<ByteVector> words;
    for (int k = 1; k <= 24; ++k)
        words.push_back(StoredWord(k));
    std::istringstream is = nvtest::InputOf(Join(words));
    Read(is);

    const NotationLayout& layout = m_state.layout;
    EXPECT_EQ(layout.durationLineWidth, 1.5f);
    EXPECT_EQ(layout.octaveDotGap, 11.5f);
    EXPECT_EQ(layout.slurFlatness, 0.45f);
    EXPECT_EQ(layout.slurHeightFactor, 1.25f);
    EXPECT_EQ(layout.slurNoteGap, 17.5f);
    EXPECT_EQ(layout.barLineLengthRatio, 1.5f);
    EXPECT_EQ(layout.barLineWidthRatio, 1.75f);
    EXPECT_EQ(layout.barLineStyle, 0);
    EXPECT_EQ(layout.barNumberSizeRatio, 21.5f);
    EXPECT_EQ(layout.barNumberOffsetY, 23.5f);
    EXPECT_EQ(m_state.scoreType, 2);
}

TEST_F(AppStateSection, ValuesOutsideTheirRangesAreBroughtIntoThem) {
    std::vector<ByteVector> words;
    for (int k = 1; k <= 24; ++k)
        words.push_back(StoredWord(k));
    // Indexes count from 0, so words[14] is parameter 15. Values past a limit move to the nearest
    // end, as 5.0 becomes 0.5 and -2 becomes 0. NaN compares false with every limit, so it needs a
    // rule of its own.
    words[14] = FloatWord(5.0f);
    words[15] = FloatWord(std::numeric_limits<float>::quiet_NaN());
    words[17] = FloatWord(0.1f);
    words[18] = FloatWord(-3.0f);
    words[19] = IntWord(7);
    words[23] = IntWord(-2);
    std::istringstream is = nvtest::InputOf(Join(words));
    Read(is);

    const NotationLayout& layout = m_state.layout;
    EXPECT_EQ(layout.slurFlatness, 0.5f);
    EXPECT_EQ(layout.slurHeightFactor, 1.0f) << "not a number takes the default";
    EXPECT_EQ(layout.barLineLengthRatio, 0.5f);
    EXPECT_EQ(layout.barLineWidthRatio, 0.5f);
    EXPECT_EQ(layout.barLineStyle, 1);
    EXPECT_EQ(m_state.scoreType, 0);
    EXPECT_EQ(layout.slurNoteGap, 17.5f) << "values without a range stand";
}

TEST_F(AppStateSection, AShortSectionChangesNothing) {
    // Taken before the state is replaced, so the file holds a slur note gap of 3.0 and a score
    // type of 3 against 9.0 and 1 in memory. Any value that slipped through would show.
    const ByteVector whole = Written(1200);
    const ScoreFileAppState before = [] {
        ScoreFileAppState state;
        state.layout.slurNoteGap = 9.0f;
        state.scoreType = 1;
        return state;
    }();
    m_state = before;

    // Leaves 95 of 96 bytes: 23 values are complete and only the last is cut. The state must still
    // stay as it was, so values may not be stored into it as they arrive.
    std::istringstream is = nvtest::InputOf(ByteVector(whole.begin(), whole.end() - 1));
    Read(is);
    EXPECT_TRUE(is.fail());
    EXPECT_EQ(m_state, before);
}

} // namespace
