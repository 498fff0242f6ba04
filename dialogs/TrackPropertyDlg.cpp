/*
 * Shows one track's properties and turns each change of a control into an edit of the song.
 * ShowTrack fills the controls from the track numbered m_shownTrack; the handlers compare the new
 * value with the track read through ReadTrack and, where it differs, change it through
 * EditShownTrack, which commits the edit and marks the play lists out of date. Plug-in choices,
 * sound dialogs and previews go to the property host instead. Filling the controls must not look
 * like a user's choice, so signals are blocked or only those sent by user actions are connected.
 */
#include "dialogs/TrackPropertyDlg.h"

#include "dialogs/TrackCtrlDlg.h"
#include "dialogs/TracksManagerDlg.h"
#include "model/MidiMessage.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "texts/LangTexts.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <stdexcept>
#include <string>

// Pairs of control id and text row, read by LoadTexts. One row may serve several controls, as 392
// does for 2414 to 2417.
const CDialogImpl::ControlText CTrackPropertyDlg::kControlTexts[] = {
    {1179, 382}, {1191, 383}, {1180, 384}, {1181, 385}, {1182, 386}, {1197, 387},
    {1193, 388}, {1194, 389}, {1195, 390}, {1196, 391},
    {2414, 392}, {2415, 392}, {2416, 392}, {2417, 392},
    {1198, 393}, {kStaffGroup, 394}, {1199, 395}, {1200, 396},
    {1186, 397}, {1188, 398}, {1187, 399}, {1183, 400}, {1184, 401}, {1185, 402},
    {kInstrument, 403}, {kVstInstrument, 404}, {kApply, 405}, {kApplyToAll, 406}};

namespace {

// Channels count from 0 here while the channel list shows them from 1, so this one appears as 10.
constexpr int kDrumChannel = 9;
constexpr int kDefaultVolume = 127;
constexpr int kDefaultPan = 64;
// Where a pan or volume event goes when the track has none: after the name.
constexpr int kVolumePlace = 1;
constexpr int kPanPlace = 2;

// The transposing instruments, preset by preset (the same in every language).
constexpr const char* kIntervalTexts[] = {
    "C    -----> C",       "Cb  -----> Db [5b]", "C# -----> B    [5#]", "D   +----> Bb [2b]",
    "Db  -----> B   [5#]", "D# -----> A   [3#]", "E    -----> Ab [4b]", "Eb +----> A   [3#]",
    "E# -----> G    [1#]", "F   +----> G   [1#]", "Fb  -----> Ab [4b]", "F# -----> Gb [6b]",
    "G  +----> F   [1b]",  "Gb -----> F# [6#]",  "G# -----> E   [4#]",  "A  +----> Eb [3b]",
    "Ab -----> E    [4#]", "A# -----> D   [2#]", "B    -----> Db [5b]", "Bb +----> D  [2#]",
    "B#  -----> C"};
// The position in this list, as in the one above, is the preset number the track stores: "-1" is
// preset 1 and "+3" is preset 6. Moving an entry would change what existing presets show.
constexpr const char* kOctaveTexts[] = {"0", "-1", "+1", "-2", "+2", "-3", "+3"};

QLabel* AddLabel(QWidget& parent, int id) { return CDialogImpl::Named(new QLabel(&parent), id); }

QComboBox* AddCombo(QWidget& parent, int id) { return CDialogImpl::Named(new QComboBox(&parent), id); }

QSlider* AddTrackbar(QWidget& parent, int id) {
    auto* trackbar = CDialogImpl::Named(new QSlider(Qt::Horizontal, &parent), id);
    trackbar->setRange(0, 127);
    return trackbar;
}

// Selects the index, or the first entry when the list has no such entry,
// without telling of a choice.
void Select(QComboBox& combo, int index) {
    // An index past the end is ordinary: while a plug-in list holds just its first entry, a track
    // whose plug-in is number 4 asks for entry 5 and entry 0 is selected.
    const QSignalBlocker blocker(&combo);
    combo.setCurrentIndex(index >= 0 && index < combo.count() ? index : 0);
}

} // namespace

