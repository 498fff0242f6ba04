#include "accomp/ChordPlayer.h"

#include "model/MetaMessage.h"
#include "model/MidiMessage.h"
#include "platform/gui/UiPoster.h"

#include <exception>

namespace midi {
namespace {

constexpr int kMicrosPerMinute = 60000000;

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
        const int velocity = event.nType == PatternEvent::kNoteOn ? event.nData2 : 0;
        return CShortMessage::PackMessage(0x90, channel, key, velocity);
    }
    default:
        return 0;
    }
}

} // namespace

CChordPlayer::CChordPlayer(CMidiOutSink& out, platform::CUiPoster& poster) : m_out(out), m_poster(poster) {
    m_clock.GetTimer().AddListener(this);
    // A failed send ends the run as its last event would.
    m_clock.GetTimer().SetErrorHandler([this](const std::string&) { Finish(); });
}

CChordPlayer::~CChordPlayer() {
    m_clock.GetTimer().Stop();
    m_clock.GetTimer().RemoveListener(this);
}

int CChordPlayer::PatternTempo(const CChordBase& pattern) {
    const int bpm = pattern.header.nTempo;
    return bpm > 0 ? kMicrosPerMinute / bpm : CTickGenerator::kDefaultTempo;
}

bool CChordPlayer::Play(const CChordBase& pattern, int channel, int keyOffset) {
    if (pattern.ArrDatas.empty())
        return false;
    Stop();
    m_events = pattern.ArrDatas;
    m_next = 0;
    m_channel = channel;
    m_keyOffset = keyOffset;
    m_finished = false;
    ++m_run;
    m_active = true;
    m_clock.Reset(kTicksPerQuarter, 0);
    m_clock.SetTempo(PatternTempo(pattern), 1);
    return m_clock.Start();
}

void CChordPlayer::Stop() {
    m_active = false;
    m_clock.Stop();
    m_sounding.EndAll(m_out, kTrack);
}

void CChordPlayer::AllNotesOff() { m_sounding.EndAll(m_out, kTrack); }

void CChordPlayer::SetHold(int hold) {
    m_hold = hold;
    if (hold != 0)
        AllNotesOff();
}

void CChordPlayer::EchoInputMessage(const CMidiMessage& message) {
    if (message.GetKind() == CMidiMessage::Kind::kMeta) {
        const auto& meta = static_cast<const CMetaMessage&>(message);
        if (meta.GetType() == CMetaMessage::kTempo && meta.GetTempo() > 0)
            m_clock.SetTempo(static_cast<int>(meta.GetTempo()), 1);
        return;
    }
    if (!message.IsChannelKind())
        return;
    const std::uint32_t packed = static_cast<const CShortMessage&>(message).GetPacked();
    const std::uint32_t status = packed & 0xF0;
    const int data1 = static_cast<int>((packed >> 8) & 0x7F);
    const int data2 = static_cast<int>((packed >> 16) & 0x7F);
    if (status == 0x90 || status == 0x80) {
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

void CChordPlayer::Send(std::uint32_t message) {
    m_sounding.Note(message);
    m_out.SendShortMsg(message, kTrack, (message & 0xF0) == 0x80 ? 1 : 0);
}

void CChordPlayer::OnTick(CMMTimer& timer) {
    if (m_finished)
        return;
    const int tick = timer.tickCounter.load();
    while (m_next < m_events.size()) {
        const PatternEvent& event = m_events[m_next];
        if (event.nTicks >= tick)
            return;
        ++m_next;
        // A position before the pattern's start never comes due.
        if (event.nTicks < 0)
            continue;
        if (const std::uint32_t message = EventMessage(event, m_channel, m_keyOffset))
            Send(message);
    }
    Finish();
}

void CChordPlayer::Finish() {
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

void CChordPlayer::OnFinished(std::uint64_t run) {
    if (run != m_run || !m_active)
        return;
    m_active = false;
    m_clock.Stop();
    if (m_onEnd)
        m_onEnd();
}

} // namespace midi
