/*
 * Builds the scroll window's form, a two-row control bar over the score view, and carries out the
 * commands of its buttons. A click comes back through the callback handed to the bar and reaches
 * OnCommand, as a routed command does; the bar is asked first, and the form itself takes the lower
 * panes, the pitch step and smart positioning. The pitch step and the snap setting are kept in the
 * shared note input state. The bar is made before the view, and the two are linked before the
 * start-up state is set.
 */
#include "views/ScrollFormView.h"

#include "render/DrawContext.h"
#include "shell/ShellServices.h"
#include "views/ScrollViewCtrl.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QSlider>
#include <QToolButton>

namespace {

using Tool = CScoreControlBar::Tool;

} // namespace

CScrollFormView::CScrollFormView(CShellServices& services, CNotationPainter& painter, midi::CPlaybackEngine& engine,
                                 const CScoreTools& tools, const ScoreViewServices& peers, FrameAccess frame,
                                 std::function<void(int mode)> showLowerPanes, QWidget* parent)
    : QWidget(parent), m_showLowerPanes(std::move(showLowerPanes)) {
    setObjectName(QStringLiteral("ScrollForm"));
    // The callbacks capture the form and read m_view when they run, so they can be made while
    // m_view is still null, but they must not be called before the view below exists.
    m_bar = new CScoreControlBar(services, *this, engine, peers, std::move(frame),
                                 {[this](int id) { return OnCommand(id); }, [this] { m_view->Redraw(); },
                                  [this](bool in) { OnZoom(in); }},
                                 CScoreControlBar::ModeWhilePlaying::kStopsPlayer);
    m_bar->setObjectName(QStringLiteral("ScrollFormBand"));
    BuildBand();
    m_view = new CScrollViewCtrl(services, painter, engine, tools, peers, this);
    m_view->SetForm(m_bar);
    m_bar->SetKeyTarget(m_view);
    // Read before ApplyTexts, which writes the step into the label; it replaces the member's
    // initial 5.
    m_pitchStep = services.NoteInput().NumberedStepHeight();
    m_bar->Init();
    Button(kLowerPanes)->setChecked(services.NoteInput().AccidentalPending() != 0);
    Button(kSmartPositioning)->setChecked(services.NoteInput().SnapToDuration() != 0);
    ApplyTexts();
}

// A control is found by its object name, the id as decimal text, so 1023 looks for "1023". An id
// without a button gives null, so the callers here pass ids that BuildBand has added.
QToolButton* CScrollFormView::Button(int id) const { return findChild<QToolButton*>(QString::number(id)); }

void CScrollFormView::BuildBand() {
    QWidget* first = m_bar->AddRow();
    m_bar->AddButtons(first, {{Tool::kSelect, kModeSelect},
                              {Tool::kNotes, kModeNotes},
                              {Tool::kSymbols, kModeSymbols},
                              {Tool::kLyrics, kModeLyrics},
                              {Tool::kDelete, kModeDelete},
                              {Tool::kLowerPanes, kLowerPanes},
                              {Tool::kTrackSelection, kTrackSelection},
                              {Tool::kTrackSettings, kTrackSettings},
                              {Tool::kRulerMode, kRulerMode, true},
                              {Tool::kTempoSetting, kTempoSetting},
                              {Tool::kSpeedSlower, kSpeedSlower},
                              {Tool::kSpeedFaster, kSpeedFaster}});
    m_bar->AddMasterGroup(first, {kMasterLabel, kMasterVolume, kMasterBalance, kMasterMute});
    CScoreControlBar::EndRow(first);

    QWidget* second = m_bar->AddRow();
    m_bar->AddButtons(second, {{Tool::kPitchDetect, kPitchDetect}});
    m_pitchText = NamedControl(new QLabel(second), kPitchDetectText);
    m_pitchText->setAlignment(Qt::AlignCenter);
    m_pitchText->setMinimumWidth(20);
    second->layout()->addWidget(m_pitchText);
    m_bar->AddButtons(
        second, {{Tool::kSmartPositioning, kSmartPositioning}, {Tool::kZoomOut, kZoomOut}, {Tool::kZoomIn, kZoomIn}});
    CFormControls& controls = m_bar->Controls();
    controls.MakeTempoSlider(second, kTempoSlider);
    controls.MakeTempoBox(second, kTempoBox);
    controls.MakeSpeedText(second, kSpeedText);
    m_bar->AddMidiGroup(second, {kMidiLabel, kMidiVolume, kMidiBalance, kMidiMute});
    CScoreControlBar::EndRow(second);

    // The bar has no room for the balance: it stays hidden, as the mixer keeps it.
    for (const CFormControls::VolumeGroup* group : {&controls.Master(), &controls.Midi()})
        group->controls.balance->hide();
}

