/*
 * Makes the panes of three plug-in tool windows on demand and keeps the engine, the open editor
 * and the song's plug-in slots in step. The makers installed here run when a window is first asked
 * for and leave the pane in a guarded pointer, which the other methods test before use. A program
 * chosen in the plug-in window goes into the slot as a song edit. Around an undo or redo,
 * CurrentSlots takes the state before the step and FollowSlots afterwards brings programs, editor
 * and engine queues into line with the song.
 */
#include "app/FramePlugins.h"
#include "app/FramePluginSlots.h"

#include "app/FrameFiles.h"
#include "app/MainFrame.h"
#include "app/plugins/PluginSelectors.h"
#include "app/plugins/VstAudioDlg.h"
#include "app/plugins/VstDemoDlg.h"
#include "app/plugins/VstEffWndDlg.h"
#include "app/plugins/VstInfoDlg.h"
#include "app/plugins/VstPluginSettingDlg.h"
#include "app/FileChooser.h"
#include "shell/AppSettings.h"
#include "shell/ShellServices.h"
#include "app/toolwindows/ToolWindows.h"
#include "audio/VstManager.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongEdit.h"
#include "shell/SongDocument.h"
#include "platform/MessageBox.h"

#include <QVBoxLayout>

#include <exception>

namespace {

// The pane fills the tool window, which takes the pane's size.
void PlacePane(QWidget& window, QWidget& pane) {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // This constraint holds the window at the layout's size hint, so it follows the pane when that
    // changes and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(&pane);
}

} // namespace

// The makers capture this object and run later, so it must outlive their use by the tool windows.
void CFramePlugins::InstallWindowMaker(CToolWindows& windows) {
    windows.SetMaker(ToolWindowId::kVstDemo, [this](const ToolWindowTemplate& panel, QWidget& frame) {
        auto* window = new CToolWindow(panel, frame);
        if (CVstManager* engine = m_frame.AudioEngine()) {
            CVstDemoDlg::Services services;
            services.engine = engine;
            // The raw engine pointer is captured, so the engine must still be there whenever the
            // pane opens the device dialog.
            services.audioDevices = [engine](QWidget* parent) { ShowAudioDeviceDialog(*engine, parent); };
            m_testPanel = new CVstDemoDlg(std::move(services), window);
            PlacePane(*window, *m_testPanel);
        }
        return window;
    });
    windows.SetMaker(ToolWindowId::kVstInfo, [this](const ToolWindowTemplate& info, QWidget& frame) {
        auto* window = new CToolWindow(info, frame);
        if (CVstManager* engine = m_frame.AudioEngine()) {
            m_infoWindow = new CVstInfoDlg(engine->Host(), window);
            PlacePane(*window, *m_infoWindow);
        }
        return window;
    });
    windows.SetMaker(ToolWindowId::kVstEffWnd, [this](const ToolWindowTemplate& plugin, QWidget& frame) {
        auto* window = new CToolWindow(plugin, frame);
        CVstEffWndDlg::Services services;
        // May be null: unlike the other two panes, this one is made without an engine as well, and
        // AttachEngine can hand it one later.
        services.engine = m_frame.AudioEngine();
        // The track is looked up by number on each call, so this service holds no track pointer
        // that an edit could leave dangling.
        services.trackSlots = [this](int track) -> const CTrackPluginSlots* {
            const midi::CMidiTrack* found = m_frame.Document().Song().GetTrack(track);
            return found == nullptr ? nullptr : &found->GetPluginSlots();
        };
        services.bankFiles = &m_frame.Files().FileChooser();
        services.storeProgram = [this](int track, int slot, int program) { StoreSlotProgram(m_frame, track, slot, program); };
        services.currentChannel = [this] {
            const midi::CMidiTrack* track = m_frame.Services().Song().GetCurrentTrack();
            // With no current track the pane gets channel 0.
            return track != nullptr ? track->GetChannel() : 0;
        };
        m_window = new CVstEffWndDlg(std::move(services), window);
        PlacePane(*window, *m_window);
        return window;
    });
}

CVstEffWndDlg* CFramePlugins::Window() const {
    // Called for its side effect: the maker fills m_window if the window was not made yet. The
    // guarded pointer reads null once the pane is destroyed.
    m_frame.ToolWindows().Get(ToolWindowId::kVstEffWnd);
    return m_window.data();
}

CVstDemoDlg* CFramePlugins::TestPanel() const {
    m_frame.ToolWindows().Get(ToolWindowId::kVstDemo);
    return m_testPanel.data();
}

CVstInfoDlg* CFramePlugins::InfoWindow() const {
    m_frame.ToolWindows().Get(ToolWindowId::kVstInfo);
    return m_infoWindow.data();
}

void CFramePlugins::ApplyTexts() const {
    // The members are tested directly, since going through Window() and its siblings would make
    // windows just to set their texts.
    if (m_window != nullptr)
        m_window->ApplyUiTexts();
    if (m_testPanel != nullptr)
        m_testPanel->ApplyUiTexts();
    if (m_infoWindow != nullptr)
        m_infoWindow->ApplyUiTexts();
}

void CFramePlugins::AttachEngine(CVstManager* engine) {
    if (m_window != nullptr)
        m_window->SetEngine(engine);
    // The callback keeps both this object and the engine by pointer, so neither may go away while
    // the plug-in lists can still report changes.
    if (engine != nullptr)
        engine->Plugins().SetListsChanged([this, engine] { FillPluginSelectors(m_frame.Windows().PluginSelectors(), *engine); });
}

