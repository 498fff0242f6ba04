#include "fileio/XmlDataFile.h"

#include "fileio/MusicXmlVocabulary.h"
#include "fileio/ReadResult.h"
#include "model/InstrumentGroups.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "model/NoteOnMessage.h"
#include "model/NoteRecord.h"
#include "model/TimeGrid.h"
#include "platform/MessageBox.h"
#include "texts/LangTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

// "音轨数不一致!" under "解析出错", "有音高声部中的打击乐音符没有导入!" and "解析出错!".
constexpr int kTrackCountRow = 1373;
constexpr int kParseErrorCaptionRow = 1374;
constexpr int kPercussionLeftOutRow = 1375;
constexpr int kParseErrorRow = 1376;

using musicxml::ImportedAttributes;
using musicxml::ImportedDirection;
using musicxml::ImportedMeasure;
using musicxml::ImportedNote;
using musicxml::ImportedPart;
using musicxml::ImportedScore;
using musicxml::Quarters;

const QString kStartType = QStringLiteral("start");
const QString kStopType = QStringLiteral("stop");
const QString kYes = QStringLiteral("yes");

// Pitched parts take the channels 0 to 8 and 10 to 15: 9 is the drum channel,
// which the parts of unpitched notes take.
constexpr int kDrumChannel = 9;
constexpr int kPitchedChannels = 15;
constexpr int kSpareMeasures = 60;
constexpr double kMicrosecondsPerMinute = 60000000.0;
// The tempo range of the program's tempo settings, in quarter notes per minute.
constexpr double kMinQuartersPerMinute = 8.0;
constexpr double kMaxQuartersPerMinute = 1000.0;
// Ticks stay far below the int range, so that a note's end never overflows.
constexpr std::int64_t kMaxTick = (std::int64_t{1} << 30) - 1;
// What a document can write is held within these: MusicXML's octaves 0 to 9 (and
// one below), alterations up to a double sharp or flat, and transpositions far
// beyond the keyboard; more dots than these add nothing one could hear.
constexpr int kMinOctave = -1;
constexpr int kMaxOctave = 9;
constexpr int kMaxAlter = 2;
constexpr int kMaxChromatic = 127;
constexpr int kMaxOctaveChange = 10;
constexpr int kMaxDots = 8;
// Meters the bar grid holds.
constexpr int kMaxNumerator = 99;
constexpr int kMaxDenominator = 32;

int ClampTicks(std::int64_t ticks) { return static_cast<int>(std::clamp<std::int64_t>(ticks, 0, kMaxTick)); }

int PartChannel(int part) {
    const int slot = part % kPitchedChannels;
    return slot < kDrumChannel ? slot : slot + 1;
}

bool IsNote(const ImportedNote& record) { return record.backup == 0 && record.forward == 0; }

// A part of unpitched notes only sounds on the drum channel; in a part that has
// pitched notes as well, its unpitched notes are left out.
bool IsPercussionPart(const ImportedPart& part) {
    bool unpitched = false;
    for (const ImportedMeasure& measure : part.measures) {
        for (const ImportedNote& note : measure.notes) {
            if (!IsNote(note) || note.rest != 0)
                continue;
            if (note.unpitched == 0)
                return false;
            unpitched = true;
        }
    }
    return unpitched;
}

// What is in force at a measure of a part: the divisions of a quarter note and
// how many semitones the part sounds above where it is written.
struct MeasureState {
    int divisions = 1;
    int transpose = 0;
};

// A divisions element takes effect from its measure on, and so does a transpose.
std::vector<MeasureState> MeasureStates(const ImportedPart& part) {
    std::vector<MeasureState> states;
    states.reserve(part.measures.size());
    MeasureState state{std::max(part.divisions, 1), 0};
    for (const ImportedMeasure& measure : part.measures) {
        const ImportedAttributes& attributes = measure.attributes;
        if (attributes.divisions > 0)
            state.divisions = attributes.divisions;
        if (attributes.transposePresent != 0) {
            state.transpose = std::clamp(attributes.chromatic, -kMaxChromatic, kMaxChromatic) +
                              12 * std::clamp(attributes.octaveChange, -kMaxOctaveChange, kMaxOctaveChange);
        }
        states.push_back(state);
    }
    return states;
}

// How long the records of a measure last, in quarter notes. A note lasts its
// duration: its type, dots and tuplet ratio only say how it is drawn, and a
// program may write them at odds with the time it gives the note. A note
// without a duration takes the length its type, dots and tuplet ratio give it;
// without either, the note-input duration.
class CNoteLengths {
public:
    CNoteLengths(int divisions, int ticksPerQuarter, const MusicXmlNoteInput& input)
        : m_divisions(divisions), m_ticksPerQuarter(ticksPerQuarter), m_input(input) {}

