/*
 * Sets up the main frame's tool windows and then shows, hides and looks them up by id. A maker
 * function per window goes into the CToolWindows collection, which calls on it when that window is
 * to be built; the collection is filled in three group steps. MakeFirstGroup has to run first,
 * because it creates the collection that the later group steps and MakeWindowCommands use without
 * a null test. After that, lookups take two roads: Get, which may make a window on demand, and
 * Find, which reports one already made. The makers and their callbacks reach the frame through
 * this, so this object must outlive their use.
 */
#include "app/FrameToolWindows.h"

#include "app/FrameKeybordInputDialogs.h"
#include "app/MainFrame.h"
#include "app/patterns/PatternEditors.h"
#include "app/patterns/StyleEditToolbarDlg.h"
#include "app/patterns/StyleFromMidiDlg.h"
#include "app/patterns/StyleSettingExDlg.h"
#include "app/toolwindows/HelpDlg.h"
#include "app/toolwindows/InputNoteModeDlg.h"
#include "app/toolwindows/InputToolDlg.h"
#include "app/toolwindows/KeybordInputDlg.h"
#include "app/toolwindows/LyricWritingDlg.h"
#include "app/toolwindows/MeasureScaleSettingDlg.h"
#include "app/toolwindows/MeasureWidthWindowLink.h"
#include "app/toolwindows/MessageInfoDlg.h"
#include "app/toolwindows/MidiKeyboardDlg.h"
#include "app/toolwindows/ToolWindow.h"
#include "app/toolwindows/ToolWindows.h"
#include "app/toolwindows/TransportPanelDlg.h"
#include "app/toolwindows/WindowCommands.h"
#include "commands/CommandIds.h"
#include "commands/FrameCommands.h"
#include "dialogs/TracksManagerDlg.h"
#include "fileio/JpFileReader.h"
#include "fileio/ScoreFileParts.h"
#include "platform/PathUtils.h"
#include "render/NotationPainter.h"
#include "shell/ShellServices.h"
#include "views/ScrollViewCtrl.h"

#include <QUrl>

#include <filesystem>

namespace {

// The format version of the score file at the path; the version this program
// writes for a song that came from another kind of file (or none).
int ScoreFileVersion(const QString& path) {
    // The ending is compared without regard to case, so "Song.JP" is read as a score file. A song
    // with no file has an empty path, which fails the test and gets the write version.
    if (!path.endsWith(QStringLiteral(".jp"), Qt::CaseInsensitive))
        return midi::kWriteVersion;
    // The version is read from the file on disk at each call, so it describes what is stored there
    // and not the song in memory. A file that can't be read falls back to the write version.
    const midi::CJpFileReader::StoredVersion stored = midi::CJpFileReader::ReadFileVersion(path.toStdString());
    if (stored.failure)
        return midi::kWriteVersion;
    // The stored number is narrowed to 16 bits and goes through the file context; callers get the
    // context's version, not the raw number.
    return midi::FileContext::FromStoredVersion(static_cast<std::uint16_t>(stored.version)).version;
}

// Where the measure scale window stands until a view sends it to a measure.
constexpr QPoint kMeasureScalePlace(100, 0);

// The Window-menu commands that show a tool window, checked while it shows.
struct ToolWindowCommand {
    int id;
    ToolWindowId window;
};
// Read by the visibility listener in MakeFirstGroup. A tool window without a row here can still be
// shown and hidden, but no menu check follows it.
constexpr ToolWindowCommand kToolWindowCommands[] = {
    {commands::kWindowMidiKeyboard, ToolWindowId::kMidiKeyboard},
    {commands::kWindowOnline, ToolWindowId::kIeEvent},
};

// The windows that reach the accompaniment engine, which goes before the
// frame's child windows do.
constexpr ToolWindowId kAccompanimentWindows[] = {
    ToolWindowId::kChordDefine, ToolWindowId::kDrumDefine,      ToolWindowId::kChordSelect,
    ToolWindowId::kDrumSelect,  ToolWindowId::kStyleSettingEx, ToolWindowId::kStyleEditToolbar};

} // namespace

// Only references are kept here. The frame may still be under construction, so none of its parts
// are asked for before the Make steps run.
CFrameToolWindows::CFrameToolWindows(CMainFrame& frame, CShellServices& services)
    : m_frame(frame), m_services(services), m_selTracksHost(frame) {}

