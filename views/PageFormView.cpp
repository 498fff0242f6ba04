/*
 * Builds the page window: a control band along the top and, below it, a container holding the page
 * view. Clicks on the page buttons and the preview box arrive by id at OnCommand, which offers
 * each id to the shared control bar first and handles page steps, the preview flag and symbol
 * placement itself. The bar reaches back through callbacks given to it at construction, which lead
 * to OnCommand, the view's redraw and its zoom. Creation order matters, because band, container
 * and view are wired to one another before the bar is initialised.
 */
#include "views/PageFormView.h"

#include "playback/PlaybackEngine.h"
#include "shell/ShellServices.h"
#include "texts/LangTexts.h"
#include "views/PageContainerCtrl.h"
#include "views/PageViewCtrl.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

#include <array>

namespace {

using Tool = CScoreControlBar::Tool;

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

constexpr int kPreviewRow = 371;

} // namespace

CPageFormView::CPageFormView(CShellServices& services, CNotationPainter& painter, midi::CPlaybackEngine& engine,
                             const CScoreTools& tools, const ScoreViewServices& peers, FrameAccess frame,
                             QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("PageForm"));
    // The callbacks read m_view when they run, not now: it is still null here and is set further
    // down, so nothing may ask for a redraw or a zoom before then.
    m_bar = new CScoreControlBar(services, *this, engine, peers, std::move(frame),
                                 {[this](int id) { return OnCommand(id); }, [this] { m_view->Redraw(); },
                                  [this](bool in) { in ? m_view->ZoomIn() : m_view->ZoomOut(); }},
                                 CScoreControlBar::ModeWhilePlaying::kRefused);
    m_bar->setObjectName(QStringLiteral("PageFormBand"));
    BuildBand();
    m_container = new CPageContainerCtrl(services.Pages(), this);
    m_view = new CPageViewCtrl(services, painter, engine, tools, peers);
    m_container->SetPageView(m_view);
    m_view->SetLayoutCallback([this] { m_container->UpdateLayout(); });
    m_view->SetForm(m_bar);
    m_bar->SetKeyTarget(m_view);
    // Runs once the view, its form link and the key target are in place, so a callback made from
    // here finds m_view set.
    m_bar->Init();
    // setChecked does not emit clicked, so loading the saved flag neither runs OnPreviewCheck nor
    // triggers its redraws.
    m_previewCheck->setChecked(services.Work().SavedPreview() != 0);
    ApplyTexts();
}

void CPageFormView::BuildBand() {
    QWidget* row = m_bar->AddRow();
    m_bar->AddButtons(row, {{Tool::kSelect, kModeSelect},
                            {Tool::kNotes, kModeNotes},
                            {Tool::kSymbols, kModeSymbols},
                            {Tool::kLyrics, kModeLyrics},
                            {Tool::kDelete, kModeDelete},
                            {Tool::kZoomOut, kZoomOut},
                            {Tool::kZoomIn, kZoomIn},
                            {Tool::kTrackSelection, kTrackSelection},
                            {Tool::kTrackSettings, kTrackSettings},
                            {Tool::kRulerMode, kRulerMode},
                            {Tool::kTempoSetting, kTempoSetting},
                            {Tool::kSpeedSlower, kSpeedSlower},
                            {Tool::kSpeedFaster, kSpeedFaster}});
    CFormControls& controls = m_bar->Controls();
    controls.MakeSpeedText(row, kSpeedText);
    for (const PageButton& page : kPageButtons) {
        auto* button = NamedControl(new QPushButton(QString::fromLatin1(page.text), row), page.id);
        button->setAutoDefault(false);
        button->setMaximumWidth(32);
        // The lambda outlives this pass of the loop, so it captures its own copy of the id.
        const int id = page.id;
        connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
        row->layout()->addWidget(button);
    }
    m_pageText = NamedControl(new QLineEdit(row), kPageText);
    m_pageText->setReadOnly(true);
    m_pageText->setMaximumWidth(60);
    row->layout()->addWidget(m_pageText);
    controls.MakeTempoBox(row, kTempoBox);
    controls.MakeTempoSlider(row, kTempoSlider);
    m_bar->AddMasterGroup(row, {kMasterLabel, kMasterVolume, kMasterBalance, kMasterMute});
    m_bar->AddMidiGroup(row, {kMidiLabel, kMidiVolume, kMidiBalance, kMidiMute});
    m_previewCheck = NamedControl(new QCheckBox(row), kPreviewCheck);
    connect(m_previewCheck, &QCheckBox::clicked, this, [this] { OnCommand(kPreviewCheck); });
    row->layout()->addWidget(m_previewCheck);
    CScoreControlBar::EndRow(row);
}