// The channel matters only when the accompaniment kind is -1: then channel 9 makes it a drum track
// and any other channel a normal one. Kind 0 on channel 9 is still a drum part, and a kind of 1 or
// more is a chord part.
QString CTrackPropertyDlg::KindText(const midi::CMidiTrack& track) {
    const int kind = track.Accompaniment().GetKind();
    int row = kNormalTrackRow;
    if (kind == -1 && track.GetChannel() == kDrumChannel)
        row = kDrumTrackRow;
    else if (kind == 0)
        row = kDrumPartRow;
    else if (kind > 0)
        row = kChordPartRow;
    return g_LangTexts().Row(row);
}

CTrackPropertyDlg::CTrackPropertyDlg(CTracksManagerHost& host, CTrackPropertyHost& property,
                                     CTracksManagerDlg& manager, QWidget* parent)
    : CDialogImpl({.id = kDialogId, .child = true}, parent), m_host(host), m_property(property), m_manager(manager),
      m_name(Named(new QLineEdit(this), kName)), m_kind(Named(new QLineEdit(this), kKind)),
      m_length(Named(new QLabel(this), kLength)), m_channelCombo(AddCombo(*this, kChannel)),
      m_instrumentName(Named(new QLineEdit(this), kInstrumentName)), m_instrumentSlot(AddCombo(*this, kInstrumentSlot)),
      m_vstInstrument(Named(new QPushButton(this), kVstInstrument)), m_panValue(*this, kPanEdit, kPanSpin, CSpinEdit::kClamped),
      m_volumeValue(*this, kVolumeEdit, kVolumeSpin, CSpinEdit::kClamped),
      m_transpose(*this, kTranspose, kTransposeSpin, CSpinEdit::kClamped),
      m_pan{AddTrackbar(*this, kPan), &m_panValue, midi::CChannelMessage::kPan},
      m_volume{AddTrackbar(*this, kVolume), &m_volumeValue, midi::CChannelMessage::kVolume},
      m_clef(AddCombo(*this, kClef)), m_interval(AddCombo(*this, kInterval)), m_octave(AddCombo(*this, kOctave)) {
    // A press on the background takes the focus from the controls.
    setFocusPolicy(Qt::ClickFocus);
    m_name->setMaxLength(kMaxNameLength);
    m_kind->setReadOnly(true);
    m_instrumentName->setReadOnly(true);
    for (int i = 0; i < kEffectCount; ++i) {
        m_effects[static_cast<std::size_t>(i)] = AddCombo(*this, kFirstEffect + i);
        m_effectEdits[static_cast<std::size_t>(i)] = Named(new QPushButton(this), kFirstEffectEdit + i);
    }
    m_panValue.SetRange(0, 127);
    m_volumeValue.SetRange(0, 127);
    // Positions 1..255: the values -127..127.
    m_transpose.SetRange(1, 2 * kTransposeOffset - 1);
    // With an offset of 128, position 128 stands for no transposition, 140 for 12 semitones up and
    // 116 for 12 down.
    m_transpose.SetPositionOffset(kTransposeOffset);
    BuildControls();
    FillLists();
    // The first values go in before any handler is connected, so building the form writes nothing
    // to a track.
    ShowMixer(m_volume, kDefaultVolume);
    ShowMixer(m_pan, kDefaultPan);

    // The signal comes on Enter and again when the field loses the focus, so OnNameEdited has to
    // cope with a name that is already stored.
    connect(m_name, &QLineEdit::editingFinished, this, [this] { OnNameEdited(); });
    // The activated signal is sent for a user's choice and not for setCurrentIndex, so ShowTrack
    // can set these lists without starting an edit.
    connect(m_channelCombo, &QComboBox::activated, this, [this](int index) { OnChannelChosen(index); });
    connect(m_clef, &QComboBox::activated, this, [this](int index) { OnClefChosen(index); });
    connect(m_interval, &QComboBox::activated, this, [this](int index) { OnPresetChosen(*m_interval, index); });
    connect(m_octave, &QComboBox::activated, this, [this](int index) { OnPresetChosen(*m_octave, index); });
    // The plug-in host fills these lists; until then each holds its "none".
    connect(m_instrumentSlot, &QComboBox::activated, this, [this](int index) { OnPluginChosen(0, index); });
    // Slot 0 is the instrument, so effect i sits in slot i + 1. ShowTrack, the edit buttons and
    // PluginSelectors use the same numbering.
    for (int i = 0; i < kEffectCount; ++i)
        connect(m_effects[static_cast<std::size_t>(i)], &QComboBox::activated, this,
                [this, i](int index) { OnPluginChosen(i + 1, index); });
    ConnectMixer(m_pan);
    ConnectMixer(m_volume);
    // A spun transposition only moves the focus; the track changes when one of the apply buttons
    // is pressed.
    m_transpose.onSpun = [this](int) { m_transpose.Edit().setFocus(); };
    connect(Control<QPushButton>(kApply), &QPushButton::clicked, this, [this] { OnApply(); });
    connect(Control<QPushButton>(kApplyToAll), &QPushButton::clicked, this, [this] { OnApplyToAll(); });
    connect(Control<QPushButton>(kInstrument), &QPushButton::clicked, this, [this] { OnInstrument(); });
    connect(m_vstInstrument, &QPushButton::clicked, this, [this] { OnSoundSlot(0); });
    for (int i = 0; i < kEffectCount; ++i)
        connect(m_effectEdits[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] { OnSoundSlot(i + 1); });
}

