#pragma once

#include "model/FileContext.h"
#include "model/FileOperater.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

class CMusicScore;
class CScoreRowGeometry;
struct GridXScale;

namespace midi {
class CMidiTrack;
class CPlayRanges;
struct AnalysisMeasure;
}

// A time or key signature change: where it starts and what it sets. It is also
// the record stored in the score file.
struct MeterKeyEntry {
    std::int32_t numerator = 4;
    std::int32_t denominator = 4;
    std::int32_t bMeter = 0;
    std::int32_t key = 0;
    std::int32_t keySecond = 0;
    std::int32_t bKey = 0;
    std::int32_t nMeasureStart = 0;
    std::int32_t nTicks = 0;

    friend bool operator==(const MeterKeyEntry&, const MeterKeyEntry&) = default;
};

// One measure of the bar grid: its key and meter, where it starts, and its layout widths.
struct MeasureStepInfo {
    std::int8_t key = 0;
    std::int8_t numerator = 4;
    std::int8_t denominator = 4;
    std::int8_t nSplitsPerBeat = 8;
    std::int32_t keyChanged = 0;
    std::int32_t meterChanged = 0;
    // 0 automatic, 1 always, 2 never.
    std::int8_t keyDisplayMode = 0;
    std::int8_t meterDisplayMode = 0;
    std::int32_t nTicks = 0;
    std::int32_t firstSplit = 0;
    std::vector<std::int32_t> beatWidths;
    std::vector<std::int32_t> splitWidths;
    std::int32_t keySteps = 320;
    std::int32_t meterSteps = 136;
    std::int32_t leftMargin = 80;
    std::int32_t rightMargin = 50;
    std::int32_t x = 0;
    float scale = 1.0f;
    float widthFactor = 1.0f;
    std::int32_t reserved[2] = {0, 0};
    std::int32_t pageWeight = 0;
};

// Codes of the bar lines and of the bar-line tools. A tool code is a kind
// (72, 190 to 197) or a mark (198 to 205).
enum BarLineKind : std::int32_t {
    kBarLineNone = 72,
    kBarLineSingle = 190,
    kBarLineDashed = 191,
    kBarLineDoubleThin = 192,
    kBarLineThickThin = 193,
    kBarLineFinal = 194,
    kBarLineStartRepeat = 195,
    kBarLineEndRepeat = 196,
    kBarLineDoubleRepeat = 197,
    kBarLineFirstMark = 198,
    kBarLineLastMark = 205,
};

// A special bar line at the end of a measure, with the mark drawn over it (-1
// for none). It is also the file record: three little-endian words.
struct BarLineEntry {
    std::int32_t measure = 0;
    std::int32_t kind = kBarLineSingle;
    std::int32_t mark = -1;

    friend bool operator==(const BarLineEntry&, const BarLineEntry&) = default;
};


// The song's bar grid: the meter and key changes, one record per measure that
// follows from them, and the bar-line list. All of the song's time arithmetic
// goes through it, with the ticks per quarter of the song that owns it. It is the
// source of the time and key signature events of track 0.
class CMeasureInfo : public midi::CFileOperater {
public:
    // The most measures a grid is made to cover before the extra ones.
    static constexpr int kMaxMeasures = 5000;
    static constexpr int kSplitsPerWholeNote = 32;

    explicit CMeasureInfo(CMusicScore& song);
    CMeasureInfo(const CMeasureInfo&) = delete;
    CMeasureInfo& operator=(const CMeasureInfo&) = delete;
    // Copies the grid of another song; fixed width, scroll scale and the
    // from-events flag keep their values.
    void CopyFrom(const CMeasureInfo& other);

    // Change list.
    void SetMeterKey(MeterKeyEntry entry, int byTick);
    void ResetMeterKey(int key, int numerator, int denominator);
    void RemoveMeterKey(int index);
    int SetKeyOfAllChanges(int key);
    int GetMeterList(std::vector<std::pair<int, int>>& meters) const;
    bool HasMeterKeyChanges() const { return m_changes.size() > 1; }
    bool IsMeterKeyFromEvents() const { return !m_changes.empty() && m_meterKeyFromEvents != 0; }
    bool HasPickupMeasure() const;
    void UpdateMeterKeyTicks();
    void UpdateMeterKeyMeasures(int ticksPerQuarter);
    void NormalizeChangeFlags();
    void LoadMeterKeyFromTracks(const CMusicScore& song);
    void LoadMeterKeyFromSong();
    const std::vector<MeterKeyEntry>& GetChanges() const { return m_changes; }

