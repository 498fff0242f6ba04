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
#include "app/FrameKeybordInputDialogs.h"
#include "app/PlaybackMessages.h"
#include "app/ProgramIcon.h"
#include "app/patterns/PatternEditors.h"
#include "app/patterns/StyleEditToolbarDlg.h"
#include "app/patterns/StyleFromMidiDlg.h"
#include "app/patterns/StyleSettingExDlg.h"
#include "fileio/JpFileReader.h"
#include "app/toolwindows/InputNoteModeDlg.h"
#include "app/toolwindows/HelpDlg.h"
#include "app/toolwindows/InputToolDlg.h"
#include "app/toolwindows/KeybordInputDlg.h"
#include "app/toolwindows/LyricWritingDlg.h"
#include "app/toolwindows/MeasureScaleSettingDlg.h"
#include "app/toolwindows/MessageInfoDlg.h"
#include "app/toolwindows/MidiKeyboardDlg.h"
#include "app/toolwindows/ToolWindow.h"
#include "app/toolwindows/ToolWindows.h"
#include "app/toolwindows/TransportPanelDlg.h"
#include "app/toolwindows/WindowCommands.h"
#include "dialogs/CheckVersionDlg.h"
#include "dialogs/ToolbarsSelDlg.h"
#include "dialogs/TracksManagerDlg.h"
#include "fileio/ScoreFileParts.h"
#include "model/MeasureInfo.h"
#include "platform/FolderOpener.h"
#include "platform/MessageBox.h"
#include "render/NotationPainter.h"
#include "platform/PathUtils.h"
#include "platform/gui/WhenExposed.h"
#include "platform/Reported.h"
#include "shell/MidiSongOpen.h"
#include "shell/PlayLines.h"
#include "shell/ShellServices.h"
#include "texts/LangTexts.h"
#include "ui/VolumeControlWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QCoreApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <functional>
#include <utility>

