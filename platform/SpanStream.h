#pragma once

#include <cstdint>
#include <istream>
#include <span>
#include <streambuf>

namespace platform {

// An input stream over bytes held elsewhere, read in place rather than copied:
// a reader may hand on the rest of a large file many times. The bytes must
// outlive the stream; they are never written.
class CSpanStream : public std::istream {
public:
    explicit CSpanStream(std::span<const std::uint8_t> bytes) : std::istream(nullptr), m_buffer(bytes) {
        rdbuf(&m_buffer);
    }

private:
    class CBuffer : public std::streambuf {
    public:
        explicit CBuffer(std::span<const std::uint8_t> bytes) {
            // Only the get area is set: nothing is put back into the bytes.
            char* begin = reinterpret_cast<char*>(const_cast<std::uint8_t*>(bytes.data()));
            setg(begin, begin, begin + bytes.size());
        }

    protected:
        pos_type seekoff(off_type offset, std::ios_base::seekdir from, std::ios_base::openmode which) override {
            const char* base = from == std::ios_base::beg ? eback() : from == std::ios_base::cur ? gptr() : egptr();
            return Seek(base - eback() + offset, which);
        }
        pos_type seekpos(pos_type position, std::ios_base::openmode which) override {
            return Seek(static_cast<off_type>(position), which);
        }

    private:
        pos_type Seek(off_type position, std::ios_base::openmode which) {
            if ((which & std::ios_base::in) == 0 || position < 0 || position > egptr() - eback())
                return pos_type(off_type(-1));
            setg(eback(), eback() + position, egptr());
            return pos_type(position);
        }
    };

    CBuffer m_buffer;
};

} // namespace platform
