/*
 * Builds the playback controls of a form inside the bands it passes in, and links them to the
 * engine and the mixer lines. The Make methods have to run before Init, ShowTempo or the speed
 * handlers, which use the widgets without checking for null. User moves go out to the engine or
 * the line, while ShowTempo and RefreshMixerControls bring values back into the widgets. Keys take
 * a separate path: TakeFormKey and RouteKeys offer them to the piano keyboard or the view and
 * share m_routingKey to stop a loop.
 */
#include "views/FormControls.h"

#include <QResizeEvent>

#include "editing/EditSelection.h"
#include "model/TempoMap.h"
#include "playback/PlaybackEngine.h"
#include "shell/ScoreViewPeers.h"
#include "shell/ShellServices.h"
#include "shell/WorkState.h"
#include "views/FormIcons.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

namespace {

// The balance trackbars' range before a mixer line sets its own.
constexpr int kBalanceRange = 128;

} // namespace

CFormControls::CFormControls(CShellServices& services, midi::CPlaybackEngine& engine, const ScoreViewServices& peers,
                             FrameAccess frame)
    : m_services(services), m_engine(engine), m_peers(peers), m_frame(std::move(frame)) {}

// The band must already have a layout, since the button is added to it. The band is also the
// context of the connection, so the handler is dropped when the band is destroyed.
QToolButton* CFormControls::MakeButton(QWidget* band, int id, int icon, bool checkable, std::function<void()> onClick) {
    auto* button = NamedControl(new QToolButton(band), id);
    button->setIcon(FormIcon(icon));
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    QObject::connect(button, &QToolButton::clicked, band, std::move(onClick));
    band->layout()->addWidget(button);
    return button;
}

void CFormControls::MakeSpeedText(QWidget* band, int id) {
    m_speedText = NamedControl(new QLabel(band), id);
    band->layout()->addWidget(m_speedText);
}

void CFormControls::MakeTempoBox(QWidget* band, int id) {
    m_tempoBox = NamedControl(new QLabel(band), id);
    m_tempoBox->setMinimumWidth(28);
    band->layout()->addWidget(m_tempoBox);
}

void CFormControls::MakeTempoSlider(QWidget* band, int id) {
    m_tempoSlider = NamedControl(new QSlider(Qt::Horizontal, band), id);
    m_tempoSlider->setMaximumWidth(120);
    // The handler uses this object but is tied to the band's lifetime, so the object must not be
    // destroyed while the slider can still move.
    QObject::connect(m_tempoSlider, &QSlider::valueChanged, band, [this](int position) { OnTempoSlider(position); });
    band->layout()->addWidget(m_tempoSlider);
}

void CFormControls::MakeMasterGroup(QWidget* band, const VolumeIds& ids) {
    m_master = MakeVolumeGroup(band, ids, [this] { return m_services.Devices().MasterLine(); });
}

void CFormControls::MakeMidiGroup(QWidget* band, const VolumeIds& ids) {
    m_midi = MakeVolumeGroup(band, ids, [this] { return m_services.Devices().SynthLine(); });
    // The label is looked up by its decimal id as object name, so this depends on NamedControl
    // naming widgets that way.
    m_midi.box->findChild<QLabel*>(QString::number(ids.label))->setText(QStringLiteral("MIDI"));
}

