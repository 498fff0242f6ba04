#pragma once

#include "audio/PluginScan.h"
#include "audio/SmpVSTHost.h"
#include "audio/TrackRenderer.h"
#include "audio/WorkThread.h"
#include "audio/devices/DeviceRenderer.h"
#include "audio/devices/DeviceThread.h"
#include "audio/devices/EngineAsioHost.h"
#include "audio/devices/EngineDevices.h"
#include "audio/soundfiles/WriteSoundFile.h"
#include "model/TrackPluginSlots.h"
#include "platform/gui/UiPoster.h"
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
class QComboBox;
class QListWidget;
class QSettings;
class QWidget;

// The modal window in which a plug-in's own editor runs. The engine owns the
// last one it made.
class CEffectEditorWindow {
public:
    virtual ~CEffectEditorWindow() = default;
    virtual void RunModal(CSmpEffect& plugin, int loadedIndex) = 0;
};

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
// scaled by the output stage's master level and mute. Devices are named with a
// kind prefix ("MME: " a wave device, "ASIO: " the ASIO host, "DS: " a
// PulseAudio device by its description; no prefix: a wave device of that
// name). The output clocks the render: the wave output's returned blocks, the
// PulseAudio output's halves or JACK's cycle; a capture device opens only when
// a loaded instrument takes input, and then clocks it.
//
// Threads:
// - The user-interface thread (the one that built the engine) starts and
//   stops the engine, loads and unloads, builds the chain table and the
//   queues (only while stopped and no message is on its way in, see below),
//   and runs the idle timer. It never touches a device: it asks the device
//   thread and takes the answers through the poster (Init, RequestDevices,
//   ListDevices...). Stopping the engine closes the render gate and waits for
//   the renders under way; the devices go on, rendering silence.
// - The device thread (CDeviceThread) lists, opens, starts, stops and closes
//   the devices, one job after another, each of which may wait for a sound
//   server; it touches only the devices and hands every outcome to the
//   user-interface thread, which applies the block size and the sample rate
//   to the plug-ins. A job unanswered for a while (deviceAnswerMs) costs a message
//   (SetDeviceMessages), never a wait. The synchronous device functions
//   (OpenOutputDevice, OpenInputDevice) run on the calling thread while no
//   device job is under way (IsDeviceWorkPending false): tests and benchmarks.
// - The clock's thread (timed messages) and the user-interface thread
//   (at-once ones) send through RouteTrackMessage / SendTrackMessage into the
//   track queues: a single-producer ring for timed messages and a tried list
//   for at-once ones (see TrackEventQueue). A sender counts itself in and out
//   (m_sendsUnderWay) while the routing is open; the user-interface thread
//   closes the routing and waits for the count to reach 0 before it touches
//   the queues or the routes, then opens it again.
// - One audio thread renders at a time: JACK's process thread (inline), the
//   work thread (a captured block), the wave layer's thread (a returned
//   output block) or the PulseAudio output's notification thread (a half
//   played); the work thread's busy flag lets one through. It reads the
//   chain table, the queues' consumer side, the output stage's atomics and the
//   output scratch buffers, which only it writes.
// - The plug-in lists' worker (started by Init) reads the list file or scans
//   the folders (FolderScan), with the probes in child processes on threads of
//   its own; it touches nothing of the engine but the hand-over box, and hands
//   the lists it made to the user-interface thread, which puts them in and
//   refills the selectors. FinishPluginListing takes them at once, waiting for
//   the worker. The engine's destruction stops it (probes not yet begun are
//   left out) and waits for it.
// - Every scan of the engine (the start-up's, RescanPlugins, the plug-in
//   settings dialog's Update Plugins) is FolderScan: the same folders, probe
//   and rules give the same lists.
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
    // The notice while a song's plug-ins load again: "Please wait...".
    static constexpr int kPleaseWaitRow = 1340;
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
        // PulseAudio for the "DS: " devices; null: none opens.
        std::shared_ptr<CDSoundDll> dsound;

        // What a library is; any thread. Null: Init leaves the plug-in lists
        // empty and a scan finds nothing.
        PluginProbeFunction probe;
        // How every scan of the engine probes.
        PluginScanRules scanRules;
        // The folders file; empty: GetPluginFoldersPath().
        QString foldersPath;
        // Whether Init scans the folders even when the list file exists
        // ("VST_AUTO_CHECK"); null: it does.
        std::function<bool()> autoCheck;
        // The list file; empty: GetVstListPath().
        QString listPath;
        // Reads the list file into the lists (on the plug-in lists' worker; the
        // reader shows its own failures on the user-interface thread).
        std::function<void(PluginLists&)> readPluginList;
        // Writes the lists to the list file; whether it was written.
        std::function<bool(const PluginLists&)> writePluginList;
        // The track property form's plug-in selectors: the instrument's, then the
        // four effects'; none while the form is not made.
        std::function<std::vector<QComboBox*>()> selectors;
        // The current track's MIDI channel, 0-based.
        std::function<int()> currentChannel;
        // A track's MIDI channel, 0-based.
        std::function<int(int track)> trackChannel;
        // How long a device job may go unanswered before the user is told.
        int deviceAnswerMs = 10000;
        // Makes the window a plug-in's editor runs in; null shows none.
        std::function<std::unique_ptr<CEffectEditorWindow>()> makeEditorWindow;
    };

    // The profile group the plug-in loader reads.
    static constexpr const char* kLoadSection = "Load";
    // The texts of the engine's messages and of the program selector.
    static constexpr int kShellRefusalRow = 1584;
    static constexpr int kShellRefusalCaptionRow = 1271;
    static constexpr int kLoadedPluginsCaptionRow = 1585;
    // A loaded plug-in's line: "%1" the address of its AEffect.
    static constexpr int kPluginAddressRow = 1586;
    // The program selector of a plug-in without programs, and the channel line
    // ("%1" the channel, from 1).
    static constexpr int kNoProgramsRow = 1580;
    static constexpr int kChannelRow = 1581;
    // A plug-in's texts are asked into a buffer of this many bytes.
    static constexpr int kNameBufferBytes = 256;

    explicit CVstManager(Services services);
    ~CVstManager() override;
    CVstManager(const CVstManager&) = delete;
    CVstManager& operator=(const CVstManager&) = delete;

    // Starts the engine and has the device thread open the devices the
    // settings name; once, after the main window shows. The plug-in lists come
    // later, from a worker (the list file when "VST_AUTO_CHECK" is off and the
    // file exists, else a scan). Returns 1.
    int Init();
    // The message when a sound server does not answer.
    static constexpr int kServerSilentRow = 1592;
    // Where the engine's messages about devices go (the window layer shows them).
    void SetDeviceMessages(std::function<void(const EngineMessage&)> show) { m_deviceMessages = std::move(show); }
    // Whether a device job is under way or waits, or an outcome is not yet applied.
    bool IsDeviceWorkPending() const { return m_devicesPending > 0; }
    // The track property form's selectors, once the frame has them.
    void SetPluginSelectors(std::function<std::vector<QComboBox*>()> selectors) {
        m_services.selectors = std::move(selectors);
    }
    // Whether the plug-in lists' worker has not handed its lists over yet.
    bool IsListingPlugins() const { return m_listing; }
    // Whether lists are in and no worker is making new ones.
    bool HasPluginLists() const { return m_listsIn && !m_listing; }
    // Waits for the plug-in lists' worker, if one was started and not yet
    // waited for; any one thread (the user-interface thread may wait for it
    // from a worker of its own while it shows a progress window).
    void WaitForPluginListing();
    // Puts in the worker's lists now, waiting for the worker if it still runs;
    // nothing when they were handed over already. On the user-interface thread.
    void FinishPluginListing();

    // The plug-in folders.
    const std::vector<QString>& GetPluginFolders() const { return m_folders; }
    // The folders file into the folder list: the default folders when it is
    // missing or foreign, the list as it was when it holds no folder.
    void LoadPluginFolders();
    // The folder list into the folders file, replaced only once wholly written.
    bool SavePluginFolders();
    // False when the list holds the path already (in any case).
    bool AddPluginFolder(const QString& path);
    // Removes the first folder equal to the path in any case. Returns 1.
    int RemovePluginFolder(const QString& path);
    void FillFolderList(QListWidget& list) const;

    // Scans every folder and adds what it finds to the plug-in lists (whose
    // earlier records stay; the start-up's lists are put in first, waited for
    // if need be); the selectors filled again. Returns 1.
    int RescanPlugins();
    // Removes the records of scans and of the list file; the number removed.
    int RemoveScannedPlugins();
    // What a scan found, added to the lists (after the start-up's, waited for
    // if need be), and its report kept as the last scan's; the selectors filled again.
    void AddScannedLists(PluginLists found);
    // The scan of the folders as they are now, with the engine's probe and
    // rules: it holds copies of them, so it runs on any thread, and gives the
    // lists with their report. Every scan of the engine runs one.
    using FolderScanJob =
        std::function<PluginLists(const std::atomic<bool>* cancel, const PluginScanProgress& progress)>;
    FolderScanJob FolderScan() const;
    // What the last scan left out and why (none after lists read from the list
    // file or RemoveScannedPlugins).
    const std::vector<DroppedPlugin>& DroppedPlugins() const { return m_lists.dropped; }
    // Appends the libraries of the folder (and, with recursive 1, of its
    // sub-folders) to the paths; the number of paths afterwards.
    int ScanFolder(const QString& folder, std::vector<QString>& paths, int recursive);
    // Probes the library by the scan's rules and files it in its list; false
    // when it is no plug-in or gave no answer.
    bool AddScannedPlugin(const QString& path, int scanned);
    bool SavePluginList();
    // The track property form's selectors: position 0 no plug-in, then the lists.
    void FillPluginSelectors();
    // The index of the first instrument (effect) whose path contains the path's
    // file title; -1 when none.
    int FindInstrumentByTitle(const QString& path) const;
    int FindEffectByTitle(const QString& path) const;
    // Reads the list file into empty lists and fills the selectors.
    void ReloadPluginList();
    // What a library is, asked by the scan's rules (a second time alone when
    // the first try got no answer).
    PluginProbeResult ProbePlugin(const QString& path) const;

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
    // The plug-in's programs into the selector, and the current track's channel text.
    void FillProgramList(int loadedIndex, QComboBox& combo, QString& channelText);

    // The test panel's operations.
    void ShowEffectEditor(int loadedIndex);
    QString GetEffectDisplayName(int loadedIndex);
    // The loaded plug-ins as the message shows them.
    EngineMessage ShowLoadedPlugins() const;
    void LoadAllInstruments();
    // Asks every slot's plug-in its program name and the last track's
    // instrument the name of key 0 on the track's channel; that name.
    QString QueryTrackKeyNames();
    void ToggleTestWindow();
    int GetTestPluginIndex() const { return m_testPluginIndex; }
    // The test panel's current plug-in to the program.
    bool SetTestPluginProgram(int program);
    // The engine's sound recorded into "SOUND.WAV" in the program folder,
    // 44,100 Hz 16-bit stereo: every block the wave output plays back. A start
    // on an open file closes it first; false when the file cannot be made.
    bool StartSoundFile();
    void StopSoundFile();
    audio::CWriteSoundFile& SoundFile() { return m_soundFile; }
    // Asks the wave input for the device "c:\rec.wav", which no input is: nothing happens.
    void RecordToFile();
    // No conversion is made: always 0.
    int ConvertMidiToMp3(const QString& midiPath, const QString& mp3Path);

    // Loads the plug-ins the profile's group "Load" names, with their channel
    // masks, bank files and programs, and links the chains it names.
    // The number loaded.
    int LoadProfilePlugins(QSettings& profile);
    // Loads the plug-ins a track's slots name, found by file title in the
    // lists, and shows the plug-in window of each.
    void LoadTrackSlotPluginsByName(int track);
    // Every slot's path, in track and slot order.
    std::vector<QString> ListSlotPaths() const;
    // The idle timer's work, run once.
    void RunIdleOnce() { OnIdle(); }
    // The clock the timed messages are due on; set while the engine is stopped.
    void SetClock(midi::CTimeSource* clock) { m_services.clock = clock; }

    // 1 when the device opened.
    int OpenOutputDevice(const QString& name, int blockSize);
    // 1 when the device opened (a wave or PulseAudio input opens only while a
    // loaded instrument takes input, and then 1 means it was found); 0 for "ASIO: ".
    int OpenInputDevice(const QString& name, int blockSize);

    // CPluginHost
    const std::vector<VstPluginInfo>& InstrumentList() const override { return m_lists.instruments; }
    const std::vector<VstPluginInfo>& EffectList() const override { return m_lists.effects; }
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

    // CBlockOutput: the rendered block, scaled, to the active output.
    void WriteOutputBlock(const float* const* buffers, int frames) override;

    // CDeviceRenderer
    bool RenderNow(const float* const input[2], int frames, std::uint32_t stamp) override;
    bool QueueInput(const float* const input[2], int frames, std::uint32_t stamp) override;
    bool IsBusy() const override { return m_work.IsBusy(); }
    int BlockFrames() const override { return m_host.GetBlockSize(); }
    void PlayLive(const CMidiDeviceMsg& message) override { m_host.QueueIncomingMessage(message); }

    // The audio device dialog: the settings' devices handed to the dialog,
    // which previews outputs through PreviewOutputDevice and answers whether
    // it ended with OK and which devices it chose; those are applied
    // (ApplyDevices). On Cancel the devices the settings name open again.
    using DeviceDialog = std::function<bool(QString& input, QString& output)>;
    void ShowAudioDeviceDialog(const DeviceDialog& dialog);
    // The most ASIO drivers listed.
    static constexpr int kMaxListedDrivers = 40;
    // What the audio device dialog offers, listed on the device thread.
    struct DeviceListing {
        // The ASIO drivers ("JACK" while a server runs).
        std::vector<QString> asioDrivers;
        // The PulseAudio outputs by description.
        std::vector<QString> pulseOutputs;
        // What the default wave output is named (DefaultWaveOutputName).
        QString defaultWaveOutput;
        // The loaded ASIO driver's stereo pairs.
        std::vector<QString> asioInputPairs;
        std::vector<QString> asioOutputPairs;
    };
    // Lists them after the device jobs asked for before; `then` gets them on
    // this thread, unless the engine is gone by then.
    void ListDevices(std::function<void(const DeviceListing&)> then);
    // The ASIO drivers to offer, at most that many. Device thread.
    std::vector<QString> ListAsioDrivers(int most) const;
    // The default wave output and input as the settings name them: "MME: "
    // and the first entry of the output list ("Wave Mapper" when it is
    // empty), and "MME: Wave Mapper". The output is listed: device thread.
    QString DefaultWaveOutputName() const;
    QString DefaultWaveInputName() const;
    // Has the output opened for a preview.
    void PreviewOutputDevice(const QString& name, int blockSize);
    // Has the devices opened at the engine's block size; once they are, writes
    // "WaveIn" and "WaveOut" (empty for one that did not open).
    void ApplyDevices(const QString& input, const QString& output);
    // Has the devices the settings name opened again.
    void ReopenSettingsDevices();

    // The ASIO host's stereo pairs; the lists stay as they are without a
    // driver. Device thread.
    void ListAsioChannelPairs(std::vector<QString>& inputs, std::vector<QString>& outputs) const;
    // 1 with a loaded driver. Device thread.
    int SelectAsioChannels(const QString& inputName, const QString& outputName);
    // 1-based pairs; 0 for every channel of the side.
    void SetAsioChannelPairs(int inputPair, int outputPair);
    // The JACK stand-in has no control panel: the rate is read again.
    void ShowAsioControlPanel();

    // The plug-ins of every track of a song just opened, loaded with the engine
    // stopped behind the notice window. The saved paths of the plug-ins the lists
    // do not hold (one per slot), for the caller to name.
    std::vector<QString> ReloadTrackPlugins();
    // Runs `then` on this thread once the plug-in lists are in (handed over by
    // the lists' worker, read from the list file or added by a scan): at once
    // when they are, else when the worker hands them over. Only the latest waits;
    // an empty function drops it.
    void WhenPluginListsIn(std::function<void()> then);
    void ShowTrackPluginWindow(int track, int slot);

    // The block-size setting as stored, which may lie outside the table (the
    // device dialog then shows the size played as nonstandard).
    int GetBlockSizeIndex() const { return m_blockIndex; }
    void SetBlockSizeIndex(int index) { m_blockIndex = index; }
    // The size played: the setting's entry, the nearest end of the table for a
    // setting outside it.
    int GetBlockSize() const;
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
    // The devices: touched on the device thread, or while no device work is pending.
    CEngineDevices& Devices() { return m_side->devices; }
    CSpecAsioHost& Asio() { return m_side->asio; }

    // What a name of a device stands for: its kind, and the device name after the prefix.
    struct DeviceName {
        DeviceMode mode;
        QString device;
    };
    static DeviceName ParseDeviceName(const QString& name);
    // A "Settings" value cut to what its buffer holds; the default when absent.
    static QString ReadSetting(const char* key, const QString& fallback);