    // A duration in divisions; nothing moves backwards by a negative one.
    Quarters Duration(int duration) const { return {std::max(duration, 0), m_divisions}; }

    Quarters Of(const ImportedNote& note) const {
        if (note.durationPresent != 0)
            return Duration(note.duration);
        // A measure rest fills its measure, whatever type it names.
        if (note.measureRest != 0)
            return Quarters(4);
        const Quarters typed = musicxml::TypeQuarters(note.type);
        if (!typed.IsZero())
            return typed * Dotted(note.dots) * TupletRatio(note);
        if (note.durationPresent != 0)
            return Duration(note.duration);
        const int input = InputDurationTicks(-1, 0, m_ticksPerQuarter, m_input.durationIndex);
        return Quarters(input, m_ticksPerQuarter) * Dotted(note.dots) * TupletRatio(note);
    }

private:
    // 3/2 with one dot, 7/4 with two, and so on.
    static Quarters Dotted(int dots) {
        const int d = std::clamp(dots, 0, kMaxDots);
        return {(std::int64_t{2} << d) - 1, std::int64_t{1} << d};
    }

    static Quarters TupletRatio(const ImportedNote& note) {
        if (note.actualNotes <= 0 || note.normalNotes <= 0)
            return 1;
        return {note.normalNotes, note.actualNotes};
    }

    int m_divisions;
    int m_ticksPerQuarter;
    const MusicXmlNoteInput& m_input;
};

bool IsTuplet(const ImportedNote& note) { return note.actualNotes > 0 && note.normalNotes > 0; }

// The time cursor of one measure, in exact quarters from the measure's start,
// moved by the measure's records in document order: a note starts at the cursor
// and moves it by its length, a chord note starts with the note it joins and
// leaves the cursor, a grace note takes no time, and backup and forward move it
// by their durations, never before the measure's start.
class CMeasureCursor {
public:
    explicit CMeasureCursor(const CNoteLengths& lengths) : m_lengths(lengths) {}

    // Moves over the record; the start of a note that takes time or joins a chord.
    std::optional<Quarters> Step(const ImportedNote& record) {
        if (record.backup != 0) {
            m_position = std::max(m_position - m_lengths.Duration(record.backupDuration), Quarters());
            return std::nullopt;
        }
        if (record.forward != 0) {
            MoveTo(m_position + m_lengths.Duration(record.durationPresent != 0 ? record.duration : 0));
            return std::nullopt;
        }
        if (record.grace != 0)
            return std::nullopt;
        if (record.pitch.chord != 0)
            return m_chordStart;
        m_chordStart = m_position;
        MoveTo(m_position + m_lengths.Of(record));
        return m_chordStart;
    }

    // Where the next record starts.
    const Quarters& Position() const { return m_position; }
    // How far the measure's records reach.
    const Quarters& Furthest() const { return m_furthest; }

private:
    void MoveTo(Quarters position) {
        m_position = std::min(position, Quarters(kMaxTick));
        m_furthest = std::max(m_furthest, m_position);
    }

    const CNoteLengths& m_lengths;
    Quarters m_position;
    Quarters m_chordStart;
    Quarters m_furthest;
};

// How far a measure's records reach, in quarters.
Quarters MeasureLength(const ImportedMeasure& measure, const CNoteLengths& lengths) {
    CMeasureCursor cursor(lengths);
    for (const ImportedNote& record : measure.notes)
        cursor.Step(record);
    return cursor.Furthest();
}

// Where a measure's records before the index leave the cursor.
Quarters PositionBefore(const ImportedMeasure& measure, std::size_t index, const CNoteLengths& lengths) {
    CMeasureCursor cursor(lengths);
    for (std::size_t i = 0; i < index && i < measure.notes.size(); ++i)
        cursor.Step(measure.notes[i]);
    return cursor.Position();
}

// The key a note sounds at before its part's transposition: a respelled note
// (G double sharp, B double flat) sounds at the same key.
int SoundingKey(const ImportedNote& note) {
    return midi::CNoteOnMessage::NotationPitch(std::clamp(note.pitch.octave, kMinOctave, kMaxOctave) + 1,
                                               musicxml::StepOf(note.pitch.step),
                                               2 + std::clamp(note.pitch.alter, -kMaxAlter, kMaxAlter));
}