// The child widgets are deleted by the base class, after this class's own members are gone. A
// signal sent then would run a lambda on a form that is half destroyed, so the connections to this
// object are cut first, including those of nested children.
CTrackPropertyDlg::~CTrackPropertyDlg() {
    // An edit that loses the focus as the window goes tells nothing to the form.
    for (QObject* control : findChildren<QObject*>())
        QObject::disconnect(control, nullptr, this, nullptr);
}

// Lays the form out on a grid of four columns. The helpers share the running row number and each
// moves it on by one, so the order of the calls is the order on the screen from top to bottom.
void CTrackPropertyDlg::BuildControls() {
    auto* grid = new QGridLayout(this);
    int row = 0;
    const auto line = [&] {
        auto* rule = new QFrame(this);
        rule->setFrameShape(QFrame::HLine);
        rule->setFrameShadow(QFrame::Sunken);
        grid->addWidget(rule, row++, 0, 1, 4);
    };
    // The control takes columns 1 to 3, or 1 and 2 when a second widget follows it in column 3.
    const auto field = [&](int labelId, QWidget* control, QWidget* after = nullptr) {
        grid->addWidget(AddLabel(*this, labelId), row, 0);
        grid->addWidget(control, row, 1, 1, after != nullptr ? 2 : 3);
        if (after != nullptr)
            grid->addWidget(after, row, 3);
        ++row;
    };
    field(kNameLabel, m_name);
    field(kKindLabel, m_kind);
    field(kLengthLabel, m_length);
    line();
    field(kChannelLabel, m_channelCombo);
    field(kInstrumentLabel, m_instrumentName, Named(new QPushButton(this), kInstrument));
    field(kSlotLabel, m_instrumentSlot, m_vstInstrument);
    for (int i = 0; i < kEffectCount; ++i)
        field(kFirstEffectLabel + i, m_effects[static_cast<std::size_t>(i)], m_effectEdits[static_cast<std::size_t>(i)]);
    line();
    const auto mixer = [&](int labelId, const Mixer& control) {
        grid->addWidget(AddLabel(*this, labelId), row, 0);
        grid->addWidget(control.trackbar, row, 1);
        grid->addWidget(&control.value->Edit(), row, 2);
        grid->addWidget(&control.value->Spin(), row, 3);
        ++row;
    };
    mixer(kPanLabel, m_pan);
    // The three captions share column 1 with the trackbar above them; the stretches push the outer
    // two to its ends and keep the third between them.
    auto* scale = new QHBoxLayout;
    scale->addWidget(AddLabel(*this, kPanLeft));
    scale->addStretch();
    scale->addWidget(AddLabel(*this, kPanCentre));
    scale->addStretch();
    scale->addWidget(AddLabel(*this, kPanRight));
    grid->addLayout(scale, row++, 1);
    mixer(kVolumeLabel, m_volume);
    grid->addWidget(AddLabel(*this, kTransposeLabel), row, 0);
    auto* transpose = new QHBoxLayout;
    transpose->addWidget(&m_transpose.Edit());
    transpose->addWidget(&m_transpose.Spin());
    transpose->addWidget(Named(new QPushButton(this), kApply));
    transpose->addWidget(Named(new QPushButton(this), kApplyToAll));
    grid->addLayout(transpose, row++, 1, 1, 3);
    line();
    field(kClefLabel, m_clef);
    auto* group = Named(new QGroupBox(this), kStaffGroup);
    auto* staff = new QGridLayout(group);
    staff->addWidget(AddLabel(*group, kIntervalLabel), 0, 0);
    // Adding the list to the group's layout also makes the group its parent, though it was created
    // as a child of the form.
    staff->addWidget(m_interval, 0, 1);
    staff->addWidget(AddLabel(*group, kOctaveLabel), 1, 0);
    staff->addWidget(m_octave, 1, 1);
    grid->addWidget(group, row++, 0, 1, 4);
    // The row number now points past the last used row; giving that empty row the stretch keeps
    // the others together when the form is taller than they need.
    grid->setRowStretch(row, 1);
}

