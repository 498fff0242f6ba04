/*
 * Builds plug-in banks in memory, sends them through a song record or a file, and compares what
 * comes back with the original or with bytes laid out by hand. CImage makes those bytes without
 * using CFxBank, so a mistake made the same way in saving and loading still shows. Record() puts
 * the song's length in front of an image, and RecordThenNext() adds a marker behind it. Reading
 * the marker with Rest() shows where the loader stopped, which matters because a song continues
 * directly after the bank.
 */
#include "audio/FxBank.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A bank image written by hand in file order, as another host would write it.
class CImage {
public:
    // Appends the value most significant byte first: 0x01020304 becomes 01 02 03 04. The shifts
    // give this order whatever the machine's own byte order is.
    CImage& Word(std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            m_bytes.push_back(static_cast<char>(value >> shift));
        return *this;
    }
    // The code must have at least four characters. Exactly four are stored, without a terminating
    // zero.
    CImage& Text(const char* code) {
        m_bytes.append(code, 4);
        return *this;
    }
    CImage& Zeros(std::size_t count) {
        m_bytes.append(count, '\0');
        return *this;
    }
    // Stores the float's bit pattern as a big-endian word, so 1.0f, whose bits are 0x3F800000,
    // becomes 3F 80 00 00.
    CImage& Float(float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return Word(bits);
    }
    // Seven 4-byte fields and 128 zero bytes make 156 bytes. The second field, a byte size, stays
    // 0 here; the cases that expect such images to be taken show that loading doesn't rely on it.
    CImage& BankHeader(const char* format, std::uint32_t programs, std::uint32_t version = 1) {
        return Text("CcnK").Word(0).Text(format).Word(version).Text("NvBk").Word(7).Word(programs).Zeros(128);
    }
    // A program of `params` values; `claimed` in its header when given.
    CImage& Program(std::uint32_t params, const char* magic = "FxCk", std::optional<std::uint32_t> claimed = {}) {
        // The claimed count can differ from the number of floats written below, which is how a
        // header that lies about its size is made.
        Text("CcnK").Word(0).Text(magic).Word(1).Text("NvBk").Word(7).Word(claimed.value_or(params));
        std::string name = "prog";
        name.resize(CFxBank::kProgramNameBytes, '\0');
        m_bytes += name;
        for (std::uint32_t i = 0; i < params; ++i)
            Float(0.5f);
        return *this;
    }
    // The count must not exceed the bytes written so far, because the subtraction is unsigned and
    // would wrap to a huge size.
    CImage& Chop(std::size_t count) {
        m_bytes.resize(m_bytes.size() - count);
        return *this;
    }
    const std::string& Bytes() const { return m_bytes; }
    // The song's record: the length, little-endian, then the image.
    std::string Record() const {
        std::string record(4, '\0');
        const auto length = static_cast<std::uint32_t>(m_bytes.size());
        // Copies the length in the machine's own byte order, so the record is little-endian only
        // on a little-endian machine. The numbers inside the image are big-endian.
        std::memcpy(record.data(), &length, 4);
        return record + m_bytes;
    }

private:
    std::string m_bytes;
};

// Stands for whatever a song holds after the bank. A loader that reads one byte too many or too
// few changes what is left of it.
constexpr char kNext[] = "NEXT";

// A bank record followed by the next item of a song.
std::istringstream RecordThenNext(const std::string& record) {
    return std::istringstream(record + kNext, std::ios::binary);
}

// Reads the stream's buffer directly, so it returns the remaining bytes even if a failed load has
// set the stream's error flags.
std::string Rest(std::istream& is) { return std::string(std::istreambuf_iterator<char>(is), {}); }

TEST(FxBank, ProgramBankGoesThroughTheSongRecordWhole) {
    CFxBank bank = CFxBank::MakePrograms(2, 3);
    ASSERT_FALSE(bank.IsEmpty());
    // Three parameters of 4 bytes each give the 12 bytes behind each program header.
    EXPECT_EQ(bank.GetSize(), CFxBank::kBankHeaderBytes + 2 * (CFxBank::kProgramHeaderBytes + 12));
    bank.SetProgramName(0, "Strings");
    // Only the first 27 bytes are expected back, "A name of more than twenty-", which leaves one
    // byte of the 28-byte name field for the terminating zero.
    bank.SetProgramName(1, "A name of more than twenty-seven bytes");
    for (int program = 0; program < 2; ++program)
        for (int param = 0; param < 3; ++param)
            bank.SetParam(program, param, 0.125f * static_cast<float>(program * 3 + param));
    bank.SetPluginId(0x44527332);
    bank.SetPluginVersion(9);

    std::ostringstream os(std::ios::binary);
    ASSERT_TRUE(bank.SaveToStream(os));
    const std::string record = os.str();
    ASSERT_EQ(record.size(), 4 + bank.GetSize());
    std::istringstream is = RecordThenNext(record);
    CFxBank read;
    ASSERT_EQ(read.LoadFromStream(is), 1);
    EXPECT_EQ(Rest(is), kNext) << "the record takes exactly 4 + n bytes";
    EXPECT_FALSE(read.IsChunk());
    EXPECT_EQ(read.GetPluginId(), 0x44527332);
    EXPECT_EQ(read.GetPluginVersion(), 9);
    ASSERT_EQ(read.GetProgramCount(), 2);
    EXPECT_EQ(read.GetProgramName(0), "Strings");
    EXPECT_EQ(read.GetProgramName(1), "A name of more than twenty-");
    for (int program = 0; program < 2; ++program) {
        ASSERT_EQ(read.GetParamCount(program), 3);
        for (int param = 0; param < 3; ++param)
            EXPECT_EQ(read.GetParam(program, param), 0.125f * static_cast<float>(program * 3 + param));
    }
    // Saving the loaded bank again must give the identical record, which also covers header fields
    // that have no check of their own above.
    std::ostringstream again(std::ios::binary);
    ASSERT_TRUE(read.SaveToStream(again));
    EXPECT_EQ(again.str(), record);
}