// Tied notes are matched by the key they sound at and their staff, and by voice
// where they can be: a tie may pass from one voice to another, and the key
// signature may change under it, the note respelled.
using TieKey = std::pair<int, int>;

TieKey TieKeyOf(const ImportedNote& note) { return {SoundingKey(note), std::max(note.staff, 1)}; }

// A note's "tie" elements say what is heard; a document that writes only the
// "tied" marks of the notations has them say it.
bool HasTieMark(const ImportedNote& note, const QString& type) {
    const std::vector<musicxml::ImportedTied>& marks = note.tieMarks.empty() ? note.tiedMarks : note.tieMarks;
    return std::any_of(marks.begin(), marks.end(),
                       [&type](const musicxml::ImportedTied& mark) { return mark.type == type; });
}

// An open tie: the voice it goes on in and the note that started it.
struct OpenTie {
    int voice;
    ImportedNote* start;
};
// The open ties of one pitch and staff, the earliest first.
using OpenTies = std::vector<OpenTie>;

OpenTies::iterator TieOfVoice(OpenTies& ties, int voice) {
    return std::find_if(ties.begin(), ties.end(), [voice](const OpenTie& tie) { return tie.voice == voice; });
}

// Folds the notes that continue a tie into the note that starts it: the start
// note sounds on through them, and they are switched off. Each stop ends one
// open tie of its pitch and staff, once: the one of its own voice, else the
// earliest of another voice. A note that stops and starts passes the tie on in
// its own voice. A tie whose end never comes sounds through the notes it
// reached. Grace notes and rests take no part.
void MergeTiedNotes(ImportedPart& part, const std::vector<MeasureState>& states, int ticksPerQuarter,
                    const MusicXmlNoteInput& input) {
    std::map<TieKey, OpenTies> open;
    for (std::size_t m = 0; m < part.measures.size(); ++m) {
        const CNoteLengths lengths(states[m].divisions, ticksPerQuarter, input);
        for (ImportedNote& note : part.measures[m].notes) {
            if (!IsNote(note) || note.grace != 0 || note.rest != 0 || musicxml::StepOf(note.pitch.step) == 0)
                continue;
            OpenTies& ties = open[TieKeyOf(note)];
            ImportedNote* start = &note;
            if (HasTieMark(note, kStopType) && !ties.empty()) {
                auto tie = TieOfVoice(ties, note.voice);
                if (tie == ties.end())
                    tie = ties.begin();
                start = tie->start;
                start->extraTiedQuarters = start->extraTiedQuarters + lengths.Of(note);
                note.active = 0;
                ties.erase(tie);
            }
            if (!HasTieMark(note, kStartType))
                continue;
            // A new tie of the voice takes the place of one left open in it.
            if (const auto left = TieOfVoice(ties, note.voice); left != ties.end())
                ties.erase(left);
            ties.push_back({note.voice, start});
        }
    }
}

// Places the notes of one staff of a part into a track: each at the tick of its
// exact start, rounded once, as note entry inserts it. Notes are one tick
// shorter than their place so that the next note starts apart from them; tuplet
// notes keep their full length. The last note placed becomes the last note of
// the report.
class CStaffPlacer {
public:
    CStaffPlacer(midi::CMidiTrack& track, const MusicXmlNoteInput& input, std::optional<ImportedNoteInput>& lastNote,
                 int& unpitchedLeftOut)
        : m_track(track), m_grid(track.GetSong()->GetMeasureInfo()), m_ticksPerQuarter(track.GetSong()->GetPPQ()),
          m_input(input), m_lastNote(lastNote), m_unpitchedLeftOut(unpitchedLeftOut) {}

