#pragma once

class COutputStage;

// The program's master volume: the master level of its output stage as a
// percentage from 0 to 100, and the master mute. Reads and writes address the
// same output, values are held to 0..100, and nothing here fails, so the
// sliders that call it need not guard against errors.
class CSystemVolume {
public:
    explicit CSystemVolume(COutputStage& stage) : m_stage(&stage) {}

    // The louder channel's level, in percent, truncated toward zero.
    int GetVolume() const;
    // Sets both channels; percentages outside 0..100 are held to it.
    bool SetVolume(int percent) const;
    int GetMute() const;
    void SetMute(int flag) const;

    // A level scalar from 0.0 to 1.0 as a percentage, truncated toward zero.
    static int PercentOf(double scalar);

private:
    COutputStage* m_stage;
};
