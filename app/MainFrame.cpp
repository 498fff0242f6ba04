#include "app/MainFrame.h"

#include "app/MidiDeviceCommand.h"
#include "render/ScoreRefresh.h"
#include "views/PageContainerCtrl.h"
#include "views/PageFormView.h"
#include "views/ScrollFormView.h"
#include "views/PageViewCtrl.h"
#include "views/ScrollViewCtrl.h"

#include "commands/CommandIds.h"
#include "commands/CommandStates.h"
#include "commands/FrameCommands.h"
#include "app/PlaybackMessages.h"
#include "app/ProgramIcon.h"
#include "app/recent/RecentFilesDlg.h"
#include "app/toolwindows/MessageInfoDlg.h"
#include "app/toolwindows/ToolWindows.h"
#include "app/toolwindows/TransportPanelDlg.h"
#include "app/toolwindows/WindowCommands.h"
#include "dialogs/ToolbarsSelDlg.h"
#include "dialogs/TracksManagerDlg.h"
#include "dialogs/TracksNavigatorDlg.h"
#include "dialogs/TrknameDisplayDlg.h"
#include "fileio/ScoreFileParts.h"
#include "model/MeasureInfo.h"
#include "platform/MessageBox.h"
#include "render/NotationPainter.h"
#include "platform/PathUtils.h"
#include "platform/Reported.h"
#include "shell/Global.h"
#include "texts/LangTexts.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace {

// How often the safety copies of a changed song are written.
constexpr int kSafetyCopyMs = 5 * 60 * 1000;
// "Sorry! Something Is Error, ... "File->Save As" ...".
constexpr int kRefreshFailedRow = 217;

// The navigator pane's width as the frame's initialisation sets it.
constexpr int kNavigatorWidth = 100;

// The application title: row 211, or row 207 in the second product variant.
int TitleRow() { return Global::Instance().ProductVariant() == 1 ? 207 : 211; }

// The status bar's text while nothing else is shown.
QString IdleMessage() {
    return g_LangTexts().Phrase(QStringLiteral("就绪"), QStringLiteral("就緒"), QStringLiteral("Ready"));
}

// The Window-menu commands that show a tool window, checked while it shows.
struct ToolWindowCommand {
    int id;
    ToolWindowId window;
};
constexpr ToolWindowCommand kToolWindowCommands[] = {
    {commands::kWindowMidiKeyboard, ToolWindowId::kMidiKeyboard},
    {commands::kWindowOnline, ToolWindowId::kIeEvent},
};

} // namespace

CMainFrame::CMainFrame(midi::CMidiOutputDeviceList& outputs, midi::CMidiInputDeviceList& inputs)
    : m_engine(outputs, inputs) {
    m_drawContext.SetScene(m_sceneHost);
    setWindowIcon(ProgramIcon());
    RegisterCommands();
    // What the engine finds on its threads is handled on this one.
    m_engine.SetNotifier([this](const midi::EngineEvent& event) {
        m_poster.Post([this, event] { m_transport.OnEngineEvent(event); });
    });
}

