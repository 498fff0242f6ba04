#include "app/MainFrame.h"

#include "audio/VstManager.h"
#include "render/ScoreRefresh.h"
#include "views/LineEventsViewCtrl.h"
#include "views/PageContainerCtrl.h"
#include "views/PageFormView.h"
#include "views/ScrollFormView.h"
#include "views/PageViewCtrl.h"
#include "views/PianoRollViewCtrl.h"
#include "views/ScrollViewCtrl.h"

#include "commands/CommandIds.h"
#include "commands/CommandStates.h"
#include "commands/FrameCommands.h"
#include "app/ProgramIcon.h"
#include "app/patterns/StyleEditToolbarDlg.h"
#include "app/toolwindows/ToolWindows.h"
#include "dialogs/TracksManagerDlg.h"
#include "platform/MessageBox.h"
#include "render/NotationPainter.h"
#include "shell/MidiSongOpen.h"
#include "platform/PathUtils.h"
#include "platform/gui/WhenExposed.h"
#include "shell/ShellServices.h"
#include "texts/LangTexts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <utility>

namespace {

// "Sorry! Something Is Error, ... "File->Save As" ...".
constexpr int kRefreshFailedRow = 217;

// The navigator pane's width as the frame's initialisation sets it.
constexpr int kNavigatorWidth = 100;

// A refresh that failed shows the crash message; its outcome is given back.
bool ShowIfRefreshFailed(bool refreshed) {
    if (!refreshed)
        platform::CMessageBox::Show(g_LangTexts().Row(kRefreshFailedRow), QString());
    return refreshed;
}

// The documents' menu while one of their windows is open, the frame's own
// otherwise. A modal dialog takes the activation from the document window and
// the window system may or may not give it back when the dialog closes, so the
// menu goes by the open windows, not by the active one.
void FollowDocumentWindows(const commands::CFrameCommands& commands, QMenuBar* bar, const QMdiArea& area) {
    const QList<QMdiSubWindow*> windows = area.subWindowList();
    commands.InstallMenus(bar, std::any_of(windows.begin(), windows.end(),
                                           [](const QMdiSubWindow* window) { return !window->isHidden(); }));
}

// Tells when a watched window shows or hides: the area tells nothing when its
// last window hides.
class CShownWatch final : public QObject {
public:
    CShownWatch(QObject* parent, std::function<void()> changed) : QObject(parent), m_changed(std::move(changed)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            m_changed();
        return false;
    }

private:
    std::function<void()> m_changed;
};

// The application title: row 211, or row 207 in the second product variant.
int TitleRow(const CAppSettings& settings) { return settings.ProductVariant() == 1 ? 207 : 211; }

// The status bar's text while nothing else is shown.
QString IdleMessage() {
    // "就绪".
    constexpr int kReadyRow = 1344;
    return g_LangTexts().Row(kReadyRow);
}

} // namespace

CMainFrame::CMainFrame(CShellServices& services, CNotationPainter& painter, midi::CMidiOutputDeviceList& outputs,
                       midi::CMidiInputDeviceList& inputs)
    : m_services(services), m_painter(painter), m_preparedOutputs(outputs), m_preparedInputs(inputs),
      m_engine(m_preparedOutputs, m_preparedInputs), m_transport(*this, services.Work(), services.Song()),
      m_safetyCopies(services, [this](const QString& path) { return m_files.WriteSongCopy(path); }) {
    setWindowIcon(ProgramIcon());
    RegisterCommands();
    // What the engine finds on its threads is handled on this one.
    m_engine.SetNotifier([this](const midi::EngineEvent& event) {
        m_poster.Post([this, event] { m_transport.OnEngineEvent(event); });
    });
    // Free notes and ornaments sound through note input, which the frame's scene reaches.
    m_engine.SetSymbolScene(&m_drawing.Scene());
    m_panes.ServeTitleBlocks(m_drawing);
}