    // Measure records.
    // Grows the grid to extra measures past the largest of the song's measures,
    // the last meter or key change (within the measure limit) and the page
    // layout's measures, that largest capped at kMaxMeasures. Returns the index
    // of the first new measure (the former count, also when none was added), or
    // -1 when the grid already holds more.
    int UpdateMeasureCount(int clearFirst, int extra, int layoutMeasures = 0);
    void RemoveAllMeasures() { m_measures.clear(); }
    void ApplyMeterKey();
    int SetFirstMeasureByTick(int tick);
    int GetMeasureCount() const { return static_cast<int>(m_measures.size()); }
    const MeasureStepInfo& GetMeasure(int m) const { return m_measures.at(static_cast<std::size_t>(m)); }
    MeasureStepInfo& GetMeasure(int m) { return m_measures.at(static_cast<std::size_t>(m)); }

    // Conversions.
    int GetMeasureTicks(int m) const;
    int TickToMeasure(int tick) const;
    void TickToMeasureBeatTick(int tick, int& measure, int& beat, int& tickInBeat) const;
    int GetMeasureCountForTick(int tick) const;
    int GetTrackMeasureCount(const midi::CMidiTrack& track) const;
    // The measures the song's content uses, at most the measure limit.
    int GetSongMeasureCount() const;
    // The bar after the last one the score views draw: the song's final bar
    // line ends them, and a song without notes shows its whole grid.
    int GetDrawnMeasureEnd() const;
    // The measures the song's content uses, the measure limit not counted.
    int GetUncappedSongMeasureCount() const;
    int GetBeatsUpTo(int m) const;
    int GetKey(int m) const;
    static bool IsWideKey(int key);
    static int KeyForTonic(int semitones);

    // Events of track 0.
    void WriteMeterKeyEvents();
    void InsertTimeSignatureAt(int tick, int numerator, int denominator);
    void InsertKeySignatureAt(int tick, int key, int secondValue);

    void DumpToFile(const std::string& path) const;

    // Layout widths, in layout units. Beat mode gives every beat one split width,
    // split mode every split its own, equal mode every split 30 without margins.
    enum LayoutMode : int { kBeatMode = 0, kSplitMode = 1, kEqualMode = 2 };
    // Offsets of a grid point (0), the measure's left edge (1), the end of its left
    // margin (2), of its key area (3), of its beats area (4).
    enum PointKind : int { kGridPoint = 0, kMeasureEdge = 1, kAfterMargin = 2, kAfterKey = 3, kBeatsEnd = 4 };
    bool IsKeyShown(int m) const;
    bool IsMeterShown(int m) const;
    // The song's start shows a pickup bar in the meter of the bar after it: that
    // bar's change is marked there already.
    bool IsMarkedAtStart(int m) const;
    int GetMeasureWidth(int m) const;
    int GetBeatsWidth(int m) const;
    int GetBeatWidth(int m, int beat) const;
    int GetSplitCount(int m) const;
    int GetStepWidth(int m, int beat, int step) const;
    int GetPointOffsetInMeasure(int m, int beat, int step, int kind) const;
    int GetPointOffset(int m, int beat, int step, int reference, int kind) const;
    // The offset of a point of measure m, given by its offset in the measure, from
    // the left edge of the reference measure.
    int OffsetFromReference(int m, int inMeasure, int reference) const;
    // The in-measure offsets of every grid point of measure m, at index
    // beat × splits per beat + split, in one pass over the widths: asked point by
    // point, each sums the widths before it again.
    void GetGridPointOffsets(int m, std::vector<int>& offsets) const;
    // The measure at the scroll view's x, at the view's scale.
    int GetMeasureAtX(int x, const GridXScale& scale) const;
    int ResetStepWidths(int first);
    void ResetWidths(int flag);
    // Analyses the current track, or every visible track, of the grid's song;
    // after every visible track, the lyric pass places the verses on the notes
    // again.
    void AnalyzeTracks(int currentOnly, int lyricPass);
    // What a score refresh runs: the measures for the song, every visible track
    // analysed, the widths and the positions.
    void AnalyzeAndPlace();
    int UpdateMinWidths();
    // The same for the measures from `first` up to `end` alone, after an edit
    // that changed the analyses of those measures only: the widths only rise,
    // so the other measures' widths already hold what their notes need.
    int UpdateMinWidths(int first, int end);
    // Widens the bars so that the lyrics of the visible tracks keep apart.
    void WidenForLyrics();
    void UpdatePositions();