CMainFrame::~CMainFrame() {
    // The document windows and the bars go after the commands; what they tell
    // meanwhile must not reach the commands.
    if (m_mdiArea != nullptr)
        disconnect(m_mdiArea, nullptr, this, nullptr);
    if (m_commands != nullptr) {
        for (const int bar : commands::kFrameToolBars)
            disconnect(m_commands->ToolBar(bar), nullptr, this, nullptr);
    }
    Global::Instance().GetPagesManager().SetHost(nullptr);
    Global::Instance().GetPagesManager().SetDrawContext(nullptr);
    m_drawContext.SetViews(m_noViews);
    g_NotationPainter().SetNotationLayout(nullptr);
    // Nothing may be posted to the frame once it goes.
    m_engine.Stop();
    m_engine.SetNotifier({});
    // The page view leaves the engine's clock while both are still there (Qt
    // would delete it with the windows, after the engine).
    if (m_pageContainer != nullptr)
        m_pageContainer->SetPageView(nullptr);
    delete m_pageView;
    m_pageView = nullptr;
    delete m_scrollView;
    m_scrollView = nullptr;
    m_document.SetObserver(nullptr);
    Global& global = Global::Instance();
    if (global.Observer() == this)
        global.SetObserver(nullptr);
    if (global.Document() == &m_document)
        global.SetDocument(nullptr);
    if (global.Transport() == &m_transport)
        global.SetTransport(nullptr);
    if (global.EditSelection() == &m_editSelection)
        global.SetEditSelection(nullptr);
    if (global.Peers().contextMenu == &m_contextMenu)
        global.Peers().contextMenu = nullptr;
    if (global.Peers().scoreKeys == &m_scoreKeys)
        global.Peers().scoreKeys = nullptr;
    if (global.Peers().noteEntry == &m_noteEntry)
        global.Peers().noteEntry = nullptr;
    if (global.Peers().keyTools == &m_keyTools)
        global.Peers().keyTools = nullptr;
    if (m_symbolPalette != nullptr && global.Peers().symbolPalette == m_symbolPalette.get())
        global.Peers().symbolPalette = nullptr;
    if (global.MidiOutPort() == &m_engine.OutPort())
        global.SetMidiOutPort(nullptr);
}

bool CMainFrame::Create() {
    // The glyph painter adds the music fonts before any font of theirs is made.
    g_NotationPainter().OnFrameCreated();
    platform::ShowBox(g_NotationPainter().TakeFontLoadFailure());
    Global::Instance().SetDocument(&m_document);
    m_document.SetObserver(this);
    Global::Instance().SetObserver(this);
    Global::Instance().SetTransport(&m_transport);
    Global::Instance().SetEditSelection(&m_editSelection);
    Global::Instance().Peers().contextMenu = &m_contextMenu;
    Global::Instance().Peers().scoreKeys = &m_scoreKeys;
    Global::Instance().Peers().noteEntry = &m_noteEntry;
    Global::Instance().Peers().keyTools = &m_keyTools;
    Global::Instance().SetMidiOutPort(&m_engine.OutPort());
    SetUpSong();

    m_commands = std::make_unique<commands::CFrameCommands>(this, [this](int id) { OnCommand(id); });
    m_commands->InstallMenus(menuBar(), false);
    m_playPosition.Install(*statusBar(), m_commands->ToolBar(commands::kTransportToolBar));
    m_commands->Table().SetCheck(commands::kViewStatusBar, true);
    for (const int bar : commands::kFrameToolBars) {
        connect(m_commands->ToolBar(bar), &QToolBar::visibilityChanged, this, [this] { FollowToolBars(); });
    }
    FollowToolBars();

    m_mdiArea = new QMdiArea(this);
    setCentralWidget(m_mdiArea);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow* window) { m_commands->InstallMenus(menuBar(), window != nullptr); });

    m_documentOpen = InitFrame();
    if (m_documentOpen == 0)
        return true;
    OpenCommandLineFile();
    // A copy left by a run that did not end in order is offered back.
    m_backup.OfferRestoredCopy(m_windowTitle, [this](const QString& path) {
        if (ReadJpFile(path) != 1)
            return false;
        OnFileOpened(path);
        return true;
    });
    setAcceptDrops(true);
    RefreshAll();
    return true;
}

void CMainFrame::InitDrawingResources() {
    UserSettings& settings = Global::Instance().Settings();
    PlayLineSettings lines{settings.pagePlayLine.color, settings.pagePlayLine.width, settings.scrollPlayLine.color,
                           settings.scrollPlayLine.width, settings.playLineRefresh};
    m_resources.Init(lines);
    settings.playLineRefresh = lines.refreshInterval;
}

