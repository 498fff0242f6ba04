/*
 * Turns a backend's mixer lines and controls into volume, balance, mute and recording-source
 * operations. CMixers::Init takes the backend, lists the devices and opens the playback and the
 * recording mixer; a CMixer then loads its destination and source lines with their controls. A
 * slider call goes from CMixerLine through the line's volume control to CMixerBackend, or to
 * CSystemVolume while CMixers holds one. The line's selector is shared state: it names the channel
 * the next value read or write touches, and several methods move it as they work. Changes come
 * back through the backend's listener as signals.
 */
#include "playback/mixer/Mixer.h"

#include <cmath>

using namespace mixer;

// ---- CMixerControl

int CMixerControl::Channels(const CMixerLine& line) const { return IsUniform() ? 1 : line.GetChannels(); }

// Succeeds only when the backend returns the full count of values, so callers may index by channel
// or item. Zero items means a plain control: 2 channels and 0 items need 2 values, while 1 channel
// and 3 items need 3.
bool CMixerControl::Read(int channels, int items, std::vector<std::int32_t>& values) const {
    CMixerBackend* backend = m_mixer->Backend();
    return backend != nullptr &&
           backend->GetValues(m_mixer->GetHandle(), m_info.id, channels, items, values) == kOk &&
           static_cast<int>(values.size()) == channels * std::max(items, 1);
}

bool CMixerControl::Write(int channels, int items, const std::vector<std::int32_t>& values) const {
    CMixerBackend* backend = m_mixer->Backend();
    return backend != nullptr && backend->SetValues(m_mixer->GetHandle(), m_info.id, channels, items, values) == kOk;
}

// The size of the values depends on Channels(), so a uniform control on a stereo line yields one
// value: selector 1 returns it and selector 2 gives -1. BalanceSlider() relies on that -1 to
// disable itself.
std::int32_t CMixerControl::GetValue(const CMixerLine& line) const {
    std::vector<std::int32_t> values;
    // A line with zero channels passes Read() with no values at all, hence the separate check for
    // empty before front().
    if (!Read(Channels(line), 0, values) || values.empty())
        return 0;
    const int selector = line.GetSelector();
    if (selector <= 0)
        return values.front();
    return selector <= static_cast<int>(values.size()) ? values[static_cast<std::size_t>(selector - 1)] : -1;
}

// Reads the current values first because the backend takes all channels in one write; the channels
// not selected are written back as they were. A selector beyond the control's channels therefore
// changes no value.
void CMixerControl::SetValue(const CMixerLine& line, std::int32_t value) const {
    const int channels = Channels(line);
    std::vector<std::int32_t> values;
    if (!Read(channels, 0, values))
        return;
    const int selector = line.GetSelector();
    for (int channel = 0; channel < static_cast<int>(values.size()); ++channel) {
        if (selector <= 0 || selector == channel + 1)
            values[static_cast<std::size_t>(channel)] = value;
    }
    Write(channels, 0, values);
}

// Only the exact value 1 counts as true, and a failed read gives false. front() is valid because a
// successful Read() of one channel holds one value.
bool CMixerControl::GetBoolean() const {
    std::vector<std::int32_t> values;
    return Read(1, 0, values) && values.front() == 1;
}

void CMixerControl::SetBoolean(bool flag) const {
    std::vector<std::int32_t> values;
    if (!Read(1, 0, values))
        return;
    values.front() = flag ? 1 : 0;
    Write(1, 0, values);
}

int CMixerControl::GetSelected() const {
    const CMixerLines& controlled = m_mixer->ControlledLines();
    // With a single item there is nothing to choose, so the first controlled line stands for the
    // selection and the backend is not asked.
    if (m_info.items == 1 && controlled.Count() > 0)
        return controlled.At(0)->GetLineId();
    std::vector<ListItem> items;
    std::vector<std::int32_t> values;
    CMixerBackend* backend = m_mixer->Backend();
    if (backend == nullptr || backend->GetItems(m_mixer->GetHandle(), m_info.id, items) != kOk ||
        !Read(1, m_info.items, values))
        return -1;
    // Items and values are parallel: the value at index i belongs to the item at index i, and the
    // first one set to 1 wins.
    for (std::size_t i = 0; i < items.size() && i < values.size(); ++i) {
        if (values[i] == 1)
            return items[i].lineId;
    }
    return -1;
}

