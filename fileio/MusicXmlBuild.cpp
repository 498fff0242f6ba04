#include "fileio/XmlDataFile.h"

#include "fileio/MusicXmlVocabulary.h"
#include "model/InstrumentGroups.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteRecord.h"
#include "model/TimeGrid.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

using musicxml::ImportedAttributes;
using musicxml::ImportedMeasure;
using musicxml::ImportedNote;
using musicxml::ImportedPart;
using musicxml::ImportedScore;

const QString kTrackPrefix = QStringLiteral("音轨");
const QString kStartType = QStringLiteral("start");
const QString kStopType = QStringLiteral("stop");
const QString kYes = QStringLiteral("yes");

// The song holds the tempo track and at most 64 more.
constexpr int kMaxTracks = 65;
// Pitched parts take the channels 0 to 8 and 10 to 15: 9 is the drum channel.
constexpr int kDrumChannel = 9;
constexpr int kPitchedChannels = 15;
constexpr int kSpareMeasures = 60;
constexpr int kMicrosecondsPerMinute = 60000000;
// Ticks stay far below the int range, so that a note's end never overflows.
constexpr std::int64_t kMaxTick = (std::int64_t{1} << 30) - 1;

int ClampTicks(double ticks) {
    if (!(ticks > 0.0))
        return 0;
    return static_cast<int>(std::min(ticks, static_cast<double>(kMaxTick)));
}

int ClampTicks(std::int64_t ticks) { return static_cast<int>(std::clamp<std::int64_t>(ticks, 0, kMaxTick)); }

int PartChannel(int part) {
    const int slot = part % kPitchedChannels;
    return slot < kDrumChannel ? slot : slot + 1;
}

// Measure indices come from the measures' numbers, one later after a pickup measure.
int ShiftedMeasureIndex(const ImportedScore& score, std::int64_t index) {
    return static_cast<int>(std::clamp<std::int64_t>(index + (score.pickup != 0 ? 1 : 0), INT32_MIN, INT32_MAX));
}

int MeasureIndexOf(const ImportedScore& score, const ImportedMeasure& measure) {
    return ShiftedMeasureIndex(score, std::int64_t{measure.number} - 1);
}

// A document that declares no divisions per quarter counts one.
int DivisionsOf(const ImportedScore& score) { return std::max(score.currentDivisions, 1); }

bool HasTiedMarks(const ImportedNote& note, std::initializer_list<const QString*> types) {
    if (note.tiedMarks.size() != types.size())
        return false;
    return std::equal(types.begin(), types.end(), note.tiedMarks.begin(),
                      [](const QString* type, const musicxml::ImportedTied& mark) { return mark.type == *type; });
}

bool IsTieStart(const ImportedNote& note) { return note.active != 0 && HasTiedMarks(note, {&kStartType}); }

bool SamePitch(const ImportedNote& a, const ImportedNote& b) {
    return a.pitch.step == b.pitch.step && a.pitch.octave == b.pitch.octave && a.pitch.alter == b.pitch.alter;
}

// Folds the notes that continue a tie into the note that starts it: the start
// note gets their quarters as its extra tied quarters, and they are switched off.
// A tie without an end note leaves its start note as it was.
void MergeTiedNotes(ImportedPart& part) {
    for (std::size_t m = 0; m < part.measures.size(); ++m) {
        for (std::size_t j = 0; j < part.measures[m].notes.size(); ++j) {
            ImportedNote& start = part.measures[m].notes[j];
            if (!IsTieStart(start))
                continue;
            float extra = 0.0f;
            bool ended = false;
            for (std::size_t k = m; k < part.measures.size() && !ended; ++k) {
                std::vector<ImportedNote>& notes = part.measures[k].notes;
                for (std::size_t x = k == m ? j : 0; x < notes.size() && !ended; ++x) {
                    ImportedNote& next = notes[x];
                    if (!SamePitch(start, next))
                        continue;
                    if (HasTiedMarks(next, {&kStopType, &kStartType})) {
                        extra += musicxml::NoteTypeQuarters(next);
                        next.active = 0;
                    } else if (HasTiedMarks(next, {&kStopType})) {
                        start.extraTiedQuarters = extra + musicxml::NoteTypeQuarters(next);
                        next.active = 0;
                        ended = true;
                    }
                }
            }
        }
    }
}

