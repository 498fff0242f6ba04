#pragma once

#include "model/TrackPluginSlots.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

class CMusicScore;

namespace nvfuzz {

// A plug-in host for the score-file readers and writers without the audio
// engine: its lists name the paths it is given, so that a song's slots find
// their plug-ins and their bank records are read by the engine's own record
// reader. No library is ever loaded; a "playing" plug-in is a stand-in whose
// bank is a record kept as bytes, which the writer puts in the song.
class CListedPluginHost final : public CPluginHost {
public:
    // Lists every slot path of the song: slot 0's as instruments, the others'
    // as effects.
    void ListSlotPaths(const CMusicScore& song);
    void ListPlugin(const QString& path, int slot);
    // A stand-in for a loaded plug-in whose bank is the record (its 4-byte
    // length, then the image); the handle that names it.
    PluginHandle AddPlaying(std::string bankRecord);

    const std::vector<VstPluginInfo>& InstrumentList() const override { return m_instruments; }
    const std::vector<VstPluginInfo>& EffectList() const override { return m_effects; }
    bool IsRunning() const override { return false; }
    void StopEngine() override {}
    void StartEngine() override {}
    bool SaveBankToStream(std::ostream& os, CSmpEffect& plugin) override;
    int LoadBankFromStream(std::istream& is, PluginBankImage& bank) override;
    CSmpEffect* ResolvePlugin(PluginHandle plugin) const override;
    std::optional<PluginMessage> LoadEffect(const QString& path, PluginHandle& plugin, int& loadedIndex) override;
    int UnloadEffect(PluginSlot& slot) override;
    void RebindTrackSlots() override {}
    int RebuildTrackQueues() override { return 1; }
    bool SetPluginProgram(CSmpEffect* plugin, int program) override;
    void ApplyBank(CSmpEffect* plugin, const PluginBankImage& bank) override;
    QString GetProgramName(CSmpEffect* plugin) override;

private:
    std::vector<VstPluginInfo> m_instruments;
    std::vector<VstPluginInfo> m_effects;
    // The stand-ins' bank records; a stand-in is named by its record's address
    // and never called.
    std::deque<std::string> m_records;
};

} // namespace nvfuzz
