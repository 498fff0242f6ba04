/*
 * Builds MIDI events, symbols and tracks for song-model tests, and turns event sequences into
 * short text that a test can compare. The builders wrap a message of the right status byte in an
 * event at the given tick. The Describe overloads for a track and for an event list end in the one
 * for a play list, which writes each event's tick and takes the rest from KindOf.
 */
#include "tests/support/TrackBuilder.h"

#include "model/MetaMessage.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongBuilder.h"
#include "model/TrackPlayList.h"
#include "tests/support/Bytes.h"

namespace nvtest {

// The length travels in the message, as a MIDI note-on has no such field. Velocity 0 is allowed
// and by the MIDI standard means a note-off.
midi::CMidiEvent NoteOnEvent(int channel, int key, int velocity, int length, int tick) {
    return midi::CMidiEvent(std::make_unique<midi::CNoteOnMessage>(0x90, channel, key, velocity, length), 0, tick);
}

// 64 is the release velocity that MIDI uses when none was measured.
midi::CMidiEvent NoteOffEvent(int channel, int key, int tick) {
    return midi::CMidiEvent(std::make_unique<midi::CChannelMessage>(0x80, channel, key, 64), 0, tick);
}

midi::CMidiEvent ControllerEvent(int channel, int number, int value, int tick) {
    return midi::CMidiEvent(std::make_unique<midi::CChannelMessage>(0xB0, channel, number, value), 0, tick);
}

midi::CMidiEvent ProgramEvent(int channel, int program, int tick) {
    return midi::CMidiEvent(std::make_unique<midi::CChannelMessage>(0xC0, channel, program), 0, tick);
}

// The size is taken from the decoded bytes, so it cannot disagree with the data. Type 0x51 with
// the bytes 07 A1 20, for instance, is a tempo of 500,000 microseconds per quarter note, or 120
// beats per minute.
midi::CMidiEvent MetaEvent(int type, const char* hexData, int tick) {
    const ByteVector data = Hex(hexData);
    return midi::CMidiEvent(std::make_unique<midi::CMetaMessage>(type, data.data(), static_cast<int>(data.size())),
                            0, tick);
}

std::unique_ptr<CTestSymbol> Symbol(int id, int tick, SymbolKind kind, int endTick) {
    auto symbol = std::make_unique<CTestSymbol>(id, kind, tick);
    symbol->SetEndTick(endTick);
    return symbol;
}

int CTestSymbol::AppendPlayEvents(midi::CTrackPlayList& list, const midi::CMidiTrack&, const CSymbolScene*) const {
    // The tick stays at -1 until SetSound is called, and such a silent symbol adds no note to the
    // list.
    if (m_soundTick < 0)
        return 1;
    midi::CMidiEvent note = NoteOnEvent(0, m_soundKey, 90, 96);
    note.GetMessage()->SetSymbol(1);
    list.AddPlayNote(m_soundTick, std::move(note));
    return 1;
}

midi::CMidiTrack& AddTrack(CMusicScore& song) {
    auto track = std::make_shared<midi::CMidiTrack>(&song);
    // Taken before the move below empties the pointer; the track object itself stays where it is.
    midi::CMidiTrack& result = *track;
    CSongBuilder(song).AppendTrack(std::move(track));
    return result;
}

void SettleTracks(CMusicScore& song) {
    for (int i = 0; i < song.GetTrackCount(); ++i)
        song.SettleTrack(i);
}

namespace {

std::string KindOf(const midi::CMidiEvent& event) {
    // Channel messages are settled in this block, which returns in each case, so the questions
    // below are asked only of other events.
    if (const midi::CChannelMessage* message = event.AsChannelMessage()) {
        if (event.IsNoteOn())
            return "on" + std::to_string(message->GetData1());
        if (event.IsNoteOff())
            return "off" + std::to_string(message->GetData1());
        if (event.IsProgramChange())
            return "pc" + std::to_string(message->GetData1());
        if (message->GetCommand() == 0xB0)
            return "cc" + std::to_string(message->GetData1()) + "=" + std::to_string(message->GetData2());
        return "ch0x" + std::to_string(message->GetCommand());
    }
    if (event.IsEndOfTrack())
        return "eot";
    // Asked before IsText, so that an event answering to both is described as a name.
    if (event.IsTrackName())
        return "name";
    if (event.IsText())
        return "text";
    if (event.IsTempo())
        return "tempo";
    if (event.IsTimeSignature())
        return "meter";
    if (event.IsKeySignature())
        return "key";
    return "other";
}

} // namespace

std::string Describe(const midi::PlayList& events) {
    std::string text;
    for (const midi::CMidiEvent* event : events) {
        // The blank goes before each event but the first, so the text has none at its end: "0:on60
        // 96:off60". An empty list gives an empty text.
        if (!text.empty())
            text += ' ';
        text += std::to_string(event->GetTick()) + ":" + KindOf(*event);
    }
    return text;
}

std::string Describe(const midi::EventList& events) {
    // Holds pointers into the caller's list, which is enough since they are used only during this
    // call.
    midi::PlayList all;
    for (const midi::CMidiEvent& event : events)
        all.push_back(&event);
    return Describe(all);
}

std::string Describe(const midi::CMidiTrack& track) { return Describe(track.GetEvents()); }

bool DeltasAreConsistent(const midi::EventList& events) {
    for (std::size_t i = 0; i < events.size(); ++i) {
        // Events at ticks 0, 96 and 240 need the deltas 0, 96 and 144. An empty list passes.
        if (events[i].GetDelta() != events[i].GetTick() - (i == 0 ? 0 : events[i - 1].GetTick()))
            return false;
    }
    return true;
}

} // namespace nvtest
