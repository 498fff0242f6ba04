// The accompaniment engine's part tracks and the patterns placed at bars.
#include "accomp/AppUtil.h"
#include "accomp/ChordManager.h"
#include "accomp/PartTrackUtil.h"
#include "accomp/SongAccompaniment.h"
#include "model/BarChords.h"

#include "model/MeasureInfo.h"
#include "model/MidiMessage.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "texts/LangTexts.h"

#include <algorithm>
#include <memory>

namespace midi {

using parttracks::BarStartTick;
using parttracks::BeatTick;
using parttracks::PlacePattern;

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
// The top of the MIDI data byte range; ApplySettingsTo writes it in place of a part's own volume
// when full volume is asked for.
constexpr int kMaxVolume = 127;

bool IsPart(int part) { return part >= 0 && part < kPartCount; }

// The cast checks nothing: -1 would turn into a huge index. Callers must hold a part from 0 to
// kPartCount - 1.
std::size_t At(int part) { return static_cast<std::size_t>(part); }

// The kind a track's first program gives it; -2 when the program says nothing.
int KindOfProgram(int channel, int program) {
    struct Range {
        int first, last, kind;
    };
    static constexpr Range kRanges[] = {{32, 39, 1}, {0, 8, 2}, {24, 31, 3}, {48, 51, 4}};
    // The channel is asked before the program, because a program on the drum channel selects a
    // kit: program 0 there is drums, not kind 2.
    if (channel == kPartChannels[kDrumPart])
        return kDrumPart;
    // Both ends of a range count: program 39 gives kind 1 and program 8 gives kind 2, while 9 lies
    // in no range and falls through to -2.
    for (const Range& range : kRanges) {
        if (program >= range.first && program <= range.last)
            return range.kind;
    }
    return -2;
}

// Erases the first pattern that starts exactly at the tick, at most one, and leaves the others in
// order. The notes already rendered from it stay until the track is rendered again.
template <class Pattern>
bool ErasePatternAt(std::vector<Pattern>& list, int barTick) {
    const auto at = std::find_if(list.begin(), list.end(),
                                 [barTick](const Pattern& each) { return each.header.nStartTick == barTick; });
    if (at == list.end())
        return false;
    list.erase(at);
    return true;
}

// Adds the notes of each pattern at that pattern's own start tick. Nothing is cleared here, so
// RenderTrackPatterns removes the earlier generated notes first.
template <class Pattern>
void RenderPatterns(std::vector<Pattern>& list, CMidiTrack& track, bool adaptToMode) {
    for (Pattern& pattern : list)
        pattern.RenderToTrack(track, pattern.header.nStartTick, adaptToMode);
}

} // namespace

std::array<StyleChannelSetting, kPartCount> CChordManager::DefaultPartSettings() {
    std::array<StyleChannelSetting, kPartCount> settings;
    for (int part = 0; part < kPartCount; ++part)
        settings[At(part)] = DefaultPartSetting(part);
    return settings;
}

// The texts stand in consecutive rows of the language table, so a position in the result is also
// the category's offset from kStyleCategoryRow.
std::vector<QString> CChordManager::StyleCategoryTexts() {
    std::vector<QString> categories;
    for (int i = 0; i < kStyleCategoryCount; ++i)
        categories.push_back(g_LangTexts().Row(kStyleCategoryRow + i));
    return categories;
}

// The bound is kPartNameCount, the number of name rows, not kPartCount; a part outside it gets a
// null string.
QString CChordManager::PartTrackName(int part) {
    return part >= 0 && part < kPartNameCount ? g_LangTexts().Row(kPartNameRow + part) : QString();
}

CMidiTrack* CChordManager::FindPartTrack(int part) {
    const int index = FindPartTrackIndex(part);
    // An index of 0 or more also proves that m_songHost is set, since FindPartTrackIndex answers
    // -1 without one. The pointer leads into the host's own song; changes made under an edit go
    // through CSongEdit::Track with the index instead.
    return index >= 0 ? m_songHost->Song().GetTrack(index) : nullptr;
}

int CChordManager::FindPartTrackIndex(int part) {
    // The midi:: qualifier is needed: inside the class the member of the same name hides the free
    // function that does the search.
    return m_songHost == nullptr ? -1 : midi::FindPartTrackIndex(m_songHost->Song(), part);
}

