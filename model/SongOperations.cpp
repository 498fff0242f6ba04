// Operations of the song across its tracks: triplet kinds and beat groups, the
// melody and the automatic key, channels, notation and the developer dumps.
#include "model/MusicScore.h"

#include "model/MidiTrack.h"
#include "model/NoteOnMessage.h"
#include "model/TrackMidiExport.h"
#include "platform/MessageBox.h"

#include <fstream>
#include <limits>

std::array<int, 4> CMusicScore::GetTripletLengths() const { return TripletLengthsFor(m_ticksPerQuarter); }

// Durations 1 to 4 become kinds 0 to 3, so an input of 3 gives kind 2. Everything else, zero and
// negative values included, becomes 4.
int CMusicScore::UpdateTripletKind(int inputDuration) {
    m_tripletKind = inputDuration >= 1 && inputDuration <= 4 ? inputDuration - 1 : 4;
    return m_tripletKind;
}

// Fills groups with the sizes of the bar's beat groups, counted in slots of one beat unit, after
// laying the triplets over them. An entry of starts is an index into the track's analysed triplet
// groups; one outside them counts as no triplet. The result stays empty for a beat unit other than
// 1, 2, 4, 8 or 16, and for 8 and 16 also when the numerator lies outside 1 to 16.
void CMusicScore::GetBeatGroupsWithTriplets(const midi::CMidiTrack& track, std::vector<int>& groups, int numerator,
                                            int beatUnit, const std::vector<int>& starts) const {
    groups.clear();
    const std::vector<TripletGroup>& triplets = track.Analysis().GetTripletGroups().GetGroups();
    // A start list shorter than the bar counts as no triplet where it ends.
    const auto kindAt = [&](int i) {
        if (i < 0 || i >= static_cast<int>(starts.size()))
            return -1;
        const int group = starts[static_cast<std::size_t>(i)];
        return group >= 0 && group < static_cast<int>(triplets.size()) ? triplets[static_cast<std::size_t>(group)].kind : -1;
    };
    // Kinds 2 and 3 span two and four slots here, everything else one. With numerator 4 and a kind
    // 2 triplet at slot 1 alone, the groups are 1, 2, 1.
    if (beatUnit == 1 || beatUnit == 2 || beatUnit == 4) {
        for (int i = 0; i < numerator;) {
            const int kind = kindAt(i);
            const int size = kind == 2 ? 2 : kind == 3 ? 4 : 1;
            groups.push_back(size);
            i += size;
        }
        return;
    }
    if ((beatUnit != 8 && beatUnit != 16) || numerator < 1 || numerator > 16)
        return;
    std::vector<int> defaults;
    GetBeatGroups(defaults, numerator, beatUnit, 0);
    // Each slot carries the number of its default group, so a triplet can claim slots by
    // overwriting them. The defaults must add up to at least the numerator, because the loop below
    // writes up to it without checking the size of ids.
    std::vector<int> ids;
    for (std::size_t g = 0; g < defaults.size(); ++g)
        ids.insert(ids.end(), static_cast<std::size_t>(defaults[g]), static_cast<int>(g));
    // Triplet numbers start after the default ones and differ from each other, so a triplet never
    // merges with its neighbours.
    int nextId = static_cast<int>(defaults.size());
    for (int i = 0; i < numerator;) {
        const int kind = kindAt(i);
        if (kind < 0 || kind > 3) {
            ++i;
            continue;
        }
        // Kinds 0 to 3 take 1, 2, 4 or 8 slots, cut off at the end of the bar.
        const int size = 1 << kind;
        for (int slot = i; slot < std::min(i + size, numerator); ++slot)
            ids[static_cast<std::size_t>(slot)] = nextId;
        ++nextId;
        i += size;
    }
    // Each run of equal numbers becomes one group. Defaults of 3 and 3 with a kind 1 triplet at
    // slot 2 turn 0 0 0 1 1 1 into 0 0 2 2 1 1, which gives 2, 2, 2.
    for (std::size_t i = 0; i < ids.size();) {
        std::size_t end = i;
        while (end < ids.size() && ids[end] == ids[i])
            ++end;
        groups.push_back(static_cast<int>(end - i));
        i = end;
    }
}

// Takes the track with the most note-ons, passing over track 0 and channel 9, the percussion
// channel when counting from zero. The lowest index wins a tie; -1 means that no track considered
// has a note-on.
int CMusicScore::FindMelodyTrack() const {
    int best = -1;
    int bestCount = 0;
    for (int t = 1; t < GetTrackCount(); ++t) {
        const midi::CMidiTrack& track = *GetTrack(t);
        if (track.GetChannel() == 9)
            continue;
        const auto count = std::count_if(track.GetEvents().begin(), track.GetEvents().end(),
                                         [](const midi::CMidiEvent& event) { return event.IsNoteOn(); });
        if (count > bestCount) {
            best = t;
            bestCount = static_cast<int>(count);
        }
    }
    return best;
}

namespace {

// Transposes the track and respells its notes when they moved.
void TransposeAndRespell(midi::CMidiTrack& track, int semitones) {
    if (track.Properties().SetTransposition(semitones) != 0)
        track.Events().UpdateNotation();
}

int CountAccidentals(const midi::CMidiTrack& track) {
    int count = 0;
    for (const midi::CMidiEvent& event : track.GetEvents()) {
        const midi::CNoteOnMessage* note = midi::NoteOnOf(event);
        if (note != nullptr && (note->GetAccidental() == midi::CNoteOnMessage::kFlat ||
                                note->GetAccidental() == midi::CNoteOnMessage::kSharp))
            ++count;
    }
    return count;
}

} // namespace

