#include "views/PageFormView.h"

#include "editing/EditSelection.h"
#include "model/TempoMap.h"
#include "playback/PlaybackEngine.h"
#include "render/NotationPainter.h"
#include "shell/Global.h"
#include "texts/LangTexts.h"
#include "views/FormIcons.h"
#include "views/PageContainerCtrl.h"
#include "views/PageViewCtrl.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

namespace {

// The frame's commands some buttons run.
constexpr int kSelectShownTracksCommand = 32982;
constexpr int kTrackDrawingCommand = 32980;
constexpr int kNoteDisplayModeCommand = 32978;
constexpr int kTempoDialogCommand = 32820;
constexpr int kPasteCommand = 57637;

// A picture button: its id, icon and tool-tip row.
struct PictureButton {
    int id;
    int icon;
    int tipRow;
};
constexpr std::array<PictureButton, 5> kModeButtons = {{
    {CPageFormView::kModeSelect, 280, 352},
    {CPageFormView::kModeNotes, 281, 353},
    {CPageFormView::kModeSymbols, 282, 354},
    {CPageFormView::kModeLyrics, 283, 355},
    {CPageFormView::kModeDelete, 284, 356},
}};
constexpr std::array<PictureButton, 8> kToolButtons = {{
    {CPageFormView::kZoomOut, 230, 347},
    {CPageFormView::kZoomIn, 231, 348},
    {CPageFormView::kTrackSelection, 232, 351},
    {CPageFormView::kTrackSettings, 1091, 350},
    {CPageFormView::kRulerMode, 1092, 357},
    {CPageFormView::kTempoSetting, 1096, 364},
    {CPageFormView::kSpeedSlower, 1095, 365},
    {CPageFormView::kSpeedFaster, 1097, 366},
}};

// The buttons that run a frame command, whatever the player does.
struct FrameCommandButton {
    int id;
    int command;
};
constexpr std::array<FrameCommandButton, 3> kFrameCommandButtons = {{
    {CPageFormView::kTrackSelection, kSelectShownTracksCommand},
    {CPageFormView::kTrackSettings, kTrackDrawingCommand},
    {CPageFormView::kRulerMode, kNoteDisplayModeCommand},
}};

// The page buttons with their fixed texts.
struct PageButton {
    int id;
    const char* text;
};
constexpr std::array<PageButton, 4> kPageButtons = {{
    {CPageFormView::kFirstPage, "|<-"},
    {CPageFormView::kPreviousPage, "<-"},
    {CPageFormView::kNextPage, "->"},
    {CPageFormView::kLastPage, "->|"},
}};

constexpr int kMuteRow = 342;
constexpr int kMainVolumeRow = 344;
constexpr int kPreviewRow = 371;
// The balance trackbars' range before a mixer line sets its own.
constexpr int kBalanceRange = 128;
constexpr int kIconSize = 20;

template <class T>
T* Named(T* control, int id) {
    control->setObjectName(QString::number(id));
    return control;
}

CMixerLine* MasterLine() { return Global::Instance().MasterLine(); }
CMixerLine* MidiLine() { return Global::Instance().SynthLine(); }

} // namespace

CPageFormView::CPageFormView(midi::CPlaybackEngine& engine, FrameAccess frame, QWidget* parent)
    : QWidget(parent), m_engine(engine), m_frame(std::move(frame)) {
    setObjectName(QStringLiteral("PageForm"));
    BuildBand();
    m_container = new CPageContainerCtrl(this);
    m_view = new CPageViewCtrl(engine);
    m_container->SetPageView(m_view);
    m_view->SetLayoutCallback([this] { m_container->UpdateLayout(); });
    m_view->SetForm(this);
    OnInitDialog();
}

template <class T>
T* CPageFormView::Control(int id) const {
    return findChild<T*>(QString::number(id));
}

void CPageFormView::AddButton(int id, int icon, bool checkable) {
    auto* button = Named(new QToolButton(m_band), id);
    button->setIcon(FormIcon(icon));
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    // A click is a command of the form, as it is when the frame routes one here.
    connect(button, &QToolButton::clicked, this, [this, id] { OnCommand(id); });
    m_band->layout()->addWidget(button);
}

