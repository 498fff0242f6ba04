#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CNotationPainter;
class CShellServices;
class CVstManager;
namespace midi {
class CMidiInputDeviceList;
class CMidiOutputDeviceList;
} // namespace midi
namespace mmsys {
class CWaveSystem;
}

// Runs the program: the application object, the program's single objects, then
// the main frame over this computer's MIDI devices. Returns the exit code.
int RunApplication(int argc, char** argv);

// The main frame's run over the services and the glyph painter: created with the command-line path,
// shown maximised and served until it closes. Exit code 1 after an ordinary
// close, 0 when the frame's initialisation did not complete.
// The audio engine, when given, is the frame's (see CMainFrame::AttachAudioEngine);
// the karaoke panel captures from the wave system, when given. The start-up
// call, when given, runs once the frame's window is first on the screen; the
// end call, when given, with the exit code once the event loop has ended,
// before the frame goes.
int Run(CShellServices& services, CNotationPainter& painter, const QString& commandLinePath,
        midi::CMidiOutputDeviceList& outputs,
        midi::CMidiInputDeviceList& inputs, CVstManager* audioEngine = nullptr,
        std::shared_ptr<mmsys::CWaveSystem> captureWaves = nullptr, const std::function<void()>& started = {},
        const std::function<void(int)>& loopEnded = {});

// The window system the program asks Qt for: the user's own choice
// (QT_QPA_PLATFORM) stands; otherwise X11 wherever an X display is reachable,
// also on a Wayland desktop through XWayland, because plug-in editors open only
// in X11 windows. Empty: Qt chooses.
QByteArray PreferredPlatform(const QByteArray& chosen, const QByteArray& display);

// The path named on the command line: the first argument after the program's
// name, empty when there is none.
QString CommandLinePath(const QStringList& arguments);
