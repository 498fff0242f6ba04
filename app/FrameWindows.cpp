/*
 * Builds the three document windows and fills them with forms, panes and score views, then passes
 * the frame's requests on to those pieces. Create makes the child windows first, because each
 * later step looks its window up by kind. The pointers kept here do not own: Qt parents hold the
 * widgets, and DeleteViews takes the score views down early and sets their pointers to null.
 * Methods that test for null may be called before Create; the others need it to have run.
 */
#include "app/FrameWindows.h"

#include "app/FrameFiles.h"
#include "app/MainFrame.h"
#include "commands/FrameCommands.h"
#include "dialogs/TrackPropertyDlg.h"

#include <QComboBox>
#include "dialogs/TracksManagerDlg.h"
#include "dialogs/TracksNavigatorDlg.h"
#include "layout/PagesManager.h"
#include "shell/PageLayout.h"
#include "shell/ScoreKeyEntry.h"
#include "shell/ShellServices.h"
#include "views/LineEventsDlg.h"
#include "views/LineEventsViewCtrl.h"
#include "views/PageContainerCtrl.h"
#include "views/PageFormView.h"
#include "views/PageViewCtrl.h"
#include "views/PianoRollDlg.h"
#include "views/PianoRollViewCtrl.h"
#include "views/ScrollFormView.h"
#include "views/ScrollViewCtrl.h"

#include <QMdiArea>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

CFrameWindows::CFrameWindows(CMainFrame& frame, CShellServices& services)
    : m_frame(frame), m_services(services), m_tracksHost(frame) {}

// The order matters. The panes and forms need the child windows, the piano roll needs the scroll
// view as its scrolling peer, and the lane's callback uses the scroll form.
void CFrameWindows::Create(QMdiArea& area) {
    CreateChildFrames(area);
    CreateTrackPanes();
    CreatePageView();
    CreateScrollView();
    CreatePianoRoll();
    CreateLineEvents();
    // Last, because it takes references to the five views made by the steps above.
    m_scoreViews = std::make_unique<CFrameScoreViews>(m_services.Pages(), *m_scrollView, *m_pageView, *m_pageContainer,
                                                      *m_pianoRollView, *m_lineEventsView);
}

// Every object is detached from its peers before it is deleted, and its pointer is then cleared,
// so a call before Create finds nothing to delete.
void CFrameWindows::DeleteViews() {
    if (m_pageContainer != nullptr)
        m_pageContainer->SetPageView(nullptr);
    // The container has let go of the view by now, so it is not left with a pointer to a deleted
    // one.
    delete m_pageView;
    m_pageView = nullptr;
    // The roll's window owns its view.
    if (m_scrollView != nullptr)
        m_scrollView->SetBarScrollPeer(nullptr);
    // The scroll view's link to the roll is already cut. The scroll view itself goes later, so it
    // would otherwise hold a dangling peer in between.
    delete m_pianoRoll;
    m_pianoRoll = nullptr;
    // Only cleared: the view went with its window above, and a delete here would free it twice.
    m_pianoRollView = nullptr;
    // The lane's window owns its view.
    delete m_lineEvents;
    m_lineEvents = nullptr;
    m_lineEventsView = nullptr;
    delete m_scrollView;
    m_scrollView = nullptr;
}

// The windows are stored by kind, not by their place in the order below, so ChildFrame finds them
// however they are arranged. The array has three slots, one for each kind.
void CFrameWindows::CreateChildFrames(QMdiArea& area) {
    const CChildFrame::Kind order[] = {CChildFrame::kTracks, CChildFrame::kScroll, CChildFrame::kPage};
    for (CChildFrame::Kind kind : order) {
        // Stays empty for the scroll and page windows; only the tracks window asks the frame's
        // files part when it is closed.
        std::function<bool()> mayHide;
        if (kind == CChildFrame::kTracks)
            mayHide = [this] { return m_frame.Files().OnTracksWindowClose(); };
        auto* child = new CChildFrame(kind, m_services.Work(), std::move(mayHide));
        // All three windows pass their keys to the same score entry, so notes can be typed
        // whichever of them has the focus.
        child->SetKeyHandler([this](int key, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
            EnterScoreKey(m_frame.ScorePeers().KeyTools(), m_services.Work(), key, modifiers, autoRepeat);
        });
        // Made before the application takes the frame's icon (see Run), and a
        // sub-window keeps the icon it finds when it is made.
        child->setWindowIcon(m_frame.windowIcon());
        // The area becomes the window's parent here and owns it from then on.
        area.addSubWindow(child);
        child->show();
        m_childFrames[kind] = child;
    }
}