// Defined here because the header only forward-declares the types held by unique_ptr, and deleting
// them needs the full types. Members go in reverse order, so the window commands and the
// keyboard-input dialogs, both given the collection by reference, are gone before the collection
// is.
CFrameToolWindows::~CFrameToolWindows() = default;

void CFrameToolWindows::StopMaking() {
    // The collection is null when the frame closes before MakeFirstGroup ran; then there is
    // nothing to stop.
    if (m_windows != nullptr)
        m_windows->StopMaking();
}

void CFrameToolWindows::DeleteAccompanimentWindows() {
    if (m_windows == nullptr)
        return;
    // Find returns null for a window that was not made, and deleting null does nothing. Get would
    // be wrong here, as it could build a window just to delete it.
    for (const ToolWindowId window : kAccompanimentWindows)
        delete m_windows->Find(window);
}

void CFrameToolWindows::MakeFirstGroup() {
    m_windows = std::make_unique<CToolWindows>(m_frame);
    // Installed before any group is created, so visibility changes during creation reach the menu
    // too. For example, when the MIDI keyboard window shows, the first table row matches and
    // kWindowMidiKeyboard is checked; for the transport panel no row matches and nothing changes.
    m_windows->SetVisibilityListener([this](ToolWindowId window, bool visible) {
        for (const ToolWindowCommand& command : kToolWindowCommands) {
            if (command.window == window)
                m_frame.Commands().Table().SetCheck(command.id, visible);
        }
    });
    // The maker returns a plain new object: the window belongs to its Qt parent, the frame passed
    // in, and not to the collection's caller. The later makers follow the same rule.
    m_windows->SetMaker(ToolWindowId::kTransportPanel, [this](const ToolWindowTemplate& panel, QWidget& frame) {
        return new CTransportPanelDlg(panel, frame, m_services, m_frame.Transport(), m_frame.Engine(),
                                      [this] { m_frame.Transport().OnLoopChanged(); });
    });
    m_windows->SetMaker(ToolWindowId::kMeasureScaleSetting, [this](const ToolWindowTemplate& scale, QWidget& frame) {
        return new CMeasureScaleSettingDlg(scale, frame, m_services, m_frame.DrawContext(), kMeasureScalePlace);
    });
    // The makers have to be in place before CreateFirstGroup, which builds windows through them.
    InstallAccompanimentMakers();
    m_windows->CreateFirstGroup();
}

void CFrameToolWindows::InstallAccompanimentMakers() {
    // The chord manager is handed on by reference to each of the installers below. It belongs to
    // the accompaniment part, which is why DeleteAccompanimentWindows has to run while that part
    // still exists.
    midi::CChordManager& chords = m_frame.Accompaniment().Chords();
    // Play and stop go through OnCommand, the same entry the frame's commands use, so the editors
    // don't drive the engine directly.
    InstallPatternEditors(*m_windows, m_services, chords,
                          {[this] { m_frame.OnCommand(commands::kPlayPlay); },
                           [this] { m_frame.OnCommand(commands::kPlayStop); },
                           [this]() -> CFileChooser& { return m_frame.Files().FileChooser(); }});
    // The version, title and file are worked out when the window asks, not when the maker is
    // installed, so they follow a song opened later.
    InstallStyleSetting(*m_windows, m_services, chords,
                        {[this] { m_frame.OnCommand(commands::kFileOpen); }, [this] { return m_frame.windowTitle(); },
                         [this] { return ScoreFileVersion(m_services.Song().CurrentFile()); },
                         [this] { m_frame.Windows().RebuildTrackRows(); },
                         [this](const QString& folder) { m_frame.SetupCommands().ShellOpen(QUrl::fromLocalFile(folder)); }});
    InstallStyleEditToolbar(*m_windows, m_services, chords, m_frame.DrawContext(),
                            {[this](int currentOnly) { m_frame.RefreshScore(currentOnly, 0); },
                             [this](int bar) {
                                 // The view is looked up at each call and may be null, in which
                                 // case the request is dropped. Bar 12, for instance, becomes
                                 // position 12, beat 0, step 0, with the refresh argument 1.
                                 if (CScrollViewCtrl* view = m_frame.Windows().ScrollView())
                                     view->ScrollToPosition(bar, 0, 0, 1);
                             }});
    InstallStyleFromMidiMaker();
}

