#pragma once

class CAudioDevices;
class CSongAccess;

// The master volume that the volume sliders of the score views and the karaoke
// panel set. In the Core Audio mode it is the program's master level (over its
// own output stage, never the desktop's volume); otherwise each slider works
// on the master line it is bound to, and these leave the level alone. A slider
// runs 0 to 100; an inverted one (a vertical slider, whose top is 0) stands for
// 100 minus its position. User-interface thread only.
class CMasterVolume {
public:
    CMasterVolume(CAudioDevices& devices, CSongAccess& song) : m_devices(devices), m_song(song) {}

    // The master level in percent in the Core Audio mode, else 0.
    int GetSystemVolume() const;
    // Sets the master level in the Core Audio mode: 1; else 0, nothing set.
    int SetSystemVolume(int percent) const;
    // A master volume slider moved: the percent it stands for, set as the
    // master level in the Core Audio mode. The play lists are rebuilt at the
    // next playback, which sounds at the new level.
    int ApplyMasterVolumeSlider(int position, bool notInverted) const;

private:
    bool InSystemMode() const;

    CAudioDevices& m_devices;
    CSongAccess& m_song;
};
