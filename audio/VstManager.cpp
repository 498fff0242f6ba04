/*
 * Runs the audio engine: it starts and stops rendering, builds the track queues and routes from
 * the song's plug-in slots, and passes track messages into those queues. A message enters at
 * RouteTrackMessage, which looks up the track's route, and goes on through SendTrackMessage into
 * the queue the renderer reads. Changes to plug-ins or tables follow one order: WhileStopped shuts
 * the render gate, BuildTables holds off the senders while it replaces queues and routes, and the
 * engine starts again if it ran before.
 */
#include "audio/VstManager.h"

#include "audio/PluginBanks.h"

#include "model/FileOperater.h"
#include "playback/MidiDevice.h"
#include "playback/WaveDriver.h"
#include "playback/mixer/OutputStage.h"
#include "texts/LangTexts.h"

#include <QSettings>

#include <algorithm>
#include <istream>
#include <sstream>

// Closes the routing to senders and waits for those under way, so that the
// queues and the routes may change; opens it again at the end.
class CVstManager::CRoutingPause {
public:
    explicit CRoutingPause(CVstManager& engine) : m_engine(engine) {
        // The flag falls before the count is read, while a sender raises the count before it reads
        // the flag. Whichever comes first, either the sender sees the closed flag or this loop
        // sees the sender and waits.
        m_engine.m_routing.store(false);
        while (m_engine.m_sendsUnderWay.load() != 0)
            std::this_thread::yield();
    }
    // Opens the routing unconditionally, so pauses must not be nested: the end of an inner one
    // would let senders in while the outer one still changes the queues.
    ~CRoutingPause() { m_engine.m_routing.store(true); }
    CRoutingPause(const CRoutingPause&) = delete;
    CRoutingPause& operator=(const CRoutingPause&) = delete;

private:
    CVstManager& m_engine;
};

// The constructing thread becomes m_owner, the one thread that SendTrackMessage lets rebuild the
// queues.
CVstManager::CVstManager(Services services)
    : m_services(std::move(services)), m_owner(std::this_thread::get_id()),
      m_render(m_host, m_work, m_services.stage, m_deviceControl), m_catalog(m_services),
      m_deviceControl(m_services, *this, m_render),
      m_testOps(*this, m_services.makeEditorWindow, m_services.trackChannel) {
    m_render.SetClock(m_services.clock);
    QObject::connect(&m_idleTimer, &QTimer::timeout, &m_idleTimer, [this] { OnIdle(); });
    Devices().WaveOut().SetSoundFile(&m_soundFile);
}

CVstManager::~CVstManager() {
    StopEngine();
    m_idleTimer.stop();
    // The devices go before the work thread they hand blocks to.
    m_deviceControl.Close();
    m_work.Close();
}

bool CVstManager::StartSoundFile() {
    if (!m_soundFile.Open(audio::SoundFilePath(), audio::EngineWaveFormat()))
        return false;
    m_soundFile.SetRecording(true);
    return true;
}

void CVstManager::StopSoundFile() { m_soundFile.Close(); }

int CVstManager::Init() {
    // A repeated call still answers 1, but neither opens the devices nor starts the listing a
    // second time.
    if (m_initialised)
        return 1;
    m_initialised = true;
    m_deviceControl.OpenStartupDevices();
    StartEngine();
    m_catalog.StartPluginListing();
    return 1;
}

// Looks at the inputs of each chain's instrument only, not at those of its effects; an empty chain
// table needs no capture.
bool CVstManager::NeedsCapture() const {
    return std::any_of(m_renderer.GetChainTable().begin(), m_renderer.GetChainTable().end(),
                       [](const TrackChain& chain) { return chain.instrument->GetAEffect()->numInputs > 0; });
}

void CVstManager::StartEngine() {
    if (m_running)
        return;
    m_idleTimer.start(m_deviceControl.IdlePeriodMs());
    // The time is reset before the gate opens, so the first block let through already counts from
    // the new start.
    m_host.ResetTime();
    m_running = true;
    m_render.OpenGate(true);
    m_deviceControl.StartStreamsIfNeeded();
}

void CVstManager::ApplyDeviceFormat(double sampleRate, int hostBlock) {
    // Uses the gate rather than StopEngine, so m_running and the host's time stay as they are. The
    // gate's earlier state is put back at the end, which keeps a stopped engine silent. A value of
    // 0 or less leaves its setting alone: (48000, 0) changes the sample rate and keeps the block
    // size.
    const bool wasOpen = m_render.CloseGate();
    if (sampleRate > 0)
        m_host.SetSampleRate(sampleRate);
    if (hostBlock > 0)
        m_host.SetBlockSize(hostBlock);
    m_render.OpenGate(wasOpen);
}

void CVstManager::ChangeSampleRate(double sampleRate) {
    // A running engine goes through a full stop and start here, so the host's time is reset as
    // well.
    WhileStopped([&] { m_host.SetSampleRate(sampleRate); });
}

void CVstManager::StopEngine() {
    if (!m_running)
        return;
    // The idle timer goes on at its period: plug-ins keep their idle calls.
    m_render.CloseGate();
    m_running = false;
}

void CVstManager::OnIdle() {
    ++m_idleRounds;
    m_host.IdleAll();
}

bool CVstManager::SaveBankToStream(std::ostream& os, CSmpEffect& plugin) {
    return ::SaveBankToStream(os, plugin) == BankOutcome::kDone;
}

