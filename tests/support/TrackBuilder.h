#pragma once

#include "model/MidiTrack.h"

#include <memory>
#include <string>

class CMusicScore;

namespace nvtest {

// Events and tracks for song-model tests, and a compact text of a track's events.
midi::CMidiEvent NoteOnEvent(int channel, int key, int velocity, int length, int tick = 0);
midi::CMidiEvent NoteOffEvent(int channel, int key, int tick = 0);
midi::CMidiEvent ControllerEvent(int channel, int number, int value, int tick = 0);
midi::CMidiEvent ProgramEvent(int channel, int program, int tick = 0);
midi::CMidiEvent MetaEvent(int type, const char* hexData, int tick = 0);

// A score symbol for ownership, copy and renumbering tests.
class CTestSymbol : public midi::CTrackSymbol {
public:
    explicit CTestSymbol(int id) : m_id(id) {}
    std::unique_ptr<midi::CTrackSymbol> CloneSymbol() const override;
    void SetTrackIndex(int index) override { m_trackIndex = index; }
    void SetSelected(int selected) override { m_selected = selected; }
    // Sounds a quarter note of the key at the tick, as free notes do.
    void AppendPlayEvents(midi::CMidiTrack& track) override;
    void SetSound(int tick, int key) {
        m_soundTick = tick;
        m_soundKey = key;
    }
    int Id() const { return m_id; }
    int TrackIndex() const { return m_trackIndex; }
    int Selected() const { return m_selected; }

private:
    int m_id;
    int m_trackIndex = -1;
    int m_selected = 0;
    int m_soundTick = -1;
    int m_soundKey = 0;
};

// Adds a new track to the song and returns it.
midi::CMidiTrack& AddTrack(CMusicScore& song);

// "tick:kind" for every event, blank-separated: on60 and off60 for notes (with
// the key), pc5 for a program change, cc7=100 for a controller, name, text,
// tempo, meter, key, eot for meta events, and ch0xNN for other channel messages.
std::string Describe(const midi::CMidiTrack& track);
std::string Describe(const midi::EventList& events);
// Whether every delta equals the distance from the previous event (for the first
// event, its own tick).
bool DeltasAreConsistent(const midi::EventList& events);

} // namespace nvtest
