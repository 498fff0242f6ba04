#pragma once

#include "model/NotationStructure.h"
#include "model/SongDifference.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class CMusicScore;
class CMeasureInfo;

namespace midi {
class CMidiEvent;
class CMidiTrack;
class CNoteOnMessage;
}

// The per-measure beat analysis of a track: it places the track's notes on the
// bar grid, ranks chord notes, cuts notes at beats, fills gaps with rests, merges
// tied pieces that one note value can express and stores the result, the
// track's notation structure, in the track. One analyser serves one run and may
// analyse several tracks of its song in turn; it keeps the x of the bar grid's
// points, so the grid's widths must not change while it lives.
//
// A measure's analysis depends on its own notes and on the notes held into it
// across its bar lines alone, so that an edit needs only the measures around
// it analysed again.
class CMeasureAnalyzer {
public:
    // The analyses take their arrays from the arena when there is one, else from the heap.
    explicit CMeasureAnalyzer(CMusicScore& song, std::shared_ptr<CHugePageArena> arena = nullptr);

    // Raises std::out_of_range for an index past the song's tracks.
    void SelectTrack(int index);
    // Analyses the track, settled first when no edit settled it
    // (CMusicScore::SettleTrack); 0 when there is no such track or a pass failed.
    int AnalyzeTrack(int index);
    // Analyses the track after an edit that changed its notation within the
    // ticks, on the bar grid its analysis was made on: the measures the ticks
    // cover, widened until no note is held across either end, while the other
    // measures keep their analysis, its event indices moved past the events the
    // edit put in or took out. The whole track when it holds no analysis made
    // from its events before the edit. 0 as AnalyzeTrack.
    int AnalyzeTrackWithin(int index, const TickSpan& ticks);

    // The measures the last analysis ran its passes over.
    struct MeasureRange {
        int first = 0;
        int count = 0;
    };
    MeasureRange AnalysedMeasures() const { return {m_firstMeasure, static_cast<int>(m_work.size())}; }

    // The passes, in the order AnalyzeTrack runs them, on the selected track;
    // those after BuildMeasures run over the measures it made.
    int BuildMeasures();
    // Puts every note in its beat; the notes are read as the settled track
    // holds them (model/TrackSettling.h).
    void PlaceNotes();
    void RankChordNotes();
    void TrimOverlaps();
    void SplitAtBeats();
    void FillRests();
    void SplitFiveSplitNotes();
    void BuildResult();
    void MergeTies();
    void CopyChordToTiePieces();
    void SetDurationCodes();
    // Takes the staff's clef (midi::StaffClef), then gives every measure its long-note and rest
    // codes, beams, positions, stems and beam lines, and every chord its seconds
    // and dots; last of the passes.
    int LayoutStaff();

    // One note of a beam group: the staff position at the beam's side, x, where
    // the entry is, its line count, and the stem end the beam line gives it.
    struct StemRecord {
        std::int32_t y = 0;
        std::int32_t x = 0;
        std::int32_t beat = 0;
        std::int32_t entry = 0;
        std::int32_t lines = 0;
        float result = 0.0f;
        std::int32_t up = 1;
    };
    // The stem ends of a beam group (mode 0 notes, 1 grace notes, with shorter
    // stems and flatter beams); 0 for an empty group, else 1.
    static int BeamLine(std::vector<StemRecord>& records, int mode);
    // The rest codes of a measure's beats from the beats that hold a whole-beat
    // rest; -1 marks a rest covered by an earlier beat's rest.
    static std::vector<int> GroupRests(const std::vector<bool>& flags, int denominator);

    // Position and length of a note in splits, by the placement rules of PlaceNotes.
    void TickToBeatPosition(int tick, int length, int splitLength, int& measure, int& beat,
                            int& split, int& splits) const;
    // The analyser's work measures of the selected track, as text.
    void DumpWorkMeasures(const std::filesystem::path& path, int trackNumber) const;

private:
    struct BeatItem {
        std::int32_t event = -1;
        std::int32_t start = 0;
        std::int32_t length = 0;
        // The note's rank in its chord from the lowest (RankChordNotes); 0 for
        // a rest. Kept here, not in the note, whose message the song's
        // snapshots share.
        std::int32_t rank = 0;
    };
    using ItemList = std::vector<BeatItem>;
    struct WorkMeasure {
        std::vector<ItemList> beats;
        std::int32_t key = 0;
    };
    // One piece of a tied note: where its entry is and its length and start.
    struct RunRecord {
        std::int32_t beat;
        std::int32_t entry;
        std::int32_t length;
        std::int32_t start;
    };
    using TieRun = std::vector<RunRecord>;

    int SplitLength() const;
    int SplitsPerBeat(int measure) const;
    // A note that is no score symbol, with where TickToBeatPosition places it;
    // none for any other event.
    struct PlacedNote {
        const midi::CNoteOnMessage* note;
        int measure = 0;
        int beat = 0;
        int split = 0;
        int splits = 0;
    };
    std::optional<PlacedNote> PlaceOf(const midi::CMidiEvent& event, int splitLength) const;
    static bool IsMainItem(const BeatItem& item) { return item.rank == 0; }
    // Orders a chord's members as the painters draw them.
    static void SortChordMembers(std::vector<midi::AnalysisChordNote>& members);

