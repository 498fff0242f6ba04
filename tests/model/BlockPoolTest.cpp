// The block pools: pieces by size class, reuse of freed pieces, trimming of
// wholly free blocks, use from two threads at once, the bulk classes of the
// per-track lists, and the room the pools and the arena give back.
#include "model/BlockPool.h"
#include "model/BulkAllocator.h"

#include "model/HugePageArena.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <thread>
#include <vector>

namespace {

std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }
// This finds the block only because blocks start at multiples of kBlockSize; the mask also needs
// that size to be a power of two.
std::uintptr_t BlockOf(const void* p) { return Address(p) & ~(CHugePageArena::kBlockSize - 1); }

constexpr std::size_t kPage = 4096;

// Rounds up, so an address already on a page boundary comes back unchanged, while 0x1001 becomes
// 0x2000. A page that still holds a kept byte is therefore left out of the range that starts here.
unsigned char* PageAfter(unsigned char* p) {
    return reinterpret_cast<unsigned char*>((Address(p) + kPage - 1) & ~(kPage - 1));
}
unsigned char* PageBefore(unsigned char* p) { return reinterpret_cast<unsigned char*>(Address(p) & ~(kPage - 1)); }
// Takes a pointer inside the block: one that already stands at the block's end would yield the end
// of the next block.
unsigned char* BlockEnd(const void* p) {
    return reinterpret_cast<unsigned char*>(BlockOf(p) + CHugePageArena::kBlockSize);
}

// How many of the pages of [begin, begin + bytes) the process holds.
std::size_t ResidentPages(unsigned char* begin, std::size_t bytes) {
    // mincore fills one byte per page, a partly covered last page included, hence the rounding up.
    // It also demands that begin lie on a page boundary.
    std::vector<unsigned char> pages((bytes + kPage - 1) / kPage);
    // A failed call counts every page as resident, so a test expecting none fails instead of
    // passing by accident.
    if (mincore(begin, bytes, pages.data()) != 0)
        return pages.size();
    // Only the lowest bit of each byte tells whether the page is resident; the other bits carry no
    // promise.
    return static_cast<std::size_t>(std::count_if(pages.begin(), pages.end(), [](unsigned char p) { return p & 1; }));
}

TEST(MessagePool, PiecesAreAlignedApartAndAFreedOneServesTheNextOfItsSize) {
    CMessagePool pool;
    void* a = pool.Allocate(72);
    void* b = pool.Allocate(72);
    void* c = pool.Allocate(40);
    for (void* p : {a, b, c})
        EXPECT_EQ(Address(p) % MessageSizeClasses::kGrain, 0u);
    EXPECT_GE(Address(b) - Address(a), 72u);
    // Both pieces are filled to their full 72 bytes, b after a, so an overlap would overwrite the
    // end of a, which is read back next.
    std::memset(a, 0xAB, 72);
    std::memset(b, 0xCD, 72);
    EXPECT_EQ(static_cast<unsigned char*>(a)[71], 0xAB);

    pool.Free(a, 72);
    // The order matters: the 40-byte request comes while a is the freed piece and must pass it by,
    // and only then does the 70-byte request, which rounds up to the same grain as 72, get a back.
    EXPECT_NE(pool.Allocate(40), a) << "another size takes another list";
    EXPECT_EQ(pool.Allocate(70), a) << "sizes of one grain share a list";
    // Freeing null must do nothing; a crash here is the only way this step can fail.
    pool.Free(nullptr, 72);

    // Larger sizes come from the heap and leave the blocks alone.
    const std::size_t blocks = pool.BlockCount();
    // One byte past the largest class is the smallest size that has to go to the heap. The piece
    // must be freed with this same size.
    void* large = pool.Allocate(MessageSizeClasses::kLargest + 1);
    std::memset(large, 0, MessageSizeClasses::kLargest + 1);
    pool.Free(large, MessageSizeClasses::kLargest + 1);
    EXPECT_EQ(pool.BlockCount(), blocks);
}

