#pragma once

#include "playback/mixer/MixerBackend.h"
#include "playback/mixer/SystemVolume.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CMixer;
class CMixerLine;
class CMixers;

// The model of the mixer lines the program's volume controls bind to: the
// master line, the synthesizer's line and a recording source, with their volume,
// balance, mute and the recording multiplexer. Errors of the backend end inside
// the model: a failed read gives the fallback value, a failed write changes
// nothing, and the panels show disabled or unchanged controls.
//
// Threads: everything runs on the user-interface thread.

// One control of a line.
class CMixerControl {
public:
    CMixerControl(const mixer::ControlInfo& info, CMixer& mixer) : m_info(info), m_mixer(&mixer) {}
    virtual ~CMixerControl() = default;

    const mixer::ControlInfo& Info() const { return m_info; }
    const QString& GetName() const { return m_info.name; }
    std::uint32_t GetType() const { return m_info.type; }
    bool IsUniform() const { return (m_info.flags & mixer::kControlUniform) != 0; }

    // The value of the line's selected channel: the first for selector 0, -1
    // when the control has fewer channels than the selector; 0 when it cannot
    // be read.
    std::int32_t GetValue(const CMixerLine& line) const;
    // Writes the value to the selected channels (every one for selector 0).
    void SetValue(const CMixerLine& line, std::int32_t value) const;
    bool GetBoolean() const;
    void SetBoolean(bool flag) const;
    // The multiplexer's selected line id; -1 when it cannot be read.
    int GetSelected() const;
    // Selects the line (-1: none) and tells every controlled line of the mixer.
    void SetSelected(int lineId) const;

private:
    int Channels(const CMixerLine& line) const;
    bool Read(int channels, int items, std::vector<std::int32_t>& values) const;
    bool Write(int channels, int items, const std::vector<std::int32_t>& values) const;

    mixer::ControlInfo m_info;
    CMixer* m_mixer;
};

// The controls of a line, owned.
class CMixerControls {
public:
    virtual ~CMixerControls() = default;
    void Add(std::unique_ptr<CMixerControl> control) { m_controls.push_back(std::move(control)); }
    int Count() const { return static_cast<int>(m_controls.size()); }
    CMixerControl* At(int index) const { return m_controls.at(static_cast<std::size_t>(index)).get(); }
    // The first control of the type; null when there is none.
    CMixerControl* FindByType(std::uint32_t type) const;

private:
    std::vector<std::unique_ptr<CMixerControl>> m_controls;
};

// What a slider bound to a line shows.
struct SliderSetting {
    bool enabled = false;
    int minimum = 0;
    int maximum = 0;
    // Unset: the slider keeps its position.
    std::optional<int> position;
};

// A destination or source line of a mixer.
class CMixerLine {
public:
    static constexpr int kBalanceRange = 320;
    enum Selector : int { kAllChannels = 0, kLeft = 1, kRight = 2 };

    CMixerLine(const mixer::LineInfo& info, int recording, CMixer& mixer);
    virtual ~CMixerLine() = default;

    const QString& GetName() const { return m_info.name; }
    const mixer::LineInfo& Info() const { return m_info; }
    int GetLineId() const { return m_info.lineId; }
    int GetChannels() const { return m_info.channels; }
    bool IsRecording() const { return m_recording != 0; }
    CMixerControls& Controls() { return m_controls; }
    const CMixerControls& Controls() const { return m_controls; }

    int GetSelector() const { return m_selector; }
    void SetSelector(int selector) { m_selector = selector; }

    // The selected channel's volume; -1 without a volume control.
    std::int32_t GetChannelValue() const;
    void SetChannelValue(std::int32_t value);
    // The louder channel's volume (the right when both are equal); the selector
    // stays on that channel.
    std::int32_t GetVolume();
    std::int32_t GetVolumeMax() const;
    std::int32_t GetVolumeMin() const;
    int GetMute() const;
    void SetMute(int flag);
    int IsRecordingSource() const;
    void SelectAsRecordingSource(int flag);

    bool IsConnected() const { return (m_info.flags & mixer::kLineDisconnected) == 0; }
    bool IsActive() const { return (m_info.flags & mixer::kLineActive) != 0; }
    bool IsSource() const { return (m_info.flags & mixer::kLineSource) != 0; }

    // The balance slider: -320..320, by how much the quieter channel is below
    // the louder; disabled on a mono line.
    SliderSetting BalanceSlider();
    // The volume slider in percent of the maximum; a vertical slider (direct
    // cleared) runs from the top.
    SliderSetting VolumeSlider(bool direct);
    // The volume slider moved to the position with the balance slider at
    // balance.
    void ApplyVolume(int position, int balance, bool direct);
    // The balance slider moved to the position.
    void ApplyBalance(int balance);

private:
    CMixerControl* VolumeControl() const { return m_controls.FindByType(mixer::kControlVolume); }
    const CSystemVolume* SystemVolume() const;
    // Sets the louder side to volume and the other below it by the balance.
    void SetBalanced(std::int32_t volume, int balance);
    // The multiplexer of the mixer's recording destination; null when none.
    CMixerControl* RecordingMultiplexer() const;

    mixer::LineInfo m_info;
    int m_selector = kAllChannels;
    int m_recording = 0;
    CMixerControls m_controls;
    CMixer* m_mixer;
};

