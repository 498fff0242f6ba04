#pragma once

#include "model/FileContext.h"
#include "model/FileOperater.h"
#include "model/SymbolBase.h"
#include "platform/Rect.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

class CLabelCtrl;
class CPagesManager;
class CSymbolScene;
namespace gdi {
class CDcState;
}

// How lines are filled: a number of bars, of beats, or a note density per line.
enum LineFillMode : std::int32_t { kBarsPerLine = 0, kBeatsPerLine = 1, kDensityPerLine = 2 };

// The layout parameters the layout dialogs edit.
struct LayoutParams {
    std::int32_t nLineFillMode = kBarsPerLine;
    std::int32_t nBarsPerLine = 4;
    std::int32_t nBeatsPerLine = 12;
    std::int32_t nNoteDensity = 6;
    std::int32_t bShowBarNumbers = 0;
    std::int32_t bHideBlankRows = 0;
    // Pages are built only while this is set.
    std::int32_t bBuildPages = 1;
    std::int32_t bUseBrace = 0;
    std::int32_t bFirstPartLead = 0;
    std::int32_t nLeftIndent = -12;
    std::int32_t nRightIndent = 10;
    std::int32_t nSystemSpacing = 20;
    std::int32_t nRowSpacing = 15;
    std::int32_t nMinSystemSpacing = 1;
    std::int32_t nMinRowSpacing = 1;
    std::int32_t nTitleHeight = 108;
    // Bar numbers every n bars; 0 at line starts only.
    std::int32_t nBarNumberInterval = 5;

    static constexpr int kWordCount = 17;
    std::array<std::int32_t*, kWordCount> Words();
    friend bool operator==(const LayoutParams&, const LayoutParams&) = default;
};

// One line of the layout: its bars and whether the user fixed its break.
struct LineEntry {
    std::int32_t nFirstBar = 0;
    std::int32_t nBarCount = 0;
    std::int32_t bFixed = 0;
    friend bool operator==(const LineEntry&, const LineEntry&) = default;
};

// What a track row of a laid-out system keeps: its display modes and extra
// heights, the show-name flag and the bounds of its track-name label.
struct RowLayoutEntry {
    std::int32_t nVisibleIndex = 0;
    std::int32_t nNumberedDisplayMode = 0;
    std::int32_t nNumberedExtraHeight = 0;
    std::int32_t nStaffDisplayMode = 0;
    std::int32_t nStaffExtraHeight = 0;
    std::int32_t bShowName = 0;
    platform::Rect NameLabel;
    friend bool operator==(const RowLayoutEntry&, const RowLayoutEntry&) = default;
};

// What a laid-out system keeps: its bars (its key), indents, signature widths
// and rows.
struct SystemLayoutEntry {
    std::int32_t nFirstBar = 0;
    std::int32_t nBarCount = 0;
    std::int32_t fLeftIndent = 0;
    std::int32_t fRightIndent = 0;
    std::int32_t bHideStaffSymbols = 0;
    std::int32_t nKeySigWidth = 40;
    std::int32_t nTimeSigWidth = 30;
    std::vector<RowLayoutEntry> rows;
    friend bool operator==(const SystemLayoutEntry&, const SystemLayoutEntry&) = default;
};

// The systems of one laid-out page as the record keeps them, never changed
// once made: the record and its copies in the undo steps share a page's list
// while the page stays as it was, so a copy of the record costs a pointer a
// page and a layout stores anew only the pages it changed.
using StoredPage = std::shared_ptr<const std::vector<SystemLayoutEntry>>;

// One page's own symbols and its page-number label.
struct PageSymbolList {
    std::vector<std::unique_ptr<CSymbolBase>> symbols;

    // The label, made when first asked for (the page lays it out then, see
    // CSinglePage::GetNumberLabel): most pages of a long song are never drawn.
    CLabelCtrl& NumberLabel();
    // Null while it has not been asked for.
    const CLabelCtrl* MadeNumberLabel() const { return m_numberLabel.get(); }

private:
    std::unique_ptr<CLabelCtrl> m_numberLabel;
};

// The song's page layout record: the layout parameters, the symbols placed on
// pages, the line table and the stored adjustments of every system and row, so
// that a layout survives saving, loading and undo.
class CPagesUndo : public midi::CFileOperater {
public:
    CPagesUndo();
    virtual ~CPagesUndo();
    CPagesUndo(const CPagesUndo&) = delete;
    CPagesUndo& operator=(const CPagesUndo&) = delete;

