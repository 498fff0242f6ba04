/*
 * Plays prepared voices of pattern events on a timer and echoes live input through the same
 * output. Prepare stores the voices, StartTimer rewinds them, and OnTick sends what has come due.
 * When no voice has events left, or a send fails, Finish ends the sounding keys and posts the
 * run's number, and OnFinished then closes the run on the user-interface thread. Whatever goes out
 * through Send is noted in m_sounding, which is how Stop and AllNotesOff know what to silence.
 */
#include "accomp/PreviewPlayer.h"

#include "model/MetaMessage.h"
#include "model/MidiMessage.h"
#include "model/TempoMap.h"
#include "platform/gui/UiPoster.h"

#include <exception>

namespace midi {
namespace {

// The packed message of a pattern event on the channel, its key moved by the
// offset; 0 for an event that sends nothing (another type, or a key moved out
// of the keyboard).
std::uint32_t EventMessage(const PatternEvent& event, int channel, int keyOffset) {
    switch (event.nType) {
    case PatternEvent::kPitchBend:
        return CShortMessage::PackMessage(0xE0, channel, event.nData1, event.nData2);
    case PatternEvent::kController:
        return CShortMessage::PackMessage(0xB0, channel, event.nData1, event.nData2);
    case PatternEvent::kNoteOn:
    case PatternEvent::kNoteOff: {
        const int key = event.nData1 + keyOffset;
        if (key < 0 || key > 127)
            return 0;
        // A note off goes out as a note on with velocity 0, which MIDI treats as the same thing.
        const int velocity = event.nType == PatternEvent::kNoteOn ? event.nData2 : 0;
        return CShortMessage::PackMessage(0x90, channel, key, velocity);
    }
    default:
        return 0;
    }
}

} // namespace

CPreviewPlayer::CPreviewPlayer(CMidiOutSink& out, platform::CUiPoster& poster) : m_out(out), m_poster(poster) {
    m_clock.GetTimer().AddListener(this);
    // A failed send ends the run as its last event would.
    m_clock.GetTimer().SetErrorHandler([this](const std::string&) { Finish(); });
}

// The timer is stopped first because its listener and its error handler both use this object.
CPreviewPlayer::~CPreviewPlayer() {
    m_clock.GetTimer().Stop();
    m_clock.GetTimer().RemoveListener(this);
}

// For example, 90 beats give 60000000 / 90 = 666666, the fraction being dropped.
int CPreviewPlayer::PatternTempo(const CChordBase& pattern) {
    const int bpm = pattern.header.nTempo;
    return bpm > 0 ? CTempoMap::kMicrosPerMinute / bpm : CTickGenerator::kDefaultTempo;
}

void CPreviewPlayer::Prepare(std::vector<Voice> voices, int tempo) {
    Stop();
    m_voices = std::move(voices);
    m_tempo = tempo;
    m_finished = false;
}

bool CPreviewPlayer::StartTimer() {
    Stop();
    // A new number makes an end that an earlier run has already posted stale, and OnFinished then
    // ignores it.
    ++m_run;
    m_finished = false;
    for (Voice& voice : m_voices)
        voice.next = 0;
    m_active = true;
    m_clock.Reset(kTicksPerQuarter, 0);
    m_clock.SetTempo(m_tempo, 1);
    return m_clock.Start();
}

// The timer stops before the keys end; the other way round, one more tick could sound a key that
// nobody ends.
void CPreviewPlayer::Stop() {
    m_active = false;
    m_clock.Stop();
    m_sounding.EndAll(m_out, kTrack);
}

void CPreviewPlayer::AllNotesOff() { m_sounding.EndAll(m_out, kTrack); }

void CPreviewPlayer::SetHold(int hold) {
    m_hold = hold;
    if (hold != 0)
        AllNotesOff();
}

void CPreviewPlayer::EchoInputMessage(const CMidiMessage& message) {
    if (message.GetKind() == CMidiMessage::Kind::kMeta) {
        const auto& meta = static_cast<const CMetaMessage&>(message);
        if (meta.GetType() == CMetaMessage::kTempo && meta.GetTempo() > 0)
            m_clock.SetTempo(static_cast<int>(meta.GetTempo()), 1);
        return;
    }
    if (!message.IsChannelKind())
        return;
    // The status is in the low byte, then the two data bytes: 0x643C90 is a note on for key 60
    // with velocity 100.
    const std::uint32_t packed = static_cast<const CShortMessage&>(message).GetPacked();
    const std::uint32_t status = packed & 0xF0;
    const int data1 = static_cast<int>((packed >> 8) & 0x7F);
    const int data2 = static_cast<int>((packed >> 16) & 0x7F);
    if (status == 0x90 || status == 0x80) {
        // A note on with velocity 0 clears the slot just as a note off does.
        m_heldNotes[static_cast<std::size_t>(data1)] = status == 0x90 && data2 != 0 ? packed : 0;
    } else if (status == 0xB0 && data1 == 64) {
        m_heldNotes[kSustainSlot] = data2 >= 64 ? packed : 0;
    } else {
        Send(packed);
        return;
    }
    if (m_hold == 0)
        Send(packed);
}

void CPreviewPlayer::Send(std::uint32_t message) {
    // Noted before sending, so a key whose send throws is still among those to be ended.
    m_sounding.Note(message);
    m_out.SendShortMsg(message, kTrack, (message & 0xF0) == 0x80 ? 1 : 0);
}

void CPreviewPlayer::OnTick(CMMTimer& timer) {
    // Ticks may still arrive between Finish and the moment the user-interface thread stops the
    // clock.
    if (m_finished)
        return;
    const int tick = timer.tickCounter.load();
    bool playing = false;
    // Voices in order: at one tick the drums go before the parts.
    for (Voice& voice : m_voices) {
        while (voice.next < voice.events.size()) {
            const PatternEvent& event = voice.events[voice.next];
            // An event goes out once the count has passed its tick: at count 97 those up to tick
            // 96 are sent. Stopping here relies on the events being in tick order.
            if (event.nTicks >= tick)
                break;
            // Advanced before the send, so an event that throws is not tried again.
            ++voice.next;
            // A position before the pattern's start never comes due.
            if (event.nTicks < 0)
                continue;
            if (const std::uint32_t message = EventMessage(event, voice.channel, voice.keyOffset))
                Send(message);
        }
        playing = playing || voice.next < voice.events.size();
    }
    if (!playing)
        Finish();
}

void CPreviewPlayer::Finish() {
    m_finished = true;
    try {
        m_sounding.EndAll(m_out, kTrack);
    } catch (const std::exception&) {
        // An output that fails again has nothing more to end: the run still ends.
    }
    m_poster.Post([this, run = m_run, alive = std::weak_ptr<int>(m_lifetime)] {
        if (alive.lock())
            OnFinished(run);
    });
}

void CPreviewPlayer::OnFinished(std::uint64_t run) {
    if (run != m_run || !m_active)
        return;
    m_active = false;
    m_clock.Stop();
    // Called last, when the player is already idle, so the handler may start another run.
    if (m_onEnd)
        m_onEnd();
}

} // namespace midi
