#include "model/TrackPluginSlots.h"

#include <algorithm>
#include <istream>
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

void SkipBankChunk(std::istream& is) {
    const std::uint32_t length = CFileOperater::ReadLittleEndian32(is);
    if (is && CFileOperater::CountFits(is, length, 1))
        is.ignore(static_cast<std::streamsize>(length));
}

} // namespace

CTrackPluginSlots::CTrackPluginSlots() : m_slots(kSlotCount) {}

void CTrackPluginSlots::CopyFrom(const CTrackPluginSlots& other) {
    if (m_slots.size() < other.m_slots.size())
        m_slots.resize(other.m_slots.size());
    std::copy(other.m_slots.begin(), other.m_slots.end(), m_slots.begin());
}

int CTrackPluginSlots::FindPluginByTitle(const QString& path, int slot, const CPluginHost* host) {
    if (host == nullptr || slot < 0 || slot >= kSlotCount)
        return -1;
    const std::vector<VstPluginInfo>& list = slot == 0 ? host->InstrumentList() : host->EffectList();
    const QString title = FileTitle(path);
    const auto found = std::find_if(list.begin(), list.end(), [&title](const VstPluginInfo& plugin) {
        return plugin.pathname.contains(title, Qt::CaseSensitive);
    });
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

void CTrackPluginSlots::WriteToFile(std::ostream& os, const midi::FileContext& context) const {
    CPluginHost* host = context.pluginHost;
    const CEngineStop engineStop(host);
    WriteLittleEndian32(os, static_cast<std::uint32_t>(m_slots.size()));
    for (const PluginSlot& slot : m_slots) {
        WriteInt32(os, slot.program);
        WriteInt32(os, slot.loadedIndex);
        WriteInt32(os, slot.listIndex);
        WriteString(os, slot.path, false, context.codePage);
        if (slot.loadedIndex < 0)
            continue;
        // The reader expects a bank chunk here: one that cannot be made is left
        // empty, which reads back as an empty bank.
        if (host == nullptr || slot.effect == nullptr || !host->SaveBankToStream(os, *slot.effect))
            WriteLittleEndian32(os, 0);
    }
}

void CTrackPluginSlots::ReadFromFile(std::istream& is, const midi::FileContext& context) {
    const std::uint32_t count = ReadLittleEndian32(is);
    if (!is || !CountFits(is, count, kMinSlotRecordSize))
        return;
    // The engine and the output port address slots 0 to 4 of every track, so a
    // record with fewer slots leaves the missing ones empty.
    m_slots.assign(std::max<std::size_t>(count, kSlotCount), PluginSlot());
    m_banks.fill({});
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
    CPluginHost* host = context.pluginHost;
    if (host != nullptr && FindPluginByTitle(slot.path, index, host) >= 0) {
        host->LoadBankFromStream(is, m_banks[static_cast<std::size_t>(index)]);
        return;
    }
    SkipBankChunk(is);
    slot.loadedIndex = -1;
}
