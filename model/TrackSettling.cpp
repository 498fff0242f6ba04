#include "model/TrackSettling.h"

#include "model/Clef.h"
#include "model/MeasureInfo.h"
#include "model/MeasureNoteKeys.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/StaffPosition.h"
#include "model/TimeGrid.h"

#include <algorithm>
#include <limits>

namespace midi {

namespace {

bool SameKeys(const MeasureNoteKeys& keys, const CNoteOnMessage& note) {
    return note.GetEntryKey() == keys.entry && note.GetKeyShift() == keys.shift &&
           note.GetDisplayKey() == keys.display && note.GetOctaveCorrection() == keys.octaveCorrection;
}

bool SpelledFromPitch(const CNoteOnMessage& note, int key, PitchSpelling spelling) {
    int octave = 0;
    int step = 0;
    int accidental = 0;
    CNoteOnMessage::PitchToNotation(CNoteOnMessage::KeyPitchToMovableDo(key, note.GetKey()), spelling, octave, step,
                                    accidental);
    return note.GetOctave() == octave && note.GetStep() == step && note.GetAccidental() == accidental;
}

// The ticks of a whole track.
constexpr TickSpan kWholeTrack{std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};

// Calls visit(note, tick, keys) for each note of the track within the ticks
// that settling spells, with the keys of its bar, until visit returns false.
// An ordinary track's notes are those the beat analysis places: not a
// symbol's, and within the grid's measures; an accompaniment part's are all
// its notes.
template <class Visit>
void ForEachPlacedNote(const CMidiTrack& track, TickSpan ticks, Visit&& visit) {
    const CMusicScore* song = track.GetSong();
    if (song == nullptr)
        return;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    const bool accompaniment = track.IsAccompaniment();
    // Notes come in tick order, so a bar's keys are looked up once.
    CMeasureWalk measures(grid, GridRounding::kNearest);
    int keysMeasure = -1;
    MeasureNoteKeys keys;
    const EventList& events = track.GetEvents();
    const auto first = events.begin() + (ticks.first > 0 ? FindEventIndexIn(events, ticks.first, 0) : 0);
    for (auto at = first; at != events.end() && at->GetTick() <= ticks.last; ++at) {
        const CMidiEvent& event = *at;
        CNoteOnMessage* note = NoteOnOf(event);
        if (note == nullptr)
            continue;
        if (accompaniment) {
            if (!visit(*note, event.GetTick(), MeasureNoteKeys::AtTick(track, event.GetTick())))
                return;
            continue;
        }
        if (note->GetSymbol() != 0)
            continue;
        const int measure = event.GetTick() >= 0 ? measures.MeasureOf(event.GetTick()) : 0;
        // Notes are in tick order: the rest lie past the last measure too.
        if (measure >= grid.GetMeasureCount())
            return;
        if (measure != keysMeasure) {
            keys = MeasureNoteKeys::Of(track, measure);
            keysMeasure = measure;
        }
        if (!visit(*note, event.GetTick(), keys))
            return;
    }
}

bool ChoosesClef(const CMidiTrack& track) { return !track.IsAccompaniment() && track.Settings().GetTrackClef() == -1; }

// The ticks of the whole bars around the span's, where a note the grid
// rounds into one of its bars may stand.
TickSpan BarsAround(const CMeasureInfo& grid, TickSpan span) {
    const int count = grid.GetMeasureCount();
    if (count == 0)
        return kWholeTrack;
    CMeasureWalk measures(grid, GridRounding::kNearest);
    const int first = measures.MeasureOf(std::max(span.first, 0)) - 1;
    const int end = measures.MeasureOf(std::max(span.last, 0)) + 2;
    return {first > 0 ? grid.GetMeasure(std::min(first, count - 1)).nTicks : kWholeTrack.first,
            end < count ? grid.GetMeasure(end).nTicks : kWholeTrack.last};
}

bool NeedsSettlingWithin(const CMidiTrack& track, TickSpan ticks) {
    if (ChoosesClef(track) || !track.Properties().IsProgramListCurrent())
        return true;
    const PitchSpelling spelling = track.Options().spelling;
    const bool accompaniment = track.IsAccompaniment();
    bool needs = false;
    ForEachPlacedNote(track, ticks, [&](const CNoteOnMessage& note, int, const MeasureNoteKeys& keys) {
        needs = !SameKeys(keys, note) || (accompaniment && !SpelledFromPitch(note, keys.display, spelling));
        return !needs;
    });
    return needs;
}

} // namespace

bool NeedsSettling(const CMidiTrack& track) { return NeedsSettlingWithin(track, kWholeTrack); }

bool NeedsSettling(const CMidiTrack& track, const CMidiTrack& before, TickSpan changed) {
    // The bars the edit left are spelled as before while what spells them stayed.
    const CMusicScore* song = track.GetSong();
    if (song == nullptr || track.GetTranspose() != before.GetTranspose() ||
        track.IsAccompaniment() != before.IsAccompaniment())
        return NeedsSettling(track);
    return NeedsSettlingWithin(track, BarsAround(song->GetMeasureInfo(), changed));
}

std::optional<TickSpan> Settle(CMidiTrack& track) {
    const PitchSpelling spelling = track.Options().spelling;
    const bool accompaniment = track.IsAccompaniment();
    std::optional<TickSpan> spelled;
    ForEachPlacedNote(track, kWholeTrack, [&](CNoteOnMessage& note, int tick, const MeasureNoteKeys& keys) {
        if (SameKeys(keys, note) && (!accompaniment || SpelledFromPitch(note, keys.display, spelling)))
            return true;
        if (accompaniment) {
            keys.Assign(note);
            note.UpdateNotationFromPitch(keys.display, spelling);
        } else {
            keys.Place(note, spelling);
        }
        const TickSpan span{tick, tick + std::max(note.GetNoteLength(), 0)};
        spelled = spelled.has_value() ? (*spelled |= span) : span;
        return true;
    });
    // The chords' reach hangs on the octave dots spelled here.
    if (spelled.has_value())
        track.Analysis().ForgetReach();
    track.Properties().RebuildProgramList();
    if (ChoosesClef(track)) {
        const int clef = AutomaticClef(track);
        track.Settings().SetTrackClef(clef);
        track.Settings().GetClefs().SetInitialClef(clef);
    }
    return spelled;
}

int AutomaticClef(const CMidiTrack& track) {
    int below = 0;
    int others = 0;
    for (const CMidiEvent& event : track.GetEvents()) {
        if (!event.IsNoteOn())
            continue;
        (NoteStaffLine(ClefItem::kTreble, &track, NoteOnOf(event)) < -6 ? below : others) += 1;
    }
    return below > others ? ClefItem::kBass : ClefItem::kTreble;
}

int StaffClef(const CMidiTrack& track) {
    const int clef = track.Settings().GetTrackClef();
    return clef != -1 ? clef : AutomaticClef(track);
}

} // namespace midi
