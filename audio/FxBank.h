#pragma once

#include "model/FileOperater.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

// One plug-in bank in the VST 2 bank layout (".fxb"): a 156-byte bank header,
// then either the programs (each a 56-byte header with its 28-byte name, then its
// parameter values as floats) or the plug-in's own chunk after its 4-byte size.
// Files and songs hold every number big-endian; in memory they are in the host's
// order. An empty bank has no image.
//
// Every count read from outside is bounded by the image that holds it: a bank
// that claims more than its bytes is refused, and nothing is allocated for it.
//
// Threads: a value owned by one thread at a time.
class CFxBank : public midi::CFileOperater {
public:
    static constexpr std::size_t kBankHeaderBytes = 156;
    static constexpr std::size_t kProgramHeaderBytes = 56;
    static constexpr std::size_t kProgramNameBytes = 28;
    // The bank header and the chunk's size.
    static constexpr std::size_t kChunkHeaderBytes = kBankHeaderBytes + 4;
    // Larger banks are not made: no plug-in state comes near it.
    static constexpr std::int64_t kMaxImageBytes = std::int64_t{256} << 20;

    CFxBank() = default;
    // An ".fxb" file read whole; empty when it cannot be read or is no bank.
    explicit CFxBank(const std::filesystem::path& file);
    // An empty program bank: every name empty and every value 0; empty when the
    // counts are negative or the image would pass kMaxImageBytes.
    static CFxBank MakePrograms(std::int64_t programs, std::int64_t params);
    // A zeroed chunk of the size; empty under the same rule.
    static CFxBank MakeChunk(std::int64_t size);

    bool IsEmpty() const { return m_image.empty(); }
    bool IsChunk() const { return m_chunk; }
    std::size_t GetSize() const { return m_image.size(); }

    std::int32_t GetPluginId() const;
    std::int32_t GetPluginVersion() const;
    // On the bank header and on every program header.
    void SetPluginId(std::int32_t id);
    void SetPluginVersion(std::int32_t version);

    int GetProgramCount() const { return static_cast<int>(m_programs.size()); }
    // The parameter count of a program; 0 for one the bank does not have.
    int GetParamCount(int program) const;
    // The name up to its first zero byte, at most 28 bytes.
    std::string GetProgramName(int program) const;
    // At most 27 bytes are kept, the last byte of the field is 0.
    void SetProgramName(int program, const std::string& name);
    float GetParam(int program, int param) const;
    void SetParam(int program, int param, float value);

    // The chunk of a chunk bank; null and 0 for a program bank.
    std::uint8_t* GetChunk();
    const std::uint8_t* GetChunk() const;
    std::uint32_t GetChunkSize() const;

    // The bank record of a song: a 4-byte little-endian length, then the image.
    // 1 when read and checked; otherwise 0, the stream past the record when its
    // bytes were there, and the bank as it was.
    int LoadFromStream(std::istream& is);
    // False for an empty bank or a failed stream.
    bool SaveToStream(std::ostream& os) const;
    // The bank record of a song kept as its image, checked only for the magic
    // every bank image begins with (a song keeps it until its plug-in loads):
    // 1 when read, consuming the whole record; otherwise 0 with the image as it was.
    static int ReadRecordImage(std::istream& is, std::vector<std::uint8_t>& image);
    // The ".fxb" file, without the length; 1 when written whole, else 0. A failed
    // write leaves the file that was there.
    int SaveToFile(const std::filesystem::path& path) const;

private:
    struct Program {
        std::size_t offset;
        std::int32_t params;
    };

    // Checks an image in file order and, when it is a bank, takes it in host order.
    bool TakeFileImage(std::vector<std::uint8_t> image);
    std::vector<std::uint8_t> FileImage() const;
    // Turns each number of the image between file and host order.
    static void SwapNumbers(std::vector<std::uint8_t>& image, bool chunk, const std::vector<Program>& programs);
    std::int32_t Word(std::size_t offset) const;
    void SetWord(std::size_t offset, std::int32_t value);
    // A number of the bank header and the same of every program header.
    void SetOnEveryHeader(std::size_t offset, std::int32_t value);
    const Program* FindProgram(int program) const;

    std::vector<std::uint8_t> m_image;
    bool m_chunk = false;
    std::vector<Program> m_programs;
};
