#pragma once

#include "model/MidiTrack.h"

#include <memory>
#include <stdexcept>
#include <string>

class CMusicScore;

namespace nvtest {

// Events and tracks for song-model tests, and a compact text of a track's events.
midi::CMidiEvent NoteOnEvent(int channel, int key, int velocity, int length, int tick = 0);
midi::CMidiEvent NoteOffEvent(int channel, int key, int tick = 0);
midi::CMidiEvent ControllerEvent(int channel, int number, int value, int tick = 0);
midi::CMidiEvent ProgramEvent(int channel, int program, int tick = 0);
midi::CMidiEvent MetaEvent(int type, const char* hexData, int tick = 0);

// A minimal score symbol for the track's symbol operations: a kind, an id to
// tell copies apart, and optionally a note it sounds as free notes do.
class CTestSymbol : public CSymbolBase {
public:
    explicit CTestSymbol(int id, SymbolKind kind = kSymbolLabel, int tick = 0) : m_id(id) {
        SetKind(kind);
        SetTick(tick);
    }
    std::unique_ptr<CSymbolBase> Clone() const override { return std::make_unique<CTestSymbol>(*this); }
    int GetMemorySize(const midi::FileContext&) const override { return 40; }
    int GetEndTick() const override { return m_endTick; }
    void SetEndTick(int tick) override { m_endTick = tick; }
    // Sounds a quarter note of the key at the tick.
    int AppendPlayEvents(midi::CTrackPlayList& list, const midi::CMidiTrack&, const CSymbolScene*) const override;
    void SetFontSize(int size) override { m_size = size; }
    void SetSound(int tick, int key) {
        m_soundTick = tick;
        m_soundKey = key;
    }
    int Id() const { return m_id; }
    int Size() const { return m_size; }

private:
    int m_id;
    int m_size = 0;
    int m_endTick = 0;
    int m_soundTick = -1;
    int m_soundKey = 0;
};

// A line whose end cannot be moved: an edit that moves it throws, as a failing
// edit would.
class CUnmovableLine : public CTestSymbol {
public:
    explicit CUnmovableLine(int tick) : CTestSymbol(99, kSymbolLine, tick) {}
    std::unique_ptr<CSymbolBase> Clone() const override { return std::make_unique<CUnmovableLine>(*this); }
    void SetEndTick(int) override { throw std::runtime_error("unmovable"); }
};

// A new symbol of the kind at the tick; a spanning kind ends at endTick.
std::unique_ptr<CTestSymbol> Symbol(int id, int tick, SymbolKind kind = kSymbolLabel, int endTick = 0);

// Adds a new track to the song and returns it.
midi::CMidiTrack& AddTrack(CMusicScore& song);
// Settles every track as the song's first analysis does, so that an edit of a
// song built here changes no more than its own.
void SettleTracks(CMusicScore& song);

// "tick:kind" for every event, blank-separated: on60 and off60 for notes (with
// the key), pc5 for a program change, cc7=100 for a controller, name, text,
// tempo, meter, key, eot for meta events, and ch0xNN for other channel messages.
std::string Describe(const midi::CMidiTrack& track);
std::string Describe(const midi::EventList& events);
std::string Describe(const midi::PlayList& events);
// Whether every delta equals the distance from the previous event (for the first
// event, its own tick).
bool DeltasAreConsistent(const midi::EventList& events);

} // namespace nvtest