CPageFormView::VolumeGroup CPageFormView::MakeVolumeGroup(int labelId, int volumeId, int balanceId, int muteId,
                                                          CMixerLine* (*line)()) {
    VolumeGroup group;
    group.line = line;
    group.box = new QWidget(m_band);
    group.box->setObjectName(QStringLiteral("VolumeGroup%1").arg(volumeId));
    auto* layout = new QHBoxLayout(group.box);
    layout->setContentsMargins(0, 0, 0, 0);
    // The label keeps the group's own text ("主音量", "MIDI"), not the line's name.
    layout->addWidget(Named(new QLabel(group.box), labelId));
    group.controls.volume = Named(new QSlider(Qt::Horizontal, group.box), volumeId);
    group.controls.balance = Named(new QSlider(Qt::Horizontal, group.box), balanceId);
    group.controls.balance->setRange(0, kBalanceRange);
    group.controls.check = Named(new QCheckBox(group.box), muteId);
    for (QWidget* control : {static_cast<QWidget*>(group.controls.volume), static_cast<QWidget*>(group.controls.balance)}) {
        control->setMaximumWidth(80);
        layout->addWidget(control);
    }
    layout->addWidget(group.controls.check);
    m_band->layout()->addWidget(group.box);
    return group;
}

void CPageFormView::BuildBand() {
    m_band = new QWidget(this);
    m_band->setObjectName(QStringLiteral("PageFormBand"));
    auto* layout = new QHBoxLayout(m_band);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    for (const PictureButton& button : kModeButtons)
        AddButton(button.id, button.icon, true);
    for (const PictureButton& button : kToolButtons)
        AddButton(button.id, button.icon, false);
    m_speedText = Named(new QLabel(m_band), kSpeedText);
    layout->addWidget(m_speedText);
    for (const PageButton& page : kPageButtons) {
        auto* button = Named(new QPushButton(QString::fromLatin1(page.text), m_band), page.id);
        button->setAutoDefault(false);
        button->setMaximumWidth(32);
        const int id = page.id;
        connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
        layout->addWidget(button);
    }
    m_pageText = Named(new QLineEdit(m_band), kPageText);
    m_pageText->setReadOnly(true);
    m_pageText->setMaximumWidth(60);
    layout->addWidget(m_pageText);
    m_tempoBox = Named(new QLabel(m_band), kTempoBox);
    m_tempoBox->setMinimumWidth(28);
    layout->addWidget(m_tempoBox);
    m_tempoSlider = Named(new QSlider(Qt::Horizontal, m_band), kTempoSlider);
    m_tempoSlider->setMaximumWidth(120);
    connect(m_tempoSlider, &QSlider::valueChanged, this, [this](int position) { OnTempoSlider(position); });
    layout->addWidget(m_tempoSlider);
    m_master = MakeVolumeGroup(kMasterLabel, kMasterVolume, kMasterBalance, kMasterMute, &MasterLine);
    m_midi = MakeVolumeGroup(kMidiLabel, kMidiVolume, kMidiBalance, kMidiMute, &MidiLine);
    Control<QLabel>(kMidiLabel)->setText(QStringLiteral("MIDI"));
    for (const VolumeGroup* group : {&m_master, &m_midi}) {
        const VolumeGroup& bound = *group;
        connect(bound.controls.volume, &QSlider::valueChanged, this, [this, &bound] { OnVolumeSlider(bound); });
        connect(bound.controls.balance, &QSlider::valueChanged, this, [&bound] {
            if (CMixerLine* line = bound.line())
                ApplyBalanceSlider(*line, bound.controls.balance, bound.controls.balance);
        });
        const int muteId = bound.controls.check->objectName().toInt();
        connect(bound.controls.check, &QCheckBox::clicked, this, [this, muteId] { OnCommand(muteId); });
    }
    m_previewCheck = Named(new QCheckBox(m_band), kPreviewCheck);
    connect(m_previewCheck, &QCheckBox::clicked, this, [this] { OnCommand(kPreviewCheck); });
    layout->addWidget(m_previewCheck);
    layout->addStretch();
}