int CMainFrame::InitFrame() {
    Global& global = Global::Instance();
    global.InitDefaults();
    platform::ShowBox(global.LoadSettings().box);
    InitDrawingResources();
    m_engine.OutPort().SetLookAheadCycles(global.Settings().lookAheadCycles);
    ApplySongOptions();
    g_LangTexts().SetLanguage(global.Settings().language);
    m_initialised = 1;
    SetWindowTitleFromTexts();

    m_toolWindows = std::make_unique<CToolWindows>(*this);
    m_toolWindows->SetVisibilityListener([this](ToolWindowId window, bool visible) {
        for (const ToolWindowCommand& command : kToolWindowCommands) {
            if (command.window == window)
                m_commands->Table().SetCheck(command.id, visible);
        }
    });
    m_toolWindows->SetMaker(ToolWindowId::kTransportPanel, [this](const ToolWindowTemplate& panel, QWidget& frame) {
        return new CTransportPanelDlg(panel, frame, m_engine, [this] { OnLoopChanged(); });
    });
    m_toolWindows->CreateFirstGroup();
    CreateChildFrames();
    CreatePageView();
    CreateScrollView();
    m_scoreViews = std::make_unique<CFrameScoreViews>(*m_scrollView, *m_pageView, *m_pageContainer);
    m_drawContext.SetViews(*m_scoreViews);
    m_pageView->SetDrawContext(m_drawContext);
    m_scrollView->SetDrawContext(m_drawContext);
    global.GetPagesManager().SetDrawContext(&m_drawContext);
    global.GetPagesManager().SetHost(&m_rowHost);
    g_NotationPainter().SetNotationLayout(&global.GetNotationLayout());
    m_toolWindows->CreateMiddleGroup();
    m_toolWindows->SetMaker(ToolWindowId::kMessageInfo, [](const ToolWindowTemplate& note, QWidget& frame) {
        return new CMessageInfoDlg(note, frame);
    });
    m_toolWindows->CreatePluginNote();
    SetUpNewDocument();
    global.GetPagesManager().ResetLayoutRecord();
    // The clock is still stopped: the views join it to follow playback.
    m_pageView->AttachToSong();
    m_scrollView->AttachToSong();
    m_engine.Recorder().Attach(m_document.Song(), m_document, [this] {
        // No box at start-up: the status bar says the output is unavailable, and
        // the first Play tells why.
        m_outputFaults.Note(m_engine.OpenOutput());
        m_playPosition.SetOutputUnavailable(m_outputFaults.IsOutputUnavailable());
        OpenMidiInDevice();
    });
    // Played input reaches the track on this thread only.
    m_engine.Recorder().SetRecordedNotifier([this] { m_poster.Post([this] { m_engine.Recorder().ApplyRecorded(); }); });
    m_document.StartHistory();
    global.SetModified(0);
    ChildFrame(CChildFrame::kTracks)->SetTrackPaneSizes(kNavigatorWidth, CTracksManagerDlg::GetPaneHeight(0));
    m_toolWindows->CreateLastGroup();
    m_symbolState.Init(GetAppDir(), m_scrollView->GetSymbolEditor(), m_pageView->GetSymbolEditor());
    m_symbolPalette = std::make_unique<CSymbolsSmartAddingDlg>(global.SymbolsLibrary(), m_symbolState,
                                                               m_paletteCommands, m_namePrompt, m_drawContext, this);
    m_symbolPalette->SetFileChooser(m_fileChooser);
    m_symbolPalette->Show(false);
    global.Peers().symbolPalette = m_symbolPalette.get();
    global.SetWorkMode(Global::kWorkNormal);
    m_windowCommands = std::make_unique<CWindowCommands>(
        *this, *m_mdiArea,
        FrameChildWindows{ChildFrame(CChildFrame::kTracks), ChildFrame(CChildFrame::kScroll),
                          ChildFrame(CChildFrame::kPage)},
        *m_toolWindows,
        FrameServices{[this] { return m_documentOpen != 0; }, [this] { RefreshAll(); }});
    global.SetEditingView(global.Settings().startView);
    platform::ShowBox(global.RecentFiles().Load());
    if (!global.RecentFiles().Items().empty())
        m_lastFolder = GetPathFolder(global.RecentFiles().Items().front().pathname);
    ApplyUiTexts();
    connect(&m_safetyTimer, &QTimer::timeout, this, [this] { WriteSafetyCopies(); });
    m_safetyTimer.start(kSafetyCopyMs);
    return 1;
}