    int GetLayoutMode() const { return m_layoutMode; }
    void SetLayoutMode(int mode) { m_layoutMode = mode; }
    int GetShowChanges() const { return m_showChanges; }
    void SetShowChanges(int show) { m_showChanges = show; }
    int GetFixedWidthMode() const { return m_fixedWidthMode; }
    void SetFixedWidthMode(int mode) { m_fixedWidthMode = mode; }
    float GetFixedWidth() const { return m_fixedWidth; }
    int GetMinNoteSpacing() const { return m_minNoteSpacing; }
    void SetMinNoteSpacing(int spacing) { m_minNoteSpacing = spacing; }
    int GetBeatGap() const { return m_beatGap; }
    void SetBeatGap(int gap) { m_beatGap = gap; }
    float GetScrollScale() const { return m_scrollScale; }
    // The flag of the last width reset, saved with the song's view state.
    int GetWidthResetFlag() const { return m_widthResetFlag; }
    void SetWidthResetFlag(int flag) { m_widthResetFlag = flag; }
    int GetOriginMeasure() const { return m_originMeasure; }
    void SetOriginMeasure(int measure) { m_originMeasure = measure; }
    std::vector<BarLineEntry>& GetBarLines() { return m_barLines; }
    const std::vector<BarLineEntry>& GetBarLines() const { return m_barLines; }

    // Bar lines. The list is not sorted: new entries go to the front, so the final
    // bar line, put in first, stays the last entry. A measure without an entry has
    // a single bar line without a mark.
    // Index of the first entry of the measure; -1 when none.
    int FindBarLine(int measure) const;
    // Only the final bar line, at the song's measure count.
    void ResetBarLines();
    // The bar-line tool: sets the bar line nearest to a click (the end of the
    // measure when the click is in its last beat, else its start) to the tool's code.
    void SetBarLineAtX(int x, const CScoreRowGeometry* row, int x0, const GridXScale& scale, int tool);

    // The grid's section of the score file, followed by the song's play ranges.
    // The beat gap is stored from format version 820 on: the writer gates on the
    // version it writes, the reader on the version of the file. Reading stops with
    // the stream failed when a count exceeds what the stream still holds.
    void Write(std::ostream& os, const midi::CPlayRanges& ranges, const midi::FileContext& context) const;
    void Read(std::istream& is, midi::CPlayRanges& ranges, const midi::FileContext& context);

    int TicksPerQuarter() const;

private:
    // Ticks of a measure of the meter: numerator × PPQ × 4 / denominator.
    static int MeterTicks(int numerator, int denominator, int ticksPerQuarter);
    int MeasureIndexOf(int tick) const;
    // Sum of the widths of the first `splits` splits of a measure (in beat mode of
    // whole beats), each term scaled by the width factor.
    int SumWidths(const MeasureStepInfo& record, int count) const;
    // The running sum above with its next term, the width at index `index`.
    int AddWidth(const MeasureStepInfo& record, int sum, int index) const;
    // Room of the margin and the shown key and meter before the first grid point.
    int GridLeadWidth(int m) const;
    // Raises the widths of measure m to what the entries of one analysed measure need.
    void RaiseWidthsFor(int m, midi::AnalysisMeasure& analysed);
    // Raises the widths of the measures from `first` up to `end` to what every
    // visible track's notes need; false when a track's analysis of one of them
    // did not match its beats, and the step widths from there on were reset.
    bool RaiseWidths(int first, int end);
    // Raises the split widths of the measures from `first` up to `endMeasure`
    // to the room of the notes' beams and of beat ends.
    void LayoutSplits(int spacing, int first, int endMeasure);

    CMusicScore& m_song;
    std::int32_t m_layoutMode = 1;
    std::int32_t m_showChanges = 0;
    std::int32_t m_originMeasure = 0;
    std::int32_t m_splitsPerWholeNote = kSplitsPerWholeNote;
    std::int32_t m_fixedWidthMode = 0;
    float m_fixedWidth = 960.0f;
    std::int32_t m_minNoteSpacing = 72;
    std::int32_t m_beatGap = 36;
    float m_scrollScale = 0.2f;
    std::vector<BarLineEntry> m_barLines;
    std::vector<MeterKeyEntry> m_changes;
    std::vector<MeasureStepInfo> m_measures;
    std::int32_t m_meterKeyFromEvents = 1;
    std::int32_t m_widthResetFlag = 0;
};
