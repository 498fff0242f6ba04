#pragma once

#include "model/FileContext.h"
#include "model/FileOperater.h"

#include <QString>

#include <array>
#include <cstdint>
#include <iosfwd>
#include <vector>

// A plug-in loaded by the audio engine; the slots only point at it.
class CSmpEffect;

// One plug-in of the engine's plug-in lists.
struct VstPluginInfo {
    enum Type : std::int32_t { kInstrument = 1, kEffect = 2 };

    QString pathname;
    // The DLL's file name without folder and extension.
    QString pluginname;
    std::int32_t reserved = -1;
    std::int32_t plugintype = 0;
    // 1 for records of a scan or of the list file: a rescan replaces them.
    std::int32_t scanned = 1;
    std::int32_t inUse = 1;
};

// A plug-in bank as the bytes of its image, in the ".fxb" layout.
using PluginBankImage = std::vector<std::uint8_t>;

// What the track slots need of the audio engine. Reads and writes reach it
// through their FileContext; without it the plug-in lists are empty and no bank
// is made.
class CPluginHost {
public:
    virtual ~CPluginHost() = default;

    virtual const std::vector<VstPluginInfo>& InstrumentList() const = 0;
    virtual const std::vector<VstPluginInfo>& EffectList() const = 0;

    virtual bool IsRunning() const = 0;
    virtual void StopEngine() = 0;
    virtual void StartEngine() = 0;

    // Writes the plug-in's bank as a bank chunk (LE32 length, then the image);
    // false, with nothing written, when no bank could be made.
    virtual bool SaveBankToStream(std::ostream& os, CSmpEffect& plugin) = 0;
    // Reads one bank chunk into the bank, consuming the whole chunk; 1 when the
    // image was read and checked, else 0 with the bank unchanged.
    virtual int LoadBankFromStream(std::istream& is, PluginBankImage& bank) = 0;
};

// One place for a plug-in in a track.
struct PluginSlot {
    // The loaded plug-in that plays in the slot; not owned.
    CSmpEffect* effect = nullptr;
    std::int32_t program = 0;
    // Position of the effect in the engine's list of loaded plug-ins; -1 none.
    std::int32_t loadedIndex = -1;
    // Position of the chosen plug-in in the instrument list (slot 0) or the
    // effect list (slots 1 to 4); -1 for an empty slot.
    std::int32_t listIndex = -1;
    // The DLL path of the chosen plug-in, as the plug-in list holds it.
    QString path;

    bool IsInUse() const { return listIndex >= 0; }
    friend bool operator==(const PluginSlot&, const PluginSlot&) = default;
};

// A track's five plug-in places: slot 0 the instrument, slots 1 to 4 effects
// applied after it, each with the bank saved for it with the song.
class CTrackPluginSlots : public midi::CFileOperater {
public:
    static constexpr int kSlotCount = 5;

    CTrackPluginSlots();

    // Takes the other track's slots; the banks stay this object's own.
    void CopyFrom(const CTrackPluginSlots& other);

    int GetTrackIndex() const { return m_trackIndex; }
    void SetTrackIndex(int index) { m_trackIndex = index; }

    const std::vector<PluginSlot>& GetSlots() const { return m_slots; }
    // Raises std::out_of_range for a slot outside the array.
    PluginSlot& GetSlot(int slot) { return m_slots.at(static_cast<std::size_t>(slot)); }
    const PluginSlot& GetSlot(int slot) const { return m_slots.at(static_cast<std::size_t>(slot)); }
    const PluginBankImage& GetBank(int slot) const { return m_banks.at(static_cast<std::size_t>(slot)); }

    // The index of the first plug-in of the host's list for the slot (instruments
    // for slot 0, effects for slots 1 to 4) whose path contains the file title of
    // the given path, case-sensitively; -1 when none or without a host.
    static int FindPluginByTitle(const QString& path, int slot, const CPluginHost* host);

    // The slot record of the score file, with the banks of the context's plug-in
    // host. The engine is stopped while the banks are made and restarted when it
    // was running.
    void WriteToFile(std::ostream& os, const midi::FileContext& context) const;
    // Every slot comes back without a loaded plug-in, and there are at least five.
    // The bank of a plug-in that is no longer in the host's lists is skipped, and
    // its slot's loaded index becomes -1.
    void ReadFromFile(std::istream& is, const midi::FileContext& context);

private:
    void ReadSlot(std::istream& is, int slot, const midi::FileContext& context);

    std::int32_t m_trackIndex = -1;
    std::vector<PluginSlot> m_slots;
    std::array<PluginBankImage, kSlotCount> m_banks;
};