// A note of the document as note entry inserts it, and how far it moves the time
// cursor. Notes are one tick shorter than their place so that the next note
// starts apart from them; the snap to the 32nd-note grid brings the cursor back
// to the full length. Tuplet notes keep their exact length and are not snapped,
// and neither are notes shorter than a grid step, which move the cursor by their
// full length. A tie start sounds on through its tied notes, but the cursor
// moves over each of them in turn.
struct PlacedNote {
    NoteCodeItem item;
    int advance = 0;
    bool snap = true;
    // The pitch's alteration as the document gives it (the accidental element
    // only says how the note is printed).
    int alter = 0;
};

PlacedNote ToPlacedNote(ImportedNote& note, int ticksPerQuarter, int inputDuration) {
    PlacedNote placed;
    NoteCodeItem& item = placed.item;
    item.octave = note.pitch.octave + 1;
    item.dots = note.dots;
    item.chordMark = note.pitch.chord;
    item.triplet = 0;
    if (note.rest != 0 && note.measureRest != 0)
        note.type = QStringLiteral("whole");
    item.duration = musicxml::TypeDurationCode(note.type);
    // The 64th and the 128th have no duration code: their length is their quarters.
    const float quarters = musicxml::TypeQuarters(note.type);
    const bool belowGrid = item.duration == -1 && quarters > 0.0f;
    const int plain = belowGrid ? static_cast<int>(static_cast<float>(ticksPerQuarter) * quarters)
                                : InputDurationTicks(item.duration, 0, ticksPerQuarter, inputDuration);
    if (note.actualNotes != 0) {
        const auto ratio = static_cast<float>(static_cast<double>(note.normalNotes) / note.actualNotes);
        item.triplet = 1;
        item.ticks = ClampTicks(static_cast<double>(static_cast<float>(plain) * ratio));
        placed.advance = item.ticks;
        placed.snap = false;
    } else {
        const int length = DottedTicks(plain, note.dots);
        const int tied = IsTieStart(note)
                             ? ClampTicks(static_cast<double>(static_cast<float>(ticksPerQuarter) * note.extraTiedQuarters))
                             : 0;
        const int shortened = std::max(length - 1, 0);
        item.ticks = ClampTicks(std::int64_t{shortened} + tied);
        placed.advance = belowGrid ? length : shortened;
        placed.snap = !belowGrid;
    }
    item.step = note.rest != 0 || note.measureRest != 0 ? 0 : musicxml::StepOf(note.pitch.step);
    placed.alter = note.pitch.alter;
    if (musicxml::AccidentalOf(note.accidental) >= 0)
        item.accidentalShown = 1;
    for (const musicxml::ImportedLyric& lyric : note.lyrics)
        item.lyrics.emplace_back(lyric.number, lyric.text);
    for (const musicxml::ImportedSlur& slur : note.slurs)
        item.slurs.push_back({{}, slur.type, QString(), slur.number});
    return placed;
}

// The time cursor of one pass over a measure: it starts at the measure's start
// and follows the document order of the notes and backups. A chord note starts
// with the note it joins and leaves the cursor where that note put it. Each note
// placed becomes the last note placed.
class CNoteCursor {
public:
    CNoteCursor(midi::CMidiTrack& track, const ImportedScore& score, const ImportedMeasure& measure,
                const MusicXmlNoteInput& input, std::optional<ImportedNoteInput>& lastNote)
        : m_track(track), m_grid(track.GetSong()->GetMeasureInfo()), m_ticksPerQuarter(track.GetSong()->GetPPQ()),
          m_divisions(DivisionsOf(score)), m_input(input), m_lastNote(lastNote) {
        const int index = MeasureIndexOf(score, measure);
        m_cursor = MeasureBeatStepToTick(m_grid, index, 0, 0);
        m_chordStart = m_cursor;
        ClefItem clef;
        m_clef = track.GetClefs().GetClefItemAt(std::max(index, 0), clef) != 0 ? clef.kind : ClefItem::kTreble;
    }

    // Back by the duration in whole quarters.
    void Backup(int duration) {
        m_cursor = ClampTicks(m_cursor - std::int64_t{m_ticksPerQuarter} * (duration / m_divisions));
    }

