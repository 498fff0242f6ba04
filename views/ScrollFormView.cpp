#include "views/ScrollFormView.h"

#include "playback/PlaybackEngine.h"
#include "shell/Global.h"
#include "shell/TransportControl.h"
#include "texts/LangTexts.h"
#include "views/ScrollViewCtrl.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The frame's commands some buttons run.
constexpr int kSelectShownTracksCommand = 32982;
constexpr int kTrackDrawingCommand = 32980;
constexpr int kNoteDisplayModeCommand = 32978;
constexpr int kTempoDialogCommand = 32820;

// A picture button: its id, icon, tool-tip row and whether it stays pressed.
struct PictureButton {
    int id;
    int icon;
    int tipRow;
    bool checkable;
};
constexpr std::array<PictureButton, 12> kFirstRowButtons = {{
    {CScrollFormView::kModeSelect, 280, 352, true},
    {CScrollFormView::kModeNotes, 281, 353, true},
    {CScrollFormView::kModeSymbols, 282, 354, true},
    {CScrollFormView::kModeLyrics, 283, 355, true},
    {CScrollFormView::kModeDelete, 284, 356, true},
    {CScrollFormView::kLowerPanes, 381, 358, true},
    {CScrollFormView::kTrackSelection, 232, 351, false},
    {CScrollFormView::kTrackSettings, 1091, 350, false},
    {CScrollFormView::kRulerMode, 1092, 357, true},
    {CScrollFormView::kTempoSetting, 1096, 364, false},
    {CScrollFormView::kSpeedSlower, 1095, 365, false},
    {CScrollFormView::kSpeedFaster, 1097, 366, false},
}};
constexpr std::array<PictureButton, 4> kSecondRowButtons = {{
    {CScrollFormView::kPitchDetect, 1093, 362, false},
    {CScrollFormView::kSmartPositioning, 337, 359, true},
    {CScrollFormView::kZoomOut, 230, 347, false},
    {CScrollFormView::kZoomIn, 231, 348, false},
}};

// The buttons that run a frame command, whatever the player does.
struct FrameCommandButton {
    int id;
    int command;
};
constexpr std::array<FrameCommandButton, 3> kFrameCommandButtons = {{
    {CScrollFormView::kTrackSelection, kSelectShownTracksCommand},
    {CScrollFormView::kTrackSettings, kTrackDrawingCommand},
    {CScrollFormView::kRulerMode, kNoteDisplayModeCommand},
}};

constexpr int kMuteRow = 342;
constexpr int kMainVolumeRow = 344;

} // namespace

CScrollFormView::CScrollFormView(midi::CPlaybackEngine& engine, FrameAccess frame,
                                 std::function<void(int mode)> showLowerPanes, QWidget* parent)
    : QWidget(parent), m_controls(engine, std::move(frame)), m_showLowerPanes(std::move(showLowerPanes)) {
    setObjectName(QStringLiteral("ScrollForm"));
    BuildBand();
    m_view = new CScrollViewCtrl(engine, this);
    m_view->SetForm(this);
    OnInitDialog();
}

template <class T>
T* CScrollFormView::Control(int id) const {
    return findChild<T*>(QString::number(id));
}

QWidget* CScrollFormView::AddRow(QWidget* band) {
    auto* row = new QWidget(band);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    band->layout()->addWidget(row);
    return row;
}

void CScrollFormView::BuildBand() {
    m_band = new QWidget(this);
    m_band->setObjectName(QStringLiteral("ScrollFormBand"));
    auto* rows = new QVBoxLayout(m_band);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(2);
    const auto addButtons = [this](QWidget* row, const auto& buttons) {
        for (const PictureButton& button : buttons) {
            const int id = button.id;
            CFormControls::MakeButton(row, id, button.icon, button.checkable, [this, id] { OnCommand(id); });
        }
    };
    QWidget* first = AddRow(m_band);
    addButtons(first, kFirstRowButtons);
    m_controls.MakeMasterGroup(first, {kMasterLabel, kMasterVolume, kMasterBalance, kMasterMute});
    static_cast<QHBoxLayout*>(first->layout())->addStretch();

    QWidget* second = AddRow(m_band);
    addButtons(second, std::array<PictureButton, 1>{kSecondRowButtons[0]});
    m_pitchText = NamedControl(new QLabel(second), kPitchDetectText);
    m_pitchText->setAlignment(Qt::AlignCenter);
    m_pitchText->setMinimumWidth(20);
    second->layout()->addWidget(m_pitchText);
    addButtons(second, std::array<PictureButton, 3>{kSecondRowButtons[1], kSecondRowButtons[2], kSecondRowButtons[3]});
    m_controls.MakeTempoSlider(second, kTempoSlider);
    m_controls.MakeTempoBox(second, kTempoBox);
    m_controls.MakeSpeedText(second, kSpeedText);
    m_controls.MakeMidiGroup(second, {kMidiLabel, kMidiVolume, kMidiBalance, kMidiMute});
    static_cast<QHBoxLayout*>(second->layout())->addStretch();

    for (const CFormControls::VolumeGroup* group : {&m_controls.Master(), &m_controls.Midi()}) {
        // The bar has no room for the balance: it stays hidden, as the mixer keeps it.
        group->controls.balance->hide();
        const int muteId = group->controls.check->objectName().toInt();
        connect(group->controls.check, &QCheckBox::clicked, this, [this, muteId] { OnCommand(muteId); });
    }
}

void CScrollFormView::OnInitDialog() {
    m_pitchStep = Global::Instance().NumberedStepHeight();
    m_controls.Init();
    ApplyTexts();
    SetupButtons();
    ShowPitchDetectStep();
}