    // Moves over the measure's records, placing the notes the filter takes.
    template <class Filter>
    void PlaceMeasure(const ImportedMeasure& measure, const MusicXmlMeasurePlace& place, Filter takes) {
        const CNoteLengths lengths(place.divisions, m_ticksPerQuarter, m_input);
        CMeasureCursor cursor(lengths);
        const int measureTick = MeasureBeatStepToTick(m_grid, place.index, 0, 0);
        ClefItem clef;
        const int clefKind = m_track.Settings().GetClefs().GetClefItemAt(place.index, clef) != 0
                                 ? clef.kind
                                 : static_cast<int>(ClefItem::kTreble);
        for (const ImportedNote& record : measure.notes) {
            const std::optional<Quarters> start = cursor.Step(record);
            if (!start || record.active == 0 || record.rest != 0 || !takes(record))
                continue;
            if (record.unpitched != 0 && !place.percussion) {
                ++m_unpitchedLeftOut;
                continue;
            }
            Place(record, measureTick, *start, lengths.Of(record), place, clefKind);
        }
    }

private:
    void Place(const ImportedNote& note, int measureTick, const Quarters& start, const Quarters& length,
               const MusicXmlMeasurePlace& place, int clef) {
        const bool tuplet = IsTuplet(note);
        const int tick = ClampTicks(measureTick + start.ToTicks(m_ticksPerQuarter, kMaxTick));
        const int end =
            ClampTicks(measureTick + (start + length + note.extraTiedQuarters).ToTicks(m_ticksPerQuarter, kMaxTick));
        NoteCodeItem item = ItemOf(note);
        item.triplet = tuplet ? 1 : 0;
        item.ticks = std::max(end - tick - (tuplet ? 0 : 1), 1);
        // An unpitched note sounds where it is shown, untransposed.
        const int alter = note.unpitched != 0 ? 0 : std::clamp(note.pitch.alter, -kMaxAlter, kMaxAlter);
        const int againstKey = AlterationAgainstKey(item.step, alter, tick, clef);
        // A record writes at most a double sharp or flat against the key; a
        // double sharp on a step the key flattens (B in F major) sounds a
        // semitone above what the record can write.
        const int written = std::clamp(againstKey, -kMaxAlter, kMaxAlter);
        item.accidental = 2 + written;
        InsertNoteRecord(m_track, tick, item, clef, m_input.beatVelocity, NoteRecordPairing::kLeaveToCaller,
                         (note.unpitched != 0 ? 0 : place.transpose) + againstKey - written);
        m_lastNote = ImportedNoteInput{tick, item.triplet};
    }

    static NoteCodeItem ItemOf(const ImportedNote& note) {
        NoteCodeItem item;
        item.step = musicxml::StepOf(note.pitch.step);
        item.octave = std::clamp(note.pitch.octave, kMinOctave, kMaxOctave) + 1;
        item.duration = musicxml::TypeDurationCode(note.type);
        item.dots = note.dots;
        item.chordMark = note.pitch.chord;
        if (musicxml::AccidentalOf(note.accidental) >= 0)
            item.accidentalShown = 1;
        for (const musicxml::ImportedLyric& lyric : note.lyrics)
            item.lyrics.emplace_back(lyric.number, musicxml::JoinElided(lyric.textBeforeElision, lyric.text));
        for (const musicxml::ImportedSlur& slur : note.slurs)
            item.slurs.push_back({{}, slur.type, QString(), slur.number});
        return item;
    }

    // The note's alteration against the key signature at the tick, as note entry
    // writes it: the key's own alteration of the step counts as none, so the
    // inserted key is the step's natural pitch plus the document's alteration.
    int AlterationAgainstKey(int step, int alter, int tick, int clef) const {
        int measure = 0;
        int beat = 0;
        int split = 0;
        TickToMeasureBeatStep(m_grid, tick, GridRounding::kNearest, measure, beat, split);
        const int keyAlteration = CClef::GetKeyAlteration(step, m_grid.GetKey(measure), clef);
        return alter - keyAlteration;
    }

    midi::CMidiTrack& m_track;
    const CMeasureInfo& m_grid;
    int m_ticksPerQuarter;
    const MusicXmlNoteInput& m_input;
    std::optional<ImportedNoteInput>& m_lastNote;
    int& m_unpitchedLeftOut;
};

// Writes the clefs of a staff of the part (1 the first, 2 the second) into the
// track's clef list, measure k of the part at measure k; the first item gives the
// track's initial clef. Returns the list's item count.
int ApplyStaffClefs(midi::CMidiTrack& track, const ImportedPart& part, int staff) {
    CClef& clefs = track.Settings().GetClefs();
    CMeasureInfo& grid = CSongBuilder(*track.GetSong()).MeasureInfo();
    for (std::size_t k = 0; k < part.measures.size(); ++k) {
        const ImportedAttributes& attributes = part.measures[k].attributes;
        if (staff == 2 && attributes.clef2Number != 2)
            continue;
        const int kind = staff == 2 ? musicxml::ClefKindOf(attributes.clef2Sign, attributes.clef2Line)
                                    : musicxml::ClefKindOf(attributes.clef1Sign, attributes.clef1Line);
        if (kind < 0)
            continue;
        const int measure = static_cast<int>(k);
        clefs.SetClefAt(measure, ClefItem{measure, kind, 0, 1, 0});
        clefs.UpdateMeasureHeadWidth(grid, measure);
    }
    const int initial = clefs.GetItems().empty() ? ClefItem::kTreble : clefs.GetItems().front().kind;
    track.Settings().SetTrackClef(initial);
    clefs.SetInitialClef(initial);
    return static_cast<int>(clefs.GetItems().size());
}