private:
    // The devices, kept on the heap so that a device job a silent server still
    // holds when the engine goes can keep them (see ~CVstManager).
    struct DeviceSide {
        DeviceSide(const Services& services)
            : devices(services.waves, services.midiOutputs, services.dsound), asio(services.asioClientName) {}
        CEngineDevices devices;
        CSpecAsioHost asio;
    };
    // What the devices' streams were started with.
    struct StreamPlan {
        DeviceMode outputMode;
        DeviceMode inputMode;
        QString inputName;
        bool capture;
        int blockSize;
        friend bool operator==(const StreamPlan&, const StreamPlan&) = default;
    };
    // What opening an output gave: 1 when it opened, the block the plug-ins
    // render and the rate (0: as before).
    struct OutputOpened {
        int result = 0;
        int hostBlock = 0;
        double sampleRate = 0;
    };
    struct InputOpened {
        int result = 0;
        DeviceMode mode = kWave;
        QString name;
    };
    // What the device thread is asked to open: the output (empty: the default
    // wave output) and, unless it is a JACK output, the input (empty: the
    // output's name); the ASIO channels are chosen by name when given.
    struct DeviceRequest {
        QString output;
        bool withInput = true;
        QString input;
        std::optional<std::pair<QString, QString>> asioChannels;
        int blockSize = 0;
        bool needsCapture = false;
    };
    struct DevicesOpened {
        QString output;
        OutputOpened outputOpened;
        std::optional<InputOpened> inputOpened;
    };

    void OnIdle();
    // Device thread: the device work itself.
    OutputOpened OpenOutput(const QString& name, int blockSize);
    InputOpened OpenInput(const QString& name, int blockSize, bool needsCapture);
    DevicesOpened OpenRequested(const DeviceRequest& request);
    void StartStreams(const StreamPlan& plan);
    void StopStreams();
    void CloseDevices();
    // User-interface thread: an outcome applied.
    int ApplyOutput(const QString& name, const OutputOpened& opened);
    int ApplyInput(const InputOpened& opened);
    // The job runs on the device thread and its outcome is handed to `apply`
    // here, unless the engine is gone by then.
    template <typename Outcome>
    void PostDeviceJob(std::function<Outcome()> job, std::function<void(Outcome)> apply);
    void RequestDevices(DeviceRequest request, std::function<void(const DevicesOpened&)> then);
    // The streams started for the devices and the loaded instruments, once
    // the devices are open.
    void StartStreamsIfNeeded();
    // Closes the render gate and waits for the renders under way; whether it was open.
    bool CloseRenderGate();
    void OnDeviceWatch();
    platform::CUiPoster& Poster();
    // Closes the routing and waits for the senders under way; reopens at the end of the scope.
    class CRoutingPause;
    // The chain table and the queues of the song's tracks, the routes with them.
    void BuildTables();
    // Whether a loaded instrument takes input.
    bool NeedsCapture() const;
    void StartCapture(const QString& input);
    // Starts the PulseAudio output, clocked by its capture or by itself.
    void StartDSound(const StreamPlan& plan);
    midi::ClockTime BlockStart(int frames);
    bool Render(const float* const input[2], int frames, bool now);
    // Stops the engine, runs the change, starts it again when it ran.
    template <typename Change> void WhileStopped(Change change);
    // The load of LoadEffect and LoadPlugin; a refused shell leaves its message.
    CSmpEffect* LoadLibrary(const QString& path, int shellId, bool refuseShells, std::optional<EngineMessage>& message);
    CSmpEffect* PluginAt(int loadedIndex) const;
    // The song's tracks' slots.
    std::vector<CTrackPluginSlots*> SongTracks() const;
    // Unloads the plug-ins (while stopped): no slot keeps one, the tables built again.
    void DropPlugins(const std::vector<CSmpEffect*>& plugins);
    void StartPluginListing();
    // The lists the worker left in the hand-over box, if still there, on the
    // user-interface thread.
    void TakeListedPlugins();
    // What a scan left out, named in the debug log with why.
    void LogDroppedPlugins(const std::vector<DroppedPlugin>& dropped) const;
    // The lists are in: the selectors filled again, and what waits for them runs.
    void ListsIn();
    void RunWhenListsIn();

    Services m_services;
    const std::thread::id m_owner;
    std::unique_ptr<DeviceSide> m_side;
    CSmpVSTHost m_host;
    CTrackRenderer m_renderer{m_host, *this};
    CWorkThread m_work{m_renderer};
    // Before the devices, which write into it from their threads until they close.
    audio::CWriteSoundFile m_soundFile;
    QTimer m_idleTimer;
    // Tells the user when a device job goes unanswered.
    QTimer m_deviceWatch;
    std::function<void(const EngineMessage&)> m_deviceMessages;
    // Whether the user was told of the jobs under way.
    bool m_toldSilent = false;
    // Device jobs asked for whose outcome is not applied yet, and the opens among them.
    int m_devicesPending = 0;
    int m_opensPending = 0;
    std::optional<StreamPlan> m_streamsPlan;
    // Renders pass only while it is open (the engine runs); a render counts
    // itself in and out so that closing it can wait for those under way.
    std::atomic<bool> m_renderGate{false};
    std::atomic<int> m_rendersUnderWay{0};
    int m_idleRounds = 0;

    bool m_initialised = false;
    bool m_running = false;
    DeviceMode m_inputMode = kWave;
    DeviceMode m_outputMode = kWave;
    int m_blockIndex = kDefaultBlockIndex;
    QString m_outputName;
    QString m_inputName;
    PluginLists m_lists;
    std::vector<QString> m_folders;
    bool m_listing = false;
    bool m_listsIn = false;
    // What waits for the lists (WhenPluginListsIn).
    std::function<void()> m_whenListsIn;
    std::atomic<bool> m_stopListing{false};
    std::thread m_listWorker;
    // The worker's lists until the user-interface thread takes them.
    std::mutex m_listedLock;
    std::optional<PluginLists> m_listed;
    // The workers' outcomes reach the user-interface thread through it; made at first use.
    std::unique_ptr<platform::CUiPoster> m_poster;
    // Last of the members: it is ended first, before anything its jobs touch.
    std::unique_ptr<CDeviceThread> m_deviceThread = std::make_unique<CDeviceThread>();
    int m_testPluginIndex = -1;
    std::unique_ptr<CEffectEditorWindow> m_editorWindow;
    // The test panel's window: none is ever given.
    QWidget* m_testWindow = nullptr;

    // Per track: 1 when its instrument slot holds a loaded plug-in, 2 when only
    // another slot does, 0 none. Read by senders, written while routing is closed.
    std::vector<std::uint8_t> m_routes;
    std::atomic<bool> m_routing{true};
    std::atomic<int> m_sendsUnderWay{0};

    // The audio thread's: the block scaled for its device.
    MixBuffer m_scaled[2] = {MakeMixBuffer(), MakeMixBuffer()};
};

template <typename Change> void CVstManager::WhileStopped(Change change) {
    const bool wasRunning = m_running;
    StopEngine();
    change();
    if (wasRunning)
        StartEngine();
}
