#pragma once

#include "shell/TransportControl.h"

#include <QObject>

#include <cstdint>

class CMainFrame;

// The main frame's transport: the player and recorder started, paused and
// stopped in the order the work modes need, the measure steps and the patch
// audition, each ending with the frame's refresh.
class CTransport : public QObject, public CTransportControl {
public:
    explicit CTransport(CMainFrame& frame) : m_frame(frame) {}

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

    // How long the audition's test note sounds.
    static constexpr int kTestNoteMs = 700;

private:
    void StepMeasure(int step);
    void MoveTo(int tick);
    // The channel of the current track; 15 without one.
    int AuditionChannel() const;
    void Send(std::uint32_t message);

    CMainFrame& m_frame;
    int m_recordStartTick = 0;
};
