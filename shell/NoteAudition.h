#pragma once

#include <memory>

class CAudioDevices;
class CWindowLayer;
class CSongAccess;
namespace midi {
class CNoteOnMessage;
}

// A note message held by value: copying the holder copies the note. A silent
// note (key 60, velocity 0) until another is set.
class CHeldNote {
public:
    CHeldNote();
    ~CHeldNote();
    CHeldNote(const CHeldNote& other);
    CHeldNote& operator=(const CHeldNote& other);
    void Set(const midi::CNoteOnMessage& note);
    midi::CNoteOnMessage& Get() const { return *m_note; }

private:
    std::unique_ptr<midi::CNoteOnMessage> m_note;
};

// The note heard while notes are entered: the note being entered, sounded
// through the MIDI output the devices hold, which the transport opens first.
// User-interface thread only.
class CNoteAudition {
public:
    CNoteAudition(const CSongAccess& song, CWindowLayer& windows, CAudioDevices& devices)
        : m_song(song), m_windows(windows), m_devices(devices) {}

    // The note being entered: the last one placed or chosen (silent until then).
    midi::CNoteOnMessage& PreviewNote() const { return m_previewNote.Get(); }
    void SetPreviewNote(const midi::CNoteOnMessage& note) { m_previewNote.Set(note); }
    // Sounds the preview note through the MIDI output (not while its velocity is 0).
    void PlayInputNote();
    // Sounds the preview note as it stands with the instrument the track has at
    // the tick.
    void AuditionTrackNote(int tick, int track);

    // The preview note as one value, saved and restored as a whole.
    using Values = CHeldNote;
    const Values& GetValues() const { return m_previewNote; }
    void SetValues(const Values& values) { m_previewNote = values; }

private:
    // The transport opens the output when it is closed.
    void OpenOutput() const;

    const CSongAccess& m_song;
    CWindowLayer& m_windows;
    CAudioDevices& m_devices;
    CHeldNote m_previewNote;
};
