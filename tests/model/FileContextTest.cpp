/*
 * Checks the context that tells a reader or writer which form the data has: version, variant flag,
 * code page and source of symbols. A context is made from the stored version number, and
 * StoresWide() and Holds() answer from the version it has at the time of the call.
 */
#include "model/FileContext.h"

#include <gtest/gtest.h>

namespace {

using midi::FileContext;

struct StoredVersionCase {
    std::uint16_t stored;
    std::uint16_t version;
    bool variant;
};

// A stored version above 50000 marks the second product variant; the real
// version is 50000 less.
TEST(FileContext, TheVersionMarkTakesTheVariantOffsetOff) {
    // The offset comes off only above 50000: 51200 gives 1200 and 50001 gives 1, while 50000
    // itself stays a plain version.
    for (const StoredVersionCase& c : {StoredVersionCase{51200, 1200, true}, StoredVersionCase{50001, 1, true},
                                       StoredVersionCase{50000, 50000, false}, StoredVersionCase{1200, 1200, false},
                                       StoredVersionCase{860, 860, false}}) {
        const FileContext context = FileContext::FromStoredVersion(c.stored);
        EXPECT_EQ(context.version, c.version) << c.stored;
        EXPECT_EQ(context.variantFile, c.variant) << c.stored;
        EXPECT_EQ(context.symbolSource, FileContext::kPageSymbols) << c.stored;
        EXPECT_EQ(context.codePage, 936) << c.stored;
        EXPECT_EQ(context.pluginHost, nullptr) << c.stored;
    }
}

TEST(FileContext, VersionsUpToTheWrittenOneCanBeRead) {
    EXPECT_EQ(midi::kWriteVersion, 1200);
    EXPECT_TRUE(midi::CanReadVersion(1200));
    EXPECT_TRUE(midi::CanReadVersion(300));
    EXPECT_FALSE(midi::CanReadVersion(1201));
}

TEST(FileContext, TextsAreStoredWideOnlyWhenAskedFromVersion950On) {
    FileContext context;
    // Both conditions must hold: 949 stays narrow though wide is asked for, and 1200 stays narrow
    // when it is not. Holds() looks at the version alone.
    for (const auto& [version, wide, stored] : {std::tuple{949, true, false}, std::tuple{950, true, true},
                                                std::tuple{1200, true, true}, std::tuple{1200, false, false}}) {
        context.version = static_cast<std::uint16_t>(version);
        EXPECT_EQ(context.StoresWide(wide), stored) << version << " " << wide;
        EXPECT_EQ(context.Holds(950), version >= 950) << version;
    }
}

TEST(FileContext, TrackSymbolsAreReadInACopyThatMarksThem) {
    FileContext context = FileContext::FromStoredVersion(50990);
    // Differs from the 936 that FromStoredVersion() sets, so the check below proves that the copy
    // carries the caller's code page.
    context.codePage = 950;
    const FileContext symbols = context.ForTrackSymbols();
    EXPECT_EQ(symbols.symbolSource, FileContext::kTrackSymbols);
    EXPECT_EQ(symbols.version, 990);
    EXPECT_TRUE(symbols.variantFile);
    EXPECT_EQ(symbols.codePage, 950);
    EXPECT_EQ(context.symbolSource, FileContext::kPageSymbols);
}

} // namespace
