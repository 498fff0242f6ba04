/*
 * Hands out small memory pieces by size class from large aligned blocks, and passes sizes that are
 * not pooled to the global operator new and delete. A piece comes from its class's free list, else
 * from the unused end of the current block, and each block's header counts its pieces in use. Trim
 * gives back the pages of blocks whose count is zero but keeps their addresses for StartBlock to
 * use again. One spin lock guards the lists, the counts and the current block.
 */
#include "model/BlockPool.h"

#include "model/HugePageArena.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <new>
#include <thread>

namespace {

constexpr std::size_t kBlockSize = CHugePageArena::kBlockSize;

// Holds the pool's spin lock for a scope. A waiter spins on reads and yields
// its core between them (the holder may have been preempted); the holder does
// not wake anyone: a notify costs every piece a second locked instruction on
// the library's shared waiter table, where an open takes hundreds of thousands.
class CSpinGuard {
public:
    explicit CSpinGuard(std::atomic_flag& lock) : m_lock(lock) {
        // Acquire here pairs with the release in the destructor, so a new holder sees the previous
        // holder's changes to the lists and counts.
        while (m_lock.test_and_set(std::memory_order_acquire)) {
            while (m_lock.test(std::memory_order_relaxed))
                std::this_thread::yield();
        }
    }
    ~CSpinGuard() { m_lock.clear(std::memory_order_release); }
    CSpinGuard(const CSpinGuard&) = delete;
    CSpinGuard& operator=(const CSpinGuard&) = delete;

private:
    std::atomic_flag& m_lock;
};

// Clearing the low address bits finds the block without any lookup, which needs blocks aligned to
// their own power-of-two size. With a size of 0x200000, for example, 0x234560 gives 0x200000.
char* BlockOf(const void* piece) {
    return reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(piece) & ~(kBlockSize - 1));
}

} // namespace

// Trimmed blocks are still in m_blocks, so they are unmapped here too. Pieces still in use become
// invalid.
template <class Classes>
CBlockPool<Classes>::~CBlockPool() {
    for (char* block : m_blocks)
        munmap(block, kBlockSize);
}

template <class Classes>
typename CBlockPool<Classes>::BlockHeader& CBlockPool<Classes>::HeaderOf(void* piece) {
    return *reinterpret_cast<BlockHeader*>(BlockOf(piece));
}

template <class Classes>
std::size_t CBlockPool<Classes>::RoomOf(const char* block) const {
    return RoomOfBlock(block == m_smallBlock ? BlockPages::kSmall : BlockPages::kHuge, kBlockSize);
}

// The caller holds the lock. The unused end of the previous block is not put on a free list; that
// space returns only once the block is trimmed and started again.
template <class Classes>
void CBlockPool<Classes>::StartBlock(std::size_t size) {
    char* block = nullptr;
    const auto fits = [this, size](const char* trimmed) { return kHeaderSize + size <= RoomOf(trimmed); };
    if (const auto found = std::find_if(m_trimmed.rbegin(), m_trimmed.rend(), fits); found != m_trimmed.rend()) {
        block = *found;
        // A reverse iterator's base lies one element further on, so the step with next makes the
        // base point at the found block itself.
        m_trimmed.erase(std::next(found).base());
    } else {
        std::size_t mapped = kBlockSize;
        const BlockPages pages = PagesOfNextBlock(m_blocks.size(), kHeaderSize + size);
        block = MapAlignedBlock(mapped, pages);
        m_blocks.push_back(block);
        if (pages == BlockPages::kSmall)
            m_smallBlock = block;
    }
    new (block) BlockHeader{0};
    m_next = block + kHeaderSize;
    m_end = block + RoomOf(block);
}

template <class Classes>
void* CBlockPool<Classes>::Allocate(std::size_t bytes) {
    if (!Classes::Pooled(bytes))
        return ::operator new(bytes);
    const std::size_t sizeClass = Classes::ClassOf(bytes);
    const CSpinGuard guard(m_lock);
    void* piece = m_free[sizeClass];
    if (piece != nullptr) {
        m_free[sizeClass] = m_free[sizeClass]->next;
    } else {
        const std::size_t size = Classes::SizeOf(sizeClass);
        if (m_next == nullptr || size > static_cast<std::size_t>(m_end - m_next))
            StartBlock(size);
        piece = m_next;
        m_next += size;
    }
    // The count rises for reused and fresh pieces alike, since Free lowers it for both; a mismatch
    // would let Trim drop pages still in use.
    ++HeaderOf(piece).live;
    return piece;
}