// Uses m_songHost without a test, so callers check it first. The new track is the last one, hence
// the row index of count - 1.
CMidiTrack* CChordManager::AddPartTrackTo(CMusicScore& song, int part, int channel) {
    CMidiTrack* track = AppendPartTrack(song, part, channel);
    if (track != nullptr)
        m_songHost->AddTrackRow(track, song.GetTrackCount() - 1);
    return track;
}

CMidiTrack* CChordManager::AppendPartTrack(CMusicScore& song, int part, int channel) {
    // The count is taken before the new track goes in. With 5 tracks a melodic part that asks for
    // a channel with -1 gets channel 4, with 16 it gets 15, the last MIDI channel counted from
    // zero; from 17 on the channel stays -1.
    const int count = song.GetTrackCount();
    if (channel == -1) {
        if (part == kDrumPart)
            channel = kDrumChannel;
        else
            channel = count < kChannelledTrackLimit ? count - 1 : -1;
    }
    // The drum channel would play a melodic part as percussion.
    if (part != kDrumPart && channel == kDrumChannel)
        channel = kDrumChannel + 1;
    auto track = std::make_shared<CMidiTrack>(&song);
    // The channel has to be set before ApplySettingsTo runs, because the track's name is made from
    // the program and this channel.
    track->Properties().SetChannel(channel);
    track->InitNewTrack(PartTrackName(part), part);
    const int index = song.AppendTrack(track);
    if (index < 0)
        return nullptr;
    // Settings go in only once the song has accepted the track; a refused track is dropped with
    // the local shared pointer. The caller gets a plain pointer and does not own the track.
    ApplySettingsTo(*track, part, bMaxVolume != 0);
    return track.get();
}

// Appends straight to the host's song: no CSongEdit is opened and nothing is committed here.
CMidiTrack* CChordManager::AddPartTrack(int part, int channel) {
    if (m_songHost == nullptr)
        return nullptr;
    return AddPartTrackTo(m_songHost->Song(), part, channel);
}

// Looks the part up in the host's song and takes the track with the same index from the edit, so
// both must list their tracks in the same order. The caller commits the edit.
CMidiTrack* CChordManager::GetOrCreatePartTrack(CSongEdit& edit, int part) {
    if (m_songHost == nullptr)
        return nullptr;
    const int existing = FindPartTrackIndex(part);
    if (existing >= 0) {
        // The song's own track may be held by undo snapshots: empty the edit's copy.
        CMidiTrack* track = edit.Track(existing);
        track->Accompaniment().ResetPart();
        return track;
    }
    // A part number out of range creates a piano part. The part's fixed channel is passed on, so
    // the choice by track count applies only where that entry is -1.
    const int kind = IsPart(part) ? part : kPianoPart;
    CMidiTrack* track = AddPartTrackTo(edit.Song(), kind, kPartChannels[At(kind)]);
    if (track != nullptr)
        m_songHost->PartTrackAdded(edit.ReadSong().GetTrackCount() - 1);
    return track;
}

void CChordManager::ApplySettingsTo(CMidiTrack& track, int part, bool maxVolume) {
    const StyleChannelSetting& setting = PartSettings[At(part)];
    // A setting without a program (-1) falls back to program 0, as a negative number cannot be
    // sent as a program change.
    const int program = std::max(setting.program, 0);
    CTrackProperties& properties = track.Properties();
    properties.SetProgramAt(0, program, -1, -1);
    properties.SetName(CAppUtil::GetPartName(program, properties.GetChannel()));
    // A style channel without a volume or pan of its own (-1) leaves the
    // track's: only a controller value goes into the track.
    const int volume = maxVolume ? kMaxVolume : setting.volume;
    if (CChannelMessage::IsDataByte(volume))
        properties.SetVolume(volume, 0, {});
    if (CChannelMessage::IsDataByte(setting.pan))
        properties.SetPan(setting.pan, 0, {});
}

// Returns 1 when the settings were written and 0 when the part is out of range, switched off or
// has no track. The checks come before edit.Track, so a skipped part leaves the edit untouched.
int CChordManager::ApplyPartSettings(CSongEdit& edit, int part, bool maxVolume) {
    if (!IsPart(part) || PartSettings[At(part)].on == 0)
        return 0;
    const int index = FindPartTrackIndex(part);
    if (index < 0)
        return 0;
    ApplySettingsTo(*edit.Track(index), part, maxVolume);
    return 1;
}