void CPageFormView::OnInitDialog() {
    {
        // Setting the range moves the slider, which is not the user's tempo.
        const QSignalBlocker blocker(m_tempoSlider);
        m_tempoSlider->setRange(kMinBpm, kMaxBpm);
    }
    ShowTempo(m_engine.Clock().GetTempo());
    m_speedStep = kStartSpeedStep;
    m_speedText->setText(QString::fromLatin1(kSpeedTexts[kStartSpeedStep]));
    for (const VolumeGroup* group : {&m_master, &m_midi}) {
        const QSignalBlocker blocker(group->controls.check);
        group->controls.check->setChecked(false);
        group->box->setVisible(group->line() != nullptr);
        FillVolumeGroup(*group);
    }
    m_previewCheck->setChecked(Global::Instance().SavedPreview() != 0);
    ApplyTexts();
    SetupButtons();
}

void CPageFormView::SetupButtons() {
    ApplyToolTips();
    UpdateToolButtons();
}

void CPageFormView::ApplyToolTips() {
    const CLangTexts& texts = g_LangTexts();
    for (const PictureButton& button : kModeButtons)
        Control<QToolButton>(button.id)->setToolTip(texts.Row(button.tipRow));
    for (const PictureButton& button : kToolButtons)
        Control<QToolButton>(button.id)->setToolTip(texts.Row(button.tipRow));
}

void CPageFormView::ApplyTexts() {
    const CLangTexts& texts = g_LangTexts();
    for (const VolumeGroup* group : {&m_master, &m_midi})
        group->controls.check->setText(texts.Row(kMuteRow));
    Control<QLabel>(kMasterLabel)->setText(texts.Row(kMainVolumeRow));
    m_previewCheck->setText(texts.Row(kPreviewRow));
    ApplyToolTips();
    m_colours.ApplyDialogColor();
}

bool CPageFormView::OnCommand(int id) {
    if (id >= kModeSelect && id <= kModeDelete) {
        OnWorkModeButton(id);
        return true;
    }
    for (const FrameCommandButton& button : kFrameCommandButtons) {
        if (button.id == id) {
            m_frame.runCommand(button.command);
            return true;
        }
    }
    switch (id) {
    case kZoomOut:
        m_view->ZoomOut();
        return true;
    case kZoomIn:
        m_view->ZoomIn();
        return true;
    case kTempoSetting:
        if (!IsPlayerStarted())
            m_frame.runCommand(kTempoDialogCommand);
        return true;
    case kSpeedSlower:
        OnSpeedSlower();
        return true;
    case kSpeedFaster:
        OnSpeedFaster();
        return true;
    case kFirstPage:
    case kPreviousPage:
    case kNextPage:
    case kLastPage:
        OnPageButton(id);
        return true;
    case kPreviewCheck:
        OnPreviewCheck();
        return true;
    case kMasterMute:
        OnMuteCheck(m_master);
        return true;
    case kMidiMute:
        OnMuteCheck(m_midi);
        return true;
    default:
        break;
    }
    if (id >= kFirstPlacementId && id <= kLastPlacementId) {
        if (!IsPlayerStarted()) {
            Global::Instance().SetFreePagePlacement(1);
            m_view->Redraw();
        }
        return true;
    }
    return false;
}

bool CPageFormView::IsPlayerStarted() const {
    // The player counts as playing while paused; its paused flag alone is also
    // set once it stopped.
    return m_engine.IsPlaying();
}

void CPageFormView::OnWorkModeButton(int id) {
    if (IsPlayerStarted() || m_engine.IsRecording()) {
        // The button's own click must not leave it pressed.
        UpdateToolButtons();
        return;
    }
    Global::Instance().SetWorkMode(id - kModeSelect);
    UpdateToolButtons();
    m_view->Redraw();
}

void CPageFormView::UpdateToolButtons() {
    int mode = Global::Instance().GetWorkMode();
    if (mode < Global::kWorkNormal || mode > Global::kWorkDelete)
        mode = Global::kWorkNormal;
    for (const PictureButton& button : kModeButtons)
        Control<QToolButton>(button.id)->setChecked(button.id - kModeSelect == mode);
}

void CPageFormView::OnPageButton(int id) {
    CPagesManager& pages = Global::Instance().GetPagesManager();
    int index = pages.GetCurrentPage();
    switch (id) {
    case kFirstPage:
        index = 0;
        break;
    case kPreviousPage:
        --index;
        break;
    case kNextPage:
        ++index;
        break;
    default:
        if (pages.GetPageCount() == 0)
            return;
        index = pages.GetPageCount() - 1;
        break;
    }
    pages.GoToPage(index);
    ShowPageText();
}