void CMainFrame::CreateChildFrames() {
    const CChildFrame::Kind order[] = {CChildFrame::kTracks, CChildFrame::kScroll, CChildFrame::kPage};
    for (CChildFrame::Kind kind : order) {
        std::function<bool()> mayHide;
        if (kind == CChildFrame::kTracks)
            mayHide = [this] { return OnTracksWindowClose(); };
        auto* child = new CChildFrame(kind, std::move(mayHide));
        m_mdiArea->addSubWindow(child);
        child->show();
        m_childFrames[kind] = child;
    }
    CreateTrackPanes();
}

void CMainFrame::CreatePageView() {
    CPageFormView::FrameAccess access{[this](int id) { OnCommand(id); },
                                      [this](int id, bool enabled) { m_commands->Table().Enable(id, enabled); }};
    m_pageForm = new CPageFormView(m_engine, m_tools, std::move(access));
    CChildFrame& child = *ChildFrame(CChildFrame::kPage);
    child.setWidget(m_pageForm);
    child.SetCommandHandler([this](int id) { return m_pageForm->OnCommand(id); });
    m_pageContainer = &m_pageForm->Container();
    m_pageView = &m_pageForm->PageView();
    CMixers& mixers = Global::Instance().Mixers();
    connect(&mixers, &CMixers::LineChanged, m_pageForm, [this] { m_pageForm->RefreshMixerControls(); });
    connect(&mixers, &CMixers::ControlChanged, m_pageForm, [this] { m_pageForm->RefreshMixerControls(); });
}

void CMainFrame::CreateScrollView() {
    CChildFrame& child = *ChildFrame(CChildFrame::kScroll);
    CScrollFormView::FrameAccess access{[this](int id) { OnCommand(id); },
                                        [this](int id, bool enabled) { m_commands->Table().Enable(id, enabled); }};
    m_scrollForm =
        new CScrollFormView(m_engine, m_tools, std::move(access), [&child](int mode) { child.ShowLowerPanes(mode); });
    child.SetScrollForm(m_scrollForm);
    child.SetCommandHandler([this](int id) { return m_scrollForm->OnCommand(id); });
    m_scrollView = &m_scrollForm->ScrollView();
    CMixers& mixers = Global::Instance().Mixers();
    connect(&mixers, &CMixers::LineChanged, m_scrollForm, [this] { m_scrollForm->RefreshMixerControls(); });
}

void CMainFrame::CreateTrackPanes() {
    const CChildFrame& tracks = *ChildFrame(CChildFrame::kTracks);
    const auto fill = [](QWidget& pane, QWidget* content) {
        auto* layout = new QVBoxLayout(&pane);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        content->show();
    };
    QWidget& navigatorPane = *tracks.TrackPane("TracksNavigator");
    m_tracksNavigator = new CTracksNavigatorDlg(&navigatorPane);
    fill(navigatorPane, m_tracksNavigator);
    QWidget& managerPane = *tracks.TrackPane("TracksManager");
    m_tracksManager = new CTracksManagerDlg(m_tracksHost, &managerPane);
    fill(managerPane, m_tracksManager);
}

bool CMainFrame::OnTracksWindowClose() {
    Global& global = Global::Instance();
    if (global.IsModified() != 0) {
        const platform::MsgResult answer = AskSaveChanges();
        if (answer == platform::MsgResult::Cancel)
            return false;
        // The document goes only once its changes are in a file.
        if (answer == platform::MsgResult::Yes) {
            OnFileSave();
            if (global.IsModified() != 0)
                return false;
        }
    }
    ChildFrame(CChildFrame::kScroll)->hide();
    CloseDocument();
    m_documentOpen = 0;
    // What was not saved went with the document.
    global.SetModified(0);
    return true;
}