    void MergeTieRun(midi::AnalysisMeasure& measure, const TieRun& run, int numerator, int denominator);
    static void MergeTieRunQuarters(midi::AnalysisMeasure& measure, const TieRun& run);
    static void MergeTieRunEighths(midi::AnalysisMeasure& measure, const TieRun& run);
    static void MergeTieRunFourEighths(midi::AnalysisMeasure& measure, const TieRun& run);
    static void MergeTieRunSixteenths(midi::AnalysisMeasure& measure, const TieRun& run);

    // The whole track, or the measures around the ticks an edit changed.
    int Analyze(int index, const std::optional<TickSpan>& ticks);
    // The passes over the measures of the range, or of the whole grid; those
    // of a range are spliced into the track's stored analysis.
    void RunPasses(bool accompaniment, const std::optional<MeasureRange>& range);
    void BuildWorkMeasures(int first, int count);
    // The analysis of the work measures, from an empty structure.
    void BuildResultInto(midi::NotationStructure& structure);
    // The stored analysis's measures the work measures stand for.
    std::span<midi::AnalysisMeasure> WorkedMeasures();
    // The size of the largest chord of the stored analysis.
    void SetMaxChordSize();
    void LayoutMeasures(int first, int end);

    // The measures an analysis after an edit within the ticks must cover; none
    // when the track's analysis cannot be kept around them.
    std::optional<MeasureRange> EditedMeasures(const TickSpan& ticks) const;
    // The measure whose ticks hold the tick, within the grid.
    int MeasureHolding(int tick) const;
    // Of the notes placed before the measure that reach into it, the first
    // measure they are placed in and the last tick they sound to; none when no
    // note does. `reach` holds, for every event, the latest end of the notes up
    // to it.
    struct HeldNotes {
        int firstMeasure;
        int lastTick;
    };
    std::optional<HeldNotes> NotesHeldInto(int measure, const std::vector<int>& reach) const;

    // Steps of the staff layout on one measure.
    static void CopyDrawCodes(midi::AnalysisMeasure& measure);
    static void SetLongNoteCodes(midi::AnalysisMeasure& measure);
    void SetRestCodes(midi::AnalysisMeasure& measure, int numerator, int denominator, int splitsPerBeat) const;
    static void RestPatternCodes(const std::vector<bool>& flags, int first, int size, std::vector<int>& codes);
    static int ExactlyOneNote(const midi::AnalysisMeasure& measure, int firstBeat, int beatCount);
    static void SetBeamAlone(midi::AnalysisBeat& beat, int alone);
    static void MarkBeaming(midi::AnalysisMeasure& measure);
    // Ends the beams of a beat at the rests drawn between its notes.
    static void SplitBeamsAtRests(midi::AnalysisBeat& beat);
    static void MarkBeamingEighths(midi::AnalysisMeasure& measure, int numerator);
    // Index of the first entry at split 4 of length 8 or 12, -1 when none;
    // whether at most one visible note precedes it.
    static int FindSyncopation(const midi::AnalysisBeat& beat, bool& fewBefore);
    static constexpr int kEvenSplitWidth = 10;
    bool HasLaidOutWidths(int measure) const;
    int GridPointX(int measure, int beat, int split) const;
    // GridPointX of every grid point of the measure (index beat × splits per beat
    // + split), computed together once per analysis; empty before the widths are
    // laid out.
    const std::vector<int>& GridPointXs(int measure);
    void PositionBeat(midi::AnalysisMeasure& measure, int measureIndex, int beat, int clef,
                      const std::vector<int>& pointXs) const;
    // Room the stem and beam steps reuse from group to group, so that laying out
    // a track allocates little; it holds nothing between groups.
    struct StemScratch {
        std::vector<midi::AnalysisNote*> notes;
        std::vector<std::pair<int, int>> positions;
        std::vector<StemRecord> records;
    };
    void PositionNotes(midi::AnalysisMeasure& measure, int measureIndex, const std::vector<int>& pointXs,
                       StemScratch& scratch) const;
    void PositionNotesEighths(midi::AnalysisMeasure& measure, int measureIndex, int numerator,
                              const std::vector<int>& pointXs, StemScratch& scratch) const;
    void SetStemDirections(midi::AnalysisMeasure& measure, int measureIndex, int firstBeat, int endBeat,
                           StemScratch& scratch) const;
    // 1 up, 0 down, for a group of (highest, lowest) staff positions.
    int StemDirection(const std::vector<std::pair<int, int>>& group, int measureIndex) const;
    static void SetBeamLines(midi::AnalysisMeasure& measure, int firstBeat, int endBeat, StemScratch& scratch);
    static void SetExtents(midi::AnalysisMeasure& measure);
    static void DisplaceSeconds(midi::AnalysisNote& entry);
    static void PlaceDots(midi::AnalysisNote& entry);
    int StaffLineOf(int clef, int event) const;

    CMusicScore& m_song;
    CMeasureInfo& m_grid;
    midi::CMidiTrack* m_track = nullptr;
    // The clef the track's staff is laid out in (midi::StaffClef), taken once
    // per analysis.
    int m_staffClef = 0;
    // The grid's measure of the first work measure.
    int m_firstMeasure = 0;
    std::vector<WorkMeasure> m_work;
    // The analysis of a range of measures, before it is spliced in.
    midi::NotationStructure m_range;
    std::vector<std::vector<int>> m_gridPointXs;
    std::shared_ptr<CHugePageArena> m_arena;
};

// The notation structure of every track of the song, as text.
void DumpBeatAnalysis(const CMusicScore& song, const std::filesystem::path& path);
