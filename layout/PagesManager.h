#pragma once

#include "layout/MonoRow.h"
#include "layout/PagesUndo.h"
#include "layout/SinglePage.h"
#include "layout/SystemHost.h"
#include "render/EmptyScoreHost.h"
#include "render/ScoreHost.h"
#include "symbols/RgnSelCtrl.h"
#include "symbols/ScoreRowHost.h"

#include <optional>
#include <utility>
#include <vector>

class CLyricLineFit;
class CMusicScore;
class CMultiRow;
namespace gdi {
class CDcState;
}

// The track rows of one line of the layout, in visible-track order. Systems
// point into the array, so it is filled whole before any system is made and
// never grows afterwards.
struct LineRows {
    std::vector<CMonoRow> rows;
    int lineIndex = 0;
};

// What the last layout made anew: lines broken, track rows built and pages
// filled with systems and placed.
struct LayoutWork {
    int linesBroken = 0;
    int trackRowsBuilt = 0;
    int pagesMade = 0;
};

// The page layout of the song its host's scene names: breaks its bars into
// lines, builds one track row per visible track and line,
// distributes the lines over pages as systems (a line taller than a page as
// several systems of its rows, one a page, from where the page before has
// room) and places them between the page margins. The song's layout record
// holds the parameters and what the user fixed; every layout reads it first
// and stores its result back into it.
//
// Geometry: heights and spacings are layout units; a page's content height and
// every y are compared and placed at zoom 1 and shown at the page zoom, so
// that page breaks never depend on the zoom.
//
// One lives in the main frame. User-interface thread only; every pointer into
// rows, systems and pages is stale after the next Relayout.
class CPagesManager final : public CLayoutLines, public CPageLayoutAccess {
public:
    CPagesManager() = default;
    ~CPagesManager() override;
    CPagesManager(const CPagesManager&) = delete;
    CPagesManager& operator=(const CPagesManager&) = delete;

    // The host of the layout's program (not owned; null: one of no program),
    // through which it finds its song and which its pages, systems and rows
    // are handed; and the drawing context it redraws and marks rows through
    // and whose painter measures the tracks' fonts (not owned; null: none,
    // which leaves the state and views of no program and lays out no song).
    // A host that names a song comes with a context.
    void SetHost(CSystemHost* host) { m_heldHost.SetHost(host != nullptr ? *host : m_noHost); }
    void SetDrawContext(CDrawContext* context) { m_context = context; }

    // The line table.
    int GetLineCount() const override { return static_cast<int>(m_lines.size()); }
    // Raise std::out_of_range for a line outside the table.
    int GetLineFirstBar(int line) const override { return Line(line).nFirstBar; }
    int GetLineBarCount(int line) const override { return Line(line).nBarCount; }
    const std::vector<LineEntry>& GetLines() const { return m_lines; }
    void SetLines(std::vector<LineEntry> lines) { m_lines = std::move(lines); }
    const std::vector<LineRows>& GetLineRows() const { return m_lineRows; }
    std::vector<LineRows>& GetLineRows() { return m_lineRows; }

    // The whole layout: lines, track rows, pages, their placing, and the
    // result stored in the song's layout record. Without a live song only
    // the rows and pages go.
    void Relayout() override;
    // The layout after a change of the bars from firstBar to lastBar alone
    // (their notes, widths, extents): the lines from the one before the bar's
    // on are broken and their rows built anew until a line begins where one
    // began before past the change, and the pages from the one before the
    // first changed line's on are made anew until one begins where one began
    // before; the rest is kept as it was. The whole layout when anything else
    // may have changed: the song, its length, the visible tracks, the layout
    // record, the page geometry, or a fill mode other than bars per line.
    void RelayoutBars(int firstBar, int lastBar) override;
    const LayoutWork& LastWork() const { return m_work; }
    // Every track row and page goes; the line table stays.
    void ClearRowsAndPages();
    // Breaks the bars from the start bar on by the record's fill mode, after
    // the stored lines up to the kept one.
    void RebreakFrom(int startBar, int keptLine);
    void BreakByBarCount(int startBar, int keptLine);
    void BreakByBeats(int startBar, int keptLine);
    void BreakByWidth(int startBar, int keptLine);
    // The stored lines up to the kept one, then the new bar counts, numbered
    // from bar 0; the bar grid grows to cover them.
    void BuildLineTable(int keptLine, const std::vector<int>& barCounts);
    void BuildTrackRows();
    // The track rows of the line of the table, one per visible track.
    LineRows BuildLineRows(int line);
    // Fixes the line's bar count in the layout record and breaks the lines
    // after it anew; false (changing nothing) for a line outside the table, a
    // count below 1 or the count the line has. The caller records the step
    // and refreshes the score, which lays out again.
    bool SetLineBarCount(int line, int barCount);
    // The record's parameters back to their defaults, and no line fixed.
    void ResetLayoutRecord();
    // The bar after the last line (within the measure limit); 0 without lines.
    int GetLayoutEndBar() const;
    // Gives page symbols of no width or height a size the user can catch.
    void FixEmptyPageSymbols();

