/*
 * Maintains one track's symbols as a single list in ascending tick order and makes the range
 * edits, copies and layout queries on it. Insert finds the place for a new symbol, and Paste sends
 * each retimed symbol through it, while deleting with a closed gap and shifting later move whole
 * tails of the list so that the order holds. FindInRange, CollectInMeasures and GetReach rely on
 * that order to end their scans early, so code that changes ticks through List() has to restore
 * it. Tick ranges leave out their end, except in CollectInMeasures.
 */
#include "model/TrackSymbols.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/TimeGrid.h"

#include <algorithm>

namespace midi {

// Keeps a reference to the track, which must outlive this list; Paste reaches the song through it.
CTrackSymbols::CTrackSymbols(const CMidiTrack& track) : m_track(track) {}

// The source must be another list, because this one is emptied before the copying starts.
// Appending keeps symbols of equal tick in the source's order, where Insert would reverse them.
void CTrackSymbols::CopyFrom(const CTrackSymbols& source) {
    m_symbols.clear();
    for (const auto& symbol : source.m_symbols)
        m_symbols.push_back(symbol->Clone());
}

// With symbols at 0, 480 and 480, a new one at 480 goes to index 1, ahead of both. The symbol must
// not be null, as its tick is read first.
int CTrackSymbols::Insert(std::unique_ptr<CSymbolBase> symbol) {
    const int tick = symbol->GetTick();
    const auto at = std::find_if(m_symbols.begin(), m_symbols.end(),
                                 [tick](const std::unique_ptr<CSymbolBase>& s) { return s->GetTick() >= tick; });
    m_symbols.insert(at, std::move(symbol));
    return 1;
}

// The index is not checked: it must name a symbol in the list. The indices of later symbols drop
// by one.
void CTrackSymbols::Delete(int index) { m_symbols.erase(m_symbols.begin() + index); }

void CTrackSymbols::FindInRange(int from, int to, int& first, int& last) const {
    first = -1;
    last = -1;
    const int count = static_cast<int>(m_symbols.size());
    for (int i = 0; i < count; ++i) {
        const int tick = m_symbols[static_cast<std::size_t>(i)]->GetTick();
        if (tick >= from && tick < to) {
            first = i;
            break;
        }
    }
    if (first < 0)
        return;
    // Symbols after the first match cannot lie before `from`, so only the upper bound is tested.
    // Ticks 0, 480, 480, 960 with the range [480, 960) give first 1 and last 2.
    last = first;
    while (last + 1 < count && m_symbols[static_cast<std::size_t>(last + 1)]->GetTick() < to)
        ++last;
}

// The bounds may come in either order. Only a symbol's start decides: a span that starts before
// the range stays whole, even when it ends inside or after it.
void CTrackSymbols::DeleteInRange(int a, int b, int closeGap) {
    const int from = std::min(a, b);
    const int to = std::max(a, b);
    std::erase_if(m_symbols, [from, to](const std::unique_ptr<CSymbolBase>& s) {
        return s->GetTick() >= from && s->GetTick() < to;
    });
    if (closeGap == 0 || to <= from)
        return;
    const int gap = to - from;
    for (const std::unique_ptr<CSymbolBase>& symbol : m_symbols) {
        if (symbol->GetTick() < to)
            continue;
        // For the range 480 to 960 the gap is 480, so a span from 1440 to 1920 becomes 960 to 1440
        // and keeps its length. Moved symbols land at or after `from`, behind those left in place.
        symbol->SetTick(std::max(symbol->GetTick() - gap, 0));
        if (symbol->IsSpanning())
            symbol->SetEndTick(symbol->GetEndTick() - gap);
    }
}

// A symbol exactly at `from` moves too. Since the whole tail moves by one amount, the order holds
// without sorting; zero or negative distances change nothing.
void CTrackSymbols::ShiftLater(int from, int ticks) {
    if (ticks < 1)
        return;
    for (const std::unique_ptr<CSymbolBase>& symbol : m_symbols) {
        if (symbol->GetTick() < from)
            continue;
        symbol->SetTick(std::max(symbol->GetTick() + ticks, 0));
        if (symbol->IsSpanning())
            symbol->SetEndTick(symbol->GetEndTick() + ticks);
    }
}

int CTrackSymbols::Paste(int to, int from, float scale, SymbolList symbols) {
    const auto place = [to, from, scale](int tick) {
        // With from 480, to 1920 and scale 0.5, tick 960 becomes 240 + 1920 = 2160. The cast drops
        // any fraction.
        return static_cast<int>(static_cast<float>(tick - from) * scale + static_cast<float>(to));
    };
    // Without a song, or with a negative current track, the symbols keep the track index they came
    // with.
    const int currentTrack = m_track.GetSong() != nullptr ? m_track.GetSong()->GetCurrentTrack() : -1;
    for (std::unique_ptr<CSymbolBase>& symbol : symbols) {
        symbol->SetTick(place(symbol->GetTick()));
        if (currentTrack >= 0)
            symbol->SetTrackIndex(currentTrack);
        if (symbol->IsSpanning())
            symbol->SetEndTick(place(symbol->GetEndTick()));
        // Insert needs the final tick, so the symbol is retimed before it is handed over.
        Insert(std::move(symbol));
    }
    return 1;
}

// The result is 0 only for an empty list; a range that meets no symbol still gives 1. The
// operation runs while the list is being walked, so it must not add or remove symbols.
template <class Operation>
int CTrackSymbols::ForSymbolsInRange(int from, int to, Operation operation) {
    if (m_symbols.empty())
        return 0;
    for (const std::unique_ptr<CSymbolBase>& symbol : m_symbols) {
        if (symbol->GetTick() >= from && symbol->GetTick() < to)
            operation(*symbol);
    }
    return 1;
}

int CTrackSymbols::SetColorInRange(int from, int to, std::uint32_t colour) {
    return ForSymbolsInRange(from, to, [colour](CSymbolBase& symbol) { symbol.SetColor(colour); });
}

int CTrackSymbols::SetSizeInRange(int from, int to, int size) {
    return ForSymbolsInRange(from, to, [size](CSymbolBase& symbol) {
        if (symbol.GetKind() == kSymbolSelf || symbol.GetKind() == kSymbolSymbol)
            symbol.SetFontSize(size);
    });
}

int CTrackSymbols::MoveInRange(int from, int to, float dx, float dy) {
    return ForSymbolsInRange(from, to, [dx, dy](CSymbolBase& symbol) { symbol.MoveBy(dx, dy); });
}

// Works on the whole track, not a range. A symbol of the right kind that offers no track-wide font
// is passed over and not counted.
int CTrackSymbols::ApplyFont(CScoreFont& font, int kind) {
    if (kind != kSymbolFreeNote && kind != kSymbolOrnament)
        return 0;
    int changed = 0;
    for (const std::unique_ptr<CSymbolBase>& symbol : m_symbols) {
        CScoreFont* target = symbol->GetKind() == kind ? symbol->GetTrackWideFont() : nullptr;
        if (target == nullptr)
            continue;
        target->CopyFrom(font);
        ++changed;
    }
    return changed;
}

void CTrackSymbols::CollectInMeasures(std::vector<int>& out, const CMeasureInfo& grid, int firstMeasure,
                                      int lastMeasure, int placement) const {
    out.clear();
    if (lastMeasure < firstMeasure || lastMeasure < 0 || lastMeasure >= grid.GetMeasureCount())
        return;
    const MeasureStepInfo& last = grid.GetMeasure(lastMeasure);
    const int start = MeasureBeatStepToTick(grid, firstMeasure, 0, 0);
    // Beats and steps count from 0, so a measure of 4 beats with 4 splits each ends at beat 3,
    // step 3. A symbol exactly on this tick still belongs to the range.
    const int end = MeasureBeatStepToTick(grid, lastMeasure, last.numerator - 1, last.nSplitsPerBeat - 1);
    const int count = static_cast<int>(m_symbols.size());
    // The collected numbers are positions in the list and go stale once a symbol is inserted or
    // deleted.
    for (int i = 0; i < count; ++i) {
        const CSymbolBase& symbol = *m_symbols[static_cast<std::size_t>(i)];
        if (symbol.GetPlacement() != placement)
            continue;
        const int tick = symbol.GetTick();
        // The list is in tick order: nothing after this one meets the range.
        if (tick > end)
            break;
        // Starting at or before the range's end, it meets the range unless it
        // ends before the range starts.
        if (symbol.GetEndTick() >= start)
            out.push_back(i);
    }
}

int CTrackSymbols::SetTrackIndex(int index) {
    for (const std::unique_ptr<CSymbolBase>& symbol : m_symbols)
        symbol->SetTrackIndex(index);
    return static_cast<int>(m_symbols.size());
}

int CTrackSymbols::GetReach(int fromTick, int toTick, int placement) const {
    int reach = 0;
    for (const std::unique_ptr<CSymbolBase>& symbol : m_symbols) {
        const int tick = symbol->GetTick();
        // The list is in tick order.
        if (tick > toTick)
            break;
        // The break above lets a symbol exactly at toTick through; this test leaves it out.
        if (tick < fromTick || tick >= toTick || symbol->GetPlacement() != placement)
            continue;
        if (symbol->GetKind() == kSymbolGraph || symbol->GetKind() == kSymbolLine)
            continue;
        // An offset of 12 and a height of 20 reach 32. A negative sum leaves the reach as it was.
        reach = std::max(reach, static_cast<int>(symbol->GetYOffset() + symbol->GetHeight()));
    }
    return reach;
}

} // namespace midi
