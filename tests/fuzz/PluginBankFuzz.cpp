// Plug-in banks, in both forms the program reads: an ".fxb" file and the song's
// bank record. A bank that reads is walked through every program and parameter
// and written back, which must give the very bytes it was read from.
#include "audio/FxBank.h"
#include "tests/fuzz/FuzzSupport.h"

#include <sstream>
#include <string>

namespace {

// Shared by the file and the record check, and called only on a bank that loaded. It reads through
// the accessors and holds the sizes they report against the bank's total size.
void WalkBank(const CFxBank& bank) {
    nvfuzz::Require(bank.IsChunk() == (bank.GetChunk() != nullptr), "a chunk bank without its chunk");
    nvfuzz::Require(bank.GetChunkSize() + CFxBank::kChunkHeaderBytes <= bank.GetSize() || !bank.IsChunk(),
                    "a chunk past its bank");
    // Adds up the least size the programs call for: two programs of 10 parameters need the bank
    // header plus twice a program header and 40 bytes.
    std::size_t bytes = CFxBank::kBankHeaderBytes;
    for (int program = 0; program < bank.GetProgramCount(); ++program) {
        nvfuzz::Require(bank.GetProgramName(program).size() <= CFxBank::kProgramNameBytes, "a name past its field");
        const int params = bank.GetParamCount(program);
        bytes += CFxBank::kProgramHeaderBytes + 4 * static_cast<std::size_t>(params);
        float sum = 0.0f;
        for (int param = 0; param < params; ++param)
            sum += bank.GetParam(program, param);
        // The sum has no meaning of its own; it gives the parameter reads a use.
        static_cast<void>(sum);
    }
    nvfuzz::Require(bytes <= bank.GetSize(), "programs past their bank");
}

void CheckFile(nvfuzz::Input input) {
    const std::filesystem::path path = nvfuzz::ScratchPath("bank.fxb");
    nvfuzz::WriteBytes(path, input);
    const CFxBank bank(path);
    // The constructor returns no status, so an empty bank stands for a refused file and ends the
    // check.
    if (bank.IsEmpty())
        return;
    WalkBank(bank);
    const std::filesystem::path again = nvfuzz::ScratchPath("again.fxb");
    nvfuzz::Require(bank.SaveToFile(again) == 1, "a bank read cannot be written");
    // The whole input is compared, so a file with bytes after its bank has to be refused or keep
    // them.
    nvfuzz::Require(nvfuzz::ReadBytes(again) == std::string(reinterpret_cast<const char*>(input.data()), input.size()),
                    "the bank file changed on its way back");
}

void CheckRecord(nvfuzz::Input input) {
    const std::string bytes(reinterpret_cast<const char*>(input.data()), input.size());
    std::istringstream is(bytes, std::ios::binary);
    CFxBank bank;
    if (bank.LoadFromStream(is) != 1) {
        nvfuzz::Require(bank.IsEmpty(), "a refused record left a bank");
        return;
    }
    WalkBank(bank);
    // The record is 4 bytes followed by the bank: with a bank of 100 bytes the stream must stand
    // at 104. Input beyond that is allowed, which is why only the first part is compared below.
    const std::size_t read = 4 + bank.GetSize();
    // tellg gives -1 on a failed stream, so a load that reports success but leaves the stream
    // failed is caught here too.
    nvfuzz::Require(is.tellg() == static_cast<std::streamoff>(read), "the record read more or less than its length");
    std::ostringstream os(std::ios::binary);
    nvfuzz::Require(bank.SaveToStream(os), "a bank read cannot be written");
    nvfuzz::Require(os.str() == bytes.substr(0, read), "the bank record changed on its way back");
}

} // namespace

// The same bytes are tried in both forms, each with a bank of its own, so a refusal as a file does
// not keep them from being read as a record.
NV_FUZZ_READER(plugin_bank) {
    const nvfuzz::Input input(data, size);
    CheckFile(input);
    CheckRecord(input);
    return 0;
}