// Lines of a mixer. A line may be in several lists; the mixer keeps them alive.
class CMixerLines {
public:
    virtual ~CMixerLines() = default;
    void Add(std::shared_ptr<CMixerLine> line) { m_lines.push_back(std::move(line)); }
    void Clear() { m_lines.clear(); }
    int Count() const { return static_cast<int>(m_lines.size()); }
    CMixerLine* At(int index) const { return m_lines.at(static_cast<std::size_t>(index)).get(); }
    std::vector<QString> Names() const;

    // The first line whose name holds the text (letter case counts); -1 when none.
    int FindByName(const QString& text) const;
    int FindMasterVolume() const;
    int FindSynth() const;
    int FindStereoMix() const;
    int FindMicrophone() const;

private:
    int FindFirstOf(std::initializer_list<const char*> names) const;

    std::vector<std::shared_ptr<CMixerLine>> m_lines;
};

// One mixer device.
struct CMixerDetail {
    QString spareName;
    QString name;
    int mixerId = -1;
    int componentType = 0;
    std::int32_t hasRecording = 0;
    std::int32_t hasPlayback = 0;
};

// Mixer devices; each finder takes the last match.
class CMixerDetails {
public:
    virtual ~CMixerDetails() = default;
    void Add(const CMixerDetail& detail) { m_details.push_back(detail); }
    void Clear() { m_details.clear(); }
    int Count() const { return static_cast<int>(m_details.size()); }
    const CMixerDetail& At(int index) const { return m_details.at(static_cast<std::size_t>(index)); }
    std::vector<QString> Names() const;
    // The index of the device; -1 when none.
    int FindById(int mixerId) const;
    int FindByName(const QString& name) const;
    void Remove(int mixerId, const QString& name);

private:
    std::vector<CMixerDetail> m_details;
};

// The playback (kind 0) or the recording mixer (kind 1).
class CMixer {
public:
    enum Kind : int { kPlayback = 0, kRecording = 1 };

    CMixer(Kind kind, CMixers& mixers) : m_kind(kind), m_mixers(&mixers) {}
    virtual ~CMixer();
    CMixer(const CMixer&) = delete;
    CMixer& operator=(const CMixer&) = delete;

    Kind GetKind() const { return m_kind; }
    int GetMixerId() const { return m_mixerId; }
    int GetHandle() const { return m_handle; }
    CMixerDetails& Devices() { return m_devices; }
    const CMixerDetails& Devices() const { return m_devices; }
    const CMixerLines& AllLines() const { return m_allLines; }
    const CMixerLines& ControlledLines() const { return m_controlledLines; }
    CMixers& Mixers() const { return *m_mixers; }
    mixer::CMixerBackend* Backend() const;

    // Opens the mixer (-1: the default one of the kind) and loads its lines;
    // false when it cannot be opened or its lines read.
    bool Open(int mixerId);
    // The mixer of the kind's default wave device; 0 when there is none.
    int FindDefaultMixerId() const;
    // Both line lists, from the kind's destination; false when it cannot be read.
    bool LoadLines();
    // Closes the mixer and forgets its lines and devices.
    void Reset();

private:
    void Close();
    std::shared_ptr<CMixerLine> MakeLine(const mixer::LineInfo& info);

    Kind m_kind;
    CMixers* m_mixers;
    CMixerDetails m_devices;
    int m_mixerId = -1;
    int m_handle = 0;
    CMixerLines m_allLines;
    CMixerLines m_controlledLines;
};

// The playback and recording mixers and the list of mixer devices. Their
// change notifications come as the signals below.
class CMixers : public QObject {
    Q_OBJECT

public:
    CMixers();
    ~CMixers() override;

    // Takes the backend, lists its devices and opens both mixers on their
    // default devices; the number of devices listed. An error ends it early.
    // What an earlier backend gave is forgotten.
    int Init(std::unique_ptr<mixer::CMixerBackend> backend);
    mixer::CMixerBackend* Backend() const { return m_backend.get(); }

    CMixer& Playback() { return m_playback; }
    CMixer& Recording() { return m_recording; }
    const CMixerDetails& Devices() const { return m_devices; }
    // Whether a device with a recording destination was found.
    bool HasRecordingDevice() const { return m_recording.Devices().Count() > 0; }

    // While set (the Core Audio mode), every line's volume and mute are the
    // master volume's.
    void SetSystemVolume(std::optional<CSystemVolume> volume) { m_systemVolume = volume; }
    const CSystemVolume* SystemVolume() const { return m_systemVolume ? &*m_systemVolume : nullptr; }

    // Sends the line notification, as a mixer does.
    void TellLineChange(int lineId) { emit LineChanged(lineId); }

signals:
    void LineChanged(int lineId);
    void ControlChanged(int controlId);

private:
    void ListDevices();

    std::unique_ptr<mixer::CMixerBackend> m_backend;
    CMixer m_recording{CMixer::kRecording, *this};
    CMixer m_playback{CMixer::kPlayback, *this};
    CMixerDetails m_devices;
    std::optional<CSystemVolume> m_systemVolume;
};

// An English text for a mixer or wave result code by the kind of call (0..14);
// empty for a combination without one.
QString GetMixerErrorText(int callKind, int code);