void CChordManager::ApplyAllPartSettings(CSongEdit& edit, bool maxVolume) {
    for (int part = 0; part < kPartCount; ++part)
        ApplyPartSettings(edit, part, maxVolume);
}

void CChordManager::CreateAllPartTracks(bool detach) {
    if (m_songHost == nullptr)
        return;
    // One edit spans all parts, so they are committed together. The views are refreshed only after
    // the commit.
    CSongEdit edit = m_songHost->EditSong(QString());
    CreateAllPartTracks(edit, detach);
    edit.Commit();
    if (m_host != nullptr)
        m_host->RefreshViews();
}

// Part tracks that already exist are reset rather than kept. With detach each track ends as an
// ordinary one, kind -1, after it has been created or emptied.
void CChordManager::CreateAllPartTracks(CSongEdit& edit, bool detach) {
    for (int part = 0; part < kPartCount; ++part) {
        CMidiTrack* track = GetOrCreatePartTrack(edit, part);
        if (track != nullptr && detach)
            track->Accompaniment().SetKind(-1);
    }
}

void CChordManager::ReadPartSettingsFromTrack(CMidiTrack& track, int part) {
    if (!IsPart(part))
        return;
    CTrackProperties& properties = track.Properties();
    // The part is switched on with what the track holds. A negative first program is stored as
    // read and becomes 0 only when ApplySettingsTo uses it.
    PartSettings[At(part)] = {1, properties.GetFirstProgram(), properties.GetVolume(), properties.GetPan(), -1, -1};
}

void CChordManager::MapPartTracksByName(std::array<int, kPartCount>& indices) {
    indices.fill(-1);
    // Parts 0 and 1 start switched on even if no track is found for them; the others come on only
    // through a matching track. This reset happens even without a song host.
    for (int part = 0; part < kPartCount; ++part)
        PartSettings[At(part)].on = part <= 1 ? 1 : 0;
    if (m_songHost == nullptr)
        return;
    CMusicScore& song = m_songHost->Song();
    // Track 0 is left out of the search, as it is when part tracks are rendered or ordinary tracks
    // removed.
    for (int i = 1; i < song.GetTrackCount(); ++i) {
        CMidiTrack& track = *song.GetTrack(i);
        const QString name = track.GetName();
        for (int part = 0; part < kPartCount; ++part) {
            const auto& keys = kPartTrackKeys[At(part)];
            // The whole name must match, including case. When two tracks carry a key of the same
            // part, the later one wins both the index and the settings.
            if (name == QLatin1String(keys[0]) || name == QLatin1String(keys[1])) {
                indices[At(part)] = i;
                ReadPartSettingsFromTrack(track, part);
            }
        }
    }
    // The list follows part order, not track order: the first part on track 4 and the second on
    // track 2 give 4, 2. Parts without a track are left out.
    std::vector<int> visible;
    for (const int index : indices) {
        if (index >= 0)
            visible.push_back(index);
    }
    song.SetVisibleTracks(std::move(visible));
    // The visible list must be in place first, since playback is narrowed to it.
    m_songHost->PlayVisibleTracksOnly();
}

void CChordManager::ClassifyTracksByProgram(CSongEdit& edit, bool clear) {
    for (int i = 0; i < edit.ReadSong().GetTrackCount(); ++i) {
        CMidiTrack& track = *edit.Track(i);
        if (clear) {
            track.Accompaniment().SetKind(-1);
            continue;
        }
        const int kind = KindOfProgram(track.GetChannel(), track.Properties().GetFirstProgram());
        // A track whose program says nothing keeps the kind it had; a call with clear beforehand
        // is what gives every track a fresh start at -1.
        if (kind != -2)
            track.Accompaniment().SetKind(kind);
    }
}

void CChordManager::RemoveOrdinaryTracks(CSongEdit& edit) {
    CMusicScore& song = edit.Song();
    // Runs from the end because a removal shifts the later tracks down: going forward, removing
    // track 3 would move track 4 into its place and skip it. Track 0 is never removed.
    for (int i = song.GetTrackCount() - 1; i >= 1; --i) {
        if (!song.GetTrack(i)->IsAccompaniment())
            song.RemoveTrack(i);
    }
}