// Tries the melody at twelve transpositions and gives the whole song the one that needs the fewest
// flats and sharps. It changes the tracks in place, so an edit must have taken its copies of them
// first. The result is 0 when nothing is chosen, otherwise the negated shift.
int CMusicScore::AutoSelectKey() {
    if (m_measureInfo.IsMeterKeyFromEvents())
        return 0;
    const int melodyIndex = FindMelodyTrack();
    if (melodyIndex < 0)
        return 0;
    midi::CMidiTrack& melody = *OwnTrack(melodyIndex);
    int best = 0;
    int fewest = std::numeric_limits<int>::max();
    // These shifts reach each of the twelve semitones once. Only a strictly lower count replaces
    // the best, so on a tie no shift wins first, then the smallest shift down.
    for (int shift : {0, -1, -2, -3, -4, -5, -6, -7, -8, -9, 1, 2}) {
        TransposeAndRespell(melody, shift);
        const int count = CountAccidentals(melody);
        if (count < fewest) {
            fewest = count;
            best = shift;
        }
    }
    // The loop leaves the melody at its last shift, 2, so it returns to 0 before the early exit.
    TransposeAndRespell(melody, 0);
    if (best == 0)
        return 0;
    for (const TrackPtr& track : m_tracks)
        TransposeAndRespell(*track, best);
    // The key lies opposite to the shift: a best shift of -3 asks for the key of tonic 3, and 3 is
    // returned.
    m_measureInfo.SetKeyOfAllChanges(CMeasureInfo::KeyForTonic(-best));
    m_measureInfo.UpdateMeterKeyTicks();
    m_measureInfo.SetOriginMeasure(0);
    m_measureInfo.ApplyMeterKey();
    // The notes take the new key before the analysis, which would spell them
    // again from their old pitches.
    for (const TrackPtr& track : m_tracks) {
        if (track->GetChannel() == 9)
            track->Events().UpdateNotation();
        else
            track->Events().FollowMeasureKeys();
    }
    m_measureInfo.AnalyzeTracks(0, 1);
    m_measureInfo.WriteMeterKeyEvents();
    return -best;
}

// Track 1 is offered channel 0, track 2 channel 1 and so on; track 0 is left out. The results are
// joined with a bitwise or, which still calls every track after one has reported a change, so the
// value is no count.
int CMusicScore::AssignTrackChannels() {
    int changed = 0;
    for (int t = 1; t < GetTrackCount(); ++t)
        changed |= OwnTrack(t)->AssignChannel(t - 1);
    return changed;
}

// A track clef of -1 marks a track without a choice of its own; any other clef is kept. The track
// clef and the initial clef are set together so that they agree.
int CMusicScore::GiveDrumTracksPercussionClef() {
    int given = 0;
    for (const TrackPtr& track : m_tracks) {
        midi::CTrackScoreSettings& settings = track->Settings();
        if (track->GetChannel() != 9 || settings.GetTrackClef() != -1)
            continue;
        settings.SetTrackClef(ClefItem::kPercussion);
        settings.GetClefs().SetInitialClef(ClefItem::kPercussion);
        ++given;
    }
    return given;
}

int CMusicScore::NameUnnamedTracks() {
    int named = 0;
    for (int t = 1; t < GetTrackCount(); ++t) {
        midi::CMidiTrack& track = *OwnTrack(t);
        if (track.GetName().isEmpty())
            named += track.Properties().SetName(UnnamedTrackName(t));
    }
    return named;
}

void CMusicScore::UpdateAllNotation() {
    for (const TrackPtr& track : m_tracks)
        track->Events().UpdateNotation();
}

// A file that cannot be opened comes back as a message request, which is not shown here; an empty
// result means that it opened.
std::optional<platform::MessageBoxRequest> CMusicScore::DumpEditLists(const std::filesystem::path& path) const {
    std::ofstream out(path, std::ios::trunc);
    if (!out)
        return platform::MessageBoxRequest{QStringLiteral("Can't open file"), QString()};
    out << "\n";
    for (int t = 0; t < GetTrackCount(); ++t) {
        out << "--------------------------Track" << t << " begin--------------------------\n";
        GetTrack(t)->Events().DumpEvents(out, -1, -1);
        out << "Track" << t << " end---\n\n";
    }
    return std::nullopt;
}

void CMusicScore::DumpPlayLists(const std::filesystem::path& path, const std::vector<PlayRange>& ranges) {
    std::ofstream out(path, std::ios::trunc);
    if (!out)
        return;
    out << "\n";
    // The play order is worked out once for the song, so every track is exported over the same
    // ranges.
    const std::vector<PlayRange> order = midi::PlayOrder(ranges, *this);
    for (int t = 0; t < GetTrackCount(); ++t) {
        out << "--------------------------Track" << t << " begin--------------------------\n";
        midi::CTrackMidiExport exporter(*GetTrack(t));
        exporter.Build(order);
        exporter.Dump(out);
        out << "Track" << t << " end---\n\n";
    }
}
