#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <vector>

// Memory for MIDI messages. Opening a song makes hundreds of thousands of small
// note messages; from the heap each costs a chunk header and, as the heap grows,
// a page fault for every few of them. Here they come from 2 MB blocks advised
// for huge pages (one fault for 512 small pages), and a freed piece waits in a
// list of its size for the next message of that size. Each block counts the
// pieces it has in use, so that Trim can give wholly free blocks back.
//
// Any thread may allocate and free (a track a playback snapshot held may go on
// the timer thread): a spin lock, held for a few instructions, guards the pool.
class CMessagePool {
public:
    // Sizes are rounded up to the grain; larger ones come from the heap.
    static constexpr std::size_t kGrain = 8;
    static constexpr std::size_t kLargest = 256;

    CMessagePool() = default;
    CMessagePool(const CMessagePool&) = delete;
    CMessagePool& operator=(const CMessagePool&) = delete;
    ~CMessagePool();

    // Raises std::bad_alloc when the system gives no memory.
    void* Allocate(std::size_t bytes);
    // Takes back a piece Allocate gave for the same size.
    void Free(void* piece, std::size_t bytes);
    // The pages of blocks with no piece in use go back to the system (as
    // malloc_trim does for the heap); the blocks serve again first.
    void Trim();
    // Blocks mapped, and those of them holding pages (not trimmed).
    std::size_t BlockCount() const;
    std::size_t BlocksInUse() const;

    // The program's pool. It is never destroyed: messages held by objects of
    // static duration may be freed after any destructor of this one would run.
    static CMessagePool& Shared();

private:
    struct FreePiece {
        FreePiece* next;
    };
    // At the start of each block.
    struct BlockHeader {
        std::size_t live;
    };
    static constexpr std::size_t kHeaderSize = 64;
    static std::size_t SizeClass(std::size_t bytes) { return (bytes + kGrain - 1) / kGrain; }
    static BlockHeader& HeaderOf(void* piece);
    // The next block to cut pieces from: a trimmed one, else a new one.
    void StartBlock();

    std::array<FreePiece*, kLargest / kGrain + 1> m_free{};
    std::vector<char*> m_blocks;
    std::vector<char*> m_trimmed;
    char* m_next = nullptr;
    char* m_end = nullptr;
    mutable std::atomic_flag m_lock;
};
