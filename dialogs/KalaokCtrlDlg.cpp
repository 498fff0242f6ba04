/*
 * Drives a recording panel that fills a window of its own: it starts and stops the capture with a
 * clock, sets the mixer lines for recording, master and synthesizer, and transposes the song. The
 * constructor builds and connects the controls, while their contents come from the devices once,
 * at the first show or the first start. User actions go out through the host and the mixer lines,
 * and most line handlers then show the line's state again. The recording line is remembered by
 * name and looked up at each use. The recording flag decides which buttons are enabled, so each
 * change of it is followed by a button update.
 */
#include "dialogs/KalaokCtrlDlg.h"

#include "audio/capture/Mp3Recorder.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "platform/MessageBox.h"
#include "playback/mixer/Mixer.h"
#include "shell/AudioDevices.h"
#include "shell/MasterVolume.h"
#include "texts/LangTexts.h"
#include "ui/LEDDigit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

// Pairs each control id with its row of the language texts. The close button is missing because
// LoadTexts sets its caption from a row of its own.
const CDialogImpl::ControlText CKalaokCtrlDlg::kControlTexts[] = {
    {kRecordSetting, 832},      {kAudioDevice, 833},       {kStart, 834},
    {kStop, 835},               {kPlaySetting, 836},       {kSongList, 837},
    {kAdjustTune, 838},         {kMasterLabel, 840},       {kMidiLabel, 841},
    {kMasterMute, 842},         {kMidiMute, 843},          {kSyncStart, 844},
    {kSyncStop, 845},           {kMixersLabel, 846},       {kLineTypesLabel, 847},
    {kRecordBalanceLabel, 848}, {kRecordVolumeLabel, 849}, {kNotice, 850},
    {kSelect, 851}};