// Files hold every number big-endian; the ID and version stand on every header.
TEST(FxBank, FileHoldsBigEndianNumbersOnEveryHeader) {
    CFxBank bank = CFxBank::MakePrograms(2, 1);
    // Program 0 keeps the 0.0f it was made with, so the expected image has a zero word for its
    // parameter and a real float only in program 1.
    bank.SetParam(1, 0, 1.0f);
    bank.SetPluginId(0x4E76426B);
    // Four different bytes make a wrong byte order visible.
    bank.SetPluginVersion(0x01020304);
    const std::filesystem::path path = nvtest::TestFilePath(".fxb");
    ASSERT_EQ(bank.SaveToFile(path), 1);
    std::ifstream file(path, std::ios::binary);
    const std::string bytes = Rest(file);
    // The size field leaves out the eight bytes of the magic and of itself. A program with one
    // parameter takes 28 + 28 + 4 = 60 bytes, so its field holds 52. The bank takes 156 + 2 × 60 =
    // 276 bytes, so its field holds 268.
    const CImage expected = CImage()
                                .Text("CcnK").Word(156 + 2 * 60 - 8).Text("FxBk").Word(1).Text("NvBk").Word(0x01020304)
                                .Word(2).Zeros(128)
                                .Text("CcnK").Word(52).Text("FxCk").Word(1).Text("NvBk").Word(0x01020304).Word(1)
                                .Zeros(28).Word(0)
                                .Text("CcnK").Word(52).Text("FxCk").Word(1).Text("NvBk").Word(0x01020304).Word(1)
                                .Zeros(28).Float(1.0f);
    EXPECT_EQ(bytes, expected.Bytes());
    const CFxBank read(path);
    ASSERT_FALSE(read.IsEmpty());
    EXPECT_EQ(read.GetParam(1, 0), 1.0f);
    std::filesystem::remove(path);
}

TEST(FxBank, ChunkBankKeepsItsBytes) {
    CFxBank bank = CFxBank::MakeChunk(5);
    ASSERT_TRUE(bank.IsChunk());
    std::memcpy(bank.GetChunk(), "state", 5);
    bank.SetPluginId(0x64667232);
    std::ostringstream os(std::ios::binary);
    ASSERT_TRUE(bank.SaveToStream(os));
    const std::string record = os.str();
    ASSERT_EQ(record.size(), 4 + CFxBank::kChunkHeaderBytes + 5);
    // Offsets into the record are four higher than in the image because the length comes first:
    // the format code at byte 8 of the image is at 12 here.
    EXPECT_EQ(record.substr(4, 4), "CcnK");
    EXPECT_EQ(record.substr(12, 4), "FBCh");
    // In a chunk bank the common header is followed by the chunk's own big-endian size and then
    // its bytes as they are.
    EXPECT_EQ(record.substr(4 + CFxBank::kBankHeaderBytes), CImage().Word(5).Bytes() + "state");
    std::istringstream is = RecordThenNext(os.str());
    CFxBank read;
    ASSERT_EQ(read.LoadFromStream(is), 1);
    EXPECT_EQ(Rest(is), kNext);
    ASSERT_EQ(read.GetChunkSize(), 5u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(read.GetChunk()), 5), "state");
    EXPECT_EQ(read.GetPluginId(), 0x64667232);
}