void CFramePlugins::ShowTrackPluginWindow(int track, int slot) {
    if (CVstEffWndDlg* window = Window())
        window->ShowPluginWindow(track, slot, CVstEffWndDlg::kShow, 0);
    // Outside the test above, so the lists are marked even when there is no window to show.
    m_frame.Document().Song().SetPlayListsDirty();
}

void CFramePlugins::ClosePluginWindow(int track, int slot) {
    // The last argument, 1 here and 0 in HidePluginWindow, decides whether the editor is closed or
    // stays open behind the hidden window. A window never made has no editor, so none is made for
    // this.
    if (m_window != nullptr)
        m_window->ShowPluginWindow(track, slot, 0, 1);
}

void CFramePlugins::HidePluginWindow(int track) {
    if (m_window != nullptr)
        m_window->ShowPluginWindow(track, m_window->ShownSlot(), 0, 0);
}

void CFramePlugins::RunPluginSettings(QWidget* parent) {
    CVstManager* engine = m_frame.AudioEngine();
    if (engine == nullptr)
        return;
    CAppSettings& settings = m_frame.Services().Settings();
    CVstPluginSettingDlg::Services services;
    services.engine = engine;
    services.chooseFolder = [this](QWidget* owner) { return m_frame.Files().FileChooser().ChooseFolder(owner, QString()); };
    services.autoCheck = [&settings] { return static_cast<int>(settings.User().pluginAutoCheck); };
    // Stores and saves at the moment the dialog calls it, independent of how the dialog is left.
    services.saveAutoCheck = [&settings](int value) {
        settings.User().pluginAutoCheck = value;
        settings.SaveSettings();
    };
    // Covers making the dialog as well as running it, so a failure in its constructor reaches the
    // same error box.
    try {
        CVstPluginSettingDlg dialog(std::move(services), parent);
        dialog.exec();
    } catch (const std::exception& error) {
        platform::CMessageBox::Show(QString::fromUtf8(error.what()), g_LangTexts().Row(CLangTexts::kAudioDeviceErrorCaptionRow),
                                    platform::MsgButtons::Ok, platform::MsgIcon::Error);
    }
}

void CFramePlugins::CloseEditor() {
    if (m_window != nullptr)
        m_window->CloseEditor();
}

void StoreSlotProgram(CMainFrame& frame, int track, int slot, int program) {
    CSongEdit edit = frame.Document().Edit();
    midi::CMidiTrack* target = edit.Track(track);
    // The slot is checked before GetSlot is called. With two slots, 0 and 1 pass, while -1 and 2
    // end the edit without a commit.
    if (target == nullptr || slot < 0 || slot >= static_cast<int>(target->GetPluginSlots().GetSlots().size()))
        return;
    PluginSlot& place = target->GetPluginSlots().GetSlot(slot);
    // The same program again is no change: the edit ends unrecorded.
    if (place.program == program)
        return;
    // Written only after the comparison: a slot at program 3 given 5 becomes one undo step, given
    // 3 it has already returned.
    place.program = program;
    edit.Commit();
}

// The outer index is the track number. The slots are copied, so the result stays as it was while
// the song changes, as FollowSlots needs of its earlier state.
SongSlots CurrentSlots(const CMusicScore& song) {
    SongSlots places;
    for (int track = 0; track < song.GetTrackCount(); ++track)
        places.push_back(song.GetTrack(track)->GetPluginSlots().GetSlots());
    return places;
}

void FollowSlots(CMainFrame& frame, const SongSlots& before) {
    CVstManager* engine = frame.AudioEngine();
    CMusicScore& song = frame.Document().Song();
    // The comparison also sees the number of tracks: going from two tracks to three counts as a
    // difference even if the new one has no slots.
    if (engine == nullptr || CurrentSlots(song) == before)
        return;
    for (int track = 0; track < song.GetTrackCount(); ++track) {
        for (const PluginSlot& place : song.GetTrack(track)->GetPluginSlots().GetSlots()) {
            // A slot whose effect resolves to no plug-in is passed over.
            if (CSmpEffect* plugin = engine->ResolvePlugin(place.effect))
                engine->SetPluginProgram(plugin, place.program);
        }
    }
    CVstEffWndDlg* window = frame.Plugins().Window();
    if (window != nullptr && window->EditorPlugin() != nullptr) {
        const int track = window->ShownTrack();
        const int slot = window->ShownSlot();
        // The step may have removed the shown track. With the editor on track 4 and only tracks 0
        // to 3 left, this is null and the editor is closed below.
        const midi::CMidiTrack* shown = track >= 0 && track < song.GetTrackCount() ? song.GetTrack(track) : nullptr;
        // The plug-ins are compared, not just the positions, because the step can put another
        // plug-in at the same track and slot.
        const bool sameSlot = shown != nullptr && slot < static_cast<int>(shown->GetPluginSlots().GetSlots().size()) &&
                              engine->ResolvePlugin(shown->GetPluginSlots().GetSlot(slot).effect) ==
                                  window->EditorPlugin();
        if (sameSlot)
            window->ShowSlotProgram();
        else
            frame.Plugins().ClosePluginWindow(track, slot);
    }
    engine->RebuildTrackQueues();
    song.SetPlayListsDirty();
}
