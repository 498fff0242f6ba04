#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

// How a block's memory is paged: small pages cost a fault for each 4 KB the
// program touches; a huge page costs one fault for 2 MB, but that fault clears
// (and on a busy machine first compacts) the whole 2 MB, however little of it
// is used.
enum class BlockPages { kSmall, kHuge };

// Maps a block of whole 2 MB pages on a 2 MB boundary, advised for transparent
// huge pages when asked (without them it serves with small pages); the size is
// rounded up to whole huge pages. Raises std::bad_alloc when the system gives
// no memory. munmap gives it back.
char* MapAlignedBlock(std::size_t& size, BlockPages pages);

// The bytes at the start of a block of small pages that its holder cuts pieces
// from: a small song (the empty one of a start above all) touches a few of its
// pages, and a large one no more than these before its pieces come from huge
// pages, where each fault serves 2 MB.
constexpr std::size_t kSmallPagedRoom = std::size_t{256} << 10;
// The paging of a holder's next block, which is to hold `size` bytes first:
// a first block that holds them within kSmallPagedRoom has small pages; blocks
// after it, and a first one for more, are wanted whole.
BlockPages PagesOfNextBlock(std::size_t blocksHeld, std::size_t size);
// The bytes from a block's start that its holder cuts pieces from, for a block of
// that paging mapped with `size` bytes.
std::size_t RoomOfBlock(BlockPages pages, std::size_t size);
// Gives the whole pages inside [begin, end) back to the system; the range lies
// in one mapping MapAlignedBlock made, and its owner reads the pages as zeros
// when it next touches them. The 2 MB pages around the range are no longer
// advised for huge pages, so that the system does not fill the given-back pages
// in again to make huge pages of them.
void ReleaseBlockPages(char* begin, char* end);

// Memory for the large arrays an open builds, from blocks of 2 MB advised for
// transparent huge pages (the first one as PagesOfNextBlock says). Each fresh 4 KB page the program touches costs a page
// fault, which on virtual machines is dear; a huge page costs one fault for 512
// of them. Pieces are never given back one by one: a block returns to the system
// when the arena goes, so an arena serves arrays that live and die together.
// One thread allocates from an arena at a time.
class CHugePageArena {
public:
    static constexpr std::size_t kBlockSize = std::size_t{2} << 20;

    CHugePageArena() = default;
    CHugePageArena(const CHugePageArena&) = delete;
    CHugePageArena& operator=(const CHugePageArena&) = delete;
    ~CHugePageArena();

    // Raises std::bad_alloc when the system gives no memory.
    void* Allocate(std::size_t bytes, std::size_t alignment);
    // The pages of the current block that no piece has reached go back to the
    // system: an arena that is done growing holds only what it gave out. Later
    // pieces take fresh pages there.
    void ReleaseSpare();

private:
    struct Block {
        char* base;
        std::size_t size;
    };
    std::vector<Block> m_blocks;
    char* m_next = nullptr;
    char* m_end = nullptr;
};

// An allocator for containers that takes from an arena, or from the heap when it
// has none; what it takes from an arena is freed with the arena.
template <class T>
class ArenaAllocator {
public:
    using value_type = T;
    // Containers that take another's elements take its arena with them.
    using propagate_on_container_copy_assignment = std::true_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    ArenaAllocator() = default;
    explicit ArenaAllocator(std::shared_ptr<CHugePageArena> arena) : m_arena(std::move(arena)) {}
    template <class U>
    ArenaAllocator(const ArenaAllocator<U>& other) : m_arena(other.Arena()) {}

    T* allocate(std::size_t n) {
        if (m_arena == nullptr)
            return static_cast<T*>(::operator new(n * sizeof(T)));
        return static_cast<T*>(m_arena->Allocate(n * sizeof(T), alignof(T)));
    }
    void deallocate(T* p, std::size_t) {
        if (m_arena == nullptr)
            ::operator delete(p);
    }

    const std::shared_ptr<CHugePageArena>& Arena() const { return m_arena; }

    template <class U>
    bool operator==(const ArenaAllocator<U>& other) const { return m_arena == other.Arena(); }

private:
    std::shared_ptr<CHugePageArena> m_arena;
};