void CFrameToolWindows::InstallStyleFromMidiMaker() {
    InstallStyleFromMidi(*m_windows, m_services, m_frame.Accompaniment().Chords(),
                         {.keyMeterSetting = [this] { m_frame.ScoreSettings().OnKeyMeterSetting(); },
                          .tempoSetting = [this] { m_frame.ScoreSettings().OnTempoSetting(); },
                          .refreshScore = [this](int currentOnly) { m_frame.RefreshScore(currentOnly, 0); },
                          .foldChordStrip =
                              [this] {
                                  // The lane is folded before the views are refreshed, so that the
                                  // redraw already shows it folded.
                                  m_frame.Accompaniment().ChordLane().Fold();
                                  if (CScrollViewCtrl* view = m_frame.Windows().ScrollView())
                                      view->RefreshAllViews(1);
                              },
                          .applyTrackSelection = [this] { m_frame.Windows().TracksManager().ApplyTrackSelection(); },
                          .frameTitle = [this] { return m_frame.windowTitle(); },
                          .fileChooser = [this]() -> CFileChooser& { return m_frame.Files().FileChooser(); },
                          .tracksChanged = [this] { m_frame.Windows().RebuildTrackRows(); }});
}

void CFrameToolWindows::MakeMiddleGroup() {
    InstallNoteInputMakers();
    m_windows->SetMaker(ToolWindowId::kHelp, [](const ToolWindowTemplate& help, QWidget& frame) {
        return new CHelpDlg(help, frame);
    });
    // The help and note-input makers are set above, before this call. The message window's maker
    // can follow it, since CreatePluginNote is the step that needs it.
    m_windows->CreateMiddleGroup();
    m_windows->SetMaker(ToolWindowId::kMessageInfo, [](const ToolWindowTemplate& note, QWidget& frame) {
        return new CMessageInfoDlg(note, frame);
    });
    m_windows->CreatePluginNote();
}

void CFrameToolWindows::InstallNoteInputMakers() {
    m_windows->SetMaker(ToolWindowId::kMidiKeyboard, [this](const ToolWindowTemplate& keyboard, QWidget& frame) {
        // The callbacks capture this alone and no local, so they stay usable after the maker has
        // returned and the actions have been moved into the window.
        CMidiKeyboardDlg::Actions actions{
            [this](int currentOnly, int resetGrid) { m_frame.RefreshScore(currentOnly, resetGrid); },
            [this](int currentOnly) {
                if (CScrollViewCtrl* view = m_frame.Windows().ScrollView())
                    view->RefreshAllViews(currentOnly);
            },
            [this] { return m_frame.EditingScoreView(); },
            [this] {
                // Octave changes travel both ways: the keyboard updates the palette here and the
                // palette updates the keyboard in its own maker. Each looks the other up when
                // called, so neither holds a pointer that could go stale.
                if (CInputToolDlg* palette = NotePalette())
                    palette->UpdateOctave();
            }};
        return new CMidiKeyboardDlg(keyboard, frame, m_services, m_frame.Painter(), m_frame.Engine(),
                                    m_frame.Poster(), InputPeers(), m_frame.Transport(), std::move(actions));
    });
    InstallKeybordInputMaker();
    m_windows->SetMaker(ToolWindowId::kInputTool, [this](const ToolWindowTemplate& palette, QWidget& frame) {
        CInputToolDlg::Actions actions{[this] { m_frame.ScoreSettings().OnVelocitySetting(); },
                                       [this] { m_frame.RefreshScore(0, 0); },
                                       [this] { return m_frame.EditingScoreView(); },
                                       [this] { return KeybordInput(); },
                                       [this] {
                                           if (CMidiKeyboardDlg* keyboard = MidiKeyboard())
                                               keyboard->UpdateOctaveDisplay();
                                       }};
        return new CInputToolDlg(palette, frame, m_services, m_frame.Painter(), InputPeers(), std::move(actions));
    });
}

// Built afresh for each window that needs it, from the follower and the score views' note-input
// side. The MIDI keyboard and the note palette get the same peers this way.
NoteInputPeers CFrameToolWindows::InputPeers() {
    return {m_frame.Follower(), m_frame.ScorePeers().NoteInputWindows()};
}