void CMainFrame::RebuildTrackRows() {
    m_tracksManager->RebuildTrackRows();
    m_tracksManager->SetCurrentTrack(0);
}

void CMainFrame::ArrangeTrackPanel(bool wide) {
    if (m_windowCommands != nullptr)
        m_windowCommands->ArrangeTrackPanel(wide);
}

CChildFrame* CMainFrame::ChildFrame(CChildFrame::Kind kind) const { return m_childFrames[kind]; }

void CMainFrame::OpenCommandLineFile() {
    if (m_commandLinePath.isEmpty() || !MaySongGo())
        return;
    if (OpenFile(m_commandLinePath) == 1)
        OnFileOpened(m_commandLinePath);
    RefreshAll();
}

void CMainFrame::ShowAtStart() {
    const QRect available = screen()->availableGeometry();
    m_commands->FitToolBars(available.width());
    setGeometry(available);
    showMaximized();
}

void CMainFrame::ShowStartupPanels() {
    // The tracks window and the editing view share the frame's final size.
    Global::Instance().SetEditingView(Global::Instance().GetEditingView());
    // A window whose controls are not built yet stays closed whatever the settings say.
    const UserSettings& settings = Global::Instance().Settings();
    m_toolWindows->ShowWindowWithContent(ToolWindowId::kMidiKeyboard, settings.midiKeyboard != 0 && IsInitialised());
    QWidget* online = m_toolWindows->Get(ToolWindowId::kIeEvent);
    if (online == nullptr)
        return;
    // Its right edge 32 pixels left of the frame's, its top 158 pixels below the frame's.
    const QRect frame = frameGeometry();
    online->move(frame.right() - 32 - online->frameGeometry().width(), frame.top() + 158);
    m_toolWindows->ShowWindowWithContent(ToolWindowId::kIeEvent, settings.onlineAutoRun != 0);
}

bool CMainFrame::OnIdle() {
    if (m_pageForm != nullptr)
        m_pageForm->UpdatePasteCommand();
    if (m_scrollForm != nullptr)
        m_scrollForm->UpdatePasteCommand();
    m_commands->Table().PushToToolBars(false);
    return false;
}

platform::MsgResult CMainFrame::AskSaveChanges() const {
    return platform::CMessageBox::Show(QStringLiteral("将改动保存到%1吗?").arg(Global::Instance().CurrentFile()),
                                       m_windowTitle, platform::MsgButtons::YesNoCancel,
                                       platform::MsgIcon::Question);
}

void CMainFrame::OnSessionEnd(bool runEnds) {
    // Before the settings were read there is nothing of this run to keep.
    if (!IsInitialised())
        return;
    Global& global = Global::Instance();
    if (runEnds)
        global.SaveSettingsOnExit();
    else
        global.SaveSettings();
}

bool CMainFrame::CloseFrame() {
    if (!MaySongGo())
        return false;
    Global& global = Global::Instance();
    global.SaveSettingsOnExit();
    global.AddRecentFile();
    m_backup.DiscardTempCopy();
    return true;
}

void CMainFrame::OnRecentFiles() {
    CRecentFilesDlg dialog(this);
    if (dialog.exec() == CRecentFilesDlg::kOk && IsFileExist(dialog.SelectedPath()))
        OpenRecentFile(dialog.SelectedPath());
}

void CMainFrame::WriteSafetyCopies() {
    if (Global::Instance().IsModified() == 0 || Global::Instance().Settings().autoSave == 0)
        return;
    m_backup.WriteTempCopy();
    m_backup.MakeBackup();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (!CloseFrame()) {
        event->ignore();
        return;
    }
    event->accept();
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
        if (url.isLocalFile() && !OnDropFile(url.toLocalFile()))
            break;
    }
}

