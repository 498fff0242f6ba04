#include "model/TrackPluginSlots.h"

#include <algorithm>
#include <istream>
#include <utility>
#include <ostream>

namespace {

using midi::CFileOperater;

// The smallest slot record: program, loaded index, list index and a path count.
constexpr std::int64_t kMinSlotRecordSize = 16;

// The file title of a plug-in path. Both separators end a folder, so that paths
// saved on Windows and paths of this platform are matched by their file names.
QString FileTitle(const QString& path) {
    const qsizetype folderEnd = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    const qsizetype stop = path.lastIndexOf(u'.');
    if (stop <= folderEnd)
        return {};
    return path.mid(folderEnd + 1, stop - folderEnd - 1);
}

// Keeps the audio engine stopped while it lives, and restarts it afterwards when
// it was running, so that no plug-in chain changes under the audio thread.
class CEngineStop {
public:
    explicit CEngineStop(CPluginHost* host) : m_host(host != nullptr && host->IsRunning() ? host : nullptr) {
        if (m_host != nullptr)
            m_host->StopEngine();
    }
    ~CEngineStop() {
        if (m_host != nullptr)
            m_host->StartEngine();
    }
    CEngineStop(const CEngineStop&) = delete;
    CEngineStop& operator=(const CEngineStop&) = delete;

private:
    CPluginHost* m_host;
};

const std::vector<VstPluginInfo>& ListOf(const CPluginHost& host, int slot) {
    return slot == 0 ? host.InstrumentList() : host.EffectList();
}

// A bank chunk as the reader takes it: its length, then the image.
void WriteBankChunk(std::ostream& os, const PluginBankImage& bank) {
    CFileOperater::WriteLittleEndian32(os, static_cast<std::uint32_t>(bank.size()));
    CFileOperater::WriteBytes(os, bank.data(), bank.size());
}

void SkipBankChunk(std::istream& is) {
    const std::uint32_t length = CFileOperater::ReadLittleEndian32(is);
    if (is && CFileOperater::CountFits(is, length, 1))
        is.ignore(static_cast<std::streamsize>(length));
}

} // namespace

CTrackPluginSlots::CTrackPluginSlots() : m_slots(kSlotCount), m_banks(kSlotCount), m_unlisted(kSlotCount) {}

void CTrackPluginSlots::CopyFrom(const CTrackPluginSlots& other) {
    if (m_slots.size() < other.m_slots.size()) {
        m_slots.resize(other.m_slots.size());
        m_banks.resize(other.m_slots.size());
        m_unlisted.resize(other.m_slots.size());
    }
    std::copy(other.m_slots.begin(), other.m_slots.end(), m_slots.begin());
    std::copy(other.m_unlisted.begin(), other.m_unlisted.end(), m_unlisted.begin());
}