void CFrameWindows::CreatePageView() {
    // Two callbacks are all the form gets of the frame: one runs a command, the other enables or
    // disables it in the command table.
    CPageFormView::FrameAccess access{[this](int id) { m_frame.OnCommand(id); },
                                      [this](int id, bool enabled) { m_frame.Commands().Table().Enable(id, enabled); }};
    m_pageForm = new CPageFormView(m_services, m_frame.Painter(), m_frame.Engine(), m_frame.ScorePeers().Tools(),
                                   m_frame.ScorePeers().ViewServices(), std::move(access));
    CChildFrame& child = *ChildFrame(CChildFrame::kPage);
    child.setWidget(m_pageForm);
    // Commands reach the form through its window; the result of OnCommand goes back to the child
    // frame.
    child.SetCommandHandler([this](int id) { return m_pageForm->OnCommand(id); });
    m_pageContainer = &m_pageForm->Container();
    m_pageView = &m_pageForm->PageView();
    CMixers& mixers = m_services.Devices().Mixers();
    // The form is the connection's context object, so Qt drops the connection when the form is
    // destroyed and the lambda cannot run on a dead form.
    QObject::connect(&mixers, &CMixers::LineChanged, m_pageForm, [this] { m_pageForm->RefreshMixerControls(); });
    QObject::connect(&mixers, &CMixers::ControlChanged, m_pageForm, [this] { m_pageForm->RefreshMixerControls(); });
}

void CFrameWindows::SyncVolumeSliders() {
    // Each group shows its line as it is: writing a slider back would only
    // round the level to the slider's steps.
    m_scrollForm->RefreshMixerControls();
    m_pageForm->RefreshMixerControls();
    QSlider* page = m_pageForm->MasterVolume().volume;
    // Setting the value would emit the slider's change signal, and a handler could then write the
    // rounded position back as the level. The blocker holds until the end of the function.
    const QSignalBlocker blocker(page);
    page->setValue(m_scrollForm->MasterVolume().volume->value());
}

void CFrameWindows::CreateScrollView() {
    CChildFrame& child = *ChildFrame(CChildFrame::kScroll);
    CScrollFormView::FrameAccess access{
        [this](int id) { m_frame.OnCommand(id); },
        [this](int id, bool enabled) { m_frame.Commands().Table().Enable(id, enabled); }};
    // The last argument lets the form switch the window's lower panes. It captures the child by
    // reference, which refers to the window on the heap and not to a local.
    m_scrollForm = new CScrollFormView(m_services, m_frame.Painter(), m_frame.Engine(), m_frame.ScorePeers().Tools(),
                                       m_frame.ScorePeers().ViewServices(), std::move(access),
                                       [&child](int mode) { child.ShowLowerPanes(mode); });
    child.SetScrollForm(m_scrollForm);
    child.SetCommandHandler([this](int id) { return m_scrollForm->OnCommand(id); });
    m_scrollView = &m_scrollForm->ScrollView();
    CMixers& mixers = m_services.Devices().Mixers();
    QObject::connect(&mixers, &CMixers::LineChanged, m_scrollForm, [this] { m_scrollForm->RefreshMixerControls(); });
}