// A new track at the end of the song as the tracks manager adds one, on the
// drum channel for a percussion part; raises an error when the song is full.
void AddPartTrack(CMusicScore& song, const QString& name, bool percussion) {
    const int count = song.GetTrackCount();
    if (count >= CMusicScore::kTrackLimit)
        throw std::length_error("the song holds no more tracks");
    CSongBuilder builder(song);
    CMusicScore::TrackPtr track = builder.NewTrack();
    if (percussion)
        track->Properties().SetChannel(kDrumChannel);
    else
        track->AssignChannel(PartChannel(count - 1));
    track->InitNewTrack(name.isEmpty() ? NumberedTrackName(count) : name, -1);
    builder.AppendTrack(track);
}

// The tempo track, a track per part and one more for each part with notes on
// its second staff.
int TracksNeeded(const ImportedScore& score) {
    int tracks = 1;
    for (const ImportedPart& part : score.parts) {
        const bool secondStaff = std::any_of(part.measures.begin(), part.measures.end(), [](const ImportedMeasure& m) {
            return std::any_of(m.notes.begin(), m.notes.end(), [](const ImportedNote& note) { return note.staff == 2; });
        });
        tracks += secondStaff ? 2 : 1;
    }
    return tracks;
}

void AddPartTracks(CMusicScore& song, const ImportedScore& score) {
    for (std::size_t i = 0; i < score.parts.size(); ++i) {
        AddPartTrack(song,
                     i < score.scoreParts.size() ? score.scoreParts[i].partName
                                                 : NumberedTrackName(1),
                     IsPercussionPart(score.parts[i]));
    }
}

void FillTitle(CTitleTexts& title, const ImportedScore& score) {
    title.SetText(CTitleTexts::kTitle, score.workTitle);
    title.SetText(CTitleTexts::kComposer, score.composer);
    title.SetText(CTitleTexts::kLyricist, score.lyricist);
    if (score.creditPages.empty())
        return;
    const musicxml::ImportedCreditPage& first = score.creditPages.front();
    if (title.GetText(CTitleTexts::kTitle).isEmpty())
        title.SetText(CTitleTexts::kTitle, first.title.text);
    title.SetText(CTitleTexts::kSecondTitle, first.subtitle.text);
}

// The measures the bar grid must hold: the longest part's.
int DocumentMeasureCount(const ImportedScore& score) {
    std::size_t count = 0;
    for (const ImportedPart& part : score.parts)
        count = std::max(count, part.measures.size());
    return static_cast<int>(std::min<std::size_t>(count, kMaxTick));
}

// How far the records of each measure reach, in quarters, the furthest of any
// part's: an irregular measure is as long as its fullest voice.
std::vector<Quarters> MeasureReaches(const ImportedScore& score, int ticksPerQuarter, const MusicXmlNoteInput& input) {
    std::vector<Quarters> reaches(static_cast<std::size_t>(DocumentMeasureCount(score)));
    for (const ImportedPart& part : score.parts) {
        const std::vector<MeasureState> states = MeasureStates(part);
        for (std::size_t k = 0; k < part.measures.size() && k < reaches.size(); ++k)
            reaches[k] = std::max(
                reaches[k], MeasureLength(part.measures[k], CNoteLengths(states[k].divisions, ticksPerQuarter, input)));
    }
    return reaches;
}

// The length of a meter as the bar grid holds it: meters it cannot hold are 4/4 there.
Quarters GridMeterLength(int beats, int beatType) {
    const bool held = beats >= 1 && beats <= kMaxNumerator && beatType >= 1 && beatType <= kMaxDenominator;
    return held ? Quarters(std::int64_t{beats} * 4, beatType) : Quarters(4);
}

// A meter that the grid can hold and that is as long as the quarters: over the
// beat type when it can be, else over a finer one; none when the length is 0 or
// no such meter exists.
std::optional<std::pair<int, int>> MeterOfLength(const Quarters& length, int beatType) {
    if (length <= Quarters())
        return std::nullopt;
    const bool powerOfTwo = beatType > 0 && beatType <= kMaxDenominator && (beatType & (beatType - 1)) == 0;
    for (int denominator = powerOfTwo ? beatType : 1; denominator <= kMaxDenominator; denominator *= 2) {
        const Quarters beats = length * Quarters(denominator, 4);
        if (beats.Denominator() == 1 && beats.Numerator() <= kMaxNumerator)
            return std::pair<int, int>(static_cast<int>(beats.Numerator()), denominator);
    }
    return std::nullopt;
}

