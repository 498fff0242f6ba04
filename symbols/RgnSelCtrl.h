#pragma once

#include "model/PageRowAccess.h"
#include "model/SymbolBase.h"
#include "model/SymbolRow.h"

#include <cstdint>

// The system (one line of a page) that holds a row, as its rows read it: its
// horizontal geometry for the time-grid conversions and the room at its start
// for the key and the time signature. Page layout's systems implement it.
class CRowSystem : public CScoreRowGeometry {
public:
    virtual int GetKeyWidth() const = 0;
    virtual int GetMeterWidth() const = 0;
};

// The line table of the page layout: each line a run of bars. Page layout
// implements it.
class CLayoutLines {
public:
    virtual ~CLayoutLines() = default;
    virtual int GetLineCount() const = 0;
    virtual int GetLineFirstBar(int line) const = 0;
    virtual int GetLineBarCount(int line) const = 0;
};

// The base of every score row of the page layout: a score symbol placed on the
// page by its rectangle, bound to no row itself, that shows one track's bars of
// one line of the layout. It keeps its system, its track, its line, its display
// mode, its height and the margin from its bottom edge up to its base line,
// and serves as the row the painter, the symbols of its track and the time-grid
// conversions read (CPageRowAccess, CSymbolRow, CScoreRowGeometry).
// User-interface thread only.
class CRgnSelCtrl : public CSymbolBase, public CPageRowAccess, public CSymbolRow {
public:
    // Whether a row is shown: by the layout's rules, always, or never.
    enum DisplayMode : std::int32_t { kShownAutomatically = 0, kAlwaysShown = 1, kNeverShown = 2 };

    using CSymbolBase::GetBottom;
    using CSymbolBase::GetBounds;
    using CSymbolBase::GetLeft;
    using CSymbolBase::GetRight;

    int IsResizable() const override { return 1; }

    // The layout places the row in a system (not owned) and on a line of its
    // line table (not owned).
    void SetSystem(const CRowSystem* system) { m_system = system; }
    const CRowSystem* GetRowSystem() const { return m_system; }
    void SetLine(const CLayoutLines* lines, int index) {
        m_lines = lines;
        m_lineIndex = index;
    }
    int GetLineIndex() const { return m_lineIndex; }
    std::int32_t GetDisplayMode() const { return m_displayMode; }
    void SetDisplayMode(std::int32_t mode) { m_displayMode = mode; }
    // The row's own track; the symbol part of a row belongs to no track.
    void SetTrackIndex(int index) { m_rowTrack = index; }
    std::int32_t IsCurrentRow() const { return m_currentRow; }
    void SetCurrentRow(std::int32_t flag) { m_currentRow = flag; }
    // The height before the last resize by the user.
    std::int32_t GetBaseHeight() const { return m_baseHeight; }
    void SetBaseHeight(std::int32_t height) { m_baseHeight = height; }
    void SetBaseLineMargin(std::int32_t margin) { m_baseLineMargin = margin; }
    // Whether the row's track is one the accompaniment writes.
    bool IsAccompanimentRow() const;

    // The bars of the row's line: its first bar (0 without a valid line), its
    // count and the bar after its last (both -1 without a valid line).
    int GetFirstBar() const override;
    int GetBarCount() const override;
    int GetEndBar() const override;

    // The row as the painter reads it.
    platform::Rect GetBounds() const override { return GetPageRect(); }
    int GetTrackIndex() const override { return m_rowTrack; }
    const CSymbolRow& AsSymbolRow() const override { return *this; }
    // The x conversions go by the system; without one by the row's own edges.
    int GetLeft() const override;
    int GetRight() const override;
    int GetLeadInWidth() const override;
    int GetFirstRowLeadIn() const override;
    float GetLayoutWidth() const override;

    // The row as its track's symbols read it.
    int GetBottom() const override { return GetPageRect().bottom; }
    int GetBaseLineMargin() const override { return m_baseLineMargin; }
    float GetPageZoom() const override;
    const CScoreRowGeometry* GetSystem() const override { return m_system; }

protected:
    // A row placed on the page, bound to no row, of the minimum size 10 x 10.
    CRgnSelCtrl();
    CRgnSelCtrl(const CRgnSelCtrl&) = default;

    // What a row copies of another row's place in the layout.
    void CopyRowLayout(const CRgnSelCtrl& other);
    // The row's track in the live song; null without a song or for an index
    // outside its tracks.
    midi::CMidiTrack* GetRowTrack() const;

private:
    const CRowSystem* m_system = nullptr;
    std::int32_t m_displayMode = kShownAutomatically;
    std::int32_t m_rowTrack = 0;
    std::int32_t m_currentRow = 0;
    std::int32_t m_baseHeight = 0;
    std::int32_t m_baseLineMargin = 0;
    const CLayoutLines* m_lines = nullptr;
    std::int32_t m_lineIndex = 0;
};