namespace {

// Slider positions run from 0 to this value inclusive; on the balance sliders, with their range of
// 128, the middle is position 64.
constexpr int kVolumeRange = 100;
constexpr int kBalanceRange = 128;

// A check state kept as 0..2; any other value puts the box unchecked.
Qt::CheckState CheckStateOf(int flag) {
    switch (flag) {
    case 1:
        return Qt::Checked;
    case 2:
        return Qt::PartiallyChecked;
    default:
        return Qt::Unchecked;
    }
}

// The reverse of CheckStateOf: checked is 1, partially checked is 2, unchecked is 0. The two must
// stay matched, because InitControls puts back into the boxes what ReadControls took from them.
int FlagOf(const QCheckBox& box) {
    switch (box.checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

// The casts give the list a single element type, QWidget*. Groups may leave entries null, as the
// master and synthesizer groups do for their labels, so each entry is tested.
void ShowGroup(const MixerControlGroup& group, bool show) {
    for (QWidget* control : {static_cast<QWidget*>(group.name), group.unused1, static_cast<QWidget*>(group.balance),
                             group.unused2, static_cast<QWidget*>(group.volume),
                             static_cast<QWidget*>(group.check)}) {
        if (control != nullptr)
            control->setVisible(show);
    }
}

} // namespace

CKalaokCtrlDlg::CKalaokCtrlDlg(CKalaokCtrlHost& host, CAudioDevices& devices, const CMasterVolume& masterVolume,
                               QWidget& window)
    : CDialogImpl({.id = kDialogId, .child = true}, &window), m_host(host), m_devices(devices),
      m_masterVolume(masterVolume), m_window(window) {
    // The order matters: ConnectControls finds the controls by the ids that BuildControls gives
    // them, and UpdateButtons and LoadTexts need them as well. Values set while building reach no
    // handler, since nothing is connected yet.
    BuildControls();
    ConnectControls();
    // The panel fills the whole window, which must not have a layout yet, because Qt does not
    // install a second one.
    auto* windowLayout = new QVBoxLayout(&m_window);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(this);
    // OnTimer counts each tick as one second, so the clock is right only while this interval is
    // one second.
    m_timer.setInterval(kClockMs);
    UpdateButtons();
    ShowClock();
    LoadTexts();
}

CKalaokCtrlDlg::~CKalaokCtrlDlg() = default;

void CKalaokCtrlDlg::BuildControls() {
    // These helpers create a control with this panel as its parent, so Qt deletes it with the
    // panel, and name it by its id so that Control can find it later.
    const auto button = [this](int id) { return Named(new QPushButton(this), id); };
    const auto check = [this](int id) { return Named(new QCheckBox(this), id); };
    const auto label = [this](int id) { return Named(new QLabel(this), id); };
    const auto slider = [this](int id, Qt::Orientation orientation, int maximum) {
        auto* control = Named(new QSlider(orientation, this), id);
        control->setRange(0, maximum);
        // A vertical volume slider's position counts from the top, as the
        // mixer lines read it: full volume at the top is position 0.
        control->setInvertedAppearance(orientation == Qt::Vertical);
        // Keys and the wheel are inverted along with the look. Without this the Up key would raise
        // the position and so move the handle down, towards silence.
        control->setInvertedControls(orientation == Qt::Vertical);
        return control;
    };

    m_clock = Named(new CLEDDigit(this), kClock);
    m_clock->setMinimumSize(96, 28);
    m_deviceCombo = Named(new QComboBox(this), kDeviceCombo);
    m_lineCombo = Named(new QComboBox(this), kLineCombo);
    // The entries are name, unused1, balance, unused2, volume and check. In this group the two
    // unused entries hold the captions of the balance and volume sliders; the other two groups
    // leave them null.
    m_recordingGroup = {nullptr,
                        label(kRecordBalanceLabel),
                        slider(kRecordBalance, Qt::Horizontal, kBalanceRange),
                        label(kRecordVolumeLabel),
                        slider(kRecordVolume, Qt::Vertical, kVolumeRange),
                        check(kSelect)};
    m_recordingGroup.volume->setValue(kRecordingStart);
    m_recordingGroup.balance->setValue(kRecordingStart);
    m_masterGroup = {nullptr, nullptr, slider(kMasterBalance, Qt::Horizontal, kBalanceRange), nullptr,
                     slider(kMasterVolume, Qt::Vertical, kVolumeRange), check(kMasterMute)};
    m_midiGroup = {nullptr, nullptr, slider(kMidiBalance, Qt::Horizontal, kBalanceRange), nullptr,
                   slider(kMidiVolume, Qt::Vertical, kVolumeRange), check(kMidiMute)};
    m_tuneEdit = std::make_unique<CSpinEdit>(*this, kTuneEdit, kTuneSpin, CSpinEdit::kFree);
    m_tuneEdit->SetPositionOffset(kTuneOffset);
    // The range is given in spin positions, not in tunes: 2 * kTuneOffset positions counted from
    // 0, with the offset allowing tunes below zero. The musical limit is kTuneLimit, applied
    // separately in OnTuneChanged and OnAdjustTune.
    m_tuneEdit->SetRange(0, 2 * kTuneOffset - 1);
    m_tuneEdit->Write(0);

    // The recording controls and the clock on top; the three line groups in a
    // row; the song's tune and the shortcuts below.
    auto* top = new QGridLayout;
    top->addWidget(button(kStart), 0, 0);
    top->addWidget(button(kStop), 0, 1);
    top->addWidget(m_clock, 0, 2);
    top->addWidget(check(kSyncStart), 1, 0);
    top->addWidget(check(kSyncStop), 1, 1);
    top->addWidget(m_deviceCombo, 2, 0, 1, 3);

    // Stacks one line's controls, leaving out the null ones. The volume slider alone has a stretch
    // factor, so it takes the extra height when the window grows.
    const auto lineColumn = [](QLabel* name, const MixerControlGroup& group) {
        auto* column = new QVBoxLayout;
        if (name != nullptr)
            column->addWidget(name);
        if (group.unused1 != nullptr)
            column->addWidget(group.unused1);
        column->addWidget(group.balance);
        if (group.unused2 != nullptr)
            column->addWidget(group.unused2);
        column->addWidget(group.volume, 1, Qt::AlignHCenter);
        column->addWidget(group.check);
        return column;
    };
    auto* recordingColumn = new QVBoxLayout;
    recordingColumn->addWidget(label(kMixersLabel));
    recordingColumn->addWidget(label(kLineTypesLabel));
    recordingColumn->addWidget(m_lineCombo);
    recordingColumn->addLayout(lineColumn(nullptr, m_recordingGroup), 1);
    auto* lines = new QHBoxLayout;
    lines->addLayout(recordingColumn);
    lines->addLayout(lineColumn(label(kMasterLabel), m_masterGroup));
    lines->addLayout(lineColumn(label(kMidiLabel), m_midiGroup));

    auto* tune = new QHBoxLayout;
    tune->addWidget(&m_tuneEdit->Edit());
    tune->addWidget(&m_tuneEdit->Spin());
    tune->addWidget(button(kAdjustTune));
    tune->addStretch(1);

    auto* shortcuts = new QHBoxLayout;
    for (const int id : {kPlaySetting, kRecordSetting, kAudioDevice, kSongList, kClose})
        shortcuts->addWidget(button(id));

    QLabel* notice = label(kNotice);
    notice->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(lines, 1);
    layout->addLayout(tune);
    layout->addWidget(notice);
    layout->addLayout(shortcuts);
}

void CKalaokCtrlDlg::ConnectControls() {
    // clicked is used rather than toggled because setChecked does not emit it: showing a line's
    // mute state in a box never runs the mute command.
    const auto onClick = [this](int id, void (CKalaokCtrlDlg::*command)()) {
        connect(Control<QAbstractButton>(id), &QAbstractButton::clicked, this, command);
    };
    onClick(kStart, &CKalaokCtrlDlg::OnStart);
    onClick(kStop, &CKalaokCtrlDlg::OnStop);
    onClick(kAdjustTune, &CKalaokCtrlDlg::OnAdjustTune);
    onClick(kSelect, &CKalaokCtrlDlg::OnSelect);
    onClick(kMasterMute, &CKalaokCtrlDlg::OnMasterMute);
    onClick(kMidiMute, &CKalaokCtrlDlg::OnMidiMute);
    onClick(kPlaySetting, &CKalaokCtrlDlg::OnPlaySetting);
    onClick(kRecordSetting, &CKalaokCtrlDlg::OnRecordSetting);
    onClick(kAudioDevice, &CKalaokCtrlDlg::OnAudioDevice);
    onClick(kSongList, &CKalaokCtrlDlg::OnSongList);
    // Closing only hides the window; a running capture and its clock go on.
    connect(Control<QAbstractButton>(kClose), &QAbstractButton::clicked, this, [this] { ShowPanel(0); });
    // valueChanged also fires when code moves a slider, so code that only wants to show a value
    // must block the slider's signals or accept that the line is written.
    for (QSlider* volume : {m_recordingGroup.volume, m_masterGroup.volume, m_midiGroup.volume})
        connect(volume, &QSlider::valueChanged, this, [this, volume] { OnVolumeSlider(volume); });
    for (QSlider* balance : {m_recordingGroup.balance, m_masterGroup.balance, m_midiGroup.balance})
        connect(balance, &QSlider::valueChanged, this, [this, balance] { OnBalanceSlider(balance); });
    // activated comes from the user's choice only, not from setCurrentIndex. Code that selects a
    // device therefore calls OnDeviceChosen itself.
    connect(m_lineCombo, &QComboBox::activated, this, &CKalaokCtrlDlg::OnLineChosen);
    connect(m_deviceCombo, &QComboBox::activated, this, &CKalaokCtrlDlg::OnDeviceChosen);
    connect(&m_timer, &QTimer::timeout, this, &CKalaokCtrlDlg::OnTimer);
    m_tuneEdit->onChanged = [this](int value) { OnTuneChanged(value); };
    // A spin step stores the tune at once, while typed text is stored only when ReadControls runs.
    // The focus goes back to the edit so that typing can go on from the new value.
    m_tuneEdit->onSpun = [this](int) {
        m_tune = m_tuneEdit->Value();
        m_tuneEdit->Edit().setFocus();
    };
}

void CKalaokCtrlDlg::LoadTexts() {
    LoadControlTexts(kControlTexts);
    Control<QAbstractButton>(kClose)->setText(g_LangTexts().Row(kCloseRow));
    ApplyDialogColor();
}

void CKalaokCtrlDlg::ApplyTexts() {
    LoadTexts();
    update();
    for (QSlider* slider : {m_recordingGroup.volume, m_recordingGroup.balance, m_masterGroup.volume,
                            m_midiGroup.volume})
        slider->update();
}

// The contents are read from the devices at the first show; InitControls returns at once on later
// ones.
void CKalaokCtrlDlg::showEvent(QShowEvent* event) {
    CDialogImpl::showEvent(event);
    m_visible = 1;
    InitControls();
}

// Qt also sends this when the window around the panel is hidden, so the flag stays right when the
// window is hidden by other means than ShowPanel.
void CKalaokCtrlDlg::hideEvent(QHideEvent* event) {
    CDialogImpl::hideEvent(event);
    m_visible = 0;
}

// Accepting and rejecting a QDialog, Escape included, end here. The window is hidden instead of
// the panel alone, which would leave an empty frame on the screen.
void CKalaokCtrlDlg::done(int) { ShowPanel(0); }

void CKalaokCtrlDlg::ShowPanel(int show) {
    // Only the value 1 shows the window; any other value hides it.
    m_visible = show == 1 ? 1 : 0;
    if (m_visible != 0) {
        m_window.show();
        m_window.raise();
        m_window.activateWindow();
    } else {
        m_window.hide();
    }
}

// Fills the controls once and sets the flag first, so repeated calls from showEvent and OnStart
// leave the user's choices alone. Later changes of the mixer lines come in through
// RefreshMixerControls.
void CKalaokCtrlDlg::InitControls() {
    if (m_controlsFilled)
        return;
    m_controlsFilled = true;
    {
        const QSignalBlocker blocker(m_deviceCombo);
        m_deviceCombo->clear();
        m_deviceCombo->addItems(m_host.Recorder().RefreshDeviceNames());
        m_deviceCombo->setCurrentIndex(0);
        // Hands the first device to the recorder, since setting the index does not do that. With
        // an empty device list the index stays -1 and nothing is chosen.
        OnDeviceChosen();
    }
    for (QAbstractButton* box : {m_recordingGroup.check, m_masterGroup.check, m_midiGroup.check}) {
        const QSignalBlocker blocker(box);
        box->setChecked(false);
    }
    {
        const QSignalBlocker blocker(m_lineCombo);
        FillComboBox(*m_lineCombo, m_devices.Mixers().Recording().ControlledLines().Names());
    }
    // Without a stereo mix or microphone line the recording group is disabled; ChooseRecordingLine
    // enables it again once a line is found.
    const QString line = FindRecordingLineName();
    if (!line.isEmpty())
        ChooseRecordingLine(line);
    else
        EnableWindowGroup(m_recordingGroup, false);
    if (CMixerLine* master = m_devices.MasterLine())
        UpdateControls(*master, m_masterGroup, false, false);
    // A missing synthesizer line hides its group, whereas a missing master line leaves the master
    // controls visible as they are.
    if (CMixerLine* midi = m_devices.SynthLine())
        UpdateControls(*midi, m_midiGroup, false, false);
    else
        ShowGroup(m_midiGroup, false);
    m_tune = 0;
    m_tuneEdit->Write(0);
    UpdateButtons();
    Control<QCheckBox>(kSyncStart)->setCheckState(CheckStateOf(m_syncStart));
    Control<QCheckBox>(kSyncStop)->setCheckState(CheckStateOf(m_syncStop));
}

// Prefers the stereo mix line, which carries what the computer plays, and falls back to the
// microphone. An empty string means that neither exists.
QString CKalaokCtrlDlg::FindRecordingLineName() const {
    const CMixerLines& lines = m_devices.Mixers().Recording().ControlledLines();
    int found = lines.FindStereoMix();
    if (found == -1)
        found = lines.FindMicrophone();
    return found == -1 ? QString() : lines.At(found)->GetName();
}

// Searches by name each time instead of keeping a pointer, so a changed set of lines cannot leave
// a stale one behind. The first line with the name wins; null means that none was chosen or that
// it is gone, so callers must test the result.
CMixerLine* CKalaokCtrlDlg::RecordingLine() const {
    if (m_recordingLine.isEmpty())
        return nullptr;
    const CMixerLines& lines = m_devices.Mixers().Recording().ControlledLines();
    for (int i = 0; i < lines.Count(); ++i) {
        if (lines.At(i)->GetName() == m_recordingLine)
            return lines.At(i);
    }
    return nullptr;
}

void CKalaokCtrlDlg::ChooseRecordingLine(const QString& name) {
    // The name is stored before the lookup because RecordingLine searches for it. It stays stored
    // even if no line has it now, and the controls are then left as they were.
    m_recordingLine = name;
    CMixerLine* line = RecordingLine();
    if (line == nullptr)
        return;
    EnableWindowGroup(m_recordingGroup, true);
    line->SelectAsRecordingSource(1);
    UpdateControls(*line, m_recordingGroup, true, false);
    {
        // Brings the combo box in step when the line was picked by code rather than by the user; a
        // name missing from the box gives index -1, which shows no selection.
        const QSignalBlocker blocker(m_lineCombo);
        m_lineCombo->setCurrentIndex(m_lineCombo->findText(name, Qt::MatchExactly));
    }
    // The recording multiplexer's choice is the capture device recorded from.
    const int device = m_deviceCombo->findText(name, Qt::MatchExactly);
    // A capture device with exactly the line's name is chosen along with the line, but not during
    // a recording, so that the running capture keeps its device.
    if (device >= 0 && !IsRecording()) {
        const QSignalBlocker blocker(m_deviceCombo);
        m_deviceCombo->setCurrentIndex(device);
        OnDeviceChosen();
    }
}

void CKalaokCtrlDlg::RefreshMixerControls() {
    // Before the first filling there is nothing to refresh, as InitControls will read the current
    // lines itself.
    if (!m_controlsFilled)
        return;
    // The default line is picked again only when the chosen one is gone. While it still exists the
    // user's choice stands and just its values are shown again.
    if (RecordingLine() == nullptr) {
        {
            const QSignalBlocker blocker(m_lineCombo);
            FillComboBox(*m_lineCombo, m_devices.Mixers().Recording().ControlledLines().Names());
        }
        const QString line = FindRecordingLineName();
        if (!line.isEmpty())
            ChooseRecordingLine(line);
    } else {
        UpdateControls(*RecordingLine(), m_recordingGroup, true, false);
    }
    if (CMixerLine* master = m_devices.MasterLine())
        UpdateControls(*master, m_masterGroup, false, false);
    CMixerLine* midi = m_devices.SynthLine();
    // Shows the group again when a synthesizer line has appeared and hides it when the line has
    // gone.
    ShowGroup(m_midiGroup, midi != nullptr);
    if (midi != nullptr)
        UpdateControls(*midi, m_midiGroup, false, false);
}

// The check states are stored before the tune is read, so a refused tune returns false with the
// flags up to date and m_tune unchanged. Only OnAdjustTune acts on the result; the other handlers
// need just the flags or go on regardless.
bool CKalaokCtrlDlg::ReadControls() {
    m_syncStart = FlagOf(*Control<QCheckBox>(kSyncStart));
    m_syncStop = FlagOf(*Control<QCheckBox>(kSyncStop));
    if (!m_tuneEdit->Read(*this))
        return false;
    m_tune = m_tuneEdit->Value();
    return true;
}

// Start and the tune command are available only while nothing is recorded, Stop only during a
// recording. The audio device button needs the sound settings program to be found on this
// computer.
void CKalaokCtrlDlg::UpdateButtons() {
    Control<QWidget>(kStart)->setEnabled(m_recording == 0);
    Control<QWidget>(kAdjustTune)->setEnabled(m_recording == 0);
    Control<QWidget>(kStop)->setEnabled(m_recording != 0);
    Control<QWidget>(kAudioDevice)->setEnabled(!m_host.FindProgram(QString::fromLatin1(kSoundSettings)).isEmpty());
}

// Minutes are not wrapped into hours: 75 seconds give 01:15, 3600 give 60:00, and 6000 give
// 100:00, one character wider.
QString CKalaokCtrlDlg::FormatClock(int seconds) {
    return QString::asprintf("%02d:%02d", seconds / 60, seconds % 60);
}

void CKalaokCtrlDlg::ShowClock() { m_clock->SetText(FormatClock(m_elapsed)); }

void CKalaokCtrlDlg::OnStart() {
    // Makes sure that the controls are filled, and with them a capture device chosen if there is
    // one, before the recorder starts.
    InitControls();
    ReadControls();
    if (m_recording != 0)
        return;
    // The capture first: a capture that cannot start leaves the song and the
    // panel as they were, and says why.
    const QString failure = m_host.Recorder().Start();
    if (!failure.isEmpty()) {
        platform::CMessageBox::Show(failure, m_host.MainWindow().windowTitle(), platform::MsgButtons::Ok, platform::MsgIcon::Error);
        return;
    }
    m_elapsed = 0;
    ShowClock();
    m_timer.start();
    // Only a fully checked box, flag 1, starts the song along with the capture; the partly checked
    // state 2 does not.
    if (m_syncStart == 1)
        m_host.Play();
    m_recording = 1;
    UpdateButtons();
}

void CKalaokCtrlDlg::OnStop() {
    ReadControls();
    if (m_recording == 0)
        return;
    m_timer.stop();
    if (m_syncStop == 1)
        m_host.Stop();
    // The flag and the buttons are settled before StopCapture, which may open a question and let
    // events run. Another Stop arriving meanwhile finds the flag at 0 and returns.
    m_recording = 0;
    UpdateButtons();
    // Asks for the file's name only when something was captured.
    m_host.StopCapture();
}

// The clock counts timer ticks since Start and does not measure time itself, so a delayed tick
// also delays the display.
void CKalaokCtrlDlg::OnTimer() {
    ++m_elapsed;
    ShowClock();
}

bool CKalaokCtrlDlg::SongHasTracks() const {
    const CMusicScore* song = m_host.ReadSong();
    return song != nullptr && song->GetTrackCount() > 0;
}

void CKalaokCtrlDlg::OnTuneChanged(int value) {
    if (!SongHasTracks())
        return;
    const int clamped = std::clamp(value, -kTuneLimit, kTuneLimit);
    // Writes only when the value was out of range. If the write reports a change in turn, the
    // value is then within the limits and the calls end there.
    if (clamped != value)
        m_tuneEdit->Write(clamped);
}

// Gives all tracks the same absolute transposition instead of adding to what they have, so
// pressing the button again with an unchanged tune moves nothing.
void CKalaokCtrlDlg::OnAdjustTune() {
    if (!ReadControls() || !SongHasTracks())
        return;
    m_tune = std::clamp(m_tune, -kTuneLimit, kTuneLimit);
    m_tuneEdit->Write(m_tune);
    bool changed = false;
    {
        // The edit lives in its own block so that it is finished, committed or dropped, before
        // SongTransposed lets the host react to the new song.
        CSongEdit edit = m_host.EditSong();
        for (int t = 0; t < edit.ReadSong().GetTrackCount(); ++t) {
            // Only a track that moves is copied into the edit.
            if (edit.ReadSong().GetTrack(t)->Properties().GetTransposition() == m_tune)
                continue;
            midi::CMidiTrack& track = *edit.Track(t);
            if (track.Properties().SetTransposition(m_tune) == 0)
                continue;
            // The written notes depend on the transposition, so the notation of each moved track
            // is worked out again before the commit.
            track.Events().UpdateNotation();
            changed = true;
        }
        // Without a moved track the edit puts the song's tracks back.
        if (changed)
            edit.Commit();
    }
    if (changed)
        m_host.SongTransposed();
    // Reported even when no track moved, so that the host's display agrees with the tune in the
    // edit.
    m_host.ShowTransposition(m_tune);
}

// The way in from outside: it shows a key shift in the panel, limited to the allowed range,
// without changing the song's tracks.
void CKalaokCtrlDlg::SetKeyShift(int semitones) {
    m_tune = std::clamp(semitones, -kTuneLimit, kTuneLimit);
    m_tuneEdit->Write(m_tune);
}

void CKalaokCtrlDlg::OnSelect() {
    ReadControls();
    // The line may have disappeared since it was chosen, in which case the click has no effect on
    // the mixer. Otherwise the group is updated from the line after the selection.
    if (CMixerLine* line = RecordingLine()) {
        line->SelectAsRecordingSource(m_recordingGroup.check->isChecked() ? 1 : 0);
        UpdateControls(*line, m_recordingGroup, true, false);
    }
}

void CKalaokCtrlDlg::OnMasterMute() {
    ReadControls();
    // The program's own output stage only: the desktop's mute stays the user's.
    if (CMixerLine* master = m_devices.MasterLine()) {
        master->SetMute(m_masterGroup.check->isChecked() ? 1 : 0);
        UpdateControls(*master, m_masterGroup, false, false);
    }
    // Runs even without a master line, so the view's master controls are brought in step either
    // way.
    m_host.SyncViewMasterControls();
}

void CKalaokCtrlDlg::OnMidiMute() {
    ReadControls();
    if (CMixerLine* midi = m_devices.SynthLine()) {
        midi->SetMute(m_midiGroup.check->isChecked() ? 1 : 0);
        UpdateControls(*midi, m_midiGroup, false, false);
    }
}

void CKalaokCtrlDlg::OnLineChosen() {
    if (m_lineCombo->currentIndex() >= 0)
        ChooseRecordingLine(m_lineCombo->currentText());
}

void CKalaokCtrlDlg::OnDeviceChosen() {
    if (m_deviceCombo->currentIndex() >= 0)
        m_host.Recorder().Choose(m_deviceCombo->currentText());
}

// One handler serves three sliders and tells them apart by the sender's address. A line that does
// not exist is skipped.
void CKalaokCtrlDlg::OnVolumeSlider(const QObject* source) {
    if (source == m_recordingGroup.volume) {
        if (CMixerLine* line = RecordingLine())
            ApplyVolumeSlider(*line, source, m_recordingGroup, false);
    } else if (source == m_masterGroup.volume) {
        // In Core Audio mode the master slider goes to the shared master volume object and the
        // mixer line is not touched; in other modes it sets the line. The view's controls are
        // synchronized after both.
        if (m_devices.CoreAudioMode() == 1)
            m_masterVolume.ApplyMasterVolumeSlider(m_masterGroup.volume->value(), false);
        else if (CMixerLine* master = m_devices.MasterLine())
            ApplyVolumeSlider(*master, source, m_masterGroup, false);
        m_host.SyncViewMasterControls();
    } else if (source == m_midiGroup.volume) {
        if (CMixerLine* midi = m_devices.SynthLine())
            ApplyVolumeSlider(*midi, source, m_midiGroup, false);
    }
}

void CKalaokCtrlDlg::OnBalanceSlider(const QObject* source) {
    // Each balance slider sets its own line's balance.
    const struct {
        CMixerLine* line;
        const QSlider* balance;
    } groups[] = {{RecordingLine(), m_recordingGroup.balance},
                  {m_devices.MasterLine(), m_masterGroup.balance},
                  {m_devices.SynthLine(), m_midiGroup.balance}};
    for (const auto& group : groups) {
        if (group.line != nullptr)
            ApplyBalanceSlider(*group.line, source, group.balance);
    }
}

void CKalaokCtrlDlg::OnPlaySetting() {
    // Passes the button's top left corner in screen coordinates as the position; the flag is false
    // for playback and true for recording.
    m_host.OpenVolumeControl(Control<QWidget>(kPlaySetting)->mapToGlobal(QPoint(0, 0)), false);
}

void CKalaokCtrlDlg::OnRecordSetting() {
    m_host.OpenVolumeControl(Control<QWidget>(kRecordSetting)->mapToGlobal(QPoint(0, 0)), true);
}

void CKalaokCtrlDlg::OnAudioDevice() {
    // Searches again instead of relying on the button's state, because the program may have been
    // removed since UpdateButtons last ran.
    const QString program = m_host.FindProgram(QString::fromLatin1(kSoundSettings));
    if (!program.isEmpty())
        m_host.StartProgram(program, {QString::fromLatin1(kSoundSettingsTab)});
}

void CKalaokCtrlDlg::OnSongList() { m_host.ShowSongLibrary(); }
