#pragma once

#include "model/PageRowAccess.h"
#include "model/SymbolBase.h"
#include "model/SymbolRow.h"
#include "symbols/DrawnNotes.h"

#include <array>
#include <cstdint>
#include <vector>

class CMonoRow;
class CScoreRowHost;
class CSymbolScene;

// The system (one line of a page) that holds a row, as its rows read it: its
// horizontal geometry for the time-grid conversions and the room at its start
// for the key and the time signature. Page layout's systems implement it.
class CRowSystem : public CScoreRowGeometry {
public:
    virtual int GetKeyWidth() const = 0;
    virtual int GetMeterWidth() const = 0;
    // The first staff row of an automatic head widens it to what its key needs.
    virtual void SetKeyWidth(int width) = 0;
    // The vertical extent of the system on the page.
    virtual int GetTop() const = 0;
    virtual int GetBottom() const = 0;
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

    // Both records are the base symbol's followed by the five spare words; the
    // memory reader returns a copy of the row it read into.
    int WriteToMemory(midi::MutableBytes buffer, const midi::FileContext& context) const override;
    std::unique_ptr<CSymbolBase> ReadFromMemory(midi::ConstBytes buffer, int& bytesRead,
                                                const midi::FileContext& context) override;
    int GetMemorySize(const midi::FileContext& context) const override;
    void WriteToFile(std::ostream& os, const midi::FileContext& context) const override;
    // The spare words come only from another row.
    void CopyFrom(const CSymbolBase& other) override;
    // The row's own handles, all eight, in blue.
    void DrawHandles(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& bounds) override;

    // The band the painter's page-row hit test takes for the row: from the page's
    // left edge to 50 pixels past the row's right.
    bool HitTestBand(QPoint point) const;
    // The input position: a bar of the input line's width over the row, or over
    // its system while the song plays; nothing while previewing or printing
    // unless the song plays.
    void DrawInputPosLine(gdi::CDcState& dc) const;
    // The play line over the system, only while the song plays.
    void DrawPlayLine(gdi::CDcState& dc) const;

    using SpareWords = std::array<std::int32_t, 5>;
    const SpareWords& GetSpareWords() const { return m_spareWords; }
    void SetSpareWords(const SpareWords& words) { m_spareWords = words; }

    // The layout hands the row the host of its program (not owned), places it
    // in a system (not owned) and on a line of its line table (not owned).
    void SetHost(CScoreRowHost* host) { m_host = host; }
    // The scene of the song the row shows: its host's (std::logic_error
    // before it has one).
    const CSymbolScene& Scene() const;
    void SetSystem(const CRowSystem* system) { m_system = system; }
    const CRowSystem* GetRowSystem() const { return m_system; }
    void SetLine(const CLayoutLines* lines, int index) {
        m_lines = lines;
        m_lineIndex = index;
    }
    int GetLineIndex() const { return m_lineIndex; }
    const CLayoutLines* GetLines() const { return m_lines; }
    std::int32_t GetDisplayMode() const { return m_displayMode; }
    void SetDisplayMode(std::int32_t mode) { m_displayMode = mode; }
    // The row's own track; the symbol part of a row belongs to no track.
    void SetTrackIndex(int index) { m_rowTrack = index; }
    std::int32_t IsCurrentRow() const { return m_currentRow; }
    // The track row that holds the row, as the page layout last linked it for
    // the row's properties dialog; null before. Not owned.
    CMonoRow* GetTrackRow() const { return m_trackRow; }
    void SetTrackRow(CMonoRow* trackRow) { m_trackRow = trackRow; }
    void SetCurrentRow(std::int32_t flag) { m_currentRow = flag; }
    // Whether the user selected the row, the view's own state.
    int GetSelected() const { return HasOwnMark() ? 1 : 0; }
    void SetSelected(int selected) { SetOwnMark(selected != 0); }
    // The height before the last resize by the user.
    std::int32_t GetBaseHeight() const { return m_baseHeight; }
    void SetBaseHeight(std::int32_t height) { m_baseHeight = height; }
    // What the user's resizes added to the base height; the row's height is
    // their sum.
    std::int32_t GetExtraHeight() const { return m_extraHeight; }
    void SetExtraHeight(std::int32_t height) { m_extraHeight = height; }
    int GetHeight() const { return m_baseHeight + m_extraHeight; }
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
    // The band under a row's base line that resizes the row when dragged: its
    // depth and its inset from the row's sides.
    static constexpr float kResizeBandDepth = 8.0f;
    static constexpr int kResizeBandInset = 6;

    // A row placed on the page, bound to no row, of the minimum size 10 x 10.
    CRgnSelCtrl();
    CRgnSelCtrl(const CRgnSelCtrl&) = default;

    // What a row copies of another row's place in the layout, with its extra
    // height.
    void CopyRowLayout(const CRgnSelCtrl& other);
    // Places the row from top to bottom (its base line) on the page at the
    // zoom, and returns its height there in layout units, so that the next
    // layout at any zoom gives the row the height the user dragged.
    int PlaceOnPage(double top, double bottom, float zoom);
    // Whether a row of a kind shows: an accompaniment track's row always
    // shows or never does, as the kind says (and its mode records that); a
    // row whose mode is set follows it; otherwise it shows unless the score
    // type shows only the other notation, or blank rows are hidden and the
    // bars are blank.
    bool IsShownOfKind(bool blankBars, bool accompanimentShown, int otherNotationOnly);
    // The note of the row's track drawn under the point, by the rectangle the
    // page view drew it in as the kind's notation (its host keeps them): the
    // notes of the track's triplets first, then the notes from the row's first
    // bar on. False (event -1) for none, for an accompaniment track and for
    // indices the track no longer holds.
    bool FindDrawnNote(int x, int y, CDrawnNotes::Kind kind, int& track, int& event) const;
    // Draws the symbols of the row's track bound to rows of the kind that meet
    // the row's bars, and lists their indices.
    void DrawTrackSymbols(gdi::CDcState& dc, int binding, std::vector<int>& indices);
    // Before a row draws: the painter is told to draw bar lines up to the
    // song's end; the song's measure count, or -1 when the row is previewed
    // past the song's end and draws nothing.
    int PrepareRowDrawing() const;
    // While the page is edited and the song does not play, the current row is
    // filled in the colour (COLORREF) with its ruler above it; true when it was.
    bool MarkCurrentRow(gdi::CDcState& dc, std::uint32_t fill);
    // The row's track in the song of its host's scene; null without a song or
    // for an index outside its tracks.
    const midi::CMidiTrack* GetRowTrack() const;
    // The host the layout handed the row; raises std::logic_error before.
    CScoreRowHost& Host() const;

private:
    CScoreRowHost* m_host = nullptr;
    const CRowSystem* m_system = nullptr;
    std::int32_t m_displayMode = kShownAutomatically;
    std::int32_t m_rowTrack = 0;
    CMonoRow* m_trackRow = nullptr;
    std::int32_t m_currentRow = 0;
    std::int32_t m_baseHeight = 0;
    std::int32_t m_extraHeight = 0;
    std::int32_t m_baseLineMargin = 0;
    const CLayoutLines* m_lines = nullptr;
    std::int32_t m_lineIndex = 0;
    // Kept in the records for files that carry them; no meaning in the layout.
    SpareWords m_spareWords{};
};
