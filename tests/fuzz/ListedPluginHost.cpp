/*
 * Answers the score-file code's plug-in calls from lists and stored bytes. Paths are sorted by
 * slot into instruments and effects; AddPlaying keeps a record and gives out a handle,
 * ResolvePlugin turns the handle into the record's address, and SaveBankToStream finds the record
 * again by that address. Loading an effect does nothing, while reading a bank from a song goes to
 * CFxBank.
 */
#include "tests/fuzz/ListedPluginHost.h"

#include "audio/FxBank.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"

#include <QFileInfo>

#include <ostream>

namespace nvfuzz {

void CListedPluginHost::ListSlotPaths(const CMusicScore& song) {
    for (int track = 0; track < song.GetTrackCount(); ++track) {
        const std::vector<PluginSlot>& places = song.GetTrack(track)->GetPluginSlots().GetSlots();
        for (std::size_t slot = 0; slot < places.size(); ++slot) {
            if (!places[slot].path.isEmpty())
                ListPlugin(places[slot].path, static_cast<int>(slot));
        }
    }
}

void CListedPluginHost::ListPlugin(const QString& path, int slot) {
    VstPluginInfo info;
    info.pathname = path;
    info.pluginname = QFileInfo(path).completeBaseName();
    info.plugintype = slot == 0 ? VstPluginInfo::kInstrument : VstPluginInfo::kEffect;
    (slot == 0 ? m_instruments : m_effects).push_back(std::move(info));
}

PluginHandle CListedPluginHost::AddPlaying(std::string bankRecord) {
    // A deque leaves its elements in place on push_back, so addresses given out earlier still
    // match. Ids are one-based: the first record's is 1.
    m_records.push_back(std::move(bankRecord));
    return PluginHandle{m_records.size()};
}

bool CListedPluginHost::SaveBankToStream(std::ostream& os, CSmpEffect& plugin) {
    for (const std::string& record : m_records) {
        // Only addresses are compared; the record is not read as a CSmpEffect.
        if (reinterpret_cast<const CSmpEffect*>(&record) == &plugin) {
            os.write(record.data(), static_cast<std::streamsize>(record.size()));
            return true;
        }
    }
    // An unknown plug-in still gets its length field, of zero, with no image after it.
    midi::CFileOperater::WriteLittleEndian32(os, 0);
    return false;
}

int CListedPluginHost::LoadBankFromStream(std::istream& is, PluginBankImage& bank) {
    return CFxBank::ReadRecordImage(is, bank);
}

CSmpEffect* CListedPluginHost::ResolvePlugin(PluginHandle plugin) const {
    if (!plugin.IsSet() || plugin.id > m_records.size())
        return nullptr;
    // A name only: the host never calls through it.
    return reinterpret_cast<CSmpEffect*>(const_cast<std::string*>(&m_records[plugin.id - 1]));
}

std::optional<PluginMessage> CListedPluginHost::LoadEffect(const QString&, PluginHandle& plugin, int& loadedIndex) {
    plugin = {};
    loadedIndex = -1;
    return std::nullopt;
}

int CListedPluginHost::UnloadEffect(PluginSlot&) { return 0; }

bool CListedPluginHost::SetPluginProgram(CSmpEffect*, int program) { return program == 0; }

void CListedPluginHost::ApplyBank(CSmpEffect*, const PluginBankImage&) {}

QString CListedPluginHost::GetProgramName(CSmpEffect*) { return {}; }

} // namespace nvfuzz