// Makes the entries that the other methods count on. The channel list starts with an entry for no
// channel, so channel c is entry c + 1.
void CTrackPropertyDlg::FillLists() {
    m_channelCombo->addItem(QStringLiteral("无"));
    for (int channel = 1; channel <= 16; ++channel)
        m_channelCombo->addItem(QString::number(channel));
    for (const char* text : kIntervalTexts)
        m_interval->addItem(QString::fromLatin1(text));
    for (const char* text : kOctaveTexts)
        m_octave->addItem(QString::fromLatin1(text));
    // The clef and plug-in entries start without text. LoadTexts only replaces the texts of
    // existing entries, so they have to be there before it runs.
    for (int clef = 0; clef < kClefCount; ++clef)
        m_clef->addItem(QString());
    m_instrumentSlot->addItem(QString());
    for (QComboBox* effect : m_effects)
        effect->addItem(QString());
}

// Ties a trackbar, its edit and its spin buttons together. The lambdas keep a reference to the
// mixer, so it must be a member of the form and not a local.
void CTrackPropertyDlg::ConnectMixer(Mixer& mixer) {
    // While the slider is held down the value is only previewed; a move by key or wheel is written
    // at once.
    connect(mixer.trackbar, &QSlider::valueChanged, this,
            [this, &mixer](int value) { OnMixerMoved(mixer, value, !mixer.trackbar->isSliderDown()); });
    // A drag from 64 to 100 therefore makes one edit, at the release, and not one for each
    // position passed.
    connect(mixer.trackbar, &QSlider::sliderReleased, this,
            [this, &mixer] { WriteMixer(mixer, mixer.trackbar->value()); });
    // The trackbar follows the edit; what was entered goes into the track.
    mixer.value->onChanged = [&mixer](int value) {
        // Without the blocker setValue would emit valueChanged, and OnMixerMoved would write a
        // half-typed number to the track.
        const QSignalBlocker blocker(mixer.trackbar);
        mixer.trackbar->setValue(value);
    };
    connect(&mixer.value->Edit(), &QLineEdit::editingFinished, this,
            [this, &mixer] { OnMixerMoved(mixer, mixer.value->Clamped(), true); });
    mixer.value->onSpun = [this, &mixer](int value) {
        mixer.value->Edit().setFocus();
        OnMixerMoved(mixer, value, true);
    };
}