// The sliders are connected here but the check box is not: a click on it reaches the line only
// through OnMuteCheck.
CFormControls::VolumeGroup CFormControls::MakeVolumeGroup(QWidget* band, const VolumeIds& ids,
                                                          std::function<CMixerLine*()> line) {
    VolumeGroup group;
    group.line = line;
    group.box = new QWidget(band);
    group.box->setObjectName(QStringLiteral("VolumeGroup%1").arg(ids.volume));
    auto* layout = new QHBoxLayout(group.box);
    layout->setContentsMargins(0, 0, 0, 0);
    // The label keeps the group's own text ("主音量", "MIDI"), not the line's name.
    layout->addWidget(NamedControl(new QLabel(group.box), ids.label));
    group.controls.volume = NamedControl(new QSlider(Qt::Horizontal, group.box), ids.volume);
    group.controls.balance = NamedControl(new QSlider(Qt::Horizontal, group.box), ids.balance);
    group.controls.balance->setRange(0, kBalanceRange);
    group.controls.check = NamedControl(new QCheckBox(group.box), ids.mute);
    for (QWidget* control :
         {static_cast<QWidget*>(group.controls.volume), static_cast<QWidget*>(group.controls.balance)}) {
        control->setMaximumWidth(80);
        layout->addWidget(control);
    }
    layout->addWidget(group.controls.check);
    band->layout()->addWidget(group.box);
    // The group's controls work on its line, looked up when used: a line may
    // come or go while the form lives.
    const MixerControlGroup controls = group.controls;
    QObject::connect(controls.volume, &QSlider::valueChanged, group.box, [controls, line] {
        if (CMixerLine* mixer = line())
            ApplyVolumeSlider(*mixer, controls.volume, controls, true);
    });
    QObject::connect(controls.balance, &QSlider::valueChanged, group.box, [controls, line] {
        if (CMixerLine* mixer = line())
            ApplyBalanceSlider(*mixer, controls.balance, controls.balance);
    });
    return group;
}

void CFormControls::Init() {
    {
        // Setting the range moves the slider, which is not the user's tempo.
        const QSignalBlocker blocker(m_tempoSlider);
        m_tempoSlider->setRange(kMinBpm, kMaxBpm);
    }
    // Comes after the range is set, because the slider would clamp the value to its old range.
    ShowTempo(m_engine.Clock().GetTempo());
    // Resets the step and its text only; the engine's speed factor is set in ApplySpeed.
    m_speedStep = kStartSpeedStep;
    m_speedText->setText(QString::fromLatin1(kSpeedTexts[kStartSpeedStep]));
    for (const VolumeGroup* group : {&m_master, &m_midi}) {
        const QSignalBlocker blocker(group->controls.check);
        group->controls.check->setChecked(false);
        // A group without a line is hidden as a whole. FillVolumeGroup does not change the
        // visibility, so a later refresh leaves it as decided here.
        group->box->setVisible(group->line() != nullptr);
        FillVolumeGroup(*group);
    }
}

// The step indexes both the factors and the texts, so it must lie within both tables; the faster
// and slower handlers clamp it and apply the end step again when already there.
void CFormControls::ApplySpeed(int step) {
    m_speedStep = step;
    m_engine.SetSpeedFactor(kSpeedFactors[static_cast<std::size_t>(step)]);
    m_speedText->setText(QString::fromLatin1(kSpeedTexts[static_cast<std::size_t>(step)]));
}

void CFormControls::OnSpeedFaster() {
    ApplySpeed(std::min(m_speedStep + 1, static_cast<int>(kSpeedFactors.size()) - 1));
}

void CFormControls::OnSpeedSlower() { ApplySpeed(std::max(m_speedStep - 1, 0)); }

void CFormControls::OnTempoSlider(int position) {
    // The slider never goes below 1 beat per minute, so the division holds.
    m_tempo = CTempoMap::TempoToBpm(position);
    m_engine.SetTempo(m_tempo, true);
    m_tempoBox->setText(QString::number(position));
}

// Takes a tempo that did not come from the slider. One already shown is skipped, and zero or less
// is refused before it can reach the division.
void CFormControls::ShowTempo(int microsecondsPerQuarter) {
    if (microsecondsPerQuarter == m_tempo || microsecondsPerQuarter <= 0)
        return;
    m_tempo = microsecondsPerQuarter;
    const int bpm = CTempoMap::TempoToBpm(microsecondsPerQuarter);
    m_tempoBox->setText(QString::number(bpm));
    // Without the blocker the slider would send its whole number back as the user's tempo: 487,000
    // microseconds shows as 123 beats, which would return to the engine as about 487,800.
    const QSignalBlocker blocker(m_tempoSlider);
    m_tempoSlider->setValue(bpm);
}

