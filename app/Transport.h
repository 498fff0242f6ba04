#pragma once

#include "playback/PlaybackEngine.h"
#include "shell/TransportControl.h"

#include <QObject>

#include <cstdint>

class CMainFrame;
class CSongAccess;
class CWorkState;
namespace commands {
class CCommandRegistry;
}

// The main frame's transport: the playback engine's player and recorder
// started, paused and stopped in the order the work modes need, the measure
// steps and the patch audition, each ending with the frame's refresh. The
// work state's mode follows what the engine reports; what the engine
// finds on its threads arrives here, on the user-interface thread.
class CTransport : public QObject, public CTransportControl {
public:
    CTransport(CMainFrame& frame, CWorkState& work, const CSongAccess& song)
        : m_frame(frame), m_work(work), m_song(song) {}

    void Play() override;
    void Pause() override;
    void Stop() override;
    void Record() override;
    void NextMeasure() override;
    void PrevMeasure() override;
    void GoToStart() override;
    void GoToEnd() override;
    void TogglePlayback() override;
    void MoveCursor(int tick) override;
    int AuditionPatch(int program, int bankMsb, int bankLsb, int programOnly) override;
    void OpenMidiOutput() override;

    // Stops the player and leaves the playing mode.
    void StopPlayer();
    // Ends the recording: what was played stays in the song as one undo step.
    void StopRecording();
    // The end of a song stops it as the Stop command does; a fault or a failure
    // is shown, and a failure leaves the work mode the engine has left.
    void OnEngineEvent(const midi::EngineEvent& event);
    // The cursor and the player's start go to the tick, the player is placed
    // there and the measure positions follow.
    void MoveTo(int tick);

    // The Play menu's commands' handlers and state rules into the registry.
    void RegisterCommands(commands::CCommandRegistry& registry);
    // After the loop changed: its command's check mark and the views' loop range.
    void OnLoopChanged();

    // How long the audition's test note sounds.
    static constexpr int kTestNoteMs = 700;

private:
    // The Loop command: loop on or off, the transport panel's check box after it.
    void OnLoop();
    // Leaves playing or recording as the work mode says; the cursor goes back
    // to where it started.
    void EndWorkMode();
    void StepMeasure(int step);
    // The channel of the current track; 15 without one.
    int AuditionChannel() const;
    void Send(std::uint32_t message);

    CMainFrame& m_frame;
    CWorkState& m_work;
    const CSongAccess& m_song;
    int m_recordStartTick = 0;
};