CMainFrame::~CMainFrame() {
    // A tool window never made stays so: nothing is made for a frame that goes.
    m_toolWindows.StopMaking();
    if (m_audioEngine != nullptr) {
        m_audioEngine->Plugins().WhenPluginListsIn(nullptr);
        m_audioEngine->StopEngine();
        m_engine.OutPort().SetPluginRouter(nullptr);
        m_engine.SetAudioEngine(nullptr);
        m_services.Devices().SetPluginHost(nullptr);
        m_audioEngine->SetClock(nullptr);
    }
    // The document windows and the bars go after the commands; what they tell
    // meanwhile must not reach the commands.
    if (m_mdiArea != nullptr)
        disconnect(m_mdiArea, nullptr, this, nullptr);
    if (m_commands != nullptr) {
        for (const int bar : commands::kFrameToolBars)
            disconnect(m_commands->ToolBar(bar), nullptr, this, nullptr);
    }
    m_services.Pages().GetPagesManager().SetHost(nullptr);
    m_services.Pages().GetPagesManager().SetDrawContext(nullptr);
    m_drawing.ForgetViews();
    m_painter.SetNotationLayout(nullptr);
    // Nothing may be posted to the frame once it goes: the MIDI input reaches
    // the keyboard window no more.
    m_engine.InPort().SetReceiver(nullptr);
    // A recording ends while its track and the song are still there.
    if (m_engine.IsRecording())
        m_engine.StopRecording();
    m_engine.Stop();
    m_engine.SetNotifier({});
    m_engine.SetSymbolScene(nullptr);
    // The page view leaves the engine's clock while both are still there.
    m_drawing.Context().SetChordLane(nullptr);
    m_accompaniment.ChordLane().SetView(nullptr);
    m_windows.DeleteViews();
    // The pattern editors and browsers leave the accompaniment engine, a member that goes
    // before the frame's child windows.
    m_toolWindows.DeleteAccompanimentWindows();
    m_document.SetObserver(nullptr);
    RemoveFromServices();
}

void CMainFrame::InstallInServices() {
    m_services.Song().SetDocument(&m_document);
    m_document.SetObserver(&m_follower);
    m_services.Windows().Attach(m_windowLayer);
    m_accompaniment.Install();
    m_services.Devices().SetMidiOutPort(&m_engine.OutPort());
}

void CMainFrame::RemoveFromServices() {
    m_services.Windows().Detach(m_windowLayer);
    if (m_services.Song().Document() == &m_document)
        m_services.Song().SetDocument(nullptr);
    if (m_services.Devices().MidiOutPort() == &m_engine.OutPort())
        m_services.Devices().SetMidiOutPort(nullptr);
}

std::uint32_t CMainFrame::DialogColor() const { return m_services.Settings().User().dialogColor; }

bool CMainFrame::Create() {
    InstallInServices();
    SetUpSong();
    CFrameFiles::RegisterFileTypes();
    // The settings and the language come before the menus and tool bars, which
    // are made in the user's language.
    m_services.InitDefaults();
    platform::ShowBox(m_services.Settings().LoadSettings().box);
    m_services.Settings().InstallDefaultFiles();
    m_viewCommands.LoadLanguage(m_services.Settings().User().language);

    m_commands = std::make_unique<commands::CFrameCommands>(this, [this](int id) { OnCommand(id); });
    m_commands->InstallMenus(menuBar(), false);
    m_devices.Install(*statusBar(), m_commands->ToolBar(commands::kTransportToolBar));
    m_commands->Table().SetCheck(commands::kViewStatusBar, true);
    for (const int bar : commands::kFrameToolBars) {
        connect(m_commands->ToolBar(bar), &QToolBar::visibilityChanged, this,
                [this] { m_viewCommands.FollowToolBars(); });
    }
    m_viewCommands.FollowToolBars();

    m_mdiArea = new QMdiArea(this);
    setCentralWidget(m_mdiArea);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, m_commands.get(),
            [this] { FollowDocumentWindows(*m_commands, menuBar(), *m_mdiArea); });

    // The glyph painter's fonts are made here, before the windows that draw
    // with them; the menus and tool bars above need none, so they are made
    // while a worker readies the font database.
    m_painter.MakeFonts();
    platform::ShowBox(m_painter.TakeFontLoadFailure());
    m_files.SetDocumentOpen(InitFrame() != 0);
    if (!m_files.IsDocumentOpen())
        return true;
    m_files.OpenCommandLineFile();
    // A copy left by a run that did not end in order is offered back.
    m_safetyCopies.Backups().OfferRestoredCopy(m_windowTitle, [this](const QString& copy, const QString& songName) {
        return m_files.OpenRestoredCopy(copy, songName);
    });
    setAcceptDrops(true);
    RefreshAll();
    return true;
}

