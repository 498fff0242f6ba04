#pragma once

// Told when a song changes, on the thread that changes it: the song reports its
// own changes and the undo history reports each step it records. The window layer
// installs one on the live song (CMusicScore::SetObserver); the undo history's
// snapshots have none.
class CSongObserver {
public:
    virtual void SongModified() = 0;
    // Before the undo history copies the song into a step: what lives beside
    // the song and is kept in it (the page layout) is stored now.
    virtual void StepRecording() {}
    // Another track became the current one; told once per change, not when the
    // same index is set again.
    virtual void CurrentTrackChanged(int /*track*/) {}

protected:
    ~CSongObserver() = default;
};
