/*
 * Reads a track's channel, program, volume, pan and name out of its event list and writes changes
 * back into that list, keeping the last results in member fields. Getters such as GetPan scan the
 * events and refresh the cache even though they are const, while accessors such as GetChannel
 * return the cached value as it stands. PrepareLoadedTrack fills the caches after a load. The
 * program list is a snapshot holding indexes into the event list, so it has to be rebuilt after
 * events move before the Find methods use it.
 */
#include "model/TrackProperties.h"

#include "model/MeasureInfo.h"
#include "model/MetaMessage.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/TrackEvents.h"

#include <algorithm>
#include <memory>

namespace midi {

CTrackProperties::CTrackProperties(CTrackEvents& events, const CMidiTrack& track) : m_events(events), m_track(track) {}

// Copies the cached values only: m_events and m_track stay bound to this object's own track. The
// program list is dropped because its entries index the source's events, so the caller rebuilds it
// once this track has its own.
void CTrackProperties::CopyFrom(const CTrackProperties& source) {
    m_channel = source.m_channel;
    m_program = source.m_program;
    m_transposition = source.m_transposition;
    m_volume = source.m_volume;
    m_pan = source.m_pan;
    m_name = source.m_name;
    m_tempoTrack = source.m_tempoTrack;
    m_bankMode = source.m_bankMode;
    m_programList.clear();
}

// Reuses an existing first program change by setting its program to 0, and inserts one only when
// there is none. Pan, volume and name then each go in at index 0 when they are new, so a list
// holding just its end event finishes as name, volume, pan, program, end.
void CTrackProperties::InitNewTrack(const QString& name) {
    if (m_channel != -1) {
        CChannelMessage* program = nullptr;
        for (const CMidiEvent& event : m_events.List()) {
            if (event.IsProgramChange()) {
                program = event.AsChannelMessage();
                break;
            }
        }
        if (program != nullptr)
            program->SetData1(0);
        else
            m_events.InsertEventAt(0, 0, CMidiEvent(std::make_unique<CChannelMessage>(0xC0, m_channel, 0), 0, 0));
        m_program = 0;
        RebuildProgramList();
    }
    SetPan(64, 0, {});
    SetVolume(127, 0, {});
    SetName(name);
}

QString CTrackProperties::GetName() const {
    if (const CMetaMessage* meta = m_events.FirstMeta(CMetaMessage::kTrackName))
        m_name = meta->GetTrackNameText();
    return m_name;
}

// The first note on or program change decides. Controllers are not considered, so a track holding
// only those gets -1.
int CTrackProperties::UpdateChannel() {
    m_channel = -1;
    for (const CMidiEvent& event : m_events.List()) {
        if (event.IsNoteOn() || event.IsProgramChange()) {
            m_channel = event.GetChannel();
            break;
        }
    }
    return m_channel;
}

int CTrackProperties::GetFirstProgram() const {
    m_program = -1;
    for (const CMidiEvent& event : m_events.List()) {
        if (event.IsProgramChange()) {
            m_program = event.AsChannelMessage()->GetData1();
            break;
        }
    }
    return m_program;
}

// Yields -1, in the cache too, when the track has no pan controller, so callers can tell a missing
// value from pan 0.
int CTrackProperties::GetPan() const {
    const CChannelMessage* pan = m_events.FirstController(CChannelMessage::kPan);
    m_pan = pan != nullptr ? pan->GetData2() : -1;
    return m_pan;
}

int CTrackProperties::GetVolume() const {
    const CChannelMessage* volume = m_events.FirstController(CChannelMessage::kVolume);
    m_volume = volume != nullptr ? volume->GetData2() : -1;
    return m_volume;
}

int CTrackProperties::GetMixerSettings(MixerSettings& settings) const {
    settings = {1, GetFirstProgram(), GetVolume(), GetPan()};
    return 1;
}

// The empty check is needed because none_of is true for an empty list. A list holding only an End
// of Track does count as a tempo track.
bool CTrackProperties::HoldsTempoTrackEvents() const {
    const EventList& events = m_events.List();
    return !events.empty() && std::none_of(events.begin(), events.end(), [](const CMidiEvent& event) {
        return CChannelMessage::IsChannelStatus(event.GetMessage()->GetStatus());
    });
}

int CTrackProperties::IsTempoTrack() {
    m_tempoTrack = HoldsTempoTrackEvents() ? 1 : 0;
    if (m_tempoTrack == 0)
        return 0;
    // The flag must be set before this call, which does nothing while m_tempoTrack is not 1.
    ApplyTempoTrackEnd();
    return 1;
}

void CTrackProperties::ApplyTempoTrackEnd() {
    EventList& events = m_events.List();
    if (m_tempoTrack != 1 || events.empty() || !events.back().IsEndOfTrack())
        return;
    // With the event before the end at tick 960, the end gets tick 0 and delta -960; a lone end
    // event gets delta 0.
    const int previous = events.size() > 1 ? events[events.size() - 2].GetTick() : 0;
    events.back().SetTick(0);
    events.back().SetDelta(-previous);
}

int CTrackProperties::PrepareLoadedTrack() {
    // The getters below run for their effect on the caches; their results are ignored. A tempo
    // track skips them and keeps its cached values.
    if (IsTempoTrack() == 0) {
        GetName();
        UpdateChannel();
        GetFirstProgram();
        GetPan();
        GetVolume();
    }
    return m_tempoTrack;
}

int CTrackProperties::AssignChannel(int channel) {
    if (channel < 0 || m_channel != -1)
        return 0;
    // Channel 9 is percussion, so it is passed over: 9 gives 10, 12 stays 12 and 20 gives 15.
    // SetChannelOfEvents, in contrast, accepts 9.
    m_channel = channel == 9 ? 10 : std::min(channel, 15);
    SetChannelOfMessages(m_channel, m_events.List());
    return 1;
}

int CTrackProperties::SetChannelOfEvents(int channel) {
    if (channel < 0 || channel > 15)
        return 0;
    m_channel = channel;
    SetChannelOfMessages(channel, m_events.List());
    return 1;
}

int CTrackProperties::SetName(const QString& name) {
    if (CMetaMessage* trackName = m_events.FirstMeta(CMetaMessage::kTrackName))
        trackName->SetAnsiText(name);
    else
        m_events.InsertEventAt(0, 0, CMidiEvent(CMetaMessage::CreateText(CMetaMessage::kTrackName, name), 0, 0));
    m_name = name;
    return 1;
}

int CTrackProperties::SetController(int number, int value, int position, const MidiPreview& preview) {
    CChannelMessage* controller = m_events.FirstController(number);
    if (controller != nullptr) {
        controller->SetData1(number);
        controller->SetData2(value);
    } else {
        auto message = std::make_unique<CChannelMessage>(0xB0, MessageChannel(), number, value);
        // Taken before std::move empties the pointer, so that the message can still be sent below.
        controller = message.get();
        // Capping the index at Count() - 1 puts the new event ahead of the last one: with three
        // events, position 5 becomes 2.
        m_events.InsertEventAt(std::min(position, m_events.Count() - 1), 0, CMidiEvent(std::move(message), 0, 0));
    }
    if (preview.port != nullptr)
        controller->Send(*preview.port, preview.track);
    return 1;
}

int CTrackProperties::SetPan(int value, int position, const MidiPreview& preview) {
    // Positions up to 3 are used as given; 4 or more falls back to 2. It matters only when the
    // controller has to be inserted.
    SetController(CChannelMessage::kPan, value, position < 4 ? position : 2, preview);
    m_pan = value;
    return 1;
}

int CTrackProperties::SetVolume(int value, int position, const MidiPreview& preview) {
    SetController(CChannelMessage::kVolume, value, position < 3 ? position : 1, preview);
    m_volume = value;
    return 1;
}

int CTrackProperties::DeleteProgramChangesAt(int tick) {
    const EventList& events = m_events.List();
    // Runs backwards so that a deletion does not shift the indexes still to be visited. It starts
    // at Count() - 2, so the last event of the list is never tested or removed.
    for (int i = m_events.Count() - 2; i >= 0; --i) {
        const CMidiEvent& event = events[static_cast<std::size_t>(i)];
        if (event.GetTick() == tick &&
            (event.IsProgramChange() || event.IsBankSelectMsb() || event.IsBankSelectLsb()))
            m_events.DeleteEvent(i, 0);
    }
    return 1;
}

CChannelMessage* CTrackProperties::SetProgramAt(int tick, int program, int bankMsb, int bankLsb) {
    DeleteProgramChangesAt(tick);
    // Looked up after the deletion, which may have shifted the indexes.
    int index = m_events.FindEventIndex(tick, 0);
    // Keeps a leading track name first in the list.
    if (tick == 0 && m_events.Count() > 1 && m_events.List().front().IsTrackName())
        index = 1;
    if (m_bankMode == 1 && bankMsb != -1 && bankLsb != -1) {
        m_events.InsertEventAt(index, tick,
                               CMidiEvent(std::make_unique<CChannelMessage>(0xB0, MessageChannel(), CChannelMessage::kBankSelectMsb, bankMsb), 0, tick));
        m_events.InsertEventAt(index + 1, tick,
                               CMidiEvent(std::make_unique<CChannelMessage>(0xB0, MessageChannel(), CChannelMessage::kBankSelectLsb, bankLsb), 0, tick));
        // A bank select takes effect with the program change that follows it, so the program goes
        // last: from index 1, MSB lands at 1, LSB at 2 and the program at 3.
        index += 2;
    }
    auto message = std::make_unique<CChannelMessage>(0xC0, MessageChannel(), program);
    CChannelMessage* result = message.get();
    m_events.InsertEventAt(index, tick, CMidiEvent(std::move(message), 0, tick));
    return result;
}

int CTrackProperties::SetTransposition(int semitones) {
    if (m_channel == 9) {
        m_transposition = 0;
        return 0;
    }
    if (semitones == m_transposition)
        return 0;
    // Notes already carry the current transposition, so only the difference is applied: going from
    // 2 to 5 shifts by 3. If the shift reports no change, the stored value stays as it was.
    const int difference = semitones - m_transposition;
    if (!m_events.ShiftAllPitches(difference))
        return 0;
    m_transposition += difference;
    return 1;
}

QString CTrackProperties::GetProgramName(int index, const PatchNamer& namer) const {
    if (index < 0 || index >= static_cast<int>(m_programList.size()) || !namer)
        return {};
    const ProgramChangeInfo& entry = m_programList[static_cast<std::size_t>(index)];
    return namer(entry.instrument, entry.program, m_bankMode);
}

std::vector<ProgramChangeInfo> CTrackProperties::MakeProgramList() const {
    std::vector<ProgramChangeInfo> list;
    const EventList& events = m_events.List();
    const int count = m_events.Count();
    const CMusicScore* song = m_track.GetSong();
    const PatchLookup* patches = song != nullptr ? &song->GetPatchLookup() : nullptr;
    for (int i = 0; i < count; ++i) {
        const CMidiEvent& change = events[static_cast<std::size_t>(i)];
        if (!change.IsProgramChange())
            continue;
        ProgramChangeInfo info;
        info.eventIndex = i;
        // The list is ordered by tick: every event of the tick follows its first one.
        int first = i;
        while (first > 0 && events[static_cast<std::size_t>(first - 1)].GetTick() == change.GetTick())
            --first;
        // Scans the whole tick, so bank selects placed after the program change count too. When a
        // tick holds several program changes, each gets its own entry, but all of them show the
        // last one's program.
        for (int j = first; j < count && events[static_cast<std::size_t>(j)].GetTick() == change.GetTick(); ++j) {
            const CMidiEvent& event = events[static_cast<std::size_t>(j)];
            if (event.IsProgramChange())
                info.program = event.AsChannelMessage()->GetData1();
            else if (event.IsBankSelectMsb())
                info.bankMsb = event.AsChannelMessage()->GetData2();
            else if (event.IsBankSelectLsb())
                info.bankLsb = event.AsChannelMessage()->GetData2();
        }
        info.instrument = m_bankMode == 1 && patches != nullptr && *patches
                              ? (*patches)(info.program, info.bankMsb, info.bankLsb)
                              : -1;
        if (song != nullptr) {
            int tickInBeat = 0;
            song->GetMeasureInfo().TickToMeasureBeatTick(change.GetTick(), info.bar, info.beat, tickInBeat);
        }
        list.push_back(info);
    }
    return list;
}

// Finds the last entry at or before the tick: with changes at 0, 480 and 960, tick 700 gives 1,
// and a tick before the first change gives -1. Ticks are read through eventIndex, so the list must
// match the current events.
int CTrackProperties::FindProgramChangeAt(int tick) const {
    const EventList& events = m_events.List();
    int found = -1;
    for (std::size_t i = 0; i < m_programList.size(); ++i) {
        const int at = events[static_cast<std::size_t>(m_programList[i].eventIndex)].GetTick();
        if (at > tick)
            break;
        found = static_cast<int>(i);
    }
    return found;
}

// Gives the first entry in exactly that bar, from the bars stored at the last rebuild: for bars 1,
// 3, 3, bar 3 gives 1 and bar 2 gives -1.
int CTrackProperties::FindProgramChangeInBar(int bar) const {
    for (std::size_t i = 0; i < m_programList.size(); ++i) {
        if (m_programList[i].bar == bar)
            return static_cast<int>(i);
        if (m_programList[i].bar > bar)
            break;
    }
    return -1;
}

} // namespace midi