bool CMainFrame::OnDropFile(const QString& path) {
    if (!MaySongGo())
        return false;
    OpenAndRemember(path);
    return true;
}

bool CMainFrame::IsToolDialog(const QWidget* window) const {
    return m_toolWindows != nullptr && m_toolWindows->IsToolDialog(window);
}

int CMainFrame::OpenMidiOutDevice() { return ReportOutputFault(m_engine.OpenOutput()) ? 1 : 0; }

bool CMainFrame::ReportOutputFault(midi::PlaybackFault fault) {
    const bool opened = m_outputFaults.Report(fault);
    m_playPosition.SetOutputUnavailable(m_outputFaults.IsOutputUnavailable());
    return opened;
}

int CMainFrame::OpenMidiInDevice() { return ReportPlaybackFault(m_engine.OpenInput()) ? 1 : 0; }

int CMainFrame::CloseMidiOutDevice() {
    if (m_engine.OutPort().IsOpen())
        m_engine.OutPort().Close();
    return 0;
}

int CMainFrame::CloseMidiInDevice() {
    if (m_engine.InPort().IsOpen())
        m_engine.InPort().Close();
    return 0;
}

void CMainFrame::ShellOpen(const QString& target) { QDesktopServices::openUrl(QUrl::fromUserInput(target)); }

void CMainFrame::StopPlayback() {
    // The recorder writes into the live song's track: a recording ends before
    // the song may go.
    if (m_engine.IsRecording())
        m_transport.StopRecording();
    if (m_engine.IsPlaying())
        m_transport.StopPlayer();
}

void CMainFrame::UpdateCommandUI() {
    commands::CommandStateInputs inputs;
    inputs.playing = m_engine.IsPlaying();
    inputs.paused = m_engine.IsPaused();
    inputs.recording = m_engine.IsRecording();
    inputs.selection = m_editSelection.IsSelected() != 0;
    inputs.loop = m_engine.IsLoopOn();
    inputs.canUndo = m_document.Undo().CanUndo();
    inputs.canRedo = m_document.Undo().CanRedo();
    inputs.previewAllowed = m_document.Paper().GetUsePrinterPage() != 0;
    m_commands->SetAvailability([this](int id) { return m_registry.IsAvailable(id); });
    m_registry.ApplyRules(m_commands->Table(), inputs);
}

void CMainFrame::UpdateTempoDisplays() {
    if (m_pageView != nullptr)
        m_pageView->UpdateTempoDisplay();
    if (m_scrollView != nullptr)
        m_scrollView->UpdateTempoDisplay();
}

void CMainFrame::UpdateFormButtons() {
    if (m_pageForm != nullptr)
        m_pageForm->UpdateToolButtons();
    if (m_scrollForm != nullptr)
        m_scrollForm->UpdateToolButtons();
}

void CMainFrame::RefreshAll() {
    UpdateCommandUI();
    // Playing and recording press the Select button.
    UpdateFormButtons();
    if (m_tracksManager != nullptr)
        m_tracksManager->EnableButtons();
    SetWindowTitleFromTexts();
    m_playPosition.Refresh();
}

void CMainFrame::SetWindowTitleFromTexts() {
    m_windowTitle = g_LangTexts().Row(TitleRow());
    setWindowTitle(m_windowTitle);
}

void CMainFrame::SetChildTitles(const QString& path) {
    for (CChildFrame* child : m_childFrames) {
        if (child != nullptr)
            child->SetTitle(path);
    }
}

void CMainFrame::ApplyMenuTexts() {
    m_commands->ApplyMenuTexts();
    SetWindowTitleFromTexts();
    SetChildTitles(Global::Instance().CurrentFile());
}

void CMainFrame::ApplyUiTexts() {
    ApplyMenuTexts();
    statusBar()->showMessage(IdleMessage());
    m_toolWindows->ApplyTexts();
    if (m_symbolPalette != nullptr)
        m_symbolPalette->SetTexts();
    m_tracksManager->LoadTexts();
    m_pageForm->ApplyTexts();
    m_scrollForm->ApplyTexts();
}

