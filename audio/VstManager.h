#pragma once

#include "audio/EngineDeviceControl.h"
#include "audio/EngineRender.h"
#include "audio/PluginCatalog.h"
#include "audio/PluginTestOps.h"
#include "audio/SmpVSTHost.h"
#include "audio/TrackRenderer.h"
#include "audio/WorkThread.h"
#include "audio/soundfiles/WriteSoundFile.h"
#include "model/TrackPluginSlots.h"
#include "playback/MidiOutPort.h"

#include <QString>
#include <QTimer>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class COutputStage;

// A message the engine leaves for the calling window to show.
using EngineMessage = PluginMessage;

// The windows the engine shows through the frame: the notice window while the
// plug-ins of a song load, the plug-in window of a track's slot, and the
// tracks manager's current row.
class CEngineWindows {
public:
    virtual ~CEngineWindows() = default;
    // An empty text hides the notice window.
    virtual void ShowNotice(const QString& text) = 0;
    virtual void ShowPluginWindow(int track, int slot, int mode) = 0;
    virtual void SetCurrentTrackRow(int row) = 0;
    // The play lists are built again before the next play.
    virtual void MarkPlayListsDirty() = 0;
};

// The audio engine: the tracks whose instrument slot holds a plug-in play
// through it instead of the MIDI output. The output port hands their messages
// here (RouteTrackMessage); each block the output device asks for renders the
// chains of all tracks (see CTrackRenderer) and goes back to that device,
// scaled by the output stage's master level and mute. Its devices are opened
// and started by its device control (see CEngineDeviceControl), its plug-in
// lists kept by its catalog (see CPluginCatalog).
//
// Threads:
// - The user-interface thread (the one that built the engine) starts and
//   stops the engine, loads and unloads, builds the chain table and the
//   queues (only while stopped and no message is on its way in, see below),
//   and runs the idle timer. It never touches a device: the device control's
//   thread does, and hands the block size and the sample rate back to it
//   (ApplyDeviceFormat). Stopping the engine closes the render gate and waits
//   for the renders under way; the devices go on, rendering silence.
// - The clock's thread (timed messages) and the user-interface thread
//   (at-once ones) send through RouteTrackMessage / SendTrackMessage into the
//   track queues: a single-producer ring for timed messages and a tried list
//   for at-once ones (see TrackEventQueue). A sender counts itself in and out
//   (m_sendsUnderWay) while the routing is open; the user-interface thread
//   closes the routing and waits for the count to reach 0 before it touches
//   the queues or the routes, then opens it again.
// - One audio thread renders at a time (see CEngineRender); it reads the
//   chain table and the queues' consumer side.
// - The plug-in lists' worker (started by Init) belongs to the plug-in
//   catalog (see CPluginCatalog) and touches nothing of the engine.
class CVstManager : public CPluginHost, public midi::CPluginRouter, public CDeviceClient {
public:
    // The notice while a song's plug-ins load again: "Please wait...".
    static constexpr int kPleaseWaitRow = 1340;
    // The mode the plug-in window is shown in for a track's slot.
    static constexpr int kTrackWindowMode = 5;

    // The plug-in lists' and the devices' services, then the engine's own.
    struct Services : CPluginCatalog::Services, CEngineDeviceControl::Services {
        // Master level and mute; null plays at full level.
        std::shared_ptr<const COutputStage> stage;
        // The clock the timed messages are due on (the MIDI output port); null
        // puts every message on the first frame of its block.
        midi::CTimeSource* clock = nullptr;
        // The open song's tracks' slots, in track order (track 0 first).
        std::function<std::vector<CTrackPluginSlots*>()> tracks;
        // Null shows nothing.
        CEngineWindows* windows = nullptr;
        // A track's MIDI channel, 0-based.
        std::function<int(int track)> trackChannel;
        // Makes the window a plug-in's editor runs in; null shows none.
        std::function<std::unique_ptr<CEffectEditorWindow>()> makeEditorWindow;
    };

    // The texts of the engine's messages.
    static constexpr int kShellRefusalRow = 1584;
    static constexpr int kShellRefusalCaptionRow = 1271;

    explicit CVstManager(Services services);
    ~CVstManager() override;
    CVstManager(const CVstManager&) = delete;
    CVstManager& operator=(const CVstManager&) = delete;

    // Starts the engine and has the device thread open the devices the
    // settings name; once, after the main window shows. The plug-in lists come
    // later, from a worker (the list file when "VST_AUTO_CHECK" is off and the
    // file exists, else a scan). Returns 1.
    int Init();
    // The devices: which are open, their settings, their streams.
    CEngineDeviceControl& DeviceControl() { return m_deviceControl; }
    const CEngineDeviceControl& DeviceControl() const { return m_deviceControl; }
    // The plug-in folders and lists.
    CPluginCatalog& Plugins() { return m_catalog; }
    const CPluginCatalog& Plugins() const { return m_catalog; }
    // The plug-in test panel's operations.
    CPluginTestOps& TestOps() { return m_testOps; }