// The tempo of a direction in microseconds per quarter: its sound's tempo, or
// its metronome mark's rate in quarter notes per minute, within the range of the
// tempo settings; none for a direction without either.
std::optional<int> TempoOf(const ImportedDirection& direction) {
    double quartersPerMinute = direction.soundTempo;
    if (!(quartersPerMinute > 0.0)) {
        const Quarters unit = musicxml::TypeQuarters(direction.beatUnit);
        if (direction.hasMetronome == 0 || direction.perMinute <= 0 || unit.IsZero())
            return std::nullopt;
        const int dots = std::clamp(direction.beatUnitDots, 0, kMaxDots);
        const double dotted = 2.0 - std::ldexp(1.0, -dots);
        quartersPerMinute = direction.perMinute * dotted * static_cast<double>(unit.Numerator()) /
                            static_cast<double>(unit.Denominator());
    }
    quartersPerMinute = std::clamp(quartersPerMinute, kMinQuartersPerMinute, kMaxQuartersPerMinute);
    return static_cast<int>(std::lround(kMicrosecondsPerMinute / quartersPerMinute));
}

// Each tempo stands where the time cursor of its measure stands at its place
// among the measure's records, moved on by its offset.
void AddTempoChanges(CMusicScore& song, const ImportedScore& score,
                     const std::vector<std::vector<MeasureState>>& states, const MusicXmlNoteInput& input) {
    CTempoMap& tempos = CSongBuilder(song).TempoMap();
    tempos.RemoveAllTempoEvents();
    const CMeasureInfo& grid = song.GetMeasureInfo();
    const int ticksPerQuarter = song.GetPPQ();
    for (const ImportedDirection& direction : score.directions) {
        const std::optional<int> tempo = TempoOf(direction);
        if (!tempo)
            continue;
        const auto part = static_cast<std::size_t>(direction.part);
        const auto index = static_cast<std::size_t>(direction.measureIndex);
        const ImportedMeasure& measure = score.parts.at(part).measures.at(index);
        const MeasureState& state = states.at(part).at(index);
        const CNoteLengths lengths(state.divisions, ticksPerQuarter, input);
        const Quarters position = PositionBefore(measure, static_cast<std::size_t>(direction.recordIndex), lengths) +
                                  Quarters(direction.offset, state.divisions);
        const std::int64_t tick = MeasureBeatStepToTick(grid, direction.measureIndex, 0, 0) +
                                  position.ToTicks(ticksPerQuarter, kMaxTick);
        tempos.SetTempo(ClampTicks(tick), *tempo, 0);
    }
}

// Builds the tracks of one part from song track t on; returns the track of the next part.
class CPartBuilder {
public:
    CPartBuilder(CXmlDataFile& file, CMusicScore& song, CInstrumentGroups& groups, const MusicXmlNoteInput& input)
        : m_file(file), m_song(song), m_groups(groups), m_input(input) {}

    int Build(ImportedPart& part, const std::vector<MeasureState>& states, int t) {
        midi::CMidiTrack* track = CSongBuilder(m_song).Track(t);
        if (track == nullptr)
            throw std::invalid_argument("a part without its track");
        ApplyStaffClefs(*track, part, 1);
        MergeTiedNotes(part, states, m_song.GetPPQ(), m_input);
        const bool percussion = IsPercussionPart(part);
        int secondStaff = 0;
        for (std::size_t k = 0; k < part.measures.size(); ++k)
            m_file.PlaceFirstStaffNotes(*track, part.measures[k], PlaceOf(k, states, percussion), m_input, secondStaff);
        // The notes are paired once the whole staff is in the track.
        track->Events().Normalize();
        if (secondStaff == 0)
            return t + 1;
        AddSecondStaff(*track, part, states, percussion, t);
        return t + 2;
    }

private:
    static MusicXmlMeasurePlace PlaceOf(std::size_t k, const std::vector<MeasureState>& states, bool percussion) {
        return {static_cast<int>(k), states[k].divisions, states[k].transpose, percussion};
    }

