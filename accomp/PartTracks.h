#pragma once

#include "accomp/AccompanimentContext.h"
#include "model/SongEdit.h"

#include <QString>

#include <array>

class CMusicScore;

namespace midi {

class CMidiTrack;

// The accompaniment's part tracks: made, set up from the part settings,
// classified and rendered from their patterns. A part track is a song track
// whose accompaniment kind is its part (AccompanimentPart: 0 drums on channel
// 9, 1 bass 10, 2 piano 11, 3 guitar 12, 4 strings 13, 5 and 6 the extra parts
// 14 and 15); its notes are always rendered from its patterns. Changes go
// through the caller's CSongEdit. User-interface thread only.
class CPartTracks {
public:
    // The hosts and the settings outlive the part tracks.
    CPartTracks(const AccompanimentHosts& hosts, AccompanimentSettings& settings)
        : m_hosts(hosts), m_settings(settings) {}

    // The part's first track, emptied of patterns and notes as a copy for the
    // edit (undo snapshots keep what it held); else a new one on the part's
    // channel (any other number makes a piano part), told to the host. Null
    // when the song has no room.
    CMidiTrack* GetOrCreatePartTrack(CSongEdit& edit, int part);
    // A new part track appended to the live song, which the caller's edit holds,
    // with its row and the part's settings. Channel -1 chooses: 9 for the drums,
    // else the track count - 1 below 17 tracks, else none; a melodic part never
    // gets 9 but 10. Null when the song has no room.
    CMidiTrack* AddPartTrack(CSongEdit& edit, int part, int channel);
    // The same without telling the host: for a song that is not the document yet.
    CMidiTrack* AppendPartTrack(CSongWriter& song, int part, int channel);
    // For a part that is on and has a track: program at tick 0 (none counts as
    // 0), the program's instrument name, the volume (127 with maxVolume) and pan.
    int ApplyPartSettings(CSongEdit& edit, int part, bool maxVolume);
    void ApplyAllPartSettings(CSongEdit& edit, bool maxVolume);
    // One undo step: a track for every part; detached tracks become ordinary
    // tracks that keep the part's channel, program and name.
    void CreateAllPartTracks(bool detach);
    // The same within the caller's edit, which commits.
    void CreateAllPartTracks(CSongEdit& edit, bool detach);
    // The part becomes {1, the track's first program, its volume, its pan}.
    void ReadPartSettingsFromTrack(const CMidiTrack& track, int part);
    // The tracks named for the parts ("NV_DRUM" or "NV_01" ..., exact), their
    // settings read, the others' parts switched off (drums and bass stay on);
    // the visible tracks become the found ones in part order, the only ones
    // the player plays.
    void MapPartTracksByName(std::array<int, kPartCount>& indices);
    // With clear every track is ordinary; else kinds follow the first program
    // (channel 9 drums, 32..39 bass, 0..8 piano, 24..31 guitar, 48..51 strings;
    // other programs keep the kind).
    void ClassifyTracksByProgram(CSongEdit& edit, bool clear);
    // Takes every ordinary track but the tempo track out of the song.
    void RemoveOrdinaryTracks(CSongEdit& edit);
    const CMidiTrack* FindPartTrack(int part);
    int FindPartTrackIndex(int part);
    // The table name of parts 0..4; empty otherwise.
    static QString PartTrackName(int part);

    // The notes of a part track rendered again from its patterns; 0 for an
    // ordinary track. With refresh the views are refreshed.
    int RenderPartTrack(CMidiTrack& track, bool refresh);
    void RenderAllPartTracks(CSongEdit& edit);
    // The chord patterns rendered, then for parts 1..6 the part's program at tick 0.
    void RenderPartTrackWithProgram(CMidiTrack& track, int part);
    void RenderDrumPartTrack(CMidiTrack& track);

private:
    CMidiTrack* AddPartTrackTo(CSongWriter song, int part, int channel);
    void ApplySettingsTo(CMidiTrack& track, int part, bool maxVolume);
    // The generated notes go and the drum (or chord) patterns render again;
    // for a melodic part the part's program is set at tick 0.
    void RenderTrackPatterns(CMidiTrack& track, bool drums, int programPart);

    const AccompanimentHosts& m_hosts;
    AccompanimentSettings& m_settings;
};

} // namespace midi