TEST(MessagePool, TrimGivesBackOnlyBlocksWithNoPieceInUseAndServesFromThemAgain) {
    CMessagePool pool;
    constexpr std::size_t kSize = MessageSizeClasses::kLargest;
    // Three blocks' worth of pieces.
    std::vector<void*> pieces;
    // Stops as soon as a third block appears, so the piece pushed last lies in that newest block,
    // and the front piece in the oldest.
    while (pool.BlockCount() < 3)
        pieces.push_back(pool.Allocate(kSize));
    const std::uintptr_t first = BlockOf(pieces.front());
    const std::uintptr_t last = BlockOf(pieces.back());
    std::uintptr_t second = 0;
    void* kept = nullptr;
    for (void* p : pieces) {
        // Keeps the first piece met in the middle block and frees the rest of that block and all
        // of the first. The last block's piece is neither kept nor freed, so it stays in use.
        if (BlockOf(p) != first && BlockOf(p) != last && kept == nullptr) {
            second = BlockOf(p);
            kept = p;
        } else if (BlockOf(p) != last) {
            pool.Free(p, kSize);
        }
    }
    ASSERT_NE(kept, nullptr);

    pool.Trim();
    // BlockCount still includes a trimmed block, while BlocksInUse leaves it out, so trimming the
    // first block moves only the second number.
    EXPECT_EQ(pool.BlockCount(), 3u);
    EXPECT_EQ(pool.BlocksInUse(), 2u) << "the first block goes; the second holds a piece, the last is being cut";
    // Trimming again with nothing changed in between must find nothing more to give back.
    pool.Trim();
    EXPECT_EQ(pool.BlocksInUse(), 2u);

    // The free pieces left are the second block's; then the last block is cut
    // on, then the trimmed block serves again before any new one is mapped.
    std::set<std::uintptr_t> blocksServed;
    std::vector<void*> again;
    // Ends with the very request that brings the trimmed block back into use, which is why the
    // last piece served must lie in the first block.
    while (pool.BlocksInUse() < 3) {
        void* p = pool.Allocate(kSize);
        // Writing the whole piece touches its pages, so a trimmed block that could no longer be
        // used would show up here.
        std::memset(p, 0x5A, kSize);
        blocksServed.insert(BlockOf(p));
        again.push_back(p);
    }
    EXPECT_EQ(pool.BlockCount(), 3u);
    EXPECT_TRUE(blocksServed.contains(second));
    EXPECT_TRUE(blocksServed.contains(first)) << "the trimmed block is used again";
    EXPECT_EQ(BlockOf(again.back()), first);
}

TEST(MessagePool, TwoThreadsAllocateAndFreeWithoutSharingAPiece) {
    CMessagePool pool;
    constexpr int kRounds = 20000;
    // Each thread fills its pieces with its own mark. A piece handed to both at once would carry
    // the other's mark at its first or last byte when it is checked.
    const auto work = [&pool](unsigned char mark) {
        std::vector<unsigned char*> held;
        bool intact = true;
        for (int i = 0; i < kRounds; ++i) {
            auto* piece = static_cast<unsigned char*>(pool.Allocate(72));
            std::memset(piece, mark, 72);
            held.push_back(piece);
            // Pieces go back in batches of three, so the frees of one thread mix with the requests
            // of the other. After 20000 rounds two pieces are left over, and the loop below
            // returns them.
            if (i % 3 == 2) {
                for (unsigned char* p : held)
                    intact = intact && p[0] == mark && p[71] == mark;
                for (unsigned char* p : held)
                    pool.Free(p, 72);
                held.clear();
            }
        }
        for (unsigned char* p : held)
            pool.Free(p, 72);
        return intact;
    };
    bool firstIntact = false;
    bool secondIntact = false;
    std::thread other([&] { secondIntact = work(0x11); });
    firstIntact = work(0x22);
    // The join must come before secondIntact is read, as the other thread writes it.
    other.join();
    EXPECT_TRUE(firstIntact);
    EXPECT_TRUE(secondIntact);
}

