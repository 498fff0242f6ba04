#pragma once

#include "audio/SmpVSTHost.h"
#include "audio/TrackRenderer.h"
#include "audio/WorkThread.h"
#include "audio/devices/DeviceRenderer.h"
#include "audio/devices/EngineAsioHost.h"
#include "audio/devices/EngineDevices.h"
#include "model/TrackPluginSlots.h"
#include "playback/MidiOutPort.h"

#include <QString>
#include <QTimer>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class COutputStage;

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
// scaled by the output stage's master level and mute. Devices are named with a
// kind prefix ("MME: " a wave device, "ASIO: " the ASIO host, "DS: " nothing
// yet; no prefix: a wave device of that name). The output clocks the render:
// the wave output's returned blocks or JACK's cycle; a capture device opens
// only when a loaded instrument takes input.
//
// Threads:
// - The user-interface thread (the one that built the engine) opens and
//   closes devices, starts and stops the engine, loads and unloads, builds the
//   chain table and the queues (only while stopped and no message is on its
//   way in, see below), and runs the idle timer.
// - The clock's thread (timed messages) and the user-interface thread
//   (at-once ones) send through RouteTrackMessage / SendTrackMessage into the
//   track queues: a single-producer ring for timed messages and a tried list
//   for at-once ones (see TrackEventQueue). A sender counts itself in and out
//   (m_sendsUnderWay) while the routing is open; the user-interface thread
//   closes the routing and waits for the count to reach 0 before it touches
//   the queues or the routes, then opens it again.
// - One audio thread renders at a time: JACK's process thread (inline), the
//   work thread (a captured block) or the wave layer's thread (a returned
//   output block); the work thread's busy flag lets one through. It reads the
//   chain table, the queues' consumer side, the output stage's atomics and the
//   output scratch buffers, which only it writes.
class CVstManager : public CPluginHost,
                    public midi::CPluginRouter,
                    public CDeviceRenderer,
                    public CBlockOutput {
public:
    enum DeviceMode { kWave = 0, kDirectSound = 1, kAsio = 2 };

    static constexpr int kBlockSizeCount = 30;
    static constexpr std::array<int, kBlockSizeCount> kBlockSizes = {
        735, 700, 630, 588, 525, 490, 450, 441, 420, 350, 315, 300, 294, 252, 245,
        225, 210, 196, 180, 175, 150, 147, 138, 122, 110, 100, 90,  80,  74,  60};
    static constexpr int kDefaultBlockIndex = 25;
    static constexpr int kSampleRate = 44100;
    // The settings section and its keys.
    static constexpr const char* kSection = "Settings";
    static constexpr const char* kWaveOutKey = "WaveOut";
    static constexpr const char* kWaveInKey = "WaveIn";
    static constexpr const char* kWaveOutBufSizeKey = "WaveOutBufSize";
    static constexpr const char* kAsioInKey = "AsioChnIn";
    static constexpr const char* kAsioOutKey = "AsioChnOut";
    // A setting is read into a buffer of this many characters, its end included.
    static constexpr int kSettingChars = 1024;
    static constexpr const char* kWaveMapper = "Wave Mapper";
    // The notice while a song's plug-ins load again.
    static constexpr const char* kPleaseWait = "请稍候...";
    // The mode the plug-in window is shown in for a track's slot.
    static constexpr int kTrackWindowMode = 5;

    struct Services {
        std::shared_ptr<mmsys::CWaveSystem> waves;
        std::shared_ptr<midi::CMidiOutputDeviceList> midiOutputs;
        // Master level and mute; null plays at full level.
        std::shared_ptr<const COutputStage> stage;
        // The clock the timed messages are due on (the MIDI output port); null
        // puts every message on the first frame of its block.
        midi::CTimeSource* clock = nullptr;
        // The open song's tracks' slots, in track order (track 0 first).
        std::function<std::vector<CTrackPluginSlots*>()> tracks;
        // Null shows nothing.
        CEngineWindows* windows = nullptr;
        // The JACK client name of the ASIO host.
        std::string asioClientName = "Notavera-ASIO";
    };

    explicit CVstManager(Services services);
    ~CVstManager() override;
    CVstManager(const CVstManager&) = delete;
    CVstManager& operator=(const CVstManager&) = delete;

    // Opens the devices the settings name and starts the engine; once, after
    // the main window shows. The plug-in lists come later. Returns 1.
    int Init();
    // The clock the timed messages are due on; set while the engine is stopped.
    void SetClock(midi::CTimeSource* clock) { m_services.clock = clock; }

    // 1 when the device opened.
    int OpenOutputDevice(const QString& name, int blockSize);
    // 1 when the device opened (a wave input opens only while a loaded
    // instrument takes input); 0 for "ASIO: " and "DS: ".
    int OpenInputDevice(const QString& name, int blockSize);

    // CPluginHost
    const std::vector<VstPluginInfo>& InstrumentList() const override { return m_instruments; }
    const std::vector<VstPluginInfo>& EffectList() const override { return m_effects; }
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
    int RebuildTrackQueues();
    // Empties every queue. Returns 1.
    int ClearTrackQueues();
    int GetQueueCount() const { return m_renderer.GetQueueCount(); }

    // CBlockOutput: the rendered block, scaled, to the active output.
    void WriteOutputBlock(const float* const* buffers, int frames) override;

    // CDeviceRenderer
    bool RenderNow(const float* const input[2], int frames, std::uint32_t stamp) override;
    bool QueueInput(const float* const input[2], int frames, std::uint32_t stamp) override;
    bool IsBusy() const override { return m_work.IsBusy(); }
    int BlockFrames() const override { return m_host.GetBlockSize(); }
    void PlayLive(const CMidiDeviceMsg& message) override { m_host.QueueIncomingMessage(message); }

    // The ASIO host's stereo pairs; the lists stay as they are without a driver.
    void ListAsioChannelPairs(std::vector<QString>& inputs, std::vector<QString>& outputs) const;
    // 1 with a loaded driver.
    int SelectAsioChannels(const QString& inputName, const QString& outputName);
    // 1-based pairs; 0 for every channel of the side.
    void SetAsioChannelPairs(int inputPair, int outputPair);
    // The JACK stand-in has no control panel: the rate is read again.
    void ShowAsioControlPanel();

    // The plug-ins of every track of a song just opened.
    void ReloadTrackPlugins();
    void ShowTrackPluginWindow(int track, int slot);

    int GetBlockSizeIndex() const { return m_blockIndex; }
    void SetBlockSizeIndex(int index);
    int GetBlockSize() const { return kBlockSizes[static_cast<std::size_t>(m_blockIndex)]; }
    DeviceMode GetOutputMode() const { return m_outputMode; }
    DeviceMode GetInputMode() const { return m_inputMode; }
    const QString& GetOutputName() const { return m_outputName; }
    // The wave device the input would capture from; empty for none.
    const QString& GetInputName() const { return m_inputName; }
    // The idle timer's period in milliseconds; 0 before the first start.
    int GetIdlePeriodMs() const { return m_idleTimer.isActive() ? m_idleTimer.interval() : 0; }
    // The idle calls the timer gave so far.
    int CountIdleRounds() const { return m_idleRounds; }

    CSmpVSTHost& Host() { return m_host; }
    CTrackRenderer& Renderer() { return m_renderer; }
    CEngineDevices& Devices() { return m_devices; }
    CSpecAsioHost& Asio() { return m_asio; }

    // What a name of a device stands for: its kind, and the device name after the prefix.
    struct DeviceName {
        DeviceMode mode;
        QString device;
    };
    static DeviceName ParseDeviceName(const QString& name);
    // A "Settings" value cut to what its buffer holds; the default when absent.
    static QString ReadSetting(const char* key, const QString& fallback);

private:
    void OnIdle();
    // Closes the routing and waits for the senders under way; reopens at the end of the scope.
    class CRoutingPause;
    // The chain table and the queues of the song's tracks, the routes with them.
    void BuildTables();
    // Whether a loaded instrument takes input.
    bool NeedsCapture() const;
    void StartCapture();
    midi::ClockTime BlockStart(int frames);
    bool Render(const float* const input[2], int frames, bool now);
    // Stops the engine, runs the change, starts it again when it ran.
    template <typename Change> void WhileStopped(Change change);

    Services m_services;
    const std::thread::id m_owner;
    CSmpVSTHost m_host;
    CTrackRenderer m_renderer{m_host, *this};
    CWorkThread m_work{m_renderer};
    CEngineDevices m_devices;
    CSpecAsioHost m_asio;
    QTimer m_idleTimer;
    int m_idleRounds = 0;

    bool m_initialised = false;
    bool m_running = false;
    DeviceMode m_inputMode = kWave;
    DeviceMode m_outputMode = kWave;
    int m_blockIndex = kDefaultBlockIndex;
    QString m_outputName;
    QString m_inputName;
    std::vector<VstPluginInfo> m_instruments;
    std::vector<VstPluginInfo> m_effects;

    // Per track: 1 when its instrument slot holds a loaded plug-in, 2 when only
    // another slot does, 0 none. Read by senders, written while routing is closed.
    std::vector<std::uint8_t> m_routes;
    std::atomic<bool> m_routing{true};
    std::atomic<int> m_sendsUnderWay{0};

    // The audio thread's: the block scaled for its device.
    std::vector<float> m_scaled[2];
};
