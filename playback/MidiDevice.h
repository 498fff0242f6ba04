#pragma once

#include "playback/DriverTypes.h"
#include "playback/MidiDriver.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMidiInputDispatcher;
namespace midi {
class CMidiOutputDeviceList;
}

// The number of bytes a short message of this status takes (0 for data bytes,
// system-exclusive and undefined status bytes).
int MidiMessageLength(std::uint8_t status);

// One MIDI message: a short message packed into one word (status in the low
// byte), or a long (system-exclusive) message in a buffer of its own or borrowed
// from an input device. No record holds a note-on with velocity 0: it becomes a
// note-off with velocity 64. Copies share an owned buffer.
class CMidiDeviceMsg {
public:
    static constexpr std::int32_t kOwnedLong = -4;
    static constexpr std::int32_t kBorrowedLong = -3;

    CMidiDeviceMsg() = default;
    CMidiDeviceMsg(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    explicit CMidiDeviceMsg(std::uint32_t packed);
    CMidiDeviceMsg(const std::uint8_t* bytes, std::size_t length);
    // Wraps a buffer that an input device filled; the record does not own it.
    CMidiDeviceMsg(mmsys::MidiHeader* header, std::uint32_t time);
    CMidiDeviceMsg(const CMidiDeviceMsg&) = default;
    CMidiDeviceMsg& operator=(const CMidiDeviceMsg&) = default;
    ~CMidiDeviceMsg();

    void Set(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    void Set(std::uint32_t packed);
    // Three bytes or fewer make a short message; more are copied into a buffer of
    // the record's own.
    void SetData(const std::uint8_t* bytes, std::size_t length);
    // Empties the record. An owned buffer that an output still sends is handed to
    // that output's pending list.
    void Clear();

    std::uint32_t GetLength() const;
    // The long message's bytes, or the short word's.
    const std::uint8_t* GetData() const;
    // The first four bytes of a long message, or the short word.
    std::uint32_t GetValue() const;
    mmsys::MidiHeader* GetHeader() const { return m_header; }
    bool IsDone() const { return m_header != nullptr && m_header->IsDone(); }
    bool IsOwned() const { return m_buffer != nullptr; }
    std::int32_t GetShortWord() const { return m_shortWord; }
    std::uint32_t GetTime() const { return m_time; }
    void SetTime(std::uint32_t time) { m_time = time; }

private:
    friend class CMidiOutDevice;
    // Running status: a note-off sent after a note-on of its channel goes out as
    // that note-on with velocity 0.
    void MakeRunningNoteOff();
    void SentWithoutWaiting(std::shared_ptr<mmsys::CMidiOutHandle> output) { m_sentOn = std::move(output); }

    std::int32_t m_shortWord = 0;
    mmsys::MidiHeader* m_header = nullptr;
    std::shared_ptr<mmsys::MidiLongBuffer> m_buffer;
    std::uint32_t m_time = 0;
    // The output a long message went to without waiting.
    std::shared_ptr<mmsys::CMidiOutHandle> m_sentOn;
};

// The base of the MIDI devices: the open flag and the name the device was opened
// by. Every operation reports failure by returning 0 and raises nothing.
class CMidiDevice {
public:
    virtual ~CMidiDevice() = default;

    virtual int Open(int deviceId, mmsys::DriverCallback callback, std::uintptr_t instance, std::uint32_t flags);
    virtual int OpenByName(const QString& name, mmsys::DriverCallback callback, std::uintptr_t instance,
                           std::uint32_t flags);
    virtual void OnOpened() {}
    virtual int Reset() { return 1; }
    virtual int Close();
    virtual void OnClosed() {}
    virtual std::uint32_t Message(std::uint32_t message, std::uintptr_t param1, std::uintptr_t param2);
    virtual std::string GetErrorText() { return {}; }

    bool IsOpen() const { return m_open.load() != 0; }
    // In the ANSI code page.
    const std::string& GetName() const { return m_name; }

protected:
    // Opens the first device called name; names[i] is the device firstId + i.
    int OpenNamed(const QString& name, const std::vector<QString>& names, int firstId, mmsys::DriverCallback callback,
                  std::uintptr_t instance, std::uint32_t flags);

private:
    std::atomic<int> m_open{0};
    std::string m_name;
};

// A MIDI input. Opened in callback-function mode with the default callback, it
// runs its handlers on a dispatch thread of its own; a class that overrides them
// closes the device in its own destructor.
class CMidiInDevice : public CMidiDevice {
public:
    static constexpr int kBufferCount = 64;
    static constexpr int kBufferSize = 256;

    // On the inputs of the system.
    CMidiInDevice();
    explicit CMidiInDevice(std::shared_ptr<mmsys::CMidiInputSources> inputs);
    ~CMidiInDevice() override;

    // Only callback-function mode; a callback of null and instance data of
    // kDefaultInstance mean the device's own. Linux threads have no message
    // queue, so thread mode is refused.
    int Open(int deviceId, mmsys::DriverCallback callback, std::uintptr_t instance, std::uint32_t flags) override;
    int OpenByName(const QString& name, mmsys::DriverCallback callback, std::uintptr_t instance,
                   std::uint32_t flags) override;
    int Reset() override;
    int Close() override;
    std::uint32_t Message(std::uint32_t message, std::uintptr_t param1, std::uintptr_t param2) override;

    virtual int Start();
    virtual int Stop();
    virtual void OnShortData(CMidiDeviceMsg& message);
    virtual void OnDriverOpen(std::uintptr_t /*param*/) {}
    virtual void OnDriverClose(std::uintptr_t /*param*/) {}
    virtual void OnLongError(mmsys::MidiHeader* header, std::uint32_t time);
    virtual void OnError(CMidiDeviceMsg& message) { OnShortData(message); }
    virtual void OnLongData(mmsys::MidiHeader* header, std::uint32_t time);
    virtual void OnMoreData(CMidiDeviceMsg& /*message*/) {}
    virtual void OnNoteOn(int /*channel*/, int /*key*/, int /*velocity*/) {}
    virtual void OnNoteOff(int /*channel*/, int /*key*/, int /*velocity*/) {}
    virtual void OnPolyPressure(int /*channel*/, int /*key*/, int /*pressure*/) {}
    virtual void OnChannelPressure(int /*channel*/, int /*pressure*/) {}
    virtual void OnControlChange(int /*channel*/, int /*controller*/, int /*value*/) {}
    virtual void OnProgramChange(int /*channel*/, int /*program*/) {}
    virtual void OnPitchBend(int /*channel*/, int /*value*/) {}
    virtual int GetDevCaps(mmsys::MidiInCaps& caps) const;

    // Hands one driver message to its handler: 0, or for a message the layer does
    // not know, the message minus MIM_OPEN.
    int DispatchDriverMessage(std::uint32_t message, std::uintptr_t param1, std::uintptr_t param2);
    bool IsStarted() const { return m_started.load(); }
    // How many of the device's buffers the driver holds.
    int CountQueued() const;

private:
    struct InputBuffer {
        mmsys::MidiHeader header;
        std::array<std::uint8_t, kBufferSize> data{};
    };
    mmsys::Notifier MakeNotifier(mmsys::DriverCallback callback, std::uintptr_t instance);
    bool IsOwnBuffer(const mmsys::MidiHeader* header) const;
    bool QueueBuffer(mmsys::MidiHeader* header);
    void ReturnBuffer(mmsys::MidiHeader* header, std::uint32_t time, bool error);
    void FlushHandlers();
    void UnprepareBuffers();

    std::shared_ptr<mmsys::CMidiInputSources> m_inputs;
    std::unique_ptr<mmsys::CMidiInHandle> m_handle;
    std::unique_ptr<InputBuffer[]> m_buffers;
    std::atomic<bool> m_started{false};
    std::atomic<std::uint32_t> m_startTime{0};
    mmsys::MidiInCaps m_caps;
    // Set while the device closes, so that buffers coming back stay out.
    std::atomic<bool> m_closing{false};
    std::unique_ptr<CMidiInputDispatcher> m_dispatcher;
};

// A MIDI output. Only callback-function mode; a callback of null and instance data
// of kDefaultInstance route the driver's messages to this device.
class CMidiOutDevice : public CMidiDevice {
public:
    // On the outputs of the system.
    CMidiOutDevice();
    explicit CMidiOutDevice(std::shared_ptr<midi::CMidiOutputDeviceList> outputs);
    ~CMidiOutDevice() override;

    int Open(int deviceId, mmsys::DriverCallback callback, std::uintptr_t instance, std::uint32_t flags) override;
    int OpenByName(const QString& name, mmsys::DriverCallback callback, std::uintptr_t instance,
                   std::uint32_t flags) override;
    int Reset() override;
    int Close() override;
    std::uint32_t Message(std::uint32_t message, std::uintptr_t param1, std::uintptr_t param2) override;

    virtual void OnDriverClose() {}
    // A long message is done: collects the pending list.
    virtual void OnDone(mmsys::MidiHeader* header);
    virtual void OnDriverOpen() {}
    // No Linux output caches patches, so these return 0.
    virtual int CachePatches(int bank, const std::uint16_t* patches, int flags);
    virtual int CacheDrumPatches(int patch, const std::uint16_t* keys, int flags);
    // 1 when the message went out. A long message sent with waiting is given
    // (length + 2000) ms to finish before the device is reset.
    virtual int SendMsg(CMidiDeviceMsg& message, bool wait);
    virtual int NoteOn(int channel, int key, int velocity);
    virtual int NoteOff(int channel, int key, int velocity);
    virtual int PolyPressure(int channel, int key, int pressure);
    virtual int ChannelPressure(int channel, int pressure);
    virtual int ControlChange(int channel, int controller, int value);
    // The value's high seven bits on the controller, then its low seven on
    // controller + 32.
    virtual int ControlChange14(int channel, int controller, int value);
    virtual int ProgramChange(int channel, int program);
    virtual int PitchBend(int channel, int value);
    virtual int Send(CMidiDeviceMsg& message) { return SendMsg(message, true); }
    virtual int SystemReset();
    virtual int BankSelect(int channel, int value) { return ControlChange(channel, 0, value); }
    virtual int BankSelect14(int channel, int value) { return ControlChange14(channel, 0, value); }
    virtual int GetDevCaps(mmsys::MidiOutCaps& caps) const;

    // Frees the long messages sent without waiting that are done; the number
    // still pending.
    int CollectPending();
    std::uint8_t GetRunningStatus() const { return m_runningStatus; }

private:
    int SendShort(int status, int data1, int data2);
    int SendLong(CMidiDeviceMsg& message, bool wait);

    std::shared_ptr<midi::CMidiOutputDeviceList> m_outputs;
    std::shared_ptr<mmsys::CMidiOutHandle> m_handle;
    mmsys::MidiOutCaps m_caps;
    std::uint8_t m_runningStatus = 0;
};

// The names and capabilities of the system's MIDI inputs.
class CMidiInDeviceList {
public:
    CMidiInDeviceList();
    explicit CMidiInDeviceList(std::shared_ptr<mmsys::CMidiInputSources> inputs);
    // Empties and refills the list; the number of devices.
    int Fill();
    const std::vector<QString>& GetNames() const { return m_names; }
    const std::vector<mmsys::MidiInCaps>& GetCaps() const { return m_caps; }

private:
    std::shared_ptr<mmsys::CMidiInputSources> m_inputs;
    std::vector<QString> m_names;
    std::vector<mmsys::MidiInCaps> m_caps;
};

// The names and capabilities of the system's MIDI outputs, the mapper first.
class CMidiOutDeviceList {
public:
    CMidiOutDeviceList();
    explicit CMidiOutDeviceList(std::shared_ptr<midi::CMidiOutputDeviceList> outputs);
    // Empties and refills the list; the number of devices, the mapper not counted.
    int Fill();
    const std::vector<QString>& GetNames() const { return m_names; }
    const std::vector<mmsys::MidiOutCaps>& GetCaps() const { return m_caps; }

private:
    std::shared_ptr<midi::CMidiOutputDeviceList> m_outputs;
    std::vector<QString> m_names;
    std::vector<mmsys::MidiOutCaps> m_caps;
};
