/*
 * Checks the list of clef changes in a track's settings: how entries go in, are replaced and come
 * out, which clef holds at a measure, the room a change takes in the measure before it, and the
 * stored form. The fixture's List() edits the same list that the track's GetClefChange() looks up,
 * so a test changes one and asks the other. The last test needs no track and checks the static key
 * signature functions.
 */
#include "model/Clef.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "tests/support/Bytes.h"
#include "tests/support/Records.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

// The last three fields are the same in each expected entry, so comparing whole lists also checks
// what a new track puts there.
ClefItem At(int measure, int kind) { return {measure, kind, 0, 1, 0}; }

class Clefs : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so m_track points into that test's own m_song.
    void SetUp() override { m_track = &nvtest::AddTrack(m_song); }
    CClef& List() { return m_track->Settings().GetClefs(); }

    CMusicScore m_song;
    midi::CMidiTrack* m_track = nullptr;
};

TEST_F(Clefs, ANewTrackIsTrebleThroughout) {
    EXPECT_EQ(List().GetItems(), std::vector<ClefItem>{At(0, ClefItem::kTreble)});
    for (int bar : {0, 5, 400})
        EXPECT_EQ(m_track->Settings().GetClefChange(bar), ClefItem::kTreble);
}

TEST_F(Clefs, NegativeMeasureIsRefusedSoMeasureZeroStaysFirst) {
    List().SetClefAt(4, At(4, ClefItem::kAlto));
    const std::vector<ClefItem> before = List().GetItems();
    // The result tells what happened: -1 for a refusal, 0 for a new entry, 1 for a replaced one.
    EXPECT_EQ(List().SetClefAt(-1, At(-1, ClefItem::kBass)), -1);
    EXPECT_EQ(List().GetItems(), before);
    EXPECT_EQ(m_track->Settings().GetClefChange(0), ClefItem::kTreble);
}

TEST_F(Clefs, ChangesStaySortedAndHoldUntilTheNext) {
    // Measure 8 goes in before 4, so the order 0, 4, 8 below comes from the list and not from the
    // order of the calls.
    EXPECT_EQ(List().SetClefAt(8, At(8, ClefItem::kBass)), 0);
    EXPECT_EQ(List().SetClefAt(4, At(4, ClefItem::kAlto)), 0);
    EXPECT_EQ(List().SetClefAt(4, At(4, ClefItem::kTenor)), 1) << "replaced";
    std::vector<int> measures;
    for (const ClefItem& item : List().GetItems())
        measures.push_back(item.measure);
    EXPECT_EQ(measures, (std::vector<int>{0, 4, 8}));
    // Measure 6 has no entry of its own and takes the one at 4; measure 9 takes the one at 8, then
    // falls back to 4 once that is removed.
    EXPECT_EQ(m_track->Settings().GetClefChange(6), ClefItem::kTenor);
    EXPECT_EQ(m_track->Settings().GetClefChange(9), ClefItem::kBass);

    EXPECT_EQ(List().RemoveClefAt(8), 1);
    EXPECT_EQ(List().RemoveClefAt(8), 0);
    EXPECT_EQ(m_track->Settings().GetClefChange(9), ClefItem::kTenor);

    List().SetInitialClef(ClefItem::kBass);
    EXPECT_EQ(m_track->Settings().GetClefChange(2), ClefItem::kBass);
}

TEST_F(Clefs, TheMeasureBeforeAChangeMakesRoomForTheGlyph) {
    CMeasureInfo& grid = CSongBuilder(m_song).MeasureInfo();
    grid.UpdateMeasureCount(1, 10);
    List().SetClefAt(8, At(8, ClefItem::kBass));
    // The call names the measure with the change, 8, but alters the margin of the one before, 7:
    // 280 with a change, 50 without. It is made again after the removal to take the room back.
    EXPECT_EQ(List().UpdateMeasureHeadWidth(grid, 8), 1);
    EXPECT_EQ(grid.GetMeasure(7).rightMargin, 280);
    List().RemoveClefAt(8);
    List().UpdateMeasureHeadWidth(grid, 8);
    EXPECT_EQ(grid.GetMeasure(7).rightMargin, 50);
    // Measure 0 has no measure before it to widen, so nothing is done.
    EXPECT_EQ(List().UpdateMeasureHeadWidth(grid, 0), 0);
    EXPECT_THROW(List().UpdateMeasureHeadWidth(grid, grid.GetMeasureCount() + 1), std::invalid_argument);
}