void CVstManager::ApplyBank(CSmpEffect* plugin, const PluginBankImage& bank) {
    if (plugin == nullptr || bank.empty())
        return;
    // The image read back as the song's record it came from.
    std::stringstream record;
    // The bank's size goes in front as four bytes, lowest first: an image of 300 bytes begins with
    // 2C 01 00 00.
    midi::CFileOperater::WriteLittleEndian32(record, static_cast<std::uint32_t>(bank.size()));
    midi::CFileOperater::WriteBytes(record, bank.data(), bank.size());
    CFxBank fxb;
    // A record that does not load leaves the plug-in as it was, and the caller is not told.
    if (fxb.LoadFromStream(record) == 1)
        ::ApplyBank(*plugin, fxb);
}

int CVstManager::LoadBankFromStream(std::istream& is, PluginBankImage& bank) {
    return CFxBank::ReadRecordImage(is, bank);
}

void CVstManager::BuildTables() {
    const CRoutingPause pause(*this);
    std::vector<CTrackPluginSlots*> tracks = m_services.tracks ? m_services.tracks() : std::vector<CTrackPluginSlots*>{};
    const std::vector<const CTrackPluginSlots*> constTracks(tracks.begin(), tracks.end());
    m_renderer.RebuildTrackQueues(static_cast<int>(tracks.size()));
    m_renderer.BuildChainTable(constTracks);
    m_routes.assign(tracks.size(), 0);
    for (std::size_t track = 0; track < tracks.size(); ++track) {
        const std::vector<PluginSlot>& trackSlots = tracks[track]->GetSlots();
        // A handle that resolves is not enough; the slot needs a loaded index too. After a reload
        // RebindTrackSlots therefore has to run before the tables are built.
        const auto loaded = [this](const PluginSlot& slot) {
            return ResolvePlugin(slot.effect) != nullptr && slot.loadedIndex != -1;
        };
        // The first slot decides between the two routes: slots (loaded, empty) give 1, (empty,
        // loaded) give 2 and (empty, empty) give 0. RouteTrackMessage takes over only route 1 and
        // leaves the others to the MIDI device, though a direct SendTrackMessage can still queue
        // for route 2.
        if (!trackSlots.empty() && loaded(trackSlots.front()))
            m_routes[track] = 1;
        else if (std::any_of(trackSlots.begin(), trackSlots.end(), loaded))
            m_routes[track] = 2;
        // Every track with a loaded slot queues its messages; the render
        // drops those of tracks that have no chain.
        if (m_routes[track] != 0)
            m_renderer.GetQueue(static_cast<int>(track))->Prepare();
    }
}

int CVstManager::RebuildTrackQueues() {
    WhileStopped([this] { BuildTables(); });
    return 1;
}

int CVstManager::ClearTrackQueues() {
    // Fresh queues are empty ones; the renderer's own drop does the same per block.
    return RebuildTrackQueues();
}

midi::CPluginRouter::Route CVstManager::RouteTrackMessage(std::uint32_t message, int track, int noteOff,
                                                          midi::ClockTime due) {
    // Counted in before the flag and m_routes are read, since BuildTables may reallocate the
    // routes as soon as it sees a count of 0. While the routing is closed, the message goes to the
    // MIDI device.
    ++m_sendsUnderWay;
    const bool routed = m_routing.load() && track >= 0 && track < static_cast<int>(m_routes.size()) &&
                        m_routes[static_cast<std::size_t>(track)] == 1;
    --m_sendsUnderWay;
    if (!routed)
        return kToDevice;
    SendTrackMessage(message, track, noteOff, due);
    return kHandled;
}

bool CVstManager::SendTrackMessage(std::uint32_t message, int track, int /*noteOff*/, midi::ClockTime due) {
    // A track beyond the queues has them built again, by the thread that owns
    // them; a sender on another thread finds it has no loaded slot.
    if (track >= m_renderer.GetQueueCount() && std::this_thread::get_id() == m_owner)
        RebuildTrackQueues();
    // Counted in only after a possible rebuild, and RouteTrackMessage counts itself out before it
    // calls here. A rebuild waits for the count to reach 0, so a thread still counted in would
    // wait for itself forever.
    ++m_sendsUnderWay;
    bool queued = false;
    if (m_routing.load()) {
        TrackEventQueue* queue = m_renderer.GetQueue(track);
        // The queue of a track without a loaded slot was not prepared by BuildTables, so its
        // message is turned down here.
        if (queue != nullptr && queue->IsPrepared()) {
            // A note-on of velocity 0 becomes a note-off of velocity 64.
            const std::uint32_t value = CMidiDeviceMsg(message).GetValue();
            queued = due.IsSet() ? queue->SendAt(value, due) : queue->Send(value);
        }
    }
    --m_sendsUnderWay;
    return queued;
}

std::vector<QString> CVstManager::ReloadTrackPlugins() {
    if (m_services.windows != nullptr)
        m_services.windows->ShowNotice(g_LangTexts().Row(kPleaseWaitRow));
    std::vector<QString> missing;
    // The order matters: the slots get their plug-ins, then their loaded indexes, and only then
    // can BuildTables tell which slots are loaded. A LoadEffect made inside finds the engine
    // already stopped, so its own WhileStopped does not start it halfway through.
    WhileStopped([&] {
        for (CTrackPluginSlots* track : SongTracks()) {
            std::vector<QString> found = track->ReloadPlugins(*this);
            missing.insert(missing.end(), found.begin(), found.end());
        }
        RebindTrackSlots();
        BuildTables();
    });
    if (m_services.windows != nullptr) {
        m_services.windows->SetCurrentTrackRow(0);
        m_services.windows->ShowNotice({});
    }
    return missing;
}

void CVstManager::ShowTrackPluginWindow(int track, int slot) {
    if (m_services.windows == nullptr)
        return;
    m_services.windows->ShowPluginWindow(track, slot, kTrackWindowMode);
    m_services.windows->MarkPlayListsDirty();
}