    // Pages.
    void BuildPages();
    // How far the page reaches from its first line and track row (the end
    // line and how many of its track rows the page holds), and its gap
    // adjustment. Lines go whole to a page; only a line that does not fit on
    // a page of its own is split by track rows: the page takes those that fit
    // under what it holds, and the next page goes on with the rest.
    void FitPage(CSinglePage& page, int firstLine, int firstRow, int& endLine, int& endRowCount);
    // Pages that hold only the empty bars after the music go; the first stays.
    void DropPagesAfterTheMusic();
    bool MakePageSystems(CSinglePage& page, int firstLine, int firstRow, int endLine, int endRowCount);
    // Places the page's systems and rows between the margins at the zoom.
    void LayoutPage(int pageIndex);
    // An index outside the pages becomes 0 (and is given back).
    void GoToPage(int& pageIndex);
    // "current/count", empty without pages.
    QString GetPageText() const;
    void DrawCurrentPage(gdi::CDcState& dc);
    void DrawPage(int pageIndex, gdi::CDcState& dc);
    void DeselectAll();
    bool SelectCurrentRow();
    // The system holding the bar (else the last one) becomes current; null
    // without pages.
    CMultiRow* SelectAtBar(int bar);
    bool SelectRowAt(QPoint point);
    bool SelectStaffRowAt(QPoint point);
    void SelectTrackRow(int track);
    void RelayoutCurrentPage();

    int GetPageCount() const override { return static_cast<int>(m_pages.size()); }
    int GetCurrentPage() const override { return m_curPage; }
    int GetCurrentSystem() const { return m_curSystem; }
    std::vector<CSinglePage>& GetPages() { return m_pages; }
    const std::vector<CSinglePage>& GetPages() const { return m_pages; }
    // The current page; null without pages or with a negative index. Raises
    // std::out_of_range for an index at or past the page count.
    CSinglePage* GetCurrentPageRecord();