TEST(BulkPool, ListsFromSixteenKilobytesToHalfAMegabyteTakeThePowerOfTwoAboveThem) {
    constexpr std::size_t kK = 1024;
    struct Case {
        std::size_t bytes;
        bool pooled;
        std::size_t pieceSize;
    };
    // The edges are tested from both sides: 16 KB is pooled and keeps its size, one byte more
    // moves up to 32 KB, and one byte past 512 KB is no longer pooled.
    const Case cases[] = {
        {16 * kK - 1, false, 0}, {16 * kK, true, 16 * kK},   {16 * kK + 1, true, 32 * kK},
        {32 * kK, true, 32 * kK}, {100 * kK, true, 128 * kK}, {512 * kK, true, 512 * kK},
        {512 * kK + 1, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BulkSizeClasses::Pooled(c.bytes), c.pooled) << c.bytes;
        // The class is asked for only where the size is pooled.
        if (c.pooled) {
            EXPECT_EQ(BulkSizeClasses::SizeOf(BulkSizeClasses::ClassOf(c.bytes)), c.pieceSize) << c.bytes;
            EXPECT_LT(BulkSizeClasses::ClassOf(c.bytes), BulkSizeClasses::kCount) << c.bytes;
        }
    }
}

TEST(BulkPool, AGrowingListKeepsItsItemsAndAFreedPieceServesTheNextListOfItsClass) {
    CBulkPool pool;
    // 40 KB and the 60 KB asked for later both round up to the 64 KB class, so the second request
    // can take the piece the first one freed.
    constexpr std::size_t kBytes = 40 * 1024;
    void* first = pool.Allocate(kBytes);
    std::memset(first, 0x3C, kBytes);
    void* second = pool.Allocate(kBytes);
    EXPECT_GE(Address(second) - Address(first), 64u * 1024) << "pieces of one class do not overlap";
    pool.Free(first, kBytes);
    EXPECT_EQ(pool.Allocate(60 * 1024), first) << "sizes of one class share a list";
    EXPECT_EQ(pool.BlockCount(), 1u);

    // A list on the program's pool keeps its items across every class it grows through.
    std::vector<int, BulkAllocator<int>> list;
    // 200000 four-byte items need 800000 bytes, more than the largest class of 524288, so the list
    // outgrows the pool's pieces and has to move its items out of them too.
    for (int i = 0; i < 200000; ++i)
        list.push_back(i);
    bool intact = true;
    for (int i = 0; i < 200000; ++i)
        intact = intact && list[static_cast<std::size_t>(i)] == i;
    EXPECT_TRUE(intact);
}

TEST(BulkPool, APieceLargerThanTheSmallPagedRoomComesWholeFromAnotherBlockAlsoAfterATrim) {
    CBulkPool pool;
    constexpr std::size_t kSmall = BulkSizeClasses::kSmallest;
    constexpr std::size_t kLarge = BulkSizeClasses::kLargest;
    std::vector<std::pair<unsigned char*, std::size_t>> held;
    // Each piece is marked whole; a piece cut past its block's room would run
    // into the next block and lose its mark to that block's header or pieces.
    const auto take = [&](std::size_t bytes) {
        auto* piece = static_cast<unsigned char*>(pool.Allocate(bytes));
        // The mark is the piece's position in held plus one, so the final check can work it out
        // from the index alone.
        std::memset(piece, static_cast<int>(held.size() + 1), bytes);
        held.emplace_back(piece, bytes);
        return piece;
    };
    // Not entered in held, because it is freed before the marks are compared.
    auto* first = static_cast<unsigned char*>(pool.Allocate(kSmall));
    const unsigned char* large = take(kLarge);
    EXPECT_NE(BlockOf(first), BlockOf(large)) << "the first block's small pages hold no piece past their room";
    pool.Free(first, kSmall);
    // The small-paged block waits trimmed while the large pieces fill the
    // current block and take another, which it cannot be.
    pool.Trim();
    // Reusing the trimmed block would not raise the count, so the loop goes on until a third block
    // has been mapped.
    while (pool.BlockCount() < 3)
        take(kLarge);
    EXPECT_NE(BlockOf(held.back().first), BlockOf(first));
    for (std::size_t i = 0; i < held.size(); ++i) {
        const auto [piece, bytes] = held[i];
        // Compares the block of the last byte, not of the address after it, since a piece may end
        // exactly where its block does.
        EXPECT_EQ(BlockOf(piece), BlockOf(piece + bytes - 1)) << "piece " << i;
        EXPECT_EQ(std::count(piece, piece + bytes, static_cast<unsigned char>(i + 1)),
                  static_cast<std::ptrdiff_t>(bytes))
            << "piece " << i;
    }
    for (const auto& [piece, bytes] : held)
        pool.Free(piece, bytes);
}

