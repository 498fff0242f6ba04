#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <vector>

// Memory for the many same-sized pieces a song is made of. Opening a song makes
// hundreds of thousands of small note messages and a few hundred event lists;
// from the heap each costs a chunk header and, as the heap grows, a page fault
// for every few kilobytes. Here they come from 2 MB blocks advised for huge
// pages (one fault for 512 small pages; the first block as PagesOfNextBlock
// says), and a freed piece waits in a list of
// its size class for the next piece of that class. Each block counts the pieces
// it has in use, so that Trim can give wholly free blocks back. Sizes outside the
// classes come from the heap.
//
// Any thread may allocate and free (a track a playback snapshot held may go on
// the timer thread): a spin lock, held for a few instructions, guards a pool.
template <class Classes>
class CBlockPool {
public:
    CBlockPool() = default;
    CBlockPool(const CBlockPool&) = delete;
    CBlockPool& operator=(const CBlockPool&) = delete;
    ~CBlockPool();

    // Raises std::bad_alloc when the system gives no memory.
    void* Allocate(std::size_t bytes);
    // Takes back a piece Allocate gave for the same size.
    void Free(void* piece, std::size_t bytes);
    // The pages of blocks with no piece in use go back to the system (as
    // malloc_trim does for the heap); the blocks serve again first.
    void Trim();
    // Trim, and the pages of the current block past the pieces cut from it go
    // back too; pieces cut there later take fresh pages.
    void ReleaseSpare();
    // The pages of a piece Allocate gave for `bytes` past its first `used`
    // bytes go back to the system: its owner reads them as zeros when it next
    // touches them. A piece from the heap is left as it is.
    void ReleaseUnused(void* piece, std::size_t bytes, std::size_t used);
    // Blocks mapped, and those of them holding pages (not trimmed).
    std::size_t BlockCount() const;
    std::size_t BlocksInUse() const;

    // The program's pool of these classes. It is never destroyed: pieces held
    // by objects of static duration may be freed after any destructor of this
    // one would run.
    static CBlockPool& Shared();

private:
    struct FreePiece {
        FreePiece* next;
    };
    // At the start of each block.
    struct BlockHeader {
        std::size_t live;
    };
    static constexpr std::size_t kHeaderSize = 64;
    static BlockHeader& HeaderOf(void* piece);
    // The next block to cut pieces from, one with room for a piece of `size`
    // bytes: a trimmed one, else a new one.
    void StartBlock(std::size_t size);
    // The bytes from the block's start that pieces are cut from.
    std::size_t RoomOf(const char* block) const;

    std::array<FreePiece*, Classes::kCount> m_free{};
    std::vector<char*> m_blocks;
    std::vector<char*> m_trimmed;
    // The block with small pages, when one was mapped.
    char* m_smallBlock = nullptr;
    char* m_next = nullptr;
    char* m_end = nullptr;
    mutable std::atomic_flag m_lock;
};

// MIDI messages: every multiple of 8 bytes up to 256.
struct MessageSizeClasses {
    static constexpr std::size_t kGrain = 8;
    static constexpr std::size_t kLargest = 256;
    static constexpr std::size_t kCount = kLargest / kGrain + 1;
    static bool Pooled(std::size_t bytes) { return bytes <= kLargest; }
    static std::size_t ClassOf(std::size_t bytes) { return (bytes + kGrain - 1) / kGrain; }
    static std::size_t SizeOf(std::size_t sizeClass) { return sizeClass * kGrain; }
};

// Event and play lists: powers of two from 16 KB to 512 KB (a list grows by
// doubling, so its capacities fall on or near them). Smaller lists stay on the
// heap, where a page holds several.
struct BulkSizeClasses {
    static constexpr std::size_t kSmallest = std::size_t{16} << 10;
    static constexpr std::size_t kLargest = std::size_t{512} << 10;
    static constexpr std::size_t kCount = 6;
    static bool Pooled(std::size_t bytes) { return bytes >= kSmallest && bytes <= kLargest; }
    static std::size_t ClassOf(std::size_t bytes) {
        return std::bit_width(bytes - 1) - std::bit_width(kSmallest - 1);
    }
    static std::size_t SizeOf(std::size_t sizeClass) { return kSmallest << sizeClass; }
};

using CMessagePool = CBlockPool<MessageSizeClasses>;
using CBulkPool = CBlockPool<BulkSizeClasses>;