namespace {

// The format version of the score file at the path; the version this program
// writes for a song that came from another kind of file (or none).
int ScoreFileVersion(const QString& path) {
    if (!path.endsWith(QStringLiteral(".jp"), Qt::CaseInsensitive))
        return midi::kWriteVersion;
    const midi::CJpFileReader::StoredVersion stored = midi::CJpFileReader::ReadFileVersion(path.toStdString());
    if (stored.failure)
        return midi::kWriteVersion;
    return midi::FileContext::FromStoredVersion(static_cast<std::uint16_t>(stored.version)).version;
}

// How often the safety copies of a changed song are written.
constexpr int kSafetyCopyMs = 5 * 60 * 1000;
// "Sorry! Something Is Error, ... "File->Save As" ...".
constexpr int kRefreshFailedRow = 217;

// The navigator pane's width as the frame's initialisation sets it.
constexpr int kNavigatorWidth = 100;

// Where the measure scale window stands until a view sends it to a measure.
constexpr QPoint kMeasureScalePlace(100, 0);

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

// "将改动保存到%1吗?" and "就绪".
constexpr int kSaveQuestionRow = 1267;
constexpr int kReadyRow = 1344;

// The status bar's text while nothing else is shown.
QString IdleMessage() {
    return g_LangTexts().Row(kReadyRow);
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

CMainFrame::CMainFrame(CShellServices& services, midi::CMidiOutputDeviceList& outputs,
                       midi::CMidiInputDeviceList& inputs)
    : m_services(services), m_preparedOutputs(outputs), m_preparedInputs(inputs),
      m_engine(m_preparedOutputs, m_preparedInputs), m_transport(*this, services.Work(), services.Song()),
      m_pianoRoll({services.Song(), services.NoteInput(), services.Audition()}), m_lineEvents({services.Song(), services.SymbolTools()}),
      m_contextMenu(services.Song(), services.Links(), m_engine,
                    {[this](int id) { OnContextCommand(id); }, [this] { ShowAccompanimentPanel(); }}),
      m_scoreKeys(services.Work(), services.Pages(), m_drawing.Context(), [this](int id) { OnCommand(id); }),
      m_noteEntry(services, m_drawing.Context(),
                  [](const platform::MessageBoxRequest& box) { platform::CMessageBox::Show(box); }),
      m_versionCheck(services.Settings(), m_poster,
                     {[this](std::int32_t) {
                          QWidget* over = QApplication::activeWindow();
                          CCheckVersionDlg offer(m_services.Settings(), over != nullptr ? over : this);
                          return offer.exec() == QDialog::Accepted;
                      },
                      [this](const QUrl& page) { ShellOpen(page); }}),
      m_backup(services.Song(), [this](const QString& path) { return m_files.WriteSongCopy(path); }),
      m_rowHost(services, m_pageRowPainter, m_drawing.Context()), m_symbolState(services), m_paletteCommands(services), m_entryEditor(services.Song()) {
    setWindowIcon(ProgramIcon());
    RegisterCommands();
    // What the engine finds on its threads is handled on this one.
    m_engine.SetNotifier([this](const midi::EngineEvent& event) {
        m_poster.Post([this, event] { m_transport.OnEngineEvent(event); });
    });
    // Free notes and ornaments sound through note input, which the frame's scene reaches.
    m_engine.SetSymbolScene(&m_drawing.Scene());
    m_drawing.SetTitleBlockDialogs(&m_songInfo);
    m_drawing.SetPictureDialogs(&m_pictureDialogs);
    m_symbolState.SetPictureFileSource(&m_pictureDialogs);
}

CMainFrame::~CMainFrame() {
    // A tool window never made stays so: nothing is made for a frame that goes.
    if (m_toolWindows != nullptr)
        m_toolWindows->StopMaking();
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
    g_NotationPainter().SetNotationLayout(nullptr);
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
    m_chordLane.SetView(nullptr);
    m_windows.DeleteViews();
    // The pattern editors and browsers leave the accompaniment engine, a member that goes
    // before the frame's child windows.
    if (m_toolWindows != nullptr) {
        for (const ToolWindowId window :
             {ToolWindowId::kChordDefine, ToolWindowId::kDrumDefine, ToolWindowId::kChordSelect,
              ToolWindowId::kDrumSelect, ToolWindowId::kStyleSettingEx, ToolWindowId::kStyleEditToolbar})
            delete m_toolWindows->Find(window);
    }
    m_document.SetObserver(nullptr);
    RemoveFromServices();
}

void CMainFrame::InstallInServices() {
    m_services.Song().SetDocument(&m_document);
    m_document.SetObserver(this);
    CShellLinks& links = m_services.Links();
    links.SetObserver(this);
    links.SetTransport(&m_transport);
    links.SetEditSelection(&m_editing.Selection());
    links.SetPianoRoll(&m_pianoRoll);
    links.SetLineEvents(&m_lineEvents);
    links.SetToneEditor(&m_scoreSettings);
    links.SetPluginWindow(&m_plugins);
    links.SetTextFiles(&m_files);
    links.Peers().contextMenu = &m_contextMenu;
    links.Peers().scoreKeys = &m_scoreKeys;
    links.Peers().noteProperties = &m_noteProperties;
    links.Peers().noteEntry = &m_noteEntry;
    links.Peers().keyTools = &m_keyTools;
    links.Peers().noteInputWindows = &m_noteInputWindows;
    m_chords.SetHost(&m_chordHost);
    m_chords.SetSongHost(&m_partTracks);
    m_chords.SetStyleSongHost(&m_partTracks);
    m_chords.Styles().SetStandardStyleManager(&m_styleManager);
    m_styleManager.SetDocumentHost(&m_partTracks);
    m_styleManager.SetProgressWindows([this] { return std::make_unique<CFrameLoadProgress>(this); });
    m_chords.Styles().SetStylesFolder(
        [this] { return std::filesystem::path(m_services.Settings().StylesFolder().toStdString()); });
    links.Peers().chordDialogs = &m_chords.Cursor();
    m_services.Devices().SetMidiOutPort(&m_engine.OutPort());
}

void CMainFrame::RemoveFromServices() {
    CShellLinks& links = m_services.Links();
    if (links.Observer() == this)
        links.SetObserver(nullptr);
    if (m_services.Song().Document() == &m_document)
        m_services.Song().SetDocument(nullptr);
    if (links.Transport() == &m_transport)
        links.SetTransport(nullptr);
    if (links.EditSelection() == &m_editing.Selection())
        links.SetEditSelection(nullptr);
    if (links.PianoRoll() == &m_pianoRoll)
        links.SetPianoRoll(nullptr);
    if (links.LineEvents() == &m_lineEvents)
        links.SetLineEvents(nullptr);
    if (links.ToneEditor() == &m_scoreSettings)
        links.SetToneEditor(nullptr);
    if (links.PluginWindow() == &m_plugins)
        links.SetPluginWindow(nullptr);
    if (links.TextFiles() == &m_files)
        links.SetTextFiles(nullptr);
    CScoreViewPeers& peers = links.Peers();
    if (peers.chordDialogs == &m_chords.Cursor())
        peers.chordDialogs = nullptr;
    m_chords.SetHost(nullptr);
    m_chords.SetSongHost(nullptr);
    m_chords.SetStyleSongHost(nullptr);
    m_styleManager.SetDocumentHost(nullptr);
    m_styleManager.SetProgressWindows({});
    if (peers.contextMenu == &m_contextMenu)
        peers.contextMenu = nullptr;
    if (peers.scoreKeys == &m_scoreKeys)
        peers.scoreKeys = nullptr;
    if (peers.noteProperties == &m_noteProperties)
        peers.noteProperties = nullptr;
    if (peers.noteEntry == &m_noteEntry)
        peers.noteEntry = nullptr;
    if (peers.keyTools == &m_keyTools)
        peers.keyTools = nullptr;
    if (peers.noteInputWindows == &m_noteInputWindows)
        peers.noteInputWindows = nullptr;
    if (m_symbolPalette != nullptr && peers.symbolPalette == m_symbolPalette.get())
        peers.symbolPalette = nullptr;
    if (m_measureWidth != nullptr && peers.measureWidth == m_measureWidth.get())
        peers.measureWidth = nullptr;
    if (m_services.Devices().MidiOutPort() == &m_engine.OutPort())
        m_services.Devices().SetMidiOutPort(nullptr);
}

bool CMainFrame::Create() {
    InstallInServices();
    SetUpSong();
    RegisterFileTypes();
    // The settings and the language come before the menus and tool bars, which
    // are made in the user's language.
    m_services.InitDefaults();
    platform::ShowBox(m_services.Settings().LoadSettings().box);
    m_services.Settings().InstallDefaultFiles();
    LoadLanguage(m_services.Settings().User().language);

    m_commands = std::make_unique<commands::CFrameCommands>(this, [this](int id) { OnCommand(id); });
    m_commands->InstallMenus(menuBar(), false);
    m_devices.Install(*statusBar(), m_commands->ToolBar(commands::kTransportToolBar));
    m_commands->Table().SetCheck(commands::kViewStatusBar, true);
    for (const int bar : commands::kFrameToolBars) {
        connect(m_commands->ToolBar(bar), &QToolBar::visibilityChanged, this, [this] { FollowToolBars(); });
    }
    FollowToolBars();

    m_mdiArea = new QMdiArea(this);
    setCentralWidget(m_mdiArea);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, m_commands.get(),
            [this] { FollowDocumentWindows(*m_commands, menuBar(), *m_mdiArea); });

    // The glyph painter adds the music fonts before any font of theirs is
    // made, and the windows made from here on draw with them; the menus and
    // tool bars above need none, so they are made while a worker readies them.
    g_NotationPainter().OnFrameCreated();
    platform::ShowBox(g_NotationPainter().TakeFontLoadFailure());
    m_files.SetDocumentOpen(InitFrame() != 0);
    if (!m_files.IsDocumentOpen())
        return true;
    OpenCommandLineFile();
    // A copy left by a run that did not end in order is offered back.
    m_backup.OfferRestoredCopy(m_windowTitle, [this](const QString& copy, const QString& songName) {
        return m_files.OpenRestoredCopy(copy, songName);
    });
    setAcceptDrops(true);
    RefreshAll();
    return true;
}

void CMainFrame::InitDrawingResources() {
    UserSettings& settings = m_services.Settings().User();
    PlayLineSettings lines = PlayLinesOf(settings);
    m_resources.Init(lines);
    settings.playLineRefresh = lines.refreshInterval;
}

int CMainFrame::InitFrame() {
    InitDrawingResources();
    const UserSettings& user = m_services.Settings().User();
    m_engine.OutPort().SetLookAhead({user.lookAheadMs, user.lookAheadCycles});
    ApplySongOptions();
    m_chords.Settings().nIntroOption = user.accompanimentIntro;
    m_chords.Settings().StyleCategories = midi::AccompanimentSettings::StyleCategoryTexts();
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
        return new CTransportPanelDlg(panel, frame, m_services, m_engine, [this] { OnLoopChanged(); });
    });
    m_toolWindows->SetMaker(ToolWindowId::kMeasureScaleSetting,
                            [this](const ToolWindowTemplate& scale, QWidget& frame) {
                                return new CMeasureScaleSettingDlg(scale, frame, m_services, m_drawing.Context(),
                                                                   kMeasureScalePlace);
                            });
    m_measureWidth = std::make_unique<CMeasureWidthWindowLink>(*m_toolWindows);
    m_services.Links().Peers().measureWidth = m_measureWidth.get();
    InstallPatternEditors(*m_toolWindows, m_services, m_chords,
                          {[this] { OnCommand(commands::kPlayPlay); }, [this] { OnCommand(commands::kPlayStop); },
                           [this]() -> CFileChooser& { return m_files.FileChooser(); }});
    InstallStyleSetting(*m_toolWindows, m_services, m_chords,
                        {[this] { OnCommand(commands::kFileOpen); }, [this] { return windowTitle(); },
                         [this] { return ScoreFileVersion(m_services.Song().CurrentFile()); },
                         [this] { m_windows.RebuildTrackRows(); },
                         [this](const QString& folder) { ShellOpen(QUrl::fromLocalFile(folder)); }});
    InstallStyleEditToolbar(*m_toolWindows, m_services, m_chords, m_drawing.Context(),
                            {[this](int currentOnly) { RefreshScore(currentOnly, 0); },
                             [this](int bar) {
                                 if (CScrollViewCtrl* view = m_windows.ScrollView())
                                     view->ScrollToPosition(bar, 0, 0, 1);
                             }});
    InstallStyleFromMidi(*m_toolWindows, m_services, m_chords,
                         {.keyMeterSetting = [this] { m_scoreSettings.OnKeyMeterSetting(); },
                          .tempoSetting = [this] { m_scoreSettings.OnTempoSetting(); },
                          .refreshScore = [this](int currentOnly) { RefreshScore(currentOnly, 0); },
                          .foldChordStrip =
                              [this] {
                                  m_chordLane.Fold();
                                  if (CScrollViewCtrl* view = m_windows.ScrollView())
                                      view->RefreshAllViews(1);
                              },
                          .applyTrackSelection = [this] { m_windows.TracksManager().ApplyTrackSelection(); },
                          .frameTitle = [this] { return windowTitle(); },
                          .fileChooser = [this]() -> CFileChooser& { return m_files.FileChooser(); },
                          .tracksChanged = [this] { m_windows.RebuildTrackRows(); }});
    m_toolWindows->CreateFirstGroup();
    m_windows.Create(*m_mdiArea);
    // Made by the commands, it goes with them, before the windows hide as the frame goes.
    auto* shown =
        new CShownWatch(m_commands.get(), [this] { FollowDocumentWindows(*m_commands, menuBar(), *m_mdiArea); });
    for (QMdiSubWindow* window : m_mdiArea->subWindowList())
        window->installEventFilter(shown);
    m_windows.TracksManager().SetPartTrackMaker(&m_partTracks);
    m_drawing.Context().SetViews(*m_windows.ScoreViews());
    m_windows.PageView()->SetDrawContext(m_drawing.Context());
    m_windows.ScrollView()->SetDrawContext(m_drawing.Context());
    m_windows.PianoRollView()->SetDrawContext(m_drawing.Context());
    m_windows.LineEventsView()->SetDrawContext(m_drawing.Context());
    m_windows.ScrollView()->SetChordLane(&m_chordLane);
    // The section bar is made when the chord strip first shows it.
    m_windows.ScrollView()->SetStyleToolbar([this](bool make) -> CStyleToolbarWindow* {
        return dynamic_cast<CStyleEditToolbarDlg*>(make ? m_toolWindows->Get(ToolWindowId::kStyleEditToolbar)
                                                        : m_toolWindows->Find(ToolWindowId::kStyleEditToolbar));
    });
    m_drawing.Context().SetChordLane(&m_chordLane);
    m_editing.SetPaletteCommands(&m_paletteCommands);
    m_paletteCommands.SetDrumScoreDialog([this] { m_editing.OnDrumScore(); });
    // The lane's values are laid out in the scroll view's scene; a rebuild
    // repaints the lane at once.
    m_lineEvents.SetView(&m_drawing.Context().Scene(), [this] { m_windows.LineEventsView()->repaint(); });
    m_services.Pages().GetPagesManager().SetDrawContext(&m_drawing.Context());
    m_services.Pages().GetPagesManager().SetHost(&m_rowHost);
    m_rowHost.SetInstrumentGroupsEditor([this](QWidget* parent) { m_scoreSettings.OnInstrumentGroups(parent); });
    g_NotationPainter().SetNotationLayout(&m_services.Drawing().GetNotationLayout());
    m_songInfo.InstallWindowMaker(*m_toolWindows);
    m_plugins.InstallWindowMaker(*m_toolWindows);
    m_songLibrary.InstallWindowMaker(*m_toolWindows);
    m_meterSearch.InstallWindowMaker(*m_toolWindows);
    m_aatest.InstallWindowMaker(*m_toolWindows);
    m_onlineLibrary.InstallWindowMaker(*m_toolWindows);
    m_karaoke.InstallWindowMaker(*m_toolWindows);
    m_toolWindows->SetMaker(ToolWindowId::kMidiKeyboard, [this](const ToolWindowTemplate& keyboard, QWidget& frame) {
        CMidiKeyboardDlg::Actions actions{
            [this](int currentOnly, int resetGrid) { RefreshScore(currentOnly, resetGrid); },
            [this](int currentOnly) {
                if (CScrollViewCtrl* view = m_windows.ScrollView())
                    view->RefreshAllViews(currentOnly);
            },
            [this] { return EditingScoreView(); },
            [this] {
                if (CInputToolDlg* palette = NotePalette())
                    palette->UpdateOctave();
            }};
        return new CMidiKeyboardDlg(keyboard, frame, m_services, g_NotationPainter(), m_engine, m_poster,
                                    std::move(actions));
    });
    m_toolWindows->SetMaker(ToolWindowId::kKeybordInput, [this](const ToolWindowTemplate& input, QWidget& frame) {
        const std::filesystem::path dictionary = GetUserDictPath().toStdString();
        auto* window = new CKeybordInputDlg(input, frame,
                                            {m_services, g_NotationPainter(), m_resources.NumberFont(), dictionary,
                                             [this] { RefreshScore(0, 0); }, [this] { return MidiKeyboard(); }});
        m_keybordInputDialogs =
            std::make_unique<CFrameKeybordInputDialogs>(*m_toolWindows, m_services.UserDict(), dictionary);
        window->SetDialogs(m_keybordInputDialogs.get());
        return window;
    });
    m_toolWindows->SetMaker(ToolWindowId::kHelp, [](const ToolWindowTemplate& help, QWidget& frame) {
        return new CHelpDlg(help, frame);
    });
    m_toolWindows->SetMaker(ToolWindowId::kInputTool, [this](const ToolWindowTemplate& palette, QWidget& frame) {
        CInputToolDlg::Actions actions{[this] { m_scoreSettings.OnVelocitySetting(); },
                                       [this] { RefreshScore(0, 0); }, [this] { return EditingScoreView(); },
                                       [this] { return KeybordInput(); },
                                       [this] {
                                           if (CMidiKeyboardDlg* keyboard = MidiKeyboard())
                                               keyboard->UpdateOctaveDisplay();
                                       }};
        return new CInputToolDlg(palette, frame, m_services, std::move(actions));
    });
    m_toolWindows->CreateMiddleGroup();
    m_toolWindows->SetMaker(ToolWindowId::kMessageInfo, [](const ToolWindowTemplate& note, QWidget& frame) {
        return new CMessageInfoDlg(note, frame);
    });
    m_toolWindows->CreatePluginNote();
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
    m_toolWindows->SetMaker(ToolWindowId::kSelTracks, [this](const ToolWindowTemplate& panel, QWidget& frame) {
        auto* window = new CToolWindow(panel, frame);
        auto* selection = new CSelTracksDlg(m_selTracksHost, *window);
        // Made after songs were opened, it takes the song's choice as an open gives it.
        selection->Reload();
        m_files.SetTrackSelection(selection);
        return window;
    });
    m_toolWindows->SetMaker(ToolWindowId::kInputNoteMode, [](const ToolWindowTemplate& mode, QWidget& frame) {
        return new CInputNoteModeDlg(mode, frame);
    });
    m_toolWindows->SetMaker(ToolWindowId::kLyricWriting, [this](const ToolWindowTemplate& lyrics, QWidget& frame) {
        CLyricWritingDlg::Actions actions{[this] { RefreshScore(1, 0); },
                                          [this](int bar, int beat, int step, int refresh) {
                                              if (CScrollViewCtrl* view = m_windows.ScrollView())
                                                  view->ScrollToPosition(bar, beat, step, refresh);
                                          }};
        return new CLyricWritingDlg(lyrics, frame, m_services, std::move(actions));
    });
    m_toolWindows->CreateLastGroup();
    CSymbolsLibrary& library = m_services.SymbolTools().SymbolsLibrary();
    m_symbolState.Init(GetAppDir(), m_windows.ScrollView()->GetSymbolEditor(), m_windows.PageView()->GetSymbolEditor(),
                       [this, &library] { return std::make_unique<CFontSymbolDlg>(library, this); });
    m_symbolPalette = std::make_unique<CSymbolsSmartAddingDlg>(m_services, library, m_symbolState, m_paletteCommands,
                                                               m_namePrompt, m_drawing.Context(), this);
    auto* fontSymbols = dynamic_cast<CFontSymbolDlg*>(m_symbolState.FontSymbolWindow());
    fontSymbols->SetPaletteGrid(&m_symbolPalette->Grid());
    m_symbolPalette->SetGlyphPicker(fontSymbols);
    m_symbolPalette->SetEntryEditor(&m_entryEditor);
    m_symbolPalette->SetFileChooser(&m_files.FileChooser());
    m_symbolPalette->Show(false);
    m_services.Links().Peers().symbolPalette = m_symbolPalette.get();
    m_services.Work().SetWorkMode(CWorkState::kWorkNormal);
    m_windowCommands = std::make_unique<CWindowCommands>(
        *this, *m_mdiArea,
        FrameChildWindows{m_windows.ChildFrame(CChildFrame::kTracks), m_windows.ChildFrame(CChildFrame::kScroll),
                          m_windows.ChildFrame(CChildFrame::kPage)},
        *m_toolWindows, FrameServices{[this] { return m_files.IsDocumentOpen(); }, [this] { RefreshAll(); }},
        m_services);
    m_services.Work().SetEditingView(m_services.Settings().User().startView);
    m_versionCheck.CheckNewVersion();
    platform::ShowBox(m_services.Settings().RecentFiles().Load());
    // The dictionary editor saves the whole list: the file's pairs come first.
    m_services.UserDict().LoadUserDict(GetUserDictPath().toStdString());
    if (!m_services.Settings().RecentFiles().Items().empty())
        m_files.SetLastFolder(GetPathFolder(m_services.Settings().RecentFiles().Items().front().pathname));
    ApplyUiTexts();
    connect(&m_safetyTimer, &QTimer::timeout, this, [this] { WriteSafetyCopies(); });
    m_safetyTimer.start(kSafetyCopyMs);
    m_windows.SyncVolumeSliders();
    return 1;
}