// Looks the label up again on each call, so calling it after a language change is enough to renew
// the text.
void CPageFormView::ApplyTexts() {
    m_previewCheck->setText(g_LangTexts().Row(kPreviewRow));
    m_bar->ApplyTexts();
}

bool CPageFormView::OnCommand(int id) {
    // The bar must be asked first: the placement range 2576 to 2602 also spans ids of real
    // controls, such as kZoomOut (2589), and an id the bar takes never reaches the range test
    // below.
    if (m_bar->OnCommand(id))
        return true;
    switch (id) {
    case kFirstPage:
    case kPreviousPage:
    case kNextPage:
    case kLastPage:
        OnPageButton(id);
        return true;
    case kPreviewCheck:
        OnPreviewCheck();
        return true;
    default:
        break;
    }
    if (id >= kFirstPlacementId && id <= kLastPlacementId) {
        // With the player started the id still counts as handled, but the placement and the page
        // stay as they are.
        if (!m_bar->Controls().IsPlayerStarted()) {
            m_bar->Controls().Services().Pages().SetFreePagePlacement(1);
            m_view->Redraw();
        }
        return true;
    }
    return false;
}

void CPageFormView::OnPageButton(int id) {
    CPagesManager& pages = m_bar->Controls().Services().Pages().GetPagesManager();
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
        // Page indexes start at 0, so with 5 pages the last is 4. Without pages the subtraction
        // would give -1, hence the early return, which leaves the page text alone too.
        if (pages.GetPageCount() == 0)
            return;
        index = pages.GetPageCount() - 1;
        break;
    }
    pages.GoToPage(index);
    ShowPageText();
}

void CPageFormView::ShowPageText() {
    m_pageText->setText(m_bar->Controls().Services().Pages().GetPagesManager().GetPageText());
}

void CPageFormView::OnPreviewCheck() {
    m_previewCheck->setEnabled(true);
    const int checked = m_previewCheck->isChecked() ? 1 : 0;
    CWorkState& work = m_bar->Controls().Services().Work();
    // Both flags are set before the redraws, since drawing reads the preview mode; the scroll view
    // is redrawn as well because the mode is shared.
    work.SetSavedPreview(checked);
    work.SetPreviewMode(checked);
    CScoreViews& views = m_view->DrawContext().Views();
    views.RedrawScrollView();
    views.RedrawPageView();
}

void CPageFormView::EnablePreviewCheck(bool enable) { m_previewCheck->setEnabled(enable); }

void CPageFormView::UpdatePasteCommand() {
    m_bar->Controls().UpdatePasteCommand();
    // Refreshing the text here picks up page changes that did not come from the page buttons.
    ShowPageText();
}

void CPageFormView::keyPressEvent(QKeyEvent* event) {
    if (!m_bar->TakeFormKey(event))
        QWidget::keyPressEvent(event);
}

void CPageFormView::keyReleaseEvent(QKeyEvent* event) {
    if (!m_bar->TakeFormKey(event))
        QWidget::keyReleaseEvent(event);
}

void CPageFormView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_bar->setGeometry(0, 0, width(), kBandHeight);
    // A form shorter than the band would give a negative height, so it is held at 0. The container
    // gets its new size before UpdateLayout places the page in it.
    m_container->setGeometry(0, kBandHeight, width(), std::max(height() - kBandHeight, 0));
    m_container->UpdateLayout();
    m_bar->Controls().FollowUserResize(*this, *event, CWorkState::kPageView);
}