// Until ShowTrack is called the form stands for track 0 with no channel. The plug-in buttons are
// set from the lists' present entries.
void CTrackPropertyDlg::OnInitDialog() {
    m_shownTrack = 0;
    m_channel = -1;
    Select(*m_channelCombo, 0);
    UpdatePluginButtons();
}

void CTrackPropertyDlg::LoadTexts() {
    const CLangTexts& texts = g_LangTexts();
    LoadControlTexts(kControlTexts);
    // Replacing the text of an entry leaves the selection alone, so a change of language keeps the
    // user's choices.
    for (int clef = 0; clef < kClefCount; ++clef)
        m_clef->setItemText(clef, texts.Row(kFirstClefRow + clef));
    m_instrumentSlot->setItemText(0, QStringLiteral("0: ") + texts.Row(CLangTexts::kGeneralMidiRow));
    for (QComboBox* effect : m_effects)
        effect->setItemText(0, QStringLiteral("0: ") + texts.Row(CLangTexts::kNoEffectRow));
    ShowKindAndLength();
    ApplyDialogColor();
    update();
    // The trackbars repaint in the new colour when they take the focus.
    m_pan.trackbar->setFocus();
    m_volume.trackbar->setFocus();
    // The form takes the focus last, so that neither trackbar keeps it and answers the arrow keys.
    setFocus();
}

// Both texts depend on the track and on the language, so ShowTrack and LoadTexts each call this.
// Without a track the old texts stay.
void CTrackPropertyDlg::ShowKindAndLength() {
    const midi::CMidiTrack* track = ReadTrack();
    if (track == nullptr)
        return;
    const CLangTexts& texts = g_LangTexts();
    m_kind->setText(KindText(*track));
    m_length->setText(QStringLiteral("%1 %2 %3")
                          .arg(texts.Row(kTotalRow))
                          .arg(m_host.Song().GetTrackBarCount(m_shownTrack))
                          .arg(texts.Row(kMeasureRow)));
}

// Gives the shown track for reading, or null when the song has no track of that number; callers
// must check. It is const because changes have to go through an edit.
const midi::CMidiTrack* CTrackPropertyDlg::ReadTrack() const {
    CMusicScore& song = m_host.Song();
    return m_shownTrack >= 0 && m_shownTrack < song.GetTrackCount() ? song.GetTrack(m_shownTrack) : nullptr;
}

// Loads all controls from the track. A track of -1 means none is chosen and leaves the form as it
// is; any other number outside the song throws, before anything has changed.
void CTrackPropertyDlg::ShowTrack(int track) {
    if (track == -1)
        return;
    CMusicScore& song = m_host.Song();
    if (track < 0 || track >= song.GetTrackCount())
        throw std::out_of_range("the song has no track " + std::to_string(track));
    // This must be set before the helpers below run, since ShowInstrumentName and
    // ShowKindAndLength find the track through it.
    m_shownTrack = track;
    const midi::CMidiTrack& shown = *song.GetTrack(track);
    ShowInstrumentName();
    m_channel = shown.GetChannel();
    // Remembered for OnChannelChosen, which lets a track that came with a channel go back to it
    // but not lose it.
    m_hadChannel = m_channel != -1;
    // A channel of -1 selects entry 0, and channel 9 selects entry 10.
    Select(*m_channelCombo, m_channel + 1);
    Select(*m_clef, shown.Settings().GetTrackClef());
    Select(*m_interval, shown.GetTranspose().GetIntervalPreset());
    Select(*m_octave, shown.GetTranspose().GetOctavePreset());
    const CTrackPluginSlots& pluginSlots = shown.GetPluginSlots();
    // The slot stores -1 for no plug-in, which becomes entry 0; OnPluginChosen subtracts the 1
    // again.
    Select(*m_instrumentSlot, pluginSlots.GetSlot(0).listIndex + 1);
    for (int i = 0; i < kEffectCount; ++i)
        Select(*m_effects[static_cast<std::size_t>(i)], pluginSlots.GetSlot(i + 1).listIndex + 1);
    {
        const QSignalBlocker blocker(m_name);
        m_name->setText(shown.GetName().left(kMaxNameLength));
    }
    ShowKindAndLength();
    // Without an event the track sounds at full volume and centred: shown so,
    // written only when changed.
    const int volume = shown.Properties().GetVolume();
    // A negative value means the track has no such event. A stored 0 is a real value and is shown
    // as 0, not as the default.
    ShowMixer(m_volume, volume >= 0 ? volume : kDefaultVolume);
    const int pan = shown.Properties().GetPan();
    ShowMixer(m_pan, pan >= 0 ? pan : kDefaultPan);
    m_transpose.Write(shown.Properties().GetTransposition());
    // This comes after the plug-in lists are set, because it reads their selected entries.
    UpdatePluginButtons();
}

