#pragma once

#include "layout/MonoRow.h"
#include "model/InstrumentGroups.h"
#include "render/PageLayoutAccess.h"
#include "symbols/RgnSelCtrl.h"

#include <cstdint>
#include <optional>
#include <vector>

class CSystemHost;

// One system of a page: the track rows of one line stacked top to bottom in
// visible-track order. It is itself a score row (kind 13) that carries the
// line's horizontal geometry for the bar grid (its indents, the head room for
// clef, key and time signature, the layout width of its bars), places its rows
// vertically, is moved and resized by the user in the page view, and draws its
// rows and bar numbers. It points at its track rows without owning them: they
// belong to the layout's per-line arrays.
//
// One vertical scale: heights, spacings and the top offset are layout units; a
// pixel y is units x page zoom from the zoomed content origin.
// User-interface thread only.
class CMultiRow final : public CRgnSelCtrl, public CRowSystem, public CScoreSystemRows, public CPageSystem {
public:
    // The indents come from the song's layout record.
    CMultiRow();
    // Takes the other system's place, settings and track rows, and points the
    // rows of those track rows at this copy.
    CMultiRow(const CMultiRow& other);
    CMultiRow& operator=(const CMultiRow& other);

    // The layout attaches a new system to the host of its program (not
    // owned), which its own row part takes the row host of; the system takes
    // the indents of its song's layout record. Before, the system has the
    // record's default indents and no host to place or draw through.
    void Attach(CSystemHost& host);

    std::unique_ptr<CSymbolBase> Clone() const override;
    // The user moves the system by its top edge (its sides stay) or one of its
    // sides; the new place becomes the top offset and indents, the rows are laid
    // out again and the system's height kept. The given bottom is not used.
    void SetBounds(const CSymbolScene& scene, double left, double top, double right, double bottom,
                   const CSymbolRow* row) override;
    // 1 on the top edge, 8 on the left and 9 on the right edge, each 3 pixels
    // either way; a later match wins. Remembered for SetBounds.
    int HitTest(QPoint point, const platform::Rect& bounds) const override;
    // The system properties dialog (CSystemHost::EditSystemProperties).
    int EditProperties(const CSymbolScene& scene, QObject* parent, int mode) override;
    int GetRowKind() const override { return 0; }
    bool HitTestNote(int, int, int& track, int& event) override;

    // Places the shown rows of the track rows one under another from the
    // system's top (in SCORE_TYPE order: staff first for type 3) across the
    // system's width, and sets the system's bottom to the last.
    void LayoutRows(bool current);
    // The sum of the layout widths of the system's bars.
    void UpdateWidthUnits();
    // Every track row, then the decorations over them.
    void DrawSystem(gdi::CDcState& dc);
    // The bar numbers above the first shown row, boxed, by the layout record's
    // interval (0: the line's first bar only).
    void DrawBarNumbers(gdi::CDcState& dc);

    int CountShownRows() const;
    // The first track row showing the track; -1 for none.
    int FindTrackRow(int track) const;
    // The first and last track rows showing the tracks first + 1 to last + 1;
    // returns the first (-1 for none).
    int FindTrackRowRange(int first, int last, int& firstRow, int& lastRow) const;
    // The top of the first and the bottom of the last track row that show a row;
    // 0 for none.
    void GetRowsSpan(int& top, int& bottom) const;
    // The note colour (COLORREF) of the first track row that shows a row; 0 for
    // none.
    std::uint32_t GetFirstShownTrackColor() const;

    // The system as the bar grid maps its bars: x = left + m + (right - left -
    // m) * p / width units, m the head room.
    int GetLeft() const override { return GetPageRect().left; }
    int GetRight() const override { return GetPageRect().right; }
    // The symbol's top in a row stays callable beside the system's.
    using CSymbolBase::GetTop;
    int GetTop() const override { return GetPageRect().top; }
    int GetBottom() const override { return GetPageRect().bottom; }
    int GetFirstBar() const override { return CRgnSelCtrl::GetFirstBar(); }
    int GetLeadInWidth() const override { return m_keySigWidth; }
    int GetFirstRowLeadIn() const override { return m_timeSigWidth; }
    float GetLayoutWidth() const override { return m_widthUnits; }
    int GetKeyWidth() const override { return m_keySigWidth; }
    int GetMeterWidth() const override { return m_timeSigWidth; }
    void SetKeyWidth(int width) override { m_keySigWidth = width; }

    // The instrument groups' view of the system.
    bool GetRowRange(int firstTrack, int lastTrack, int& firstRow, int& lastRow) const override;
    void GetRowSpan(int row, TrackRowSpan& span) const override;

    // The system as the painter's hit tests walk it.
    platform::Rect SystemBounds() const override { return GetPageRect(); }
    void SelectSystem(int selected) override { SetSelected(selected); }
    int TrackRowCount() const override { return GetTrackRowCount(); }
    CMonoRow& TrackRowAt(int index) override { return GetTrackRow(index); }

    // Where the system's sides lie on the page at the zoom, by its indents.
    void PlaceSides();

    // The track rows, not owned.
    void AddTrackRow(CMonoRow* row) { m_rows.push_back(row); }
    int GetTrackRowCount() const { return static_cast<int>(m_rows.size()); }
    CMonoRow& GetTrackRow(int index) const { return *m_rows.at(static_cast<std::size_t>(index)); }

    float GetLeftIndent() const { return m_leftIndent; }
    float GetRightIndent() const { return m_rightIndent; }
    float GetTopOffset() const { return m_topOffset; }
    void SetTopOffset(float offset) { m_topOffset = offset; }
    std::int32_t HidesStaffSymbols() const { return m_hideStaffSymbols; }
    void SetHideStaffSymbols(std::int32_t hide) { m_hideStaffSymbols = hide; }
    void SetIndents(float left, float right) {
        m_leftIndent = left;
        m_rightIndent = right;
    }
    void SetTimeSigWidth(int width) { m_timeSigWidth = width; }
    // The spacing between the rows of a part of a line too tall for a page,
    // the same on every page the line goes on over; none for a whole line,
    // whose rows stand as its page spaces them.
    std::optional<float> GetPartRowSpacing() const { return m_partRowSpacing; }
    void SetPartRowSpacing(std::optional<float> spacing) { m_partRowSpacing = spacing; }
    int GetHitKind() const { return m_hitKind; }
    int GetHeightChange() const { return m_heightChange; }

private:
    // Takes what a copy takes and points the track rows' rows at this system.
    void CopySystem(const CMultiRow& other);
    // The host the system was attached to; raises std::logic_error before.
    CSystemHost& SystemHost() const;
    // The first track row that shows a row; null for none.
    CMonoRow* FirstShownTrackRow() const;

    CSystemHost* m_host = nullptr;
    float m_leftIndent = 0.0f;
    float m_rightIndent = 0.0f;
    float m_topOffset = 10.0f;
    std::int32_t m_hideStaffSymbols = 0;
    std::int32_t m_keySigWidth = 40;
    std::int32_t m_timeSigWidth = 30;
    std::vector<CMonoRow*> m_rows;
    std::optional<float> m_partRowSpacing;
    mutable int m_hitKind = 0;
    std::int32_t m_heightChange = 60;
    float m_widthUnits = 0.0f;
};
