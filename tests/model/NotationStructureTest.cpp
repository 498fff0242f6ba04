/*
 * Checks the nested measure, beat, entry and member views of NotationStructure, and the page arena
 * its arrays can be taken from. Build fills a structure with numbered events and Layout turns one
 * back into text, so a whole structure can be compared with one string. The adding calls work on
 * the newest parent, so a measure has to come before its beats, a beat before its entries and an
 * entry before its members. Later tests move, extend, copy or splice such structures and read them
 * again through the views, while the arena tests call the allocator and its block rules directly.
 */
#include "model/NotationStructure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using midi::AnalysisChordNote;
using midi::AnalysisNote;
using midi::NotationStructure;

AnalysisNote EntryNote(int event) {
    AnalysisNote entry;
    entry.EvIndex = event;
    return entry;
}

AnalysisChordNote Member(int event) {
    AnalysisChordNote member;
    member.EvIndex = event;
    return member;
}

// The events of every entry and its members, measure by measure: "m|b:e(m m)|...".
std::string Layout(const NotationStructure& structure) {
    std::string text;
    for (const midi::AnalysisMeasure& measure : structure) {
        text += 'm';
        for (const midi::AnalysisBeat& beat : measure.beats) {
            text += '|';
            for (const AnalysisNote& entry : beat.entries) {
                text += std::to_string(entry.EvIndex);
                // An entry without members gets no parentheses, so a rest reads as a bare -1.
                if (entry.members.empty())
                    continue;
                // The separator is chosen by comparing addresses with back(), so the loop has to
                // take members by reference; a copy would have another address and leave a space
                // after the last one.
                text += '(';
                for (const AnalysisChordNote& member : entry.members)
                    text += std::to_string(member.EvIndex) + (&member == &entry.members.back() ? "" : " ");
                text += ')';
            }
        }
    }
    return text;
}

// Built without room set aside, so that every array moves several times.
NotationStructure Build(int measures, std::shared_ptr<CHugePageArena> arena = nullptr) {
    NotationStructure structure;
    structure.Reset(std::move(arena));
    int event = 0;
    for (int m = 0; m < measures; ++m) {
        structure.AddMeasure().key = m;
        for (int b = 0; b < 3; ++b) {
            structure.AddBeat();
            structure.AddEntry(EntryNote(event++));
            // The increment above has already run, so event 0 gets member 1001 and, with 40
            // measures of three beats, event 119 gets member 1120.
            structure.AddMember(Member(1000 + event));
            // A rest without members closes each beat, so empty member lists lie between filled
            // ones.
            structure.AddEntry(EntryNote(-1));
        }
    }
    return structure;
}

// Arrays from the heap and from an arena read alike.
class NotationStructureStorage : public ::testing::TestWithParam<bool> {
protected:
    // The parameter picks the storage: false gives a null arena, which leaves the arrays on the
    // heap.
    std::shared_ptr<CHugePageArena> Arena() const { return GetParam() ? std::make_shared<CHugePageArena>() : nullptr; }
};

TEST_P(NotationStructureStorage, ViewsFollowTheArraysAsTheyGrowAndMove) {
    NotationStructure structure = Build(40, Arena());
    ASSERT_EQ(structure.size(), 40u);
    EXPECT_EQ(structure[39].key, 39);
    const auto& beat = structure.back().beats.back();
    ASSERT_EQ(beat.entries.size(), 2u);
    EXPECT_EQ(beat.entries.front().EvIndex, 119);
    EXPECT_EQ(beat.entries.front().members.at(0).EvIndex, 1120);
    EXPECT_TRUE(beat.entries.back().IsRest());
    EXPECT_TRUE(beat.entries.back().members.empty());
    EXPECT_THROW(beat.entries.at(2), std::out_of_range);
    EXPECT_EQ(Layout(structure).substr(0, 24), "m|0(1001)-1|1(1002)-1|2(");

    NotationStructure moved = std::move(structure);
    EXPECT_EQ(moved[39].beats[2].entries[0].members[0].EvIndex, 1120) << "a moved structure keeps its views";
    // Build(2) ends at event 5, so its last filled entry has member 1006. The target still holds
    // 40 measures when it is overwritten.
    moved = Build(2);
    EXPECT_EQ(moved[1].beats[2].entries[0].members[0].EvIndex, 1006) << "and so does one moved onto another";
}

INSTANTIATE_TEST_SUITE_P(HeapAndArena, NotationStructureStorage, ::testing::Bool());

TEST(HugePageArena, PiecesAreAlignedApartAndMayExceedABlock) {
    CHugePageArena arena;
    struct Piece {
        std::size_t bytes;
        std::size_t alignment;
    };
    // The sizes mix small pieces with one that nearly fills a block and one three blocks long, and
    // end with a small piece after the oversized one.
    const std::vector<Piece> pieces{{3, 1}, {40, 8}, {CHugePageArena::kBlockSize - 100, 16}, {24, 4},
                                    {3 * CHugePageArena::kBlockSize, 64}, {8, 8}};
    std::vector<std::pair<char*, char*>> spans;
    for (const Piece& piece : pieces) {
        char* start = static_cast<char*>(arena.Allocate(piece.bytes, piece.alignment));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(start) % piece.alignment, 0u);
        // Writing the whole piece shows that all of it is usable memory, not just its start.
        std::memset(start, 0x5a, piece.bytes);
        spans.emplace_back(start, start + piece.bytes);
    }
    // Pieces may lie in different blocks at unordered addresses, so they are sorted by start
    // before each end is compared with the next start. Pieces that touch still pass.
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i)
        EXPECT_LE(spans[i - 1].second, spans[i].first) << "piece " << i << " overlaps the one before";
}