// Gives the index of the first pattern that starts at or after the bar, or the list size when all
// start earlier; -1 means an ordinary track or one without a song. With patterns at ticks 0, 1920
// and 3840, a bar at 1920 gives 1 and a bar at 5760 gives 3. This relies on the list being in
// ascending order of start ticks. The exact flag is only ever set to 1, so the caller must pass it
// in as 0.
int CChordManager::FindPatternAtBar(const CMidiTrack& track, int bar, int, int& exact) const {
    const CTrackAccompaniment& parts = track.Accompaniment();
    if (!parts.IsAccompaniment() || track.GetSong() == nullptr)
        return -1;
    const int barTick = BarStartTick(*track.GetSong(), bar);
    const auto find = [&](const auto& list) {
        const auto at = std::find_if(list.begin(), list.end(),
                                     [barTick](const auto& each) { return each.header.nStartTick >= barTick; });
        if (at != list.end() && at->header.nStartTick == barTick)
            exact = 1;
        return static_cast<int>(at - list.begin());
    };
    return parts.GetKind() == kDrumPart ? find(parts.GetDrumPatterns()) : find(parts.GetChordPatterns());
}

// The common path of all rendering: old generated notes out, patterns in, then an optional program
// change. The caller chooses the pattern list through drums; the track's kind is not consulted
// here. Only chord patterns follow the AdaptToMode setting.
void CChordManager::RenderTrackPatterns(CMidiTrack& track, bool drums, int programPart) {
    CTrackAccompaniment& parts = track.Accompaniment();
    // Without this step a second rendering would add the same notes again on top of the first.
    parts.RemoveGeneratedNotes();
    if (drums)
        RenderPatterns(parts.GetDrumPatterns(), track, false);
    else
        RenderPatterns(parts.GetChordPatterns(), track, AdaptToMode);
    // Callers pass -1 to keep the track's program; the range starts at 1, so part 0 changes
    // nothing either.
    if (programPart >= 1 && programPart < kPartCount)
        track.Properties().SetProgramAt(0, std::max(PartSettings[At(programPart)].program, 0), -1, -1);
    // Comes last, when notes and program change are both in place, and the notation is updated
    // from the normalized events.
    track.Events().Normalize();
    track.Events().UpdateNotation();
}

// Returns 0 for an ordinary track and leaves it as it is. Callers that hold an edit pass refresh
// as false, since the edit is not yet committed at that point.
int CChordManager::RenderPartTrack(CMidiTrack& track, bool refresh) {
    if (!track.IsAccompaniment())
        return 0;
    RenderTrackPatterns(track, track.Accompaniment().GetKind() == kDrumPart, -1);
    if (refresh && m_host != nullptr)
        m_host->RefreshViews();
    return 1;
}

void CChordManager::RenderAllPartTracks(CSongEdit& edit) {
    for (int i = 1; i < edit.ReadSong().GetTrackCount(); ++i) {
        // The test reads the song without asking the edit for the track, so ordinary tracks are
        // not drawn into the edit.
        if (edit.ReadSong().GetTrack(i)->IsAccompaniment())
            RenderPartTrack(*edit.Track(i), false);
    }
}

// Renders the chord patterns whatever kind the track has, even one detached to -1, and writes the
// program of the given part's setting at the start.
void CChordManager::RenderPartTrackWithProgram(CMidiTrack& track, int part) {
    RenderTrackPatterns(track, false, part);
}

void CChordManager::RenderDrumPartTrack(CMidiTrack& track) { RenderTrackPatterns(track, true, -1); }

// Moves the cursor by step bars and returns the new tick. The bar and beat arguments change only
// on success; with -1 they keep their old values.
int CChordManager::StepToBar(int& bar, int& beat, int step) {
    if (m_songHost == nullptr || m_host == nullptr)
        return -1;
    const CMeasureInfo& grid = m_songHost->Song().GetMeasureInfo();
    if (bar < 0 || bar >= grid.GetMeasureCount())
        return -1;
    int target = bar;
    int targetBeat = beat;
    const int unit = grid.GetMeasure(bar).denominator;
    // With any other denominator the target stays at the given bar and beat, and the cursor is
    // placed there again. Stepping back from bar 0 stays at bar 0, and its beat becomes 0.
    if (unit == 2 || unit == 4 || unit == 8 || unit == 16) {
        target = std::max(bar + step, 0);
        targetBeat = 0;
    }
    const int tick = m_host->BarTick(target, targetBeat);
    if (tick < 0)
        return -1;
    bar = target;
    beat = targetBeat;
    // Read before MoveCursor, which may itself scroll the score. With bar 4 shown first, a step
    // forward to 6 scrolls and a step back to 5 does not, but a step back to 3 does.
    const int firstShown = m_host->FirstShownBar();
    m_host->MoveCursor(tick, step > 0 ? bar > firstShown : bar < firstShown);
    return tick;
}