void CMainFrame::ArrangeTrackPanel(bool wide) {
    if (m_windowCommands != nullptr)
        m_windowCommands->ArrangeTrackPanel(wide);
}

void CMainFrame::OpenCommandLineFile() {
    if (m_commandLinePath.isEmpty() || !m_files.MaySongGo())
        return;
    if (CFrameFiles::IsMusicXmlFile(m_commandLinePath))
        m_files.ImportMusicXml(m_commandLinePath);
    else if (m_files.OpenFile(m_commandLinePath) == 1)
        m_files.OnFileOpened(m_commandLinePath);
    RefreshAll();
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

void CMainFrame::ShowStartupPanels() {
    // A window whose controls are not built yet stays closed whatever the settings say.
    const UserSettings& settings = m_services.Settings().User();
    m_toolWindows->ShowWindowWithContent(ToolWindowId::kMidiKeyboard, settings.midiKeyboard != 0 && IsInitialised());
    // The online panel is made, beside the frame, only when it shows.
    m_toolWindows->ShowWindowWithContent(ToolWindowId::kIeEvent, settings.onlineAutoRun != 0);
}

bool CMainFrame::OnIdle() {
    m_windows.UpdatePasteCommands();
    m_commands->Table().PushToToolBars(false);
    return false;
}

platform::MsgResult CMainFrame::AskSaveChanges() const {
    return platform::CMessageBox::Show(g_LangTexts().Row(kSaveQuestionRow).arg(m_services.Song().CurrentFile()),
                                       m_windowTitle, platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question);
}

void CMainFrame::OnSessionEnd(bool runEnds) {
    // Before the settings were read there is nothing of this run to keep.
    if (!IsInitialised())
        return;
    // The changes since the last timed copy are kept for the next start to offer,
    // whether or not the timed copies are on.
    if (m_services.Song().IsModified() != 0)
        m_backup.WriteTempCopy();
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
    m_backup.DiscardTempCopy();
    return true;
}

void CMainFrame::WriteSafetyCopies() {
    if (m_services.Song().IsModified() == 0 || m_services.Settings().User().autoSave == 0)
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
        if (url.isLocalFile() && !OnDropFile(url.toLocalFile()))
            break;
    }
}