    // What the glyph painter asks of the layout.
    int GetMeasureCount() const override { return GetLayoutEndBar(); }
    CPageRowAccess* FindRowOfMeasure(int measure) override;
    void RelayoutCurrentRow() override { LayoutPage(m_curPage); }
    // Every track-name label takes its place beside its rows again.
    void RelayoutRowSymbols() override;
    void LayoutPageNumber(int page) override;
    void StoreLayout() override;
    // The same for the undo step taken after the views laid out an edit: a
    // page laid out and stored since is not compared again (see
    // CPagesUndo::StoreLaidOutPages); changes made to a page in place were
    // stored by StoreLayout before.
    void StoreLayoutForStep();
    CPageAccess* GetPage(int index) override;
    std::vector<CSymbolBase*> GetTitleItems() override;

private:
    // What a layout was made for beyond the bars' contents; a layout of some
    // bars keeps the rest only when it is the same.
    struct LayoutBasis {
        const CMusicScore* song = nullptr;
        int barCount = 0;
        int musicEnd = 0;
        int gridMeasures = 0;
        int measureLimit = 0;
        std::vector<int> visible;
        LayoutParams params;
        PageLayoutGeometry geometry;
        friend bool operator==(const LayoutBasis&, const LayoutBasis&) = default;
    };
    LayoutBasis BasisNow(CMusicScore& song) const;
    // Whether the layout of the bars from firstBar on may keep the rest.
    bool KeepsTheRest(CMusicScore& song, int firstBar, int lastBar) const;
    // The line holding the bar; the last one for a bar past them.
    int LineOfBar(int bar) const;
    // The bar counts of the lines broken anew from the line on, up to the
    // line of the table (`resume`) where they meet the lines as they were
    // past lastBar; the table's line count when they do not.
    std::vector<int> RebreakBarCountsFrom(int firstLine, int lastBar, int keptLine, int& resume) const;
    // The lines from firstLine up to `resume` replaced by lines of the counts,
    // with their rows; the lines after renumbered. The new line count less the old.
    int SpliceLines(int firstLine, int resume, const std::vector<int>& counts);
    // The pages from `start` on made anew until one begins where an old page
    // began (given by line and row, before `lineShift` moved the lines after
    // the new ones, which begin at `keptLine`); the old pages from that one
    // on are kept. The index of the first old page kept (the old page count
    // when none is).
    int RemakePagesFrom(int start, const std::vector<std::pair<int, int>>& oldStarts, int keptLine, int lineShift);
    // Where the page begins: the line and the row of it.
    std::pair<int, int> StartOf(const CSinglePage& page) const;
    // The grid reaches past the laid-out lines.
    void CoverLinesWithGrid(CMusicScore& song);
    // Fits and fills the page that begins at the line and row, adds it to the
    // pages when it holds a system, and gives where the next one begins.
    std::pair<int, int> MakePageAt(int line, int row, std::vector<CSinglePage>& pages);
    // The last page is not stretched, and pages of only empty bars after the music go.
    void FinishLastPage();
    const LineEntry& Line(int line) const { return m_lines.at(static_cast<std::size_t>(line)); }
    // The drawing context's state and views; without one, those of no program.
    CScoreState& State() const { return m_context != nullptr ? m_context->State() : m_noState; }
    CScoreViews& Views() const { return m_context != nullptr ? m_context->Views() : m_noViews; }
    // The drawing context's painter; raises std::logic_error without a context.
    CNotationPainter& Painter() const;
    // The host as the pages and systems are handed it.
    CSystemHost& Host() const { return m_heldHost; }
    // The scene of the host's rows, and its song (null without one).
    const CSymbolScene& Scene() const { return Host().GetRowHost().GetScene(); }
    CMusicScore* Song() const { return Scene().GetLiveSong(); }
    // The bar after the song's music; past every bar without a song.
    int MusicEndBar() const;
    // The layout record's parameters; their defaults without a song.
    const LayoutParams& Params() const;
    // A zoom, paper or indent change re-places the current page only; any
    // other page is placed for the geometry in force before it is drawn or a
    // position is taken from it.
    void PlaceForCurrentGeometry(int pageIndex);
    // The width a line gives its bars at zoom 1; 0 before the page has a size.
    float LineWidthForBars() const;
    // How many bars from the first, up to `most`, a line holds without giving
    // any less room than their notes and syllables need; at least one.
    int BarsThatFit(int firstBar, int most, const CLyricLineFit& lyrics) const;
    // The greedy fill of lines by weight shared by the beat and width modes.
    void BreakGreedily(int startBar, int keptLine, bool byWidth);
    // The system becomes current and selected, and so does the row of its
    // current track row (clamped into it) of the active row kind; false when
    // that kind is neither row.
    bool MarkCurrentRow(CMultiRow& system);
    // The first row of the current page whose area the test accepts becomes
    // the current row.
    template <class Area>
    bool SelectRowWhere(QPoint point, bool staffFirst, Area area);

    std::vector<LineEntry> m_lines;
    std::vector<LineRows> m_lineRows;
    LayoutWork m_work;
    std::optional<LayoutBasis> m_basis;
    std::vector<CSinglePage> m_pages;
    int m_curPage = 0;
    int m_curSystem = 0;
    int m_curTrackRow = 0;
    CDrawContext* m_context = nullptr;
    mutable CEmptyScoreState m_noState;
    mutable CEmptyScoreViews m_noViews;
    CEmptySymbolScene m_noScene;
    CEmptyRowHost m_noRows{m_noScene};
    mutable CEmptySystemHost m_noHost{m_noRows};
    mutable CIndentHoldingHost m_heldHost{m_noHost};
};
