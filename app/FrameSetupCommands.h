#pragma once

#include "shell/VersionCheck.h"

#include <memory>

class CFrameViewCommands;
class CMainFrame;
class CShellServices;
class CVolumeControlWindow;
class QUrl;
namespace commands {
class CCommandRegistry;
}

// The main frame's commands that set up the program rather than the song (the
// common settings, the audio engine's device and plug-in dialogs) and those
// that reach outside it (a score file's format version, the manual), the look
// for a newer version, and the program's own volume control. The frame owns
// it. User-interface thread only.
class CFrameSetupCommands {
public:
    CFrameSetupCommands(CMainFrame& frame, CShellServices& services, CFrameViewCommands& view);
    ~CFrameSetupCommands();
    CFrameSetupCommands(const CFrameSetupCommands&) = delete;
    CFrameSetupCommands& operator=(const CFrameSetupCommands&) = delete;

    // The commands' handlers and state rules into the registry.
    void RegisterCommands(commands::CCommandRegistry& registry);
    // The program's own volume control at (x, y) on the screen, standing where
    // the desktop's would (the desktop's volume is never changed): the master
    // and synthesizer lines, the master alone when compact, or the recording
    // line. One at a time: a window opened before goes.
    void OpenVolumeControl(int x, int y, bool compact, bool recording);
    // The window OpenVolumeControl opened last; null before.
    CVolumeControlWindow* VolumeControl() const { return m_volumeControl.get(); }
    // The look for a newer version, started at the frame's initialisation; its
    // offer is a modal window over the active window.
    CVersionCheck& VersionCheck() { return m_versionCheck; }
    // Hands the address to the desktop, which opens it as it opens any link.
    static void ShellOpen(const QUrl& address);

private:
    // The common settings dialog; a language chosen in it shows at once.
    void OnProjectSetting();
    // The format version stored in a chosen score file; a file that cannot be
    // read shows only the reader's message.
    void OnFileVersion();
    // The manual in the program folder, opened by the desktop; a missing file or
    // one the desktop refuses is named in a box.
    void OnHelpManual();
    // The audio device dialog over the engine; a thrown text is shown.
    void RunAudioDeviceDialog();

    CMainFrame& m_frame;
    CShellServices& m_services;
    CFrameViewCommands& m_view;
    std::unique_ptr<CVolumeControlWindow> m_volumeControl;
    CVersionCheck m_versionCheck;
};
