#pragma once

#include "model/BlockPool.h"

#include <cstddef>
#include <vector>

// The allocator of the lists a song holds one of per track (events, play
// lists): large ones come from the bulk pool's huge-page blocks, so that
// opening a song does not fault in their pages one by one. In sanitizer builds
// they come from the heap, where the sanitizers follow each of them.
template <class T>
struct BulkAllocator {
    using value_type = T;

    BulkAllocator() = default;
    template <class U>
    BulkAllocator(const BulkAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
#ifdef NV_SANITIZED
        return static_cast<T*>(::operator new(count * sizeof(T)));
#else
        return static_cast<T*>(CBulkPool::Shared().Allocate(count * sizeof(T)));
#endif
    }
    void deallocate(T* items, std::size_t count) noexcept {
#ifdef NV_SANITIZED
        static_cast<void>(count);
        ::operator delete(items);
#else
        CBulkPool::Shared().Free(items, count * sizeof(T));
#endif
    }

    template <class U>
    bool operator==(const BulkAllocator<U>&) const noexcept {
        return true;
    }
};

// Gives the pages of a list's room past its items back to the system: a list
// that is done growing holds only its items. In sanitizer builds the room is
// on the heap and stays.
template <class T>
void ReleaseUnusedRoom(const std::vector<T, BulkAllocator<T>>& list) {
#ifdef NV_SANITIZED
    static_cast<void>(list);
#else
    CBulkPool::Shared().ReleaseUnused(const_cast<T*>(list.data()), list.capacity() * sizeof(T),
                                      list.size() * sizeof(T));
#endif
}