// The byte count must fall in the same size class as the one given to Allocate, because it alone
// picks the list, or the global delete.
template <class Classes>
void CBlockPool<Classes>::Free(void* piece, std::size_t bytes) {
    if (piece == nullptr)
        return;
    if (!Classes::Pooled(bytes)) {
        ::operator delete(piece);
        return;
    }
    const std::size_t sizeClass = Classes::ClassOf(bytes);
    const CSpinGuard guard(m_lock);
    --HeaderOf(piece).live;
    // The link is stored inside the freed piece, overwriting its first bytes, so the lists need no
    // memory of their own.
    m_free[sizeClass] = new (piece) FreePiece{m_free[sizeClass]};
}

template <class Classes>
void CBlockPool<Classes>::Trim() {
    const CSpinGuard guard(m_lock);
    // When the block is full, m_next may equal the block's end, which is the next block's first
    // address; stepping back one byte keeps the result in the current block.
    char* const current = m_next != nullptr ? BlockOf(m_next - 1) : nullptr;
    // A trimmed block's header is not read: that would fault its page in again.
    const auto idle = [&](const char* block) {
        return block != current && std::find(m_trimmed.begin(), m_trimmed.end(), block) == m_trimmed.end() &&
               reinterpret_cast<const BlockHeader*>(block)->live == 0;
    };
    std::vector<char*> released;
    std::copy_if(m_blocks.begin(), m_blocks.end(), std::back_inserter(released), idle);
    if (released.empty())
        return;
    std::sort(released.begin(), released.end());
    // The free pieces of released blocks leave the lists before their pages go.
    for (FreePiece*& head : m_free) {
        // Walking by the address of each link lets the head and inner pieces be unlinked the same
        // way.
        FreePiece** link = &head;
        while (*link != nullptr) {
            if (std::binary_search(released.begin(), released.end(), BlockOf(*link)))
                *link = (*link)->next;
            else
                link = &(*link)->next;
        }
    }
    for (char* block : released) {
        // The range stays mapped but its contents are lost, the header included, so StartBlock
        // writes a new header before reuse.
        madvise(block, kBlockSize, MADV_DONTNEED);
        m_trimmed.push_back(block);
    }
}

template <class Classes>
void CBlockPool<Classes>::ReleaseSpare() {
    // Trim takes the lock itself and the lock is not recursive, so this call must come before the
    // guard.
    Trim();
    const CSpinGuard guard(m_lock);
    if (m_next != nullptr)
        ReleaseBlockPages(m_next, m_end);
}

// Takes no lock, as it touches only the caller's own piece. Bytes from used onwards may lose their
// contents, while the piece keeps its full size class for Free.
template <class Classes>
void CBlockPool<Classes>::ReleaseUnused(void* piece, std::size_t bytes, std::size_t used) {
    if (piece == nullptr || !Classes::Pooled(bytes))
        return;
    char* const start = static_cast<char*>(piece);
    ReleaseBlockPages(start + used, start + Classes::SizeOf(Classes::ClassOf(bytes)));
}

template <class Classes>
std::size_t CBlockPool<Classes>::BlockCount() const {
    const CSpinGuard guard(m_lock);
    return m_blocks.size();
}

template <class Classes>
std::size_t CBlockPool<Classes>::BlocksInUse() const {
    const CSpinGuard guard(m_lock);
    return m_blocks.size() - m_trimmed.size();
}

template <class Classes>
CBlockPool<Classes>& CBlockPool<Classes>::Shared() {
    // Never deleted, so objects destroyed late at program exit can still free their pieces.
    static CBlockPool* const pool = new CBlockPool;
    return *pool;
}

template class CBlockPool<MessageSizeClasses>;
template class CBlockPool<BulkSizeClasses>;