bool CMainFrame::OnDropFile(const QString& path) {
    if (!m_files.MaySongGo())
        return false;
    m_files.OpenAndRemember(path);
    return true;
}

bool CMainFrame::IsToolDialog(const QWidget* window) const {
    return m_toolWindows != nullptr && m_toolWindows->IsToolDialog(window);
}

void CMainFrame::ShowFolder(const QString& folder) {
    if (platform::OpenFolder(folder) == platform::FolderOpenResult::kStarted)
        return;
    // Said where the user looks anyway, without a box to close; the folder
    // named, so that it can be found by hand.
    constexpr int kNoFileManagerRow = 1380;
    statusBar()->showMessage(g_LangTexts()
                                 .Row(kNoFileManagerRow)
                                 .arg(QDir::toNativeSeparators(folder)));
}

void CMainFrame::RegisterFileTypes() {
    CFileTypeAccess access(
        {CFileTypeAccess::UserDataFolder(), QCoreApplication::applicationFilePath(), ProgramIconPictures()});
    access.RegisterExtension(QStringLiteral("jp"), QStringLiteral("jp.Notavera File"));
    access.RegisterExtension(QStringLiteral("mid"), QStringLiteral("midi.MIDI File"));
}

void CMainFrame::ShellOpen(const QUrl& address) { QDesktopServices::openUrl(address); }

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
    // The category names that style names are made of follow the language too.
    m_chords.Settings().StyleCategories = midi::AccompanimentSettings::StyleCategoryTexts();
    statusBar()->showMessage(IdleMessage());
    m_devices.RefreshStatus();
    m_toolWindows->ApplyTexts();
    m_songLibrary.ApplyTexts();
    m_meterSearch.ApplyTexts();
    m_onlineLibrary.ApplyTexts();
    m_karaoke.ApplyTexts();
    if (m_symbolPalette != nullptr)
        m_symbolPalette->SetTexts();
    m_symbolState.RefreshTexts();
    m_windows.ApplyTexts();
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

