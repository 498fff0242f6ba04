#pragma once

#include "audio/devices/DeviceRenderer.h"
#include "audio/devices/DeviceThread.h"
#include "audio/devices/EngineAsioHost.h"
#include "audio/devices/EngineDevices.h"
#include "platform/gui/UiPoster.h"
#include "model/TrackPluginSlots.h"

#include <QString>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the device control asks of the engine it opens devices for.
// User-interface thread.
class CDeviceClient {
public:
    virtual bool IsRunning() const = 0;
    // Whether a loaded instrument takes input.
    virtual bool NeedsCapture() const = 0;
    // A device opened: the plug-ins render at the rate and in blocks of that
    // size (0: as before), applied while no block renders.
    virtual void ApplyDeviceFormat(double sampleRate, int hostBlock) = 0;
    // The driver's rate, applied with the engine stopped.
    virtual void ChangeSampleRate(double sampleRate) = 0;

protected:
    ~CDeviceClient() = default;
};

// The audio engine's devices: which output and input are open, the block size,
// and the streams that clock the engine's render. Devices are named
// with a kind prefix ("MME: " a wave device, "ASIO: " the ASIO host, "DS: " a
// PulseAudio device by its description; no prefix: a wave device of that
// name). The output clocks the render: the wave output's returned blocks, the
// PulseAudio output's halves or JACK's cycle; a capture device opens only when
// a loaded instrument takes input, and then clocks it.
//
// Threads:
// - The user-interface thread (the one that built it) calls every member. It
//   never touches a device: it asks the device thread and takes the answers
//   through the poster (OpenStartupDevices, RequestDevices, ListDevices...).
// - The device thread (CDeviceThread) lists, opens, starts, stops and closes
//   the devices, one job after another, each of which may wait for a sound
//   server; it touches only the devices and hands every outcome to the
//   user-interface thread, which hands the block size and the sample rate to
//   the client. A job unanswered for a while (deviceAnswerMs) costs a message
//   (SetDeviceMessages), never a wait. The synchronous functions
//   (OpenOutputDevice, OpenInputDevice) run on the calling thread while no
//   device job is under way (IsDeviceWorkPending false): tests and benchmarks.
// - The devices call the renderer from their own threads (see CDeviceRenderer).
class CEngineDeviceControl {
public:
    enum DeviceMode { kWave = 0, kDirectSound = 1, kAsio = 2 };

    static constexpr int kBlockSizeCount = 30;
    static constexpr std::array<int, kBlockSizeCount> kBlockSizes = {
        735, 700, 630, 588, 525, 490, 450, 441, 420, 350, 315, 300, 294, 252, 245,
        225, 210, 196, 180, 175, 150, 147, 138, 122, 110, 100, 90,  80,  74,  60};
    static constexpr int kDefaultBlockIndex = 25;
    static constexpr int kSampleRate = 44100;
    static constexpr const char* kWaveMapper = "Wave Mapper";
    // The message when a sound server does not answer.
    static constexpr int kServerSilentRow = 1592;
    // The most ASIO drivers listed.
    static constexpr int kMaxListedDrivers = 40;

    struct Services {
        std::shared_ptr<mmsys::CWaveSystem> waves;
        std::shared_ptr<midi::CMidiOutputDeviceList> midiOutputs;
        // The JACK client name of the ASIO host.
        std::string asioClientName = "Notavera-ASIO";
        // PulseAudio for the "DS: " devices; null: none opens.
        std::shared_ptr<CDSoundDll> dsound;
        // How long a device job may go unanswered before the user is told.
        int deviceAnswerMs = 10000;
    };

    CEngineDeviceControl(const Services& services, CDeviceClient& client, CDeviceRenderer& renderer);
    // Closes the devices, if Close did not.
    ~CEngineDeviceControl();
    CEngineDeviceControl(const CEngineDeviceControl&) = delete;
    CEngineDeviceControl& operator=(const CEngineDeviceControl&) = delete;

