#pragma once

#include "model/Clef.h"
#include "model/NotationSettings.h"
#include "model/TrackRowSpan.h"

#include "platform/Rect.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace midi {

class CMidiTrack;

// One bar's notation values of a track: a hidden flag, the row painter's slur
// level count, whether the bar line at the bar's end is left out and the stem
// setting.
struct TrackBarRecord {
    static constexpr std::size_t kHiddenWord = 0;
    // How many chord layers the bar's highest slur stands over, as the file
    // stored it (the levels drawn since are kept beside the song: CDrawnArcLevels).
    static constexpr std::size_t kArcLevelWord = 1;
    // The systems leave out the bar's closing bar line while it is not 0.
    static constexpr std::size_t kBarLineHiddenWord = 2;
    std::array<std::int32_t, 4> values{};
    std::int32_t rowOffset = 0;
};

// Where the scroll view's layout put the track's rows: the y and height below
// it of its numbered-notation row and of its staff row, and the room each
// keeps above its y.
struct ScrollRowMetrics {
    std::int32_t numberedY = 0;
    std::int32_t numberedHeight = 0;
    std::int32_t staffY = 0;
    std::int32_t staffHeight = 0;
    std::int32_t numberedMargin = 0;
    std::int32_t staffMargin = 0;

    // The base y of the numbered-notation row (kind 1) or of the staff row.
    int BaseY(int rowKind) const { return rowKind == 1 ? numberedY : staffY; }
};

// How a track is drawn in the score: its notation settings (spacings, fonts,
// row metrics), its staff row's place and line spacing, its clef and clef
// changes, the bar records, whether bar lines show and whether the track shows
// at all; and the rectangles of its rows. The score type comes from the song of
// the track, and an accompaniment track has a row of its own kind.
class CTrackScoreSettings {
public:
    explicit CTrackScoreSettings(const CMidiTrack& track);
    CTrackScoreSettings(const CTrackScoreSettings&) = delete;
    CTrackScoreSettings& operator=(const CTrackScoreSettings&) = delete;

    void CopyFrom(const CTrackScoreSettings& source);
    // The song's default notation settings and the starting staff values.
    void ApplyDefaults();
    // Frees the notation's realised fonts (see NotationSettings::ReleaseFonts).
    void ReleaseFonts() { m_notation.ReleaseFonts(); }

    NotationSettings& GetNotation() { return m_notation; }
    const NotationSettings& GetNotation() const { return m_notation; }
    // The colour of the numbered-notation digits.
    std::uint32_t GetNoteColor() const { return m_notation.noteFont.GetTextColor(); }
    void SetNoteColor(std::uint32_t colour) { m_notation.noteFont.SetTextColor(colour); }

    int GetVisible() const { return m_visible; }
    void SetVisible(int visible) { m_visible = visible; }
    int GetShowBarLines() const { return m_showBarLines; }
    void SetShowBarLines(int show) { m_showBarLines = show; }
    int GetStaffBaseline() const { return m_staffBaseline; }
    int GetStaffAbove() const { return m_staffAbove; }
    int GetStaffBelow() const { return m_staffBelow; }
    int GetStaffLineSpacing() const { return m_staffLineSpacing; }
    int GetTrackClef() const { return m_trackClef; }
    void SetTrackClef(int clef) { m_trackClef = clef; }
    CClef& GetClefs() { return m_clefs; }
    const CClef& GetClefs() const { return m_clefs; }
    // The clef in effect at the bar when a change is drawn there, else -1.
    int GetClefChange(int bar) const;

    // The records the track keeps. It may keep fewer than the song has bars: a
    // bar without one reads as the zero record, and a save writes one per bar.
    std::vector<TrackBarRecord>& GetBarRecords() { return m_barRecords; }
    const std::vector<TrackBarRecord>& GetBarRecords() const { return m_barRecords; }
    // The bars the track has a record for, kept or read as zero: at least the
    // song's bar grid.
    int GetBarRecordCount() const;
    // The bar's record; the zero record for a bar the track keeps none for.
    const TrackBarRecord& GetBarRecord(int bar) const;
    // Stores the bar's record, or one word of it, adding zero records before it
    // (in an edit or a load).
    void SetBarRecord(int bar, const TrackBarRecord& record);
    void SetBarWord(int bar, std::size_t word, std::int32_t value);
    // The bar's stem setting (values[3]): 1 stems down, 2 stems up, else
    // automatic; 0 for a bar without a record.
    int GetBarStemSetting(int bar) const;
    // The bar's row offset in mode 1, else 0; std::invalid_argument in mode 1
    // for a bar outside the record count.
    int GetBarYOffset(int bar, int mode) const;
    // Written by the scroll view's layout of the track rows.
    const ScrollRowMetrics& GetScrollRowMetrics() const { return m_scrollRows; }
    void SetScrollRowMetrics(const ScrollRowMetrics& metrics) { m_scrollRows = metrics; }
    // The scroll view's layout: the metrics, and the rows' rectangles
    // (GetRowRect) from the same y, margins and heights.
    void PlaceScrollRows(const ScrollRowMetrics& metrics);

    // The rows' rectangle within a source rectangle: part 1 the numbered-notation
    // row, 2 the staff row, 0 the rows the song's score type shows.
    platform::Rect GetRowRect(const platform::Rect& source, int part) const;
    platform::Rect GetRowHeaderRect(const platform::Rect& source, int part) const;
    platform::Rect GetRowBodyRect(const platform::Rect& source, int part) const;
    // The extents of the track's two rows for the instrument groups, tagged with
    // the value; with numberedOnly only the numbered-notation half is shown, else
    // the rows the song's score type shows.
    void FillRowGeometry(TrackRowSpan& span, int numberedOnly, int value) const;

private:
    // The half of the staff gap above and below a staff row, by the score type.
    int StaffGap() const;

    const CMidiTrack& m_track;
    NotationSettings m_notation;
    std::int32_t m_visible = 1;
    std::int32_t m_showBarLines = 1;
    std::int32_t m_staffBaseline = 0;
    std::int32_t m_staffAbove = 0;
    std::int32_t m_staffBelow = 0;
    std::int32_t m_staffLineSpacing = 8;
    std::int32_t m_trackClef = -1;
    CClef m_clefs;
    ScrollRowMetrics m_scrollRows;
    std::vector<TrackBarRecord> m_barRecords;
};

} // namespace midi
