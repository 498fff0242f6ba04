#pragma once

#include "model/FileContext.h"
#include "model/FileOperater.h"

#include <QString>

#include <cstdint>
#include <iosfwd>
#include <optional>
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

// A loaded plug-in as a slot names it: the number the engine gave it when it
// loaded it, never given again. Slots are copied with tracks and undo steps, so
// a slot may outlive its plug-in; the engine resolves a handle only while the
// plug-in stays loaded.
struct PluginHandle {
    std::uint64_t id = 0;

    bool IsSet() const { return id != 0; }
    friend bool operator==(const PluginHandle&, const PluginHandle&) = default;
};

// A message for the calling window to show.
struct PluginMessage {
    QString text;
    QString caption;
    friend bool operator==(const PluginMessage&, const PluginMessage&) = default;
};

// One place for a plug-in in a track.
struct PluginSlot {
    // The loaded plug-in that plays in the slot; resolved by the engine.
    PluginHandle effect;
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

// What the track slots need of the audio engine. Reads and writes reach it
// through their FileContext; without it the plug-in lists are empty and no bank
// is made. The slots' other operations are handed it.
class CPluginHost {
public:
    virtual ~CPluginHost() = default;

    virtual const std::vector<VstPluginInfo>& InstrumentList() const = 0;
    virtual const std::vector<VstPluginInfo>& EffectList() const = 0;

    virtual bool IsRunning() const = 0;
    virtual void StopEngine() = 0;
    virtual void StartEngine() = 0;

    // Writes the plug-in's bank as a bank chunk (LE32 length, then the image);
    // when none can be made, the empty chunk (length 0) and false.
    virtual bool SaveBankToStream(std::ostream& os, CSmpEffect& plugin) = 0;
    // Reads one bank chunk into the bank, consuming the whole chunk; 1 when the
    // image was read and checked, else 0 with the bank unchanged.
    virtual int LoadBankFromStream(std::istream& is, PluginBankImage& bank) = 0;

    // The loaded plug-in the handle names; null once it is unloaded.
    virtual CSmpEffect* ResolvePlugin(PluginHandle plugin) const = 0;
    // Loads a library for a slot: its handle and loaded index, or no handle and
    // -1, with the message of a refusal.
    virtual std::optional<PluginMessage> LoadEffect(const QString& path, PluginHandle& plugin, int& loadedIndex) = 0;
    // 1 when the slot's plug-in was loaded and is now unloaded (no slot of the
    // song holds it then), else 0.
    virtual int UnloadEffect(PluginSlot& slot) = 0;
    // Every slot's loaded index from its plug-in's place among the loaded ones.
    virtual void RebindTrackSlots() = 0;
    virtual int RebuildTrackQueues() = 0;
    // Whether the plug-in now reports the program.
    virtual bool SetPluginProgram(CSmpEffect* plugin, int program) = 0;
    // A saved bank to the plug-in; an empty one changes nothing.
    virtual void ApplyBank(CSmpEffect* plugin, const PluginBankImage& bank) = 0;
    // The name of the plug-in's current program.
    virtual QString GetProgramName(CSmpEffect* plugin) = 0;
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
    // for slot 0, effects for slots 1 to 4) whose file title equals the file title
    // of the given path, case-sensitively; -1 when none, for an empty title or
    // without a host. Folders play no part, so paths saved on Windows still match.
    static int FindPluginByTitle(const QString& path, int slot, const CPluginHost* host);

    // Puts the entry at the list index of the slot's list into the slot, or
    // empties it for -1: the list index is set first; the old plug-in is
    // unloaded and the new one loaded, with the engine stopped meanwhile and
    // started again only when it ran. A plug-in that cannot be loaded leaves the
    // slot chosen. The engine's message of a refused load, if any. A slot or list
    // index out of range raises std::out_of_range.
    std::optional<PluginMessage> SetPlugin(int slot, int listIndex, CPluginHost& host);
    // Loads the entry at the list index into the slot, keeping its list index and
    // program; the caller has stopped the engine.
    std::optional<PluginMessage> LoadSlotPlugin(int slot, int listIndex, CPluginHost& host);
    // Loads the plug-in of every slot in use, with its program and saved bank;
    // the caller has stopped the engine. A plug-in the lists do not hold empties
    // its slot, and its saved path is returned for the caller to name; the slot's
    // record and bank are kept, so that a save writes them back unchanged and a
    // later reload, once the plug-in is listed, finds it.
    std::vector<QString> ReloadPlugins(CPluginHost& host);
    // Whether the emptied slot keeps the record of a plug-in the lists did not hold.
    bool KeepsUnlistedPlugin(int slot) const { return m_unlisted.at(static_cast<std::size_t>(slot)).has_value(); }
    // The slot's loaded plug-in; null when none is loaded.
    CSmpEffect* GetSlotEffect(int slot, const CPluginHost& host) const;
    // The name of the slot's plug-in's current program; empty without one.
    QString GetSlotProgramName(int slot, CPluginHost& host) const;

    // The slot record of the score file, with the banks of the context's plug-in
    // host. The engine is stopped while the banks are made and restarted when it
    // was running.
    void WriteToFile(std::ostream& os, const midi::FileContext& context) const;
    // Every slot comes back without a loaded plug-in, and there are at least five.
    // The banks are kept whether or not the host lists their plug-ins yet (the
    // lists may still be on their way); without a host they are skipped, and
    // their slots' loaded index becomes -1.
    void ReadFromFile(std::istream& is, const midi::FileContext& context);

private:
    // Steps shared by SetPlugin and LoadSlotPlugin: the load, its handle,
    // loaded index and path into the slot.
    static std::optional<PluginMessage> LoadInto(PluginSlot& place, int slot, int listIndex, CPluginHost& host);
    void ReadSlot(std::istream& is, int slot, const midi::FileContext& context);

    // The slot's record as a song file held it; its bank stays in m_banks.
    static void WriteSlotRecord(std::ostream& os, const PluginSlot& slot, const midi::FileContext& context);
    PluginBankImage& BankOf(int slot) { return m_banks[static_cast<std::size_t>(slot)]; }

    std::int32_t m_trackIndex = -1;
    std::vector<PluginSlot> m_slots;
    // One for each slot.
    std::vector<PluginBankImage> m_banks;
    std::vector<std::optional<PluginSlot>> m_unlisted;
};