    // Has the device thread open the devices and ASIO channels the settings name
    // (see device_settings).
    void OpenStartupDevices();
    // Closes the devices and ends the device thread; once.
    void Close();
    // Where the messages about devices go (the window layer shows them).
    void SetDeviceMessages(std::function<void(const PluginMessage&)> show) { m_deviceMessages = std::move(show); }
    // Whether a device job is under way or waits, or an outcome is not yet applied.
    bool IsDeviceWorkPending() const { return m_devicesPending > 0; }
    // The streams started for the devices and the loaded instruments, once
    // the devices are open and the engine runs.
    void StartStreamsIfNeeded();

    // 1 when the device opened.
    int OpenOutputDevice(const QString& name, int blockSize);
    // 1 when the device opened (a wave or PulseAudio input opens only while a
    // loaded instrument takes input, and then 1 means it was found); 0 for "ASIO: ".
    int OpenInputDevice(const QString& name, int blockSize);

    // The audio device dialog: the settings' devices handed to the dialog,
    // which previews outputs through PreviewOutputDevice and answers whether
    // it ended with OK and which devices it chose; those are applied
    // (ApplyDevices). On Cancel the devices the settings name open again.
    using DeviceDialog = std::function<bool(QString& input, QString& output)>;
    void ShowAudioDeviceDialog(const DeviceDialog& dialog);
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
    // this thread, unless the control is gone by then.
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
    // The idle timer's period the output's buffer setting asks for.
    int IdlePeriodMs();

    // The devices: touched on the device thread, or while no device work is pending.
    CEngineDevices& Devices() { return m_side->devices; }
    CSpecAsioHost& Asio() { return m_side->asio; }

    // What a name of a device stands for: its kind, and the device name after the prefix.
    struct DeviceName {
        DeviceMode mode;
        QString device;
    };
    static DeviceName ParseDeviceName(const QString& name);

private:
    // The devices, kept on the heap so that a device job a silent server still
    // holds when the control goes can keep them (see Close).
    struct DeviceSide {
        explicit DeviceSide(const Services& services)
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

    // Device thread: the device work itself.
    OutputOpened OpenOutput(const QString& name, int blockSize);
    InputOpened OpenInput(const QString& name, int blockSize, bool needsCapture);
    DevicesOpened OpenRequested(const DeviceRequest& request);
    void StartStreams(const StreamPlan& plan);
    void StopStreams();
    void CloseDevices();
    void StartCapture(const QString& input);
    // Starts the PulseAudio output, clocked by its capture or by itself.
    void StartDSound(const StreamPlan& plan);
    // User-interface thread: an outcome applied.
    int ApplyOutput(const QString& name, const OutputOpened& opened);
    int ApplyInput(const InputOpened& opened);
    // The job runs on the device thread and its outcome is handed to `apply`
    // here, unless the control is gone by then.
    template <typename Outcome>
    void PostDeviceJob(std::function<Outcome()> job, std::function<void(Outcome)> apply);
    void RequestDevices(DeviceRequest request, std::function<void(const DevicesOpened&)> then);
    void OnDeviceWatch();
    platform::CUiPoster& Poster();

    const Services m_services;
    CDeviceClient& m_client;
    CDeviceRenderer& m_renderer;
    std::unique_ptr<DeviceSide> m_side;
    // Tells the user when a device job goes unanswered.
    QTimer m_deviceWatch;
    std::function<void(const PluginMessage&)> m_deviceMessages;
    // Whether the user was told of the jobs under way.
    bool m_toldSilent = false;
    // Device jobs asked for whose outcome is not applied yet, and the opens among them.
    int m_devicesPending = 0;
    int m_opensPending = 0;
    std::optional<StreamPlan> m_streamsPlan;
    DeviceMode m_inputMode = kWave;
    DeviceMode m_outputMode = kWave;
    int m_blockIndex = kDefaultBlockIndex;
    QString m_outputName;
    QString m_inputName;
    bool m_closed = false;
    // The jobs' outcomes reach the user-interface thread through it; made at first use.
    std::unique_ptr<platform::CUiPoster> m_poster;
    // Last of the members: it is ended first, before anything its jobs touch.
    std::unique_ptr<CDeviceThread> m_deviceThread = std::make_unique<CDeviceThread>();
};