    // The part's staff-2 notes go into a track of their own directly after the
    // part's track, on its channel and program, grouped with it.
    void AddSecondStaff(midi::CMidiTrack& first, ImportedPart& part, const std::vector<MeasureState>& states,
                        bool percussion, int t) {
        if (m_song.GetTrackCount() >= CMusicScore::kTrackLimit)
            throw std::length_error("the song holds no more tracks");
        auto second = std::make_shared<midi::CMidiTrack>(&m_song);
        second->Properties().SetChannel(first.GetChannel());
        second->Properties().SetProgramAt(0, first.Properties().GetFirstProgram(), -1, -1);
        ApplyStaffClefs(*second, part, 2);
        for (std::size_t k = 0; k < part.measures.size(); ++k)
            m_file.PlaceSecondStaffNotes(*second, part.measures[k], PlaceOf(k, states, percussion), m_input);
        second->Events().Normalize();
        CSongBuilder builder(m_song);
        for (int index = builder.AppendTrack(second); index > t + 1;)
            index = builder.MoveTrackUp(index);
        builder.RenumberTrackSymbols();
        InstrumentGroup group;
        // Group rows count the tracks without the tempo track.
        group.topRow = t - 1;
        group.bottomRow = t;
        group.bracket = InstrumentGroup::kBrace;
        m_groups.AddGroup(group);
    }

    CXmlDataFile& m_file;
    CMusicScore& m_song;
    CInstrumentGroups& m_groups;
    const MusicXmlNoteInput& m_input;
};

} // namespace

int CXmlDataFile::BuildSong(CMusicScore& song, CInstrumentGroups& groups, const MusicXmlNoteInput& input) {
    CSongBuilder building(song);
    building.ClearTracks();
    building.AppendTrack(song.CreateTempoTrack());
    CMeasureInfo& grid = building.MeasureInfo();
    building.TempoMap().SetTempo(0, CTempoMap::kDefaultTempo, 0);
    grid.InsertTimeSignatureAt(0, 4, 4);
    grid.InsertKeySignatureAt(0, 0, 0);
    grid.ResetBarLines();
    FillTitle(building.Title(), m_score);
    AddPartTracks(song, m_score);
    BuildMeterKeyChanges(song, input);
    if (song.GetTrackCount() != static_cast<int>(m_score.parts.size()) + 1)
        m_report.messages.push_back({g_LangTexts().Row(kTrackCountRow), g_LangTexts().Row(kParseErrorCaptionRow),
                                     platform::MsgButtons::Ok, platform::MsgIcon::Warning});
    std::vector<std::vector<MeasureState>> states;
    for (const ImportedPart& part : m_score.parts)
        states.push_back(MeasureStates(part));
    m_unpitchedLeftOut = 0;
    CPartBuilder builder(*this, song, groups, input);
    int t = 1;
    for (std::size_t p = 0; p < m_score.parts.size(); ++p)
        t = builder.Build(m_score.parts[p], states[p], t);
    AddTempoChanges(song, m_score, states, input);
    // Recognised as a tempo track read from a file is: it ends at tick 0 after
    // the meter changes it holds, as it does once saved and read again.
    CSongBuilder(song).Track(0)->Properties().IsTempoTrack();
    if (m_unpitchedLeftOut > 0)
        m_report.messages.push_back({g_LangTexts().Row(kPercussionLeftOutRow),
                                     g_LangTexts().Row(CLangTexts::kPlainNoticeCaptionRow), platform::MsgButtons::Ok,
                                     platform::MsgIcon::Warning});
    // The notes' beat table, on which the verses and slurs of the import are laid.
    CSongBuilder(song).ShowAllTracks();
    grid.AnalyzeTracks(0, 1);
    return 1;
}

