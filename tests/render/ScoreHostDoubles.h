#pragma once

// What the glyph painter's tests give it in place of the program around it:
// the application state, the views, the page layout and its rows, each with
// the values a test sets, and a log of what the painter asked of them.

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/NotationLayout.h"
#include "model/SymbolRow.h"
#include "model/SymbolScene.h"
#include "platform/picture/PictureCache.h"
#include "render/DrawContext.h"
#include "render/NotationPainter.h"
#include "render/PageLayoutAccess.h"
#include "render/ScoreRefresh.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace nvtest {

using CallLog = std::vector<std::string>;

class CTestScoreState final : public CScoreState {
public:
    CMusicScore* GetSong() const override {
        ++songReads;
        return song;
    }
    int GetBatchMode() const override { return batchMode; }
    int GetMeasureLimit() const override { return 500; }
    bool IsPlaying() const override { return playing; }
    bool IsPrintPreview() const override { return preview; }
    int GetCursorTick() const override { return cursorTick; }
    void SetCursorTick(int tick) override { cursorTick = tick; }
    int GetInputDuration() const override { return inputDuration; }
    bool IsInputSnapOn() const override { return snap; }
    bool IsTripletInput() const override { return triplet; }
    int GetRowKind() const override { return rowKind; }
    void SetRowKind(int kind) override { rowKind = kind; }
    ScoreViewState& ViewState() override { return view; }
    platform::Rect GetPageRect() const override { return pageRect; }
    QString GetSymbolPaletteGroup() const override { return paletteGroup; }
    int GetLastMeasureToDraw() const override { return lastMeasure; }
    void SetLastMeasureToDraw(int measure) override { lastMeasure = measure; }
    const NotationLayout& GetNotationLayout() const override { return layout; }
    int GetNoteHeadWidth() const override { return 10; }
    int GetTrackMeasureKey(const CMeasureInfo& grid, int measure, const midi::CMidiTrack*) const override {
        return grid.GetKey(measure) + trackKeyShift;
    }
    QPoint GetNoteGlyphPos(const midi::CMidiTrack&, int, int, int, bool first) const override {
        return first ? headOffsetUp : headOffsetDown;
    }
    QPoint GetBeamGroupEndPos(const TripletGroup&, int, bool first) const override {
        return first ? headOffsetUp : headOffsetDown;
    }
    bool IsTrackNamesShown(CMusicScore&) const override { return trackNames; }
    bool IsNoteInput() const override { return noteInput; }

    CMusicScore* song = nullptr;
    // How often the song was asked for.
    mutable int songReads = 0;
    int batchMode = 0;
    bool playing = false;
    bool preview = false;
    // What a track's transposition adds to the grid's key.
    int trackKeyShift = 0;
    int cursorTick = 0;
    int inputDuration = 3;
    bool snap = true;
    bool triplet = false;
    int rowKind = 1;
    bool trackNames = false;
    bool noteInput = false;
    int lastMeasure = 0;
    // The head offsets for stems up and down (none by default, as for the
    // heads the note model draws).
    QPoint headOffsetUp;
    QPoint headOffsetDown;
    ScoreViewState view;
    platform::Rect pageRect{0, 0, 800, 1100};
    QString paletteGroup;
    NotationLayout layout;
};

// Views of a given size that note each redraw and scroll in the log when one is
// given; one call can be made to throw.
class CTestScoreViews final : public CScoreViews {
public:
    void RedrawScrollView() override { Note("scroll redraw"); }
    void RedrawPageView() override { Note("page redraw"); }
    void UpdateLineEventsView() override { Note("line events"); }
    void UpdatePianoRollView() override { Note("piano roll"); }
    int GetScrollClientWidth() const override { return width; }
    int GetScrollClientHeight() const override { return height; }
    int GetScrollTop() const override { return scrollTop; }
    void SetScrollFullRepaint(bool full) override { Note(full ? "full repaint" : "no full repaint"); }
    void ScrollToMeasure(int measure) override { Note("scroll to " + std::to_string(measure)); }
    void UpdateHorizontalScroll() override { Note("scroll bars"); }
    void SetPageChanged(bool changed) override { Note(changed ? "page changed" : "same page"); }
    void RepaintPageViewNow() override { Note("page repaint now"); }
    void ScrollPageIntoView(const platform::Rect& rect) override { Note("page scroll " + std::to_string(rect.top)); }
    float GetPageZoom() const override { return 1.0f; }
    int GetPageScrollTop() const override { return pageScrollTop; }
    CPageLayoutAccess* GetPageLayout() override { return pageLayout; }
    void LayoutTrackRows(int scrollPosition, int top) override {
        layouts.emplace_back(scrollPosition, top);
        if (layoutRows)
            layoutRows();
    }

    int width = 800;
    int height = 600;
    int scrollTop = 0;
    int pageScrollTop = 0;
    CPageLayoutAccess* pageLayout = nullptr;
    std::function<void()> layoutRows;
    std::vector<std::pair<int, int>> layouts;
    CallLog* log = nullptr;
    std::string throwOn;

private:
    void Note(const std::string& call) {
        if (call == throwOn)
            throw std::runtime_error("view failed");
        if (log != nullptr)
            log->push_back(call);
    }
};

