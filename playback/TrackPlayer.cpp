/*
 * Sends one track's events to the timed output as the tick counter passes them, and can silence
 * the track or move it elsewhere. OnTick walks the list by m_nextEvent and hands due events to
 * PlayEvent, which also records held notes and the pedal; AllNotesOff turns that record into the
 * messages that end them. SeekTo moves the index and folds the events up to the position into a
 * CChannelState, flushed to the same port and tick generator. Once m_finished is set, OnTick does
 * nothing until a seek clears it.
 */
#include "playback/TrackPlayer.h"

#include "model/MetaMessage.h"
#include "model/TrackPlayList.h"
#include "platform/TextError.h"
#include "playback/FirstFailure.h"
#include "playback/TickGenerator.h"
#include "playback/TimedOutput.h"

namespace midi {
namespace {

constexpr int kSustainPedal = 64;

// The last message of each kind up to a position, sent again after a seek so the
// music goes on with the right sounds.
class CChannelState {
public:
    // A later event overwrites an earlier one of its kind, so events must come in list order.
    // Notes fall to the default case: a seek starts none.
    void Take(const CMidiEvent& event) {
        if (const CChannelMessage* message = event.AsChannelMessage()) {
            switch (message->GetCommand()) {
            case 0xA0: m_keyPressure = message; break;
            case 0xB0: TakeController(*message); break;
            case 0xC0: m_program = message; break;
            case 0xD0: m_channelPressure = message; break;
            case 0xE0: m_pitchBend = message; break;
            default: break;
            }
        } else if (event.IsTempo()) {
            m_tempo = event.AsMetaMessage();
        }
    }

    // With the port closed nothing is done, the tempo included. The tempo is passed as a track's,
    // so the user's override still wins.
    void Flush(CTimedOutput& port, CTickGenerator& generator, int track) {
        if (!port.IsOpen())
            return;
        for (const CChannelMessage* message : {m_channelPressure, m_keyPressure, m_program, m_pitchBend}) {
            if (message != nullptr)
                message->Send(port, track);
        }
        for (const CChannelMessage* controller : m_controllers) {
            if (controller != nullptr)
                controller->Send(port, track);
        }
        if (m_tempo != nullptr && m_tempo->GetTempo() > 0)
            generator.SetTempo(static_cast<int>(m_tempo->GetTempo()), 1);
    }

private:
    // Controller numbers are data bytes; a message that holds no such number
    // names no slot.
    void TakeController(const CChannelMessage& message) {
        // A negative number would become a huge size_t, so the one comparison refuses both ends of
        // the range.
        const auto number = static_cast<std::size_t>(message.GetData1());
        if (number < m_controllers.size())
            m_controllers[number] = &message;
    }