TEST_F(Clefs, FileFormFromVersion930) {
    List().SetClefAt(3, At(3, ClefItem::kBass));
    std::ostringstream os;
    List().Write(os, nvtest::InVersion(930));
    const nvtest::ByteVector bytes = nvtest::BytesOf(os);
    EXPECT_EQ(nvtest::ToHex(nvtest::ByteVector(bytes.begin(), bytes.begin() + 4)), "02 00 00 00");
    // A four-byte count and 20 bytes for each of the two entries: 4 + 2 * 20 = 44.
    EXPECT_EQ(bytes.size(), 44u);

    CClef copy;
    std::istringstream is = nvtest::InputOf(bytes);
    // The clef passed in is a fallback for versions without the list; the stored list, which
    // starts with treble, wins over it.
    copy.Read(is, ClefItem::kAlto, nvtest::InVersion(930));
    EXPECT_EQ(copy.GetItems(), List().GetItems());

    std::ostringstream older;
    List().Write(older, nvtest::InVersion(929));
    EXPECT_TRUE(older.str().empty());
    std::istringstream none;
    // Reading drops the two entries that copy already holds and leaves the fallback clef alone at
    // measure 0.
    copy.Read(none, ClefItem::kAlto, nvtest::InVersion(929));
    EXPECT_EQ(copy.GetItems(), std::vector<ClefItem>{At(0, ClefItem::kAlto)});
}

// Two reads of the same bytes that take turns, one below the version that
// stores the list and one from it on, each give what their own version holds.
TEST_F(Clefs, InterleavedReadsGoByTheirOwnVersions) {
    List().SetClefAt(3, At(3, ClefItem::kBass));
    std::ostringstream os;
    List().Write(os, nvtest::InVersion(1200));
    std::istringstream newer = nvtest::InputOf(nvtest::BytesOf(os));
    std::istringstream older = nvtest::InputOf(nvtest::BytesOf(os));
    const midi::FileContext v1200 = nvtest::InVersion(1200);
    const midi::FileContext v929 = nvtest::InVersion(929);
    CClef fromNewer;
    CClef fromOlder;
    // The older version is read both before and after the newer one, so a version remembered from
    // the previous call would show in a result.
    fromOlder.Read(older, ClefItem::kTenor, v929);
    fromNewer.Read(newer, ClefItem::kTenor, v1200);
    fromOlder.Read(older, ClefItem::kTenor, v929);
    EXPECT_EQ(fromNewer.GetItems(), List().GetItems());
    EXPECT_EQ(fromOlder.GetItems(), std::vector<ClefItem>{At(0, ClefItem::kTenor)});
    EXPECT_EQ(older.tellg(), 0) << "a version without the list reads nothing";
    EXPECT_EQ(newer.tellg(), 44);
}

TEST(KeySignatures, AccidentalPositionsAndAlterations) {
    struct Layout {
        int key, clef, glyph;
        std::vector<int> positions;
    };
    for (const Layout& c : {Layout{3, ClefItem::kBass, 35, {-2, 1, -3}}, Layout{-2, ClefItem::kTenor, 98, {-1, -4}},
                            Layout{0, ClefItem::kTreble, -1, {}}, Layout{2, ClefItem::kPercussion, -1, {}}}) {
        int glyph = -1;
        std::vector<int> positions;
        EXPECT_EQ(CClef::LayoutKeySignature(c.key, c.clef, glyph, positions), static_cast<int>(c.positions.size()));
        EXPECT_EQ(glyph, c.glyph) << c.key;
        EXPECT_EQ(positions, c.positions) << c.key;
    }
    struct Alteration {
        int step, key, mode, result;
    };
    // Key 1 raises step 4 and key -1 lowers step 7. The mode counts too: in mode 4, key 1 no
    // longer alters step 4. Key 8 is beyond the seven accidentals a signature can have and gives
    // 0.
    for (const Alteration& c : {Alteration{4, 1, 0, 1}, Alteration{7, -1, 0, -1}, Alteration{4, 1, 4, 0},
                                Alteration{1, 1, 0, 0}, Alteration{4, 8, 0, 0}, Alteration{4, -7, 3, -1}}) {
        EXPECT_EQ(CClef::GetKeyAlteration(c.step, c.key, c.mode), c.result)
            << c.step << " " << c.key << " " << c.mode;
    }
}

} // namespace