void CTrackPropertyDlg::ShowInstrumentName() {
    const midi::CMidiTrack* track = ReadTrack();
    m_instrumentName->setText(track != nullptr ? track->GetProgramName(0, m_property.PatchNames()) : QString());
}

// Shows a value in both the trackbar and the edit. The trackbar is blocked, so that showing a
// track's value is not taken for a move and written back.
void CTrackPropertyDlg::ShowMixer(Mixer& mixer, int value) {
    const QSignalBlocker blocker(mixer.trackbar);
    mixer.trackbar->setValue(value);
    mixer.value->Write(value);
}

// Turns off the name, channel and transposition controls while the song plays or records. The
// state is read at the call, so it has to be called again when playing starts or stops. Pan,
// volume, clef and the staff presets are not touched and stay usable.
void CTrackPropertyDlg::EnableControls() {
    const bool enabled = !m_host.IsPlayingOrRecording();
    for (const int id : {kNameLabel, kLengthLabel, kChannelLabel, kInstrumentLabel, kTransposeLabel})
        Control<QWidget>(id)->setEnabled(enabled);
    for (QWidget* control : {static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_length),
                             static_cast<QWidget*>(m_channelCombo), static_cast<QWidget*>(m_instrumentName),
                             Control<QWidget>(kApply), Control<QWidget>(kApplyToAll)})
        control->setEnabled(enabled);
    m_transpose.SetEnabled(enabled);
    UpdatePluginButtons();
}

// An effect can be chosen only once an instrument plug-in is, and its edit button also needs a
// chosen effect. With the instrument at entry 0 and an effect at entry 3, both the effect's list
// and its button are off.
void CTrackPropertyDlg::UpdatePluginButtons() {
    const int instrument = m_instrumentSlot->currentIndex();
    m_vstInstrument->setEnabled(instrument > 0);
    for (int i = 0; i < kEffectCount; ++i) {
        QComboBox& effect = *m_effects[static_cast<std::size_t>(i)];
        effect.setEnabled(instrument > 0);
        m_effectEdits[static_cast<std::size_t>(i)]->setEnabled(instrument > 0 && effect.currentIndex() > 0);
    }
}

// Runs a change on the edit's copy of the shown track. The change returns false when it altered
// nothing; the edit is then dropped and the play lists stay as they were. A caller must fetch the
// track again afterwards and not rely on a pointer it read before.
void CTrackPropertyDlg::EditShownTrack(const std::function<bool(midi::CMidiTrack&)>& change) {
    CSongEdit edit = m_host.EditSong();
    midi::CMidiTrack* track = edit.Track(m_shownTrack);
    // Not committed, the edit puts the song's own track back.
    if (track == nullptr || !change(*track))
        return;
    edit.Commit();
    m_host.Song().SetPlayListsDirty();
}

