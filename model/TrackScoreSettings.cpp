/*
 * Keeps one track's score layout state: notation settings, the baselines and margins of its
 * numbered and staff rows, clefs and per-bar records. Defaults or scroll metrics write the row
 * positions, and the rectangle and geometry queries derive their results from them on each call.
 * The track's score type and accompaniment state are read live, so the same stored positions can
 * give different rectangles once those change.
 */
#include "model/TrackScoreSettings.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"

#include <algorithm>
#include <stdexcept>

namespace midi {

CTrackScoreSettings::CTrackScoreSettings(const CMidiTrack& track) : m_track(track) {}

// m_track is left alone, so later queries still follow this track's own score type, song and
// fonts, not the source's.
void CTrackScoreSettings::CopyFrom(const CTrackScoreSettings& source) {
    m_notation.CopySettingsFrom(source.m_notation);
    m_notation.CopyRowMetricsFrom(source.m_notation);
    m_visible = source.m_visible;
    m_showBarLines = source.m_showBarLines;
    m_staffBaseline = source.m_staffBaseline;
    m_staffAbove = source.m_staffAbove;
    m_staffBelow = source.m_staffBelow;
    m_staffLineSpacing = source.m_staffLineSpacing;
    m_trackClef = source.m_trackClef;
    m_clefs.CopyFrom(source.m_clefs);
    m_scrollRows = source.m_scrollRows;
    m_barRecords = source.m_barRecords;
}

int CTrackScoreSettings::StaffGap() const {
    const int scoreType = m_track.Options().scoreType;
    if (m_track.IsAccompaniment())
        return scoreType == 1 ? 60 : 0;
    if (scoreType == 0)
        return 0;
    return scoreType == 1 ? 120 : 60;
}

// The score type must be set before this call, because StaffGap reads it. Without a song the
// notation settings stay as they were, while the row metrics are still reset.
void CTrackScoreSettings::ApplyDefaults() {
    if (const CMusicScore* song = m_track.GetSong())
        m_notation.CopySettingsFrom(song->GetDefaultNotation());
    m_notation.ResetRowMetrics();
    m_showBarLines = 1;
    m_staffLineSpacing = 8;
    m_trackClef = -1;
    const int half = StaffGap() / 2;
    // Adding half the gap keeps the staff row's top at 82: score type 1 gives a gap of 120,
    // baseline 142 and a row from 82 to 202.
    m_staffBaseline = 82 + half;
    m_staffAbove = half;
    m_staffBelow = half;
}

int CTrackScoreSettings::GetClefChange(int bar) const {
    ClefItem item;
    m_clefs.GetClefItemAt(bar, item);
    return item.change != 0 ? item.kind : -1;
}

int CTrackScoreSettings::GetBarRecordCount() const {
    const CMusicScore* song = m_track.GetSong();
    const int grid = song != nullptr ? song->GetMeasureInfo().GetMeasureCount() : 0;
    // Stored records may be fewer than the song's measures, since they grow only when written;
    // bars in between read as the default record.
    return std::max(static_cast<int>(m_barRecords.size()), grid);
}

const TrackBarRecord& CTrackScoreSettings::GetBarRecord(int bar) const {
    static const TrackBarRecord kZero;
    if (bar < 0 || bar >= static_cast<int>(m_barRecords.size()))
        return kZero;
    return m_barRecords[static_cast<std::size_t>(bar)];
}

void CTrackScoreSettings::SetBarRecord(int bar, const TrackBarRecord& record) {
    if (bar < 0)
        throw std::invalid_argument("no record for the bar");
    // Skipped bars get default records: with 2 stored, writing bar 5 grows the list to 6. Growth
    // can invalidate references that GetBarRecord returned earlier.
    if (bar >= static_cast<int>(m_barRecords.size()))
        m_barRecords.resize(static_cast<std::size_t>(bar) + 1);
    m_barRecords[static_cast<std::size_t>(bar)] = record;
}

void CTrackScoreSettings::SetBarWord(int bar, std::size_t word, std::int32_t value) {
    // Editing a copy keeps the bar's other words and leaves the shared default untouched; a word
    // out of range throws before anything is stored.
    TrackBarRecord record = GetBarRecord(bar);
    record.values.at(word) = value;
    SetBarRecord(bar, record);
}

int CTrackScoreSettings::GetBarYOffset(int bar, int mode) const {
    // Other modes return before the range check, so a bad bar throws only in mode 1.
    if (mode != 1)
        return 0;
    if (bar < 0 || bar >= GetBarRecordCount())
        throw std::invalid_argument("no record for the bar");
    return GetBarRecord(bar).rowOffset;
}

int CTrackScoreSettings::GetBarStemSetting(int bar) const { return GetBarRecord(bar).values[3]; }

void CTrackScoreSettings::PlaceScrollRows(const ScrollRowMetrics& metrics) {
    m_scrollRows = metrics;
    m_notation.numberedBaseline = metrics.numberedY;
    m_notation.numberedAbove = metrics.numberedMargin;
    m_notation.numberedBelow = metrics.numberedHeight;
    m_staffBaseline = metrics.staffY;
    m_staffAbove = metrics.staffMargin;
    m_staffBelow = metrics.staffHeight;
}

platform::Rect CTrackScoreSettings::GetRowRect(const platform::Rect& source, int part) const {
    const int numberedTop = m_notation.numberedBaseline - m_notation.numberedAbove;
    const int numberedBottom = numberedTop + m_notation.numberedAbove + m_notation.numberedBelow;
    const int staffTop = m_staffBaseline - m_staffAbove;
    const int staffBottom = staffTop + m_staffAbove + m_staffBelow;
    // Part 0 means whatever the score type shows. Type 2 spans from the numbered row's top to the
    // staff's bottom, the remaining types from the staff's top to the numbered row's bottom.
    if (part == 0) {
        const int scoreType = m_track.Options().scoreType;
        if (scoreType == 0 || m_track.IsAccompaniment())
            part = 1;
        else if (scoreType == 1)
            part = 2;
        else if (scoreType == 2)
            return {source.left, numberedTop, source.right, staffBottom};
        else
            return {source.left, staffTop, source.right, numberedBottom};
    }
    return part == 1 ? platform::Rect{source.left, numberedTop, source.right, numberedBottom}
                     : platform::Rect{source.left, staffTop, source.right, staffBottom};
}

platform::Rect CTrackScoreSettings::GetRowHeaderRect(const platform::Rect& source, int part) const {
    platform::Rect rect = GetRowRect(source, part);
    // The header ends at x 100 whatever source.left is, and the body starts there.
    rect.right = 100;
    return rect;
}

platform::Rect CTrackScoreSettings::GetRowBodyRect(const platform::Rect& source, int part) const {
    platform::Rect rect = GetRowRect(source, part);
    rect.left = 100;
    return rect;
}

void CTrackScoreSettings::FillRowGeometry(TrackRowSpan& span, int numberedOnly, int value) const {
    const int baseline = m_notation.numberedBaseline;
    const int top = baseline - m_track.FontMeasures().secondSymbolMetric;
    const auto colour = static_cast<std::int32_t>(GetNoteColor());
    // With baseline 100 and a metric of 20, top is 80, bottom 105 and the middle 92, rounded down.
    span.numbered = {value, baseline, top, baseline + 5, (top + baseline + 5) / 2, 0, 0, colour};
    span.staff = {value, m_staffBaseline, m_staffBaseline - 16, m_staffBaseline + 16, m_staffBaseline, 1, 0, colour};
    const int scoreType = m_track.Options().scoreType;
    // A nonzero numberedOnly overrides the score type. Otherwise type 0 shows the numbered half, 1
    // the staff, 2 and 3 both.
    span.numbered.shown = numberedOnly != 0 || scoreType != 1 ? 1 : 0;
    span.staff.shown = numberedOnly == 0 && (scoreType == 1 || scoreType == 2 || scoreType == 3) ? 1 : 0;
}

} // namespace midi
