/*
 * Counts how much of a song was laid out, drawn or loaded, as bars and note-on events, so that a
 * benchmark can refuse a run that left part of it out. Three functions fill the same HandledSong
 * from different evidence: the systems on the pages, the range the views draw, or the song's
 * content alone. The first two share a per-track table of running note totals, which turns a bar
 * range into one subtraction. Each reads the song's length uncapped, so a low measure limit shows
 * as a shortfall.
 */
#include "bench/support/WholeSong.h"

#include "layout/MultiRow.h"
#include "layout/PagesManager.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongOptions.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

namespace nvbench {
namespace {

// The notes of each track before each bar, counted once per track asked for.
class CNotesByBar {
public:
    // Keeps a reference to the song's grid and caches by track address, so the song must outlive
    // this object and stay unchanged while it is used.
    explicit CNotesByBar(const CMusicScore& song) : m_grid(song.GetMeasureInfo()) {}

    // Counts bars firstBar up to but not including endBar. Notes per bar of 3, 0, 2 give totals 0,
    // 3, 3, 5, so bars 1 to 3 hold 5 - 3 = 2; an endBar past the last note is clamped to the final
    // total.
    int InBars(const midi::CMidiTrack& track, int firstBar, int endBar) {
        const std::vector<int>& before = Before(track);
        const auto at = [&](int bar) { return before[static_cast<std::size_t>(std::clamp(bar, 0, Last(before)))]; };
        return at(endBar) - at(firstBar);
    }

private:
    static int Last(const std::vector<int>& before) { return static_cast<int>(before.size()) - 1; }

    const std::vector<int>& Before(const midi::CMidiTrack& track) {
        auto [found, added] = m_tracks.try_emplace(&track);
        if (!added)
            return found->second;
        std::vector<int> perBar;
        for (const midi::CMidiEvent& event : track.GetEvents()) {
            if (!event.IsNoteOn())
                continue;
            const auto bar = static_cast<std::size_t>(m_grid.TickToMeasure(event.GetTick()));
            if (perBar.size() <= bar)
                perBar.resize(bar + 1);
            ++perBar[bar];
        }
        std::vector<int>& before = found->second;
        // The extra leading zero keeps the table non-empty, so a track without notes gives 0 for
        // any range.
        before.assign(perBar.size() + 1, 0);
        for (std::size_t bar = 0; bar < perBar.size(); ++bar)
            before[bar + 1] = before[bar] + perBar[bar];
        return before;
    }

    const CMeasureInfo& m_grid;
    std::map<const midi::CMidiTrack*, std::vector<int>> m_tracks;
};

} // namespace

std::string HandledSong::Text() const {
    std::ostringstream text;
    text << "bars " << bars << " laid out (to bar " << lastBar << ") for the song's " << songBars << ", notes " << notes;
    return text.str();
}

std::string HandledSong::CutText(const CMusicScore& song) const {
    std::ostringstream text;
    text << "refused: the song has " << songBars << " bars, " << bars << " were laid out (measure limit "
         << song.GetOptions().measureLimit << ")";
    return text.str();
}

HandledSong PagesHandled(const CMusicScore& song, const CPagesManager& pages) {
    HandledSong handled;
    handled.songBars = song.GetMeasureInfo().GetUncappedSongMeasureCount();
    CNotesByBar notes(song);
    std::vector<bool> laidOut;
    for (const CSinglePage& page : pages.GetPages()) {
        for (const CMultiRow& system : page.GetSystems()) {
            const int first = system.GetFirstBar();
            const int end = first + std::max(0, system.GetBarCount());
            if (laidOut.size() < static_cast<std::size_t>(end))
                laidOut.resize(static_cast<std::size_t>(end));
            // Marking bars instead of adding up counts keeps a bar on two systems from counting
            // twice, and leaves gaps false: bars 0-3 and 8-11 give 8 bars with lastBar 12.
            std::fill(laidOut.begin() + first, laidOut.begin() + end, true);
            for (int row = 0; row < system.GetTrackRowCount(); ++row) {
                if (const midi::CMidiTrack* track = system.GetTrackRow(row).GetVisibleTrack())
                    handled.notes += notes.InBars(*track, first, end);
            }
        }
    }
    handled.bars = static_cast<int>(std::count(laidOut.begin(), laidOut.end(), true));
    handled.lastBar = static_cast<int>(laidOut.size());
    return handled;
}

HandledSong ViewsHandled(const CMusicScore& song) {
    HandledSong handled;
    handled.songBars = song.GetMeasureInfo().GetUncappedSongMeasureCount();
    handled.bars = song.GetMeasureInfo().GetDrawnMeasureEnd();
    handled.lastBar = handled.bars;
    CNotesByBar notes(song);
    for (int index = 0; index < song.GetTrackCount(); ++index)
        handled.notes += notes.InBars(*song.GetTrack(index), 0, handled.bars);
    return handled;
}

HandledSong ContentHandled(const CMusicScore& song) {
    HandledSong handled;
    handled.songBars = song.GetMeasureInfo().GetUncappedSongMeasureCount();
    // Bars equal songBars by construction, so IsWhole() always holds here; ReportContent compares
    // with expected counts instead.
    handled.bars = handled.songBars;
    handled.lastBar = handled.songBars;
    for (int index = 0; index < song.GetTrackCount(); ++index) {
        for (const midi::CMidiEvent& event : song.GetTrack(index)->GetEvents())
            handled.notes += event.IsNoteOn() ? 1 : 0;
    }
    return handled;
}

void LimitToLength(CMusicScore& song, int bars) {
    SongOptions options = song.GetOptions();
    options.measureLimit = bars;
    song.SetOptions(options);
}

// Reads the length at the time of the call, so the song's content must already be in place.
void LimitToContent(CMusicScore& song) { LimitToLength(song, song.GetMeasureInfo().GetUncappedSongMeasureCount()); }

} // namespace nvbench
