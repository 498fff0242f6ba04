/*
 * Runs plug-in checks and bulk loads against the engine. ShowEffectEditor records the index that
 * SetTestPluginProgram later acts on; the other operations don't touch that state. Texts are asked
 * through the plug-in's dispatcher under its lock and returned decoded. The loaders take their
 * plug-ins from the instrument list, from a profile or from the paths in a track's slots, and pass
 * over an entry that fails to load instead of stopping.
 */
#include "audio/PluginTestOps.h"

#include "audio/PluginBanks.h"
#include "audio/PluginText.h"
#include "audio/VstManager.h"
#include "platform/PathUtils.h"
#include "texts/LangTexts.h"

#include <QFile>
#include <QSettings>

#include <map>

CPluginTestOps::CPluginTestOps(CVstManager& engine,
                               std::function<std::unique_ptr<CEffectEditorWindow>()> makeEditorWindow,
                               std::function<int(int track)> trackChannel)
    : m_engine(engine), m_makeEditorWindow(std::move(makeEditorWindow)), m_trackChannel(std::move(trackChannel)) {}

CPluginTestOps::~CPluginTestOps() = default;

void CPluginTestOps::ShowEffectEditor(int loadedIndex) {
    // Recorded before the lookup, so an index without a plug-in or an editor still becomes the one
    // SetTestPluginProgram uses.
    m_testPluginIndex = loadedIndex;
    CSmpEffect* plugin = m_engine.PluginAt(loadedIndex);
    if (plugin == nullptr)
        return;
    vst2::ERect* rect = nullptr;
    // The plug-in answers with a pointer to a rectangle of its own; rect stays null when it leaves
    // the question unanswered, and no window is made then.
    plugin->Dispatcher(vst2::effEditGetRect, 0, 0, &rect);
    if (rect == nullptr || !m_makeEditorWindow)
        return;
    // The window of the last editor shown is let go only now.
    m_editorWindow = m_makeEditorWindow();
    if (m_editorWindow != nullptr)
        m_editorWindow->RunModal(*plugin, loadedIndex);
}

QString CPluginTestOps::GetEffectDisplayName(int loadedIndex) {
    CSmpEffect* plugin = m_engine.PluginAt(loadedIndex);
    if (plugin == nullptr)
        return {};
    // One buffer for the three answers: a plug-in that gives none of a text
    // leaves the one before it.
    PluginTextBuffer name{};
    // Keeps the questions from running alongside the renderer's audio call, which takes the same
    // lock.
    std::lock_guard lock(plugin->Lock());
    for (const vst2::EffectOpcode question : {vst2::effGetProductString, vst2::effGetEffectName, vst2::effGetVendorString}) {
        plugin->Dispatcher(question, 0, 0, name.data());
        // A plug-in may fill all 256 bytes without a terminator, and FromPluginText measures the
        // text with strlen.
        name.back() = '\0';
    }
    return FromPluginText(name.data());
}

PluginMessage CPluginTestOps::ShowLoadedPlugins() const {
    QString text;
    for (int i = 0; i < m_engine.Host().GetPluginCount(); ++i) {
        const CSmpEffect& plugin = *m_engine.Host().GetPlugin(i);
        // The address as the system's "%p" gives it: 16 hexadecimal digits in capitals.
        const QString address =
            QString::number(static_cast<qulonglong>(reinterpret_cast<std::uintptr_t>(plugin.GetAEffect())), 16)
                .toUpper()
                .rightJustified(16, QLatin1Char('0'));
        // Lines count from 1, while the host's indexes count from 0: the plug-in at index 0 is
        // listed as "1:".
        text += QString::asprintf("%d:", i + 1) + QFile::decodeName(plugin.GetPath().c_str()) +
                g_LangTexts().Row(kPluginAddressRow).arg(address) + QStringLiteral("\r\n");
    }
    return {text, g_LangTexts().Row(kLoadedPluginsCaptionRow)};
}

void CPluginTestOps::LoadAllInstruments() {
    for (const VstPluginInfo& info : m_engine.Plugins().InstrumentList()) {
        int loadedIndex = -1;
        // Entries whose plugintype is 0 or less are not loaded. A failed load is passed over, and
        // the index it would give is not kept.
        if (info.plugintype > 0)
            m_engine.LoadPlugin(info.pathname, loadedIndex, 0);
    }
    m_engine.Plugins().NameInstrumentsByFile();
    // Told after the renaming, so that whoever reads the lists on this notice finds the new names.
    m_engine.Plugins().NotifyListsChanged();
    m_engine.RebuildTrackQueues();
}

// The program names are asked for the sake of the call alone and dropped. The result comes only
// from slot 0 of the last track, and is empty when there is no track or that slot has no loaded
// instrument.
QString CPluginTestOps::QueryTrackKeyNames() {
    const std::vector<CTrackPluginSlots*> tracks = m_engine.SongTracks();
    for (CTrackPluginSlots* track : tracks) {
        for (const PluginSlot& slot : track->GetSlots())
            static_cast<void>(m_engine.GetProgramName(m_engine.ResolvePlugin(slot.effect)));
    }
    if (tracks.empty())
        return {};
    CTrackPluginSlots& last = *tracks.back();
    CSmpEffect* instrument = m_engine.ResolvePlugin(last.GetSlot(0).effect);
    if (instrument == nullptr || !instrument->IsLoaded())
        return {};
    const int channel = m_trackChannel ? m_trackChannel(last.GetTrackIndex()) : 0;
    vst2::MidiKeyName key{};
    std::lock_guard lock(instrument->Lock());
    // Key names can differ by program, so the question carries the current one; the other fields
    // stay zero, which makes it ask for key 0.
    key.thisProgramIndex = static_cast<std::int32_t>(instrument->Dispatcher(vst2::effGetProgram));
    instrument->Dispatcher(vst2::effGetMidiKeyName, channel, 0, &key);
    key.keyName[sizeof key.keyName - 1] = '\0';
    return FromPluginText(key.keyName);
}