    // Loads a library for a track slot: the plug-in's handle and its loaded
    // index, or no handle and -1. A shell of several plug-ins is refused with the message.
    std::optional<EngineMessage> LoadEffect(const QString& path, PluginHandle& plugin, int& loadedIndex) override;
    // The test panel's load, which may name one plug-in of a shell by its ID
    // (0: a shell is refused as by LoadEffect). Whether it loaded.
    bool LoadPlugin(const QString& path, int& loadedIndex, int shellId, std::optional<EngineMessage>* message = nullptr);
    // 1 when the slot's plug-in was loaded and is now unloaded (the slot then
    // holds none), else 0.
    int UnloadEffect(PluginSlot& slot) override;
    // Unloads every loaded plug-in, last first.
    void UnloadAllPlugins();
    // Every slot's loaded index from its plug-in's place among the loaded ones.
    void RebindTrackSlots() override;
    // Whether the plug-in now reports the program; without a plug-in at the
    // index, true only for program 0.
    bool SetEffectProgram(int loadedIndex, int program);
    bool SetPluginProgram(CSmpEffect* plugin, int program) override;
    void ApplyBank(CSmpEffect* plugin, const PluginBankImage& bank) override;
    QString GetProgramName(CSmpEffect* plugin) override;
    CSmpEffect* ResolvePlugin(PluginHandle plugin) const override { return m_host.FindByHandle(plugin.id); }
    // The names of the plug-in's programs (a program without a name is
    // "Program n"); none for a plug-in with fewer than two programs.
    std::vector<QString> ListPrograms(int loadedIndex);

    // The engine's sound recorded into "SOUND.WAV" in the program folder,
    // 44,100 Hz 16-bit stereo: every block the wave output plays back. A start
    // on an open file closes it first; false when the file cannot be made.
    bool StartSoundFile();
    void StopSoundFile();
    audio::CWriteSoundFile& SoundFile() { return m_soundFile; }

    // The idle timer's work, run once.
    void RunIdleOnce() { OnIdle(); }
    // The clock the timed messages are due on; set while the engine is stopped.
    void SetClock(midi::CTimeSource* clock) { m_render.SetClock(clock); }

    // CPluginHost
    const std::vector<VstPluginInfo>& InstrumentList() const override { return m_catalog.InstrumentList(); }
    const std::vector<VstPluginInfo>& EffectList() const override { return m_catalog.EffectList(); }
    bool IsRunning() const override { return m_running; }
    void StartEngine() override;
    void StopEngine() override;
    bool SaveBankToStream(std::ostream& os, CSmpEffect& plugin) override;
    int LoadBankFromStream(std::istream& is, PluginBankImage& bank) override;

    // midi::CPluginRouter: queued when the track has a loaded plug-in.
    Route RouteTrackMessage(std::uint32_t message, int track, int noteOff, midi::ClockTime due) override;
    // Queues one message of a track with a loaded slot, due at the instant
    // (none: the next block's first frame). A note-on of velocity 0 is queued
    // as a note-off. False when nothing was queued.
    bool SendTrackMessage(std::uint32_t message, int track, int noteOff, midi::ClockTime due = {});
    // One empty queue per track of the song; the chain table built again. Returns 1.
    int RebuildTrackQueues() override;
    // Empties every queue. Returns 1.
    int ClearTrackQueues();
    int GetQueueCount() const { return m_renderer.GetQueueCount(); }

    // The plug-ins of every track of a song just opened, loaded with the engine
    // stopped behind the notice window. The saved paths of the plug-ins the lists
    // do not hold (one per slot), for the caller to name.
    std::vector<QString> ReloadTrackPlugins();
    void ShowTrackPluginWindow(int track, int slot);

    // The idle timer's period in milliseconds; 0 before the first start.
    int GetIdlePeriodMs() const { return m_idleTimer.isActive() ? m_idleTimer.interval() : 0; }
    // The idle calls the timer gave so far.
    int CountIdleRounds() const { return m_idleRounds; }

    CSmpVSTHost& Host() { return m_host; }
    CTrackRenderer& Renderer() { return m_renderer; }
    // The loaded plug-in at the index; null when none.
    CSmpEffect* PluginAt(int loadedIndex) const;
    // The song's tracks' slots.
    std::vector<CTrackPluginSlots*> SongTracks() const;
    // The devices: touched on the device thread, or while no device work is pending.
    CEngineDevices& Devices() { return m_deviceControl.Devices(); }
    CSpecAsioHost& Asio() { return m_deviceControl.Asio(); }

    // CDeviceClient
    bool NeedsCapture() const override;
    void ApplyDeviceFormat(double sampleRate, int hostBlock) override;
    void ChangeSampleRate(double sampleRate) override;

private:
    void OnIdle();
    // Closes the routing and waits for the senders under way; reopens at the end of the scope.
    class CRoutingPause;
    // The chain table and the queues of the song's tracks, the routes with them.
    void BuildTables();
    // Stops the engine, runs the change, starts it again when it ran.
    template <typename Change> void WhileStopped(Change change);
    // The load of LoadEffect and LoadPlugin; a refused shell leaves its message.
    CSmpEffect* LoadLibrary(const QString& path, int shellId, bool refuseShells, std::optional<EngineMessage>& message);
    // Unloads the plug-ins (while stopped): no slot keeps one, the tables built again.
    void DropPlugins(const std::vector<CSmpEffect*>& plugins);

    Services m_services;
    const std::thread::id m_owner;
    CSmpVSTHost m_host;
    CEngineRender m_render;
    CTrackRenderer m_renderer{m_host, m_render};
    CWorkThread m_work{m_renderer};
    // Before the devices, which write into it from their threads until they close.
    audio::CWriteSoundFile m_soundFile;
    QTimer m_idleTimer;
    int m_idleRounds = 0;

    bool m_initialised = false;
    bool m_running = false;
    CPluginCatalog m_catalog;
    // After what its devices write into and render through; closed by the destructor.
    CEngineDeviceControl m_deviceControl;
    CPluginTestOps m_testOps;

    // Per track: 1 when its instrument slot holds a loaded plug-in, 2 when only
    // another slot does, 0 none. Read by senders, written while routing is closed.
    std::vector<std::uint8_t> m_routes;
    std::atomic<bool> m_routing{true};
    std::atomic<int> m_sendsUnderWay{0};
};

template <typename Change> void CVstManager::WhileStopped(Change change) {
    const bool wasRunning = m_running;
    StopEngine();
    change();
    if (wasRunning)
        StartEngine();
}
