/*
 * Turns transport requests into queued commands and applies them to the player and the clock on
 * whichever thread owns those at the moment. Post writes the queue and ApplyQueued drains it, from
 * OnPeriodStart while the timer runs and from the calling thread once OwnsParts finds it stopped.
 * m_posted against m_applied, and m_snapshotsHanded against m_snapshotsApplied, show the
 * user-interface thread how far the other side has come. Failures leave through Notify.
 */
#include "playback/PlaybackEngine.h"

#include "model/MusicScore.h"
#include "model/TrackPluginSlots.h"
#include "playback/FirstFailure.h"
#include "playback/StoredDevice.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>
#include <type_traits>

namespace midi {
namespace {

// How long the user-interface thread sleeps between looks while it waits for
// the timer thread (a period is a millisecond).
constexpr std::chrono::microseconds kTimerWaitStep{100};

// Gathers one lambda per command type into a single overload set, so std::visit picks the handler
// by the type the variant holds.
template <typename... Calls> struct Overloaded : Calls... {
    using Calls::operator()...;
};
// Spelled out for compilers without aggregate deduction.
template <typename... Calls> Overloaded(Calls...) -> Overloaded<Calls...>;

// The fault a failing command is reported as; kNone for those reported by the
// failure's own text.
PlaybackFault FaultOf(const EngineCommand& command) {
    // Reads only the alternative's type and the recording flag, so it also works on a command
    // whose snapshot or play order Apply has already moved out.
    return std::visit(
        [](const auto& c) {
            using Command = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<Command, PlayCommand>)
                return PlaybackFault::kPlayStartFailed;
            else if constexpr (std::is_same_v<Command, PauseCommand>)
                return PlaybackFault::kPauseFailed;
            else if constexpr (std::is_same_v<Command, StopCommand>)
                return PlaybackFault::kStopFailed;
            else if constexpr (std::is_same_v<Command, SetRecordingCommand>)
                return c.on ? PlaybackFault::kRecordStartFailed : PlaybackFault::kRecordStopFailed;
            else
                return PlaybackFault::kNone;
        },
        command);
}

} // namespace

CPlaybackEngine::CPlaybackEngine(CMidiOutputDeviceList& outputs, CMidiInputDeviceList& inputs)
    : m_outPort(outputs), m_inPort(inputs), m_timedOut(m_outPort, m_clock), m_player(m_timedOut, m_clock),
      m_recorder(m_clock, m_timedOut) {
    // The timer is stopped: its listeners and handlers are set once, here.
    m_clock.SetPeriodHook([this] { return OnPeriodStart(); });
    m_clock.SetTimeSource(&m_outPort);
    CMMTimer& timer = m_clock.GetTimer();
    timer.AddListener(&m_player);
    timer.AddListener(&m_recorder);
    timer.SetErrorHandler([this](const std::string& text) { OnTimerError(text); });
}

CPlaybackEngine::~CPlaybackEngine() {
    // Stopped first, since the listeners must not change while the timer runs. Both are then
    // unhooked because, declared after m_clock, they are destroyed before it.
    StopClock();
    CMMTimer& timer = m_clock.GetTimer();
    timer.RemoveListener(&m_recorder);
    timer.RemoveListener(&m_player);
}

PlaybackFault CPlaybackEngine::OpenOutput() {
    return OpenStoredDevice(m_outPort, PlaybackFault::kNoOutputDevice, PlaybackFault::kOutputOpenFailed);
}

PlaybackFault CPlaybackEngine::OpenInput() {
    return OpenStoredDevice(m_inPort, PlaybackFault::kNoInputDevice, PlaybackFault::kInputOpenFailed);
}

int CPlaybackEngine::GetCurrentTick() const { return m_clock.GetSoundingTick(); }

bool CPlaybackEngine::IsClockRunning() const { return m_clock.GetTimer().IsRunning(); }

void CPlaybackEngine::SetSong(CMusicScore* song, int startTick) {
    // Set before TakeSnapshot, which reads m_song; a null song gives a null snapshot and no mute
    // flags.
    m_song = song;
    m_startTick = startTick;
    m_mutes.assign(song != nullptr ? static_cast<std::size_t>(song->GetTrackCount()) : 0, false);
    Post(SetSongCommand{TakeSnapshot(), startTick});
}