bool CPluginTestOps::SetTestPluginProgram(int program) { return m_engine.SetEffectProgram(m_testPluginIndex, program); }

// Works in two passes: the first loads and sets up each plug-in, the second links the chains,
// since FX0_ChainTo may name FX3, which is not loaded until later. Returns how many loaded, not
// how many the profile names.
int CPluginTestOps::LoadProfilePlugins(QSettings& profile) {
    profile.beginGroup(QString::fromLatin1(kLoadSection));
    // Each plug-in needs its file key: a count past the keys names nothing more.
    const int count = static_cast<int>(
        std::min<qsizetype>(profile.value(QStringLiteral("NumLoaded"), 0).toInt(), profile.childKeys().size()));
    // Fills the number into a key name: "FX%d_File" with 2 gives "FX2_File".
    const auto key = [](const char* format, int i) { return QString::asprintf(format, i); };
    std::map<int, CSmpEffect*> byNumber;
    std::vector<std::pair<CSmpEffect*, int>> chains;
    for (int i = 0; i < count; ++i) {
        const int shellId = profile.value(key("FX%d_ID", i), 0).toInt();
        const QString file = profile.value(key("FX%d_File", i)).toString();
        int loadedIndex = -1;
        if (file.isEmpty() || !m_engine.LoadPlugin(file, loadedIndex, shellId))
            continue;
        CSmpEffect* plugin = m_engine.Host().GetPlugin(loadedIndex);
        plugin->SetProfileNumber(i);
        // Filed under the profile's number, not the host's index: if FX1 fails to load, FX2 is
        // still found as 2 although the host holds it one place earlier.
        byNumber[i] = plugin;
        // Without the key, all 16 channels pass.
        plugin->SetChannelMask(static_cast<std::uint16_t>(profile.value(key("FX%d_Channels", i), 0xffff).toUInt()));
        const QString bank = profile.value(key("FX%d_Bank", i)).toString();
        if (!bank.isEmpty())
            LoadBankFile(*plugin, NativePath(bank));
        // Chosen after the bank is loaded, because a bank brings its own programs and would undo
        // an earlier choice. Without the key the value is -1 and the program stays as it is.
        const int program = profile.value(key("FX%d_Program", i), -1).toInt();
        if (program >= 0)
            m_engine.SetPluginProgram(plugin, program);
        chains.emplace_back(plugin, profile.value(key("FX%d_ChainTo", i), -1).toInt());
    }
    profile.endGroup();
    for (const auto& [plugin, previous] : chains) {
        const auto found = byNumber.find(previous);
        // A predecessor that is negative, did not load or is the plug-in itself is ignored.
        // LinkAfter inserts directly behind the predecessor, so if FX1 and FX2 both name 0, the
        // chain becomes 0, 2, 1.
        if (previous >= 0 && found != byNumber.end() && found->second != plugin)
            plugin->LinkAfter(found->second);
    }
    return static_cast<int>(byNumber.size());
}

void CPluginTestOps::LoadTrackSlotPluginsByName(int track) {
    const std::vector<CTrackPluginSlots*> tracks = m_engine.SongTracks();
    if (track < 0 || track >= static_cast<int>(tracks.size()))
        return;
    for (int slot = 0; slot < CTrackPluginSlots::kSlotCount; ++slot) {
        // A reference, so that the load below works on the track's own slot, not on a copy.
        PluginSlot& place = tracks[static_cast<std::size_t>(track)]->GetSlot(slot);
        const int index = CTrackPluginSlots::FindPluginByTitle(place.path, slot, &m_engine);
        if (place.path.isEmpty() || index < 0)
            continue;
        // The index found above counts within the list for this slot: instruments for slot 0,
        // effects for the others. Reading the other list with it would pick an unrelated plug-in.
        const std::vector<VstPluginInfo>& list = slot == 0 ? m_engine.InstrumentList() : m_engine.EffectList();
        static_cast<void>(m_engine.LoadEffect(list[static_cast<std::size_t>(index)].pathname, place.effect, place.loadedIndex));
        // The load's result is dropped; whether the slot holds a plug-in decides if its window is
        // shown.
        if (place.effect.IsSet())
            m_engine.ShowTrackPluginWindow(track, slot);
    }
}

std::vector<QString> CPluginTestOps::ListSlotPaths() const {
    std::vector<QString> paths;
    for (const CTrackPluginSlots* track : m_engine.SongTracks()) {
        // Slots with an empty path are listed too, so a path's position still tells its track and
        // slot.
        for (const PluginSlot& slot : track->GetSlots())
            paths.push_back(slot.path);
    }
    return paths;
}
