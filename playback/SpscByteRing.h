#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace midi {

// Records of bytes (each up to 65,535 long) between one writing thread at a
// time and one reading thread. A record is written whole or not at all, and the
// reader sees it only once all its bytes are there. Each side moves only its own
// position, so neither waits for the other, takes a lock or allocates after
// construction. Writers that run on several threads take turns under a lock of
// their own, which the reader never touches.
template <std::size_t Bytes> class CSpscByteRing {
public:
    static_assert(Bytes >= 4 && (Bytes & (Bytes - 1)) == 0, "the ring's size is a power of two");
    static constexpr std::size_t kHeaderBytes = 2;
    static constexpr std::size_t kMaxRecord = 0xFFFF;

    CSpscByteRing() : m_bytes(Bytes) {}
    CSpscByteRing(const CSpscByteRing&) = delete;
    CSpscByteRing& operator=(const CSpscByteRing&) = delete;

    // Whether a record of the length can ever be written.
    static constexpr bool Fits(std::size_t length) {
        return length > 0 && length <= kMaxRecord && kHeaderBytes + length <= Bytes;
    }

    // On the writing thread: false, writing nothing, when the record does not
    // fit into the room left (or never would).
    bool Write(const std::uint8_t* data, std::size_t length) {
        if (!Fits(length))
            return false;
        const std::size_t write = m_write.load(std::memory_order_relaxed);
        if (Bytes - (write - m_read.load(std::memory_order_acquire)) < kHeaderBytes + length)
            return false;
        const std::uint8_t header[kHeaderBytes] = {static_cast<std::uint8_t>(length),
                                                  static_cast<std::uint8_t>(length >> 8)};
        CopyIn(write, header, kHeaderBytes);
        CopyIn(write + kHeaderBytes, data, length);
        m_write.store(write + kHeaderBytes + length, std::memory_order_release);
        return true;
    }

    // On the reading thread: the length of the next record; 0 when there is none.
    std::size_t NextLength() const {
        const std::size_t read = m_read.load(std::memory_order_relaxed);
        if (read == m_write.load(std::memory_order_acquire))
            return 0;
        return m_bytes[read % Bytes] | static_cast<std::size_t>(m_bytes[(read + 1) % Bytes]) << 8;
    }

    // On the reading thread, after NextLength gave a length: copies the record's
    // bytes to `out`, which has room for them, and frees its place.
    void Read(std::uint8_t* out) {
        const std::size_t read = m_read.load(std::memory_order_relaxed);
        const std::size_t length = NextLength();
        for (std::size_t i = 0; i < length; ++i)
            out[i] = m_bytes[(read + kHeaderBytes + i) % Bytes];
        m_read.store(read + kHeaderBytes + length, std::memory_order_release);
    }

    // On either thread: whether nothing is queued at this moment.
    bool IsEmpty() const { return m_read.load(std::memory_order_acquire) == m_write.load(std::memory_order_acquire); }
    // The ring's memory, to be kept resident for a real-time side.
    std::span<const std::byte> Storage() const { return std::as_bytes(std::span<const std::uint8_t>(m_bytes)); }

private:
    void CopyIn(std::size_t at, const std::uint8_t* data, std::size_t length) {
        for (std::size_t i = 0; i < length; ++i)
            m_bytes[(at + i) % Bytes] = data[i];
    }

    std::vector<std::uint8_t> m_bytes;
    // Positions count every byte ever written or read; they never wrap in practice.
    std::atomic<std::size_t> m_read{0};
    std::atomic<std::size_t> m_write{0};
};

} // namespace midi