void CMainFrame::FollowToolBars() {
    bool anyShown = false;
    for (std::size_t i = 0; i < std::size(commands::kFrameToolBars); ++i) {
        m_toolBarsShown[i] = m_commands->ToolBar(commands::kFrameToolBars[i])->isHidden() ? 0 : 1;
        anyShown = anyShown || m_toolBarsShown[i] != 0;
    }
    m_commands->Table().SetCheck(commands::kViewToolBar, anyShown);
}

void CMainFrame::OnViewToolBars() {
    CToolbarsSelDlg dialog(
        m_toolBarsShown,
        [this](int bar, bool shown) { m_commands->ToolBar(commands::kFrameToolBars[bar])->setVisible(shown); }, this);
    dialog.exec();
    FollowToolBars();
    m_commands->FitToolBars(width());
}

void CMainFrame::OnTrackNameDisplay() {
    // The names show on the pages: the page view comes first.
    m_windowCommands->OnPageView();
    CTrknameDisplayDlg dialog(m_document, this);
    dialog.exec();
}

void CMainFrame::ShowAccompanimentPanel() {
    if (m_windowCommands != nullptr)
        m_windowCommands->UpdateAccompanimentDialogs();
}

void CMainFrame::OnMidiDevices() {
    const std::optional<bool> outputOpen = RunMidiDeviceCommand(
        m_engine.OutPort(), m_engine.InPort(),
        [this](QWidget* parent, const QString& folder, const QString& filter) {
            return m_fileChooser->ChooseOpenFile(parent, folder, filter);
        },
        this);
    if (!outputOpen)
        return;
    // The status bar tells whether the chosen output can play; a failure's box
    // was shown.
    m_outputFaults.Note(*outputOpen ? midi::PlaybackFault::kNone : midi::PlaybackFault::kOutputOpenFailed);
    m_playPosition.SetOutputUnavailable(m_outputFaults.IsOutputUnavailable());
}

void CMainFrame::RegisterCommands() {
    RegisterFileCommands();
    RegisterEditCommands();
    RegisterScoreCommands();
    RegisterSettingCommands();
    RegisterPlayCommands();
    RegisterViewCommands();
    RegisterWindowCommands();
    RegisterPrintCommands();
}

void CMainFrame::OnCommand(int id) {
    if (m_registry.Run(id))
        return;
    if (auto* active = dynamic_cast<CChildFrame*>(m_mdiArea->activeSubWindow()))
        active->HandleCommand(id);
}

void CMainFrame::OnLoop() {
    midi::LoopSettings loop = m_engine.GetLoop();
    loop.on = !loop.on;
    ApplyLoop(m_engine, loop);
    if (auto* panel = dynamic_cast<CTransportPanelDlg*>(m_toolWindows->Get(ToolWindowId::kTransportPanel)))
        panel->SetLoopCheck();
    OnLoopChanged();
}

void CMainFrame::OnLoopChanged() {
    UpdateCommandUI();
    CScoreRefresh(m_drawContext).RefreshMeasurePositions();
}

void CMainFrame::ShowEditingView(int view) {
    if (view == Global::kNoView) {
        ChildFrame(CChildFrame::kScroll)->hide();
        ChildFrame(CChildFrame::kPage)->hide();
    } else if (view == Global::kScrollView || view == Global::kPageView) {
        CChildFrame* shown = ChildFrame(view == Global::kPageView ? CChildFrame::kPage : CChildFrame::kScroll);
        CChildFrame* hidden = ChildFrame(view == Global::kPageView ? CChildFrame::kScroll : CChildFrame::kPage);
        hidden->hide();
        shown->show();
        if (m_windowCommands != nullptr)
            m_windowCommands->ArrangeTrackPanel(false);
        m_mdiArea->setActiveSubWindow(shown);
        shown->setFocus();
        // The page shown marks the cursor in the row that holds it.
        if (view == Global::kPageView && m_initialised != 0)
            CScoreRefresh(m_drawContext).SetCurrentPosition(Global::Instance().CursorTick());
    }
    if (m_pageView != nullptr)
        m_pageView->SetEditingView(view == Global::kPageView);
    if (m_scrollView != nullptr)
        m_scrollView->SetEditingView(view == Global::kScrollView);
    if (m_commands != nullptr)
        UpdateCommandUI();
}