void CMixerControl::SetSelected(int lineId) const {
    CMixers& mixers = m_mixer->Mixers();
    const CMixerLines& controlled = m_mixer->ControlledLines();
    // Here nothing is written to the backend; the first controlled line, if there is one, is
    // announced as changed.
    if (m_info.items == 1 || lineId == -1) {
        if (controlled.Count() > 0)
            mixers.TellLineChange(controlled.At(0)->GetLineId());
        return;
    }
    std::vector<ListItem> items;
    std::vector<std::int32_t> values;
    CMixerBackend* backend = m_mixer->Backend();
    if (backend == nullptr || backend->GetItems(m_mixer->GetHandle(), m_info.id, items) != kOk ||
        !Read(1, m_info.items, values))
        return;
    // Rebuilds the whole selection, one flag per item: items with line ids 10, 11 and 12 and
    // lineId 11 give 0, 1, 0. An id that is not among the items clears all flags.
    for (std::size_t i = 0; i < items.size() && i < values.size(); ++i)
        values[i] = items[i].lineId == lineId ? 1 : 0;
    if (!Write(1, m_info.items, values))
        return;
    // The panels refresh every line before this returns.
    for (int i = 0; i < controlled.Count(); ++i)
        mixers.TellLineChange(lineId);
}

// ---- CMixerControls

CMixerControl* CMixerControls::FindByType(std::uint32_t type) const {
    for (const auto& control : m_controls) {
        if (control->GetType() == type)
            return control.get();
    }
    return nullptr;
}

// ---- CMixerLine

CMixerLine::CMixerLine(const LineInfo& info, int recording, CMixer& mixer)
    : m_info(info), m_recording(recording), m_mixer(&mixer) {}

// Looked up anew at each use, so setting or clearing the system volume in CMixers takes effect on
// existing lines without reloading them.
const CSystemVolume* CMixerLine::SystemVolume() const { return m_mixer->Mixers().SystemVolume(); }

// A system volume takes precedence over the line's own control and ignores the selector.
std::int32_t CMixerLine::GetChannelValue() const {
    if (const CSystemVolume* system = SystemVolume())
        return system->GetVolume();
    const CMixerControl* volume = VolumeControl();
    return volume == nullptr ? -1 : volume->GetValue(*this);
}

void CMixerLine::SetChannelValue(std::int32_t value) {
    if (const CSystemVolume* system = SystemVolume()) {
        system->SetVolume(value);
        return;
    }
    if (const CMixerControl* volume = VolumeControl())
        volume->SetValue(*this, value);
}

// Changes the selector as a side effect, so a following SetChannelValue() touches only the channel
// it ended on. Left 30000 and right 45000 return 45000 with the selector on the right. Mono lines
// and the system volume use selector 0 instead.
std::int32_t CMixerLine::GetVolume() {
    if (SystemVolume() != nullptr || m_info.channels < 2) {
        m_selector = kAllChannels;
        return GetChannelValue();
    }
    m_selector = kLeft;
    const std::int32_t left = GetChannelValue();
    m_selector = kRight;
    const std::int32_t right = GetChannelValue();
    if (left > right) {
        m_selector = kLeft;
        return left;
    }
    return right;
}

// The system volume runs from 0 to 100 while a control brings its own range, so values must be
// scaled by this maximum and not by a fixed one. A result of -1 tells VolumeSlider() to stay
// disabled.
std::int32_t CMixerLine::GetVolumeMax() const {
    if (SystemVolume() != nullptr)
        return 100;
    const CMixerControl* volume = VolumeControl();
    return volume == nullptr ? -1 : volume->Info().maximum;
}

std::int32_t CMixerLine::GetVolumeMin() const {
    if (SystemVolume() != nullptr)
        return 0;
    const CMixerControl* volume = VolumeControl();
    return volume == nullptr ? -1 : volume->Info().minimum;
}

int CMixerLine::GetMute() const {
    if (const CSystemVolume* system = SystemVolume())
        return system->GetMute();
    const CMixerControl* mute = m_controls.FindByType(kControlMute);
    return mute != nullptr && mute->GetBoolean() ? 1 : 0;
}