// A score row of a page: where it lies, its kind, track and bars, and the note
// its own test finds. To the symbols it is a row whose x is the scroll view's
// and whose base line lies 30 above its bottom.
class CTestPageRow final : public CPageRowAccess, public CSymbolRow {
public:
    CTestPageRow(platform::Rect bounds, int kind, int track, int firstBar, int barCount = 2, float layoutWidth = 1.0f)
        : m_bounds(bounds), m_kind(kind), m_track(track), m_firstBar(firstBar), m_barCount(barCount),
          m_layoutWidth(layoutWidth) {}
    int GetLeft() const override { return m_bounds.left; }
    int GetRight() const override { return m_bounds.right; }
    int GetFirstBar() const override { return m_firstBar; }
    int GetLeadInWidth() const override { return 0; }
    int GetFirstRowLeadIn() const override { return 0; }
    float GetLayoutWidth() const override { return m_layoutWidth; }
    platform::Rect GetBounds() const override { return m_bounds; }
    int GetTrackIndex() const override { return m_track; }
    int GetBarCount() const override { return m_barCount; }
    const CSymbolRow& AsSymbolRow() const override { return *this; }
    int GetRowKind() const override { return m_kind; }
    bool HitTestNote(int, int, int& track, int& event) override {
        track = m_track;
        event = noteEvent;
        return noteEvent >= 0;
    }
    int GetBottom() const override { return m_bounds.bottom; }
    int GetBaseLineMargin() const override { return 30; }
    float GetPageZoom() const override { return 1.0f; }
    const CScoreRowGeometry* GetSystem() const override { return nullptr; }
    int GetEndBar() const override { return m_firstBar + m_barCount; }

    int noteEvent = -1;

private:
    platform::Rect m_bounds;
    int m_kind;
    int m_track;
    int m_firstBar;
    int m_barCount;
    float m_layoutWidth;
};

// A page layout of the rows and pages a test gives it; what the refresh asks
// of it goes into the log when one is given.
class CTestPageLayout final : public CPageLayoutAccess {
public:
    void Relayout() override { Note("relayout pages"); }
    void RelayoutBars(int firstBar, int lastBar) override {
        Note("relayout bars " + std::to_string(firstBar) + "-" + std::to_string(lastBar));
    }
    int GetMeasureCount() const override { return measureCount; }
    int GetPageCount() const override { return pageCount; }
    int GetCurrentPage() const override { return currentPage; }
    CPageRowAccess* FindRowOfMeasure(int measure) override {
        for (CPageRowAccess* row : rows) {
            if (measure >= row->GetFirstBar() && measure < row->GetFirstBar() + row->GetBarCount())
                return row;
        }
        return nullptr;
    }
    void RelayoutCurrentRow() override { Note("relayout current row"); }
    void RelayoutRowSymbols() override { Note("row symbols"); }
    void LayoutPageNumber(int page) override { Note("page number " + std::to_string(page)); }
    void StoreLayout() override { Note("store layout"); }
    CPageAccess* GetPage(int index) override {
        return index >= 0 && index < static_cast<int>(pages.size()) ? pages[static_cast<std::size_t>(index)]
                                                                    : nullptr;
    }
    std::vector<CSymbolBase*> GetTitleItems() override { return titleItems; }

    int measureCount = 0;
    int pageCount = 1;
    int currentPage = 0;
    std::vector<CPageRowAccess*> rows;
    std::vector<CPageAccess*> pages;
    std::vector<CSymbolBase*> titleItems;
    CallLog* log = nullptr;

private:
    void Note(const std::string& call) {
        if (log != nullptr)
            log->push_back(call);
    }
};

// What symbols see of a test's drawing context: its song and scale, the
// painter to draw through, and dialogs that note what they were opened on: the
// title block's information dialog (its fields, answered with the result set)
// and the property dialogs.
class CTestPainterScene final : public CSymbolScene {
public:
    explicit CTestPainterScene(const CDrawContext& context) : m_context(context) {}
    CTestPainterScene(const CTestPainterScene&) = delete;
    CTestPainterScene& operator=(const CTestPainterScene&) = delete;
    CMusicScore* GetLiveSong() const override { return m_context.Song(); }
    GridXScale GetXScale() const override { return m_context.XScale(); }
    int GetScrollViewTop() const override { return 0; }
    bool IsPrintPreview() const override { return false; }
    CSymbolPainter* GetPainter() const override { return &m_context.Painter(); }
    int OpenTitleBlockDialog(int field, QObject*) const override {
        titleDialogFields.push_back(field);
        return titleDialogResult;
    }
    int RunSongInfoDialog(QObject*) const override {
        ++songInfoRuns;
        return titleDialogResult;
    }

    int OpenPropertyDialog(CSymbolBase& symbol, QObject*) const override {
        propertyDialogSymbols.push_back(&symbol);
        return 1;
    }
    picture::CPictureCache* GetPictures() const override { return &pictures; }

    mutable picture::CPictureCache pictures;
    mutable std::vector<int> titleDialogFields;
    int titleDialogResult = 1;
    mutable int songInfoRuns = 0;
    mutable std::vector<const CSymbolBase*> propertyDialogSymbols;

private:
    const CDrawContext& m_context;
};

// The score refreshes of a drawing context, each with the tracks it analysed;
// it watches the context while it lives.
class CRefreshLog final : public CScoreRefreshObserver {
public:
    explicit CRefreshLog(CDrawContext& context) : m_context(context) { m_context.SetRefreshObserver(this); }
    ~CRefreshLog() { m_context.SetRefreshObserver(nullptr); }
    CRefreshLog(const CRefreshLog&) = delete;
    CRefreshLog& operator=(const CRefreshLog&) = delete;

    void ScoreRefreshed(const std::vector<int>& analysed) override { refreshes.push_back(analysed); }

    std::vector<std::vector<int>> refreshes;

private:
    CDrawContext& m_context;
};

} // namespace nvtest