void CScrollFormView::ApplyTexts() {
    m_bar->ApplyTexts();
    ShowPitchDetectStep();
}

bool CScrollFormView::OnCommand(int id) {
    if (m_bar->OnCommand(id))
        return true;
    switch (id) {
    case kLowerPanes:
        OnLowerPanes();
        return true;
    case kPitchDetect:
        OnPitchDetectStep();
        return true;
    case kSmartPositioning:
        OnSmartPositioning();
        return true;
    default:
        return false;
    }
}

void CScrollFormView::OnPitchDetectStep() {
    // Steps up by one and wraps: 5 gives 6, and 8 goes back to 3. A value outside the range, such
    // as 0 or 12, also lands on 3.
    m_pitchStep = m_pitchStep >= kMaxPitchStep || m_pitchStep < kMinPitchStep ? kMinPitchStep : m_pitchStep + 1;
    m_bar->Controls().Services().NoteInput().SetNumberedStepHeight(m_pitchStep);
    ShowPitchDetectStep();
}

void CScrollFormView::ShowPitchDetectStep() { m_pitchText->setText(QString::number(m_pitchStep)); }

void CScrollFormView::OnSmartPositioning() {
    CShellServices& services = m_bar->Controls().Services();
    // Any nonzero setting counts as on, so 2 becomes 0 and 0 becomes 1. The button is then set
    // from the value read back, whatever state the click left it in.
    services.NoteInput().SetSnapToDuration(services.NoteInput().SnapToDuration() != 0 ? 0 : 1);
    Button(kSmartPositioning)->setChecked(services.NoteInput().SnapToDuration() != 0);
}

void CScrollFormView::OnLowerPanes() {
    // The form's flag decides, not the button, so a command that comes without a click toggles the
    // panes too. The first call sends 2 and the next 0; without a callback just the button and the
    // flag change.
    m_lowerPanesShown = !m_lowerPanesShown;
    Button(kLowerPanes)->setChecked(m_lowerPanesShown);
    if (m_showLowerPanes)
        m_showLowerPanes(m_lowerPanesShown ? kBothAreas : kTopPaneOnly);
}

void CScrollFormView::OnZoom(bool in) {
    CDrawContext& context = m_view->DrawContext();
    // A zoom step that returns 0 causes no redraw.
    if ((in ? context.ZoomIn() : context.ZoomOut()) != 0)
        m_view->Redraw();
}

void CScrollFormView::keyPressEvent(QKeyEvent* event) {
    // A key that is not taken goes to the base class, which by default ignores it, so that it
    // travels on to the parent widget.
    if (!m_bar->TakeFormKey(event))
        QWidget::keyPressEvent(event);
}

void CScrollFormView::keyReleaseEvent(QKeyEvent* event) {
    if (!m_bar->TakeFormKey(event))
        QWidget::keyReleaseEvent(event);
}

void CScrollFormView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_bar->setGeometry(0, 0, width(), kBandHeight);
    // The band keeps its 60 pixels: a form 400 high leaves the view 340, and one 40 high leaves it
    // 0 instead of a negative height.
    m_view->setGeometry(0, kBandHeight, width(), std::max(height() - kBandHeight, 0));
    m_view->RedrawLater();
    m_bar->Controls().FollowUserResize(*this, *event, CWorkState::kScrollView);
}