void CMixerLine::SetMute(int flag) {
    if (const CSystemVolume* system = SystemVolume()) {
        system->SetMute(flag);
        return;
    }
    if (const CMixerControl* mute = m_controls.FindByType(kControlMute))
        mute->SetBoolean(flag != 0);
}

// The multiplexer belongs to the destination line, so a source line has to find it through its
// mixer. LoadLines() adds the destination first, which makes it the first line examined. Playback
// lines get null.
CMixerControl* CMixerLine::RecordingMultiplexer() const {
    if (!IsRecording())
        return nullptr;
    const CMixerLines& lines = m_mixer->AllLines();
    for (int i = 0; i < lines.Count(); ++i) {
        const CMixerLine* line = lines.At(i);
        if (line->Info().componentType == kDestinationWaveIn)
            return line->IsSource() ? nullptr : line->Controls().FindByType(kControlMultiplexer);
    }
    return nullptr;
}

// Compares line ids, so it holds for the source line that the multiplexer's selected item names.
// Without a multiplexer the answer is 0.
int CMixerLine::IsRecordingSource() const {
    const CMixerControl* multiplexer = RecordingMultiplexer();
    return multiplexer != nullptr && multiplexer->GetSelected() == GetLineId() ? 1 : 0;
}

void CMixerLine::SelectAsRecordingSource(int flag) {
    if (const CMixerControl* multiplexer = RecordingMultiplexer())
        multiplexer->SetSelected(flag != 0 ? GetLineId() : -1);
}

// Expresses the quieter channel's shortfall as a share of 320, negative when the left is louder.
// Left 40000 and right 30000 give a ratio of 0.75 and a position of -80. SetBalanced() does the
// reverse calculation. On a line with two or more channels the selector is left on the right one.
SliderSetting CMixerLine::BalanceSlider() {
    SliderSetting setting{false, -kBalanceRange, kBalanceRange, 0};
    if (m_info.channels < 2)
        return setting;
    setting.enabled = true;
    // Equal channels, both at zero included, match neither branch below. The position then stays
    // unset and the slider keeps its place instead of jumping to the centre.
    setting.position.reset();
    m_selector = kLeft;
    const double left = GetChannelValue();
    m_selector = kRight;
    const double right = GetChannelValue();
    if (left == -1 || right == -1) {
        setting.enabled = false;
        return setting;
    }
    // The louder side is the divisor; the test for a value below 1 keeps a zero from being divided
    // by.
    if (right < left)
        setting.position = left < 1 ? 0 : static_cast<int>(-(1.0 - right / left) * kBalanceRange);
    else if (left < right)
        setting.position = right < 1 ? 0 : static_cast<int>((1.0 - left / right) * kBalanceRange);
    return setting;
}

// Converts control units to percent, cutting off fractions. With a maximum of 65535 a step is
// 655.35, so a volume of 16384 becomes 25, or 75 when direct is false. GetVolume() also moves the
// selector to the louder channel.
SliderSetting CMixerLine::VolumeSlider(bool direct) {
    SliderSetting setting;
    const std::int32_t maximum = GetVolumeMax();
    if (maximum == -1)
        return setting;
    setting.enabled = true;
    const double step = maximum / 100.0;
    setting.minimum = static_cast<int>(GetVolumeMin() / step);
    setting.maximum = 100;
    const int position = static_cast<int>(GetVolume() / step);
    setting.position = direct ? position : 100 - position;
    return setting;
}

// Reverses the conversion of VolumeSlider(): position 75 with direct false is 25 percent, and a
// maximum of 65535 gives 16383.75, cut to 16383. The balance is ignored on a line with fewer than
// two channels.
void CMixerLine::ApplyVolume(int position, int balance, bool direct) {
    const int percent = direct ? position : 100 - position;
    const auto volume = static_cast<std::int32_t>(GetVolumeMax() / 100.0 * percent);
    if (m_info.channels < 2) {
        m_selector = kAllChannels;
        SetChannelValue(volume);
        return;
    }
    SetBalanced(volume, balance);
}

void CMixerLine::ApplyBalance(int balance) {
    if (m_info.channels < 2)
        return;
    // GetVolume() returns the louder channel, so moving the balance keeps that level and lowers
    // the other side from it.
    SetBalanced(GetVolume(), balance);
}