int CXmlDataFile::BuildMeterKeyChanges(CMusicScore& song, const MusicXmlNoteInput& input) {
    CMeasureInfo& grid = CSongBuilder(song).MeasureInfo();
    while (!grid.GetChanges().empty())
        grid.RemoveMeterKey(0);
    const std::vector<Quarters> reaches = MeasureReaches(m_score, song.GetPPQ(), input);
    for (std::size_t i = 0; i < m_score.parts.size(); ++i) {
        if (song.GetTrack(static_cast<int>(i) + 1) == nullptr)
            throw std::invalid_argument("a part without its track");
        const ImportedPart& part = m_score.parts[i];
        const std::vector<MeasureState> states = MeasureStates(part);
        int beats = 4;
        int beatType = 4;
        for (std::size_t k = 0; k < part.measures.size(); ++k) {
            const ImportedMeasure& measure = part.measures[k];
            const ImportedAttributes& a = measure.attributes;
            const int index = static_cast<int>(k);
            if (a.timePresent != 0) {
                beats = a.beats;
                beatType = a.beatType;
            }
            if (a.keyPresent != 0 || a.timePresent != 0)
                grid.SetMeterKey({a.beats, a.beatType, a.timePresent, a.fifths, 0, a.keyPresent, index, 0}, 0);
            if (measure.laterKeyPresent != 0)
                grid.SetMeterKey({4, 4, 0, measure.laterFifths, 0, 1, index + 1, 0}, 0);
            // A measure that is not counted, as a pickup, is as long as its records
            // reach; so is one whose voices fill more or less than its meter (an
            // irregular bar), unless it ends the document, where its length moves
            // no later note. The meter is in force again from the next measure on.
            const bool implicit = measure.implicit == kYes;
            const Quarters length =
                implicit ? MeasureLength(measure, CNoteLengths(states[k].divisions, song.GetPPQ(), input)) : reaches[k];
            const Quarters meterLength = GridMeterLength(beats, beatType);
            const bool last = k + 1 >= reaches.size();
            if (length == meterLength || (!implicit && last && length < meterLength))
                continue;
            const std::optional<std::pair<int, int>> meter = MeterOfLength(length, beatType);
            if (!meter)
                continue;
            grid.SetMeterKey({meter->first, meter->second, 1, 0, 0, 0, index, 0}, 0);
            grid.SetMeterKey({beats, beatType, 1, 0, 0, 0, index + 1, 0}, 0);
        }
    }
    // Every measure of the document gets its record before anything is placed.
    grid.UpdateMeasureCount(0, DocumentMeasureCount(m_score) + kSpareMeasures);
    grid.WriteMeterKeyEvents();
    grid.ApplyMeterKey();
    grid.SetOriginMeasure(0);
    grid.ResetStepWidths(0);
    return 1;
}

int CXmlDataFile::PlaceFirstStaffNotes(midi::CMidiTrack& track, ImportedMeasure& measure,
                                       const MusicXmlMeasurePlace& place, const MusicXmlNoteInput& input,
                                       int& secondStaff) {
    CStaffPlacer placer(track, input, m_report.lastNote, m_unpitchedLeftOut);
    placer.PlaceMeasure(measure, place, [&secondStaff](const ImportedNote& note) {
        if (note.staff != 2)
            return true;
        secondStaff = 1;
        return false;
    });
    return 1;
}

int CXmlDataFile::PlaceSecondStaffNotes(midi::CMidiTrack& track, ImportedMeasure& measure,
                                        const MusicXmlMeasurePlace& place, const MusicXmlNoteInput& input) {
    CStaffPlacer placer(track, input, m_report.lastNote, m_unpitchedLeftOut);
    placer.PlaceMeasure(measure, place, [](const ImportedNote& note) { return note.staff == 2; });
    return 1;
}

ImportedSong CXmlDataFile::BuildImportedSong(int ticksPerQuarter, const SongOptions& options,
                                             const MusicXmlNoteInput& input, midi::CSlurBuilder& slurs) {
    // Refused before a track is made: a song of more tracks could be saved but
    // not read again.
    if (const int needed = TracksNeeded(m_score); needed > CMusicScore::kTrackLimit) {
        m_report.messages.push_back(fileio::TooManyTracksBox(needed, g_LangTexts().Row(CLangTexts::kWarningCaptionRow)));
        return NoSong();
    }
    try {
        auto song = std::make_unique<CMusicScore>();
        song->SetOptions(options);
        if (!CSongBuilder(*song).SetPPQ(ticksPerQuarter))
            throw std::invalid_argument("ticks per quarter the time grid cannot divide");
        auto groups = std::make_unique<CInstrumentGroups>();
        BuildSong(*song, *groups, input);
        const int count = song->GetTrackCount();
        for (int i = 1; i < count; ++i) {
            midi::CMidiTrack& track = *CSongBuilder(*song).Track(i);
            track.Lyrics().RealignVerses();
            track.Import().BuildImportMarkSymbols(i, slurs);
        }
        return {std::move(song), std::move(groups), std::exchange(m_report, {})};
    } catch (const std::exception&) {
        return FailImport();
    }
}

ImportedSong CXmlDataFile::FailImport() {
    m_report.messages.push_back(
        {g_LangTexts().Row(kParseErrorRow), g_LangTexts().Row(CLangTexts::kWarningCaptionRow), platform::MsgButtons::Ok,
         platform::MsgIcon::Warning});
    return NoSong();
}

ImportedSong CXmlDataFile::NoSong() { return {nullptr, nullptr, std::exchange(m_report, {})}; }