// Every count is bounded by the bytes that hold it.
TEST(FxBank, RefusesRecordsThatAreNoBank) {
    struct Case {
        const char* name;
        std::string record;
        bool taken;
    };
    // The two programs have different parameter counts, so the second is found only by stepping
    // over the first by that program's own size. The huge counts below aim at 32-bit arithmetic:
    // 0x40000000 parameters × 4 bytes wraps to 0, and 160 + 0xFFFFFFF0 wraps to 144, which would
    // seem to fit the 176-byte image.
    const CImage twoPrograms = CImage().BankHeader("FxBk", 2).Program(3).Program(2);
    const Case cases[] = {
        {"last program ends at the image's end", twoPrograms.Record(), true},
        {"last program one byte short", CImage(twoPrograms).Chop(1).Record(), false},
        {"header one byte short", CImage().BankHeader("FxBk", 0).Chop(1).Record(), false},
        {"no programs", CImage().BankHeader("FxBk", 0).Record(), true},
        {"trailing bytes after the programs", CImage(twoPrograms).Zeros(3).Record(), true},
        {"program count of 10^9", CImage().BankHeader("FxBk", 1'000'000'000).Program(1).Record(), false},
        {"negative program count", CImage().BankHeader("FxBk", 0xFFFFFFFF).Record(), false},
        {"parameter count past the image", CImage().BankHeader("FxBk", 1).Program(2, "FxCk", 0x40000000).Record(),
         false},
        {"negative parameter count", CImage().BankHeader("FxBk", 1).Program(2, "FxCk", 0xFFFFFFFF).Record(), false},
        {"program without its magic", CImage().BankHeader("FxBk", 1).Program(1, "FxCh").Record(), false},
        {"format version 2", CImage().BankHeader("FxBk", 0, 2).Record(), false},
        {"unknown format", CImage().BankHeader("FxQQ", 0).Record(), false},
        {"chunk exactly its size", CImage().BankHeader("FBCh", 0).Word(3).Zeros(3).Record(), true},
        {"chunk shorter than its size", CImage().BankHeader("FBCh", 0).Word(4).Zeros(3).Record(), false},
        {"chunk size 0xFFFFFFF0", CImage().BankHeader("FBCh", 0).Word(0xFFFFFFF0).Zeros(16).Record(), false},
        {"chunk without its size", CImage().BankHeader("FBCh", 0).Record(), false},
        {"empty record", CImage().Record(), false},
    };
    for (const Case& c : cases) {
        // Starts with a two-byte chunk so that a refused load can be told from one that cleared or
        // half replaced the bank.
        CFxBank bank = CFxBank::MakeChunk(2);
        std::istringstream is = RecordThenNext(c.record);
        EXPECT_EQ(bank.LoadFromStream(is), c.taken ? 1 : 0) << c.name;
        EXPECT_EQ(Rest(is), kNext) << c.name << ": the record's bytes are passed either way";
        if (!c.taken) {
            EXPECT_EQ(bank.GetChunkSize(), 2u) << c.name << ": the bank keeps what it had";
        }
    }
}

TEST(FxBank, RefusesALengthPastTheStreamWithoutReadingIt) {
    CFxBank bank;
    // Word() writes 00 CA 9A 3B, which the record's little-endian length reads as 0x3B9ACA00, or
    // 1,000,000,000, while only five bytes follow.
    std::istringstream is(CImage().Word(0x00CA9A3B).Bytes() + "short", std::ios::binary); // 10^9, little-endian
    EXPECT_EQ(bank.LoadFromStream(is), 0);
    EXPECT_TRUE(is.fail());
    EXPECT_TRUE(bank.IsEmpty());
}

TEST(FxBank, MakesNothingOfImpossibleSizes) {
    EXPECT_TRUE(CFxBank::MakePrograms(-1, 2).IsEmpty());
    EXPECT_TRUE(CFxBank::MakePrograms(2, -1).IsEmpty());
    // The product of these counts does not fit in 32 bits, so a size calculated in that width
    // would wrap to something that looks possible.
    EXPECT_TRUE(CFxBank::MakePrograms(0x7FFFFFFF, 0x7FFFFFFF).IsEmpty());
    EXPECT_TRUE(CFxBank::MakePrograms(0x7FFFFFFF, 0).IsEmpty());
    EXPECT_TRUE(CFxBank::MakeChunk(-1).IsEmpty());
    EXPECT_TRUE(CFxBank::MakeChunk(0xFFFFFFF0).IsEmpty());
    // A bank of no programs is still a bank, consisting of its header alone. Only a bank that
    // could not be made is empty, and saving an empty one writes nothing, not even a length.
    EXPECT_FALSE(CFxBank::MakePrograms(0, 0).IsEmpty());
    std::ostringstream os;
    EXPECT_FALSE(CFxBank().SaveToStream(os));
    EXPECT_TRUE(os.str().empty());
}

TEST(FxBank, ReadsNoFileThatIsNoBank) {
    const std::filesystem::path& folder = nvtest::CScratchFolder::OfThisProgram();
    const std::filesystem::path program = nvtest::TestFilePath(".fxp");
    // A lone program starts with the same "CcnK" as a bank, so it is the format code after it that
    // has to turn the file away.
    std::ofstream(program, std::ios::binary) << CImage().Program(2).Bytes();
    EXPECT_TRUE(CFxBank(program).IsEmpty());
    EXPECT_TRUE(CFxBank(folder / "nv-no-such-bank.fxb").IsEmpty());
    // A folder is a path that exists but has no bytes to read as a file, and it must give an empty
    // bank like a missing file does.
    EXPECT_TRUE(CFxBank(folder).IsEmpty());
    std::filesystem::remove(program);
}

} // namespace