void CScrollFormView::SetupButtons() {
    ApplyToolTips();
    // The frame starts in Select mode once its windows are made.
    Global& global = Global::Instance();
    UpdateToolButtons();
    Control<QToolButton>(kLowerPanes)->setChecked(global.AccidentalPending() != 0);
    Control<QToolButton>(kSmartPositioning)->setChecked(global.SnapToDuration() != 0);
}

void CScrollFormView::ApplyToolTips() {
    const CLangTexts& texts = g_LangTexts();
    const auto apply = [this, &texts](const auto& buttons) {
        for (const PictureButton& button : buttons)
            Control<QToolButton>(button.id)->setToolTip(texts.Row(button.tipRow));
    };
    apply(kFirstRowButtons);
    apply(kSecondRowButtons);
}

void CScrollFormView::ApplyTexts() {
    const CLangTexts& texts = g_LangTexts();
    m_controls.ApplyMuteTexts(texts.Row(kMuteRow));
    Control<QLabel>(kMasterLabel)->setText(texts.Row(kMainVolumeRow));
    ApplyToolTips();
    ApplyColors();
    ShowPitchDetectStep();
}

void CScrollFormView::ApplyColors() {
    // The palette carries the colour to every control, so no focus pass is
    // needed to repaint them.
    m_colours.ApplyDialogColor();
}

bool CScrollFormView::OnCommand(int id) {
    if (id >= kModeSelect && id <= kModeDelete) {
        OnWorkModeButton(id);
        return true;
    }
    for (const FrameCommandButton& button : kFrameCommandButtons) {
        if (button.id == id) {
            m_controls.RunFrameCommand(button.command);
            return true;
        }
    }
    switch (id) {
    case kLowerPanes:
        OnLowerPanes();
        return true;
    case kTempoSetting:
        if (!m_controls.IsPlayerStarted())
            m_controls.RunFrameCommand(kTempoDialogCommand);
        return true;
    case kSpeedSlower:
        m_controls.OnSpeedSlower();
        return true;
    case kSpeedFaster:
        m_controls.OnSpeedFaster();
        return true;
    case kPitchDetect:
        OnPitchDetectStep();
        return true;
    case kSmartPositioning:
        OnSmartPositioning();
        return true;
    case kZoomOut:
    case kZoomIn:
        OnZoom(id == kZoomIn);
        return true;
    case kMasterMute:
        m_controls.OnMuteCheck(m_controls.Master());
        return true;
    case kMidiMute:
        m_controls.OnMuteCheck(m_controls.Midi());
        return true;
    default:
        return false;
    }
}

void CScrollFormView::OnWorkModeButton(int id) {
    midi::CPlaybackEngine& engine = m_controls.Engine();
    if (m_controls.IsPlayerStarted() || engine.IsRecording()) {
        if (CTransportControl* transport = Global::Instance().Transport())
            transport->Stop();
        else
            engine.Stop();
    }
    Global::Instance().SetWorkMode(id - kModeSelect);
    UpdateToolButtons();
    m_view->Redraw();
}

void CScrollFormView::UpdateToolButtons() {
    int mode = Global::Instance().GetWorkMode();
    if (mode < Global::kWorkNormal || mode > Global::kWorkDelete)
        mode = Global::kWorkNormal;
    for (int id = kModeSelect; id <= kModeDelete; ++id)
        Control<QToolButton>(id)->setChecked(id - kModeSelect == mode);
}

void CScrollFormView::OnPitchDetectStep() {
    m_pitchStep = m_pitchStep >= kMaxPitchStep || m_pitchStep < kMinPitchStep ? kMinPitchStep : m_pitchStep + 1;
    Global::Instance().SetNumberedStepHeight(m_pitchStep);
    ShowPitchDetectStep();
}

void CScrollFormView::ShowPitchDetectStep() { m_pitchText->setText(QString::number(m_pitchStep)); }

void CScrollFormView::OnSmartPositioning() {
    Global& global = Global::Instance();
    global.SetSnapToDuration(global.SnapToDuration() != 0 ? 0 : 1);
    Control<QToolButton>(kSmartPositioning)->setChecked(global.SnapToDuration() != 0);
}

void CScrollFormView::OnLowerPanes() {
    m_lowerPanesShown = !m_lowerPanesShown;
    Control<QToolButton>(kLowerPanes)->setChecked(m_lowerPanesShown);
    if (m_showLowerPanes)
        m_showLowerPanes(m_lowerPanesShown ? kBothAreas : kTopPaneOnly);
}

void CScrollFormView::OnZoom(bool in) {
    CDrawContext& context = m_view->DrawContext();
    if ((in ? context.ZoomIn() : context.ZoomOut()) != 0)
        m_view->Redraw();
}

bool CScrollFormView::RouteKeys(QKeyEvent* event) { return m_controls.RouteKeys(event, m_view); }

void CScrollFormView::keyPressEvent(QKeyEvent* event) {
    if (!m_controls.TakeFormKey(event, m_view))
        QWidget::keyPressEvent(event);
}

void CScrollFormView::keyReleaseEvent(QKeyEvent* event) {
    if (!m_controls.TakeFormKey(event, m_view))
        QWidget::keyReleaseEvent(event);
}

void CScrollFormView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_band->setGeometry(0, 0, width(), kBandHeight);
    m_view->setGeometry(0, kBandHeight, width(), std::max(height() - kBandHeight, 0));
    m_view->RedrawLater();
    CFormControls::FollowUserResize(*this, *event, Global::kScrollView);
}