void CPageFormView::ShowPageText() { m_pageText->setText(Global::Instance().GetPagesManager().GetPageText()); }

void CPageFormView::ApplySpeed(int step) {
    m_speedStep = step;
    m_engine.SetSpeedFactor(kSpeedFactors[static_cast<std::size_t>(step)]);
    m_speedText->setText(QString::fromLatin1(kSpeedTexts[static_cast<std::size_t>(step)]));
}

void CPageFormView::OnSpeedFaster() {
    if (m_speedStep < static_cast<int>(kSpeedFactors.size()) - 1)
        ApplySpeed(m_speedStep + 1);
}

void CPageFormView::OnSpeedSlower() { ApplySpeed(m_speedStep <= 1 ? 0 : m_speedStep - 1); }

void CPageFormView::OnTempoSlider(int position) {
    // The slider never goes below 1 beat per minute, so the division holds.
    m_tempo = CTempoMap::TempoToBpm(position);
    m_engine.SetTempo(m_tempo, true);
    m_tempoBox->setText(QString::number(position));
}

void CPageFormView::ShowTempo(int microsecondsPerQuarter) {
    if (microsecondsPerQuarter == m_tempo || microsecondsPerQuarter <= 0)
        return;
    m_tempo = microsecondsPerQuarter;
    const int bpm = CTempoMap::TempoToBpm(microsecondsPerQuarter);
    m_tempoBox->setText(QString::number(bpm));
    const QSignalBlocker blocker(m_tempoSlider);
    m_tempoSlider->setValue(bpm);
}

void CPageFormView::OnPreviewCheck() {
    m_previewCheck->setEnabled(true);
    const int checked = m_previewCheck->isChecked() ? 1 : 0;
    Global& global = Global::Instance();
    global.SetSavedPreview(checked);
    global.SetPreviewMode(checked);
    g_NotationPainter().Views().RedrawScrollView();
    g_NotationPainter().Views().RedrawPageView();
}

void CPageFormView::EnablePreviewCheck(bool enable) { m_previewCheck->setEnabled(enable); }

void CPageFormView::FillVolumeGroup(const VolumeGroup& group) {
    if (CMixerLine* line = group.line())
        UpdateControls(*line, group.controls, false, true);
}

void CPageFormView::RefreshMixerControls() {
    for (const VolumeGroup* group : {&m_master, &m_midi})
        FillVolumeGroup(*group);
}

void CPageFormView::OnVolumeSlider(const VolumeGroup& group) {
    if (CMixerLine* line = group.line())
        ApplyVolumeSlider(*line, group.controls.volume, group.controls, true);
}

void CPageFormView::OnMuteCheck(const VolumeGroup& group) {
    if (CMixerLine* line = group.line())
        line->SetMute(group.controls.check->isChecked() ? 1 : 0);
}

void CPageFormView::UpdatePasteCommand() {
    CEditSelection* selection = Global::Instance().EditSelection();
    const bool available = selection != nullptr && selection->IsPasteAvailable();
    if (m_frame.enableCommand)
        m_frame.enableCommand(kPasteCommand, available && !IsPlayerStarted());
    ShowPageText();
}

bool CPageFormView::RouteKeys(QKeyEvent* event) {
    if (m_routingKey)
        return false;
    m_routingKey = true;
    event->setAccepted(false);
    QCoreApplication::sendEvent(m_view, event);
    m_routingKey = false;
    return event->isAccepted();
}

void CPageFormView::keyPressEvent(QKeyEvent* event) {
    if (m_routingKey) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A key the page view leaves has gone on to the windows round the form
    // while it was sent: it ends here.
    RouteKeys(event);
    event->accept();
}

void CPageFormView::keyReleaseEvent(QKeyEvent* event) {
    if (m_routingKey) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    RouteKeys(event);
    event->accept();
}

void CPageFormView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_band->setGeometry(0, 0, width(), kBandHeight);
    m_container->setGeometry(0, kBandHeight, width(), std::max(height() - kBandHeight, 0));
    m_container->UpdateLayout();
    // The first sizing comes with the window's creation; later ones are the
    // user's, in the page window.
    Global& global = Global::Instance();
    if (event->oldSize().isValid() && isVisible() && global.GetEditingView() != Global::kPageView)
        global.SetEditingView(Global::kPageView);
}
