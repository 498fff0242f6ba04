#include "views/PageFormView.h"

#include "playback/PlaybackEngine.h"
#include "shell/Global.h"
#include "texts/LangTexts.h"
#include "views/FormIcons.h"
#include "views/PageContainerCtrl.h"
#include "views/PageViewCtrl.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// The frame's commands some buttons run.
constexpr int kSelectShownTracksCommand = 32982;
constexpr int kTrackDrawingCommand = 32980;
constexpr int kNoteDisplayModeCommand = 32978;
constexpr int kTempoDialogCommand = 32820;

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

} // namespace

CPageFormView::CPageFormView(midi::CPlaybackEngine& engine, FrameAccess frame, QWidget* parent)
    : QWidget(parent), m_controls(engine, std::move(frame)) {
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
    // A click is a command of the form, as it is when the frame routes one here.
    CFormControls::MakeButton(m_band, id, icon, checkable, [this, id] { OnCommand(id); });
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
    m_controls.MakeSpeedText(m_band, kSpeedText);
    for (const PageButton& page : kPageButtons) {
        auto* button = NamedControl(new QPushButton(QString::fromLatin1(page.text), m_band), page.id);
        button->setAutoDefault(false);
        button->setMaximumWidth(32);
        const int id = page.id;
        connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
        layout->addWidget(button);
    }
    m_pageText = NamedControl(new QLineEdit(m_band), kPageText);
    m_pageText->setReadOnly(true);
    m_pageText->setMaximumWidth(60);
    layout->addWidget(m_pageText);
    m_controls.MakeTempoBox(m_band, kTempoBox);
    m_controls.MakeTempoSlider(m_band, kTempoSlider);
    m_controls.MakeMasterGroup(m_band, {kMasterLabel, kMasterVolume, kMasterBalance, kMasterMute});
    m_controls.MakeMidiGroup(m_band, {kMidiLabel, kMidiVolume, kMidiBalance, kMidiMute});
    for (const int muteId : {kMasterMute, kMidiMute})
        connect(Control<QCheckBox>(muteId), &QCheckBox::clicked, this, [this, muteId] { OnCommand(muteId); });
    m_previewCheck = NamedControl(new QCheckBox(m_band), kPreviewCheck);
    connect(m_previewCheck, &QCheckBox::clicked, this, [this] { OnCommand(kPreviewCheck); });
    layout->addWidget(m_previewCheck);
    layout->addStretch();
}

void CPageFormView::OnInitDialog() {
    m_controls.Init();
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
    m_controls.ApplyMuteTexts(texts.Row(kMuteRow));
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
            m_controls.RunFrameCommand(button.command);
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
        if (!m_controls.IsPlayerStarted())
            m_controls.RunFrameCommand(kTempoDialogCommand);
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
        m_controls.OnMuteCheck(m_controls.Master());
        return true;
    case kMidiMute:
        m_controls.OnMuteCheck(m_controls.Midi());
        return true;
    default:
        break;
    }
    if (id >= kFirstPlacementId && id <= kLastPlacementId) {
        if (!m_controls.IsPlayerStarted()) {
            Global::Instance().SetFreePagePlacement(1);
            m_view->Redraw();
        }
        return true;
    }
    return false;
}

void CPageFormView::OnWorkModeButton(int id) {
    if (m_controls.IsPlayerStarted() || m_controls.Engine().IsRecording()) {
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

void CPageFormView::OnPreviewCheck() {
    m_previewCheck->setEnabled(true);
    const int checked = m_previewCheck->isChecked() ? 1 : 0;
    Global& global = Global::Instance();
    global.SetSavedPreview(checked);
    global.SetPreviewMode(checked);
    CScoreViews& views = m_view->DrawContext().Views();
    views.RedrawScrollView();
    views.RedrawPageView();
}

void CPageFormView::EnablePreviewCheck(bool enable) { m_previewCheck->setEnabled(enable); }

void CPageFormView::UpdatePasteCommand() {
    m_controls.UpdatePasteCommand();
    ShowPageText();
}

bool CPageFormView::RouteKeys(QKeyEvent* event) { return m_controls.RouteKeys(event, m_view); }

void CPageFormView::keyPressEvent(QKeyEvent* event) {
    if (!m_controls.TakeFormKey(event, m_view))
        QWidget::keyPressEvent(event);
}

void CPageFormView::keyReleaseEvent(QKeyEvent* event) {
    if (!m_controls.TakeFormKey(event, m_view))
        QWidget::keyReleaseEvent(event);
}

void CPageFormView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_band->setGeometry(0, 0, width(), kBandHeight);
    m_container->setGeometry(0, kBandHeight, width(), std::max(height() - kBandHeight, 0));
    m_container->UpdateLayout();
    CFormControls::FollowUserResize(*this, *event, Global::kPageView);
}
