#pragma once

// What the user interface asks of the song's transport: the main frame's player,
// recorder and MIDI output. Each operation ends with the frame's refresh.
class CTransportControl {
public:
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void Record() = 0;
    virtual void NextMeasure() = 0;
    virtual void PrevMeasure() = 0;
    virtual void GoToStart() = 0;
    virtual void GoToEnd() = 0;
    // Pauses while the song plays, else plays.
    virtual void TogglePlayback() = 0;
    // The input cursor and the play position to the tick.
    virtual void MoveCursor(int tick) = 0;
    // Sounds an instrument: bank select (unless programOnly) and program change,
    // then a test note. 0 when a value is out of range.
    virtual int AuditionPatch(int program, int bankMsb, int bankLsb, int programOnly) = 0;
    // Opens the MIDI output port when it is closed; a failure is reported by the
    // frame, and sends then go nowhere.
    virtual void OpenMidiOutput() = 0;

protected:
    ~CTransportControl() = default;
};