int CMainFrame::InitFrame() {
    ApplyStartSettings();
    m_toolWindows.MakeFirstGroup();
    CreateDocumentWindows();
    CToolWindows& tools = m_toolWindows.Windows();
    m_panes.InstallWindowMakers(tools);
    m_plugins.InstallWindowMaker(tools);
    m_karaoke.InstallWindowMaker(tools);
    m_toolWindows.MakeMiddleGroup();
    StartDocument();
    m_toolWindows.MakeLastGroup();
    m_symbols.StartSymbolTools();
    m_services.Work().SetWorkMode(CWorkState::kWorkNormal);
    m_toolWindows.MakeWindowCommands(*m_mdiArea);
    FinishStart();
    return 1;
}

void CMainFrame::ApplyStartSettings() {
    m_drawing.InitResources(m_services.Settings().User());
    const UserSettings& user = m_services.Settings().User();
    m_engine.OutPort().SetLookAhead({user.lookAheadMs, user.lookAheadCycles});
    ApplySongOptions();
    m_accompaniment.ApplyStartSettings(user);
    m_initialised = 1;
    SetWindowTitleFromTexts();
}

void CMainFrame::CreateDocumentWindows() {
    m_windows.Create(*m_mdiArea);
    // Made by the commands, it goes with them, before the windows hide as the frame goes.
    auto* shown =
        new CShownWatch(m_commands.get(), [this] { FollowDocumentWindows(*m_commands, menuBar(), *m_mdiArea); });
    for (QMdiSubWindow* window : m_mdiArea->subWindowList())
        window->installEventFilter(shown);
    m_windows.TracksManager().SetPartTrackMaker(&m_accompaniment.PartTracks());
    ConnectScoreViews();
    m_services.Pages().GetPagesManager().SetDrawContext(&m_drawing.Context());
    m_services.Pages().GetPagesManager().SetHost(&m_drawing.RowHost());
    m_drawing.RowHost().SetInstrumentGroupsEditor(
        [this](QWidget* parent) { m_scoreSettings.OnInstrumentGroups(parent); });
    m_painter.SetNotationLayout(&m_services.Drawing().GetNotationLayout());
}

void CMainFrame::ConnectScoreViews() {
    CDrawContext& context = m_drawing.Context();
    context.SetViews(*m_windows.ScoreViews());
    m_windows.PageView()->SetDrawContext(context);
    m_windows.ScrollView()->SetDrawContext(context);
    m_windows.PianoRollView()->SetDrawContext(context);
    m_windows.LineEventsView()->SetDrawContext(context);
    m_windows.ScrollView()->SetChordLane(&m_accompaniment.ChordLane());
    // The section bar is made when the chord strip first shows it.
    m_windows.ScrollView()->SetStyleToolbar([this](bool make) -> CStyleToolbarWindow* {
        CToolWindows& tools = m_toolWindows.Windows();
        return dynamic_cast<CStyleEditToolbarDlg*>(make ? tools.Get(ToolWindowId::kStyleEditToolbar)
                                                        : tools.Find(ToolWindowId::kStyleEditToolbar));
    });
    context.SetChordLane(&m_accompaniment.ChordLane());
    m_editing.SetPaletteCommands(&m_symbols.PaletteCommands());
    m_symbols.PaletteCommands().SetDrumScoreDialog([this] { m_editing.OnDrumScore(); });
    // The lane's values are laid out in the scroll view's scene; a rebuild
    // repaints the lane at once.
    m_scorePeers.LineEvents().SetView(&context.Scene(), [this] { m_windows.LineEventsView()->repaint(); });
}

void CMainFrame::StartDocument() {
    m_files.SetUpNewDocument();
    m_services.Pages().GetPagesManager().ResetLayoutRecord();
    // The clock is still stopped: the views join it to follow playback.
    m_windows.PageView()->AttachToSong();
    m_windows.ScrollView()->AttachToSong();
    m_windows.PianoRollView()->AttachToSong();
    // No box at start-up: the status bar says the output is unavailable, and
    // the first Play tells why.
    m_engine.Recorder().Attach(m_document.Song(), m_document.Lasting(), [this] { m_devices.PrepareDevices(); });
    // Played input reaches the track on this thread only.
    m_engine.Recorder().SetRecordedNotifier([this] { m_poster.Post([this] { m_engine.Recorder().ApplyRecorded(); }); });
    m_document.StartHistory();
    m_services.Song().SetModified(0);
    m_windows.ChildFrame(CChildFrame::kTracks)->SetTrackPaneSizes(kNavigatorWidth, CTracksManagerDlg::GetPaneHeight(0));
}