void CMainFrame::ShowAccompanimentPanel() {
    if (m_windowCommands != nullptr)
        m_windowCommands->UpdateAccompanimentDialogs();
}

void CMainFrame::RegisterCommands() {
    RegisterFileCommands();
    m_editing.RegisterCommands(m_registry);
    m_scoreSettings.RegisterCommands(m_registry);
    m_songInfo.RegisterCommands(m_registry);
    m_registry.Add(commands::kSettingMidiDevices,
                   {.run = [this] { m_devices.OnMidiDevices(); }, .enabled = commands::NotPlaying});
    RegisterPlayCommands();
    RegisterViewCommands();
    RegisterWindowCommands();
    RegisterSetupCommands();
    m_printing.RegisterCommands(m_registry);
}

void CMainFrame::OnContextCommand(int id) {
    if (id == commands::kScoreBarsPerLine)
        m_scoreSettings.ShowBarsPerLineDialog();
    else
        OnCommand(id);
}

void CMainFrame::OnRefresh() {
    RefreshScore(1, 0);
    // Page symbols that lost their width or height could no longer be caught.
    m_services.Pages().GetPagesManager().FixEmptyPageSymbols();
    m_document.Song().SetPlayListsDirty();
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
    ApplyLoop(m_engine, m_services.Work().ViewState(), loop);
    if (auto* panel = dynamic_cast<CTransportPanelDlg*>(m_toolWindows->Get(ToolWindowId::kTransportPanel)))
        panel->SetLoopCheck();
    OnLoopChanged();
}

