#pragma once

#include "model/NotationStructure.h"

#include <filesystem>
#include <vector>

class CMusicScore;
class CMeasureInfo;

namespace midi {
class CMidiTrack;
}

// The per-measure beat analysis of a track: it places the track's notes on the
// bar grid, ranks chord notes, cuts notes at beats, fills gaps with rests, merges
// tied pieces that one note value can express and stores the result, the
// track's notation structure, in the track. One analyser serves one run and may
// analyse several tracks of its song in turn.
class CMeasureAnalyzer {
public:
    explicit CMeasureAnalyzer(CMusicScore& song);

    // Raises std::out_of_range for an index past the song's tracks.
    void SelectTrack(int index);
    // Analyses the track; 0 when there is no such track or a pass failed.
    int AnalyzeTrack(int index);

    // The passes, in the order AnalyzeTrack runs them, on the selected track.
    int BuildMeasures();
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
    // The chord rank of a placed note; 0 for a rest.
    int RankOf(const BeatItem& item) const;
    bool IsMainItem(const BeatItem& item) const { return item.event == -1 || RankOf(item) == 0; }
    std::vector<int> ListMainItems(const ItemList& items) const;
    static std::vector<midi::AnalysisChordNote> SortChordMembers(std::vector<midi::AnalysisChordNote> members);
    int DisplayKey(int measure) const;

    void MergeTieRun(midi::AnalysisMeasure& measure, const TieRun& run, int numerator, int denominator);
    static void MergeTieRunQuarters(midi::AnalysisMeasure& measure, const TieRun& run);
    static void MergeTieRunEighths(midi::AnalysisMeasure& measure, const TieRun& run);
    static void MergeTieRunFourEighths(midi::AnalysisMeasure& measure, const TieRun& run);
    static void MergeTieRunSixteenths(midi::AnalysisMeasure& measure, const TieRun& run);

    void RunPasses(bool accompaniment);

    CMusicScore& m_song;
    CMeasureInfo& m_grid;
    midi::CMidiTrack* m_track = nullptr;
    std::vector<WorkMeasure> m_work;
};

// The notation structure of every track of the song, as text.
void DumpBeatAnalysis(const CMusicScore& song, const std::filesystem::path& path);