// The common path for trackbar, edit and spin buttons: it first brings the controls into step,
// then either writes the value or only plays it.
void CTrackPropertyDlg::OnMixerMoved(Mixer& mixer, int value, bool write) {
    ShowMixer(mixer, value);
    const midi::CMidiTrack* track = ReadTrack();
    if (track == nullptr)
        return;
    if (write) {
        WriteMixer(mixer, value);
        return;
    }
    // Heard while the trackbar is dragged; the track takes it on release.
    const midi::MidiPreview preview = m_property.Preview(m_shownTrack);
    // The message goes straight to the port and leaves the track unchanged; with no port the drag
    // is silent.
    if (preview.port != nullptr)
        midi::CChannelMessage(0xB0, track->Properties().MessageChannel(), mixer.controller, value)
            .Send(*preview.port, preview.track);
}

// Stores the value in the track as pan or volume, chosen by the mixer's controller number.
void CTrackPropertyDlg::WriteMixer(const Mixer& mixer, int value) {
    const midi::CMidiTrack* read = ReadTrack();
    if (read == nullptr)
        return;
    const bool pan = mixer.controller == midi::CChannelMessage::kPan;
    // The edit reports on Enter and again on losing the focus; the second report finds the value
    // in the track and makes no further edit.
    if ((pan ? read->Properties().GetPan() : read->Properties().GetVolume()) == value)
        return;
    const midi::MidiPreview preview = m_property.Preview(m_shownTrack);
    EditShownTrack([&](midi::CMidiTrack& track) {
        if (pan)
            track.Properties().SetPan(value, kPanPlace, preview);
        else
            track.Properties().SetVolume(value, kVolumePlace, preview);
        return true;
    });
}

// Stores the name, cut to the field's limit, and carries it over to the track's row in the
// manager.
void CTrackPropertyDlg::OnNameEdited() {
    const midi::CMidiTrack* read = ReadTrack();
    const QString name = m_name->text().left(kMaxNameLength);
    if (read == nullptr || read->GetName() == name)
        return;
    EditShownTrack([&name](midi::CMidiTrack& track) { return track.Properties().SetName(name) != 0; });
    // The list has no row for track 0, so track 3 is row 2. The row may also be missing, which the
    // count guards against.
    if (m_shownTrack >= 1 && m_shownTrack - 1 < m_manager.RowCount()) {
        CTrackCtrlDlg& row = m_manager.Row(m_shownTrack - 1);
        row.SetCaption(name);
        row.update();
    }
}

// Moves the track's events to the chosen channel.
void CTrackPropertyDlg::OnChannelChosen(int index) {
    // A track that had a channel keeps one.
    if (index == 0) {
        if (m_hadChannel)
            Select(*m_channelCombo, m_channel + 1);
        // Choosing the first entry never edits the track.
        return;
    }
    // Entry 10 gives channel 9.
    const int channel = index - 1;
    const midi::CMidiTrack* read = ReadTrack();
    if (read == nullptr || read->GetChannel() == channel)
        return;
    // Kept in step with the track, since this is the channel the list returns to when the first
    // entry is chosen.
    m_channel = channel;
    EditShownTrack([channel](midi::CMidiTrack& track) { return track.SetChannelOfEvents(channel) != 0; });
}

void CTrackPropertyDlg::OnClefChosen(int index) {
    const midi::CMidiTrack* read = ReadTrack();
    if (read == nullptr || read->Settings().GetTrackClef() == index)
        return;
    EditShownTrack([index](midi::CMidiTrack& track) {
        // The clef is held both in the track's settings and as the first of its clefs, so the two
        // are set in the same edit.
        track.Settings().SetTrackClef(index);
        track.Settings().GetClefs().SetInitialClef(index);
        return true;
    });
}

