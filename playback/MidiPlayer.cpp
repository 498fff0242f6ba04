/*
 * Steers track players through a song by moving one shared tick position. On each tick outside
 * recording, the loop and the play ranges are settled first and may jump elsewhere; the tracks
 * then play from wherever that left the clock. Jumps go through SetPosition, which keeps the track
 * players and the clock's tick counter in step. Starting a stopped player picks the range that
 * holds the start tick, while resuming a paused one leaves range and position alone.
 */
#include "playback/MidiPlayer.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "platform/TextError.h"
#include "playback/FirstFailure.h"
#include "playback/TickGenerator.h"
#include "playback/TimedOutput.h"
#include "playback/TrackPlayer.h"

namespace midi {
namespace {

// Every 11th tick the player checks whether all tracks have finished.
constexpr int kFinishedCheckInterval = 10;
// Gives the clock a resolution while no song is set.
constexpr int kDefaultTicksPerQuarter = 96;

} // namespace

CMidiPlayer::CMidiPlayer(CTimedOutput& port, CTickGenerator& clock) : m_port(port), m_clock(clock) {}

// Defined here because the header only declares CTrackPlayer, and destroying the unique_ptrs needs
// the complete type.
CMidiPlayer::~CMidiPlayer() = default;

void CMidiPlayer::SetSong(std::shared_ptr<const CSongSnapshot> song, int startTick) {
    // The old song's notes end; the new one is set up even when they cannot.
    CFirstFailure silence;
    if (WantsClock())
        silence.Try([this] { AllNotesOff(); });
    m_song = std::move(song);
    m_finished = 0;
    m_startTick = startTick;
    m_songEndTick = m_song != nullptr ? m_song->endTick : 0;
    m_ranges = m_song != nullptr ? m_song->playOrder : std::vector<PlayRange>{};
    m_insideLoop = 0;
    m_trackPlayers.clear();
    m_clock.Rewind(m_song != nullptr ? m_song->ticksPerQuarter : kDefaultTicksPerQuarter, startTick);
    if (m_song == nullptr)
        return;
    // Tracks and play lists are matched by index, so the snapshot must hold a play list for every
    // track.
    for (std::size_t t = 0; t < m_song->tracks.size(); ++t)
        m_trackPlayers.push_back(
            std::make_unique<CTrackPlayer>(m_song->tracks[t], m_song->playLists[t], static_cast<int>(t), m_port, m_clock));
    // A playing player needs its range chosen again for the new song. A stopped one is only
    // placed, as Play chooses the range later.
    if (m_active == 0 || StartFromTick(startTick) == 0)
        SetPosition(startTick);
    silence.Rethrow();
}

void CMidiPlayer::SetPlayOrder(std::vector<PlayRange> order) {
    m_ranges = std::move(order);
    // Repeats already played are forgotten: the range under the clock's tick counts as on its
    // first pass.
    m_currentRange = RangeAt(m_clock.GetTimer().tickCounter);
    m_rangeEnd = m_ranges.empty() ? m_songEndTick : m_ranges[static_cast<std::size_t>(m_currentRange)].endTick;
    m_repeatsDone = 0;
}

bool CMidiPlayer::Play() {
    if (m_active == 0) {
        if (m_song == nullptr)
            return false;
        m_finished = 0;
        // The player still counts as stopped here, so the seek inside sends no note-offs; the
        // active flag is set only once the start has succeeded.
        if (StartFromTick(m_startTick) == 0)
            return false;
        m_clock.Rewind(m_song->ticksPerQuarter, m_startTick);
    }
    m_active = 1;
    m_paused = 0;
    return true;
}

void CMidiPlayer::Pause() {
    m_active = 1;
    m_paused = 1;
    AllNotesOff();
}

void CMidiPlayer::Stop() {
    m_active = 0;
    m_paused = 1;
    m_insideLoop = 0;
    m_clock.Rewind(m_song != nullptr ? m_song->ticksPerQuarter : kDefaultTicksPerQuarter, 0);
    m_clock.SetTempoOverride(false);
    // The start tick is kept, so the next Play begins there and not at 0.
    for (const auto& player : m_trackPlayers)
        player->SetNextEvent(0);
    AllNotesOff();
}

void CMidiPlayer::AllNotesOff() {
    CFirstFailure tracks;
    // Each track gets its turn even when an earlier one fails; the failure is reported after the
    // loop.
    for (const auto& player : m_trackPlayers)
        tracks.Try([&] { player->AllNotesOff(); });
    tracks.Rethrow();
}

void CMidiPlayer::SetPosition(int tick) {
    // Sounding notes end before the players seek, while they still stand where those notes were
    // started.
    if (WantsClock())
        AllNotesOff();
    for (const auto& player : m_trackPlayers)
        player->SeekTo(tick);
    m_clock.GetTimer().tickCounter = tick;
}

// A range holds its start tick but not its end: with 0 to 960 and 960 to 1920, tick 960 gives
// index 1. If ranges overlap, the first match wins. An empty list also gives 0, so callers must
// check for that before indexing.
int CMidiPlayer::RangeAt(int tick) const {
    for (std::size_t i = 0; i < m_ranges.size(); ++i) {
        if (m_ranges[i].startTick <= tick && tick < m_ranges[i].endTick)
            return static_cast<int>(i);
    }
    return 0;
}

int CMidiPlayer::StartFromTick(int tick) {
    if (m_songEndTick == 0 || m_song == nullptr)
        return 0;
    m_currentRange = RangeAt(tick);
    m_rangeStart = tick;
    m_rangeEnd = m_ranges.empty() ? m_songEndTick : m_ranges[static_cast<std::size_t>(m_currentRange)].endTick;
    m_repeatsDone = 0;
    SetPosition(tick);
    return 1;
}

int CMidiPlayer::AdvanceRange() {
    if (m_ranges.empty()) {
        StartFromTick(0);
        return 1;
    }
    const PlayRange& current = m_ranges[static_cast<std::size_t>(m_currentRange)];
    // The first pass is not counted as a repeat: with a repeatCount of 3, m_repeatsDone goes from
    // 0 to 1 to 2 and the range is left after its third pass. A count of 0 or 1 plays once.
    if (m_repeatsDone < current.repeatCount - 1) {
        ++m_repeatsDone;
        m_rangeStart = current.startTick;
        SetPosition(m_rangeStart);
        return 1;
    }
    if (m_currentRange + 1 < static_cast<int>(m_ranges.size())) {
        ++m_currentRange;
    } else {
        if (m_loopOn == 0)
            return 0;
        if (m_loopRangeOnly == 1)
            return 1;
        m_currentRange = 0;
    }
    const PlayRange& next = m_ranges[static_cast<std::size_t>(m_currentRange)];
    m_repeatsDone = 0;
    m_rangeStart = next.startTick;
    m_rangeEnd = next.endTick;
    SetPosition(m_rangeStart);
    return 1;
}

void CMidiPlayer::OnTick(CMMTimer& timer) {
    if (m_recording)
        m_finished = 0;
    else if (!FollowRanges(timer))
        return;
    PlayTracks(timer);
}

bool CMidiPlayer::FollowRanges(CMMTimer& timer) {
    try {
        int tick = timer.tickCounter;
        if (m_loopOn == 1 && m_loopRangeOnly == 1) {
            if (m_loopStart <= tick && tick < m_loopEnd && m_insideLoop == 0) {
                m_insideLoop = 1;
                // Saved only on entry, guarded by m_insideLoop; saving again inside the loop would
                // overwrite the real range end with the loop's.
                m_savedRangeEnd = m_rangeEnd;
                m_rangeStart = m_loopStart;
                m_rangeEnd = m_loopEnd;
            } else if (tick > m_loopEnd && m_insideLoop == 1) {
                m_rangeStart = m_loopStart;
                m_rangeEnd = m_loopEnd;
                SetPosition(m_loopStart);
            }
        } else if (m_loopOn == 0 && m_insideLoop == 1) {
            m_insideLoop = 0;
            m_rangeEnd = m_savedRangeEnd;
        }
        // Read again, as the loop handling above may have moved the clock.
        tick = timer.tickCounter;
        // The song's end also closes a range that reaches past it: with a range end of 3840 and a
        // song end of 3000, the range advances at 3000.
        if ((tick >= m_rangeEnd || tick >= m_songEndTick) && AdvanceRange() == 0) {
            m_finished = 1;
            return false;
        }
        if (m_tickCalls < kFinishedCheckInterval) {
            ++m_tickCalls;
            return true;
        }
        m_tickCalls = 0;
        if (m_finished != 0)
            return true;
        for (const auto& player : m_trackPlayers) {
            // One unfinished track settles the question, so the scan stops there.
            if (player->IsFinished() == 0)
                return true;
        }
        m_finished = 1;
        if (m_loopOn == 1 && m_loopRangeOnly == 0) {
            SetPosition(m_startTick);
            m_finished = 0;
        }
        return true;
    } catch (const std::exception&) {
        // Standard exceptions from the range handling reach the caller as this one error. Those
        // from PlayTracks, which runs outside this try, pass through unchanged.
        throw platform::CTextError("MidiPlayer UpdateTick error!");
    }
}

void CMidiPlayer::PlayTracks(CMMTimer& timer) {
    for (const auto& player : m_trackPlayers)
        player->OnTick(timer);
}

void CMidiPlayer::MuteTrack(int index, int muted) {
    if (index >= 0 && index < static_cast<int>(m_trackPlayers.size()))
        m_trackPlayers[static_cast<std::size_t>(index)]->SetMute(muted);
}

void CMidiPlayer::MuteAllTracks(int muted) {
    for (const auto& player : m_trackPlayers)
        player->SetMute(muted);
}

// An index with no track player reads as not muted, just as MuteTrack ignores it.
int CMidiPlayer::IsTrackMuted(int index) const {
    if (index < 0 || index >= static_cast<int>(m_trackPlayers.size()))
        return 0;
    return m_trackPlayers[static_cast<std::size_t>(index)]->IsMuted();
}

void CMidiPlayer::SetLoop(int on, int rangeOnly, int start, int end) {
    m_loopOn = on;
    m_loopRangeOnly = rangeOnly;
    // Switching the loop off with rangeOnly still 1 is not handled here; FollowRanges restores the
    // range end at the next tick.
    if (rangeOnly == 0 && m_insideLoop == 1) {
        m_insideLoop = 0;
        m_rangeEnd = m_savedRangeEnd;
    }
    m_loopStart = start;
    m_loopEnd = end;
}

} // namespace midi