    // Moves over the note, inserting it into the track when it is placed.
    void Advance(ImportedNote& note, bool place) {
        PlacedNote placed = ToPlacedNote(note, m_ticksPerQuarter, m_input.durationIndex);
        const bool chord = placed.item.chordMark != 0;
        const int start = chord ? m_chordStart : m_cursor;
        if (place) {
            placed.item.accidental = AccidentalInKey(placed, start);
            InsertNoteRecord(m_track, start, placed.item, m_clef, m_input.beatVelocity,
                             NoteRecordPairing::kLeaveToCaller);
            m_lastNote = ImportedNoteInput{start, placed.item.triplet};
        }
        if (chord)
            return;
        m_chordStart = start;
        m_cursor = ClampTicks(std::int64_t{start} + placed.advance);
        if (placed.snap)
            m_cursor = SnapTickToGrid(m_grid, m_cursor);
    }

private:
    // The note's accidental against the key signature at the tick, as note entry
    // writes it: the key's own alteration of the step counts as none, so the
    // inserted key is the step's natural pitch plus the document's alteration.
    int AccidentalInKey(const PlacedNote& placed, int tick) const {
        int measure = 0;
        int beat = 0;
        int step = 0;
        TickToMeasureBeatStep(m_grid, tick, GridRounding::kNearest, measure, beat, step);
        const int keyAlteration = CClef::GetKeyAlteration(placed.item.step, m_grid.GetKey(measure), m_clef);
        return 2 + std::clamp(placed.alter - keyAlteration, -2, 2);
    }

    midi::CMidiTrack& m_track;
    const CMeasureInfo& m_grid;
    int m_ticksPerQuarter;
    int m_divisions;
    const MusicXmlNoteInput& m_input;
    std::optional<ImportedNoteInput>& m_lastNote;
    int m_cursor = 0;
    int m_chordStart = 0;
    int m_clef = -1;
};

// A note of the pass's staff: a grace note takes no time; a note that continues a
// tie moves the cursor but sounds as part of the note that starts the tie.
void PlaceStaffNote(CNoteCursor& cursor, ImportedNote& note) {
    if (note.grace == 0)
        cursor.Advance(note, note.active != 0);
}

// Writes the clefs of a staff of the part (1 the first, 2 the second) into the
// track's clef list, measure k of the part at measure k; the first item gives the
// track's initial clef. Returns the list's item count.
int ApplyStaffClefs(midi::CMidiTrack& track, const ImportedPart& part, int staff) {
    CClef& clefs = track.GetClefs();
    CMeasureInfo& grid = track.GetSong()->GetMeasureInfo();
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
    track.SetTrackClef(initial);
    clefs.SetInitialClef(initial);
    return static_cast<int>(clefs.GetItems().size());
}

// A new ordinary track at the end of the song, as the tracks manager adds one;
// null when the song is full.
midi::CMidiTrack* AddPartTrack(CMusicScore& song, const QString& name) {
    const int count = song.GetTrackCount();
    if (count >= kMaxTracks)
        return nullptr;
    auto track = std::make_shared<midi::CMidiTrack>(&song);
    track->AssignChannel(PartChannel(count - 1));
    track->InitNewTrack(name.isEmpty() ? QStringLiteral("%1 %2").arg(kTrackPrefix).arg(count) : name, -1);
    song.AppendTrack(track);
    return track.get();
}