void CPlaybackEngine::SetPlayRanges(std::vector<PlayRange> ranges) {
    m_ranges = std::move(ranges);
    // When nothing plays, the ranges just wait in m_ranges for the next snapshot. The order is
    // worked out here and not in Apply because it reads the live song, which the timer thread must
    // not touch.
    if (IsPlaying() && m_song != nullptr)
        Post(SetPlayOrderCommand{PlayOrder(m_ranges, *m_song)});
}

PlaybackFault CPlaybackEngine::Play() {
    if (!m_outPort.IsOpen()) {
        const PlaybackFault fault = OpenOutput();
        if (fault != PlaybackFault::kNone)
            return fault;
    }
    // A stopped player starts from the song as it is now, its tracks muted as
    // they were set, before its first tick.
    if (IsPlaying()) {
        Post(PlayCommand{});
    } else {
        std::shared_ptr<const CSongSnapshot> song = TakeSnapshot();
        // Tracks added since get an unmuted flag and surplus flags are dropped: flags {true,
        // false} and a song of three tracks give {true, false, false}.
        if (song != nullptr)
            m_mutes.resize(song->tracks.size(), false);
        Post(PlayCommand{std::move(song), m_mutes});
    }
    if (m_audioEngine != nullptr)
        m_audioEngine->StartEngine();
    // If the clock stood still, Post has already applied the command, so WantsClock answers for
    // the new state. A running clock, as during a recording, needs no start.
    if (OwnsParts())
        StartClockIfNeeded();
    return PlaybackFault::kNone;
}

void CPlaybackEngine::Pause() {
    Post(PauseCommand{});
    WaitApplied();
    StopClock();
}

void CPlaybackEngine::Stop() {
    Post(StopCommand{});
    WaitApplied();
    StopClock();
}

void CPlaybackEngine::Seek(int tick) { Post(SeekCommand{tick}); }

void CPlaybackEngine::SetStartTick(int tick) {
    m_startTick = tick;
    Post(SetStartTickCommand{tick});
}

void CPlaybackEngine::SetLoopOn(bool on) {
    m_loop.on = on;
    Post(SetLoopOnCommand{on});
}

void CPlaybackEngine::SetLoop(bool on, bool rangeOnly, int startTick, int endTick) {
    m_loop = {on, rangeOnly, startTick, endTick};
    Post(SetLoopCommand{on, rangeOnly, startTick, endTick});
}

void CPlaybackEngine::MuteTrack(int index, bool muted) {
    // Tracks added to the song since it was set keep their flags for the next start.
    if (m_song != nullptr && static_cast<int>(m_mutes.size()) < m_song->GetTrackCount())
        m_mutes.resize(static_cast<std::size_t>(m_song->GetTrackCount()), false);
    if (index < 0)
        std::fill(m_mutes.begin(), m_mutes.end(), muted);
    else if (index < static_cast<int>(m_mutes.size()))
        m_mutes[static_cast<std::size_t>(index)] = muted;
    Post(MuteCommand{index, muted});
}

bool CPlaybackEngine::IsTrackMuted(int index) const {
    return index >= 0 && index < static_cast<int>(m_mutes.size()) && m_mutes[static_cast<std::size_t>(index)];
}

void CPlaybackEngine::SetTempo(int microsecondsPerQuarter, bool overrideTracks) {
    Post(SetTempoCommand{microsecondsPerQuarter, overrideTracks});
}

void CPlaybackEngine::SetSpeedFactor(float factor) { Post(SetSpeedCommand{factor}); }