void CFormControls::FillVolumeGroup(const VolumeGroup& group) {
    // The first flag is false because these check boxes stand for mute, not for the recording
    // source.
    if (CMixerLine* line = group.line())
        UpdateControls(*line, group.controls, false, true);
}

void CFormControls::RefreshMixerControls() {
    for (const VolumeGroup* group : {&m_master, &m_midi})
        FillVolumeGroup(*group);
}

// Reads the box as the click left it, passes that to the line and then refills the whole group
// from the line. Without a line the box stays as the user set it.
void CFormControls::OnMuteCheck(const VolumeGroup& group) {
    if (CMixerLine* line = group.line()) {
        line->SetMute(group.controls.check->isChecked() ? 1 : 0);
        FillVolumeGroup(group);
    }
}

void CFormControls::ApplyMuteTexts(const QString& text) {
    for (const VolumeGroup* group : {&m_master, &m_midi})
        group->controls.check->setText(text);
}

bool CFormControls::IsPlayerStarted() const {
    // The player counts as playing while paused; its paused flag alone is also
    // set once it stopped.
    return m_engine.IsPlaying();
}

void CFormControls::UpdatePasteCommand() const {
    const bool available = m_peers.selection.IsPasteAvailable();
    // The frame may supply no function, and calling an empty one would throw. Pasting stays
    // disabled during playback, a pause included, even when there is something to paste.
    if (m_frame.enableCommand)
        m_frame.enableCommand(kPasteCommand, available && !IsPlayerStarted());
}

// Sends the key to the piano keyboard if that wants it, otherwise to the view, and tells whether
// it was accepted. Qt offers an unaccepted key to the parent widgets, which can lead back here;
// the flag makes that inner call return false instead of sending the key again.
bool CFormControls::RouteKeys(QKeyEvent* event, QWidget* view) {
    if (m_routingKey)
        return false;
    m_routingKey = true;
    QWidget* keyboard = KeyboardKeyTarget(*event);
    // Cleared first, so that a target which ignores the key is not reported as having taken it.
    event->setAccepted(false);
    QCoreApplication::sendEvent(keyboard != nullptr ? keyboard : view, event);
    m_routingKey = false;
    return event->isAccepted();
}

// Null leaves the key to the view, as happens when the keyboard has no widget, or when nothing is
// being recorded and its window is not active. In note input with input mode 2 the keyboard's
// window gets the key untested; otherwise the key must translate to a note.
QWidget* CFormControls::KeyboardKeyTarget(const QKeyEvent& event) const {
    CPianoKeys& keys = m_peers.pianoKeys;
    QWidget* piano = keys.KeyWidget();
    if (piano == nullptr || !(m_engine.IsRecording() || piano->window()->isActiveWindow()))
        return nullptr;
    if (m_services.Work().GetWorkMode() == CWorkState::kWorkNoteInput &&
        m_services.Settings().User().noteInputMode == 2)
        return piano->window();
    int note = 0;
    // The keypad bit stays in the code so that a keypad digit differs from the same digit in the
    // main row. The note itself is not needed, only whether there is one.
    return keys.TranslateKey(event.key() | (event.modifiers() & Qt::KeypadModifier), note) ? piano : nullptr;
}

bool CFormControls::TakeFormKey(QKeyEvent* event, QWidget* view) {
    if (m_routingKey)
        return false;
    RouteKeys(event, view);
    // Accepted whatever RouteKeys returned, so the key does not travel on to the form's parents.
    // Only a key that comes back during routing is declined.
    event->accept();
    return true;
}

// A resize event without a valid old size, such as the one Qt sends when a widget is first shown,
// is not taken for the user's. Otherwise the visible form becomes the editing view, unless it is
// already.
void CFormControls::FollowUserResize(const QWidget& form, const QResizeEvent& event, int view) const {
    if (event.oldSize().isValid() && form.isVisible() && m_services.Work().GetEditingView() != view)
        m_services.Work().SetEditingView(view);
}
