// The engine's operations on single plug-ins.
#include "audio/VstManager.h"

#include "audio/PluginBanks.h"
#include "audio/PluginText.h"
#include "platform/PathUtils.h"
#include "texts/LangTexts.h"

#include <algorithm>

namespace {

// A shell that never ends its list is asked no further.
constexpr int kMaxShellPlugins = 4096;

} // namespace

// An index outside the loaded range gives null, including the -1 that a slot without a plug-in
// carries.
CSmpEffect* CVstManager::PluginAt(int loadedIndex) const {
    if (loadedIndex < 0 || loadedIndex >= m_host.GetPluginCount())
        return nullptr;
    return m_host.GetPlugin(loadedIndex);
}

// Returns null both for a failed load and for a refused shell; only the refusal fills the message.
// The engine is stopped for the whole attempt, and starts again afterwards if it was running.
CSmpEffect* CVstManager::LoadLibrary(const QString& path, int shellId, bool refuseShells,
                                     std::optional<EngineMessage>& message) {
    CSmpEffect* plugin = nullptr;
    WhileStopped([&] {
        plugin = m_host.LoadPlugin(NativePath(path), shellId);
        if (plugin == nullptr || !refuseShells || plugin->Dispatcher(vst2::effGetPlugCategory) != vst2::kPlugCategShell)
            return;
        // Its plug-ins are listed, though none can be chosen here.
        PluginTextBuffer name{};
        // The walk ends when the plug-in answers 0 or after kMaxShellPlugins rounds. The buffer is
        // cleared between rounds so that no name is written over the remains of a longer one.
        for (int i = 0; i < kMaxShellPlugins && plugin->Dispatcher(vst2::effShellGetNextPlugin, 0, 0, name.data()) != 0;
             ++i)
            name.fill('\0');
        // Removed before the pointer is cleared, so the caller never gets hold of the refused
        // shell. No slot refers to it yet, so the tables need no rebuild.
        m_host.RemovePlugin(plugin);
        plugin = nullptr;
        message = EngineMessage{g_LangTexts().Row(kShellRefusalRow), g_LangTexts().Row(kShellRefusalCaptionRow)};
    });
    return plugin;
}

std::optional<EngineMessage> CVstManager::LoadEffect(const QString& path, PluginHandle& plugin, int& loadedIndex) {
    std::optional<EngineMessage> message;
    CSmpEffect* loaded = LoadLibrary(path, 0, true, message);
    // Both results are overwritten even on failure, so the caller's earlier handle and index do
    // not survive a failed load.
    plugin = loaded == nullptr ? PluginHandle() : PluginHandle{loaded->GetHandleId()};
    loadedIndex = loaded == nullptr ? -1 : m_host.IndexOf(loaded);
    return message;
}

bool CVstManager::LoadPlugin(const QString& path, int& loadedIndex, int shellId,
                             std::optional<EngineMessage>* message) {
    std::optional<EngineMessage> refusal;
    CSmpEffect* plugin = LoadLibrary(path, shellId, shellId == 0, refusal);
    loadedIndex = plugin == nullptr ? -1 : m_host.IndexOf(plugin);
    // Written on success too, which clears a message left from an earlier attempt.
    if (message != nullptr)
        *message = refusal;
    return loadedIndex >= 0;
}

// The slots are cleared first, because ResolvePlugin can match a handle only while its plug-in is
// still loaded. The plug-ins go next, and the tables come last, since the old chain table may
// still point at what was removed. The caller must have stopped the engine.
void CVstManager::DropPlugins(const std::vector<CSmpEffect*>& plugins) {
    // No slot keeps a plug-in that is gone, and no chain plays one.
    for (CTrackPluginSlots* track : SongTracks()) {
        for (int slot = 0; slot < CTrackPluginSlots::kSlotCount; ++slot) {
            PluginSlot& place = track->GetSlot(slot);
            if (std::find(plugins.begin(), plugins.end(), ResolvePlugin(place.effect)) != plugins.end())
                place.effect = {};
        }
    }
    for (CSmpEffect* plugin : plugins)
        m_host.RemovePlugin(plugin);
    BuildTables();
}

int CVstManager::UnloadEffect(PluginSlot& slot) {
    CSmpEffect* plugin = ResolvePlugin(slot.effect);
    if (plugin == nullptr)
        return 0;
    WhileStopped([&] { DropPlugins({plugin}); });
    // The slot passed in need not belong to a song track, and DropPlugins clears only those, so it
    // is emptied here as well.
    slot.effect = {};
    return 1;
}