int CTrackPluginSlots::FindPluginByTitle(const QString& path, int slot, const CPluginHost* host) {
    if (host == nullptr || slot < 0 || slot >= kSlotCount)
        return -1;
    const QString title = FileTitle(path);
    if (title.isEmpty())
        return -1;
    const std::vector<VstPluginInfo>& list = ListOf(*host, slot);
    const auto found = std::find_if(list.begin(), list.end(), [&title](const VstPluginInfo& plugin) {
        return FileTitle(plugin.pathname) == title;
    });
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

std::optional<PluginMessage> CTrackPluginSlots::SetPlugin(int slot, int listIndex, CPluginHost& host) {
    if (m_slots.empty())
        return std::nullopt;
    PluginSlot& place = GetSlot(slot);
    place.listIndex = listIndex;
    // The user's choice replaces a plug-in kept from the file.
    m_unlisted[static_cast<std::size_t>(slot)].reset();
    if (!place.effect.IsSet() && listIndex == -1)
        return std::nullopt;
    const CEngineStop engineStop(&host);
    if (place.effect.IsSet()) {
        host.UnloadEffect(place);
        place.effect = {};
        place.program = 0;
        place.loadedIndex = -1;
        if (listIndex == -1) {
            host.RebindTrackSlots();
            return std::nullopt;
        }
    }
    std::optional<PluginMessage> message = LoadInto(place, slot, listIndex, host);
    host.RebindTrackSlots();
    host.RebuildTrackQueues();
    return message;
}

std::optional<PluginMessage> CTrackPluginSlots::LoadSlotPlugin(int slot, int listIndex, CPluginHost& host) {
    std::optional<PluginMessage> message = LoadInto(GetSlot(slot), slot, listIndex, host);
    host.RebuildTrackQueues();
    return message;
}

std::optional<PluginMessage> CTrackPluginSlots::LoadInto(PluginSlot& place, int slot, int listIndex,
                                                         CPluginHost& host) {
    const QString path = ListOf(host, slot).at(static_cast<std::size_t>(listIndex)).pathname;
    int loadedIndex = -1;
    std::optional<PluginMessage> message = host.LoadEffect(path, place.effect, loadedIndex);
    place.loadedIndex = loadedIndex;
    place.path = path;
    return message;
}

std::vector<QString> CTrackPluginSlots::ReloadPlugins(CPluginHost& host) {
    std::vector<QString> missing;
    for (int slot = 0; slot < static_cast<int>(m_slots.size()); ++slot) {
        PluginSlot& place = m_slots[static_cast<std::size_t>(slot)];
        std::optional<PluginSlot>& unlisted = m_unlisted[static_cast<std::size_t>(slot)];
        if (place.listIndex < 0 && unlisted.has_value())
            place = *std::exchange(unlisted, std::nullopt);
        if (place.listIndex < 0)
            continue;
        const int found = FindPluginByTitle(place.path, slot, &host);
        if (found < 0) {
            missing.push_back(place.path);
            place.effect = {};
            unlisted = std::exchange(place, PluginSlot());
            continue;
        }
        place.listIndex = found;
        LoadSlotPlugin(slot, found, host);
        CSmpEffect* plugin = host.ResolvePlugin(place.effect);
        if (plugin == nullptr)
            continue;
        host.SetPluginProgram(plugin, place.program);
        host.ApplyBank(plugin, BankOf(slot));
    }
    return missing;
}

CSmpEffect* CTrackPluginSlots::GetSlotEffect(int slot, const CPluginHost& host) const {
    const PluginSlot& place = GetSlot(slot);
    return place.loadedIndex < 0 ? nullptr : host.ResolvePlugin(place.effect);
}

QString CTrackPluginSlots::GetSlotProgramName(int slot, CPluginHost& host) const {
    CSmpEffect* plugin = GetSlotEffect(slot, host);
    return plugin == nullptr ? QString() : host.GetProgramName(plugin);
}

void CTrackPluginSlots::WriteToFile(std::ostream& os, const midi::FileContext& context) const {
    CPluginHost* host = context.pluginHost;
    const CEngineStop engineStop(host);
    WriteLittleEndian32(os, static_cast<std::uint32_t>(m_slots.size()));
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        const std::optional<PluginSlot>& unlisted = m_unlisted[i];
        if (!m_slots[i].IsInUse() && unlisted.has_value()) {
            // As it was read, with the bank it came with.
            WriteSlotRecord(os, *unlisted, context);
            if (unlisted->loadedIndex >= 0)
                WriteBankChunk(os, m_banks[i]);
            continue;
        }
        const PluginSlot& slot = m_slots[i];
        WriteSlotRecord(os, slot, context);
        if (slot.loadedIndex < 0)
            continue;
        // The reader expects a bank chunk here: without a plug-in it is left
        // empty, which reads back as an empty bank; the host writes the empty
        // chunk itself for a plug-in of which no bank can be made.
        CSmpEffect* plugin = host == nullptr ? nullptr : host->ResolvePlugin(slot.effect);
        if (plugin == nullptr)
            WriteLittleEndian32(os, 0);
        else
            host->SaveBankToStream(os, *plugin);
    }
}

void CTrackPluginSlots::WriteSlotRecord(std::ostream& os, const PluginSlot& slot, const midi::FileContext& context) {
    WriteInt32(os, slot.program);
    WriteInt32(os, slot.loadedIndex);
    WriteInt32(os, slot.listIndex);
    WriteString(os, slot.path, false, context.codePage);
}

void CTrackPluginSlots::ReadFromFile(std::istream& is, const midi::FileContext& context) {
    const std::uint32_t count = ReadLittleEndian32(is);
    if (!is || !CountFits(is, count, kMinSlotRecordSize))
        return;
    // The engine and the output port address slots 0 to 4 of every track, so a
    // record with fewer slots leaves the missing ones empty.
    const std::size_t slotCount = std::max<std::size_t>(count, kSlotCount);
    m_slots.assign(slotCount, PluginSlot());
    m_banks.assign(slotCount, PluginBankImage());
    m_unlisted.assign(slotCount, std::nullopt);
    for (std::uint32_t i = 0; i < count && is; ++i)
        ReadSlot(is, static_cast<int>(i), context);
}

void CTrackPluginSlots::ReadSlot(std::istream& is, int index, const midi::FileContext& context) {
    PluginSlot& slot = m_slots[static_cast<std::size_t>(index)];
    ReadInt32(is, slot.program);
    ReadInt32(is, slot.loadedIndex);
    ReadInt32(is, slot.listIndex);
    slot.path = ReadString(is, false, context.codePage);
    if (!is || slot.loadedIndex < 0)
        return;
    if (context.pluginHost != nullptr) {
        context.pluginHost->LoadBankFromStream(is, BankOf(index));
        return;
    }
    SkipBankChunk(is);
    slot.loadedIndex = -1;
}