int CChordManager::StepToNextBar(int& bar, int& beat) { return StepToBar(bar, beat, 1); }

int CChordManager::StepToPreviousBar(int& bar, int& beat) { return StepToBar(bar, beat, -1); }

// Gives the current track only if it suits the pattern: the drum part for drums, kinds 1 to
// kPartCount - 1 for chords. A result of 0 or more also guarantees a song host, which the callers
// rely on without testing again.
int CChordManager::CurrentPartTrackIndex(bool drums) {
    if (m_songHost == nullptr)
        return -1;
    const CMusicScore& song = m_songHost->Song();
    const int index = song.GetCurrentTrack();
    if (index < 0 || index >= song.GetTrackCount())
        return -1;
    const int kind = song.GetTrack(index)->Accompaniment().GetKind();
    const bool qualifies = drums ? kind == kDrumPart : kind >= 1 && kind < kPartCount;
    return qualifies ? index : -1;
}

int CChordManager::PlacePatternAtBar(const CChordBase& pattern, int bar, int beat, bool drums) {
    const int index = CurrentPartTrackIndex(drums);
    // Everything that can refuse the call is checked before the edit is opened, so a refusal
    // leaves the song alone.
    if (index < 0 || BeatTick(m_songHost->Song(), bar, beat) < 0)
        return 0;
    CSongEdit edit = m_songHost->EditSong(QString());
    CMidiTrack& track = *edit.Track(index);
    const int barTick = BarStartTick(edit.ReadSong(), bar);
    const int startTick = BeatTick(edit.ReadSong(), bar, beat);
    if (drums)
        PlacePattern(track.Accompaniment().GetDrumPatterns(), pattern, barTick, startTick);
    else
        PlacePattern(track.Accompaniment().GetChordPatterns(), pattern, barTick, startTick);
    // Rendering before the commit puts the pattern and its notes into the song as one change.
    RenderPartTrack(track, false);
    edit.Commit();
    return 1;
}

int CChordManager::ApplyChordPatternAtBar(const CChordBase& pattern, int bar, int beat) {
    return PlacePatternAtBar(pattern, bar, beat, false);
}

int CChordManager::ApplyDrumPatternAtBar(const CChordBase& pattern, int bar, int beat) {
    return PlacePatternAtBar(pattern, bar, beat, true);
}

int CChordManager::DeletePatternAtBar(int bar, int) {
    if (m_songHost == nullptr)
        return 0;
    const CMusicScore& song = m_songHost->Song();
    const int index = song.GetCurrentTrack();
    const int barTick = BarStartTick(song, bar);
    if (index < 0 || index >= song.GetTrackCount() || barTick < 0)
        return 0;
    const CMidiTrack& current = *song.GetTrack(index);
    int exact = 0;
    // The search also answers with the next later pattern, so the exact flag has to be tested, or
    // a bar without a pattern would pass as a hit.
    if (FindPatternAtBar(current, bar, 0, exact) < 0 || exact == 0)
        return 0;
    CSongEdit edit = m_songHost->EditSong(QString());
    CMidiTrack& track = *edit.Track(index);
    CTrackAccompaniment& parts = track.Accompaniment();
    if (parts.GetKind() == kDrumPart)
        ErasePatternAt(parts.GetDrumPatterns(), barTick);
    else
        ErasePatternAt(parts.GetChordPatterns(), barTick);
    RenderPartTrack(track, false);
    edit.Commit();
    return 1;
}

// The end bar is not filled: from 2 to 5 covers bars 2, 3 and 4. An empty or reversed range
// returns 0.
int CChordManager::FillDrumPattern(const CChordBase& pattern, int fromBar, int endBar) {
    const int index = CurrentPartTrackIndex(true);
    if (index < 0 || fromBar < 0 || fromBar >= endBar)
        return 0;
    CSongEdit edit = m_songHost->EditSong(QString());
    CMidiTrack& track = *edit.Track(index);
    for (int bar = fromBar; bar < endBar; ++bar) {
        const int barTick = BarStartTick(edit.ReadSong(), bar);
        // The bar grid ends here; the bars filled so far are kept and committed.
        if (barTick < 0)
            break;
        PlacePattern(track.Accompaniment().GetDrumPatterns(), pattern, barTick, barTick);
    }
    // One rendering after the loop is enough, because it rebuilds the notes from the whole pattern
    // list.
    RenderPartTrack(track, false);
    edit.Commit();
    return 1;
}