PlaybackFault CPlaybackEngine::Record() {
    // Only the input records: without it a recording could only empty the track.
    if (!m_inPort.IsOpen()) {
        const PlaybackFault fault = OpenInput();
        if (fault != PlaybackFault::kNone)
            return fault;
    }
    // An input that was only opened hands nothing on.
    try {
        m_inPort.Start();
    } catch (const std::exception&) {
        return PlaybackFault::kRecordStartFailed;
    }
    // The recorder may only start while the clock is stopped, and the posts below are then applied
    // at once.
    StopClock();
    const bool wasRecording = m_recorder.IsRecording();
    const PlaybackFault fault = m_recorder.Start();
    if (fault == PlaybackFault::kNone) {
        Post(SetRecordingCommand{true});
        // The song plays along from where the recording starts.
        if (!wasRecording)
            Post(SeekCommand{0});
    }
    // Reached after a failed start too: StopClock above halted the ticks of a song that was
    // playing, and its player still wants them.
    StartClockIfNeeded();
    return fault;
}

PlaybackFault CPlaybackEngine::StopRecording() {
    StopClock();
    Post(SetRecordingCommand{false});
    return m_recorder.Stop();
}

void CPlaybackEngine::Post(EngineCommand command) {
    // A full queue is emptied here when the clock is stopped; otherwise this thread sleeps until
    // the timer thread makes room. Ownership is asked again each round, so a timer that stops
    // meanwhile does not leave the loop waiting.
    while (!m_queue.Write(std::move(command))) {
        if (OwnsParts())
            ApplyQueued();
        else
            std::this_thread::sleep_for(kTimerWaitStep);
    }
    ++m_posted;
    if (OwnsParts())
        ApplyQueued();
}

// The join makes everything the timer thread wrote visible here, which is why a plain member such
// as m_finishedTold can be shared without an atomic.
bool CPlaybackEngine::OwnsParts() {
    CMMTimer& timer = m_clock.GetTimer();
    if (timer.IsRunning())
        return false;
    // Joins a timer thread that stopped itself after a failure.
    timer.Stop();
    return true;
}

void CPlaybackEngine::WaitApplied() {
    // With 7 commands posted and 5 applied, this sleeps in steps of 100 microseconds until the
    // count reaches 7. If the timer thread ends first, the rest are applied here.
    while (m_applied.load() < m_posted) {
        if (OwnsParts()) {
            ApplyQueued();
            return;
        }
        std::this_thread::sleep_for(kTimerWaitStep);
    }
}

void CPlaybackEngine::StopClock() {
    // The order matters: the queue allows one reader at a time, so this thread drains it only
    // after the clock has stopped.
    m_clock.Pause();
    ApplyQueued();
}

void CPlaybackEngine::StartClockIfNeeded() {
    if (m_player.WantsClock() || m_recorder.IsRecording())
        m_clock.Start();
}

// Keeps a second reference in m_handed, so the player dropping its own does not free the snapshot
// on the timer thread.
std::shared_ptr<const CSongSnapshot> CPlaybackEngine::TakeSnapshot() {
    ForgetReplacedSnapshots();
    if (m_song == nullptr)
        return nullptr;
    // The clock runs on: a snapshot shares with the one playing only what never changes.
    const int leftOut = IsRecording() ? m_recorder.GetRecordingTrack() : -1;
    std::shared_ptr<const CSongSnapshot> snapshot = CSongSnapshot::Take(*m_song, m_ranges, leftOut, m_symbolScene);
    m_handed.push_back({++m_snapshotsHanded, snapshot});
    return snapshot;
}

void CPlaybackEngine::ForgetReplacedSnapshots() {
    const std::uint64_t live = m_snapshotsApplied.load();
    // Numbers start at 1 and installs are counted in the same order, so the count is the number of
    // the snapshot last installed. At a count of 2 with 1, 2 and 3 kept, 1 goes; 2 is in use and 3
    // may still be queued.
    while (!m_handed.empty() && m_handed.front().number < live)
        m_handed.pop_front();
}

// Commands go first, so the finished state is looked at as they leave it. m_finishedTold makes
// kFinished go out once per ending instead of once a period. The result says whether the player or
// the recorder still needs ticks.
bool CPlaybackEngine::OnPeriodStart() {
    ApplyQueued();
    const bool finished = m_player.IsFinished();
    if (finished && !m_finishedTold)
        Notify({EngineEvent::kFinished, PlaybackFault::kNone, {}});
    m_finishedTold = finished;
    return m_player.WantsClock() || m_recorder.IsRecording();
}