void CMixerLine::SetBalanced(std::int32_t volume, int balance) {
    // This write with selector 0 also reaches channels beyond the second. The steps below then
    // repeat the same value for left and right, since quieter equals volume at balance 0.
    if (balance == 0) {
        m_selector = kAllChannels;
        SetChannelValue(volume);
    }
    // Balance -80 on a volume of 40000 gives a factor of 0.75, so the left gets 40000 and the
    // right 30000. At -320 or 320 the quieter side reaches 0; a balance outside that range would
    // make it negative for a positive volume.
    const auto quieter = static_cast<std::int32_t>(volume * (1.0 - std::abs(balance) / double(kBalanceRange)));
    m_selector = balance <= 0 ? kLeft : kRight;
    SetChannelValue(volume);
    m_selector = balance <= 0 ? kRight : kLeft;
    SetChannelValue(quieter);
}

// ---- CMixerLines

std::vector<QString> CMixerLines::Names() const {
    std::vector<QString> names;
    for (const auto& line : m_lines)
        names.push_back(line->GetName());
    return names;
}

int CMixerLines::FindByName(const QString& text) const {
    for (int i = 0; i < Count(); ++i) {
        if (At(i)->GetName().contains(text, Qt::CaseSensitive))
            return i;
    }
    return -1;
}

// The order of the names outranks the order of the lines. With lines "Wave" and "Master Volume",
// FindMasterVolume() returns 1, because "Master" is tried on all lines before "Wave". Put the
// preferred names first when extending a list.
int CMixerLines::FindFirstOf(std::initializer_list<const char*> names) const {
    for (const char* name : names) {
        const int found = FindByName(QString::fromUtf8(name));
        if (found != -1)
            return found;
    }
    return -1;
}

int CMixerLines::FindMasterVolume() const {
    return FindFirstOf({"主音量", "Main Volume", "音量控制", "Master", "波形", "Wave"});
}

int CMixerLines::FindSynth() const { return FindFirstOf({"软件合成器", "MIDI", "Synth", "軟件合成器"}); }

int CMixerLines::FindStereoMix() const {
    return FindFirstOf({"Stereo Mix", "StereoMix", "立体声混音", "立體聲混音", "Wave In"});
}

int CMixerLines::FindMicrophone() const { return FindFirstOf({"Microphone", "麦克风", "麥克風"}); }

// ---- CMixerDetails

std::vector<QString> CMixerDetails::Names() const {
    std::vector<QString> names;
    for (const CMixerDetail& detail : m_details)
        names.push_back(detail.name);
    return names;
}

// Searches from the end, which matters because a mixer id can occur twice: ListDevices() adds a
// device with both speakers and a digital destination to the playback list once for each. The
// digital entry is then the one found.
int CMixerDetails::FindById(int mixerId) const {
    for (int i = Count() - 1; i >= 0; --i) {
        if (At(i).mixerId == mixerId)
            return i;
    }
    return -1;
}

int CMixerDetails::FindByName(const QString& name) const {
    for (int i = Count() - 1; i >= 0; --i) {
        if (At(i).name == name)
            return i;
    }
    return -1;
}

// Both id and name must match, and one entry at most goes: the last. Leaving right after the erase
// means the shifted indexes are not used again.
void CMixerDetails::Remove(int mixerId, const QString& name) {
    for (int i = Count() - 1; i >= 0; --i) {
        if (At(i).mixerId == mixerId && At(i).name == name) {
            m_details.erase(m_details.begin() + i);
            return;
        }
    }
}

// ---- CMixer

CMixer::~CMixer() { Close(); }

CMixerBackend* CMixer::Backend() const { return m_mixers->Backend(); }

// May be called repeatedly: the handle becomes 0 after the first call, and 0 stands for no open
// mixer, so the backend is not asked to close the same handle twice.
void CMixer::Close() {
    if (m_handle != 0 && Backend() != nullptr)
        Backend()->Close(m_handle);
    m_handle = 0;
}

// Drops the lines, so pointers obtained earlier from the line lists are no longer valid
// afterwards.
void CMixer::Reset() {
    Close();
    m_allLines.Clear();
    m_controlledLines.Clear();
    m_devices.Clear();
    m_mixerId = -1;
}