void CFrameToolWindows::InstallKeybordInputMaker() {
    m_windows->SetMaker(ToolWindowId::kKeybordInput, [this](const ToolWindowTemplate& input, QWidget& frame) {
        // Taken once and given to both the window and its dialogs, so the two work on the same
        // user dictionary file.
        const std::filesystem::path dictionary = GetUserDictPath().toStdString();
        auto* window = new CKeybordInputDlg(
            input, frame,
            {m_services, m_frame.Painter(), m_frame.Drawing().Resources().NumberFont(), dictionary,
             [this] { m_frame.RefreshScore(0, 0); }, [this] { return MidiKeyboard(); },
             m_frame.ScorePeers().ScoreKeys()});
        // Kept in a member because the window gets only a raw pointer below; a local would be gone
        // when the maker returns. If the maker ran again, the assignment would destroy the earlier
        // dialogs.
        m_keybordInputDialogs =
            std::make_unique<CFrameKeybordInputDialogs>(*m_windows, m_services.UserDict(), dictionary);
        window->SetDialogs(m_keybordInputDialogs.get());
        return window;
    });
}

void CFrameToolWindows::MakeLastGroup() {
    m_windows->SetMaker(ToolWindowId::kSelTracks, [this](const ToolWindowTemplate& panel, QWidget& frame) {
        // Two objects are made: a general tool window and, inside it, the selection dialog. The
        // collection receives the outer window, while the frame's file part receives the inner
        // dialog.
        auto* window = new CToolWindow(panel, frame);
        auto* selection = new CSelTracksDlg(m_selTracksHost, *window);
        // Made after songs were opened, it takes the song's choice as an open gives it.
        selection->Reload();
        m_frame.Files().SetTrackSelection(selection);
        return window;
    });
    m_windows->SetMaker(ToolWindowId::kInputNoteMode, [](const ToolWindowTemplate& mode, QWidget& frame) {
        return new CInputNoteModeDlg(mode, frame);
    });
    m_windows->SetMaker(ToolWindowId::kLyricWriting, [this](const ToolWindowTemplate& lyrics, QWidget& frame) {
        // Lyric changes refresh with currentOnly 1, where the note palette and the keyboard-input
        // window pass 0.
        CLyricWritingDlg::Actions actions{[this] { m_frame.RefreshScore(1, 0); },
                                          [this](int bar, int beat, int step, int refresh) {
                                              if (CScrollViewCtrl* view = m_frame.Windows().ScrollView())
                                                  view->ScrollToPosition(bar, beat, step, refresh);
                                          }};
        return new CLyricWritingDlg(lyrics, frame, m_services, std::move(actions));
    });
    m_windows->CreateLastGroup();
}

void CFrameToolWindows::MakeWindowCommands(QMdiArea& area) {
    // The three child frames are fetched now and stored in the commands, unlike the callbacks,
    // which look things up when they run. The document windows and the collection must therefore
    // exist before this call.
    const CFrameWindows& windows = m_frame.Windows();
    m_windowCommands = std::make_unique<CWindowCommands>(
        m_frame, area,
        FrameChildWindows{windows.ChildFrame(CChildFrame::kTracks), windows.ChildFrame(CChildFrame::kScroll),
                          windows.ChildFrame(CChildFrame::kPage)},
        *m_windows, FrameServices{[this] { return m_frame.Files().IsDocumentOpen(); }, [this] { m_frame.RefreshAll(); }},
        m_services);
}

bool CFrameToolWindows::HasContent(ToolWindowId id) const { return m_windows != nullptr && m_windows->HasContent(id); }

CMidiKeyboardDlg* CFrameToolWindows::MidiKeyboard() const {
    if (m_windows == nullptr)
        return nullptr;
    // Get may make the window. The cast gives null when what comes back is not a CMidiKeyboardDlg,
    // so callers must test the result even after the groups are made.
    return dynamic_cast<CMidiKeyboardDlg*>(m_windows->Get(ToolWindowId::kMidiKeyboard));
}

CMidiKeyboardDlg* CFrameToolWindows::MadeMidiKeyboard() const {
    if (m_windows == nullptr)
        return nullptr;
    // Find instead of Get keeps a mere question from building the window; ShowNoteInputWindows
    // relies on this.
    return dynamic_cast<CMidiKeyboardDlg*>(m_windows->Find(ToolWindowId::kMidiKeyboard));
}