TEST(HugePageArena, OnlyAFirstBlockForLittleHasSmallPagesAndOnlyItsRoomIsCut) {
    constexpr std::size_t kBlock = CHugePageArena::kBlockSize;
    constexpr std::size_t kRoom = kSmallPagedRoom;
    struct Case {
        std::size_t blocksHeld;
        std::size_t size;
        BlockPages expected;
        std::size_t room;
    };
    // Small pages are expected only when no block is held and the request fits in kRoom: kRoom
    // bytes stay small, kRoom + 1 goes huge, and even one byte goes huge once a block is held.
    const Case cases[] = {
        {0, 1, BlockPages::kSmall, kRoom},          {0, kRoom, BlockPages::kSmall, kRoom},
        {0, kRoom + 1, BlockPages::kHuge, kBlock},  {0, kBlock, BlockPages::kHuge, kBlock},
        {0, 3 * kBlock, BlockPages::kHuge, 3 * kBlock}, {1, 1, BlockPages::kHuge, kBlock},
        {1, kBlock, BlockPages::kHuge, kBlock},     {7, 5 * kBlock, BlockPages::kHuge, 5 * kBlock},
    };
    for (const Case& c : cases) {
        const BlockPages pages = PagesOfNextBlock(c.blocksHeld, c.size);
        EXPECT_EQ(pages, c.expected) << c.blocksHeld << " held, " << c.size << " bytes";
        // A block is mapped in whole huge pages.
        const std::size_t mapped = (c.size + kBlock - 1) / kBlock * kBlock;
        // With small pages the room is kRoom although a whole block is mapped; with huge pages it
        // is all that was mapped, so one byte with a block held yields kBlock.
        EXPECT_EQ(RoomOfBlock(pages, mapped), c.room) << c.blocksHeld << " held, " << c.size << " bytes";
    }
}

TEST(NotationStructure, MembersAppendedToAnEarlierEntryStayInOrder) {
    NotationStructure structure = Build(2);
    AnalysisNote& first = structure[0].beats[0].entries[0];
    const std::vector<AnalysisChordNote> added{Member(7), Member(8)};
    structure.AppendMembers(first, added);
    AnalysisNote& last = structure[1].beats[2].entries[0];
    structure.AppendMembers(last, std::vector<AnalysisChordNote>{Member(9)});
    // An empty list has to leave the entry as it is, so its members stay 1006 and 9.
    structure.AppendMembers(last, {});
    EXPECT_EQ(Layout(structure), "m|0(1001 7 8)-1|1(1002)-1|2(1003)-1m|3(1004)-1|4(1005)-1|5(1006 9)-1");

    structure.clear();
    EXPECT_TRUE(structure.empty());
    structure.AddMeasure();
    structure.AddBeat();
    EXPECT_EQ(Layout(structure), "m|") << "a cleared structure builds anew";
}

TEST(NotationStructure, CopiesAndSplicesKeepEveryEntryWhereverItsMembersLie) {
    struct Case {
        const char* name;
        bool membersMoved; // an earlier entry's members moved to the end
    };
    for (const Case c : {Case{"packed", false}, Case{"members moved", true}}) {
        SCOPED_TRACE(c.name);
        NotationStructure structure = Build(3);
        if (c.membersMoved)
            structure.AppendMembers(structure[0].beats[1].entries[0], std::vector<AnalysisChordNote>{Member(7)});
        const std::string before = Layout(structure);

        NotationStructure copy;
        // The copy starts with a measure of its own, so the comparison fails if CopyFrom adds to
        // old content instead of replacing it.
        copy.AddMeasure();
        copy.CopyFrom(structure);
        EXPECT_EQ(Layout(copy), before);

        // Measure 1 becomes a window of one entry that put two events in.
        NotationStructure window;
        window.AddMeasure().key = 9;
        window.AddBeat();
        window.AddEntry(EntryNote(3));
        window.AddMember(Member(4));
        // Measure 1 held events 3 to 5. The events behind it move up by the last argument, so
        // event 6 with member 1007 becomes 8 with 1009. Rests stay -1 and measure 0 keeps its
        // numbers.
        structure.SpliceMeasures(1, 1, window, 2);
        EXPECT_EQ(Layout(structure), std::string(c.membersMoved ? "m|0(1001)-1|1(1002 7)-1|2(1003)-1"
                                                                : "m|0(1001)-1|1(1002)-1|2(1003)-1") +
                                         "m|3(4)m|8(1009)-1|9(1010)-1|10(1011)-1");
        // Keys travel with their measures: the window brings its 9, and the measure behind it
        // keeps 2.
        EXPECT_EQ(structure[1].key, 9);
        EXPECT_EQ(structure[2].key, 2);
    }
}

TEST(NotationStructure, ConstViewsGiveConstElementsAndReadBackwards) {
    NotationStructure structure;
    structure.reserve(1, 1, 1, 3);
    structure.AddMeasure();
    structure.AddBeat();
    structure.AddEntry(EntryNote(0));
    for (int event : {1, 2, 3})
        structure.AddMember(Member(event));
    const midi::AnalysisRange<AnalysisChordNote>& members = structure[0].beats[0].entries[0].members;
    // A const range hands out const elements even though the structure itself is not const.
    static_assert(std::is_same_v<decltype(members.front()), const AnalysisChordNote&>);
    std::vector<int> backwards;
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        backwards.push_back(it->EvIndex);
    EXPECT_EQ(backwards, (std::vector<int>{3, 2, 1}));
    const std::span<const AnalysisChordNote> span = members;
    EXPECT_EQ(span.size(), 3u);
}

} // namespace