// What a holder gave back: bytes it kept, marked before, and whole pages it let go.
struct GivenBack {
    unsigned char* kept;
    std::size_t keptBytes;
    // Starts on a page boundary, as mincore requires, at or after the end of the kept bytes.
    unsigned char* given;
    std::size_t givenBytes;
};

TEST(SpareRoom, PagesGivenBackAreNoLongerHeldAndTheBytesKeptStay) {
    constexpr unsigned char kMark = 0x6B;
    // The holders are declared outside the cases because the pointers each case returns are still
    // read and written after its lambda has ended.
    CMessagePool messages;
    CBulkPool lists;
    CHugePageArena arena;
    struct Case {
        const char* holder;
        std::function<GivenBack()> giveBack;
    };
    const Case cases[] = {
        {"the message pool's current block past its pieces",
         [&] {
             auto* piece = static_cast<unsigned char*>(messages.Allocate(200));
             std::memset(piece, kMark, 200);
             messages.ReleaseSpare();
             unsigned char* given = PageAfter(piece + 200);
             return GivenBack{piece, 200, given, static_cast<std::size_t>(BlockEnd(piece) - given)};
         }},
        {"a list's piece past the bytes its list uses",
         [&] {
             constexpr std::size_t kBytes = 100 * 1024;
             constexpr std::size_t kPiece = 128 * 1024;
             constexpr std::size_t kUsed = 10 * 1024 + 5;
             auto* piece = static_cast<unsigned char*>(lists.Allocate(kBytes));
             // Marks the whole 128 KB piece, not just the 100 KB asked for, so its pages are
             // resident beforehand and their absence later is the work of ReleaseUnused.
             std::memset(piece, kMark, kPiece);
             lists.ReleaseUnused(piece, kBytes, kUsed);
             unsigned char* given = PageAfter(piece + kUsed);
             // The piece's last page is shared with the next piece.
             return GivenBack{piece, kUsed, given, static_cast<std::size_t>(PageBefore(piece + kPiece) - given)};
         }},
        {"the arena's current block past its pieces",
         [&] {
             // 5000 bytes span at least two pages, and the page holding the last of them must stay
             // although the rest of it is spare.
             auto* piece = static_cast<unsigned char*>(arena.Allocate(5000, 8));
             std::memset(piece, kMark, 5000);
             arena.ReleaseSpare();
             unsigned char* given = PageAfter(piece + 5000);
             return GivenBack{piece, 5000, given, static_cast<std::size_t>(BlockEnd(piece) - given)};
         }},
    };
    for (const Case& c : cases) {
        const GivenBack back = c.giveBack();
        // Without at least a full page given back, the count of resident pages below would prove
        // nothing.
        ASSERT_GT(back.givenBytes, kPage) << c.holder;
        // Has to be measured before the memset below, which brings the pages back.
        EXPECT_EQ(ResidentPages(back.given, back.givenBytes), 0u) << c.holder;
        EXPECT_EQ(std::count(back.kept, back.kept + back.keptBytes, kMark), static_cast<std::ptrdiff_t>(back.keptBytes))
            << c.holder;
        // The room serves again, on fresh pages.
        std::memset(back.given, 0x2D, back.givenBytes);
        EXPECT_EQ(back.given[back.givenBytes - 1], 0x2D) << c.holder;
        EXPECT_EQ(back.kept[back.keptBytes - 1], kMark) << c.holder;
    }
    // A piece from the heap is not the pool's to give back.
    constexpr std::size_t kSmall = 1000;
    // 1000 bytes lie below the smallest pooled size, so this piece comes from the heap. Even with
    // no bytes reported as used, ReleaseUnused must leave its contents alone.
    auto* small = static_cast<unsigned char*>(lists.Allocate(kSmall));
    std::memset(small, kMark, kSmall);
    lists.ReleaseUnused(small, kSmall, 0);
    EXPECT_EQ(std::count(small, small + kSmall, kMark), static_cast<std::ptrdiff_t>(kSmall));
    lists.Free(small, kSmall);
}

} // namespace
