/*
 * Builds, reads, edits and writes plug-in bank images, either a list of programs with float
 * parameters or one opaque chunk. The whole bank lives in a single byte buffer laid out like the
 * file, but with its numbers in the machine's byte order; m_programs holds the offset and
 * parameter count of each program in it. TakeFileImage checks a big-endian image and swaps it on
 * the way in, and FileImage swaps a copy on the way out, so the accessors between them use plain
 * memory copies. A bank that could not be made or read stays empty, and the accessors then return
 * zeros or nothing.
 */
#include "audio/FxBank.h"

#include "platform/RegularFile.h"
#include "platform/SafeSave.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <istream>
#include <new>
#include <ostream>
#include <string_view>
#include <system_error>
#include <utility>

namespace {

// The first character becomes the highest byte, so "CcnK" gives 0x43636E4B, the value ReadBig
// returns for those four bytes in file order.
constexpr std::int32_t FourCharCode(const char (&code)[5]) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(code[0]) << 24 |
                                     static_cast<std::uint32_t>(code[1]) << 16 |
                                     static_cast<std::uint32_t>(code[2]) << 8 | static_cast<std::uint32_t>(code[3]));
}

constexpr std::int32_t kChunkMagic = FourCharCode("CcnK");
constexpr std::int32_t kProgramBankMagic = FourCharCode("FxBk");
constexpr std::int32_t kProgramMagic = FourCharCode("FxCk");
constexpr std::int32_t kChunkBankMagic = FourCharCode("FBCh");
constexpr std::int32_t kFormatVersion = 1;

// Offsets of the numbers that the bank header and a program header share.
constexpr std::size_t kMagicAt = 0;
constexpr std::size_t kByteSizeAt = 4;
constexpr std::size_t kFormatAt = 8;
constexpr std::size_t kVersionAt = 12;
constexpr std::size_t kIdAt = 16;
constexpr std::size_t kPluginVersionAt = 20;
// The bank's program count, a program's parameter count.
constexpr std::size_t kCountAt = 24;
// Seven 4-byte words cover offsets 0 to 27, which is everything before the name at 28.
constexpr std::size_t kHeaderWords = 7;
constexpr std::size_t kNameAt = 28;
// Of a chunk bank.
constexpr std::size_t kChunkSizeAt = CFxBank::kBankHeaderBytes;

std::int32_t ReadBig(const std::vector<std::uint8_t>& image, std::size_t offset) {
    return static_cast<std::int32_t>(std::uint32_t{image[offset]} << 24 | std::uint32_t{image[offset + 1]} << 16 |
                                     std::uint32_t{image[offset + 2]} << 8 | std::uint32_t{image[offset + 3]});
}

// Reverses the four bytes. Doing it twice restores them, which lets loading and saving share
// SwapNumbers.
void SwapWord(std::vector<std::uint8_t>& image, std::size_t offset) {
    std::swap(image[offset], image[offset + 3]);
    std::swap(image[offset + 1], image[offset + 2]);
}

// An image of the size, or none when it is too large to make.
std::vector<std::uint8_t> Allocate(std::int64_t size) {
    // Negative sizes must be refused before the cast below, which would turn them into huge
    // unsigned ones.
    if (size < 0 || size > CFxBank::kMaxImageBytes)
        return {};
    try {
        return std::vector<std::uint8_t>(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return {};
    }
}

} // namespace