void AddPartTracks(CMusicScore& song, const ImportedScore& score) {
    for (std::size_t i = 0; i < score.parts.size(); ++i) {
        AddPartTrack(song, i < score.scoreParts.size() ? score.scoreParts[i].partName
                                                       : QStringLiteral("%1 %2").arg(kTrackPrefix).arg(1));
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

// The measures the bar grid must hold: every measure of every part, by its place
// in the part and by its number (at most the grid's measure limit).
int DocumentMeasureCount(const ImportedScore& score) {
    int count = 0;
    for (const ImportedPart& part : score.parts) {
        count = std::max(count, static_cast<int>(part.measures.size()));
        for (const ImportedMeasure& measure : part.measures)
            count = std::max(count, std::min(MeasureIndexOf(score, measure), CMeasureInfo::kMaxMeasures - 1) + 1);
    }
    return count;
}

// Only metronome marks change the tempo; per minute counts quarter notes.
void AddTempoChanges(CMusicScore& song, const ImportedScore& score) {
    CTempoMap& tempos = song.GetTempoMap();
    tempos.RemoveAllTempoEvents();
    const CMeasureInfo& grid = song.GetMeasureInfo();
    const int divisions = DivisionsOf(score);
    const int ticksPerQuarter = song.GetPPQ();
    for (const musicxml::ImportedDirection& direction : score.directions) {
        if (direction.hasMetronome == 0 || direction.perMinute <= 0)
            continue;
        const float quarters = direction.quarterPosition;
        const float whole = std::trunc(quarters);
        const float rest = ((quarters - whole) * static_cast<float>(divisions) + static_cast<float>(direction.offset)) *
                           static_cast<float>(ticksPerQuarter);
        const int measureStart = MeasureBeatStepToTick(grid, ShiftedMeasureIndex(score, direction.measureIndex), 0, 0);
        const double tick = measureStart + static_cast<double>(whole) * ticksPerQuarter +
                            std::ceil(static_cast<double>(rest) / divisions);
        tempos.SetTempo(ClampTicks(tick), kMicrosecondsPerMinute / direction.perMinute, 0);
    }
}

// Builds the tracks of one part from song track t on; returns the track of the next part.
class CPartBuilder {
public:
    CPartBuilder(CXmlDataFile& file, CMusicScore& song, CInstrumentGroups& groups, const MusicXmlNoteInput& input)
        : m_file(file), m_song(song), m_groups(groups), m_input(input) {}

    int Build(ImportedPart& part, int t) {
        midi::CMidiTrack* track = m_song.GetTrack(t);
        if (track == nullptr)
            throw std::invalid_argument("a part without its track");
        m_file.Score().currentDivisions = part.divisions;
        ApplyStaffClefs(*track, part, 1);
        MergeTiedNotes(part);
        int secondStaff = 0;
        for (ImportedMeasure& measure : part.measures)
            m_file.PlaceFirstStaffNotes(*track, measure, m_input, secondStaff);
        // The notes are paired once the whole staff is in the track.
        track->Normalize();
        if (secondStaff == 0)
            return t + 1;
        AddSecondStaff(*track, part, t);
        return t + 2;
    }

private:
    // The part's staff-2 notes go into a track of their own directly after the
    // part's track, on its channel and program, grouped with it.
    void AddSecondStaff(midi::CMidiTrack& first, ImportedPart& part, int t) {
        auto second = std::make_shared<midi::CMidiTrack>(&m_song);
        second->AssignChannel(first.GetChannel());
        second->SetProgramAt(0, first.GetFirstProgram(), -1, -1);
        ApplyStaffClefs(*second, part, 2);
        for (ImportedMeasure& measure : part.measures)
            m_file.PlaceSecondStaffNotes(*second, measure, m_input);
        second->Normalize();
        for (int index = m_song.AppendTrack(second); index > t + 1;)
            index = m_song.MoveTrackUp(index);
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
    song.ClearTracks();
    song.AppendTrack(song.CreateTempoTrack());
    CMeasureInfo& grid = song.GetMeasureInfo();
    song.GetTempoMap().SetTempo(0, CTempoMap::kDefaultTempo, 0);
    grid.InsertTimeSignatureAt(0, 4, 4);
    grid.InsertKeySignatureAt(0, 0, 0);
    grid.ResetBarLines();
    FillTitle(song.GetTitle(), m_score);
    AddPartTracks(song, m_score);
    BuildMeterKeyChanges(song);
    if (song.GetTrackCount() != static_cast<int>(m_score.parts.size()) + 1)
        m_report.messages.push_back({QStringLiteral("音轨数不一致!"), QStringLiteral("解析出错"),
                                     platform::MsgButtons::Ok, platform::MsgIcon::Warning});
    CPartBuilder builder(*this, song, groups, input);
    int t = 1;
    for (ImportedPart& part : m_score.parts)
        t = builder.Build(part, t);
    AddTempoChanges(song, m_score);
    // The notes' beat table, on which the verses and slurs of the import are laid.
    song.ShowAllTracks();
    grid.AnalyzeTracks(0, 1);
    return 1;
}

int CXmlDataFile::BuildMeterKeyChanges(CMusicScore& song) {
    CMeasureInfo& grid = song.GetMeasureInfo();
    while (!grid.GetChanges().empty())
        grid.RemoveMeterKey(0);
    for (std::size_t i = 0; i < m_score.parts.size(); ++i) {
        if (song.GetTrack(static_cast<int>(i) + 1) == nullptr)
            throw std::invalid_argument("a part without its track");
        const std::vector<ImportedMeasure>& measures = m_score.parts[i].measures;
        for (std::size_t k = 0; k < measures.size(); ++k) {
            const ImportedAttributes& a = measures[k].attributes;
            const int measure = static_cast<int>(k);
            const bool signature = a.keyPresent != 0 || a.timePresent != 0;
            if (measures[k].implicit != kYes) {
                if (signature)
                    grid.SetMeterKey({a.beats, a.beatType, a.timePresent, a.fifths, 0, a.keyPresent, measure, 0}, 0);
                continue;
            }
            // A pickup measure: its meter is the quarters its notes fill.
            m_score.pickup = 1;
            float quarters = 0.0f;
            for (const ImportedNote& note : measures[k].notes)
                quarters += musicxml::NoteTypeQuarters(note);
            const auto filled = static_cast<int>(std::min(quarters, static_cast<float>(kMaxTick)));
            if (filled == 0)
                continue;
            if (!signature) {
                grid.SetMeterKey({4, 4, 0, 0, 0, 0, 0, 0}, 0);
                continue;
            }
            grid.SetMeterKey({filled, a.beatType, a.timePresent, a.fifths, 0, a.keyPresent, measure, 0}, 0);
            grid.SetMeterKey({a.beats, a.beatType, a.timePresent, a.fifths, 0, a.keyPresent, measure + 1, 0}, 0);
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
                                       const MusicXmlNoteInput& input, int& secondStaff) {
    CNoteCursor cursor(track, m_score, measure, input, m_report.lastNote);
    for (ImportedNote& note : measure.notes) {
        if (note.backup != 0) {
            cursor.Backup(note.backupDuration);
        } else if (note.staff == 2) {
            secondStaff = 1;
            // The second staff's up-stem notes keep the first staff's time.
            if (note.stem == QStringLiteral("up"))
                cursor.Advance(note, false);
        } else {
            PlaceStaffNote(cursor, note);
        }
    }
    return 1;
}

int CXmlDataFile::PlaceSecondStaffNotes(midi::CMidiTrack& track, ImportedMeasure& measure,
                                        const MusicXmlNoteInput& input) {
    CNoteCursor cursor(track, m_score, measure, input, m_report.lastNote);
    for (ImportedNote& note : measure.notes) {
        if (note.backup != 0)
            cursor.Backup(note.backupDuration);
        else if (note.staff != 2)
            cursor.Advance(note, false);
        else
            PlaceStaffNote(cursor, note);
    }
    return 1;
}

ImportedSong CXmlDataFile::BuildImportedSong(int ticksPerQuarter, const SongOptions& options,
                                             const MusicXmlNoteInput& input, midi::CSlurBuilder& slurs) {
    try {
        auto song = std::make_unique<CMusicScore>();
        song->SetOptions(options);
        if (!song->SetPPQ(ticksPerQuarter))
            throw std::invalid_argument("ticks per quarter the time grid cannot divide");
        auto groups = std::make_unique<CInstrumentGroups>();
        BuildSong(*song, *groups, input);
        const int count = song->GetTrackCount();
        for (int i = 1; i < count; ++i) {
            midi::CMidiTrack& track = *song->GetTrack(i);
            track.RealignVerses();
            track.BuildImportMarkSymbols(i, slurs);
        }
        return {std::move(song), std::move(groups), std::exchange(m_report, {})};
    } catch (const std::exception&) {
        return FailImport();
    }
}

ImportedSong CXmlDataFile::FailImport() {
    m_report.messages.push_back(
        {QStringLiteral("解析出错!"), QStringLiteral("警告"), platform::MsgButtons::Ok, platform::MsgIcon::Warning});
    return NoSong();
}

ImportedSong CXmlDataFile::NoSong() { return {nullptr, nullptr, std::exchange(m_report, {})}; }