    // Page symbols are cloned; the stored pages are shared. Returns 1.
    int CopyFrom(const CPagesUndo& other);
    // Appends empty pages until there are at least n; never removes any.
    void EnsurePageCount(int n);
    void ClearPages();
    void ClearPagesAndLines();
    // The bar after the last line whose break the user fixed, and that line's
    // index; 0 and -1 when no line is fixed.
    int GetLastFixedLine(int& startBar, int& lineIndex) const;
    // Keeps the stored line table sound for a layout: entries of no bars go,
    // the rest chain from bar 0, no line starts at or past the limit and none
    // reaches further than it.
    void BoundLineTable(int measureLimit);
    // Copies the engine's line table and the settings of its laid-out systems
    // and rows, and grows the page list to the engine's pages. A page whose
    // stored record at its index still holds it keeps that record. Each
    // engine page is told the record it was stored as.
    void StoreLayout(CPagesManager& engine);
    // The same where a page stored as the very record held at its index is
    // taken as held without comparing: for a layout changed only by laying
    // out (which makes a page's record anew). A change made to a page's
    // systems in place is stored with StoreLayout.
    void StoreLaidOutPages(CPagesManager& engine);
    // The same after a layout that made only the engine's pages from
    // `firstPage` up to `newEnd` anew, where the record held the pages up to
    // `oldEnd` of the layout before: their stored systems take the place of
    // those (a made page the record held alike at its place keeps that
    // record), the others stay.
    void StorePages(CPagesManager& engine, int firstPage, int oldEnd, int newEnd);
    // Whether the record holds, `shift` pages before, the settings StoreLayout
    // would store of the engine's pages from `firstPage` up to `endPage`. A
    // page stored as the very record held there is not compared again.
    bool HoldsPages(const CPagesManager& engine, int firstPage, int endPage, int shift) const;
    // Gives the engine's new track rows their stored display modes, extra
    // heights and name flags, matched by line bars and visible index; a line
    // left showing nothing shows its first numbered row. 0 when nothing is
    // stored. The ranged form gives them to the lines from `firstLine` up to
    // `endLine` only.
    int ApplyStoredRows(CPagesManager& engine);
    int ApplyStoredRows(CPagesManager& engine, int firstLine, int endLine);
    // Gives the engine's new systems their stored indents, staff-symbol flag
    // and signature widths, matched by bars (the parts of a split line in
    // their order). 0 when nothing is stored. The ranged form gives them to
    // the systems of the pages from `firstPage` up to `endPage` only.
    int ApplyStoredSystems(CPagesManager& engine);
    int ApplyStoredSystems(CPagesManager& engine, int firstPage, int endPage);
    // Puts the symbol on the engine's current page, inside the page
    // rectangle. Returns 1.
    int AddPageSymbol(std::unique_ptr<CSymbolBase> symbol, const CPagesManager& engine, const platform::Rect& page);
    // Deselects the symbols and number label of the engine's current page.
    void DeselectPageSymbols(const CPagesManager& engine);
    // The page's symbols in the scene.
    void DrawPageSymbols(const CSymbolScene& scene, gdi::CDcState& dc, int pageIndex);
    // Moves a page symbol's corners back inside the page rectangle; an empty
    // rectangle (no page yet) leaves it.
    static int KeepSymbolOnPage(CSymbolBase& symbol, const platform::Rect& page);
    // Every page symbol, as a song just read has them.
    void KeepSymbolsOnPage(const platform::Rect& page);

    void ReadFromFile(std::istream& is, const midi::FileContext& context);
    void WriteToFile(std::ostream& os, const midi::FileContext& context) const;
    void ReadPageSymbols(std::istream& is, const midi::FileContext& context);
    void ReadLineTable(std::istream& is);
    void ReadStoredSystems(std::istream& is, const midi::FileContext& context);
    void WritePageSymbols(std::ostream& os, const midi::FileContext& context) const;
    void WriteLineTable(std::ostream& os) const;
    void WriteStoredSystems(std::ostream& os) const;

    LayoutParams& GetParams() { return m_params; }
    const LayoutParams& GetParams() const { return m_params; }
    std::vector<PageSymbolList>& GetPages() { return m_pages; }
    const std::vector<PageSymbolList>& GetPages() const { return m_pages; }
    std::vector<LineEntry>& GetLines() { return m_lines; }
    const std::vector<LineEntry>& GetLines() const { return m_lines; }
    // One list of systems per page.
    const std::vector<StoredPage>& GetStoredSystems() const { return m_storedSystems; }
    // Gives a stored page other systems, in a record of its own.
    void SetStoredPage(int page, std::vector<SystemLayoutEntry> systems);

private:
    void StoreEngine(CPagesManager& engine, bool trustStoredAs);

    LayoutParams m_params;
    std::vector<PageSymbolList> m_pages;
    std::vector<LineEntry> m_lines;
    std::vector<StoredPage> m_storedSystems;
};