namespace {

// The content fills the pane, shown.
void FillPane(QWidget& pane, QWidget* content) {
    // Giving the layout its parent installs it on the pane, so a pane can be filled only once.
    // Adding the content also makes the pane its parent.
    auto* layout = new QVBoxLayout(&pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    // Needed because Qt keeps a child hidden when it is added to a parent that is already visible,
    // as the windows are by now.
    content->show();
}

} // namespace

// Runs after CreateScrollView, whose view is dereferenced below. The pane is looked up by name, so
// the name must match the one the child frame gives it.
void CFrameWindows::CreatePianoRoll() {
    CChildFrame& child = *ChildFrame(CChildFrame::kScroll);
    QWidget& pane = *child.NamedPane("PianoRollPane");
    m_pianoRoll = new CPianoRollDlg(m_services, m_frame.Painter(), m_frame.Engine(), m_frame.ScorePeers().PianoRoll(),
                                    m_frame.ToolWindowPart().MeasureWidth(), {m_frame.Transport(), m_frame.Follower()},
                                    [&child](int mode) { child.ShowLowerPanes(mode); }, &pane);
    FillPane(pane, m_pianoRoll);
    m_pianoRollView = &m_pianoRoll->View();
    // The roll's first visible bar is the scroll view's: each moves the other.
    m_scrollView->SetBarScrollPeer(m_pianoRollView);
    // The link now runs both ways; DeleteViews has to undo it before the roll goes.
    m_pianoRollView->SetBarScrollPeer(m_scrollView);
}

void CFrameWindows::CreateLineEvents() {
    const CChildFrame& child = *ChildFrame(CChildFrame::kScroll);
    QWidget& pane = *child.NamedPane("LanePane");
    m_lineEvents = new CLineEventsDlg(m_services, m_frame.Painter(), m_frame.ScorePeers().LineEvents(),
                                      {m_frame.ScorePeers().PianoRoll(), m_frame.Editing().Selection(),
                                       m_frame.ToolWindowPart().MeasureWidth()},
                                      &pane);
    FillPane(pane, m_lineEvents);
    // Hidden until the piano roll's lane button shows it.
    pane.hide();
    m_lineEventsView = &m_lineEvents->View();
    // The callback reads the scroll form's pointer when it is called, so the lane can refresh the
    // buttons of a form it does not know.
    m_lineEventsView->SetToolButtonsUpdate([this] { m_scrollForm->UpdateToolButtons(); });
}

void CFrameWindows::CreateTrackPanes() {
    const CChildFrame& tracks = *ChildFrame(CChildFrame::kTracks);
    QWidget& navigatorPane = *tracks.NamedPane("TracksNavigator");
    m_tracksNavigator = new CTracksNavigatorDlg(&navigatorPane);
    FillPane(navigatorPane, m_tracksNavigator);
    QWidget& managerPane = *tracks.NamedPane("TracksManager");
    m_tracksManager = new CTracksManagerDlg(m_tracksHost, m_services.Work(), &managerPane);
    FillPane(managerPane, m_tracksManager);
    // The form keeps its size and scrolls when the pane is smaller.
    QWidget& propertyPane = *tracks.NamedPane("TrackProperty");
    auto* scroller = new QScrollArea(&propertyPane);
    // Lets the form grow with the pane, while its minimum size still brings up the scroll bars
    // when the pane is smaller.
    scroller->setWidgetResizable(true);
    // The form needs the manager, so the manager is made first and learns of the form only at the
    // end, through SetPropertyView.
    m_trackProperty = new CTrackPropertyDlg(m_tracksHost, m_tracksHost, *m_tracksManager, scroller);
    scroller->setWidget(m_trackProperty);
    FillPane(propertyPane, scroller);
    m_tracksManager->SetPropertyView(m_trackProperty);
}

void CFrameWindows::RebuildTrackRows() {
    m_tracksManager->RebuildTrackRows();
    m_tracksManager->SetCurrentTrack(0);
}

// Slots are null until Create, so an early call changes nothing.
void CFrameWindows::SetChildTitles(const QString& path) {
    for (CChildFrame* child : m_childFrames) {
        if (child != nullptr)
            child->SetTitle(path);
    }
}

void CFrameWindows::UpdateTempoDisplays() {
    if (m_pageView != nullptr)
        m_pageView->UpdateTempoDisplay();
    if (m_scrollView != nullptr)
        m_scrollView->UpdateTempoDisplay();
}

void CFrameWindows::ShowFromStart() {
    if (m_scrollView != nullptr) {
        m_scrollView->ScrollToBar(0);
        m_scrollView->ResetVScroll();
    }
    // The page and its scroll position live in the shared page layout, so they are reset even when
    // there is no container yet. The container lays itself out last, once both are set.
    CPageLayout& pages = m_services.Pages();
    int first = 0;
    pages.GetPagesManager().GoToPage(first);
    pages.SetPageScroll(0, 0);
    if (m_pageContainer != nullptr)
        m_pageContainer->UpdateLayout();
}

void CFrameWindows::UpdateFormButtons() {
    if (m_pageForm != nullptr)
        m_pageForm->UpdateToolButtons();
    if (m_scrollForm != nullptr)
        m_scrollForm->UpdateToolButtons();
}

void CFrameWindows::EnableTrackButtons() {
    if (m_tracksManager != nullptr)
        m_tracksManager->EnableButtons();
    if (m_trackProperty != nullptr)
        m_trackProperty->EnableControls();
}

void CFrameWindows::UpdatePasteCommands() {
    if (m_pageForm != nullptr)
        m_pageForm->UpdatePasteCommand();
    if (m_scrollForm != nullptr)
        m_scrollForm->UpdatePasteCommand();
}

// Needs every form and dialog to exist: nothing is tested for null, so it belongs between Create
// and DeleteViews.
void CFrameWindows::ApplyTexts() {
    m_tracksManager->LoadTexts();
    m_trackProperty->LoadTexts();
    m_pageForm->ApplyTexts();
    m_scrollForm->ApplyTexts();
    m_pianoRoll->LoadTexts();
    // The roll and the lane take their skin colour in the same pass as their texts.
    m_pianoRoll->SetSkinColour();
    m_lineEvents->LoadTexts();
    m_lineEvents->SetSkinColour();
    m_tracksNavigator->ApplyDialogColor();
}

std::vector<QComboBox*> CFrameWindows::PluginSelectors() const {
    return m_trackProperty != nullptr ? m_trackProperty->PluginSelectors() : std::vector<QComboBox*>{};
}