// The id is used only when the backend reports success; otherwise device 0 is the fallback.
int CMixer::FindDefaultMixerId() const {
    int id = 0;
    return Backend() != nullptr && Backend()->DefaultMixer(m_kind, id) == kOk ? id : 0;
}

bool CMixer::Open(int mixerId) {
    if (mixerId == -1)
        mixerId = FindDefaultMixerId();
    // The requested id is recorded before opening, so GetMixerId() reports it even if the open
    // fails.
    m_mixerId = mixerId;
    Close();
    if (Backend() == nullptr || Backend()->Open(mixerId, m_handle) != kOk) {
        // The backend received m_handle by reference and may have written to it before failing;
        // zero keeps Close() from using that value.
        m_handle = 0;
        return false;
    }
    return LoadLines();
}

// The line and its controls keep a plain pointer to this mixer, so they must not be used after it
// is gone. The backend is used without a null check here; LoadLines() makes that check before
// calling.
std::shared_ptr<CMixerLine> CMixer::MakeLine(const LineInfo& info) {
    auto line = std::make_shared<CMixerLine>(info, m_kind, *this);
    std::vector<ControlInfo> controls;
    // A line whose controls cannot be read keeps none.
    if (info.controlCount > 0 && Backend()->GetControls(m_handle, info.lineId, controls) == kOk) {
        for (const ControlInfo& control : controls)
            line->Controls().Add(std::make_unique<CMixerControl>(control, *this));
    }
    return line;
}

// Rebuilds both lists from one destination and its sources. The lists share the same line objects,
// so a selector moved through one is seen through the other. If a source cannot be read the result
// is false, but the lines added up to then stay in the lists.
bool CMixer::LoadLines() {
    m_allLines.Clear();
    m_controlledLines.Clear();
    if (Backend() == nullptr || m_handle == 0)
        return false;
    LineInfo destination;
    if (m_kind == kRecording) {
        if (Backend()->GetDestination(m_handle, kDestinationWaveIn, destination) != kOk)
            return false;
    } else if (Backend()->GetDestination(m_handle, kDestinationSpeakers, destination) != kOk &&
               Backend()->GetDestination(m_handle, kDestinationUndefined, destination) != kOk) {
        return false;
    }
    const std::shared_ptr<CMixerLine> line = MakeLine(destination);
    const CMixerControls& controls = line->Controls();
    // A destination that only chooses among its sources is no line to bind.
    const bool onlyMultiplexer = controls.Count() == 1 && controls.At(0)->GetType() == kControlMultiplexer;
    if (controls.Count() > 0 && !onlyMultiplexer)
        m_controlledLines.Add(line);
    m_allLines.Add(line);
    for (int source = 0; source < destination.connections; ++source) {
        LineInfo info;
        if (Backend()->GetSource(m_handle, destination.destination, source, info) != kOk)
            return false;
        const std::shared_ptr<CMixerLine> sourceLine = MakeLine(info);
        // Sources without controls go into the full list alone, since there would be nothing for a
        // panel to set.
        if (sourceLine->Controls().Count() > 0)
            m_controlledLines.Add(sourceLine);
        m_allLines.Add(sourceLine);
    }
    return true;
}

// ---- CMixers

CMixers::CMixers() = default;

// Members are destroyed in reverse order of declaration. The backend is declared before both
// mixers and so outlives them, which their destructors need to close their handles; keep that
// order.
CMixers::~CMixers() = default;

// Opens each device just long enough to ask for its destinations. The first device that fails to
// open ends the listing, and those found before it are kept.
void CMixers::ListDevices() {
    const int count = m_backend->CountDevices();
    for (int id = 0; id < count; ++id) {
        int handle = 0;
        if (m_backend->Open(id, handle) != kOk)
            return;
        CMixerDetail detail;
        detail.name = m_backend->DeviceName(id);
        detail.mixerId = id;
        LineInfo line;
        // The recording list gets a copy taken before playback is probed, so hasPlayback is still
        // 0 in it even for a device that has both.
        if (m_backend->GetDestination(handle, kDestinationWaveIn, line) == kOk) {
            detail.hasRecording = 1;
            detail.componentType = kDestinationWaveIn;
            m_recording.Devices().Add(detail);
        }
        // A device with both destinations gets two playback entries but one entry in m_devices,
        // whose component type is the last one found.
        for (const int type : {kDestinationSpeakers, kDestinationDigital}) {
            if (m_backend->GetDestination(handle, type, line) == kOk) {
                detail.hasPlayback = 1;
                detail.componentType = type;
                m_playback.Devices().Add(detail);
            }
        }
        if (detail.hasRecording != 0 || detail.hasPlayback != 0)
            m_devices.Add(detail);
        m_backend->Close(handle);
    }
}

