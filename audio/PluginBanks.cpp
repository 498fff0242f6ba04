/*
 * Moves a plug-in's state into a bank and back, and banks to and from files and songs.
 * MakePluginBank picks the chunk or the program form by the plug-in's flag; ApplyBank goes the
 * other way once the unique IDs match. The file and stream functions build on these two. The
 * helpers in the unnamed namespace expect a loaded plug-in whose lock the caller already holds.
 */
#include "audio/PluginBanks.h"

#include "audio/SmpEffect.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <ostream>

namespace {

bool TakesChunks(const vst2::AEffect& effect) { return (effect.flags & vst2::effFlagsProgramChunks) != 0; }

CFxBank MakeChunkBank(CSmpEffect& plugin) {
    void* data = nullptr;
    // Index 0 asks for the whole bank, not one program. The plug-in points data at memory of its
    // own and returns the byte count, so the bytes are copied and not freed here.
    const vst2::PtrInt size = plugin.Dispatcher(vst2::effGetChunk, 0, 0, &data);
    if (size <= 0 || data == nullptr)
        return {};
    CFxBank bank = CFxBank::MakeChunk(size);
    if (!bank.IsEmpty())
        std::memcpy(bank.GetChunk(), data, static_cast<std::size_t>(size));
    return bank;
}

CFxBank MakeProgramBank(CSmpEffect& plugin) {
    const vst2::AEffect& effect = *plugin.GetAEffect();
    CFxBank bank = CFxBank::MakePrograms(std::max(0, effect.numPrograms), std::max(0, effect.numParams));
    if (bank.IsEmpty())
        return bank;
    // Names and parameters are read from the current program only, so each program is selected in
    // turn and this one is selected again at the end.
    const vst2::PtrInt current = plugin.Dispatcher(vst2::effGetProgram);
    const int params = bank.GetParamCount(0);
    for (int program = 0; program < bank.GetProgramCount(); ++program) {
        plugin.Dispatcher(vst2::effSetProgram, 0, program);
        // Plug-ins write names longer than the field; the bank keeps 27 bytes.
        char name[256] = {};
        plugin.Dispatcher(vst2::effGetProgramName, 0, 0, name);
        // Ends the string even when the plug-in filled the whole buffer.
        name[sizeof name - 1] = '\0';
        bank.SetProgramName(program, name);
        // Without a getParameter function the values stay at the 0 they were made with.
        for (int param = 0; param < params && effect.getParameter != nullptr; ++param) {
            const float value = effect.getParameter(plugin.GetAEffect(), param);
            bank.SetParam(program, param, std::clamp(value, 0.0f, 1.0f));
        }
    }
    plugin.Dispatcher(vst2::effSetProgram, 0, current);
    return bank;
}

void GivePrograms(CSmpEffect& plugin, const CFxBank& bank) {
    vst2::AEffect& effect = *plugin.GetAEffect();
    const vst2::PtrInt current = plugin.Dispatcher(vst2::effGetProgram);
    // A bank of 16 programs for a plug-in with 8 sets the first 8 and leaves the rest of the bank
    // unused.
    const int programs = std::min(bank.GetProgramCount(), std::max(0, effect.numPrograms));
    // The first program's count is the limit for all: with 10 there and 12 in the plug-in,
    // parameters 10 and 11 keep their values.
    const int params = std::min(bank.GetParamCount(0), std::max(0, effect.numParams));
    for (int program = 0; program < programs; ++program) {
        plugin.Dispatcher(vst2::effSetProgram, 0, program);
        char name[CFxBank::kProgramNameBytes + 1] = {};
        const std::string stored = bank.GetProgramName(program);
        // A stored name has at most 28 bytes and the buffer 29, so a zero always follows it.
        std::memcpy(name, stored.data(), stored.size());
        plugin.Dispatcher(vst2::effSetProgramName, 0, 0, name);
        for (int param = 0; param < params && effect.setParameter != nullptr; ++param)
            effect.setParameter(&effect, param, bank.GetParam(program, param));
    }
    plugin.Dispatcher(vst2::effSetProgram, 0, current);
}

} // namespace

CFxBank MakePluginBank(CSmpEffect& plugin) {
    if (!plugin.IsLoaded())
        return {};
    std::lock_guard lock(plugin.Lock());
    const vst2::AEffect& effect = *plugin.GetAEffect();
    CFxBank bank = TakesChunks(effect) ? MakeChunkBank(plugin) : MakeProgramBank(plugin);
    bank.SetPluginId(effect.uniqueID);
    bank.SetPluginVersion(effect.version);
    return bank;
}

BankOutcome ApplyBank(CSmpEffect& plugin, const CFxBank& bank) {
    if (!plugin.IsLoaded() || bank.IsEmpty())
        return BankOutcome::kNothing;
    std::lock_guard lock(plugin.Lock());
    vst2::AEffect& effect = *plugin.GetAEffect();
    if (bank.GetPluginId() != effect.uniqueID)
        return BankOutcome::kOtherId;
    if (bank.IsChunk()) {
        if (!TakesChunks(effect))
            return BankOutcome::kNothing;
        // The plug-in reads the chunk during the call and keeps no pointer to it.
        plugin.Dispatcher(vst2::effSetChunk, 0, static_cast<vst2::PtrInt>(bank.GetChunkSize()),
                          const_cast<std::uint8_t*>(bank.GetChunk()));
        return BankOutcome::kDone;
    }
    GivePrograms(plugin, bank);
    return BankOutcome::kDone;
}

BankOutcome SaveBankFile(CSmpEffect& plugin, const std::string& path) {
    // The lock is released when this returns, so the plug-in is not held up while the file is
    // written.
    const CFxBank bank = MakePluginBank(plugin);
    if (bank.IsEmpty())
        return BankOutcome::kMemoryError;
    if (bank.SaveToFile(path) == 0)
        return BankOutcome::kSaveError;
    plugin.SetBankPath(path);
    return BankOutcome::kDone;
}

BankOutcome SaveBankToStream(std::ostream& os, CSmpEffect& plugin) {
    const CFxBank bank = MakePluginBank(plugin);
    if (bank.IsEmpty()) {
        CFxBank::WriteLittleEndian32(os, 0);
        return BankOutcome::kMemoryError;
    }
    return bank.SaveToStream(os) ? BankOutcome::kDone : BankOutcome::kSaveError;
}

int LoadBankFromStream(std::istream& is, CFxBank& bank) { return bank.LoadFromStream(is); }

BankOutcome LoadBankFile(CSmpEffect& plugin, const std::string& path) {
    // The file is read and checked before the plug-in is locked or changed.
    const CFxBank bank(path);
    if (bank.IsEmpty())
        return BankOutcome::kNotABank;
    const BankOutcome outcome = ApplyBank(plugin, bank);
    // After any other outcome the plug-in keeps the bank path it had.
    if (outcome == BankOutcome::kDone)
        plugin.SetBankPath(path);
    return outcome;
}