void CVstManager::UnloadAllPlugins() {
    if (m_host.GetPluginCount() == 0)
        return;
    // The pointers are collected before the first removal, so the walk does not rely on indexes
    // that removals could shift.
    std::vector<CSmpEffect*> plugins;
    for (int i = m_host.GetPluginCount() - 1; i >= 0; --i)
        plugins.push_back(m_host.GetPlugin(i));
    WhileStopped([&] { DropPlugins(plugins); });
}

std::vector<CTrackPluginSlots*> CVstManager::SongTracks() const {
    std::vector<CTrackPluginSlots*> tracks = m_services.tracks ? m_services.tracks() : std::vector<CTrackPluginSlots*>{};
    std::erase(tracks, nullptr);
    return tracks;
}

// Handles stay with their plug-ins, while indexes follow the order of loading and can move. If the
// first of three plug-ins goes, the one at index 2 is now found at 1, and its slot is corrected
// here.
void CVstManager::RebindTrackSlots() {
    for (CTrackPluginSlots* track : SongTracks()) {
        for (int slot = 0; slot < CTrackPluginSlots::kSlotCount; ++slot) {
            PluginSlot& place = track->GetSlot(slot);
            // A handle of a plug-in no longer loaded names none.
            const CSmpEffect* plugin = ResolvePlugin(place.effect);
            if (plugin == nullptr) {
                place.effect = {};
                place.program = 0;
                place.loadedIndex = -1;
                continue;
            }
            place.loadedIndex = m_host.IndexOf(plugin);
        }
    }
}

// Programs.

bool CVstManager::SetEffectProgram(int loadedIndex, int program) {
    return SetPluginProgram(PluginAt(loadedIndex), program);
}

// The plug-in is asked for its program afterwards, because it may ignore the request. The lock
// spans both calls, so no other holder of it can switch programs in between.
bool CVstManager::SetPluginProgram(CSmpEffect* plugin, int program) {
    if (plugin == nullptr || !plugin->IsLoaded())
        return program == 0;
    std::lock_guard lock(plugin->Lock());
    plugin->Dispatcher(vst2::effSetProgram, 0, program);
    return plugin->Dispatcher(vst2::effGetProgram) == program;
}

QString CVstManager::GetProgramName(CSmpEffect* plugin) {
    if (plugin == nullptr || !plugin->IsLoaded())
        return {};
    PluginTextBuffer name{};
    std::lock_guard lock(plugin->Lock());
    plugin->Dispatcher(vst2::effGetProgramName, 0, 0, name.data());
    // Ends the text inside the buffer even when the plug-in filled it to the last byte.
    name.back() = '\0';
    return FromPluginText(name.data());
}

std::vector<QString> CVstManager::ListPrograms(int loadedIndex) {
    std::vector<QString> names;
    CSmpEffect* plugin = PluginAt(loadedIndex);
    if (plugin != nullptr && plugin->GetAEffect()->numPrograms > 1) {
        // Held for the whole walk, because the fallback below really switches programs, and other
        // users of the lock must not meet the plug-in on a passing one.
        std::lock_guard lock(plugin->Lock());
        const vst2::AEffect& effect = *plugin->GetAEffect();
        const vst2::PtrInt current = plugin->Dispatcher(vst2::effGetProgram);
        const int category = (effect.flags & vst2::effFlagsIsSynth) != 0 ? 2 : 0;
        bool switched = false;
        for (int i = 0; i < effect.numPrograms; ++i) {
            PluginTextBuffer name{};
            // An answer of 0 means that the plug-in gave no name by index. It is then switched to
            // that program and asked for the current name, with the buffer cleared of anything the
            // failed call left.
            if (plugin->Dispatcher(vst2::effGetProgramNameIndexed, i, category, name.data()) == 0) {
                plugin->Dispatcher(vst2::effSetProgram, 0, i);
                switched = true;
                name.fill('\0');
                plugin->Dispatcher(vst2::effGetProgramName, 0, 0, name.data());
            }
            name.back() = '\0';
            // The number in a substitute name is the 0-based index, so an unnamed first program is
            // listed as "Program 0".
            names.push_back(name[0] == '\0' ? QString::asprintf("Program %d", i) : FromPluginText(name.data()));
        }
        // The program that was current before the walk comes back only if the fallback moved away
        // from it.
        if (switched)
            plugin->Dispatcher(vst2::effSetProgram, 0, current);
    }
    return names;
}