int CChordManager::FillDrumPatternToEnd(const CChordBase& pattern, int fromBar) {
    if (m_songHost == nullptr)
        return 0;
    return FillDrumPattern(pattern, fromBar, m_songHost->Song().GetMeasureInfo().GetSongMeasureCount());
}

int CChordManager::FillDrumPatternRange(const CChordBase& pattern, int fromBar, int barCount) {
    if (m_songHost == nullptr)
        return 0;
    const int songBars = m_songHost->Song().GetMeasureInfo().GetSongMeasureCount();
    // The range is cut at the end of the song: in 20 bars, 4 bars from bar 18 fill only 18 and 19.
    // A count of 0 or less gives an empty range, which FillDrumPattern refuses.
    return FillDrumPattern(pattern, fromBar, std::min(songBars, fromBar + barCount));
}

// Changes the chord of the pattern that starts exactly at the tick and renders the track again.
// Returns false, with the track not taken from the edit, when it is no chord part or has no such
// pattern. Committing is left to the caller.
bool CChordManager::SetPatternChordIn(CSongEdit& edit, int trackIndex, int barTick, int root, int kind) {
    const CMidiTrack& live = *edit.ReadSong().GetTrack(trackIndex);
    const int part = live.Accompaniment().GetKind();
    if (part < 1 || part >= kPartCount || parttracks::PatternStartingAt(live.Accompaniment().GetChordPatterns(),
                                                                        barTick) == nullptr)
        return false;
    CMidiTrack& track = *edit.Track(trackIndex);
    // Searched again because the first hit belongs to the song's track, not to the one taken from
    // the edit. It is used without a null test, since the same tick was just found.
    CChord& pattern = *parttracks::PatternStartingAt(track.Accompaniment().GetChordPatterns(), barTick);
    pattern.header.nRoot = static_cast<std::int8_t>(root);
    pattern.header.nMode = static_cast<std::int8_t>(kind);
    pattern.nChordKind = kind;
    // The name is built last, after the new root and kind are in the pattern, so that it shows the
    // new chord.
    pattern.strName = pattern.GetDisplayName(-1);
    RenderPartTrack(track, false);
    return true;
}

// Returns 1 as soon as the track is a chord part, even if the bar is past the grid or has no
// pattern; 0 means no host, no such track or another kind of track.
int CChordManager::SetPatternChordAt(int trackIndex, int bar, int, int root, int kind) {
    if (m_songHost == nullptr)
        return 0;
    const CMusicScore& song = m_songHost->Song();
    if (trackIndex < 0 || trackIndex >= song.GetTrackCount())
        return 0;
    const int part = song.GetTrack(trackIndex)->Accompaniment().GetKind();
    if (part < 1 || part >= kPartCount)
        return 0;
    const int barTick = BarStartTick(song, bar);
    if (barTick < 0)
        return 1;
    CSongEdit edit = m_songHost->EditSong(QString());
    // Without a change the edit is left uncommitted.
    if (SetPatternChordIn(edit, trackIndex, barTick, root, kind))
        edit.Commit();
    return 1;
}

int CChordManager::SetPatternChordAtAllParts(int bar, int root, int kind) {
    if (m_songHost == nullptr)
        return 0;
    const int barTick = BarStartTick(m_songHost->Song(), bar);
    if (barTick < 0)
        return 0;
    // All tracks share one edit, so a chord change across the parts is committed as a single step.
    CSongEdit edit = m_songHost->EditSong(QString());
    int changed = 0;
    // Drum and ordinary tracks, and parts without a pattern starting at this bar, add nothing; the
    // result is the number of tracks changed.
    for (int i = 1; i < edit.ReadSong().GetTrackCount(); ++i)
        changed += SetPatternChordIn(edit, i, barTick, root, kind) ? 1 : 0;
    if (changed > 0)
        edit.Commit();
    return changed;
}

} // namespace midi