CInputToolDlg* CFrameToolWindows::NotePalette() const {
    if (m_windows == nullptr)
        return nullptr;
    return dynamic_cast<CInputToolDlg*>(m_windows->Get(ToolWindowId::kInputTool));
}

CKeybordInputDlg* CFrameToolWindows::KeybordInput() const {
    return m_windows != nullptr ? dynamic_cast<CKeybordInputDlg*>(m_windows->Get(ToolWindowId::kKeybordInput))
                                : nullptr;
}

bool CFrameToolWindows::ForwardHoldKey(const QKeyEvent& key) {
    // Every key of the program passes here; a window never made is not active.
    auto* input =
        m_windows != nullptr ? dynamic_cast<CKeybordInputDlg*>(m_windows->Find(ToolWindowId::kKeybordInput)) : nullptr;
    // False tells the caller that the key was not taken here. True is returned for the active
    // window whatever it does with the key.
    if (input == nullptr || !input->isActiveWindow())
        return false;
    input->ForwardKey(key);
    return true;
}

void CFrameToolWindows::ShowStartupPanels() {
    // A window whose controls are not built yet stays closed whatever the settings say.
    const UserSettings& settings = m_services.Settings().User();
    // The collection is used untested, so this belongs after MakeFirstGroup. A setting of 0 passes
    // false, which asks for the window to stay closed.
    m_windows->ShowWindowWithContent(ToolWindowId::kMidiKeyboard,
                                     settings.midiKeyboard != 0 && m_frame.IsInitialised());
    // The online panel is made, beside the frame, only when it shows.
    m_windows->ShowWindowWithContent(ToolWindowId::kIeEvent, settings.onlineAutoRun != 0);
}

void CFrameToolWindows::ShowModeWindows(int mode) {
    if (m_windows == nullptr)
        return;
    // The mode windows: the note-input windows and the lyric window (the
    // symbol palettes come with the symbol tools).
    if (auto* lyrics = mode == CWorkState::kWorkLyrics
                           ? dynamic_cast<CLyricWritingDlg*>(m_windows->Get(ToolWindowId::kLyricWriting))
                           : nullptr)
        lyrics->SelectTrack(m_frame.Document().Song().GetCurrentTrack());
    // In lyric mode the current track was selected just above, before the window appears. In other
    // modes Get is not called, so hiding does not make the window first.
    m_windows->ShowWindow(ToolWindowId::kLyricWriting, mode == CWorkState::kWorkLyrics);
    ShowNoteInputWindows(mode);
}

void CFrameToolWindows::ShowNoteInputWindows(int mode) {
    if (m_windows == nullptr)
        return;
    // In note input the setting chooses one of the three; out of it the
    // palette and the keyboard-input window go, the MIDI keyboard stays open.
    const bool noteInput = mode == CWorkState::kWorkNoteInput;
    // Read at each call, so a changed setting takes effect the next time the mode windows are
    // shown.
    const int chosen = m_services.Settings().User().noteInputMode;
    // 1 chooses the keyboard-input window, 2 the MIDI keyboard and any other value the palette.
    // With 0 in note input the palette shows and the other two are hidden; outside note input both
    // of these calls pass false whatever the setting is.
    m_windows->ShowWindow(ToolWindowId::kKeybordInput, noteInput && chosen == 1);
    m_windows->ShowWindow(ToolWindowId::kInputTool, noteInput && chosen != 1 && chosen != 2);
    // Skipped outside note input, because passing false there would close a MIDI keyboard the user
    // has open.
    if (noteInput)
        m_windows->ShowWindow(ToolWindowId::kMidiKeyboard, chosen == 2);
    // "输入音符" says that note input comes from the MIDI keyboard now; a
    // keyboard window not made yet is made with it unticked, as it is here
    // whenever the window was not just shown for note input.
    if (CMidiKeyboardDlg* keyboard = MadeMidiKeyboard())
        keyboard->SetNoteInputCheck(noteInput && chosen == 2);
}

void CFrameToolWindows::ShowAccompanimentPanel() {
    // Null until MakeWindowCommands has run; earlier requests are dropped and not kept for later.
    // ArrangeTrackPanel does the same.
    if (m_windowCommands != nullptr)
        m_windowCommands->UpdateAccompanimentDialogs();
}

void CFrameToolWindows::ArrangeTrackPanel(bool wide) {
    if (m_windowCommands != nullptr)
        m_windowCommands->ArrangeTrackPanel(wide);
}