// Serves both staff lists; the address of the list tells whether the index is an interval or an
// octave preset.
void CTrackPropertyDlg::OnPresetChosen(QComboBox& combo, int index) {
    const midi::CMidiTrack* read = ReadTrack();
    const bool interval = &combo == m_interval;
    if (read == nullptr ||
        (interval ? read->GetTranspose().GetIntervalPreset() : read->GetTranspose().GetOctavePreset()) == index)
        return;
    EditShownTrack([interval, index](midi::CMidiTrack& track) {
        if (interval)
            track.GetTranspose().SetInterval(index);
        else
            track.GetTranspose().SetOctave(index);
        return true;
    });
    // The written keys of the track moved with it.
    m_property.RefreshScoreWithNewGrid();
}

void CTrackPropertyDlg::OnApply() {
    const int semitones = m_transpose.Clamped();
    EditShownTrack([semitones](midi::CMidiTrack& track) {
        // A result of 0 means nothing moved, so no edit is made. Otherwise the notation is worked
        // out again from the moved notes within the same edit.
        if (track.Properties().SetTransposition(semitones) == 0)
            return false;
        track.Events().UpdateNotation();
        return true;
    });
    // A drum track keeps its notes and its transposition.
    if (const midi::CMidiTrack* track = ReadTrack())
        m_transpose.Write(track->Properties().GetTransposition());
}

// Gives every track but those on the drum channel the same transposition. All of them change in
// one edit, so a single undo takes them back together.
void CTrackPropertyDlg::OnApplyToAll() {
    const int semitones = m_transpose.Clamped();
    {
        CSongEdit edit = m_host.EditSong();
        bool changed = false;
        for (int t = 0; t < edit.ReadSong().GetTrackCount(); ++t) {
            // Only a track that may move is copied into the edit.
            const midi::CMidiTrack& read = *edit.ReadSong().GetTrack(t);
            // The number is a track's whole transposition and not a step added to it: with 5
            // entered, a track already at 5 is skipped.
            if (read.GetChannel() == kDrumChannel || read.Properties().GetTransposition() == semitones)
                continue;
            midi::CMidiTrack& track = *edit.Track(t);
            if (track.Properties().SetTransposition(semitones) == 0)
                continue;
            track.Events().UpdateNotation();
            changed = true;
        }
        // Without a moved note the edit puts the song's tracks back.
        if (changed) {
            edit.Commit();
            m_host.Song().SetPlayListsDirty();
        }
    }
    // Unlike OnApply this shows the number that was asked for, even if the shown track is a drum
    // track that kept its own.
    m_transpose.Write(semitones);
    // The key shift control is optional; when present it gets the number even if no track moved.
    if (m_keyShift != nullptr)
        m_keyShift->SetKeyShift(semitones);
}

// The tone editor may have changed the program, so the name is read again afterwards.
void CTrackPropertyDlg::OnInstrument() {
    m_property.EditCurrentTrackTones();
    ShowInstrumentName();
}

void CTrackPropertyDlg::OnSoundSlot(int slot) {
    m_property.ShowTrackSoundDialog(m_shownTrack, slot);
    ShowInstrumentName();
}

// Passes the choice to the host, where entry 0 becomes -1 and entry 3 becomes plug-in 2.
void CTrackPropertyDlg::OnPluginChosen(int slot, int index) {
    // Position 0 is "none"; the lists follow.
    if (m_shownTrack >= 0)
        m_property.ChooseSlotPlugin(m_shownTrack, slot, index - 1);
    UpdatePluginButtons();
}

void CTrackPropertyDlg::mousePressEvent(QMouseEvent* event) {
    // An edit that loses the focus here reports its text as finished, so a click on the background
    // also stores a name still being typed.
    setFocus();
    CDialogImpl::mousePressEvent(event);
}

// The instrument's list comes first and the effects follow in order, so a list's position in the
// result is its slot number.
std::vector<QComboBox*> CTrackPropertyDlg::PluginSelectors() const {
    std::vector<QComboBox*> selectors{m_instrumentSlot};
    selectors.insert(selectors.end(), m_effects.begin(), m_effects.end());
    return selectors;
}