    const CChannelMessage* m_channelPressure = nullptr;
    const CChannelMessage* m_keyPressure = nullptr;
    const CChannelMessage* m_program = nullptr;
    const CChannelMessage* m_pitchBend = nullptr;
    const CMetaMessage* m_tempo = nullptr;
    std::array<const CChannelMessage*, 128> m_controllers{};
};

} // namespace

CTrackPlayer::CTrackPlayer(CMusicScore::SharedTrack track, std::shared_ptr<const CTrackPlayList> playList,
                           int trackIndex, CTimedOutput& port, CTickGenerator& generator)
    : m_track(std::move(track)), m_playList(std::move(playList)), m_trackIndex(trackIndex), m_port(port),
      m_generator(generator) {}

void CTrackPlayer::Send(const CChannelMessage& message) { message.Send(m_port, m_trackIndex); }

void CTrackPlayer::PlayEvent(const CMidiEvent& event) {
    if (const CChannelMessage* message = event.AsChannelMessage()) {
        const int key = message->GetData1() & 0x7F;
        switch (message->GetCommand()) {
        case 0x90:
            // A note-on with velocity 0 is a note-off in MIDI, so it clears the key. The record is
            // kept while muted too.
            m_heldNotes[static_cast<std::size_t>(key)] = message->GetData2() > 0 ? message : nullptr;
            if (m_muted == 0)
                Send(*message);
            break;
        case 0x80:
            m_heldNotes[static_cast<std::size_t>(key)] = nullptr;
            if (m_muted == 0)
                Send(*message);
            break;
        default:
            // A pedal value of 64 or more is down, 63 or less is up. Messages other than notes go
            // out even while muted, so the channel is set up when the mute ends.
            if (message->GetCommand() == 0xB0 && message->GetData1() == kSustainPedal)
                m_sustain = message->GetData2() >= 64 ? message : nullptr;
            Send(*message);
            break;
        }
        return;
    }
    if (event.IsTempo()) {
        const auto tempo = static_cast<int>(event.AsMetaMessage()->GetTempo());
        if (tempo > 0)
            m_generator.SetTempo(tempo, 1);
    }
}

void CTrackPlayer::OnTick(CMMTimer& timer) {
    if (m_finished != 0 || m_playList == nullptr)
        return;
    const PlayList& events = m_playList->List();
    if (events.empty())
        return;
    try {
        while (m_nextEvent < static_cast<int>(events.size())) {
            const CMidiEvent& event = *events[static_cast<std::size_t>(m_nextEvent)];
            // An event is due once the counter has passed its tick: at counter 97 an event at 96
            // is sent, one at 97 waits. Returning here relies on the list being in tick order.
            if (event.GetTick() >= timer.tickCounter)
                return;
            PlayEvent(event);
            // Advanced only after the event was played, so an event that throws stays the next
            // one.
            if (++m_nextEvent >= static_cast<int>(events.size()))
                m_finished = 1;
        }
    } catch (const std::exception&) {
        throw platform::CTextError("UpdateTick error!");
    }
}

void CTrackPlayer::SeekTo(int tick) {
    if (tick < 0 || m_playList == nullptr)
        return;
    m_finished = 0;
    const PlayList& events = m_playList->List();
    if (events.empty())
        return;
    try {
        CChannelState state;
        int atTick = -1;
        std::size_t i = 0;
        for (; i < events.size(); ++i) {
            const int eventTick = events[i]->GetTick();
            if (eventTick > tick)
                break;
            state.Take(*events[i]);
            // The first event on the tick itself is where playback resumes. With events at 0, 48,
            // 48 and 96, a seek to 48 gives index 1, a seek to 60 index 3.
            if (eventTick == tick && atTick < 0)
                atTick = static_cast<int>(i);
        }
        if (i == events.size()) {
            m_finished = 1;
        } else {
            m_nextEvent = atTick >= 0 ? atTick : static_cast<int>(i);
        }
        state.Flush(m_port, m_generator, m_trackIndex);
    } catch (const std::exception&) {
        throw platform::CTextError("seekpos error!");
    }
}

void CTrackPlayer::AllNotesOff() {
    CFirstFailure sends;
    // These messages go through Send, not PlayEvent, so they get out even when SetMute has already
    // set the flag.
    if (m_sustain != nullptr) {
        const CChannelMessage pedalUp(0xB0, m_sustain->GetChannel(), kSustainPedal, 0);
        sends.Try([&] { Send(pedalUp); });
    }
    for (int key = 0; key < 128; ++key) {
        if (const CChannelMessage* note = m_heldNotes[static_cast<std::size_t>(key)]) {
            const CChannelMessage noteOff(0x80, note->GetChannel(), key, 0);
            sends.Try([&] { Send(noteOff); });
        }
    }
    // The record is cleared before Rethrow, which may leave the function.
    m_sustain = nullptr;
    m_heldNotes.fill(nullptr);
    sends.Rethrow();
}

void CTrackPlayer::SetMute(int muted) {
    m_muted = muted;
    if (muted != 0)
        AllNotesOff();
}

} // namespace midi