void CMainFrame::OnLoopChanged() {
    UpdateCommandUI();
    CScoreRefresh(m_drawing.Context()).RefreshMeasurePositions();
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
        if (m_windowCommands != nullptr)
            m_windowCommands->ArrangeTrackPanel(false);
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

void CMainFrame::ShowModeWindows(int mode) {
    if (m_toolWindows == nullptr)
        return;
    // The mode windows: the note-input windows and the lyric window (the
    // symbol palettes come with the symbol tools).
    if (auto* lyrics = mode == CWorkState::kWorkLyrics
                           ? dynamic_cast<CLyricWritingDlg*>(m_toolWindows->Get(ToolWindowId::kLyricWriting))
                           : nullptr)
        lyrics->SelectTrack(m_document.Song().GetCurrentTrack());
    m_toolWindows->ShowWindow(ToolWindowId::kLyricWriting, mode == CWorkState::kWorkLyrics);
    NoteInputWindowsChanged(mode);
}

CKeybordInputDlg* CMainFrame::KeybordInput() const {
    return m_toolWindows != nullptr
               ? dynamic_cast<CKeybordInputDlg*>(m_toolWindows->Get(ToolWindowId::kKeybordInput))
               : nullptr;
}

bool CMainFrame::ForwardHoldKey(const QKeyEvent& key) {
    // Every key of the program passes here; a window never made is not active.
    auto* input = m_toolWindows != nullptr
                      ? dynamic_cast<CKeybordInputDlg*>(m_toolWindows->Find(ToolWindowId::kKeybordInput))
                      : nullptr;
    if (input == nullptr || !input->isActiveWindow())
        return false;
    input->ForwardKey(key);
    return true;
}

void CMainFrame::NoteInputWindowsChanged(int mode) {
    if (m_toolWindows == nullptr)
        return;
    // In note input the setting chooses one of the three; out of it the
    // palette and the keyboard-input window go, the MIDI keyboard stays open.
    const bool noteInput = mode == CWorkState::kWorkNoteInput;
    const int chosen = m_services.Settings().User().noteInputMode;
    m_toolWindows->ShowWindow(ToolWindowId::kKeybordInput, noteInput && chosen == 1);
    m_toolWindows->ShowWindow(ToolWindowId::kInputTool, noteInput && chosen != 1 && chosen != 2);
    if (noteInput)
        m_toolWindows->ShowWindow(ToolWindowId::kMidiKeyboard, chosen == 2);
    // "输入音符" says that note input comes from the MIDI keyboard now; a
    // keyboard window not made yet is made with it unticked, as it is here
    // whenever the window was not just shown for note input.
    if (CMidiKeyboardDlg* keyboard = MadeMidiKeyboard())
        keyboard->SetNoteInputCheck(noteInput && chosen == 2);
}

bool CMainFrame::RefreshScore(int currentTrackOnly, int resetGrid) {
    return ShowIfRefreshFailed(CScoreRefresh(m_drawing.Context()).RefreshScore(currentTrackOnly, resetGrid));
}

void CMainFrame::ShowRefreshFailed() { ShowIfRefreshFailed(false); }

void CMainFrame::ModifiedChanged(bool modified) {
    if (modified)
        m_backup.SetModified(1);
    // Every recorded step sets the flag once it is in the history, so Undo and
    // Redo are enabled as the history now stands.
    UpdateCommandUI();
}

void CMainFrame::SongEdited(const SongEditScope& scope) {
    // A step through the history brings the plan back with the tracks.
    if (auto* styles = m_toolWindows != nullptr
                           ? dynamic_cast<CStyleSettingExDlg*>(m_toolWindows->Get(ToolWindowId::kStyleSettingEx))
                           : nullptr)
        styles->FillSectionRows();
    if (scope.wholeSong)
        RefreshScore(0, 0);
    else
        ShowIfRefreshFailed(CScoreRefresh(m_drawing.Context()).RefreshEditedTracks(scope.tracks));
    // A tempo changed by the edit shows at once, not at the next Play.
    m_windows.UpdateTempoDisplays();
}

void CMainFrame::SetFileChooser(CFileChooser* chooser) {
    m_files.SetFileChooser(chooser);
    m_pictureDialogs.SetFileChooser(*chooser);
    if (m_symbolPalette != nullptr)
        m_symbolPalette->SetFileChooser(chooser);
}

void CMainFrame::WorkModeChanged(int mode) {
    ShowModeWindows(mode);
    if (m_symbolPalette != nullptr)
        m_symbolPalette->Show(mode == CWorkState::kWorkSymbols);
    if (CScrollFormView* scrollForm = m_windows.ScrollForm())
        scrollForm->UpdateToolButtons();
    CPageFormView* pageForm = m_windows.PageForm();
    if (pageForm == nullptr)
        return;
    pageForm->UpdateToolButtons();
    // Previewing belongs to normal editing; back in it, the check box's state
    // holds again.
    if (mode == CWorkState::kWorkNormal)
        pageForm->OnPreviewCheck();
    else
        pageForm->EnablePreviewCheck(false);
}

void CMainFrame::EditingViewChanged(int view) { ShowEditingView(view); }

void CMainFrame::InputCursorMoved(int tick) {
    CScoreRefresh(m_drawing.Context()).ScrollToTick(tick);
    CScoreRefresh(m_drawing.Context()).SetCurrentPosition(tick);
    m_windows.UpdateTempoDisplays();
    CLyricCaret* caret = m_services.Links().Peers().lyricCaret;
    if (caret != nullptr && m_services.Work().GetWorkMode() == CWorkState::kWorkLyrics)
        caret->MoveCaretToCursor();
}

void CMainFrame::InputMarksChanged() {
    const int view = m_services.Work().GetEditingView();
    if (view == CWorkState::kPageView)
        m_drawing.Context().Views().RepaintPageViewNow();
    else if (view == CWorkState::kScrollView)
        m_drawing.Context().Views().RedrawScrollView();
}

QWidget* CMainFrame::EditingScoreView() const {
    if (m_services.Work().GetEditingView() == CWorkState::kPageView)
        return m_windows.PageView();
    return m_windows.ScrollView();
}

CMidiKeyboardDlg* CMainFrame::MidiKeyboard() const {
    if (m_toolWindows == nullptr)
        return nullptr;
    return dynamic_cast<CMidiKeyboardDlg*>(m_toolWindows->Get(ToolWindowId::kMidiKeyboard));
}

CMidiKeyboardDlg* CMainFrame::MadeMidiKeyboard() const {
    if (m_toolWindows == nullptr)
        return nullptr;
    return dynamic_cast<CMidiKeyboardDlg*>(m_toolWindows->Find(ToolWindowId::kMidiKeyboard));
}

CInputToolDlg* CMainFrame::NotePalette() const {
    if (m_toolWindows == nullptr)
        return nullptr;
    return dynamic_cast<CInputToolDlg*>(m_toolWindows->Get(ToolWindowId::kInputTool));
}

void CMainFrame::SongModified() { m_services.Song().SetModified(1); }

void CMainFrame::StepRecording() { m_services.Pages().GetPagesManager().StoreLayout(); }

void CMainFrame::CurrentTrackChanged(int) {
    // The lane shows the current track's values: another track, other values.
    if (CFrameScoreViews* views = m_windows.ScoreViews())
        views->UpdateLineEventsView();
    if (CMidiKeyboardDlg* keyboard = MadeMidiKeyboard())
        keyboard->UpdateCurrentTrack();
    // Commands on the current track follow it.
    UpdateCommandUI();
}

void CMainFrame::SetUpSong() {
    m_drawing.Context().ForgetCurrentPosition();
    CMusicScore& song = m_document.Song();
    song.SetObserver(this);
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