// The mixers are reset before the backend is replaced, because their handles must be closed on the
// backend that issued them. The system volume setting is left alone.
int CMixers::Init(std::unique_ptr<CMixerBackend> backend) {
    m_playback.Reset();
    m_recording.Reset();
    m_devices.Clear();
    m_backend = std::move(backend);
    if (m_backend == nullptr)
        return 0;
    // The handle is dropped, so receivers learn the line or control id but not which mixer it came
    // from. The callback captures this and lives inside the backend that this object owns.
    m_backend->SetListener([this](int, bool lineChange, int id) {
        if (lineChange)
            emit LineChanged(id);
        else
            emit ControlChanged(id);
    });
    ListDevices();
    // The recording mixer is opened only after the playback mixer has loaded. Neither outcome
    // affects the returned number of devices.
    if (m_playback.Open(-1))
        m_recording.Open(-1);
    return m_devices.Count();
}

// ---- error texts

namespace {

struct ErrorText {
    int code;
    const char* text;
};

// The list lasts only for the call, but the returned pointer refers to a string literal and stays
// valid.
const char* FindText(std::initializer_list<ErrorText> texts, int code) {
    for (const ErrorText& entry : texts) {
        if (entry.code == code)
            return entry.text;
    }
    return nullptr;
}

// The same code can read differently by kind of call, so the kind picks the table first: code 2
// speaks of the uMxId parameter for kind 6 and of hmxobj for kind 9. Kind 8 knows code 5 alone, so
// code 2 gives null there.
const char* ErrorTextOf(int callKind, int code) {
    switch (callKind) {
    case 0:
    case 3:
        return FindText({{2, "Specified device identifier is out of range."},
                         {4, "Specified resource is already allocated."},
                         {6, "No device driver is present."},
                         {7, "Unable to allocate or lock memory."},
                         {32, "Attempted to open with an unsupported waveform-audio format."},
                         {35, "The device is synchronous but waveOutOpen was called without using the "
                              "WAVE_ALLOWSYNC flag."}},
                        code);
    case 1:
    case 2:
    case 4:
    case 5:
    case 13:
        return FindText({{2, "Specified device identifier is out of range."},
                         {5, "Specified device handle is invalid."},
                         {6, "No device driver is present."},
                         {7, "Unable to allocate or lock memory."},
                         {33, "There are still buffers in the queue."}},
                        code);
    case 6:
        return FindText({{2, "The uMxId parameter specifies an invalid device identifier."},
                         {4, "The specified resource is already allocated by the maximum number of clients possible."},
                         {5, "The uMxId parameter specifies an invalid handle."},
                         {6, "No device driver is present."},
                         {7, "Unable to allocate or lock memory."},
                         {10, "One or more flags are invalid."},
                         {11, "One or more parameters are invalid."}},
                        code);
    case 8:
        return FindText({{5, "Specified device handle is invalid."}}, code);
    case 7:
    case 9:
    case 10:
    case 11:
    case 12:
        return FindText({{2, "The hmxobj parameter specifies an invalid device identifier."},
                         {5, "The hmxobj parameter specifies an invalid handle."},
                         {6, "No device driver is present."},
                         {10, "One or more flags are invalid."},
                         {11, "One or more parameters are invalid."},
                         {1024, "The audio line reference is invalid."},
                         {1025, "The control reference is invalid."}},
                        code);
    case 14:
        return FindText({{1000, "Device Not Found."}}, code);
    default:
        return nullptr;
    }
}

} // namespace

// Code 0 is in none of the tables, so a successful result gives an empty string, as do unknown
// kinds and codes.
QString GetMixerErrorText(int callKind, int code) {
    const char* text = ErrorTextOf(callKind, code);
    return text == nullptr ? QString() : QString::fromLatin1(text);
}