void CMainFrame::FinishStart() {
    m_services.Work().SetEditingView(m_services.Settings().User().startView);
    m_setupCommands.VersionCheck().CheckNewVersion();
    platform::ShowBox(m_services.Settings().RecentFiles().Load());
    // The dictionary editor saves the whole list: the file's pairs come first.
    m_services.UserDict().LoadUserDict(GetUserDictPath().toStdString());
    if (!m_services.Settings().RecentFiles().Items().empty())
        m_files.SetLastFolder(GetPathFolder(m_services.Settings().RecentFiles().Items().front().pathname));
    ApplyUiTexts();
    m_safetyCopies.Start();
    m_windows.SyncVolumeSliders();
}

void CMainFrame::ShowAtStart() {
    const QRect available = screen()->availableGeometry();
    m_commands->FitToolBars(available.width());
    setGeometry(available);
    showMaximized();
    // The tracks window and the editing view share the frame's final size
    // before the first paint.
    m_services.Work().SetEditingView(m_services.Work().GetEditingView());
    // The devices open once the window is on the screen, so that start-up never waits for them.
    if (m_audioEngine != nullptr)
        platform::CWhenExposed::Run(*windowHandle(), *this, [this] { m_audioEngine->Init(); });
}

void CMainFrame::AttachAudioEngine(CVstManager& engine) {
    m_audioEngine = &engine;
    m_plugins.AttachEngine(&engine);
    engine.SetClock(&m_engine.OutPort());
    m_engine.OutPort().SetPluginRouter(&engine);
    m_engine.SetAudioEngine(&engine);
    m_services.Devices().SetPluginHost(&engine);
    engine.DeviceControl().SetDeviceMessages([](const EngineMessage& message) {
        platform::ShowBox(platform::MessageBoxRequest{message.text, message.caption, platform::MsgButtons::Ok,
                                                      platform::MsgIcon::Warning});
    });
    m_karaoke.SetSoundFile(&engine.SoundFile());
}

bool CMainFrame::OnIdle() {
    m_windows.UpdatePasteCommands();
    m_commands->Table().PushToToolBars(false);
    return false;
}

void CMainFrame::OnSessionEnd(bool runEnds) {
    // Before the settings were read there is nothing of this run to keep.
    if (!IsInitialised())
        return;
    m_safetyCopies.KeepChanges();
    if (runEnds)
        m_services.Settings().SaveSettingsOnExit();
    else
        m_services.Settings().SaveSettings();
}

bool CMainFrame::CloseFrame() {
    if (!m_files.MaySongGo())
        return false;
    m_services.Settings().SaveSettingsOnExit();
    m_services.Settings().AddRecentFile(m_services.Song().CurrentFile());
    m_safetyCopies.Backups().DiscardTempCopy();
    return true;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (!CloseFrame()) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_audioEngine != nullptr)
        m_audioEngine->StopEngine();
    // An ordinary close ends the run with exit code 1.
    QCoreApplication::exit(1);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile() && !m_files.OnDropFile(url.toLocalFile()))
            break;
    }
}

void CMainFrame::StopPlayback() {
    // The recorder writes into the live song's track: a recording ends before
    // the song may go.
    if (m_engine.IsRecording())
        m_transport.StopRecording();
    if (m_engine.IsPlaying())
        m_transport.StopPlayer();
    if (m_audioEngine != nullptr)
        m_audioEngine->StopEngine();
}

void CMainFrame::UpdateCommandUI() {
    if (m_commands == nullptr)
        return;
    commands::CommandStateInputs inputs;
    inputs.playing = m_engine.IsPlaying();
    inputs.paused = m_engine.IsPaused();
    inputs.recording = m_engine.IsRecording();
    inputs.selection = m_editing.Selection().IsSelected() != 0;
    inputs.loop = m_engine.IsLoopOn();
    inputs.canUndo = m_document.Undo().CanUndo();
    inputs.canRedo = m_document.Undo().CanRedo();
    inputs.previewAllowed = m_printing.PrintCtrl().CanPreview();
    m_commands->SetAvailability([this](int id) { return m_registry.IsAvailable(id); });
    m_registry.ApplyRules(m_commands->Table(), inputs);
}

void CMainFrame::RefreshAll() {
    UpdateCommandUI();
    // Playing and recording press the Select button.
    m_windows.UpdateFormButtons();
    m_windows.EnableTrackButtons();
    SetWindowTitleFromTexts();
    m_devices.RefreshStatus();
}

void CMainFrame::SetWindowTitleFromTexts() {
    m_windowTitle = g_LangTexts().Row(TitleRow(m_services.Settings()));
    setWindowTitle(m_windowTitle);
}