void CPlaybackEngine::ApplyQueued() {
    EngineCommand command;
    while (m_queue.Read(command)) {
        Apply(command);
        // Counted after the work, so WaitApplied returns only once the effect is there. Apply
        // reports a std::exception instead of passing it on, so a command that failed that way
        // counts too.
        m_applied.fetch_add(1);
    }
}

void CPlaybackEngine::Apply(EngineCommand& command) {
    // A new song counts as applied once the player has let go of the old one.
    const auto install = [this](std::shared_ptr<const CSongSnapshot> song, int startTick) {
        const bool handed = song != nullptr;
        // The snapshot is counted even when SetSong throws, or the count would fall behind the
        // numbers in m_handed. The failure is kept meanwhile and thrown again for the handler
        // below.
        CFirstFailure setting;
        setting.Try([&] { m_player.SetSong(std::move(song), startTick); });
        if (handed)
            m_snapshotsApplied.fetch_add(1);
        setting.Rethrow();
    };
    try {
        std::visit(Overloaded{
                       [](std::monostate) {},
                       [&](SetSongCommand& c) { install(std::move(c.song), c.startTick); },
                       [this](SetPlayOrderCommand& c) { m_player.SetPlayOrder(std::move(c.order)); },
                       [&](PlayCommand& c) {
                           if (c.song != nullptr) {
                               // The command carries no tick, so the player's own start tick
                               // places the snapshot. Mutes follow the install because their
                               // indexes are those of its tracks.
                               install(std::move(c.song), m_player.GetStartTick());
                               for (std::size_t t = 0; t < c.mutes.size(); ++t)
                                   m_player.MuteTrack(static_cast<int>(t), c.mutes[t] ? 1 : 0);
                           }
                           m_player.Play();
                       },
                       [this](PauseCommand&) { m_player.Pause(); },
                       [this](StopCommand&) { m_player.Stop(); },
                       [this](SeekCommand& c) { m_player.SetPosition(c.tick); },
                       [this](SetStartTickCommand& c) { m_player.SetStartTick(c.tick); },
                       [this](SetLoopOnCommand& c) { m_player.SetLoopOn(c.on ? 1 : 0); },
                       [this](SetLoopCommand& c) {
                           m_player.SetLoop(c.on ? 1 : 0, c.rangeOnly ? 1 : 0, c.startTick, c.endTick);
                       },
                       [this](MuteCommand& c) {
                           if (c.track < 0)
                               m_player.MuteAllTracks(c.muted ? 1 : 0);
                           else
                               m_player.MuteTrack(c.track, c.muted ? 1 : 0);
                       },
                       [this](SetTempoCommand& c) {
                           m_clock.SetTempoOverride(c.overrideTracks);
                           m_clock.SetTempo(c.microsecondsPerQuarter, 0);
                       },
                       [this](SetSpeedCommand& c) { m_clock.SetSpeedFactor(c.factor); },
                       [this](SetRecordingCommand& c) {
                           m_player.SetRecording(c.on);
                           // Ending a recording also stops the song that played along.
                           if (!c.on)
                               m_player.Stop();
                       },
                   },
                   command);
    } catch (const std::exception& error) {
        // Commands without a fault of their own, such as a seek, are reported as kError with the
        // exception's text.
        const PlaybackFault fault = FaultOf(command);
        if (fault != PlaybackFault::kNone)
            Notify({EngineEvent::kFault, fault, {}});
        else
            Notify({EngineEvent::kError, PlaybackFault::kNone, error.what()});
    }
}

void CPlaybackEngine::OnTimerError(const std::string& text) {
    // The timer has stopped; this thread still owns the parts until it is joined.
    try {
        m_player.Stop();
    } catch (const std::exception&) {
        // Every note the output would take has ended; the failure is reported below.
    }
    m_player.SetRecording(false);
    m_recorder.Abort();
    // Lets the next ending be told again. The notice goes last, after the player and the recorder
    // have been told to stop.
    m_finishedTold = false;
    Notify({EngineEvent::kError, PlaybackFault::kNone, text});
}

void CPlaybackEngine::Notify(const EngineEvent& event) const {
    if (m_notifier)
        m_notifier(event);
}

} // namespace midi
