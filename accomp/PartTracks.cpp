// The accompaniment's part tracks.
#include "accomp/PartTracks.h"

#include "accomp/AppUtil.h"
#include "accomp/ChordManagerHost.h"
#include "accomp/PartTrackHost.h"
#include "accomp/SongAccompaniment.h"
#include "model/BarChords.h"

#include "model/MidiMessage.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "texts/LangTexts.h"

#include <algorithm>
#include <memory>

namespace midi {

namespace {

// The track names that mark a part when a song is turned into a style.
constexpr std::array<std::array<const char*, 2>, kPartCount> kPartTrackKeys = {{{"NV_DRUM", "NV_01"},
                                                                                  {"NV_BASS", "NV_02"},
                                                                                  {"NV_PIANO", "NV_03"},
                                                                                  {"NV_GUITAR", "NV_04"},
                                                                                  {"NV_STRING", "NV_05"},
                                                                                  {"NV_EX01", "NV_06"},
                                                                                  {"NV_EX02", "NV_07"}}};

// Below this track count a part track without a channel takes the count - 1.
constexpr int kChannelledTrackLimit = 17;
constexpr int kMaxVolume = 127;

bool IsPart(int part) { return part >= 0 && part < kPartCount; }

std::size_t At(int part) { return static_cast<std::size_t>(part); }

// The kind a track's first program gives it; -2 when the program says nothing.
int KindOfProgram(int channel, int program) {
    struct Range {
        int first, last, kind;
    };
    // Both ends belong to a range, and the kinds are part numbers: program 33 gives 1, program 50
    // gives 4, and program 9 lies in no range.
    static constexpr Range kRanges[] = {{32, 39, 1}, {0, 8, 2}, {24, 31, 3}, {48, 51, 4}};
    // The channel is asked before the program, because on the drum channel a program picks a drum
    // kit and not a melodic sound.
    if (channel == kPartChannels[kDrumPart])
        return kDrumPart;
    for (const Range& range : kRanges) {
        if (program >= range.first && program <= range.last)
            return range.kind;
    }
    // This cannot be -1, which is a kind itself: ClassifyTracksByProgram sets it to clear a track.
    return -2;
}

// Serves the drum and the chord list alike; each pattern is rendered at its own start tick.
template <class Pattern>
void RenderPatterns(std::vector<Pattern>& list, CMidiTrack& track, bool adaptToMode) {
    for (Pattern& pattern : list)
        pattern.RenderToTrack(track, pattern.header.nStartTick, adaptToMode);
}

} // namespace

QString CPartTracks::PartTrackName(int part) {
    return part >= 0 && part < kPartNameCount ? g_LangTexts().Row(kPartNameRow + part) : QString();
}

const CMidiTrack* CPartTracks::FindPartTrack(int part) {
    const int index = FindPartTrackIndex(part);
    return index >= 0 ? m_hosts.song->Song().GetTrack(index) : nullptr;
}

int CPartTracks::FindPartTrackIndex(int part) {
    // The qualifier is needed: inside the class the plain name finds this method, which hides the
    // free function.
    return m_hosts.song == nullptr ? -1 : midi::FindPartTrackIndex(m_hosts.song->Song(), part);
}

// Needs a host song, which AddPartTrack and GetOrCreatePartTrack check before they call.
CMidiTrack* CPartTracks::AddPartTrackTo(CSongWriter song, int part, int channel) {
    CMidiTrack* track = AppendPartTrack(song, part, channel);
    // The new track is the last one, so its index is the count after the append less one.
    if (track != nullptr)
        m_hosts.song->AddTrackRow(track, song.Read().GetTrackCount() - 1);
    return track;
}

CMidiTrack* CPartTracks::AppendPartTrack(CSongWriter& song, int part, int channel) {
    const int count = song.Read().GetTrackCount();
    // A channel of -1 asks for one to be picked. With 16 tracks a melodic part gets 15, the last
    // MIDI channel counted from 0; with 17 none is left and it stays -1.
    if (channel == -1) {
        if (part == kDrumPart)
            channel = kPartChannels[kDrumPart];
        else
            channel = count < kChannelledTrackLimit ? count - 1 : -1;
    }
    // The drum channel would play a melodic part as percussion.
    if (part != kDrumPart && channel == kPartChannels[kDrumPart])
        channel = kPartChannels[kDrumPart] + 1;
    CMusicScore::TrackPtr track = song.NewTrack();
    track->Properties().SetChannel(channel);
    track->InitNewTrack(PartTrackName(part), part);
    const int index = song.AppendTrack(track);
    if (index < 0)
        return nullptr;
    ApplySettingsTo(*track, part, m_settings.bMaxVolume != 0);
    // The local pointer ends here, so the returned one is good only as long as the song holds the
    // track.
    return track.get();
}

CMidiTrack* CPartTracks::AddPartTrack(CSongEdit& edit, int part, int channel) {
    if (m_hosts.song == nullptr)
        return nullptr;
    return AddPartTrackTo(edit.Content(), part, channel);
}

CMidiTrack* CPartTracks::GetOrCreatePartTrack(CSongEdit& edit, int part) {
    if (m_hosts.song == nullptr)
        return nullptr;
    // The index is found in the host's song but used on the edit, so the tracks of both must stand
    // in the same order.
    const int existing = FindPartTrackIndex(part);
    if (existing >= 0) {
        // The song's own track may be held by undo snapshots: empty the edit's copy.
        CMidiTrack* track = edit.Track(existing);
        track->Accompaniment().ResetPart();
        return track;
    }
    // A number outside the parts becomes the piano part, because the kind indexes the channels
    // here and the part settings later.
    const int kind = IsPart(part) ? part : kPianoPart;
    CMidiTrack* track = AddPartTrackTo(edit.Content(), kind, kPartChannels[At(kind)]);
    if (track != nullptr) {
        // Shown with the others, in the step that adds it.
        edit.Content().ShowAllTracks();
        m_hosts.song->PartTrackAdded(edit.ReadSong().GetTrackCount() - 1);
    }
    return track;
}

// The part indexes the settings without a check, so it must lie between 0 and kPartCount - 1.
void CPartTracks::ApplySettingsTo(CMidiTrack& track, int part, bool maxVolume) {
    const StyleChannelSetting& setting = m_settings.PartSettings[At(part)];
    // A negative program becomes 0, the lowest valid one.
    const int program = std::max(setting.program, 0);
    CTrackProperties& properties = track.Properties();
    properties.SetProgramAt(0, program, -1, -1);
    // The name depends on the channel as well, so the channel must be set beforehand, as
    // AppendPartTrack does.
    properties.SetName(CAppUtil::GetPartName(program, properties.GetChannel()));
    // A style channel without a volume or pan of its own (-1) leaves the
    // track's: only a controller value goes into the track.
    const int volume = maxVolume ? kMaxVolume : setting.volume;
    if (CChannelMessage::IsDataByte(volume))
        properties.SetVolume(volume, 0, {});
    if (CChannelMessage::IsDataByte(setting.pan))
        properties.SetPan(setting.pan, 0, {});
}

int CPartTracks::ApplyPartSettings(CSongEdit& edit, int part, bool maxVolume) {
    // A part that is switched off keeps its track as it is. The result is 1 only when settings
    // were applied to a track.
    if (!IsPart(part) || m_settings.PartSettings[At(part)].on == 0)
        return 0;
    const int index = FindPartTrackIndex(part);
    if (index < 0)
        return 0;
    ApplySettingsTo(*edit.Track(index), part, maxVolume);
    return 1;
}

void CPartTracks::ApplyAllPartSettings(CSongEdit& edit, bool maxVolume) {
    for (int part = 0; part < kPartCount; ++part)
        ApplyPartSettings(edit, part, maxVolume);
}

void CPartTracks::CreateAllPartTracks(bool detach) {
    if (m_hosts.song == nullptr)
        return;
    // All parts go into one edit, so a single undo step takes them back. The views are refreshed
    // only after the commit.
    CSongEdit edit = m_hosts.song->EditSong(QString());
    CreateAllPartTracks(edit, detach);
    edit.Commit();
    if (m_hosts.frame != nullptr)
        m_hosts.frame->RefreshViews();
}

void CPartTracks::CreateAllPartTracks(CSongEdit& edit, bool detach) {
    for (int part = 0; part < kPartCount; ++part) {
        CMidiTrack* track = GetOrCreatePartTrack(edit, part);
        // The kind is taken off only after the track was made for its part; -1 is also what
        // ClassifyTracksByProgram uses to clear one.
        if (track != nullptr && detach)
            track->Accompaniment().SetKind(-1);
    }
}

void CPartTracks::ReadPartSettingsFromTrack(const CMidiTrack& track, int part) {
    if (!IsPart(part))
        return;
    const CTrackProperties& properties = track.Properties();
    // The reverse of ApplySettingsTo, and it switches the part on. The values go in by position,
    // so they depend on the order of the setting's fields.
    m_settings.PartSettings[At(part)] = {1, properties.GetFirstProgram(), properties.GetVolume(), properties.GetPan(), -1, -1};
}

void CPartTracks::MapPartTracksByName(std::array<int, kPartCount>& indices) {
    indices.fill(-1);
    // Parts 0 and 1 are on even when no track bears their name; the others come on only through
    // ReadPartSettingsFromTrack. Programs, volumes and pans of parts without a track stay as they
    // were.
    for (int part = 0; part < kPartCount; ++part)
        m_settings.PartSettings[At(part)].on = part <= 1 ? 1 : 0;
    if (m_hosts.song == nullptr)
        return;
    CMusicScore& song = m_hosts.song->Song();
    for (int i = 1; i < song.GetTrackCount(); ++i) {
        const CMidiTrack& track = *song.GetTrack(i);
        const QString name = track.GetName();
        for (int part = 0; part < kPartCount; ++part) {
            const auto& keys = kPartTrackKeys[At(part)];
            if (name == QLatin1String(keys[0]) || name == QLatin1String(keys[1])) {
                // A later track replaces an earlier one: when tracks 3 and 6 both bear a bass
                // name, 6 stands in the map and its settings are the ones kept.
                indices[At(part)] = i;
                ReadPartSettingsFromTrack(track, part);
            }
        }
    }
    // The list is in part order and leaves out parts without a track: drums on track 4 and bass on
    // track 2 give 4, 2.
    std::vector<int> visible;
    for (const int index : indices) {
        if (index >= 0)
            visible.push_back(index);
    }
    m_hosts.song->PlayVisibleTracksOnly(std::move(visible));
}

void CPartTracks::ClassifyTracksByProgram(CSongEdit& edit, bool clear) {
    for (int i = 0; i < edit.ReadSong().GetTrackCount(); ++i) {
        CMidiTrack& track = *edit.Track(i);
        if (clear) {
            track.Accompaniment().SetKind(-1);
            continue;
        }
        const int kind = KindOfProgram(track.GetChannel(), track.Properties().GetFirstProgram());
        // A program that says nothing leaves the track the kind it had.
        if (kind != -2)
            track.Accompaniment().SetKind(kind);
    }
}

void CPartTracks::RemoveOrdinaryTracks(CSongEdit& edit) {
    CSongWriter song = edit.Content();
    // Goes backwards because a removal moves the later tracks down: going forwards, removing track
    // 3 would put the old track 4 in its place and skip it. Track 0 stays whatever its kind.
    for (int i = song.Read().GetTrackCount() - 1; i >= 1; --i) {
        if (!song.Read().GetTrack(i)->IsAccompaniment())
            song.RemoveTrack(i);
    }
}

void CPartTracks::RenderTrackPatterns(CMidiTrack& track, bool drums, int programPart) {
    CTrackAccompaniment& parts = track.Accompaniment();
    // Notes from an earlier rendering go first, so that rendering again replaces them and does not
    // double them.
    parts.RemoveGeneratedNotes();
    // Drum patterns are not adapted to the mode, since a drum's key picks an instrument and not a
    // pitch.
    if (drums)
        RenderPatterns(parts.GetDrumPatterns(), track, false);
    else
        RenderPatterns(parts.GetChordPatterns(), track, m_settings.AdaptToMode);
    // A programPart of -1 keeps the track's program, and so does 0, the drum part.
    if (programPart >= 1 && programPart < kPartCount)
        track.Properties().SetProgramAt(0, std::max(m_settings.PartSettings[At(programPart)].program, 0), -1, -1);
    // Comes after the patterns and the program, which both may change the events; the notation is
    // worked out last, from the normalised events.
    track.Events().Normalize();
    track.Events().UpdateNotation();
}

int CPartTracks::RenderPartTrack(CMidiTrack& track, bool refresh) {
    if (!track.IsAccompaniment())
        return 0;
    RenderTrackPatterns(track, track.Accompaniment().GetKind() == kDrumPart, -1);
    // RenderAllPartTracks passes false, so that the views are not refreshed again after each
    // track.
    if (refresh && m_hosts.frame != nullptr)
        m_hosts.frame->RefreshViews();
    return 1;
}

void CPartTracks::RenderAllPartTracks(CSongEdit& edit) {
    for (int i = 1; i < edit.ReadSong().GetTrackCount(); ++i) {
        // The kind is read from the song first, so only tracks that will be rendered are taken
        // from the edit for writing.
        if (edit.ReadSong().GetTrack(i)->IsAccompaniment())
            RenderPartTrack(*edit.Track(i), false);
    }
}

// Renders the chord patterns whatever kind the track has, and takes the program from the part's
// settings.
void CPartTracks::RenderPartTrackWithProgram(CMidiTrack& track, int part) {
    RenderTrackPatterns(track, false, part);
}

// Renders the drum patterns without asking for the track's kind, and leaves its program alone.
void CPartTracks::RenderDrumPartTrack(CMidiTrack& track) { RenderTrackPatterns(track, true, -1); }

} // namespace midi
