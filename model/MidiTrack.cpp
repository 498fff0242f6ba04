#include "model/MidiTrack.h"

#include "model/MetaMessage.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"

#include <algorithm>

namespace midi {
namespace {

std::unique_ptr<CMetaMessage> NewEndOfTrack() {
    return std::make_unique<CMetaMessage>(CMetaMessage::kEndOfTrack, nullptr, 0);
}

// The second name of the pattern that starts at the tick; the patterns are in
// start-tick order.
template <class Pattern>
QString SecondNameAt(const std::vector<Pattern>& patterns, int tick) {
    for (const Pattern& pattern : patterns) {
        if (pattern.header.nStartTick == tick)
            return pattern.strName2;
        if (pattern.header.nStartTick > tick)
            break;
    }
    return {};
}

} // namespace

CMidiTrack::CMidiTrack(CMusicScore* song) : m_song(song) {
    m_tripletGroups.SetOwner(this);
    m_events.emplace_back(NewEndOfTrack(), 0, 0);
    ApplyNotationDefaults();
}

int CMidiTrack::TicksPerQuarter() const { return m_song != nullptr ? m_song->GetPPQ() : 96; }

const SongOptions& CMidiTrack::Options() const {
    static const SongOptions kStartingOptions;
    return m_song != nullptr ? m_song->GetOptions() : kStartingOptions;
}

int CMidiTrack::StaffGap() const {
    const int scoreType = Options().scoreType;
    if (IsAccompaniment())
        return scoreType == 1 ? 60 : 0;
    if (scoreType == 0)
        return 0;
    return scoreType == 1 ? 120 : 60;
}

void CMidiTrack::ApplyNotationDefaults() {
    if (m_song != nullptr)
        m_notation.CopySettingsFrom(m_song->GetDefaultNotation());
    m_notation.ResetRowMetrics();
    m_showBarLines = 1;
    m_staffLineSpacing = 8;
    m_trackClef = -1;
    const int half = StaffGap() / 2;
    m_staffBaseline = 82 + half;
    m_staffAbove = half;
    m_staffBelow = half;
    ResetVerses();
}

void CMidiTrack::ResetVerses() { m_verses.assign(kVerseCount, LyricVerse()); }

void CMidiTrack::InitNewTrack(const QString& name, int accompanimentKind) {
    if (m_channel != -1) {
        CChannelMessage* program = nullptr;
        for (const CMidiEvent& event : m_events) {
            if (event.IsProgramChange()) {
                program = event.AsChannelMessage();
                break;
            }
        }
        if (program != nullptr)
            program->SetData1(0);
        else
            InsertEventAt(0, 0, CMidiEvent(std::make_unique<CChannelMessage>(0xC0, m_channel, 0), 0, 0));
        m_program = 0;
        RebuildProgramList();
    }
    SetPan(64, 0, {});
    SetVolume(127, 0, {});
    SetName(name);
    ResetVerses();
    m_accompanimentKind = accompanimentKind;
}

int CMidiTrack::Clear() {
    // The play list shares the events.
    ClearPlayList();
    m_events.clear();
    m_symbols.clear();
    m_notation.ReleaseFonts();
    return 1;
}

int CMidiTrack::CopyFrom(const CMidiTrack& source, bool withSymbolEvents) {
    Clear();
    for (const CMidiEvent& event : source.m_events) {
        if (withSymbolEvents || event.GetMessage()->GetSymbol() == 0)
            m_events.emplace_back(event.GetMessage()->Clone(), event.GetDelta(), event.GetTick());
    }
    Normalize();

    m_visible = source.m_visible;
    m_channel = source.m_channel;
    m_program = source.m_program;
    m_transposition = source.m_transposition;
    m_volume = source.m_volume;
    m_pan = source.m_pan;
    m_name = source.m_name;
    m_tempoTrack = source.m_tempoTrack;
    m_bankMode = source.m_bankMode;
    m_pluginSlots.CopyFrom(source.m_pluginSlots);
    m_notation.CopySettingsFrom(source.m_notation);
    m_notation.CopyRowMetricsFrom(source.m_notation);
    m_staffBaseline = source.m_staffBaseline;
    m_staffAbove = source.m_staffAbove;
    m_staffBelow = source.m_staffBelow;
    m_staffLineSpacing = source.m_staffLineSpacing;
    m_trackClef = source.m_trackClef;
    m_clefs.CopyFrom(source.m_clefs);
    m_scrollRows = source.m_scrollRows;

    m_verses = source.m_verses;
    for (const auto& symbol : source.m_symbols)
        m_symbols.push_back(symbol->Clone());
    m_drumPatterns.clear();
    m_chordPatterns.clear();
    m_accompanimentKind = source.m_accompanimentKind;
    if (m_accompanimentKind == 0)
        m_drumPatterns = source.m_drumPatterns;
    else if (m_accompanimentKind > 0)
        m_chordPatterns = source.m_chordPatterns;
    m_barRecords = source.m_barRecords;
    m_showBarLines = source.m_showBarLines;
    m_transpose.CopyFrom(source.m_transpose);
    m_tripletGroups.CopyFrom(source.m_tripletGroups);

    ClearPlayList();
    m_programList.clear();
    return 1;
}

int CMidiTrack::GetClefChange(int bar) const {
    ClefItem item;
    m_clefs.GetClefItemAt(bar, item);
    return item.change != 0 ? item.kind : -1;
}

CMetaMessage* CMidiTrack::FirstMeta(int type) const {
    for (const CMidiEvent& event : m_events) {
        if (CMetaMessage* meta = event.AsMetaMessage(); meta != nullptr && meta->GetType() == type)
            return meta;
    }
    return nullptr;
}

CChannelMessage* CMidiTrack::FirstController(int number) const {
    for (const CMidiEvent& event : m_events) {
        CChannelMessage* message = event.AsChannelMessage();
        if (message != nullptr && message->GetCommand() == 0xB0 && message->GetData1() == number)
            return message;
    }
    return nullptr;
}

QString CMidiTrack::GetName() {
    if (const CMetaMessage* meta = FirstMeta(CMetaMessage::kTrackName))
        m_name = meta->GetTrackNameText();
    return m_name;
}

int CMidiTrack::UpdateChannel() {
    m_channel = -1;
    for (const CMidiEvent& event : m_events) {
        if (event.IsNoteOn() || event.IsProgramChange()) {
            m_channel = event.GetChannel();
            break;
        }
    }
    return m_channel;
}

int CMidiTrack::GetFirstProgram() {
    m_program = -1;
    for (const CMidiEvent& event : m_events) {
        if (event.IsProgramChange()) {
            m_program = event.AsChannelMessage()->GetData1();
            break;
        }
    }
    return m_program;
}

int CMidiTrack::GetPan() {
    const CChannelMessage* pan = FirstController(CChannelMessage::kPan);
    m_pan = pan != nullptr ? pan->GetData2() : -1;
    return m_pan;
}

int CMidiTrack::GetVolume() {
    const CChannelMessage* volume = FirstController(CChannelMessage::kVolume);
    m_volume = volume != nullptr ? volume->GetData2() : -1;
    return m_volume;
}

int CMidiTrack::GetMixerSettings(MixerSettings& settings) {
    settings = {1, GetFirstProgram(), GetVolume(), GetPan()};
    return 1;
}

int CMidiTrack::IsTempoTrack() {
    m_tempoTrack = 0;
    if (m_events.empty())
        return 0;
    for (const CMidiEvent& event : m_events) {
        if (CChannelMessage::IsChannelStatus(event.GetMessage()->GetStatus()))
            return 0;
    }
    m_tempoTrack = 1;
    ApplyTempoTrackEnd();
    return 1;
}

void CMidiTrack::ApplyTempoTrackEnd() {
    if (m_tempoTrack != 1 || m_events.empty() || !m_events.back().IsEndOfTrack())
        return;
    const int previous = m_events.size() > 1 ? m_events[m_events.size() - 2].GetTick() : 0;
    m_events.back().SetTick(0);
    m_events.back().SetDelta(-previous);
}

int CMidiTrack::PrepareLoadedTrack() {
    if (IsTempoTrack() == 0) {
        GetName();
        UpdateChannel();
        GetFirstProgram();
        GetPan();
        GetVolume();
    }
    return m_tempoTrack;
}

void CMidiTrack::RebuildProgramList() {
    m_programList.clear();
    const PatchLookup* patches = m_song != nullptr ? &m_song->GetPatchLookup() : nullptr;
    for (int i = 0; i < GetEventCount(); ++i) {
        const CMidiEvent& change = m_events[static_cast<std::size_t>(i)];
        if (!change.IsProgramChange())
            continue;
        ProgramChangeInfo info;
        info.eventIndex = i;
        // The list is ordered by tick: every event of the tick follows its first one.
        int first = i;
        while (first > 0 && m_events[static_cast<std::size_t>(first - 1)].GetTick() == change.GetTick())
            --first;
        for (int j = first; j < GetEventCount() && m_events[static_cast<std::size_t>(j)].GetTick() == change.GetTick(); ++j) {
            const CMidiEvent& event = m_events[static_cast<std::size_t>(j)];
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
        if (m_song != nullptr) {
            int tickInBeat = 0;
            m_song->GetMeasureInfo().TickToMeasureBeatTick(change.GetTick(), info.bar, info.beat, tickInBeat);
        }
        m_programList.push_back(info);
    }
}

int CMidiTrack::FindProgramChangeAt(int tick) const {
    int found = -1;
    for (std::size_t i = 0; i < m_programList.size(); ++i) {
        const int at = m_events[static_cast<std::size_t>(m_programList[i].eventIndex)].GetTick();
        if (at > tick)
            break;
        found = static_cast<int>(i);
    }
    return found;
}

int CMidiTrack::FindProgramChangeInBar(int bar) const {
    for (std::size_t i = 0; i < m_programList.size(); ++i) {
        if (m_programList[i].bar == bar)
            return static_cast<int>(i);
        if (m_programList[i].bar > bar)
            break;
    }
    return -1;
}

int CMidiTrack::RemoveGeneratedNotes() {
    if (!IsAccompaniment())
        return 0;
    std::erase_if(m_events, [](const CMidiEvent& event) { return event.IsNote() || event.IsPitchBend(); });
    ApplyEndOfTrackRule(m_events);
    ClearNotation();
    return 1;
}

int CMidiTrack::ResetAccompanimentPart() {
    if (!IsAccompaniment())
        return 0;
    m_drumPatterns.clear();
    m_chordPatterns.clear();
    return RemoveGeneratedNotes();
}

QString CMidiTrack::GetPatternNameAt(int bar) const {
    if (m_song == nullptr || bar < 0 || bar >= m_song->GetMeasureInfo().GetMeasureCount())
        return {};
    const int tick = m_song->GetMeasureInfo().GetMeasure(bar).nTicks;
    return m_channel == 9 ? SecondNameAt(m_drumPatterns, tick) : SecondNameAt(m_chordPatterns, tick);
}

int CMidiTrack::SetTransposition(int semitones) {
    if (m_channel == 9) {
        m_transposition = 0;
        return 0;
    }
    if (semitones == m_transposition)
        return 0;
    const int difference = semitones - m_transposition;
    bool anyNote = false;
    for (const CMidiEvent& event : m_events) {
        if (CChannelMessage* note = event.IsNote() ? event.AsChannelMessage() : nullptr) {
            note->SetDataBytes(std::clamp(note->GetData1() + difference, 0, 127), note->GetData2());
            anyNote = true;
        }
    }
    if (!anyNote)
        return 0;
    m_transposition += difference;
    return 1;
}

void CMidiTrack::TransposeNote(int index, int semitones) {
    CNoteOnMessage* noteOn = NoteOnOf(m_events.at(static_cast<std::size_t>(index)));
    if (noteOn == nullptr)
        return;
    const int offIndex = FindNoteOff(*noteOn, index);
    if (offIndex < 0)
        return;
    CChannelMessage* noteOff = m_events[static_cast<std::size_t>(offIndex)].AsChannelMessage();
    for (CChannelMessage* message : {static_cast<CChannelMessage*>(noteOn), noteOff})
        message->SetDataBytes(std::clamp(message->GetData1() + semitones, 0, 127), message->GetData2());
    noteOn->UpdateNotationFromPitch(noteOn->GetEntryKey(), Options().spelling);
}

void CMidiTrack::UpdateNotation() {
    for (const CMidiEvent& event : m_events) {
        if (CNoteOnMessage* note = NoteOnOf(event))
            note->UpdateNotationFromPitch(note->GetDisplayKey(), Options().spelling);
    }
}

} // namespace midi