void CMainFrame::ShowModeWindows(int mode) {
    if (m_toolWindows == nullptr)
        return;
    // The mode windows: the note palette, the computer-keyboard input window and
    // the lyric window (the symbol palettes come with the symbol tools).
    for (ToolWindowId window : {ToolWindowId::kInputTool, ToolWindowId::kKeybordInput, ToolWindowId::kLyricWriting})
        m_toolWindows->ShowWindow(window, false);
    if (mode == Global::kWorkNoteInput) {
        switch (Global::Instance().Settings().noteInputMode) {
        case 1:
            m_toolWindows->ShowWindow(ToolWindowId::kKeybordInput, true);
            break;
        case 2:
            m_toolWindows->ShowWindow(ToolWindowId::kMidiKeyboard, true);
            break;
        default:
            m_toolWindows->ShowWindow(ToolWindowId::kInputTool, true);
            break;
        }
    } else if (mode == Global::kWorkLyrics) {
        m_toolWindows->ShowWindow(ToolWindowId::kLyricWriting, true);
    }
}

void CMainFrame::ShowTracksWindow() { ChildFrame(CChildFrame::kTracks)->show(); }

bool CMainFrame::RefreshScore(int currentTrackOnly, int resetGrid) {
    if (CScoreRefresh(m_drawContext).RefreshScore(currentTrackOnly, resetGrid))
        return true;
    platform::CMessageBox::Show(g_LangTexts().Row(kRefreshFailedRow), QString());
    return false;
}

void CMainFrame::ModifiedChanged(bool modified) {
    if (modified)
        m_backup.SetModified(1);
}

void CMainFrame::SongEdited(const SongEditScope& scope) {
    RefreshScore(scope.OnlyTrack(m_document.Song().GetCurrentTrack()) ? 1 : 0, 0);
}

void CMainFrame::SetFileChooser(CFileChooser* chooser) {
    m_fileChooser = chooser;
    if (m_symbolPalette != nullptr)
        m_symbolPalette->SetFileChooser(chooser);
}

void CMainFrame::WorkModeChanged(int mode) {
    ShowModeWindows(mode);
    if (m_symbolPalette != nullptr)
        m_symbolPalette->Show(mode == Global::kWorkSymbols);
    if (m_scrollForm != nullptr)
        m_scrollForm->UpdateToolButtons();
    if (m_pageForm == nullptr)
        return;
    m_pageForm->UpdateToolButtons();
    // Previewing belongs to normal editing; back in it, the check box's state
    // holds again.
    if (mode == Global::kWorkNormal)
        m_pageForm->OnPreviewCheck();
    else
        m_pageForm->EnablePreviewCheck(false);
}

void CMainFrame::EditingViewChanged(int view) { ShowEditingView(view); }

void CMainFrame::InputCursorMoved(int tick) {
    CScoreRefresh(m_drawContext).ScrollToTick(tick);
    CScoreRefresh(m_drawContext).SetCurrentPosition(tick);
}

void CMainFrame::InputMarksChanged() {
    const int view = Global::Instance().GetEditingView();
    if (view == Global::kPageView)
        m_drawContext.Views().RepaintPageViewNow();
    else if (view == Global::kScrollView)
        m_drawContext.Views().RedrawScrollView();
}

void CMainFrame::SongModified() { Global::Instance().SetModified(1); }

void CMainFrame::StepRecording() { Global::Instance().GetPagesManager().StoreLayout(); }
