/*
 * Turns bars of a song into tick ranges and keeps the list of ranges that is saved with it.
 * BarsRange takes its ticks from the bar grid, and WholeSongRanges and PlayOrder build on it.
 * CPlayRanges writes a count and then fixed-size records; Read drops records that cannot play, so
 * what it keeps has a positive length and at least one repeat.
 */
#include "model/PlayRange.h"

#include "model/FileOperater.h"
#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/RecordIo.h"

#include <algorithm>
#include <istream>
#include <ostream>

namespace {

// Five 4-byte fields, as Write puts them out and Read takes them apart.
constexpr int kRangeRecordSize = 20;

} // namespace

PlayRange BarsRange(const CMusicScore& song, int startBar, int endBar, int repeatCount) {
    const CMeasureInfo& grid = song.GetMeasureInfo();
    // The grid normally reaches past the song; without the bar's record the range
    // ends just after the song's last event.
    const int end = endBar < grid.GetMeasureCount() ? grid.GetMeasure(endBar).nTicks : song.GetLastTick() + 1;
    // Bar 0 needs no record, so an empty grid can still give a range.
    const int start = startBar == 0 ? 0 : grid.GetMeasure(startBar).nTicks;
    return PlayRange{startBar, endBar, start, end, repeatCount};
}

std::vector<PlayRange> WholeSongRanges(const CMusicScore& song) {
    const int bars = song.GetMeasureInfo().GetSongMeasureCount();
    if (bars == 0)
        return {};
    return {BarsRange(song, 0, bars, 1)};
}

namespace midi {

void CPlayRanges::Insert(int index, const PlayRange& range) {
    index = std::clamp(index, 0, static_cast<int>(m_ranges.size()));
    m_ranges.insert(m_ranges.begin() + index, range);
}

void CPlayRanges::Remove(int index) {
    if (index >= 0 && index < static_cast<int>(m_ranges.size()))
        m_ranges.erase(m_ranges.begin() + index);
}

void CPlayRanges::Set(int index, const PlayRange& range) {
    if (index >= 0 && index < static_cast<int>(m_ranges.size()))
        m_ranges[static_cast<std::size_t>(index)] = range;
}

void CPlayRanges::Write(std::ostream& os) const {
    CFileOperater::WriteBigEndian32(os, static_cast<std::uint32_t>(m_ranges.size()));
    for (const PlayRange& range : m_ranges) {
        for (std::int32_t field : {range.startBar, range.endBar, range.startTick, range.endTick, range.repeatCount})
            CFileOperater::WriteInt32(os, field);
    }
}

bool CPlayRanges::Read(std::istream& is) {
    m_ranges.clear();
    // The count is big-endian, but the fields are read as little-endian.
    const std::uint32_t count = CFileOperater::ReadBigEndian32(is);
    // Multiplied in 64 bits, since a count from a file could overflow 32.
    const std::vector<std::uint8_t> block =
        CFileOperater::ReadNewBlock(is, static_cast<std::int64_t>(count) * kRangeRecordSize);
    if (!is)
        return false;
    bool valid = true;
    for (std::size_t at = 0; at < block.size(); at += kRangeRecordSize) {
        std::int32_t fields[5];
        for (std::size_t f = 0; f < 5; ++f)
            fields[f] = static_cast<std::int32_t>(record::LoadLE32(block.data() + at + 4 * f));
        const PlayRange range{fields[0], fields[1], fields[2], fields[3], fields[4]};
        // A range that ends before it starts or never plays is dropped.
        if (range.startTick < 0 || range.endTick <= range.startTick || range.repeatCount < 1) {
            // The remaining records are still read; the result only reports the loss.
            valid = false;
            continue;
        }
        m_ranges.push_back(range);
    }
    return valid;
}

std::vector<PlayRange> PlayOrder(const std::vector<PlayRange>& ranges, const CMusicScore& song) {
    // A single range does not limit playing: the whole song is taken instead.
    return ranges.size() >= 2 ? ranges : WholeSongRanges(song);
}

} // namespace midi
