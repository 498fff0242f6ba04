#pragma once

#include "model/SymbolBase.h"

#include <cstdint>
#include <memory>
#include <vector>

class CMeasureInfo;
class CScoreFont;

namespace midi {

class CMidiTrack;

// A track's score symbols, which the track owns, kept in tick order. Spanning
// symbols move their end tick together with their tick.
class CTrackSymbols {
public:
    using SymbolList = std::vector<std::unique_ptr<CSymbolBase>>;

    explicit CTrackSymbols(const CMidiTrack& track);
    CTrackSymbols(const CTrackSymbols&) = delete;
    CTrackSymbols& operator=(const CTrackSymbols&) = delete;

    // Copies of the source's symbols in place of this list's.
    void CopyFrom(const CTrackSymbols& source);
    void Clear() { m_symbols.clear(); }

    SymbolList& List() { return m_symbols; }
    const SymbolList& List() const { return m_symbols; }

    // Before the symbols of the same tick.
    int Insert(std::unique_ptr<CSymbolBase> symbol);
    void Delete(int index);
    // First and last index of the symbols in [from, to); both -1 when none.
    void FindInRange(int from, int to, int& first, int& last) const;
    // With closeGap the later symbols move back by the range's length.
    void DeleteInRange(int a, int b, int closeGap);
    void ShiftLater(int from, int ticks);
    // Moves the symbols from `from` to `to`, stretching times by scale, and
    // takes them, onto the song's current track.
    int Paste(int to, int from, float scale, SymbolList symbols);
    int SetColorInRange(int from, int to, std::uint32_t colour);
    // Only signs (kinds 1 and 12) have a size.
    int SetSizeInRange(int from, int to, int size);
    int MoveInRange(int from, int to, float dx, float dy);
    int SetTrackIndex(int index);
    // Fills out (emptied first) with the indices of the symbols drawn in the
    // rows of the placement whose tick span meets the measures from first to
    // last: from the first tick of the first to the last step of the last's
    // last beat. Nothing when last is before first or not a measure of the grid.
    void CollectInMeasures(std::vector<int>& out, const CMeasureInfo& grid, int firstMeasure, int lastMeasure,
                           int placement) const;
    // Gives a copy of the font to every free note (kind 7: its text font) or
    // every ornament (kind 8: its digit font) and realises it again; returns
    // how many symbols changed, 0 for any other kind.
    int ApplyFont(CScoreFont& font, int kind);
    // How far the symbols of the placement with ticks in [fromTick, toTick)
    // reach from their row, graphs and lines aside; at least 0.
    int GetReach(int fromTick, int toTick, int placement) const;

private:
    // Applies the operation to every symbol in [from, to); 0 when there are none.
    template <class Operation>
    int ForSymbolsInRange(int from, int to, Operation operation);

    const CMidiTrack& m_track;
    SymbolList m_symbols;
};

} // namespace midi