void CMainFrame::ApplyMenuTexts() {
    m_commands->ApplyMenuTexts();
    SetWindowTitleFromTexts();
    m_windows.SetChildTitles(m_services.Song().CurrentFile());
}

void CMainFrame::ApplyUiTexts() {
    ApplyMenuTexts();
    m_accompaniment.ApplyTexts();
    statusBar()->showMessage(IdleMessage());
    m_devices.RefreshStatus();
    m_toolWindows.Windows().ApplyTexts();
    m_panes.ApplyTexts();
    m_karaoke.ApplyTexts();
    m_symbols.ApplyTexts();
    m_windows.ApplyTexts();
    m_plugins.ApplyTexts();
}

void CMainFrame::RegisterCommands() {
    m_files.RegisterCommands(m_registry);
    m_karaoke.RegisterCommands(m_registry);
    m_editing.RegisterCommands(m_registry);
    m_scoreSettings.RegisterCommands(m_registry);
    m_panes.RegisterCommands(m_registry);
    m_devices.RegisterCommands(m_registry);
    m_transport.RegisterCommands(m_registry);
    m_viewCommands.RegisterCommands(m_registry);
    m_toolWindows.RegisterCommands(m_registry);
    m_setupCommands.RegisterCommands(m_registry);
    m_printing.RegisterCommands(m_registry);
}

void CMainFrame::OnCommand(int id) {
    if (m_registry.Run(id))
        return;
    if (auto* active = dynamic_cast<CChildFrame*>(m_mdiArea->activeSubWindow()))
        active->HandleCommand(id);
}

void CMainFrame::ShowEditingView(int view) {
    if (view == CWorkState::kNoView) {
        m_windows.ChildFrame(CChildFrame::kScroll)->hide();
        m_windows.ChildFrame(CChildFrame::kPage)->hide();
    } else if (view == CWorkState::kScrollView || view == CWorkState::kPageView) {
        CChildFrame* shown =
            m_windows.ChildFrame(view == CWorkState::kPageView ? CChildFrame::kPage : CChildFrame::kScroll);
        CChildFrame* hidden =
            m_windows.ChildFrame(view == CWorkState::kPageView ? CChildFrame::kScroll : CChildFrame::kPage);
        hidden->hide();
        shown->show();
        m_toolWindows.ArrangeTrackPanel(false);
        m_mdiArea->setActiveSubWindow(shown);
        shown->setFocus();
        // The page shown marks the cursor in the row that holds it.
        if (view == CWorkState::kPageView && m_initialised != 0)
            CScoreRefresh(m_drawing.Context()).SetCurrentPosition(m_services.Work().CursorTick());
    }
    if (CPageViewCtrl* pageView = m_windows.PageView())
        pageView->SetEditingView(view == CWorkState::kPageView);
    if (CScrollViewCtrl* scrollView = m_windows.ScrollView())
        scrollView->SetEditingView(view == CWorkState::kScrollView);
    UpdateCommandUI();
}

bool CMainFrame::RefreshScore(int currentTrackOnly, int resetGrid) {
    return ShowIfRefreshFailed(CScoreRefresh(m_drawing.Context()).RefreshScore(currentTrackOnly, resetGrid));
}

void CMainFrame::ShowRefreshFailed() { ShowIfRefreshFailed(false); }

void CMainFrame::SetFileChooser(CFileChooser* chooser) {
    m_files.SetFileChooser(chooser);
    m_symbols.SetFileChooser(*chooser);
}

QWidget* CMainFrame::EditingScoreView() const {
    if (m_services.Work().GetEditingView() == CWorkState::kPageView)
        return m_windows.PageView();
    return m_windows.ScrollView();
}

void CMainFrame::SetUpSong() {
    m_drawing.Context().ForgetSong();
    CMusicScore& song = m_document.Song();
    song.SetObserver(&m_follower);
    TieSongToServices(song, m_services);
    // The recorder records into the live song; the first attach comes with the
    // frame's initialisation, which opens the devices.
    if (m_initialised != 0)
        m_engine.Recorder().Attach(song, m_document.Lasting(), {});
}

void CMainFrame::ApplySongOptions() { m_document.Song().SetOptions(SongOptionsOf(m_services)); }

PageGeometry CMainFrame::ApplyPaper() {
    const PageGeometry geometry = m_services.Pages().ApplyPaper(m_document.Paper());
    if (CPageContainerCtrl* container = m_windows.PageContainer())
        container->UpdateLayout();
    return geometry;
}
