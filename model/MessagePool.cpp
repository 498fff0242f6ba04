/*
 * Hands out small pieces of memory from large mapped blocks and takes them back for reuse. Freed
 * pieces wait in one list per size class; when a list is empty, the next piece is cut from the
 * current block. Each block's header counts its live pieces, and Trim uses this to return the
 * pages of idle blocks to the system while keeping their addresses for StartBlock. One lock guards
 * the lists, the counts and the block tables.
 */
#include "model/MessagePool.h"

#include "model/HugePageArena.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

constexpr std::size_t kBlockSize = CHugePageArena::kBlockSize;

// Holds the pool's spin lock for a scope.
class CSpinGuard {
public:
    explicit CSpinGuard(std::atomic_flag& lock) : m_lock(lock) {
        // A true result means another thread holds the lock. The wait then sleeps until the flag
        // changes, so the destructor must notify after clearing it.
        while (m_lock.test_and_set(std::memory_order_acquire))
            m_lock.wait(true, std::memory_order_relaxed);
    }
    ~CSpinGuard() {
        m_lock.clear(std::memory_order_release);
        m_lock.notify_one();
    }
    CSpinGuard(const CSpinGuard&) = delete;
    CSpinGuard& operator=(const CSpinGuard&) = delete;

private:
    std::atomic_flag& m_lock;
};

char* BlockOf(const void* piece) {
    // Clears the low address bits to reach the block's start and header, which works only for
    // blocks aligned to their own size, a power of two.
    return reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(piece) & ~(kBlockSize - 1));
}

} // namespace

CMessagePool::~CMessagePool() {
    for (char* block : m_blocks)
        munmap(block, kBlockSize);
}

CMessagePool::BlockHeader& CMessagePool::HeaderOf(void* piece) {
    return *reinterpret_cast<BlockHeader*>(BlockOf(piece));
}

void CMessagePool::StartBlock() {
    char* block = nullptr;
    if (!m_trimmed.empty()) {
        block = m_trimmed.back();
        m_trimmed.pop_back();
    } else {
        std::size_t size = kBlockSize;
        block = MapHugePageBlock(size);
        m_blocks.push_back(block);
    }
    // A reused block lost its contents in Trim, so its header has to be written anew.
    new (block) BlockHeader{0};
    m_next = block + kHeaderSize;
    m_end = block + kBlockSize;
}

void* CMessagePool::Allocate(std::size_t bytes) {
    if (bytes > kLargest)
        return ::operator new(bytes);
    const std::size_t sizeClass = SizeClass(bytes);
    const CSpinGuard guard(m_lock);
    void* piece = m_free[sizeClass];
    if (piece != nullptr) {
        m_free[sizeClass] = m_free[sizeClass]->next;
    } else {
        const std::size_t size = sizeClass * kGrain;
        if (m_next == nullptr || size > static_cast<std::size_t>(m_end - m_next))
            StartBlock();
        piece = m_next;
        m_next += size;
    }
    ++HeaderOf(piece).live;
    return piece;
}

// The size must match the one given to Allocate, because it alone decides between the heap and the
// pool and picks the list.
void CMessagePool::Free(void* piece, std::size_t bytes) {
    if (piece == nullptr)
        return;
    if (bytes > kLargest) {
        ::operator delete(piece);
        return;
    }
    const std::size_t sizeClass = SizeClass(bytes);
    const CSpinGuard guard(m_lock);
    --HeaderOf(piece).live;
    m_free[sizeClass] = new (piece) FreePiece{m_free[sizeClass]};
}

void CMessagePool::Trim() {
    const CSpinGuard guard(m_lock);
    // A full block has m_next at its end, which is already the address of the following block; one
    // byte back is still inside the right one.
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
        // Walking by the address of the link lets the head and inner pieces be unlinked in the
        // same way.
        FreePiece** link = &head;
        while (*link != nullptr) {
            if (std::binary_search(released.begin(), released.end(), BlockOf(*link)))
                *link = (*link)->next;
            else
                link = &(*link)->next;
        }
    }
    for (char* block : released) {
        // The pages go but the mapping stays, so the block remains in m_blocks and can be used
        // again.
        madvise(block, kBlockSize, MADV_DONTNEED);
        m_trimmed.push_back(block);
    }
}

std::size_t CMessagePool::BlockCount() const {
    const CSpinGuard guard(m_lock);
    return m_blocks.size();
}

std::size_t CMessagePool::BlocksInUse() const {
    const CSpinGuard guard(m_lock);
    return m_blocks.size() - m_trimmed.size();
}

CMessagePool& CMessagePool::Shared() {
    // Never deleted, so objects destroyed late at program exit can still give back their pieces.
    static CMessagePool* const pool = new CMessagePool;
    return *pool;
}
