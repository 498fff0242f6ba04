#pragma once

#include "model/MidiOutSink.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace midi {

class CChannelMessage;
class CMidiTrack;
class CTrackEvents;

// One program change of a track, with the bank selects at its tick.
struct ProgramChangeInfo {
    std::int32_t eventIndex = 0;
    std::int32_t instrument = -1;
    std::int32_t program = 0;
    std::int32_t bankMsb = -1;
    std::int32_t bankLsb = -1;
    std::int32_t bar = 0;
    std::int32_t beat = 0;

    friend bool operator==(const ProgramChangeInfo&, const ProgramChangeInfo&) = default;
};

// The name of an instrument: a program change's entry of the instrument table
// (-1 for none), its program and the bank mode of its track.
using PatchNamer = std::function<QString(int instrument, int program, int bankMode)>;

// What the mixer shows of a track.
struct MixerSettings {
    std::int32_t enabled = 1;
    std::int32_t program = -1;
    std::int32_t volume = -1;
    std::int32_t pan = -1;
};

// A track's channel, name, instrument and mixer values, kept in the header
// events of its edit list: each cached value is recomputed from the events,
// and each setter writes the events. Also whether the track is a tempo track,
// its transposition in semitones and its program list.
class CTrackProperties {
public:
    CTrackProperties(CTrackEvents& events, const CMidiTrack& track);
    CTrackProperties(const CTrackProperties&) = delete;
    CTrackProperties& operator=(const CTrackProperties&) = delete;

    // The source's values; the program list is left empty.
    void CopyFrom(const CTrackProperties& source);
    // A new track's header: program 0 on its channel (when it has one), centred
    // pan, full volume and the name.
    void InitNewTrack(const QString& name);

    // Cached values, each recomputed from the edit list.
    QString GetName() const;
    int UpdateChannel();
    int GetFirstProgram() const;
    int GetPan() const;
    int GetVolume() const;
    int GetMixerSettings(MixerSettings& settings) const;
    // A track of meta and system-exclusive events alone is a tempo track: it is
    // flagged so and ends as the rule below says.
    int IsTempoTrack();
    // Whether the track holds events, none of them a channel message: what
    // IsTempoTrack finds, without flagging or changing the track.
    bool HoldsTempoTrackEvents() const;
    // The one rule for a tempo track's End of Track wherever a song is read or
    // prepared: it stands at tick 0 whatever the track holds, its delta leading
    // back from the event before it, so that a song and its export read back
    // alike. A track not flagged as a tempo track is left as it is.
    void ApplyTempoTrackEnd();
    int PrepareLoadedTrack();

    int GetChannel() const { return m_channel; }
    // Stores the cached channel without touching the messages.
    void SetChannel(int channel) { m_channel = channel; }
    // Puts a track without a channel on one (10 for 9, at most 15) with all its
    // messages; 0 when the track has a channel or the channel is negative.
    int AssignChannel(int channel);
    // Moves every channel message to the channel (0..15), which becomes the
    // track's; 0 for another number, which changes nothing.
    int SetChannelOfEvents(int channel);
    // The channel for messages the track makes itself: its own, or 0 until it has one.
    int MessageChannel() const { return m_channel >= 0 ? m_channel : 0; }
    int GetProgram() const { return m_program; }
    int GetTempoTrackFlag() const { return m_tempoTrack; }
    int GetBankMode() const { return m_bankMode; }
    void SetBankMode(int mode) { m_bankMode = mode; }

    int SetName(const QString& name);
    // The controller is sent to the preview's port at once when it has one.
    int SetPan(int value, int position, const MidiPreview& preview);
    int SetVolume(int value, int position, const MidiPreview& preview);
    CChannelMessage* SetProgramAt(int tick, int program, int bankMsb, int bankLsb);
    int DeleteProgramChangesAt(int tick);

    // Transposition: moves every note by the difference to the target; returns 1
    // when notes changed. A percussion track (channel 9) is never transposed.
    int GetTransposition() const { return m_transposition; }
    int SetTransposition(int semitones);

    // Program list; in bank mode 1 the song's patch lookup gives the instruments.
    void RebuildProgramList() { m_programList = MakeProgramList(); }
    // Whether the list is the one the events, the bar grid and the patch lookup give.
    bool IsProgramListCurrent() const { return MakeProgramList() == m_programList; }
    const std::vector<ProgramChangeInfo>& GetProgramList() const { return m_programList; }
    // The instrument name of the program list's entry; empty outside the list.
    QString GetProgramName(int index, const PatchNamer& namer) const;
    int FindProgramChangeAt(int tick) const;
    int FindProgramChangeInBar(int bar) const;

private:
    int SetController(int number, int value, int position, const MidiPreview& preview);

    CTrackEvents& m_events;
    const CMidiTrack& m_track;
    std::int32_t m_channel = -1;
    mutable std::int32_t m_program = -1;
    std::int32_t m_tempoTrack = 0;
    std::int32_t m_transposition = 0;
    mutable std::int32_t m_volume = -1;
    mutable std::int32_t m_pan = -1;
    std::int32_t m_bankMode = 0;
    // The last name read, kept for a track whose name event went.
    mutable QString m_name;
    std::vector<ProgramChangeInfo> MakeProgramList() const;

    std::vector<ProgramChangeInfo> m_programList;
};

} // namespace midi