// The length is checked before reading so that an oversized file is never loaded into memory. On
// failure the bank is left empty; there is no other error report.
CFxBank::CFxBank(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t length = std::filesystem::file_size(file, error);
    if (error || length > static_cast<std::uintmax_t>(kMaxImageBytes))
        return;
    std::string bytes;
    if (platform::ReadRegularFile(file, bytes) != platform::FileReadFault::kNone)
        return;
    TakeFileImage(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// Makes a zero-filled bank and writes only the structural numbers, so the names, parameters,
// plug-in id and version start as zero. Arguments that are negative or too large give an empty
// bank, while zero programs give a bare header.
CFxBank CFxBank::MakePrograms(std::int64_t programs, std::int64_t params) {
    CFxBank bank;
    // Limiting params first keeps 4 * params below the image limit, and the later check divides
    // rather than multiplies, so neither product can overflow.
    if (programs < 0 || params < 0 || params > kMaxImageBytes / 4)
        return bank;
    const std::int64_t programBytes = static_cast<std::int64_t>(kProgramHeaderBytes) + 4 * params;
    if (programs > (kMaxImageBytes - static_cast<std::int64_t>(kBankHeaderBytes)) / programBytes)
        return bank;
    bank.m_image = Allocate(static_cast<std::int64_t>(kBankHeaderBytes) + programs * programBytes);
    if (bank.m_image.empty())
        return bank;
    bank.SetWord(kMagicAt, kChunkMagic);
    // The size field leaves out the magic and itself, 8 bytes together; the same holds for each
    // program header below.
    bank.SetWord(kByteSizeAt, static_cast<std::int32_t>(bank.m_image.size() - 8));
    bank.SetWord(kFormatAt, kProgramBankMagic);
    bank.SetWord(kVersionAt, kFormatVersion);
    bank.SetWord(kCountAt, static_cast<std::int32_t>(programs));
    std::size_t offset = kBankHeaderBytes;
    for (std::int64_t i = 0; i < programs; ++i) {
        // The offset is recorded here because the accessors find a program through m_programs and
        // never walk the image.
        bank.m_programs.push_back({offset, static_cast<std::int32_t>(params)});
        bank.SetWord(offset + kMagicAt, kChunkMagic);
        bank.SetWord(offset + kByteSizeAt, static_cast<std::int32_t>(programBytes - 8));
        bank.SetWord(offset + kFormatAt, kProgramMagic);
        bank.SetWord(offset + kVersionAt, kFormatVersion);
        bank.SetWord(offset + kCountAt, static_cast<std::int32_t>(params));
        offset += static_cast<std::size_t>(programBytes);
    }
    return bank;
}

// The chunk's bytes start as zero and are filled by the caller through GetChunk. m_programs stays
// empty, so the program accessors find nothing in such a bank.
CFxBank CFxBank::MakeChunk(std::int64_t size) {
    CFxBank bank;
    if (size < 0 || size > kMaxImageBytes - static_cast<std::int64_t>(kChunkHeaderBytes))
        return bank;
    bank.m_image = Allocate(static_cast<std::int64_t>(kChunkHeaderBytes) + size);
    if (bank.m_image.empty())
        return bank;
    bank.m_chunk = true;
    bank.SetWord(kMagicAt, kChunkMagic);
    bank.SetWord(kByteSizeAt, static_cast<std::int32_t>(bank.m_image.size() - 8));
    bank.SetWord(kFormatAt, kChunkBankMagic);
    bank.SetWord(kVersionAt, kFormatVersion);
    bank.SetWord(kChunkSizeAt, static_cast<std::int32_t>(size));
    return bank;
}

// Copies instead of casting the pointer, which avoids alignment and aliasing trouble in a byte
// buffer. There is no bounds check: callers must know that the image reaches past offset + 3.
std::int32_t CFxBank::Word(std::size_t offset) const {
    std::int32_t value = 0;
    std::memcpy(&value, m_image.data() + offset, sizeof value);
    return value;
}

void CFxBank::SetWord(std::size_t offset, std::int32_t value) {
    std::memcpy(m_image.data() + offset, &value, sizeof value);
}

std::int32_t CFxBank::GetPluginId() const { return IsEmpty() ? 0 : Word(kIdAt); }

std::int32_t CFxBank::GetPluginVersion() const { return IsEmpty() ? 0 : Word(kPluginVersionAt); }

// One offset serves both kinds of header because their first words are laid out alike: the id goes
// to 16 in the bank and to program.offset + 16 in each program. A chunk bank has only the first.
void CFxBank::SetOnEveryHeader(std::size_t offset, std::int32_t value) {
    if (IsEmpty())
        return;
    SetWord(offset, value);
    for (const Program& program : m_programs)
        SetWord(program.offset + offset, value);
}

void CFxBank::SetPluginId(std::int32_t id) { SetOnEveryHeader(kIdAt, id); }

void CFxBank::SetPluginVersion(std::int32_t version) { SetOnEveryHeader(kPluginVersionAt, version); }

// The one range check for program numbers. The pointer leads into m_programs and is good only
// until that vector changes.
const CFxBank::Program* CFxBank::FindProgram(int program) const {
    if (program < 0 || program >= GetProgramCount())
        return nullptr;
    return &m_programs[static_cast<std::size_t>(program)];
}

int CFxBank::GetParamCount(int program) const {
    const Program* found = FindProgram(program);
    return found != nullptr ? found->params : 0;
}

std::string CFxBank::GetProgramName(int program) const {
    const Program* found = FindProgram(program);
    if (found == nullptr)
        return {};
    const char* name = reinterpret_cast<const char*>(m_image.data() + found->offset + kNameAt);
    // The length is capped because a name read from a file may fill its field without a
    // terminating zero.
    return std::string(name, strnlen(name, kProgramNameBytes));
}

void CFxBank::SetProgramName(int program, const std::string& name) {
    const Program* found = FindProgram(program);
    if (found == nullptr)
        return;
    std::uint8_t* field = m_image.data() + found->offset + kNameAt;
    // Clearing the whole field first removes the tail of a longer old name, and copying at most
    // one byte less than the field keeps a terminating zero.
    std::fill_n(field, kProgramNameBytes, std::uint8_t{0});
    std::memcpy(field, name.data(), std::min(name.size(), kProgramNameBytes - 1));
}

float CFxBank::GetParam(int program, int param) const {
    const Program* found = FindProgram(program);
    if (found == nullptr || param < 0 || param >= found->params)
        return 0.0f;
    // Parameters follow the program header as 4-byte floats, so parameter 3 lies 12 bytes after
    // it. Their bytes were already swapped on loading, as for the integers.
    float value = 0.0f;
    std::memcpy(&value, m_image.data() + found->offset + kProgramHeaderBytes + 4 * static_cast<std::size_t>(param),
                sizeof value);
    return value;
}

void CFxBank::SetParam(int program, int param, float value) {
    const Program* found = FindProgram(program);
    if (found == nullptr || param < 0 || param >= found->params)
        return;
    std::memcpy(m_image.data() + found->offset + kProgramHeaderBytes + 4 * static_cast<std::size_t>(param), &value,
                sizeof value);
}

// Points into the image, so the pointer is lost once the bank takes another image. Writing through
// it must stay within GetChunkSize bytes.
std::uint8_t* CFxBank::GetChunk() { return m_chunk ? m_image.data() + kChunkHeaderBytes : nullptr; }

const std::uint8_t* CFxBank::GetChunk() const { return m_chunk ? m_image.data() + kChunkHeaderBytes : nullptr; }

std::uint32_t CFxBank::GetChunkSize() const { return m_chunk ? static_cast<std::uint32_t>(Word(kChunkSizeAt)) : 0; }

// Checks everything on the big-endian image and changes the members only at the end, so a refused
// image leaves the bank as it was. Bounds come from the image's real length, not from its size
// field, and bytes after the last program or the chunk are accepted and kept.
bool CFxBank::TakeFileImage(std::vector<std::uint8_t> image) {
    const std::size_t size = image.size();
    if (size < kBankHeaderBytes || ReadBig(image, kMagicAt) != kChunkMagic ||
        ReadBig(image, kVersionAt) > kFormatVersion)
        return false;
    const std::int32_t format = ReadBig(image, kFormatAt);
    std::vector<Program> programs;
    if (format == kProgramBankMagic) {
        const std::int32_t count = ReadBig(image, kCountAt);
        if (count < 0)
            return false;
        // Each program takes at least its header, so the image bounds the count.
        programs.reserve(std::min<std::size_t>(static_cast<std::size_t>(count),
                                               (size - kBankHeaderBytes) / kProgramHeaderBytes));
        std::size_t offset = kBankHeaderBytes;
        for (std::int32_t i = 0; i < count; ++i) {
            // The offset never exceeds size here, since each end was checked before becoming the
            // next offset, so the subtraction cannot wrap.
            if (size - offset < kProgramHeaderBytes)
                return false;
            const std::int32_t params = ReadBig(image, offset + kCountAt);
            if (params < 0 || ReadBig(image, offset + kMagicAt) != kChunkMagic ||
                ReadBig(image, offset + kFormatAt) != kProgramMagic)
                return false;
            // Computed in 64 bits because a 32-bit product could wrap for a huge parameter count
            // and slip under the size.
            const std::uint64_t end = std::uint64_t{offset} + kProgramHeaderBytes + 4 * std::uint64_t(params);
            if (end > size)
                return false;
            programs.push_back({offset, params});
            offset = static_cast<std::size_t>(end);
        }
    } else if (format == kChunkBankMagic) {
        if (size < kChunkHeaderBytes)
            return false;
        // Read as unsigned, so a stored -1 becomes 4294967295 and fails the length check below.
        const std::uint32_t chunkSize = static_cast<std::uint32_t>(ReadBig(image, kChunkSizeAt));
        if (std::uint64_t{chunkSize} + kChunkHeaderBytes > size)
            return false;
    } else {
        return false;
    }
    const bool chunk = format == kChunkBankMagic;
    // Must come after the checks, which read big-endian numbers, and before the image is stored,
    // whose accessors expect native ones.
    SwapNumbers(image, chunk, programs);
    m_image = std::move(image);
    m_chunk = chunk;
    m_programs = std::move(programs);
    return true;
}

// Works in both directions, because the program offsets and counts come from the list and not from
// the image, whose byte order differs between loading and saving. Names and chunk contents are
// plain bytes and are left alone.
void CFxBank::SwapNumbers(std::vector<std::uint8_t>& image, bool chunk, const std::vector<Program>& programs) {
    if constexpr (std::endian::native == std::endian::big)
        return;
    for (std::size_t word = 0; word < kHeaderWords; ++word)
        SwapWord(image, 4 * word);
    if (chunk)
        SwapWord(image, kChunkSizeAt);
    for (const Program& program : programs) {
        for (std::size_t word = 0; word < kHeaderWords; ++word)
            SwapWord(image, program.offset + 4 * word);
        for (std::size_t param = 0; param < static_cast<std::size_t>(program.params); ++param)
            SwapWord(image, program.offset + kProgramHeaderBytes + 4 * param);
    }
}

std::vector<std::uint8_t> CFxBank::FileImage() const {
    std::vector<std::uint8_t> image = m_image;
    SwapNumbers(image, m_chunk, m_programs);
    return image;
}

// Reads a little-endian length and then the big-endian image, the form SaveToStream writes.
// Returns 1 on success; on 0 the bank keeps its former contents, though the stream has moved on.
int CFxBank::LoadFromStream(std::istream& is) {
    const std::uint32_t length = ReadLittleEndian32(is);
    if (!is)
        return 0;
    std::vector<std::uint8_t> image = ReadNewBlock(is, length);
    if (!is)
        return 0;
    return TakeFileImage(std::move(image)) ? 1 : 0;
}

// Takes the same record without parsing it: only the leading magic is checked, and the bytes stay
// in file order. The caller's image is replaced only on success.
int CFxBank::ReadRecordImage(std::istream& is, std::vector<std::uint8_t>& image) {
    const std::uint32_t length = ReadLittleEndian32(is);
    if (!is || !CountFits(is, length, 1))
        return 0;
    std::vector<std::uint8_t> read(length);
    is.read(reinterpret_cast<char*>(read.data()), static_cast<std::streamsize>(length));
    // The chunk magic as the image stores it, big-endian.
    constexpr std::uint8_t kImageMagic[] = {'C', 'c', 'n', 'K'};
    // The length test must precede the comparison, which reads four bytes of the block.
    if (!is || length < sizeof(kImageMagic) || !std::equal(std::begin(kImageMagic), std::end(kImageMagic), read.begin()))
        return 0;
    image = std::move(read);
    return 1;
}

bool CFxBank::SaveToStream(std::ostream& os) const {
    if (IsEmpty())
        return false;
    const std::vector<std::uint8_t> image = FileImage();
    WriteLittleEndian32(os, static_cast<std::uint32_t>(image.size()));
    WriteBytes(os, image.data(), image.size());
    return static_cast<bool>(os);
}

// Writes the bare image without the length prefix of SaveToStream, which is the form the path
// constructor reads. An empty bank returns 0 before the path is touched.
int CFxBank::SaveToFile(const std::filesystem::path& path) const {
    if (IsEmpty())
        return 0;
    const std::vector<std::uint8_t> image = FileImage();
    const std::string_view bytes(reinterpret_cast<const char*>(image.data()), image.size());
    return platform::SaveFileSafely(path, bytes) ? 1 : 0;
}
